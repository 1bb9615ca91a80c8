// Program entry: the picture named on the command line starts decoding, the application
// connects to the display meanwhile, then the main window shows it.
#include "windows/main_window.h"
#include "windows/viewer_state.h"
#include "picture/file_names.h"
#include "picture/load_ahead.h"
#include "platform/display_check.h"
#include "platform/modal_dialogs.h"
#include "platform/qt_translation.h"
#include "platform/single_instance.h"
#include "rules/command_line.h"
#include "rules/geometry.h"
#include "rendering/work_pools.h"
#include "rules/instance_name.h"

#include <QApplication>
#include <QThread>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// How long the exit gives work still running to see that it was asked to stop.
constexpr std::chrono::milliseconds kExitGraceMs{200};

constexpr const char* kUsage =
    "Usage: korvel [pic PICTURE]\n"
    "Shows PICTURE (BMP, ICO, WMF, EMF or JPEG) in a small window that stays above\n"
    "other programs, in the top right corner of the screen.\n"
    "  pic PICTURE   open PICTURE at start-up; an unquoted path with blanks is rejoined\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "Keys: F1 help, F2 pen settings, arrows next/previous picture of a numbered series,\n"
    "Alt+A/S/D/F/G draw ellipse/rectangle/rounded rectangle/line/circle, Alt+C clear.\n";

// --help and --version only as the sole argument, so that no picture path is taken for one.
bool AnswersInformationRequest(int argc, char* argv[]) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("korvel %s\n", KORVEL_VERSION);
    return true;
  }
  return false;
}

// A Wayland client can neither place itself nor stay above other windows.
void PreferX11UnderWayland() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qgetenv("XDG_SESSION_TYPE") == "wayland")
    qputenv("QT_QPA_PLATFORM", "xcb");
}

// The picture a command line names. A name that is not UTF-8 keeps its bytes.
std::optional<QString> CommandLinePicture(int argc, char* argv[]) {
  return korvel::rules::CommandLinePicturePath(korvel::picture::DecodedArguments(argc, argv), QString());
}

// The working folder as bytes: a name that is not UTF-8 keeps them.
QByteArray WorkingFolder() {
  QByteArray folder(PATH_MAX, '\0');
  if (!getcwd(folder.data(), folder.size())) return {};
  folder.truncate(qstrlen(folder.constData()));
  return folder;
}

}  // namespace

int main(int argc, char* argv[]) {
  const qint64 startedAt = korvel::platform::MonotonicNow();
  if (AnswersInformationRequest(argc, argv)) return 0;
  PreferX11UnderWayland();
  // Read ahead before Qt exists, and so before it has taken its own options out of the command
  // line: the window takes the reading only if it is of the picture named once they are out.
  const std::optional<QString> readAheadPath = CommandLinePicture(argc, argv);
  // The picture first shows in the start-up window, whose width is known before the screen is
  // (all but the smallest screens): a big photo is decoded only that large. A larger window or
  // pixel ratio decodes it again when it is drawn.
  const QSize startupCover(korvel::rules::StartupClientWidth(INT_MAX), 0);
  korvel::picture::PictureLoadAhead commandLinePicture;
  // Declared after the reading: should main end early, the reading is let go on before it is
  // waited for.
  korvel::picture::PictureLoadAhead::ApplicationAwaited applicationAwaited;
  if (readAheadPath) {
    QThread::currentThread();  // this thread becomes Qt's main thread before the worker's first Qt object
    commandLinePicture = korvel::picture::PictureLoadAhead::Start(*readAheadPath, startupCover);
  }
  // One viewer per display and user: a later start hands its command line over and ends,
  // before it has even connected to the display (so with Qt's own options still in it, which
  // a slide show's button does not give). A first start's picture is being read meanwhile;
  // it pays one failed connect.
  // Only a viewer on an X display is one a later start can find: the display-less platforms
  // (offscreen, minimal) that scripts and tests use each run their own, whatever DISPLAY says.
  const bool findable = korvel::platform::UsesX11(argc, argv);
  const QString instanceName = korvel::rules::InstanceName(qEnvironmentVariable("DISPLAY"));
  const korvel::platform::HandOver handOver{korvel::picture::DecodedArguments(argc, argv), WorkingFolder(), startedAt};
  if (findable && korvel::platform::HandToRunningInstance(instanceName, handOver)) {
    std::fflush(stdout);
    std::_Exit(0);  // the reading under way is not waited for
  }
  // After the reading has started: the check waits for the X server to set up a connection,
  // time the reading uses.
  if (const auto problem = korvel::platform::DisplayProblem(argc, argv)) {
    std::fprintf(stderr, "korvel: %s\n", problem->c_str());
    std::fflush(stderr);
    std::_Exit(1);  // nothing is shown or kept: the reading under way is not waited for
  }
  QApplication app(argc, argv);
  applicationAwaited.Ready();
  QApplication::setApplicationName(QStringLiteral("korvel"));
  QApplication::setApplicationVersion(QStringLiteral(KORVEL_VERSION));
  // The command line as the program reads it, once: Qt's options taken out, names that are not
  // UTF-8 kept byte for byte (QCoreApplication::arguments() turns their bytes into U+FFFD).
  const QStringList arguments = korvel::picture::DecodedArguments(argc, argv);
  const std::optional<QString> picturePath = korvel::rules::CommandLinePicturePath(arguments, QString());
  // A metafile or bitmap is read while the window is built and mapped.
  if (picturePath && !commandLinePicture.Started())
    commandLinePicture = korvel::picture::PictureLoadAhead::StartAnyFormat(*picturePath, startupCover);
  korvel::platform::InstallQtChineseTranslation(app);
  korvel::platform::KeepModalDialogsShown(app);

  // The state the windows share outlives them. The help and pen settings windows (Form2,
  // Form3) are built by the main window when first asked for, which keeps the first frame
  // free of their fonts and pictures.
  ViewerState state;
  auto* Form1 = new TForm1(state);
  Form1->SetStartPicture(picturePath, std::move(commandLinePicture));
  Form1->setAttribute(Qt::WA_DeleteOnClose, false);
  std::unique_ptr<korvel::platform::InstanceServer> instance;
  QObject::connect(Form1, &TForm1::FirstFrameShown, Form1, [&instance, &instanceName, &handOver, findable, Form1] {
    if (!findable) return;
    korvel::platform::InstanceClaim claim = korvel::platform::ClaimInstance(instanceName, handOver);
    if (claim.handedOver) QCoreApplication::exit(0);  // a viewer that started meanwhile shows it
    instance = std::move(claim.server);
    if (!instance) return;
    instance->OnHandOver([Form1](const korvel::platform::HandOver& later) {
      Form1->CommandLineHandedOver(later.arguments, later.workingFolder);
    });
  });
  Form1->show();
  const int result = app.exec();
  instance.reset();  // the socket goes before the window
  delete Form1;      // lets go of every load, rendering and reading ahead, asking each to stop
  // Work that does not stop at once (one long figure, a decoder) has nothing left to give and
  // nothing to save: the process ends without waiting for it.
  if (!korvel::widgets::WorkersFinishedWithin(kExitGraceMs)) {
    std::fflush(nullptr);
    std::_Exit(result);
  }
  return result;
}
