/*
 * Checks how a later start of the viewer hands its arguments over a Unix socket to the one already
 * running. init points XDG_RUNTIME_DIR at a fresh folder before each test, so a socket from one
 * test is not found by the next. The claiming side is served by the test's own thread, which must
 * keep running its event loop, so the connecting side runs on a worker through FromWorker.
 * HandOverFromWorker goes through the real client call, while SendRaw writes bytes that no client
 * would send.
 */
#include "platform/single_instance.h"

#include <QTemporaryDir>
#include <QtTest>

#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace korvel::platform;

namespace {

const QString kName = QStringLiteral("korvel-display:99");

// Runs `work` on a worker while the test's thread serves the socket.
template <typename Work>
auto FromWorker(Work work) {
  // The async policy forces a real thread. A deferred task would never report ready, and the loop
  // below would not end.
  auto running = std::async(std::launch::async, work);
  while (running.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // An exception thrown by the work comes out here, on the test's thread.
  return running.get();
}

// A later start's hand-over.
bool HandOverFromWorker(const HandOver& handOver) {
  return FromWorker([handOver] { return HandToRunningInstance(kName, handOver); });
}

// Raw bytes written to the socket by something that is not a viewer, then closed.
bool SendRaw(const QString& path, const QByteArray& bytes) {
  return FromWorker([path, bytes] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // qstrncpy ends the path with a zero byte even if it has to cut it to fit sun_path.
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // MSG_NOSIGNAL turns a write to a peer that has hung up into an error; SIGPIPE would end the
    // whole test program.
    if (connected) send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);  // may be cut off
    close(fd);
    return connected;
  });
}

}  // namespace

class TestSingleInstance : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Assigning the new folder deletes the previous test's folder with everything left in it.
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid());
    QFile::setPermissions(runtime_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
  }

  void handsOverToTheViewer() {
    // The third value orders the starts: against this claim's 100, 200 is newer and is shown, and
    // 150 is then older than the last one shown.
    InstanceClaim claim = ClaimInstance(kName, {{}, {}, 100});
    QVERIFY(claim.server && !claim.handedOver);
    QList<HandOver> received;
    claim.server->OnHandOver([&](const HandOver& h) { received.append(h); });
    const QByteArray folder("/tmp/\xb5\xda\xc8\xfd\xd5\xc2");  // not UTF-8: kept byte for byte
    QVERIFY(HandOverFromWorker({{"pic", "A 01.wmf"}, folder, 200}));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received[0].arguments, QStringList({"pic", "A 01.wmf"}));
    QCOMPARE(received[0].workingFolder, folder);
    // A start made before the last one shown is answered but not shown: the later wins.
    QVERIFY(HandOverFromWorker({{"pic", "older.wmf"}, folder, 150}));
    // Runs the event loop a little longer, so that a wrongly delivered second hand-over would be
    // counted below.
    QTest::qWait(50);
    QCOMPARE(received.size(), 1);
    // The socket is the user's alone.
    struct stat info {};
    QVERIFY(stat(QFile::encodeName(runtime_->path() + "/" + kName).constData(), &info) == 0);
    // The mask drops the file type bits that st_mode also holds, leaving only the permissions.
    QCOMPARE(info.st_mode & 0777, 0600u);
  }

  void dropsWhatIsNoHandOver() {
    InstanceClaim claim = ClaimInstance(kName, {{}, {}, 100});
    QVERIFY(claim.server);
    int received = 0;
    claim.server->OnHandOver([&](const HandOver&) { ++received; });
    const QString path = runtime_->path() + "/" + kName;
    QVERIFY(SendRaw(path, "GET / HTTP/1.0\r\n\r\n"));
    QVERIFY(SendRaw(path, QByteArray::fromHex("4b56484f000000017fffffff")));  // a list of 2 thousand million
    QVERIFY(SendRaw(path, QByteArray(300 * 1024, 'x')));
    QTest::qWait(100);
    QCOMPARE(received, 0);
    QVERIFY(HandOverFromWorker({{"pic", "A01.wmf"}, "/", 200}));  // still serving
    QTRY_COMPARE(received, 1);
  }

  void takesOverASocketLeftBehind() {
    // A killed viewer leaves its socket, bound but with nobody listening, and its lock.
    const QByteArray path = QFile::encodeName(runtime_->path() + "/" + kName);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    QVERIFY(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    // Closing the descriptor does not remove the socket file. Connecting to it is refused, and a
    // plain bind to the same path would fail because the address is in use.
    close(fd);
    // No worker is needed here: nobody serves the socket, so nothing waits for this thread's event
    // loop.
    QVERIFY(!HandToRunningInstance(kName, {{"pic", "x.wmf"}, "/", 1}));
    InstanceClaim claim = ClaimInstance(kName, {{}, {}, 100});
    QVERIFY(claim.server);
    bool received = false;
    claim.server->OnHandOver([&](const HandOver&) { received = true; });
    QVERIFY(HandOverFromWorker({{"pic", "A01.wmf"}, "/", 200}));
    QTRY_VERIFY(received);
  }

  void aFolderOpenToOthersIsNotUsed() {
    // This makes the mode 0705. Read and enter rights for others are enough for the folder to be
    // passed over in favour of another one.
    QFile::setPermissions(runtime_->path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const std::optional<QString> folder = PrivateRuntimeFolder();
    QVERIFY(folder);
    QVERIFY(*folder != runtime_->path());
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link to a private folder would not pass for
    // one.
    QVERIFY(lstat(QFile::encodeName(*folder).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
    QCOMPARE(info.st_uid, geteuid());
  }

 private:
  std::unique_ptr<QTemporaryDir> runtime_;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
