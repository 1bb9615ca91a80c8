#include "platform/single_instance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::platform {

namespace {

constexpr quint32 kMagic = 0x4b56484f;           // "KVHO", then a version
constexpr quint32 kVersion = 1;                  // raised with every change of the message
constexpr qint64 kMaxMessageBytes = 256 * 1024;  // far above any command line
constexpr int kConnectMs = 300;
constexpr int kAnswerMs = 2000;
constexpr int kClaimMs = 3000;  // another viewer starting meanwhile: the time it has to listen
constexpr int kRetryMs = 20;
constexpr char kAcknowledged = 'k';

// A folder of this user's alone: a real folder (no link), owned by the user, closed to others.
bool IsPrivateFolder(const QByteArray& path) {
  struct stat info {};
  return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

QByteArray Message(const HandOver& handOver) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kMagic << kVersion << handOver.arguments << handOver.workingFolder << handOver.startedAt;
  return bytes;
}

// True once the running viewer has said it has the message.
bool SendTo(const QString& path, const HandOver& handOver) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kConnectMs)) return false;  // none, or a socket left by a killed one
  socket.write(Message(handOver));
  if (!socket.waitForBytesWritten(kAnswerMs)) return false;
  QDeadlineTimer deadline(kAnswerMs);
  while (!socket.bytesAvailable() && !deadline.hasExpired())
    if (!socket.waitForReadyRead(int(deadline.remainingTime()))) break;
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == kAcknowledged;
}

// Only the same user may hand over; the folder already keeps others out, this makes sure.
bool PeerIsThisUser(const QLocalSocket& peer) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return getsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == geteuid();
}

}  // namespace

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

InstanceClaim ClaimInstance(const QString& name, const HandOver& handOver) {
  InstanceClaim claim;
  const std::optional<QString> folder = PrivateRuntimeFolder();
  if (!folder) return claim;
  const QString path = *folder + QLatin1Char('/') + name;
  auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
  lock->setStaleLockTime(0);  // stale only when its viewer has gone, never by age
  const QDeadlineTimer deadline(kClaimMs);
  while (!deadline.hasExpired()) {
    if (SendTo(path, handOver)) {
      claim.handedOver = true;
      return claim;
    }
    if (lock->tryLock(0)) {
      QLocalServer::removeServer(path);  // a socket a killed viewer left behind
      auto server = std::make_unique<QLocalServer>();
      server->setSocketOptions(QLocalServer::UserAccessOption);
      if (server->listen(path))
        claim.server = std::make_unique<InstanceServer>(std::move(lock), std::move(server), handOver.startedAt);
      return claim;
    }
    if (lock->error() != QLockFile::LockFailedError) return claim;  // the folder cannot take it
    QThread::msleep(kRetryMs);  // another viewer holds the lock and is about to listen
  }
  return claim;
}

InstanceServer::InstanceServer(std::unique_ptr<QLockFile> lock, std::unique_ptr<QLocalServer> server, qint64 startedAt)
    : lock_(std::move(lock)), server_(std::move(server)), latestStart_(startedAt) {
  connect(server_.get(), &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() {
  server_->close();  // removes the socket, then the lock goes
}

void InstanceServer::Accept() {
  while (QLocalSocket* peer = server_->nextPendingConnection()) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!PeerIsThisUser(*peer)) {
      peer->abort();
      continue;
    }
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] { Read(peer); });
    if (peer->bytesAvailable()) Read(peer);
  }
}

void InstanceServer::Read(QLocalSocket* peer) {
  if (peer->bytesAvailable() > kMaxMessageBytes) {
    peer->abort();
    return;
  }
  QDataStream in(peer);
  in.setVersion(QDataStream::Qt_6_0);
  in.startTransaction();
  quint32 magic = 0, version = 0;
  HandOver handOver;
  in >> magic >> version;
  if (in.status() == QDataStream::Ok && (magic != kMagic || version != kVersion)) {
    peer->abort();
    return;
  }
  in >> handOver.arguments >> handOver.workingFolder >> handOver.startedAt;
  if (!in.commitTransaction()) {
    if (in.status() != QDataStream::ReadPastEnd) peer->abort();  // not a hand-over
    return;                                                      // the rest is still coming
  }
  peer->write(&kAcknowledged, 1);
  peer->flush();
  peer->disconnectFromServer();
  if (handOver.startedAt < latestStart_) return;  // overtaken by a later start
  latestStart_ = handOver.startedAt;
  if (received_) received_(handOver);
}

}  // namespace korvel::platform
