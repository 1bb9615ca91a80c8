#pragma once
// TForm1: the main window. A thin shell: each handler reads its event, asks a rule in
// rules/ and applies the answer to the widgets. Pictures are read on a worker: the window
// keeps painting and can be closed meanwhile, and the input that arrives during a load (keys,
// menu commands, the mouse) is held and handled once the load has ended, in its order, as if
// the load had taken no time.
#include "picture/load_ahead.h"
#include "rules/keys.h"
#include "rules/pen.h"
#include "platform/window_placement.h"
#include "rendering/background_job.h"
#include "rendering/neighbour_prefetch.h"
#include "windows/viewer_state.h"
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDropEvent;
class QFrame;
class QMenu;
class QTimer;

namespace korvel::widgets {
class TImage;
class TOpenPictureDialog;
class TShape;
}  // namespace korvel::widgets

class TForm2;
class TForm3;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  // The state is the viewer's, shared with the other windows; it must outlive the window.
  explicit TForm1(ViewerState& state, QWidget* parent = nullptr);
  ~TForm1() override;

  // Controls, by the names the handlers use.
  QFrame* Panel1 = nullptr;                   // the framed client area
  QWidget* PanelClient = nullptr;             // inside Panel1's frame: the coordinates of Image1 and the shapes
  korvel::widgets::TImage* Image1 = nullptr;  // the picture
  QMenu* PopupMenu1 = nullptr;                // the right-button menu
  QAction* N1 = nullptr;                      // menu: open a file
  QAction* N2 = nullptr;                      // menu: exit
  QAction* N3 = nullptr;                      // menu: help (F1)
  QAction* N4 = nullptr;                      // menu: next picture
  QAction* N5 = nullptr;                      // menu: previous picture
  QAction* N6 = nullptr;                      // menu: separator above help
  QAction* N7 = nullptr;                      // menu: pen settings (F2)
  QAction* N8 = nullptr;                      // menu: separator above exit
  QList<korvel::widgets::TShape*> Shapes;     // Shape1..Shape51 at 0..50
  QTimer* Timer1 = nullptr;                   // applies the pen settings window's choice 100 ms after OK
  // The help and pen settings windows, built on first use and then kept with their state:
  // building them at start-up costs fontconfig and the JPEG plugin before the first frame.
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;

  // The pool: position n (1..50) is slot n, control Shape(n+1); position 51 is empty.
  const QList<korvel::widgets::TShape*>& ShapeListEntries() const { return ShapeList; }

  // Event handlers.
  void FormCreate();
  void FormShow();
  void FormResize();
  void FormDestroy();
  void FormKeyDown(int key, korvel::rules::KeyModifiers shift);
  void N1Click();
  void N2Click();
  void N3Click();
  void N4Click();
  void N5Click();
  void N7Click();
  void Timer1Timer();
  void ApplicationEvents1Deactivate();
  void Panel1MouseDown(int x, int y);
  void Panel1MouseMove(int x, int y);
  void Image1MouseDown(int x, int y);
  void Image1MouseMove(int x, int y);
  void Image1MouseUp();
  // The press and move handlers of Shape1..Shape51, one family parametrised by the number.
  void ShapeMouseDown(int shapeNumber, int x, int y);
  void ShapeMouseMove(int shapeNumber, int x, int y);

  // Private operations, reachable by the widget tests.
  void FitToScreen();
  void SystemCommand(unsigned command);
  void ClearAnnotations();
  void ApplyPenToCurrentShape();
  // A pen key's action (width, colour, shape) applied to the pen and the shape in progress.
  void ChangePen(const korvel::rules::KeyAction& action);
  // The pen settings window, built and connected on first use.
  TForm3* PenSettingsWindow();
  void BeginShape(int x, int y, int left, int top);
  void DragShape(int x, int y, int left, int top);
  void AdoptPictureGeometry();
  void StepPicture(int direction);
  // Loads a file into Image1 on a worker; then, on the interface thread, loaded() runs with
  // Image1 showing the new picture, or failed(message) with everything as it was. A neighbour
  // read ahead and finished is taken at once, loaded() running before this returns.
  using Loaded = std::function<void()>;
  using LoadFailed = std::function<void(const QString& message)>;
  void LoadPicture(const QString& fileName, Loaded loaded, LoadFailed failed);
  // Whether a load is under way (input is held until it ends).
  bool Loading() const { return load_.Started(); }
  // Runs input now, or after the load under way and the input held before it.
  void WhenIdle(std::function<void()> input);
  // The end of the open command, for the dialog's file and a dropped one alike: load, then
  // title and geometry, or the error report.
  void OpenChosenPicture(const QString& fileName);
  void ShowTitle(const QString& pictureName);
  // Starts reading the picture the next step would show: in the last direction, or back at
  // the end of a series.
  void ReadNeighbourAhead();
  void ReadNeighbourAheadAfterNextFrame();
  // Whether fileName has been read ahead and is ready for the step.
  bool NeighbourReadAheadFor(const QString& fileName) const { return neighbour_.ReadyFor(fileName); }
  // The picture control's layout with the client clientWidth pixels wide, for foreseeing its size.
  korvel::rules::ControlLayout ControlLayoutAt(int clientWidth) const;
  // The picture the command line names (nullopt: none), shown when the window first shows,
  // and the reading of it started during start-up, which that first load takes when it read
  // the same file.
  void SetStartPicture(std::optional<QString> path, korvel::picture::PictureLoadAhead readAhead) {
    commandLinePicture_ = std::move(path);
    readAhead_ = std::move(readAhead);
  }
  // What a later start of the program was given: loaded as at start-up, then to the front.
  void CommandLineHandedOver(const QStringList& arguments, const QByteArray& workingFolder);

 signals:
  // The first frame is on the screen: what can wait for it starts now.
  void FirstFrameShown();

 public:
  // The client area is Panel1.
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int width);
  void SetClientHeight(int height);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();
  void BuildShapes();
  void SetIcons();
  void ShowPopupMenu(const QPoint& globalPosition);
  // Accepts a drag that brings a picture file, ignores any other; the file, or empty.
  QString AnswerDrag(QDropEvent& event);
  void StartLoad(std::function<std::unique_ptr<korvel::picture::Picture>()> read, Loaded loaded, LoadFailed failed);
  void FinishLoad();
  void HandleHeldInput();
  void ShowCommandLinePicture();
  void HideShapePool();
  // The slot the pen draws in now; nullptr with the pen off or before the pool exists.
  korvel::widgets::TShape* CurrentShape() const;
  QPoint TopRightFramePosition(QSize outerSize) const;
  QRect PresenterScreenGeometry() const;
  QRect WindowScreenGeometry() const;
  void ScreensChanged(bool onScreen);
  korvel::widgets::TOpenPictureDialog* PictureDialog();

  ViewerState& state_;
  QPointer<QScreen> presenterScreen_;
  QList<korvel::widgets::TShape*> ShapeList;
  korvel::widgets::TOpenPictureDialog* OpenPictureDialog1 = nullptr;
  korvel::platform::WindowPlacement placement_;
  bool firstShowDone_ = false;
  bool iconsSet_ = false;
  bool firstFramePainted_ = false;
  korvel::picture::PictureLoadAhead readAhead_;
  korvel::widgets::NeighbourPrefetch neighbour_;
  int lastStepDirection_ = +1;
  bool neighbourWanted_ = false;
  std::optional<QString> commandLinePicture_;  // the picture the last command line names
  QString lastPictureFolder_;                  // where the dialog starts; empty: the working folder
  // The load under way and what follows it.
  korvel::widgets::BackgroundJob<std::shared_ptr<const korvel::picture::Picture>> load_;
  Loaded loaded_;
  LoadFailed loadFailed_;
  std::deque<std::function<void()>> heldInput_;
};
