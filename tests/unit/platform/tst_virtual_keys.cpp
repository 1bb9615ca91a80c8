/*
 * Checks the way from a Qt key event to a command. VirtualKeyOf turns the event into a virtual key
 * code, with 0 for a key that has none, and ModifiersOf reduces its modifiers to Shift, Alt and
 * Ctrl. Both results then go to LookupKeyCommand, which the last test exercises with whole key
 * presses. The events carry native scan codes and keysyms because the Qt key alone changes with
 * Shift and with the keyboard layout, while the code expected for a digit key does not.
 */
#include "platform/virtual_keys.h"

#include <QKeyEvent>
#include <QtTest>

using namespace korvel::platform;

// Lets a test table column hold a set of modifiers.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {
// xkb keycodes of a few keys, as the X server and Wayland compositors report them.
constexpr quint32 kKeycode1 = 10;
// The digit row runs without gaps from 10 for the 1 key to 19 for the 0 key, so the 5 key is 14,
// as in the last test.
constexpr quint32 kKeycode0 = 19;
constexpr quint32 kKeycodeMinus = 20;
constexpr quint32 kKeycodeEqual = 21;
constexpr quint32 kKeycodeQ = 24;
constexpr quint32 kKeycodeA = 38;
constexpr quint32 kKeycodeC = 54;
constexpr quint32 kKeycodeKeypad1 = 87;
constexpr quint32 kKeycodeKeypadPlus = 86;
constexpr quint32 kKeycodeF1 = 67;
constexpr quint32 kKeycodeRight = 114;
}  // namespace

class TestVirtualKeys : public QObject {
  Q_OBJECT

 private slots:
  // Column names and types must match the QFETCH calls below, and each row must stream exactly
  // those types. That is why Qt keys are cast to int and a lone modifier is wrapped in
  // Qt::KeyboardModifiers.
  void mapsKeysToVirtualKeyCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("virtualKey");
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers altShift = Qt::AltModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;

