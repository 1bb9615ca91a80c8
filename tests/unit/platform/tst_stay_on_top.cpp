/*
 * Checks three decisions from tables: which foreign window the viewer is made transient for,
 * whether native Wayland windows are followed, and when the critical notification type is taken.
 * Two of them read a chain of windows that starts with the active one and goes on through its
 * owners, together with the value now in force. That present value matters when one of the
 * viewer's own windows is active, since clicking the viewer must not undo its place. Each _data
 * function fills the rows for the test of the same name, which runs once per row.
 */
#include "platform/stay_on_top.h"

#include <QtTest>

using korvel::platform::ActiveWindowFacts;
using korvel::platform::ChooseCriticalNotification;
using korvel::platform::ChooseTransientParent;
using korvel::platform::FollowsNativeWaylandWindows;

using Chain = std::vector<ActiveWindowFacts>;
// Lets a test table column hold a whole chain. It has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Chain)

namespace {
// The numbers only have to differ from one another and from 0, which stands for no window in the
// tables.
constexpr std::uint32_t kShow = 0x600001;    // another program's full-screen window
constexpr std::uint32_t kEditor = 0x700001;  // another program's ordinary window
constexpr std::uint32_t kViewer = 0x400001;  // ours
constexpr std::uint32_t kHelp = 0x400100;    // ours, transient for the viewer
}  // namespace

class TestStayOnTop : public QObject {
  Q_OBJECT

 private slots:
  void followsTheActiveFullScreenWindow_data() {
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<quint32>("present");
    QTest::addColumn<quint32>("expected");
    // The two flags are whether the window is ours and whether it is full screen.
    const ActiveWindowFacts show{kShow, false, true}, editor{kEditor, false, false};
    const ActiveWindowFacts viewer{kViewer, true, false}, help{kHelp, true, false};
    QTest::newRow("full-screen window activated") << Chain{show} << 0u << kShow;
    QTest::newRow("still active") << Chain{show} << kShow << kShow;
    // A foreign full-screen window replaces the present one: with kShow in force and 0x800001
    // active, the answer is 0x800001.
    QTest::newRow("another full-screen window") << Chain{{0x800001, false, true}} << kShow << 0x800001u;
    QTest::newRow("ordinary window activated") << Chain{editor} << kShow << 0u;
    QTest::newRow("ordinary window, none before") << Chain{editor} << 0u << 0u;
    // An empty chain clears the parent, unlike a chain that starts with our own window, which
    // keeps it.
    QTest::newRow("nothing active") << Chain{} << kShow << 0u;
    QTest::newRow("viewer clicked over the show keeps its place") << Chain{viewer} << kShow << kShow;
    QTest::newRow("viewer active, none before") << Chain{viewer} << 0u << 0u;
    // The first entry decides that the active window is ours, so kShow stays although neither
    // window in the chain is full screen.
    QTest::newRow("viewer's dialog active") << Chain{help, viewer} << kShow << kShow;
    // The search goes past the active window: 0x600100 is not full screen, but its owner kShow is,
    // so the owner is chosen.
    QTest::newRow("dialog of the show follows its owner") << Chain{{0x600100, false, false}, show} << 0u << kShow;
    QTest::newRow("dialog of an ordinary window") << Chain{{0x700100, false, false}, editor} << kShow << 0u;
    // Never transient for our own window, even one that reports full screen.
    QTest::newRow("own full-screen window") << Chain{{kViewer, true, true}} << 0u << 0u;
    // The active window is foreign, so the present kShow is not kept. The only full-screen window
    // in the chain is ours and cannot be chosen, which leaves 0.
    QTest::newRow("foreign window owned by ours")
        << Chain{{0x900001, false, false}, {kViewer, true, true}} << kShow << 0u;
  }

  void followsTheActiveFullScreenWindow() {
    QFETCH(Chain, chain);
    QFETCH(quint32, present);
    QFETCH(quint32, expected);
    QCOMPARE(ChooseTransientParent(chain, present), expected);
  }

  // Both names have to match in full: the session must be "wayland" and the manager "KWin". Either
  // one alone gives false, and so does an empty name.
  void followsNativeWaylandWindowsOnlyUnderKWinOnWayland_data() {
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("manager");
    QTest::addColumn<bool>("expected");
    QTest::newRow("KWin, Wayland session") << "wayland"
                                           << "KWin" << true;
    QTest::newRow("KWin, X11 session") << "x11"
                                       << "KWin" << false;
    QTest::newRow("KWin, session unknown") << ""
                                           << "KWin" << false;
    QTest::newRow("GNOME's manager, Wayland session") << "wayland"
                                                      << "GNOME Shell" << false;
    QTest::newRow("wlroots, Wayland session") << "wayland"
                                              << "wlroots wm" << false;
    QTest::newRow("weston, Wayland session") << "wayland"
                                             << "Weston WM" << false;
    QTest::newRow("no manager") << "wayland"
                                << "" << false;
    // Guards against comparing only the start of the name, which would accept this one.
    QTest::newRow("a name that only starts like KWin's") << "wayland"
                                                         << "KWinFake" << false;
  }

  void followsNativeWaylandWindowsOnlyUnderKWinOnWayland() {
    QFETCH(QString, session);
    QFETCH(QString, manager);
    QFETCH(bool, expected);
    QCOMPARE(FollowsNativeWaylandWindows(session.toStdString(), manager.toStdString()), expected);
  }

  // An empty chain means that no X11 window is active, and gives true whatever was in force. A
  // chain starting with a foreign window gives false, and one starting with our own returns the
  // present value.
  void takesTheCriticalTypeWhileNoX11WindowIsActive_data() {
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("expected");
    const ActiveWindowFacts show{kShow, false, true}, editor{kEditor, false, false};
    const ActiveWindowFacts viewer{kViewer, true, false}, help{kHelp, true, false};
    QTest::newRow("native window activated") << Chain{} << false << true;
    QTest::newRow("native window still active") << Chain{} << true << true;
    QTest::newRow("X11 window activated") << Chain{editor} << true << false;
    QTest::newRow("X11 full-screen window activated") << Chain{show} << true << false;
    QTest::newRow("X11 window, normal before") << Chain{editor} << false << false;
    // Clicked over the native show: mapping again now would take the focus from the presenter.
    QTest::newRow("viewer clicked keeps the critical type") << Chain{viewer} << true << true;
    QTest::newRow("viewer active keeps the normal type") << Chain{viewer} << false << false;
    // The dialog comes first and is ours, so the present true is kept, just as for the viewer
    // itself.
    QTest::newRow("viewer's dialog active") << Chain{help, viewer} << true << true;
    // Only the active window counts as ours or foreign here. The viewer further down the chain
    // does not keep the critical type, so true becomes false.
    QTest::newRow("foreign window owned by ours") << Chain{{0x900001, false, false}, viewer} << true << false;
  }

  void takesTheCriticalTypeWhileNoX11WindowIsActive() {
    QFETCH(Chain, chain);
    QFETCH(bool, present);
    QFETCH(bool, expected);
    QCOMPARE(ChooseCriticalNotification(chain, present), expected);
  }
};

QTEST_GUILESS_MAIN(TestStayOnTop)
#include "tst_stay_on_top.moc"
