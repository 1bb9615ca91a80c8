#include "windows/main_window.h"

#include "windows/help_window.h"
#include "picture/deferred_picture.h"
#include "picture/file_names.h"
#include "picture/load_picture.h"
#include "picture/picture.h"
#include "picture/picture_file.h"
#include "rules/command_line.h"
#include "rules/geometry.h"
#include "rules/error_report.h"
#include "rules/path_parts.h"
#include "rules/title.h"
#include "rules/stepping.h"
#include "windows/pen_settings_window.h"
#include "widgets/image_control.h"
#include "widgets/picture_dialog.h"
#include "platform/resource_icons.h"
#include "widgets/shape_overlay.h"
#include "rendering/work_pools.h"
#include "platform/screens.h"
#include "platform/single_instance.h"
#include "platform/stay_on_top.h"
#include "rules/screen_choice.h"
#include "platform/virtual_keys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QtMath>
#include <chrono>
#include <climits>
#include <utility>

using korvel::widgets::TAlign;
using korvel::widgets::TImage;
using korvel::widgets::TShape;
namespace rules = korvel::rules;

// The pictures are compiled into a static library, where nothing else would pull them in.
// Q_INIT_RESOURCE declares its functions in the enclosing namespace: keep this global.
static void InitialiseResources() {
  Q_INIT_RESOURCE(resources);
  Q_INIT_RESOURCE(help);
  Q_INIT_RESOURCE(pen_settings);
}

namespace {

constexpr QSize kStartPictureSize(1024, 768);  // resources/start.jpg
constexpr int kPanelBorderWidth = 3;           // margin between the panel's frame and the picture
constexpr int kShapeCount = 51;
constexpr int kShapeListLength = 52;
constexpr int kTimerInterval = 100;
// How long the first show waits for the command line's picture, read since the program began:
// long enough for a usual picture, so the window appears at its size; a slower one follows.
constexpr std::chrono::milliseconds kCommandLineWait{100};

// The start-up window's width, as main() decodes the command line's picture for.
QSize StartupCover() { return QSize(rules::StartupClientWidth(INT_MAX), 0); }

QRect GeometryOf(const QScreen* screen) { return screen ? screen->geometry() : QRect(0, 0, 1024, 768); }

}  // namespace

TForm1::TForm1(ViewerState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      placement_(*this, {[this](QSize outerSize) { return TopRightFramePosition(outerSize); },
                         [this](unsigned command) { SystemCommand(command); }, [this] { FormResize(); }}) {
  InitialiseResources();
  setObjectName("Form1");
  setWindowTitle(rules::kTitle);
  presenterScreen_ = korvel::platform::PresenterScreen();
  korvel::platform::MakeStayOnTop(*this);
  new korvel::platform::StayOnTop(*this);  // in front of full-screen programs too; owned by this
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  setGeometry(53, 268, 593, 445);  // design bounds; FormCreate replaces them
  BuildControls();
  BuildMenu();
  connect(&load_.Watcher(), &QFutureWatcher<void>::finished, this, &TForm1::FinishLoad);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) ApplicationEvents1Deactivate();
  });
  new korvel::platform::ScreenWatch(*this, [this](bool onScreen) { ScreensChanged(onScreen); });
  FormCreate();
}

// The dialogs built on first use are this window's children and go with it.
TForm1::~TForm1() { FormDestroy(); }

