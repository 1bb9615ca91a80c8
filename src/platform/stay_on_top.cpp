#include "platform/stay_on_top.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace korvel::platform {

void MakeStayOnTop(QWidget& window) { window.setWindowFlag(Qt::WindowStaysOnTopHint, true); }

void AssertTopMost(QWidget& window) {
  if (window.isVisible()) window.raise();
}

void BringToFront(QWidget& window) {
  if (window.isMinimized()) window.showNormal();
  window.show();
  window.raise();
  window.activateWindow();
}

std::uint32_t ChooseTransientParent(const std::vector<ActiveWindowFacts>& activeChain, std::uint32_t present) {
  if (activeChain.empty()) return 0;
  if (activeChain.front().ours) return present;
  // A dialog of the slide show keeps its full-screen owner in front: follow the owner.
  for (const ActiveWindowFacts& window : activeChain) {
    if (window.ours) return 0;
    if (window.fullScreen) return window.id;
  }
  return 0;
}

bool FollowsNativeWaylandWindows(std::string_view sessionType, std::string_view windowManagerName) {
  return sessionType == "wayland" && windowManagerName == "KWin";
}

bool ChooseCriticalNotification(const std::vector<ActiveWindowFacts>& activeChain, bool present) {
  if (activeChain.empty()) return true;
  return activeChain.front().ours ? present : false;
}

