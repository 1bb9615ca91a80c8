/*
 * Finds the screen a window belongs on and reports when the screens change. PresenterScreen
 * gathers the active window and the pointer, from the X server where there is a connection, and
 * leaves the choice to the rules; ScreenOf goes by where a window's frame lies. ScreenWatch
 * remembers its window's screen by name, gathers the screen signals in one timer, and on timeout
 * tells its callback whether that screen is still there.
 */
#include "platform/screens.h"

#include "rules/screen_choice.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace korvel::platform {

namespace {

constexpr int kScreenSettleMs = 50;  // xrandr reports one change as several

// The connection is Qt's own and must not be closed here. Null without an application or on a
// platform other than X11; PresenterScreen then asks QCursor.
xcb_connection_t* Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&free)>;

// The X server's rectangles are in device pixels; Qt keeps each screen's origin there and
// divides only its size by the screen's scale factor.
QRect DeviceRect(const QScreen* screen) {
  const QRect logical = screen->geometry();
  const qreal ratio = screen->devicePixelRatio();
  // At a ratio of 2, a screen at (3840, 0) of logical size 1920 x 1080 becomes 3840 x 2160, still
  // at (3840, 0).
  return {logical.topLeft(), QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio))};
}

// The active window's rectangle in the root window, when another program's window is active.
std::optional<QRect> ActiveWindowRect(xcb_connection_t* c, xcb_window_t root) {
  static const char kName[] = "_NET_ACTIVE_WINDOW";
  // The argument 1 asks for the atom only if it exists, so nothing is created on the server; the
  // length leaves out the closing zero.
  const Reply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr), &free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
  const Reply<xcb_get_property_reply_t> property(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr), &free);
  // A missing property still brings a reply, with format 0, so a non-null reply is not enough; the
  // four bytes are one window id.
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4) return std::nullopt;
  const xcb_window_t active = *static_cast<const xcb_window_t*>(xcb_get_property_value(property.get()));
  if (active == XCB_WINDOW_NONE || active == root) return std::nullopt;
  // Both requests go out before either reply is awaited, which saves a round trip. The geometry's
  // own x and y are relative to the parent, which may be a window manager's frame, so the position
  // comes from translating the window's corner to the root.
  const auto geometryCookie = xcb_get_geometry(c, active);
  const auto originCookie = xcb_translate_coordinates(c, active, root, 0, 0);
  const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr), &free);
  const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, originCookie, nullptr),
                                                        &free);
  if (!geometry || !origin) return std::nullopt;  // gone meanwhile
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::optional<QPoint> PointerPosition(xcb_connection_t* c, xcb_window_t root) {
  const Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr),
                                                 &free);
  if (!pointer || !pointer->same_screen) return std::nullopt;
  return QPoint(pointer->root_x, pointer->root_y);
}

}  // namespace

QScreen* PresenterScreen() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return nullptr;
  if (screens.size() == 1) return screens.front();
  QVector<QRect> rects;
  // Kept in the order of screens, because the index chosen below is used on that list.
  for (const QScreen* screen : screens) rects.append(DeviceRect(screen));
  const int primary = screens.indexOf(QGuiApplication::primaryScreen());
  std::optional<QRect> active;
  std::optional<QPoint> pointer;
  if (xcb_connection_t* c = Connection()) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    active = ActiveWindowRect(c, root);
    pointer = PointerPosition(c, root);
  } else {
    pointer = QCursor::pos();
  }
  const int chosen = rules::PresenterScreen(rects, primary, active, pointer);
  return chosen >= 0 ? screens[chosen] : QGuiApplication::primaryScreen();
}

QScreen* ScreenOf(const QWidget& window) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QVector<QRect> rects;
  // Logical rectangles, not DeviceRect: frameGeometry() is in Qt's coordinates too.
  for (const QScreen* screen : screens) rects.append(screen->geometry());
  const int holding = rules::ScreenHoldingMost(rects, window.frameGeometry());
  if (holding >= 0) return screens[holding];
  return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// Needs the application object, whose signals it connects to. The window owns the watch, so
// changed must stay callable as long as the window lives.
ScreenWatch::ScreenWatch(QWidget& window, std::function<void(bool onScreen)> changed)
    : QObject(&window), window_(window), changed_(std::move(changed)) {
  pending_ = new QTimer(this);
  pending_->setSingleShot(true);
  pending_->setInterval(kScreenSettleMs);
  connect(pending_, &QTimer::timeout, this, &ScreenWatch::Report);
  for (QScreen* screen : QGuiApplication::screens()) Watch(screen);
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    Watch(screen);
    pending_->start();
  });
  // Starting a running timer restarts it: signals at 0, 20 and 40 ms give one report, at about 90
  // ms.
  connect(qApp, &QGuiApplication::screenRemoved, pending_, qOverload<>(&QTimer::start));
  window_.installEventFilter(this);
}

void ScreenWatch::Watch(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, pending_, qOverload<>(&QTimer::start));
}

// Remembered while the screens stand still: once one has gone, Qt has already moved the
// window's own screen to another.
bool ScreenWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
      !pending_->isActive())
    NoteWindowScreen();
  return false;
}

void ScreenWatch::NoteWindowScreen() {
  if (const QScreen* screen = ScreenOf(window_)) windowScreen_ = screen->name();
}

void ScreenWatch::Report() {
  // With no name noted yet, no screen can be said to be lost, so the window counts as on screen.
  bool onScreen = windowScreen_.isEmpty();
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->name() == windowScreen_) onScreen = true;
  // The callback may move the window but must not delete it, as members are used afterwards. The
  // screen is noted last, to record where the window ended up.
  changed_(onScreen);
  NoteWindowScreen();
}

}  // namespace korvel::platform
