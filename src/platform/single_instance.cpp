#include "platform/single_instance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvel::platform {

namespace {

constexpr quint32 kMagic = 0x4b56484f;           // "KVHO", then a version
constexpr quint32 kVersion = 1;                  // raised with every change of the message
constexpr qint64 kMaxMessageBytes = 256 * 1024;  // far above any command line
constexpr int kAnswerMs = 2000;                  // a viewer that takes longer is taken for hung
constexpr int kPeerMs = 5000;                    // a peer that sends nothing whole is dropped
constexpr int kClaimMs = 3000;                   // another viewer starting meanwhile: the time it has to listen
constexpr int kRetryMs = 20;
constexpr char kAcknowledged = 'k';

// A folder of this user's alone: a real folder (no link), owned by the user, closed to others.
bool IsPrivateFolder(const QByteArray& path) {
  struct stat info {};
  return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

std::optional<sockaddr_un> SocketAddress(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  sockaddr_un address{};
  if (bytes.size() >= qsizetype(sizeof address.sun_path)) return std::nullopt;  // too long for a socket name
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
  return address;
}

// Both ends check that the other is this user: the folder keeps others out, this makes sure.
bool PeerIsThisUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == geteuid();
}

QByteArray Message(const HandOver& handOver) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kMagic << kVersion << handOver.arguments << handOver.workingFolder << handOver.startedAt;
  return bytes;
}

enum class Parsed { Complete, Incomplete, Invalid };

Parsed ParseMessage(const QByteArray& bytes, HandOver& handOver) {
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, version = 0;
  in >> magic >> version;
  if (in.status() == QDataStream::Ok && (magic != kMagic || version != kVersion)) return Parsed::Invalid;
  in >> handOver.arguments >> handOver.workingFolder >> handOver.startedAt;
  if (in.status() == QDataStream::ReadPastEnd) return Parsed::Incomplete;
  return in.status() == QDataStream::Ok && in.atEnd() ? Parsed::Complete : Parsed::Invalid;
}

struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

// Waits for `events` on `fd` until `deadline`.
bool Ready(int fd, short events, const QDeadlineTimer& deadline) {
  pollfd poll{fd, events, 0};
  int result;
  do result = ::poll(&poll, 1, int(deadline.remainingTime()));
  while (result < 0 && errno == EINTR);
  return result > 0 && (poll.revents & events);
}