namespace {

constexpr int kTransientChainLimit = 8;  // owners followed up from the active window

xcb_connection_t* Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  return xcb_setup_roots_iterator(setup).data->root;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(xcb_intern_atom_reply(c, cookie, nullptr), &free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of a property; empty when the window or the property is gone.
std::vector<uint32_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  const auto cookie = xcb_get_property(c, 0, w, property, type, 0, 64);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(xcb_get_property_reply(c, cookie, nullptr), &free);
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

struct Atoms {
  xcb_atom_t activeWindow, wmState, fullScreen, above, wmPid, windowType, typeUtility, typeNormal, typeCritical,
      icccmState;
};

const Atoms& AtomsOf(xcb_connection_t* c) {
  static const Atoms atoms{Atom(c, "_NET_ACTIVE_WINDOW"),
                           Atom(c, "_NET_WM_STATE"),
                           Atom(c, "_NET_WM_STATE_FULLSCREEN"),
                           Atom(c, "_NET_WM_STATE_ABOVE"),
                           Atom(c, "_NET_WM_PID"),
                           Atom(c, "_NET_WM_WINDOW_TYPE"),
                           Atom(c, "_NET_WM_WINDOW_TYPE_UTILITY"),
                           Atom(c, "_NET_WM_WINDOW_TYPE_NORMAL"),
                           Atom(c, "_KDE_NET_WM_WINDOW_TYPE_CRITICAL_NOTIFICATION"),
                           Atom(c, "WM_STATE")};
  return atoms;
}

enum class ViewerType { kNormal, kUtility, kCriticalNotification };

// While it follows a full-screen owner the viewer says it is a utility window (a palette
// beside the program): managers of the metacity line lift only dialog-like windows into
// their owner's full-screen layer. "Normal" stays last for managers that do not know the first.
void SetWindowType(xcb_connection_t* c, xcb_window_t w, ViewerType type) {
  const Atoms& atoms = AtomsOf(c);
  const xcb_atom_t first = type == ViewerType::kUtility ? atoms.typeUtility : atoms.typeCritical;
  const xcb_atom_t types[] = {first, atoms.typeNormal};
  const bool normal = type == ViewerType::kNormal;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atoms.windowType, XCB_ATOM_ATOM, 32, normal ? 1 : 2,
                      normal ? types + 1 : types);
}

// The name the window manager gives itself (_NET_WM_NAME of its check window); empty when none.
std::string WindowManagerName(xcb_connection_t* c) {
  const std::vector<uint32_t> check = Property(c, RootOf(c), Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
  if (check.empty()) return {};
  const auto cookie = xcb_get_property(c, 0, check.front(), Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 0, 16);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(xcb_get_property_reply(c, cookie, nullptr), &free);
  if (!reply || reply->format != 8) return {};
  return {static_cast<const char*>(xcb_get_property_value(reply.get())),
          static_cast<size_t>(xcb_get_property_value_length(reply.get()))};
}

// Asks once more for the "above" state the window has. Managers of the metacity line read
// a changed owner but sort the window into its owner's layer only when its state changes.
void RequestAbove(xcb_connection_t* c, xcb_window_t w) {
  constexpr uint32_t kAdd = 1, kFromApplication = 1;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = w;
  message.type = AtomsOf(c).wmState;
  message.data.data32[0] = kAdd;
  message.data.data32[1] = AtomsOf(c).above;
  message.data.data32[3] = kFromApplication;
  xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

// Adds `mask` to the events this connection gets from a window, keeping what is there.
void SelectEvents(xcb_connection_t* c, xcb_window_t w, uint32_t mask, bool add) {
  const auto cookie = xcb_get_window_attributes(c, w);
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> reply(
      xcb_get_window_attributes_reply(c, cookie, nullptr), &free);
  if (!reply) return;  // gone already
  const uint32_t events = add ? (reply->your_event_mask | mask) : (reply->your_event_mask & ~mask);
  // Checked and discarded: a window that vanishes in between is no error worth a log line.
  const auto change = xcb_change_window_attributes_checked(c, w, XCB_CW_EVENT_MASK, &events);
  xcb_discard_reply(c, change.sequence);
}

bool HasState(xcb_connection_t* c, xcb_window_t w, xcb_atom_t state) {
  const std::vector<uint32_t> states = Property(c, w, AtomsOf(c).wmState, XCB_ATOM_ATOM);
  return std::find(states.begin(), states.end(), state) != states.end();
}

constexpr uint32_t kNormalState = 1, kIconicState = 3;

// The ICCCM state the window manager gives a window it manages; 0 (withdrawn) when none.
uint32_t ManagedState(xcb_connection_t* c, xcb_window_t w) {
  const xcb_atom_t wmState = AtomsOf(c).icccmState;
  const std::vector<uint32_t> state = Property(c, w, wmState, wmState);
  return state.empty() ? 0 : state.front();
}

bool IsIconic(xcb_connection_t* c, xcb_window_t w) { return ManagedState(c, w) == kIconicState; }

}  // namespace

StayOnTop::StayOnTop(QWidget& window) : QObject(&window), window_(&window) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  active_ = true;
  // Only a Wayland session pays for the round trips of asking who manages the windows.
  const QByteArray session = qgetenv("XDG_SESSION_TYPE");
  nativeWayland_ = session == "wayland" && FollowsNativeWaylandWindows(session.constData(), WindowManagerName(c));
  SelectEvents(c, RootOf(c), XCB_EVENT_MASK_PROPERTY_CHANGE, true);
  qApp->installNativeEventFilter(this);
  ScheduleUpdate();
}

StayOnTop::~StayOnTop() {
  if (!active_) return;
  qApp->removeNativeEventFilter(this);
  if (xcb_connection_t* c = Connection(); c && watched_) {
    SelectEvents(c, watched_, XCB_EVENT_MASK_PROPERTY_CHANGE, false);
    xcb_flush(c);
  }
}

bool StayOnTop::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const Atoms& atoms = AtomsOf(c);
  if ((change->atom == atoms.activeWindow && change->window == RootOf(c)) ||
      (change->atom == atoms.wmState && change->window == watched_ && watched_) ||
      (nativeWayland_ && change->atom == atoms.icccmState && window_ && change->window == window_->winId())) {
    ScheduleUpdate();
  }
  return false;  // Qt reads the same events
}

void StayOnTop::ScheduleUpdate() {
  // A burst of changes (focus moving through several windows) is one update.
  if (updatePending_) return;
  updatePending_ = true;
  QTimer::singleShot(0, this, [this] {
    updatePending_ = false;
    Update();
  });
}

bool StayOnTop::IsOurs(std::uint32_t id) const {
  for (const QWindow* w : QGuiApplication::allWindows())
    if (w->handle() && w->winId() == id) return true;
  xcb_connection_t* c = Connection();
  const std::vector<uint32_t> pid = Property(c, id, AtomsOf(c).wmPid, XCB_ATOM_CARDINAL);
  return !pid.empty() && pid.front() == static_cast<uint32_t>(getpid());
}

void StayOnTop::Watch(std::uint32_t id) {
  if (id == watched_) return;
  xcb_connection_t* c = Connection();
  if (watched_) SelectEvents(c, watched_, XCB_EVENT_MASK_PROPERTY_CHANGE, false);
  watched_ = id;
  if (watched_) SelectEvents(c, watched_, XCB_EVENT_MASK_PROPERTY_CHANGE, true);
}