void TForm1::BuildControls() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setContextMenuPolicy(Qt::PreventContextMenu);

  PanelClient = new QWidget(Panel1);
  PanelClient->setObjectName("Panel1Client");
  PanelClient->setMouseTracking(true);
  PanelClient->setContextMenuPolicy(Qt::PreventContextMenu);
  PanelClient->installEventFilter(this);

  Image1 = new TImage(PanelClient);
  Image1->setObjectName("Image1");
  Image1->SetClientMargin(kPanelBorderWidth);
  Image1->setAccessibleName(QStringLiteral("图片"));
  Image1->setMouseTracking(true);
  Image1->setContextMenuPolicy(Qt::PreventContextMenu);
  // Read when first painted: a picture named on the command line usually replaces it first.
  Image1->SetPicture(std::make_unique<korvel::picture::DeferredPicture>(":/start.jpg", kStartPictureSize));
  connect(Image1, &TImage::MouseDown, this,
          [this](Qt::MouseButton, int x, int y) { WhenIdle([this, x, y] { Image1MouseDown(x, y); }); });
  connect(Image1, &TImage::MouseMove, this,
          [this](int x, int y) { WhenIdle([this, x, y] { Image1MouseMove(x, y); }); });
  connect(Image1, &TImage::MouseUp, this, [this](Qt::MouseButton button, int x, int y) {
    WhenIdle([this] { Image1MouseUp(); });
    if (button == Qt::RightButton) ShowPopupMenu(Image1->mapToGlobal(QPoint(x, y)));
  });
  connect(Image1, &TImage::DoubleClick, this, [this] { WhenIdle([this] { N1Click(); }); });
  Image1->installEventFilter(this);  // to hear of frames, see SetIcons and ReadNeighbourAhead

  BuildShapes();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kTimerInterval);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

// Created after Image1, so each lies above the picture and above every lower-numbered shape.
void TForm1::BuildShapes() {
  for (int number = 1; number <= kShapeCount; ++number) {
    auto* shape = new TShape(PanelClient);
    shape->setObjectName(QStringLiteral("Shape%1").arg(number));
    shape->SetVisible(false);
    shape->SetBrushStyle(rules::bsClear);
    shape->SetPenColor(rules::clRed);
    shape->SetPenWidth(2);
    shape->setMouseTracking(true);
    shape->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(shape, &TShape::MouseDown, this, [this, number](TShape*, Qt::MouseButton, int x, int y) {
      WhenIdle([this, number, x, y] { ShapeMouseDown(number, x, y); });
    });
    connect(shape, &TShape::MouseMove, this, [this, number](TShape*, int x, int y) {
      WhenIdle([this, number, x, y] { ShapeMouseMove(number, x, y); });
    });
    connect(shape, &TShape::MouseUp, this, [this](TShape* sender, Qt::MouseButton button, int x, int y) {
      WhenIdle([this] { Image1MouseUp(); });
      if (button == Qt::RightButton) ShowPopupMenu(sender->mapToGlobal(QPoint(x, y)));
    });
    Shapes.append(shape);
  }
}

namespace {
// The popup menu, top to bottom: each item's name, caption, icon (a strip holds the greyed
// copy too), the key shown beside it, what it does and whether that waits for a load under
// way (closing never does); an item with no caption is a separator.
struct MenuItem {
  QAction* TForm1::*action;
  const char* name;
  const char16_t* caption;
  const char* icon;
  bool iconStrip;
  Qt::Key key;
  void (TForm1::*click)();
  bool waitsForLoad;
};
// clang-format off
const MenuItem kMenuItems[] = {
    {&TForm1::N1, "N1", u"打开文件(&O)", ":/folder.png", false, Qt::Key_unknown, &TForm1::N1Click, true},
    {&TForm1::N4, "N4", u"下一张", ":/arrow-right.png", true, Qt::Key_unknown, &TForm1::N4Click, true},
    {&TForm1::N5, "N5", u"上一张", ":/arrow-left.png", true, Qt::Key_unknown, &TForm1::N5Click, true},
    {&TForm1::N6, "N6", nullptr, nullptr, false, Qt::Key_unknown, nullptr, false},
    {&TForm1::N3, "N3", u" 帮助 ", ":/help.png", false, Qt::Key_F1, &TForm1::N3Click, true},
    {&TForm1::N7, "N7", u" 画笔设置 ", ":/palette.png", false, Qt::Key_F2, &TForm1::N7Click, true},
    {&TForm1::N8, "N8", nullptr, nullptr, false, Qt::Key_unknown, nullptr, false},
    {&TForm1::N2, "N2", u" 退出(&E)", ":/door.png", false, Qt::Key_unknown, &TForm1::N2Click, false},
};
// clang-format on
}  // namespace

