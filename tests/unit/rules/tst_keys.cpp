/*
 * Tests the way from a key press to its effect in two stages. LookupKeyCommand turns a key code
 * and three modifier flags into an action with a command and a value; ApplyKeyActionToPen writes a
 * pen action into a PenState and returns false for other commands. The pen tests feed the second
 * stage with real lookup results, so a wrong lookup can fail them too. OpensPopupMenu takes the
 * same input, and its test also asks the lookup about each key.
 */
#include "rules/keys.h"

#include <QtTest>

using namespace korvel::rules;

Q_DECLARE_METATYPE(korvel::rules::KeyCommand)

namespace {
// The flags stand in the order shift, alt, ctrl. All three are bool, so a swapped pair still
// compiles and shows only as failing rows.
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kAlt{false, true, false};
constexpr KeyModifiers kCtrl{false, false, true};
constexpr KeyModifiers kShift{true, false, false};
constexpr KeyModifiers kAltShift{true, true, false};
constexpr KeyModifiers kCtrlShift{true, false, true};
constexpr KeyModifiers kCtrlAlt{false, true, true};
constexpr KeyModifiers kAll{true, true, true};
}  // namespace

class TestKeys : public QObject {
  Q_OBJECT

  static void addColumns() {
    QTest::addColumn<int>("virtualKey");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<KeyCommand>("command");
    QTest::addColumn<int>("value");
  }
  // Values are streamed in the order addColumns declares them. The value defaults to 0, so a row
  // that omits it, such as each None row, also checks that the lookup leaves the value at 0.
  static void addRow(const char* name, int key, KeyModifiers m, KeyCommand command, std::int32_t value = 0) {
    QTest::newRow(name) << key << m.shift << m.alt << m.ctrl << command << int(value);
  }