void StayOnTop::Update() {
  xcb_connection_t* c = Connection();
  if (!active_ || !c || !window_ || !window_->windowHandle() || !window_->windowHandle()->handle()) return;
  const Atoms& atoms = AtomsOf(c);
  std::vector<ActiveWindowFacts> chain;
  const std::vector<uint32_t> active = Property(c, RootOf(c), atoms.activeWindow, XCB_ATOM_WINDOW);
  uint32_t id = active.empty() ? 0 : active.front();
  while (id && id != RootOf(c) && static_cast<int>(chain.size()) < kTransientChainLimit) {
    if (std::any_of(chain.begin(), chain.end(), [id](const auto& f) { return f.id == id; })) break;
    ActiveWindowFacts facts{id, IsOurs(id), false};
    if (!facts.ours) facts.fullScreen = HasState(c, id, atoms.fullScreen);
    chain.push_back(facts);
    const std::vector<uint32_t> owner = Property(c, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
    id = owner.empty() ? 0 : owner.front();
  }
  const bool lastActiveOurs = lastActiveOurs_;
  lastActiveOurs_ = !chain.empty() && chain.front().ours;
  // A window going full screen while active says so in its own state, not in the root's.
  Watch(!chain.empty() && !chain.front().ours ? chain.front().id : 0);

  const uint32_t parent = ChooseTransientParent(chain, parent_);
  // Only a window the manager shows now is mapped again: not one it has still to manage (at
  // start-up), nor one the presenter minimised, which mapping would bring back.
  const auto viewer = static_cast<xcb_window_t>(window_->winId());
  const bool critical = nativeWayland_ && ManagedState(c, viewer) == kNormalState
                            ? ChooseCriticalNotification(chain, critical_)
                            : critical_;
  if (critical != critical_) {
    critical_ = critical;
    Remap();
  }
  if (parent == parent_) {
    xcb_flush(c);
    return;
  }
  // Managers minimise a window's helpers with it: when the presenter minimises the slide
  // show, the viewer goes too, and comes back here. Not when the presenter minimised the
  // viewer (then the viewer was the active window, and some managers take the show along).
  const bool iconic = IsIconic(c, viewer);
  const bool restore = parent_ && !parent && iconic && !iconicWhenFollowing_ && !lastActiveOurs &&
                       HasState(c, parent_, Atom(c, "_NET_WM_STATE_HIDDEN"));
  if (parent && !parent_) iconicWhenFollowing_ = iconic;
  if (parent) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, viewer, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &parent);
  } else {
    xcb_delete_property(c, viewer, XCB_ATOM_WM_TRANSIENT_FOR);
  }
  parent_ = parent;
  ApplyWindowType();
  if (restore) xcb_map_window(c, viewer);  // iconic to normal, without taking the focus
  // Some managers re-stack a window only when asked after its owner changed.
  RequestAbove(c, viewer);
  xcb_flush(c);
  AssertTopMost(*window_);
}

void StayOnTop::ApplyWindowType() {
  const ViewerType type = critical_ ? ViewerType::kCriticalNotification
                          : parent_ ? ViewerType::kUtility
                                    : ViewerType::kNormal;
  SetWindowType(Connection(), static_cast<xcb_window_t>(window_->winId()), type);
}

// KWin reads the window type only when it starts managing a window: withdraw the window
// and map it again (Qt keeps the widget shown and redraws it when it is mapped), without
// taking the focus from the program being shown and asking for the "above" state again,
// which the manager drops with a withdrawn window.
void StayOnTop::Remap() {
  xcb_connection_t* c = Connection();
  const auto viewer = static_cast<xcb_window_t>(window_->winId());
  ApplyWindowType();
  xcb_unmap_window(c, viewer);
  xcb_unmap_notify_event_t withdrawn{};
  withdrawn.response_type = XCB_UNMAP_NOTIFY;
  withdrawn.event = RootOf(c);
  withdrawn.window = viewer;
  xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&withdrawn));
  // A user time of 0 asks the manager not to activate the window when it is mapped.
  const std::vector<uint32_t> timeWindow = Property(c, viewer, Atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
  const uint32_t never = 0;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, timeWindow.empty() ? viewer : timeWindow.front(),
                      Atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &never);
  xcb_map_window(c, viewer);
  RequestAbove(c, viewer);
}

}  // namespace korvel::platform