void TForm1::BuildMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  for (const MenuItem& item : kMenuItems) {
    QAction* action =
        item.caption ? PopupMenu1->addAction(QString::fromUtf16(item.caption)) : PopupMenu1->addSeparator();
    action->setObjectName(QString::fromLatin1(item.name));
    this->*item.action = action;
    if (item.key != Qt::Key_unknown) {
      // Shown beside the item; the key handler runs it, so the shortcut only acts while the
      // menu itself has the keyboard.
      action->setShortcut(QKeySequence(item.key));
      action->setShortcutContext(Qt::WidgetShortcut);
      action->setShortcutVisibleInContextMenu(true);
    }
    if (!item.click) continue;
    if (item.waitsForLoad)
      connect(action, &QAction::triggered, this,
              [this, click = item.click] { WhenIdle([this, click] { (this->*click)(); }); });
    else
      connect(action, &QAction::triggered, this, item.click);
  }
}

// The window's and the menu's icons are read after the first frame: nobody sees them before,
// and reading them first would put image decoding and conversion ahead of the picture.
void TForm1::SetIcons() {
  if (iconsSet_) return;
  iconsSet_ = true;
  setWindowIcon(korvel::platform::PngIcon({":/korvel-48.png", ":/korvel-128.png"}));
  for (const MenuItem& item : kMenuItems) {
    if (!item.icon) continue;
    (this->*item.action)
        ->setIcon(item.iconStrip ? korvel::platform::PngStripIcon(item.icon) : korvel::platform::PngIcon({item.icon}));
  }
}

void TForm1::ShowPopupMenu(const QPoint& globalPosition) {
  SetIcons();
  PopupMenu1->popup(globalPosition);
}

// ---- creation, showing, destruction -------------------------------------------------

void TForm1::FormCreate() {
  // The pen first: the resizes below run FormResize, which must find the pen off.
  state_.PenState = rules::DefaultPenState();
  state_.AspectRatio = rules::ComputeAspectRatio(Image1->PictureWidth(), Image1->PictureHeight());
  const int clientWidth = rules::StartupClientWidth(PresenterScreenGeometry().width());
  SetClientWidth(clientWidth);
  SetClientHeight(rules::HeightForWidth(clientWidth, state_.AspectRatio));
  placement_.PlaceFrame();

  QList<TShape*> list;
  for (int n = 1; n <= kShapeListLength; ++n)
    list.append(PanelClient->findChild<TShape*>(QStringLiteral("Shape%1").arg(n), Qt::FindDirectChildrenOnly));
  ShapeList = list;
}

// Frame top 3 pixels above the screen, right frame edge 45 pixels from the screen's edge.
QPoint TForm1::TopRightFramePosition(QSize outerSize) const {
  const QRect screen = PresenterScreenGeometry();
  return screen.topLeft() +
         QPoint(rules::StartupWindowLeft(screen.width(), outerSize.width()), rules::kStartupWindowTop);
}

// The screen the start-up rules place the window on; the one of the presenter at start-up.
QRect TForm1::PresenterScreenGeometry() const {
  return GeometryOf(presenterScreen_ ? presenterScreen_.data() : QGuiApplication::primaryScreen());
}

// Maximising, fitting and the bound on the height go by the screen that holds the window.
QRect TForm1::WindowScreenGeometry() const { return GeometryOf(korvel::platform::ScreenOf(*this)); }

