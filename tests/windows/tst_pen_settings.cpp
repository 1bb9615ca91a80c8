// The pen settings window in-process, with the real main window behind it: what OK writes to
// the pen after a showing and a few choices, what the close box leaves alone, and the window
// as the user sees it.
#include "windows/main_window.h"
#include "rules/pen.h"
#include "windows/pen_settings_window.h"
#include "windows/viewer_state.h"
#include "widgets/flat_button.h"
#include "widgets/flat_combo_box.h"
#include "widgets/flat_radio_button.h"
#include "widgets/shape_overlay.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace korvel::rules {
// Readable failures for QCOMPARE on the pen.
char* toString(const PenState& pen) {
  // Each arg() fills the lowest-numbered marker still left, so the calls must stay in the order of
  // the markers. The colour is printed as six hexadecimal digits, padded with zeros. The returned
  // array is allocated by QTest::toString, and QCOMPARE deletes it after printing.
  return QTest::toString(QStringLiteral("{slot %1, kind %2, width %3, colour %4, style %5, mode %6, brush %7}")
                             .arg(pen.CurrentShapeSlot)
                             .arg(pen.ShapeKind)
                             .arg(pen.PenWidth)
                             .arg(pen.PenColor, 6, 16, QLatin1Char('0'))
                             .arg(pen.PenStyle)
                             .arg(pen.PenMode)
                             .arg(pen.BrushStyle));
}
}  // namespace korvel::rules

namespace rules = korvel::rules;
// QVariant carries the pens from the data tables to QFETCH. The declaration has to stand at global
// scope, before the first use of PenState as a column type.
Q_DECLARE_METATYPE(korvel::rules::PenState)
using korvel::widgets::TFlatComboBox;
using korvel::widgets::TFlatRadioButton;

namespace {

// Builds a complete expected pen, so a comparison covers all seven fields. A row that leaves out
// the last three arguments therefore also demands a solid line, copy mode and a clear brush.
rules::PenState Pen(int slot, int kind, int width, rules::TColor colour, int style = rules::psSolid,
                    int mode = rules::pmCopy, int brush = rules::bsClear) {
  rules::PenState pen;
  pen.CurrentShapeSlot = slot;
  pen.ShapeKind = kind;
  pen.PenWidth = width;
  pen.PenColor = colour;
  pen.PenStyle = std::uint8_t(style);
  pen.PenMode = std::uint8_t(mode);
  pen.BrushStyle = std::uint8_t(brush);
  return pen;
}

}  // namespace

class PenSettingsTest : public QObject {
  Q_OBJECT

 private:
  // The main window works on this same object: tests set the pen here before a showing and read
  // here what OK wrote.
  ViewerState state;
  TForm1* main = nullptr;
  // Borrowed from the main window, which hands it out in init(). Deleting main ends its life too,
  // so cleanup() only clears the pointer.
  TForm3* Form3 = nullptr;

