#pragma once
// One viewer per display and user. The first viewer listens on a local socket in a folder
// only its user can enter; a later start hands its command line and working folder over
// and ends. A socket left by a killed viewer is taken over; a lock file beside it makes
// sure that of two viewers starting together only one listens.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace korvel::platform {

// What a later start hands over: its arguments after the program's name and its working
// folder, as bytes (a folder whose name is not UTF-8 keeps them).
struct HandOver {
  QStringList arguments;
  QByteArray workingFolder;
  qint64 startedAt = 0;  // when that start began, on the machine's monotonic clock (ns)
};

// Now on the clock of HandOver::startedAt.
qint64 MonotonicNow();

// The folder for the socket: $XDG_RUNTIME_DIR when it is the user's own and closed to
// others, else a folder of the user's own in the temporary folder, made so if missing.
// nullopt when neither is safe (someone else owns it, or others may enter).
std::optional<QString> PrivateRuntimeFolder();

class InstanceServer;

// The outcome of looking for the running viewer.
struct InstanceClaim {
  bool handedOver = false;                 // the running viewer has the command line: end now
  std::unique_ptr<InstanceServer> server;  // we are the viewer (null: we run alone)
};

// Hands `handOver` to the viewer of `name` (rules::InstanceName) if one runs, or becomes it.
// Needs the application object. A viewer that does not answer is not waited for long: then
// this one runs alone.
InstanceClaim ClaimInstance(const QString& name, const HandOver& handOver);

// The listening side: every hand-over from a peer of the same user reaches `received`,
// unless a later start has already been shown: in a burst of starts the last one wins,
// whichever reaches the socket first.
class InstanceServer : public QObject {
 public:
  // `startedAt`: this viewer's own start; a hand-over from a start made before it is dropped.
  InstanceServer(std::unique_ptr<QLockFile> lock, std::unique_ptr<QLocalServer> server, qint64 startedAt);
  ~InstanceServer() override;

  void OnHandOver(std::function<void(const HandOver&)> received) { received_ = std::move(received); }

 private:
  void Accept();
  void Read(QLocalSocket* peer);

  std::unique_ptr<QLockFile> lock_;  // held while we listen
  std::unique_ptr<QLocalServer> server_;
  std::function<void(const HandOver&)> received_;
  qint64 latestStart_;
};

}  // namespace korvel::platform