// True once the running viewer has said it has the message. A missing socket, or one a
// killed viewer left (refused), fails at once.
bool SendTo(const QString& path, const HandOver& handOver) {
  const std::optional<sockaddr_un> address = SocketAddress(path);
  if (!address) return false;
  FileDescriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  if (socket.fd < 0 || connect(socket.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
    return false;
  if (!PeerIsThisUser(socket.fd)) return false;
  fcntl(socket.fd, F_SETFL, O_NONBLOCK);
  const QDeadlineTimer deadline(kAnswerMs);
  const QByteArray message = Message(handOver);
  for (qsizetype sent = 0; sent < message.size();) {
    if (!Ready(socket.fd, POLLOUT, deadline)) return false;
    const ssize_t n = send(socket.fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (n > 0) sent += n;
  }
  char answer = 0;
  while (Ready(socket.fd, POLLIN, deadline)) {
    const ssize_t n = recv(socket.fd, &answer, 1, 0);
    if (n == 1) return answer == kAcknowledged;
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) return false;
  }
  return false;
}

// Bound to `path`, closed to others, listening; -1 when that fails.
int Listen(const QString& path) {
  const std::optional<sockaddr_un> address = SocketAddress(path);
  if (!address) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  unlink(address->sun_path);  // a socket a killed viewer left behind; we hold the lock
  if (bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      chmod(address->sun_path, 0600) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool EnterFolder(const QByteArray& folder) { return chdir(folder.constData()) == 0; }

qint64 MonotonicNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::optional<QString> PrivateRuntimeFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && IsPrivateFolder(runtime)) return QFile::decodeName(runtime);
  const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/korvel-" + QByteArray::number(geteuid());
  if (mkdir(own.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!IsPrivateFolder(own)) return std::nullopt;  // someone else's, or open to others: not ours to use
  return QFile::decodeName(own);
}

bool HandToRunningInstance(const QString& name, const HandOver& handOver) {
  const std::optional<QString> folder = PrivateRuntimeFolder();
  return folder && SendTo(*folder + QLatin1Char('/') + name, handOver);
}

InstanceClaim ClaimInstance(const QString& name, const HandOver& handOver) {
  InstanceClaim claim;
  const std::optional<QString> folder = PrivateRuntimeFolder();
  if (!folder) return claim;
  const QString path = *folder + QLatin1Char('/') + name;
  auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
  lock->setStaleLockTime(0);  // stale only when its viewer has gone, never by age
  const QDeadlineTimer deadline(kClaimMs);
  while (!deadline.hasExpired()) {
    if (lock->tryLock(0)) {
      const int listening = Listen(path);
      if (listening >= 0)
        claim.server = std::make_unique<InstanceServer>(std::move(lock), path, listening, handOver.startedAt);
      return claim;
    }
    if (lock->error() != QLockFile::LockFailedError) return claim;  // the folder cannot take it
    // Another viewer holds the lock: it listens, or is about to.
    if (SendTo(path, handOver)) {
      claim.handedOver = true;
      return claim;
    }
    QThread::msleep(kRetryMs);
  }
  return claim;
}

struct InstanceServer::Peer {
  FileDescriptor socket;
  QByteArray received;
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<QTimer> expiry;
};

InstanceServer::InstanceServer(std::unique_ptr<QLockFile> lock, QString path, int listening, qint64 startedAt)
    : lock_(std::move(lock)), path_(std::move(path)), listening_(listening), latestStart_(startedAt) {
  acceptor_ = new QSocketNotifier(listening_, QSocketNotifier::Read, this);
  connect(acceptor_, &QSocketNotifier::activated, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() {
  peers_.clear();
  delete acceptor_;
  close(listening_);
  QFile::remove(path_);  // then the lock goes
}

void InstanceServer::Accept() {
  for (;;) {
    const int fd = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;  // none waiting
    auto peer = std::make_unique<Peer>();
    peer->socket.fd = fd;
    if (!PeerIsThisUser(fd)) continue;  // closed as it goes
    Peer* raw = peer.get();
    peer->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(peer->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { Read(raw); });
    peer->expiry = std::make_unique<QTimer>();
    peer->expiry->setSingleShot(true);
    connect(peer->expiry.get(), &QTimer::timeout, this, [this, raw] { Drop(raw); });
    peer->expiry->start(kPeerMs);
    peers_.push_back(std::move(peer));
  }
}

void InstanceServer::Read(Peer* peer) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(peer->socket.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      peer->received.append(buffer, n);
      if (peer->received.size() > kMaxMessageBytes) return Drop(peer);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    return Drop(peer);  // closed before the message was whole, or failed
  }
  HandOver handOver;
  switch (ParseMessage(peer->received, handOver)) {
    case Parsed::Incomplete: return;
    case Parsed::Invalid: return Drop(peer);
    case Parsed::Complete: break;
  }
  send(peer->socket.fd, &kAcknowledged, 1, MSG_NOSIGNAL);
  Drop(peer);
  if (handOver.startedAt < latestStart_) return;  // overtaken by a later start
  latestStart_ = handOver.startedAt;
  if (received_) received_(handOver);
}

void InstanceServer::Drop(Peer* peer) {
  const auto found = std::find_if(peers_.begin(), peers_.end(), [peer](const auto& p) { return p.get() == peer; });
  if (found == peers_.end()) return;
  // Deleting the notifier from within its own signal is not allowed: hand it to the loop.
  (*found)->notifier->setEnabled(false);
  (*found)->expiry->stop();
  (*found)->notifier.release()->deleteLater();
  (*found)->expiry.release()->deleteLater();
  peers_.erase(found);
}

}  // namespace korvel::platform