  TFlatRadioButton* Radio(const QString& name) const { return Form3->findChild<TFlatRadioButton*>(name); }
  QStringList Selected() const {
    QStringList names;
    for (auto* button : Form3->findChildren<TFlatRadioButton*>())
      if (button->Checked()) names << button->objectName();
    // findChildren follows the object tree, not the names, so the list is sorted to compare with
    // expectations written in name order.
    names.sort();
    return names;
  }
  // Steps as the user takes them: "RB13" clicks a radio button, "close" the close-pen button,
  // "mode=…", "fill=…" type into a box and press Return.
  void Perform(const QStringList& steps) {
    for (const QString& step : steps) {
      if (step == QLatin1String("close")) {
        QTest::mouseClick(Form3->FlatButton2, Qt::LeftButton);
      } else if (step.contains(QLatin1Char('='))) {
        // "mode=pmXor" splits into the box "mode" and the text "pmXor". The text runs to the end
        // of the step, so the trailing blank in "fill=bsSolid " gets typed as well. A box name
        // other than "mode" means the fill box.
        const QString box = step.section(QLatin1Char('='), 0, 0);
        TFlatComboBox* combo = box == QLatin1String("mode") ? Form3->FlatComboBox2 : Form3->FlatComboBox3;
        // With the old entry selected, the first key replaces it; otherwise typing would add to
        // the text already there, such as "pmCopy".
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), step.section(QLatin1Char('='), 1));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
      } else {
        // A failed check returns from Perform alone, before the click could use a null button; the
        // calling test still goes on to its own checks.
        QVERIFY2(Radio(step), qPrintable(step));
        QTest::mouseClick(Radio(step), Qt::LeftButton);
      }
    }
  }
  // A showing loads the rows from the pen, so state.PenState has to be set before this call. The
  // wait makes sure the window is on screen before clicks and keys are sent.
  void Show() {
    Form3->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
  }

 private slots:
  // The state is reset first because constructing the main window writes the start-up pen into it.
  // The other order would wipe that pen out.
  void init() {
    state = ViewerState();
    main = new TForm1(state);  // runs its creation handler: the start-up pen
    Form3 = main->PenSettingsWindow();
  }

  void cleanup() {
    delete main;
    Form3 = nullptr;
  }

  void okWritesTheChoices_data() {
    QTest::addColumn<rules::PenState>("before");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<rules::PenState>("after");
    // The start pen is off (slot 0), with kind line, width 3 and red. Rows that begin with it show
    // what OK does to a pen that is not yet drawing.
    const auto start = rules::DefaultPenState();
    QTest::newRow("first showing, OK at once: the designed ellipse turns the pen on")
        << start << QStringList{} << Pen(1, rules::skEllipse, 3, rules::clRed);
    QTest::newRow("pen on: another shape keeps the slot")
        << Pen(7, rules::skCircle, 3, rules::clRed) << QStringList{"RB12"}
        << Pen(7, rules::skRectangle, 3, rules::clRed);
    // Close pen clears the shape row, so OK has no shape to write: the slot becomes 0 while the
    // circle stays in the pen.
    QTest::newRow("close pen, then OK: the pen goes off")
        << Pen(7, rules::skCircle, 3, rules::clRed) << QStringList{"close"} << Pen(0, rules::skCircle, 3, rules::clRed);
    // Choosing a shape takes back the request to close the pen. As the pen was on, it goes on at
    // slot 7 instead of starting again at 1.
    QTest::newRow("close pen, then a shape: the pen stays on")
        << Pen(7, rules::skCircle, 3, rules::clRed) << QStringList{"close", "RB11"}
        << Pen(7, rules::skLine, 3, rules::clRed);
    QTest::newRow("pen off, close pen, then a shape: on at slot 1")
        << start << QStringList{"close", "RB15"} << Pen(1, rules::skCircle, 3, rules::clRed);
    // The line in the expected pen is the start pen's own kind, kept because no shape is selected.
    // Width, colour, mode and fill are written even though the pen stays off.
    QTest::newRow("pen off and no shape: stays off, the rest is written")
        << start << QStringList{"close", "RB29", "RB33", "mode=pmXor", "fill=bsDiagCross"}
        << Pen(0, rules::skLine, 20, rules::clBlue, rules::psSolid, rules::pmXor, rules::bsDiagCross);
    QTest::newRow("width and colour rows") << Pen(2, rules::skRectangle, 3, rules::clRed) << QStringList{"RB26", "RB36"}
                                           << Pen(2, rules::skRectangle, 9, rules::clAqua);
    // The pen starts with pmMask so that a match ignoring case would show up as pmCopy. Text that
    // matches no entry leaves the pen's mode alone.
    QTest::newRow("mode typed in capitals matches nothing")
        << Pen(2, rules::skRectangle, 3, rules::clRed, rules::psSolid, rules::pmMask) << QStringList{"mode=PMCOPY"}
        << Pen(2, rules::skRectangle, 3, rules::clRed, rules::psSolid, rules::pmMask);
    QTest::newRow("mode without an entry matches nothing")
        << Pen(2, rules::skRectangle, 3, rules::clRed, rules::psSolid, rules::pmNot) << QStringList{"mode=pmBlack"}
        << Pen(2, rules::skRectangle, 3, rules::clRed, rules::psSolid, rules::pmNot);
    QTest::newRow("fill with a trailing blank matches nothing")
        << Pen(2, rules::skRectangle, 3, rules::clRed, rules::psSolid, rules::pmCopy, rules::bsCross)
        << QStringList{"fill=bsSolid "}
        << Pen(2, rules::skRectangle, 3, rules::clRed, rules::psSolid, rules::pmCopy, rules::bsCross);
    QTest::newRow("fill chosen") << Pen(2, rules::skRectangle, 3, rules::clRed) << QStringList{"fill=bsSolid"}
                                 << Pen(2, rules::skRectangle, 3, rules::clRed, rules::psSolid, rules::pmCopy,
                                        rules::bsSolid);
    // No step can reach the hidden line type box. A style other than the default is used here, so
    // that an OK which reset it to solid would fail the row.
    QTest::newRow("hidden line type carries the style through")
        << Pen(2, rules::skRectangle, 3, rules::clRed, rules::psInsideFrame) << QStringList{}
        << Pen(2, rules::skRectangle, 3, rules::clRed, rules::psInsideFrame);
    // OK writes the colour of whichever button is selected, not the colour that was loaded. Purple
    // selects none, the designed red button stays on, and red replaces purple without any click.
    QTest::newRow("a colour no button shows leaves the designed red")
        << Pen(2, rules::skRectangle, 3, rules::clPurple) << QStringList{}
        << Pen(2, rules::skRectangle, 3, rules::clRed);
    // Unlike the unmatched typed texts above, the box here still holds the valid entry pmCopy, so
    // OK overwrites pmWhite with it.
    QTest::newRow("a mode no entry shows leaves the designed pmCopy")
        << Pen(2, rules::skRectangle, 3, rules::clRed, rules::psSolid, rules::pmWhite) << QStringList{}
        << Pen(2, rules::skRectangle, 3, rules::clRed);
    // Slot 51 lies past the last shape that can be drawn, 50, but it is not 0, so the pen counts
    // as on. The new shape is written and the slot is not restarted.
    QTest::newRow("used-up pool keeps its slot") << Pen(51, rules::skEllipse, 3, rules::clRed) << QStringList{"RB13"}
                                                 << Pen(51, rules::skRoundRect, 3, rules::clRed);
  }

  void okWritesTheChoices() {
    QFETCH(rules::PenState, before);
    QFETCH(QStringList, steps);
    QFETCH(rules::PenState, after);
    state.PenState = before;
    Show();
    Perform(steps);
    // OK writes the pen, hides the window and starts the main window's timer. No event loop runs
    // between this click and the checks, so the timer has not yet fired and stopped itself.
    QTest::mouseClick(Form3->FlatButton1, Qt::LeftButton);
    QCOMPARE(state.PenState, after);
    QVERIFY(!Form3->isVisible());
    QVERIFY(main->Timer1->isActive());
    QCOMPARE(main->Timer1->interval(), 100);
  }

  // Widths between two buttons go to one of them, and OK writes that button's width: 7 shows RB25
  // and comes back as 6, 8 shows RB26 and comes back as 9. So OK without a choice can change the
  // width. From 18 up, even 400, the result is 20.
  void widthShownAndWrittenBack_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("written");
    // clang-format off
    const std::tuple<int, const char*, int> rows[] = {
        {1, "RB21", 1},  {4, "RB24", 4},   {5, "RB25", 6},   {7, "RB25", 6},   {8, "RB26", 9},
        {10, "RB26", 9}, {11, "RB27", 12}, {13, "RB27", 12}, {14, "RB28", 15}, {17, "RB28", 15},
        {18, "RB29", 20}, {19, "RB29", 20}, {20, "RB29", 20}, {400, "RB29", 20},
        {0, "RB21", 1},  {-3, "RB21", 1},  // nothing selected: the designed button stays
    };
    // clang-format on
    for (const auto& [width, button, written] : rows)
      QTest::addRow("width %d", width) << width << QString::fromLatin1(button) << written;
  }

  void widthShownAndWrittenBack() {
    QFETCH(int, width);
    QFETCH(QString, button);
    QFETCH(int, written);
    state.PenState.PenWidth = width;
    Show();
    // Checking the button before OK tells a wrong selection at loading apart from a wrong value at
    // writing.
    QVERIFY(Radio(button)->Checked());
    QTest::mouseClick(Form3->FlatButton1, Qt::LeftButton);
    QCOMPARE(state.PenState.PenWidth, written);
  }

  void closeBoxCommitsNothing() {
    state.PenState = Pen(7, rules::skCircle, 3, rules::clRed);
    Show();
    Perform({"RB12", "RB29", "RB34", "mode=pmXor", "close"});
    // The close-pen button only records its request in the window, as 123. The pen is untouched
    // until OK, and the next showing sets the field back to 0.
    QCOMPARE(Form3->PenOffRequested, 123);
    Form3->close();
    QCOMPARE(state.PenState, Pen(7, rules::skCircle, 3, rules::clRed));
    QVERIFY(!main->Timer1->isActive());
    // The next showing re-loads every row; the pen is on, so its shape is selected again.
    Show();
    QCOMPARE(Form3->PenOffRequested, 0);
    QCOMPARE(Selected(), QStringList({"RB15", "RB23", "RB31"}));
    QCOMPARE(Form3->FlatComboBox2->Text(), QStringLiteral("pmCopy"));
    // With the pen off the shape row keeps what the user left: nothing, after close pen.
    Perform({"close"});
    Form3->close();
    // The pen's kind is still the circle, so RB15 would come back if the shape row were loaded
    // whatever the slot. Width and colour are loaded in either case.
    state.PenState.CurrentShapeSlot = 0;
    Show();
    QCOMPARE(Selected(), QStringList({"RB23", "RB31"}));
  }

  void selectingClearsOnlyItsOwnGroup() {
    Show();
    // The pen is off at the first showing, so RB14 is the designed choice and not the pen's kind,
    // which is a line. RB23 and RB31 do come from the pen: width 3 and red.
    QCOMPARE(Selected(), QStringList({"RB14", "RB23", "RB31"}));
    // RB13 is clicked twice because a second click must leave it selected rather than switch it
    // off.
    Perform({"RB13", "RB13", "RB27", "RB35"});
    QCOMPARE(Selected(), QStringList({"RB13", "RB27", "RB35"}));
    Perform({"close"});
    QCOMPARE(Selected(), QStringList({"RB27", "RB35"}));
  }

  void penOffHidesThePoolAfterTheTimer() {
    state.PenState = Pen(1, rules::skRectangle, 3, rules::clRed);
    // Draws one rectangle into slot 1 through the main window's own handlers, so there is a
    // visible shape for the timer to hide.
    main->BeginShape(10, 10, 0, 0);
    main->DragShape(60, 40, 0, 0);
    main->Image1MouseUp();
    korvel::widgets::TShape* drawn = main->ShapeListEntries().at(1);
    QVERIFY(drawn->Visible());
    Show();
    Perform({"close"});
    QTest::mouseClick(Form3->FlatButton1, Qt::LeftButton);
    QCOMPARE(state.PenState.CurrentShapeSlot, 0);
    QVERIFY(drawn->Visible());  // applied only when the timer fires
    // This check keeps running the event loop until the timer fires, 100 ms after OK. With slot 0
    // the handler hides the shapes, sets their width to 0 and stops the timer.
    QTRY_VERIFY(!drawn->Visible());
    QCOMPARE(drawn->Width(), 0);
    QVERIFY(!main->Timer1->isActive());
  }

  void showingFocusesOk() {
    Show();
    // focusWidget() gives the child that holds the focus within this window, even if the window
    // itself is not the active one.
    QCOMPARE(Form3->focusWidget(), Form3->FlatButton1);
    QTest::keyClick(Form3, Qt::Key_Escape);  // no cancel button: Escape closes nothing
    QVERIFY(Form3->isVisible());
  }

  // Glyph and caption stand whole inside the buttons: nothing of them touches the sides,
  // where a caption too long for one line would be cut.
  void buttonCaptionsShowWhole_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("close pen") << "FlatButton2";
    QTest::newRow("OK") << "FlatButton1";
  }
  void buttonCaptionsShowWhole() {
    QFETCH(QString, name);
    Show();
    auto* button = Form3->findChild<korvel::widgets::TFlatButton*>(name);
    QVERIFY(button);
    Form3->FlatComboBox2->setFocus();  // the focused button draws its frame on its sides
    const QImage image = button->grab().toImage();
    // The sample comes from the middle of the second row, which has to be free of frame, glyph and
    // caption. A drawn pixel there would turn the whole comparison around.
    const QRgb background = image.pixel(image.width() / 2, 1);
    QRect drawn;
    // The rectangle starts out null and grows by every pixel that differs from the background,
    // ending as the smallest one around all that is drawn.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != background) drawn |= QRect(x, y, 1, 1);
    QVERIFY(!drawn.isEmpty());
    // right() and bottom() name the last drawn pixel. In an image 105 wide the last column is 104,
    // so right() may be 103 at most, which leaves one free column.
    QVERIFY2(
        drawn.left() > 0 && drawn.right() < image.width() - 1 && drawn.top() > 0 && drawn.bottom() < image.height() - 1,
        qPrintable(QStringLiteral("glyph and caption cover %1,%2 to %3,%4 of %5 x %6")
                       .arg(drawn.left())
                       .arg(drawn.top())
                       .arg(drawn.right())
                       .arg(drawn.bottom())
                       .arg(image.width())
                       .arg(image.height())));
  }

  // The window has not been shown here: its place is already set when the main window hands it
  // out.
  void placedCentredAboveTheMiddle() {
    // 1024 x 768 screen: (1024 - 448) / 2 and (768 - 268) / 2 - 50.
    QCOMPARE(Form3->pos(), QPoint(288, 200));
    QCOMPARE(Form3->size(), QSize(448, 268));
  }

  void designedWindow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    // Compared only for buttons and combo boxes; for bevels, shapes and images the column is just
    // a filler.
    QTest::addColumn<QString>("text");
    QTest::newRow("Bevel1") << "Bevel1" << QRect(16, 16, 417, 49) << "";
    QTest::newRow("Bevel5") << "Bevel5" << QRect(16, 204, 225, 49) << "";
    QTest::newRow("RB14") << "RB14" << QRect(64, 24, 16, 17) << "";
    QTest::newRow("RB15") << "RB15" << QRect(368, 24, 16, 17) << "";
    QTest::newRow("RB25") << "RB25" << QRect(224, 72, 33, 17) << "6";
    QTest::newRow("RB29") << "RB29" << QRect(384, 72, 33, 17) << "20";
    QTest::newRow("RB33") << "RB33" << QRect(188, 120, 57, 17) << "■兰色";
    QTest::newRow("RB36") << "RB36" << QRect(372, 120, 58, 17) << "■青色";
    QTest::newRow("FlatComboBox2") << "FlatComboBox2" << QRect(64, 170, 137, 21) << "pmCopy";
    QTest::newRow("FlatComboBox3") << "FlatComboBox3" << QRect(64, 218, 137, 21) << "bsClear";
    QTest::newRow("FlatButton2") << "FlatButton2" << QRect(288, 166, 105, 41) << "关闭画笔 Alt + C";
    QTest::newRow("FlatButton1") << "FlatButton1" << QRect(288, 213, 105, 41) << "确 认";
    QTest::newRow("Shape1") << "Shape1" << QRect(316, 31, 33, 3) << "";
    QTest::newRow("Image1") << "Image1" << QRect(237, 24, 32, 16) << "";
  }

  void designedWindow() {
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    QFETCH(QString, text);
    auto* control = Form3->findChild<QWidget*>(name);
    QVERIFY(control);
    // The geometry is relative to the control's parent, not to the screen.
    QCOMPARE(control->geometry(), bounds);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) QCOMPARE(button->text(), text);
    if (auto* box = qobject_cast<TFlatComboBox*>(control)) QCOMPARE(box->Text(), text);
  }

  void windowTextsAndHints() {
    QCOMPARE(Form3->windowTitle(), QStringLiteral("画笔设置"));
    QCOMPARE(Form3->Panel1->palette().color(QPalette::Window), QColor(191, 205, 219));
    QCOMPARE(Form3->FlatComboBox2->count(), 14);
    QCOMPARE(Form3->FlatComboBox2->itemText(13), QStringLiteral("pmXor"));
    QCOMPARE(Form3->FlatComboBox3->itemText(3), QStringLiteral("bsBDiagonal"));
    QCOMPARE(Form3->FlatComboBox1->itemText(4), QStringLiteral("点线"));
    // isHidden() is true only for a control hidden on its own account. isVisible() would be false
    // for every control here, since the window is not shown.
    QVERIFY(Form3->FlatComboBox1->isHidden());
    QVERIFY(Form3->Label30->isHidden());
    const std::pair<const char*, const char*> labels[] = {{"Label1", "形状"},    {"Label36", "填充"},
                                                          {"Label6", "Alt + A"}, {"Label12", "Alt+1"},
                                                          {"Label16", "Alt+9"},  {"Label34", "Alt + Y"}};
    for (const auto& [name, text] : labels)
      QCOMPARE(Form3->findChild<QLabel*>(QString::fromLatin1(name))->text(), QString::fromUtf8(text));
    QCOMPARE(Form3->findChild<QLabel*>("Label34")->pos(), QPoint(378, 136));
  }
};

// Supplies main() with a QApplication, which widgets need. The .moc include below brings in the
// meta-object code for a Q_OBJECT class defined in a source file.
QTEST_MAIN(PenSettingsTest)
#include "tst_pen_settings.moc"