void TForm1::ScreensChanged(bool onScreen) {
  const bool maximised = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
  switch (rules::OnScreensChanged(onScreen, maximised)) {
    case rules::ScreenChangeAction::Stay: break;
    case rules::ScreenChangeAction::LayOutMaximised: FitToScreen(); break;
    case rules::ScreenChangeAction::MoveToPresenter:
      presenterScreen_ = korvel::platform::PresenterScreen();
      if (maximised) showNormal();
      placement_.PlaceFrame();
      break;
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (firstShowDone_) return;
  firstShowDone_ = true;
  FormShow();
  placement_.WindowShown();
}

void TForm1::FormShow() {
  if (!commandLinePicture_) return;
  state_.CurrentPicturePath = *commandLinePicture_;
  const QString fileName = state_.CurrentPicturePath;
  const auto failed = [](const QString&) {};  // the command line is silent about failures
  // Usually read while the application started: then the window first shows at its size.
  if (readAhead_.FileName() == fileName && readAhead_.ReadyWithin(kCommandLineWait)) {
    try {
      Image1->SetPicture(readAhead_.TakeOrLoad(fileName));
    } catch (const korvel::picture::PictureError&) {
      return;
    }
    ShowCommandLinePicture();
    return;
  }
  // A slow one is waited for on a worker, the start picture shown meanwhile.
  auto ahead = std::make_shared<korvel::picture::PictureLoadAhead>(std::move(readAhead_));
  StartLoad([ahead, fileName] { return ahead->TakeOrLoad(fileName, StartupCover()); },
            [this] { ShowCommandLinePicture(); }, failed);
}

void TForm1::ShowCommandLinePicture() {
  Image1->SetAlign(TAlign::alClient);
  FormCreate();
  // A slow picture renders while the window manager sizes and maps the window.
  const rules::ControlSize shown =
      rules::ShownControlSize(ControlLayoutAt(rules::StartupClientWidth(PresenterScreenGeometry().width())),
                              Image1->PictureWidth(), Image1->PictureHeight());
  Image1->RenderAheadAt(QSize(shown.width, shown.height));
  ShowTitle(state_.CurrentPicturePath);
  ReadNeighbourAheadAfterNextFrame();
}

// A later start's command line, as if this were that start: the start-up rules on the
// presenter's screen of now, the same silence about a picture that does not open.
void TForm1::CommandLineHandedOver(const QStringList& arguments, const QByteArray& workingFolder) {
  WhenIdle([this, arguments, workingFolder] {  // after a load under way, as input is
    // A relative path names a file in the folder that start was made in, as it would there;
    // when that folder is gone, the picture could not have opened there either.
    if (rules::CommandLinePicturePath(arguments, QString()) && !korvel::platform::EnterFolder(workingFolder)) return;
    presenterScreen_ = korvel::platform::PresenterScreen();
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) showNormal();
    commandLinePicture_ = rules::CommandLinePicturePath(arguments, state_.CurrentPicturePath);
    FormShow();
    korvel::platform::BringToFront(*this);
  });
}

void TForm1::FormDestroy() { ShapeList.clear(); }

void TForm1::N2Click() { close(); }

void TForm1::ApplicationEvents1Deactivate() { korvel::platform::AssertTopMost(*this); }

// ---- geometry -------------------------------------------------------------------------

int TForm1::ClientWidth() const { return width(); }
int TForm1::ClientHeight() const { return height(); }

void TForm1::SetClientWidth(int width) {
  if (width != this->width()) placement_.RequestSize({width, height()});
}

void TForm1::SetClientHeight(int height) {
  height = rules::BoundedClientHeight(height, WindowScreenGeometry().height());  // hair-thin pictures
  if (height == this->height()) return;
  // A maximised window keeps its size; asking for a height would take it out of that state.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  placement_.RequestSize({width(), height});
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Panel1->setGeometry(rect());
  PanelClient->setGeometry(Panel1->contentsRect());
  placement_.WindowChanged();  // runs SystemCommand, then FormResize
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) placement_.WindowChanged();
}

void TForm1::FormResize() {
  ClearAnnotations();
  if (!state_.FitToScreenActive) SetClientHeight(rules::HeightForWidth(ClientWidth(), state_.AspectRatio));
}

void TForm1::SystemCommand(unsigned command) {
  switch (command & 0xFFF0) {
    case korvel::platform::SC_MAXIMIZE: FitToScreen(); break;
    case korvel::platform::SC_RESTORE:
      Image1->SetAlign(TAlign::alClient);
      state_.FitToScreenActive = false;
      break;
    default: break;
  }
}

void TForm1::FitToScreen() {
  Image1->SetAlign(TAlign::alNone);
  const QRect screen = WindowScreenGeometry();
  const rules::FitLayout layout = rules::FitToScreen(screen.width(), screen.height(), state_.AspectRatio);
  if (layout.widthLimited) state_.FitToScreenActive = true;
  Image1->setGeometry(layout.left, layout.top, layout.width, layout.height);
}