    // Letters give the code of the capital whether or not Shift is held: 65 for a here, 81 for Q
    // with Shift below.
    QTest::newRow("a") << int(Qt::Key_A) << none << kKeycodeA << 0x61u << "a" << 65;
    QTest::newRow("Alt+Shift+Q") << int(Qt::Key_Q) << altShift << kKeycodeQ << 0x51u << "Q" << 81;
    QTest::newRow("Alt+c") << int(Qt::Key_C) << alt << kKeycodeC << 0x63u << "c" << 67;
    // With scan code and keysym both 0, the Qt key alone has to be enough.
    QTest::newRow("Z without native codes") << int(Qt::Key_Z) << none << 0u << 0u << "z" << 90;
    QTest::newRow("Alt+1") << int(Qt::Key_1) << alt << kKeycode1 << 0x31u << "1" << 49;
    // The Qt key is the exclamation mark, so the digit has to come from the scan code: 10 is the 1
    // key, which gives 49.
    QTest::newRow("Alt+Shift+1 reports !") << int(Qt::Key_Exclam) << altShift << kKeycode1 << 0x21u << "!" << 49;
    QTest::newRow("Shift+0 reports )") << int(Qt::Key_ParenRight) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                       << kKeycode0 << 0x29u << ")" << 48;
    // A layout may put punctuation on the digit row without Shift. The position still decides, so
    // & on scan code 10 gives 49.
    QTest::newRow("punctuation on the digit row") << int(Qt::Key_Ampersand) << alt << kKeycode1 << 0x26u << "&" << 49;
    QTest::newRow("9 without native codes") << int(Qt::Key_9) << alt << 0u << 0u << "9" << 57;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << kKeycodeF1 << 0xffbeu << "" << 112;
    QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << ctrl << 68u << 0xffbfu << "" << 113;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << 113u << 0xff51u << "" << 37;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << 111u << 0xff52u << "" << 38;
    QTest::newRow("Shift+Right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier) << kKeycodeRight
                                 << 0xff53u << "" << 39;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << 116u << 0xff54u << "" << 40;
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << kKeycodeEqual << 0x3du << "=" << 187;
    // Shift changes the reported key from = to +, yet scan code 21 keeps the result at 187, the
    // same as for Ctrl+= above.
    QTest::newRow("Ctrl+Shift+= reports +") << int(Qt::Key_Plus) << ctrlShift << kKeycodeEqual << 0x2bu << "+" << 187;
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << kKeycodeMinus << 0x2du << "-" << 189;
    QTest::newRow("Shift+- reports _") << int(Qt::Key_Underscore) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                       << kKeycodeMinus << 0x5fu << "_" << 189;
    // Num Lock off: the keypad's 4, 8, 6 and 2 are arrows; its other keys stay unmapped.
    QTest::newRow("keypad Left") << int(Qt::Key_Left) << keypad << 83u << 0xff96u << "" << 37;
    QTest::newRow("keypad Up") << int(Qt::Key_Up) << keypad << 80u << 0xff97u << "" << 38;
    QTest::newRow("Shift+keypad Right") << int(Qt::Key_Right) << (keypad | Qt::ShiftModifier) << 85u << 0xff98u << ""
                                        << 39;
    QTest::newRow("keypad Down") << int(Qt::Key_Down) << keypad << 88u << 0xff99u << "" << 40;
    QTest::newRow("keypad Home") << int(Qt::Key_Home) << keypad << 79u << 0xff95u << "" << 0;
    // With Num Lock on, the same physical key as keypad Left (scan code 83) reports a digit and
    // gives 0 instead of 37.
    QTest::newRow("keypad 4 with Num Lock on") << int(Qt::Key_4) << keypad << 83u << 0xffb4u << "4" << 0;
    QTest::newRow("Menu") << int(Qt::Key_Menu) << none << 135u << 0xff67u << "" << 93;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 76u << 0xffc7u << ""
                               << 121;
    // The keypad flag sets this apart from Alt+1 on the digit row, which gives 49.
    QTest::newRow("keypad 1") << int(Qt::Key_1) << (alt | keypad) << kKeycodeKeypad1 << 0xffb1u << "1" << 0;
    // Keypad plus and minus give 0, although the main keys for the same characters give 187 and
    // 189.
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << (ctrl | keypad) << kKeycodeKeypadPlus << 0xffabu << "+" << 0;
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << (ctrl | keypad) << 82u << 0xffadu << "-" << 0;
    // A letter outside the Latin alphabet falls back on its position: scan code 24 is the Q key,
    // hence 81. Shortcuts therefore work under a Cyrillic layout.
    QTest::newRow("Cyrillic letter on the Q key") << 0x0419 << alt << kKeycodeQ << 0x6cau << "й" << 81;
    // The fallback on position does not cover punctuation on a letter key, so this gives 0 and not
    // 81. The digit row differs, as the & row shows.
    QTest::newRow("apostrophe on the Q key stays unmapped")
        << int(Qt::Key_Apostrophe) << alt << kKeycodeQ << 0x27u << "'" << 0;
    // Not every function key is mapped: F1, F2 and F10 have codes above, F3 has none.
    QTest::newRow("F3") << int(Qt::Key_F3) << none << 69u << 0xffc0u << "" << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 9u << 0xff1bu << "" << 0;
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << alt << 64u << 0xffe9u << "" << 0;
  }
  void mapsKeysToVirtualKeyCodes() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(quint32, scanCode);
    QFETCH(quint32, keysym);
    QFETCH(QString, text);
    // The 0 before the text is the native modifiers, which these rows leave empty. The scan code
    // and keysym come before it, in that order.
    const QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, keysym, 0, text);
    // QTEST compares with the named column of the current row, so the expected value needs no
    // QFETCH.
    QTEST(VirtualKeyOf(event), "virtualKey");
  }

  void readsShiftAltCtrl_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("ctrl");
    QTest::newRow("none") << Qt::KeyboardModifiers() << false << false << false;
    QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << false << true << false;
    QTest::newRow("Ctrl+Shift") << (Qt::ControlModifier | Qt::ShiftModifier) << true << false << true;
    // The keypad flag is dropped here. Only VirtualKeyOf tells keypad keys from the others.
    QTest::newRow("Alt with keypad") << (Qt::AltModifier | Qt::KeypadModifier) << false << true << false;
    QTest::newRow("Meta is not a modifier here") << Qt::KeyboardModifiers(Qt::MetaModifier) << false << false << false;
  }
  void readsShiftAltCtrl() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_A, modifiers);
    const korvel::rules::KeyModifiers read = ModifiersOf(event);
    QTEST(read.shift, "shift");
    QTEST(read.alt, "alt");
    QTEST(read.ctrl, "ctrl");
  }

  // The mapping and the key table together: what a user's key press does.
  void keyPressesReachTheirCommand() {
    using korvel::rules::KeyCommand;
    // Takes both inputs from the same event, as the lookup needs the key code and the modifiers
    // together.
    const auto commandOf = [](const QKeyEvent& event) {
      return korvel::rules::LookupKeyCommand(VirtualKeyOf(event), ModifiersOf(event)).command;
    };
    const QKeyEvent altShift1(QEvent::KeyPress, Qt::Key_Exclam, Qt::AltModifier | Qt::ShiftModifier, kKeycode1, 0x21, 0,
                              "!");
    // The key still maps to 49, as the table above shows, so it is the added Shift that leaves
    // this press without a command.
    QCOMPARE(commandOf(altShift1), KeyCommand::None);
    const QKeyEvent alt5(QEvent::KeyPress, Qt::Key_5, Qt::AltModifier, 14, 0x35, 0, "5");
    QCOMPARE(commandOf(alt5), KeyCommand::SetPenWidth);
    // The modifiers read the same as for alt5, since the keypad flag is not among them. The
    // different outcome has to come from the key code.
    const QKeyEvent altKeypad5(QEvent::KeyPress, Qt::Key_5, Qt::AltModifier | Qt::KeypadModifier, 84, 0xffb5, 0, "5");
    QCOMPARE(commandOf(altKeypad5), KeyCommand::None);
    const QKeyEvent ctrlShiftEqual(QEvent::KeyPress, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier,
                                   kKeycodeEqual, 0x2b, 0, "+");
    // The key maps to 187, but Ctrl together with Shift has no command for it.
    QCOMPARE(commandOf(ctrlShiftEqual), KeyCommand::None);
  }
};

QTEST_MAIN(TestVirtualKeys)
#include "tst_virtual_keys.moc"
