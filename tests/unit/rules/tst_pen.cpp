/*
 * Checks the pen's starting values and the tables that link its numeric fields to drawing codes
 * and to the controls for its settings. A stored value picks the button or text to show, and a
 * text picks the value to store. In the control tables a value without a counterpart gives an
 * empty optional, while the drawing codes use a fallback: -1 for a shape kind and copy for a pen
 * mode.
 */
#include "rules/pen.h"
#include "rules/pen_settings.h"

#include <QtTest>

using namespace korvel::rules;

class TestPen : public QObject {
  Q_OBJECT

 private slots:
  void startupPen() {
    const PenState pen = DefaultPenState();
    // Slot 0 means that the pen starts switched off, with its other values already set.
    QCOMPARE(pen.CurrentShapeSlot, 0);
    QCOMPARE(pen.PenWidth, 3);
    QCOMPARE(pen.PenColor, TColor{0x0000FF});
    QCOMPARE(pen.ShapeKind, 1);
    QCOMPARE(pen.PenStyle, 0);
    QCOMPARE(pen.PenMode, 4);
    QCOMPARE(pen.BrushStyle, 1);
  }

  void shapeTypeOfKind() {
    QCOMPARE(ShapeTypeForKind(skLine), 0);  // a line is a thin stRectangle
    QCOMPARE(ShapeTypeForKind(skRectangle), 0);
    QCOMPARE(ShapeTypeForKind(skRoundRect), 2);
    QCOMPARE(ShapeTypeForKind(skEllipse), 4);
    QCOMPARE(ShapeTypeForKind(skCircle), 5);
    // Kinds run from 1 to 5, so 0 and 6 are the nearest values outside. The fallback is -1 because
    // 0 is itself a shape type.
    QCOMPARE(ShapeTypeForKind(0), -1);
    QCOMPARE(ShapeTypeForKind(6), -1);
  }