void TForm1::AdoptPictureGeometry() {
  state_.AspectRatio = rules::ComputeAspectRatio(Image1->PictureWidth(), Image1->PictureHeight());
  if (Image1->Align() != TAlign::alNone) {
    Image1->SetAlign(TAlign::alClient);
    SetClientHeight(rules::HeightForWidth(ClientWidth(), state_.AspectRatio));
  } else {
    FitToScreen();
  }
}

// ---- pictures -------------------------------------------------------------------------

void TForm1::LoadPicture(const QString& fileName, Loaded loaded, LoadFailed failed) {
  if (std::optional<korvel::widgets::PrefetchedPicture> ahead = neighbour_.Take(fileName)) {
    Image1->SetPicture(std::move(ahead->picture), std::move(ahead->rendering));
    loaded();
    return;
  }
  // A photo is decoded only as large as the picture control shows it: the width stays when
  // the window follows the picture's proportions, and a maximised window keeps its size.
  const qreal ratio = Image1->devicePixelRatioF();
  const QSize shown = Image1->Align() == TAlign::alNone ? Image1->size() : QSize(Image1->width(), 0);
  const QSize cover(qCeil(shown.width() * ratio), qCeil(shown.height() * ratio));
  StartLoad([fileName, cover] { return korvel::picture::LoadPictureFile(fileName, cover); }, std::move(loaded),
            std::move(failed));
}

void TForm1::StartLoad(std::function<std::unique_ptr<korvel::picture::Picture>()> read, Loaded loaded,
                       LoadFailed failed) {
  loaded_ = std::move(loaded);
  loadFailed_ = std::move(failed);
  load_.Start(korvel::widgets::LoadPool(),
              [read = std::move(read)](const std::atomic<bool>&) -> std::shared_ptr<const korvel::picture::Picture> {
                return read();
              });
}

void TForm1::FinishLoad() {
  if (!load_.Ready()) return;
  const Loaded loaded = std::exchange(loaded_, nullptr);
  const LoadFailed failed = std::exchange(loadFailed_, nullptr);
  std::shared_ptr<const korvel::picture::Picture> picture;
  try {
    picture = load_.Take();
  } catch (const korvel::picture::PictureError& error) {
    failed(QString::fromUtf8(error.what()));
    HandleHeldInput();
    return;
  }
  Image1->SetPicture(std::move(picture));
  loaded();
  HandleHeldInput();
}

void TForm1::WhenIdle(std::function<void()> input) {
  if (Loading() || !heldInput_.empty()) {
    heldInput_.push_back(std::move(input));
    return;
  }
  input();
}

// In order, until one of them starts a load: the rest wait for that one.
void TForm1::HandleHeldInput() {
  while (!Loading() && !heldInput_.empty()) {
    const std::function<void()> input = std::move(heldInput_.front());
    heldInput_.pop_front();
    input();
  }
}

// The reading waits for the new picture's frame, so that it does not take the processor from it.
void TForm1::ReadNeighbourAheadAfterNextFrame() {
  neighbour_.Clear();
  neighbourWanted_ = true;
}

void TForm1::ReadNeighbourAhead() {
  // At the end of a series the presenter turns back: then the picture behind is the next one.
  const auto exists = [](const QString& name) { return korvel::picture::IsExistingFile(name); };
  rules::StepOutcome next = rules::StepPicture(state_.CurrentPicturePath, lastStepDirection_, exists);
  if (next.hasNumberField && !next.found)
    next = rules::StepPicture(state_.CurrentPicturePath, -lastStepDirection_, exists);
  if (!next.hasNumberField || !next.found || next.candidate == state_.CurrentPicturePath) {
    neighbour_.Clear();
    return;
  }
  korvel::widgets::NeighbourPrefetch::Showing showing;
  const qreal ratio = Image1->devicePixelRatioF();
  const bool fillsClient = Image1->Align() != TAlign::alNone;
  const QSize shown = fillsClient ? QSize(Image1->width(), 0) : Image1->size();  // as LoadPicture decodes
  showing.cover = QSize(qCeil(shown.width() * ratio), qCeil(shown.height() * ratio));
  showing.layout = ControlLayoutAt(ClientWidth());
  showing.pixelRatio = ratio;
  showing.ground = Image1->Ground();
  neighbour_.Start(next.candidate, showing);
}