 private slots:
  void keyTable_data() {
    addColumns();
    using enum KeyCommand;
    addRow("F1", 112, kNone, ShowHelp);
    addRow("F2", 113, kNone, ShowPenSettings);
    addRow("Left", 37, kNone, PreviousPicture);
    addRow("Up", 38, kNone, PreviousPicture);
    addRow("Right", 39, kNone, NextPicture);
    addRow("Down", 40, kNone, NextPicture);
    addRow("Alt+C", 'C', kAlt, ClearDrawing);
    addRow("Alt+1", '1', kAlt, SetPenWidth, 1);
    addRow("Alt+2", '2', kAlt, SetPenWidth, 2);
    addRow("Alt+3", '3', kAlt, SetPenWidth, 3);
    addRow("Alt+4", '4', kAlt, SetPenWidth, 4);
    // From here the width no longer equals the digit (5 gives 6, 9 gives 20), so it cannot be
    // computed from the key.
    addRow("Alt+5", '5', kAlt, SetPenWidth, 6);
    addRow("Alt+6", '6', kAlt, SetPenWidth, 9);
    addRow("Alt+7", '7', kAlt, SetPenWidth, 12);
    addRow("Alt+8", '8', kAlt, SetPenWidth, 15);
    addRow("Alt+9", '9', kAlt, SetPenWidth, 20);
    // The value is a signed step from the current width, not a width; the limits are applied
    // later, by ApplyKeyActionToPen.
    addRow("Ctrl+=", 187, kCtrl, StepPenWidth, +1);
    addRow("Ctrl+-", 189, kCtrl, StepPenWidth, -1);
    addRow("Alt+Q", 'Q', kAlt, SetPenColor, 0x0000FF);
    addRow("Alt+W", 'W', kAlt, SetPenColor, 0x00FF00);
    addRow("Alt+E", 'E', kAlt, SetPenColor, 0xFF0000);
    addRow("Alt+R", 'R', kAlt, SetPenColor, 0xFF00FF);
    addRow("Alt+T", 'T', kAlt, SetPenColor, 0x00FFFF);
    addRow("Alt+Y", 'Y', kAlt, SetPenColor, 0xFFFF00);
    // The kinds do not follow the order of the keys. The 4 of Alt+A is what a later test compares
    // with skEllipse.
    addRow("Alt+A", 'A', kAlt, SetShapeKind, 4);
    addRow("Alt+S", 'S', kAlt, SetShapeKind, 2);
    addRow("Alt+D", 'D', kAlt, SetShapeKind, 3);
    addRow("Alt+F", 'F', kAlt, SetShapeKind, 1);
    addRow("Alt+G", 'G', kAlt, SetShapeKind, 5);

    // Rows 1 to 4 ignore the modifiers.
    addRow("Shift+Right", 39, kShift, NextPicture);
    addRow("Ctrl+Left", 37, kCtrl, PreviousPicture);
    addRow("Alt+Down", 40, kAlt, NextPicture);
    addRow("Ctrl+Alt+Shift+Up", 38, kAll, PreviousPicture);
    addRow("Ctrl+F1", 112, kCtrl, ShowHelp);
    addRow("Alt+F2", 113, kAlt, ShowPenSettings);

    // The others need exactly their one modifier.
    addRow("Alt+Shift+Q", 'Q', kAltShift, None);
    addRow("Alt+Shift+1", '1', kAltShift, None);
    addRow("Ctrl+Alt+A", 'A', kCtrlAlt, None);
    addRow("Ctrl+Shift+=", 187, kCtrlShift, None);
    addRow("plain C", 'C', kNone, None);
    addRow("Ctrl+C", 'C', kCtrl, None);
    addRow("Alt+=", 187, kAlt, None);
    // Neighbours of mapped keys stay unmapped: '0' beside the width digits, and 114 (F3) right
    // after 113 (F2).
    addRow("Alt+0", '0', kAlt, None);
    addRow("Alt+keypad digit (unmapped)", 0, kAlt, None);
    addRow("Alt+Z", 'Z', kAlt, None);
    addRow("Alt+F3", 114, kAlt, None);
  }
  void keyTable() {
    QFETCH(int, virtualKey);
    QFETCH(bool, shift);
    QFETCH(bool, alt);
    QFETCH(bool, ctrl);
    const KeyAction action = LookupKeyCommand(virtualKey, {shift, alt, ctrl});
    QTEST(action.command, "command");
    QTEST(int(action.value), "value");
  }

  // What the window system does after the key handler: the Menu key with any modifiers, and
  // F10 with Shift alone, ask for the popup menu. No row of the key table acts on them.
  void popupMenuKeys_data() {
    QTest::addColumn<int>("virtualKey");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("opens");
    const auto row = [](const char* name, int key, KeyModifiers m, bool opens) {
      QTest::newRow(name) << key << m.shift << m.alt << m.ctrl << opens;
    };
    row("Menu", VK_APPS, kNone, true);
    row("Shift+Menu", VK_APPS, kShift, true);
    row("Ctrl+Alt+Menu", VK_APPS, kCtrlAlt, true);
    row("Shift+F10", VK_F10, kShift, true);
    // F10 opens the menu with Shift and nothing else, so both no modifier and a second modifier
    // must give false.
    row("F10", VK_F10, kNone, false);
    row("Ctrl+Shift+F10", VK_F10, kCtrlShift, false);
    row("Alt+Shift+F10", VK_F10, kAltShift, false);
    row("Shift+F2", VK_F2, kShift, false);
    row("unmapped key", 0, kShift, false);
  }
  void popupMenuKeys() {
    QFETCH(int, virtualKey);
    QFETCH(bool, shift);
    QFETCH(bool, alt);
    QFETCH(bool, ctrl);
    QTEST(OpensPopupMenu(virtualKey, {shift, alt, ctrl}), "opens");
    // Both sides are booleans: the lookup must give None for each key here except F2, which
    // ignores modifiers and so still has its command under Shift. A new row with another mapped
    // key would break this comparison.
    QCOMPARE(LookupKeyCommand(virtualKey, {shift, alt, ctrl}).command == KeyCommand::None, virtualKey != VK_F2);
  }

