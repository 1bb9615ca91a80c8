#pragma once
// One viewer per display and user. The first viewer listens on a local (Unix domain) socket
// in a folder only its user can enter; a later start hands its command line and working
// folder over and ends. A socket left by a killed viewer is taken over; a lock file beside
// it makes sure that of two viewers starting together only one listens. The socket is
// spoken to with the system's calls and Qt Core's notifier, not Qt Network's local socket:
// that library brings Kerberos and GSSAPI along, which cost every start a millisecond of
// loading and 2.5 MB, for a protocol of one message and one byte of answer.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;
class QSocketNotifier;

namespace korvel::platform {

// What a later start hands over: its arguments after the program's name and its working
// folder, as bytes (a folder whose name is not UTF-8 keeps them).
struct HandOver {
  QStringList arguments;
  QByteArray workingFolder;
  qint64 startedAt = 0;  // when that start began, on the machine's monotonic clock (ns)
};

// Makes `folder` the working folder, as a later start's relative paths need; false if gone.
bool EnterFolder(const QByteArray& folder);

// Now on the clock of HandOver::startedAt.
qint64 MonotonicNow();

// The folder for the socket: $XDG_RUNTIME_DIR when it is the user's own and closed to
// others, else a folder of the user's own in the temporary folder, made so if missing.
// nullopt when neither is safe (someone else owns it, or others may enter).
std::optional<QString> PrivateRuntimeFolder();

class InstanceServer;

// Before the window is built: hands `handOver` to the running viewer of `name`
// (rules::InstanceName), if there is one. True: it has it, this start ends now. Needs the
// application object; costs one failed connect when no viewer runs.
bool HandToRunningInstance(const QString& name, const HandOver& handOver);

// The outcome of becoming the viewer.
struct InstanceClaim {
  bool handedOver = false;                 // another viewer came up meanwhile and has it: end
  std::unique_ptr<InstanceServer> server;  // we are the viewer (both empty: we run alone)
};

// Once the first frame is shown (the lock and the socket are not the first frame's
// business): becomes the viewer of `name`, or hands over to one that started meanwhile. A
// viewer that does not answer is not waited for long: then this one runs alone.
InstanceClaim ClaimInstance(const QString& name, const HandOver& handOver);

// The listening side: every hand-over from a peer of the same user reaches `received`,
// unless a later start has already been shown: in a burst of starts the last one wins,
// whichever reaches the socket first.
class InstanceServer : public QObject {
 public:
  // `listening`: the socket's descriptor, bound and listening; `startedAt`: this viewer's own
  // start, so that a hand-over from a start made before it is dropped.
  InstanceServer(std::unique_ptr<QLockFile> lock, QString path, int listening, qint64 startedAt);
  ~InstanceServer() override;

  void OnHandOver(std::function<void(const HandOver&)> received) { received_ = std::move(received); }

 private:
  struct Peer;
  void Accept();
  void Read(Peer* peer);
  void Drop(Peer* peer);

  std::unique_ptr<QLockFile> lock_;  // held while we listen
  QString path_;
  int listening_;
  QSocketNotifier* acceptor_ = nullptr;
  std::vector<std::unique_ptr<Peer>> peers_;
  std::function<void(const HandOver&)> received_;
  qint64 latestStart_;
};

}  // namespace korvel::platform