rules::ControlLayout TForm1::ControlLayoutAt(int clientWidth) const {
  const QRect screen = WindowScreenGeometry();
  rules::ControlLayout layout;
  layout.fillsClient = Image1->Align() != TAlign::alNone;
  layout.heightFollows = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  layout.clientWidth = clientWidth;
  layout.clientHeight = ClientHeight();
  layout.insetWidth = ClientWidth() - Image1->width();
  layout.insetHeight = ClientHeight() - Image1->height();
  layout.screenWidth = screen.width();
  layout.screenHeight = screen.height();
  return layout;
}

// A name written by an older system in its own code page is shown as it reads there.
void TForm1::ShowTitle(const QString& pictureName) {
  setWindowTitle(rules::kTitlePrefix + korvel::picture::ReadableFileName(pictureName));
}

korvel::widgets::TOpenPictureDialog* TForm1::PictureDialog() {
  if (!OpenPictureDialog1) {
    OpenPictureDialog1 = new korvel::widgets::TOpenPictureDialog(this);
    OpenPictureDialog1->setObjectName("OpenPictureDialog1");
  }
  return OpenPictureDialog1;
}

void TForm1::N1Click() {
  auto* dialog = PictureDialog();
  // The dialog starts where the last picture was opened, as the working folder follows the
  // dialog's choice on the system the program comes from; the process's own stays put.
  dialog->setDirectory(lastPictureFolder_.isEmpty() ? QDir::currentPath() : lastPictureFolder_);
  if (dialog->exec() != QDialog::Accepted) return;
  OpenChosenPicture(dialog->FileName());
}

void TForm1::OpenChosenPicture(const QString& fileName) {
  LoadPicture(
      fileName,
      [this, fileName] {
        ClearAnnotations();
        ShowTitle(rules::FileNamePart(fileName));
        state_.CurrentPicturePath = fileName;
        lastPictureFolder_ = QFileInfo(fileName).absolutePath();
        AdoptPictureGeometry();
        ReadNeighbourAheadAfterNextFrame();
      },
      [this](const QString& message) {
        // The standard error report: titled with the program's name, a full stop added.
        QMessageBox::critical(this, QCoreApplication::applicationName(), rules::ErrorReportText(message));
      });
}

void TForm1::N4Click() { StepPicture(+1); }
void TForm1::N5Click() { StepPicture(-1); }

void TForm1::StepPicture(int direction) {
  const QString oldPath = state_.CurrentPicturePath;
  const rules::StepOutcome step =
      rules::StepPicture(oldPath, direction, [](const QString& name) { return korvel::picture::IsExistingFile(name); });
  if (!step.hasNumberField) return;
  state_.CurrentPicturePath = step.candidate;
  lastStepDirection_ = direction;
  LoadPicture(
      state_.CurrentPicturePath,
      [this, designation = step.designation] {
        ClearAnnotations();
        ShowTitle(designation);
        AdoptPictureGeometry();
        ReadNeighbourAheadAfterNextFrame();
      },
      [this, oldPath](const QString&) { state_.CurrentPicturePath = oldPath; });  // silent; the old picture stays
}

void TForm1::N3Click() {
  if (!Form2) Form2 = new TForm2(this);
  Form2->exec();
}

void TForm1::N7Click() { PenSettingsWindow()->exec(); }

// OK in the pen settings window hands over the pen it chose (off after close pen); the
// timer applies it to the shape in progress, or hides the drawing when the pen is off.
TForm3* TForm1::PenSettingsWindow() {
  if (!Form3) {
    Form3 = new TForm3(state_, this);
    connect(Form3, &TForm3::PenChosen, this, [this](const rules::PenState& pen) {
      state_.PenState = pen;
      Timer1->start();
    });
  }
  return Form3;
}

// ---- the pen and the shape pool --------------------------------------------------------

// Every slot's overlay hidden and collapsed; left, top, pen, brush and type stay.
void TForm1::HideShapePool() {
  if (ShapeList.size() <= rules::kShapeSlots) return;
  for (int slot = 1; slot <= rules::kShapeSlots; ++slot) {
    TShape* shape = ShapeList[slot];
    shape->SetVisible(false);
    shape->SetWidth(0);
    shape->SetHeight(0);
  }
}