  void applyingChangesThePen_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("slotBefore");
    QTest::addColumn<int>("widthBefore");
    QTest::addColumn<int>("slotAfter");
    QTest::addColumn<int>("widthAfter");
    // The width is held between 1 and 20: 20 + 1 stays 20 and 1 - 1 stays 1.
    QTest::newRow("Ctrl+= at 20 keeps 20") << 187 << 0 << 20 << 0 << 20;
    QTest::newRow("Ctrl+- at 1 keeps 1") << 189 << 0 << 1 << 0 << 1;
    QTest::newRow("Ctrl+= from 15 gives 16") << 187 << 3 << 15 << 3 << 16;
    QTest::newRow("Ctrl+- from 6 gives 5") << 189 << 3 << 6 << 3 << 5;
    QTest::newRow("Alt+9 with pen off stays off") << int('9') << 0 << 3 << 0 << 20;
    // Slot 0 means the pen is off. A shape key moves only slot 0, to 1; slot 7 and even 51, past
    // the pool, are kept.
    QTest::newRow("Alt+A turns the pen on at slot 1") << int('A') << 0 << 3 << 1 << 3;
    QTest::newRow("Alt+S at slot 7 keeps the slot") << int('S') << 7 << 3 << 7 << 3;
    QTest::newRow("Alt+G past the pool does not restart") << int('G') << 51 << 3 << 51 << 3;
  }
  void applyingChangesThePen() {
    QFETCH(int, key);
    QFETCH(int, slotBefore);
    QFETCH(int, widthBefore);
    PenState pen = DefaultPenState();
    pen.CurrentShapeSlot = slotBefore;
    pen.PenWidth = widthBefore;
    // The table has no modifier column, so the key code decides: 187 and 189 are above 100 and get
    // Ctrl, while digits and capital letters (at most 90) get Alt. A function key such as 112
    // would wrongly count as a Ctrl key here.
    const KeyModifiers modifiers = key > 100 ? kCtrl : kAlt;
    // True means that the command belongs to the pen, not that the pen changed: the row at width
    // 20 returns true with the width still 20.
    QVERIFY(ApplyKeyActionToPen(LookupKeyCommand(key, modifiers), pen));
    QTEST(int(pen.CurrentShapeSlot), "slotAfter");
    QTEST(int(pen.PenWidth), "widthAfter");
  }

  void colourAndKindKeysWriteOnlyTheirField() {
    PenState pen = DefaultPenState();
    QVERIFY(ApplyKeyActionToPen(LookupKeyCommand('W', kAlt), pen));
    PenState expected = DefaultPenState();
    expected.PenColor = clLime;
    QCOMPARE(pen, expected);  // colour keys never turn the pen on

    // This acts on the pen already changed above, so the expected state keeps clLime and gains
    // only the kind and slot 1.
    QVERIFY(ApplyKeyActionToPen(LookupKeyCommand('A', kAlt), pen));
    expected.ShapeKind = skEllipse;
    expected.CurrentShapeSlot = 1;
    QCOMPARE(pen, expected);
  }

  void nonPenCommandsLeaveThePenAlone() {
    for (const KeyAction action : {LookupKeyCommand(112, kNone), LookupKeyCommand(39, kNone),
                                   LookupKeyCommand('C', kAlt), LookupKeyCommand('Z', kAlt)}) {
      PenState pen = DefaultPenState();
      // A slot other than the default makes an unwanted reset to the default state visible in the
      // comparison below.
      pen.CurrentShapeSlot = 4;
      const PenState before = pen;
      QVERIFY(!ApplyKeyActionToPen(action, pen));
      QCOMPARE(pen, before);
    }
  }
};

QTEST_APPLESS_MAIN(TestKeys)
#include "tst_keys.moc"