  void rop2OfPenMode_data() {
    QTest::addColumn<int>("penMode");
    QTest::addColumn<int>("rop2");
    // The index is the pen mode ordinal and the value its Win32 ROP2 code; the codes 1 to 16
    // appear once each. Mode 4, the startup mode, gives 13.
    const int expected[16] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};
    for (int mode = 0; mode < 16; ++mode) QTest::addRow("mode %d", mode) << mode << expected[mode];
    QTest::newRow("unknown ordinal draws as copy") << 16 << 13;
  }
  void rop2OfPenMode() {
    QFETCH(int, penMode);
    QTEST(Rop2ForPenMode(static_cast<std::uint8_t>(penMode)), "rop2");
  }

  void widthButtonOnShowing_data() {
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QString>("caption");  // empty: no button selected
    QTest::newRow("0 selects nothing") << 0 << "";
    QTest::newRow("-1 selects nothing") << -1 << "";
    // The nearest button wins and a tie goes to the wider one: 5 is one away from both 4 and 6 and
    // selects 6, while 17 is two from 15 but three from 20 and selects 15. Widths beyond 20 take
    // the last button.
    const std::pair<int, const char*> rows[] = {{1, "1"},   {2, "2"},   {3, "3"},   {4, "4"},   {5, "6"},   {6, "6"},
                                                {7, "6"},   {8, "9"},   {10, "9"},  {11, "12"}, {13, "12"}, {14, "15"},
                                                {17, "15"}, {18, "20"}, {19, "20"}, {20, "20"}, {500, "20"}};
    for (const auto& [width, caption] : rows) QTest::addRow("width %d", width) << width << caption;
  }
  void widthButtonOnShowing() {
    QFETCH(int, penWidth);
    QFETCH(QString, caption);
    const auto index = WidthButtonIndexFor(penWidth);
    QCOMPARE(index.has_value(), !caption.isEmpty());
    if (index) {
      QCOMPARE(kWidthButtons[*index].caption, caption);
      QCOMPARE(QString::number(kWidthButtons[*index].value), caption);
    }
  }

  void widthButtonsOfferTheAltPresets() {
    // Button and preset are paired by position, so kPresetWidths needs the same order and at least
    // as many entries.
    for (std::size_t i = 0; i < kWidthButtons.size(); ++i) QCOMPARE(kWidthButtons[i].value, kPresetWidths[i]);
  }

  void colourButtonOnShowing() {
    const std::pair<TColor, const char*> rows[] = {{clRed, "■红色"},     {clLime, "■绿色"},   {clBlue, "■兰色"},
                                                   {clFuchsia, "■品红"}, {clYellow, "■黄色"}, {clAqua, "■青色"}};
    for (const auto& [colour, caption] : rows) {
      const auto index = ColourButtonIndexFor(colour);
      QVERIFY(index);
      QCOMPARE(kColourButtons[*index].caption, QString::fromUtf8(caption));
    }
    QVERIFY(!ColourButtonIndexFor(clBlack));
    QVERIFY(!ColourButtonIndexFor(clGray));
  }

  void shapeButtonOnShowing() {
    // Going from kind to index and back must return the kind. The dereference relies on a button
    // existing for every kind in the range.
    for (std::int32_t kind = skLine; kind <= skCircle; ++kind)
      QCOMPARE(kShapeButtonKinds[*ShapeButtonIndexFor(kind)], kind);
    QCOMPARE(*ShapeButtonIndexFor(skEllipse), 3);  // RB14
    QVERIFY(!ShapeButtonIndexFor(0));
    QVERIFY(!ShapeButtonIndexFor(6));
  }

  void comboTextsMapBothWays_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ordinal");  // -1: no entry
    QTest::newRow("solid") << 0 << "实线" << int(psSolid);
    QTest::newRow("dash-dot") << 0 << "点划线" << int(psDashDot);
    QTest::newRow("dotted") << 0 << "点线" << int(psDot);
    QTest::newRow("inside frame") << 0 << "内框线" << int(psInsideFrame);
    QTest::newRow("pmCopy") << 1 << "pmCopy" << int(pmCopy);
    QTest::newRow("pmMaskPenNot") << 1 << "pmMaskPenNot" << int(pmMaskPenNot);
    QTest::newRow("pmNotXor") << 1 << "pmNotXor" << int(pmNotXor);
    QTest::newRow("pmXor") << 1 << "pmXor" << int(pmXor);
    // Matching is exact: letter case counts, and so does a trailing blank.
    QTest::newRow("mode in capitals") << 1 << "PMCOPY" << -1;
    QTest::newRow("pmBlack has no entry") << 1 << "pmBlack" << -1;
    QTest::newRow("mode with trailing blank") << 1 << "pmCopy " << -1;
    QTest::newRow("bsClear") << 2 << "bsClear" << int(bsClear);
    QTest::newRow("bsBDiagonal") << 2 << "bsBDiagonal" << int(bsBDiagonal);
    QTest::newRow("bsVertical") << 2 << "bsVertical" << int(bsVertical);
    QTest::newRow("fill typed wrong") << 2 << "bsclear" << -1;
  }
  void comboTextsMapBothWays() {
    QFETCH(int, table);
    QFETCH(QString, text);
    QFETCH(int, ordinal);
    // Rows pick their table by position in this array: 0 for line types, 1 for pen modes, 2 for
    // brush styles.
    const std::span<const OrdinalEntry> tables[] = {kLineTypeEntries, kPenModeEntries, kBrushStyleEntries};
    const auto found = OrdinalForText(tables[table], text);
    QCOMPARE(found.has_value(), ordinal >= 0);
    if (ordinal >= 0) {
      QCOMPARE(int(*found), ordinal);
      // Comparing optionals lets a missing entry fail the check instead of being dereferenced.
      QCOMPARE(TextForOrdinal(tables[table], static_cast<std::uint8_t>(ordinal)), std::optional<QString>(text));
    }
  }

  void ordinalsWithoutEntryLeaveTheBox() {
    QVERIFY(!TextForOrdinal(kLineTypeEntries, psClear));
    QVERIFY(!TextForOrdinal(kPenModeEntries, pmBlack));
    QVERIFY(!TextForOrdinal(kPenModeEntries, pmWhite));
    QVERIFY(!TextForOrdinal(kBrushStyleEntries, 8));
  }

  // The boxes keep an order of their own: pmCopy comes first although its ordinal is 4. A position
  // in the box must therefore not be stored as an ordinal.
  void comboItemsInBoxOrder() {
    QCOMPARE(ItemTexts(kLineTypeEntries), QStringList({"实线", "虚线", "点划线", "双点划线", "点线", "内框线"}));
    QCOMPARE(ItemTexts(kPenModeEntries), QStringList({"pmCopy", "pmMask", "pmMaskNotPen", "pmMaskPenNot", "pmMerge",
                                                      "pmMergeNotPen", "pmMergePenNot", "pmNop", "pmNot", "pmNotCopy",
                                                      "pmNotMask", "pmNotMerge", "pmNotXor", "pmXor"}));
    QCOMPARE(ItemTexts(kBrushStyleEntries), QStringList({"bsClear", "bsSolid", "bsCross", "bsBDiagonal", "bsFDiagonal",
                                                         "bsDiagCross", "bsHorizontal", "bsVertical"}));
  }
};

QTEST_APPLESS_MAIN(TestPen)
#include "tst_pen.moc"