void TForm1::ClearAnnotations() {
  if (state_.PenState.CurrentShapeSlot > 0) HideShapePool();  // with the pen off the pool is untouched
  state_.PenState.CurrentShapeSlot = 0;
}

TShape* TForm1::CurrentShape() const {
  const int slot = state_.PenState.CurrentShapeSlot;
  if (slot < 1 || slot > rules::kShapeSlots || ShapeList.size() <= slot) return nullptr;
  return ShapeList[slot];
}

void TForm1::ApplyPenToCurrentShape() {
  TShape* shape = CurrentShape();
  if (!shape) return;
  shape->SetPenWidth(state_.PenState.PenWidth);
  shape->SetPenColor(state_.PenState.PenColor);
  shape->SetPenStyle(state_.PenState.PenStyle);
  shape->SetPenMode(state_.PenState.PenMode);
  shape->SetBrushStyle(state_.PenState.BrushStyle);
  const int type = rules::ShapeTypeForKind(state_.PenState.ShapeKind);
  if (type >= 0) shape->SetShapeType(type);
}

void TForm1::BeginShape(int x, int y, int left, int top) {
  TShape* shape = CurrentShape();
  if (!shape) return;
  shape->SetVisible(true);
  shape->SetLeft(x + left);
  shape->SetTop(y + top);
  shape->SetWidth(0);
  shape->SetHeight(0);
  ApplyPenToCurrentShape();
}

void TForm1::DragShape(int x, int y, int left, int top) {
  TShape* shape = CurrentShape();
  if (!shape) return;
  const int dx = x + left - shape->Left();
  const int dy = y + top - shape->Top();
  if (state_.PenState.ShapeKind == rules::skLine) {
    // A line is a horizontal or vertical bar along the dominant axis; a tie is horizontal.
    if (std::abs(dx) >= std::abs(dy)) {
      shape->SetHeight(state_.PenState.PenWidth);
      shape->SetWidth(dx);
    } else {
      shape->SetWidth(state_.PenState.PenWidth);
      shape->SetHeight(dy);
    }
  } else {
    shape->SetWidth(dx);
    shape->SetHeight(dy);
  }
}

void TForm1::Panel1MouseDown(int x, int y) { BeginShape(x, y, 0, 0); }
void TForm1::Panel1MouseMove(int x, int y) { DragShape(x, y, 0, 0); }
void TForm1::Image1MouseDown(int x, int y) { BeginShape(x, y, Image1->x(), Image1->y()); }
void TForm1::Image1MouseMove(int x, int y) { DragShape(x, y, Image1->x(), Image1->y()); }

void TForm1::ShapeMouseDown(int shapeNumber, int x, int y) {
  const TShape* shape = Shapes.value(shapeNumber - 1);
  if (shape) BeginShape(x, y, shape->Left(), shape->Top());
}

void TForm1::ShapeMouseMove(int shapeNumber, int x, int y) {
  const TShape* shape = Shapes.value(shapeNumber - 1);
  if (shape) DragShape(x, y, shape->Left(), shape->Top());
}

void TForm1::Image1MouseUp() {
  if (state_.PenState.CurrentShapeSlot > 0) ++state_.PenState.CurrentShapeSlot;
}

void TForm1::Timer1Timer() {
  if (state_.PenState.CurrentShapeSlot > 0) ApplyPenToCurrentShape();
  if (state_.PenState.CurrentShapeSlot == 0) HideShapePool();
  Timer1->stop();
}

// ---- input ----------------------------------------------------------------------------

namespace {

using KeyHandler = void (*)(TForm1& form, const rules::KeyAction& action);

// What each command of the key table (rules/keys.cpp) does in this window.
constexpr std::pair<rules::KeyCommand, KeyHandler> kKeyHandlers[] = {
    {rules::KeyCommand::ShowHelp, [](TForm1& form, const rules::KeyAction&) { form.N3Click(); }},
    {rules::KeyCommand::ShowPenSettings, [](TForm1& form, const rules::KeyAction&) { form.N7Click(); }},
    {rules::KeyCommand::PreviousPicture, [](TForm1& form, const rules::KeyAction&) { form.N5Click(); }},
    {rules::KeyCommand::NextPicture, [](TForm1& form, const rules::KeyAction&) { form.N4Click(); }},
    {rules::KeyCommand::ClearDrawing, [](TForm1& form, const rules::KeyAction&) { form.ClearAnnotations(); }},
    {rules::KeyCommand::SetPenWidth, [](TForm1& form, const rules::KeyAction& action) { form.ChangePen(action); }},
    {rules::KeyCommand::StepPenWidth, [](TForm1& form, const rules::KeyAction& action) { form.ChangePen(action); }},
    {rules::KeyCommand::SetPenColor, [](TForm1& form, const rules::KeyAction& action) { form.ChangePen(action); }},
    {rules::KeyCommand::SetShapeKind, [](TForm1& form, const rules::KeyAction& action) { form.ChangePen(action); }},
};

}  // namespace

void TForm1::FormKeyDown(int key, rules::KeyModifiers shift) {
  const rules::KeyAction action = rules::LookupKeyCommand(key, shift);
  for (const auto& [command, handler] : kKeyHandlers) {
    if (command == action.command) handler(*this, action);
  }
}

void TForm1::ChangePen(const rules::KeyAction& action) {
  if (rules::ApplyKeyActionToPen(action, state_.PenState)) ApplyPenToCurrentShape();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  const int key = korvel::platform::VirtualKeyOf(*event);
  const rules::KeyModifiers shift = korvel::platform::ModifiersOf(*event);
  WhenIdle([this, key, shift] {
    FormKeyDown(key, shift);
    // The key goes on to the window system's own handling, which knows the menu keys.
    if (rules::OpensPopupMenu(key, shift)) ShowPopupMenu(mapToGlobal(QPoint(width() / 2, height() / 2)));
  });
  QWidget::keyPressEvent(event);
}

// A file dragged from a file manager: the first of the files, and only a file of this machine.
// Anything else gets the ignore action.
void TForm1::dragEnterEvent(QDragEnterEvent* event) { AnswerDrag(*event); }
void TForm1::dragMoveEvent(QDragMoveEvent* event) { AnswerDrag(*event); }

QString TForm1::AnswerDrag(QDropEvent& event) {
  const QString fileName = korvel::picture::DroppedFile(event.mimeData()->urls());
  if (fileName.isEmpty()) {
    event.ignore();
  } else {
    event.setDropAction(Qt::CopyAction);
    event.accept();
  }
  return fileName;
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString fileName = AnswerDrag(*event);
  if (fileName.isEmpty()) return;
  // After the drag's source has its answer: the message box of a failure must not keep it waiting.
  QTimer::singleShot(0, this, [this, fileName] { WhenIdle([this, fileName] { OpenChosenPicture(fileName); }); });
}

void TForm1::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  WhenIdle([this] { N1Click(); });
}

// The panel's own mouse events, in its client coordinates.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::Paint) {
    // Each runs once this frame is on the screen.
    if (!iconsSet_) QTimer::singleShot(0, this, &TForm1::SetIcons);
    if (!firstFramePainted_) QTimer::singleShot(0, this, &TForm1::FirstFrameShown);
    firstFramePainted_ = true;
    if (neighbourWanted_) QTimer::singleShot(0, this, &TForm1::ReadNeighbourAhead);
    neighbourWanted_ = false;
  }
  if (watched != PanelClient) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      WhenIdle([this, p] { Panel1MouseDown(p.x(), p.y()); });
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      WhenIdle([this, p] {
        N1Click();
        Panel1MouseDown(p.x(), p.y());
      });
      return true;
    }
    case QEvent::MouseMove: {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      WhenIdle([this, p] { Panel1MouseMove(p.x(), p.y()); });
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      WhenIdle([this] { Image1MouseUp(); });
      if (mouse->button() == Qt::RightButton) ShowPopupMenu(mouse->globalPosition().toPoint());
      return true;
    }
    default: return QWidget::eventFilter(watched, event);
  }
}
