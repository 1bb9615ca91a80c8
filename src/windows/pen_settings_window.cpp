/*
 * Builds the pen dialog at fixed pixel positions and translates between its controls and a
 * PenState. The constructor creates each control once; after that, every showing requested by the
 * program copies the shared state into the controls through FormShow. Clicks change only the
 * controls and PenOffRequested. The OK handler then starts from a fresh copy of the state,
 * overlays what the controls say, emits the result and closes. The rules tables link the two
 * directions, so button order and table order have to agree.
 */
#include "windows/pen_settings_window.h"

#include "metafile/color_ref.h"
#include "platform/dialog_placement.h"
#include "platform/stand_in_font.h"
#include "rules/pen.h"
#include "rules/pen_settings.h"
#include "widgets/flat_button.h"
#include "widgets/flat_combo_box.h"
#include "widgets/flat_radio_button.h"
#include "widgets/shape_overlay.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

namespace {

using korvel::widgets::TFlatButton;
using korvel::widgets::TFlatComboBox;
using korvel::widgets::TFlatRadioButton;
using korvel::widgets::TShape;
namespace rules = korvel::rules;

// The value that marks the close-pen request; OK turns the pen off only on this value.
constexpr std::int32_t kPenOffRequest = 123;

constexpr int kClientWidth = 448;
constexpr int kClientHeight = 268;
// The number is the same colour as a COLORREF, with red in the low byte: 219 * 65536 + 205 * 256 +
// 191 = 14405055.
const QColor kPanelColour(191, 205, 219);  // 14405055
const QColor kHintColour(128, 128, 128);   // clGray

using korvel::metafile::ColorFromRef;
using korvel::platform::PixelFont;

// There is no layout, so the label has to size itself. The font is set before adjustSize(), which
// measures the text in the current font; the other way round the label would keep a size that fits
// the old one.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, const QColor& colour) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(PixelFont(12));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->adjustSize();
  label->move(left, top);
  return label;
}

QFrame* MakeBevel(QWidget* parent, const char* name, QRect bounds) {
  auto* bevel = new QFrame(parent);
  bevel->setObjectName(QString::fromLatin1(name));
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel->setGeometry(bounds);
  return bevel;
}

// The three rows of buttons share Panel1 as parent, so only groupIndex tells them apart: 0 for
// shapes, 1 for widths, 2 for colours. An empty caption is for the shape row, where a sample
// stands beside the button.
TFlatRadioButton* MakeRadio(QWidget* parent, const char* name, QRect bounds, int groupIndex, const QColor& colourDown,
                            const QString& caption = {}) {
  auto* button = new TFlatRadioButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(bounds);
  button->SetGroupIndex(groupIndex);
  button->SetColor(kPanelColour);
  button->SetColorBorder(Qt::black);
  button->SetColorFocused(ColorFromRef(rules::clAqua));
  button->SetColorDown(colourDown);
  button->setFont(PixelFont(12));
  button->setText(caption);
  return button;
}

// A design sample of a shape: red, 3 px outline, no fill.
TShape* MakeSample(QWidget* parent, const char* name, QRect bounds, int shapeType) {
  auto* shape = new TShape(parent);
  shape->setObjectName(QString::fromLatin1(name));
  // TShape takes the rules colour value as it is, while the flat buttons take a QColor and need
  // ColorFromRef first.
  shape->SetPenColor(rules::clRed);
  shape->SetPenWidth(3);
  shape->SetBrushStyle(rules::bsClear);
  shape->SetShapeType(shapeType);
  shape->SetLeft(bounds.left());
  shape->SetTop(bounds.top());
  shape->SetWidth(bounds.width());
  shape->SetHeight(bounds.height());
  return shape;
}

struct Hint {
  const char* name;
  const char* text;
  int left, top;
};

void MakeHints(QWidget* parent, std::initializer_list<Hint> hints) {
  for (const Hint& hint : hints) {
    MakeLabel(parent, hint.name, QString::fromUtf8(hint.text), hint.left, hint.top, kHintColour);
  }
}

}  // namespace

// The state is kept by reference, so it must outlive the dialog. Nothing is read from it here; the
// controls hold their built-in defaults until the first showing. BuildControls must have run
// before any showing, since FormShow uses the control pointers unchecked.
TForm3::TForm3(const ViewerState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("画笔设置"));
  // Fixed dialog border with the system menu and its close box only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  // Children that set no font of their own inherit this one; the labels and buttons built here set
  // 12 pixels themselves.
  setFont(PixelFont(11));
  BuildControls();
  FormCreate();
}

// Position i pairs with rules::kShapeButtonKinds[i] when OK stores the shape, and with the index
// FormShow looks up. This is not the order on screen, which is RB14, RB12, RB13, RB11, RB15;
// sorting the array that way would store the wrong shapes.
std::array<TFlatRadioButton*, 5> TForm3::ShapeButtons() const { return {RB11, RB12, RB13, RB14, RB15}; }

// Position i pairs with rules::kWidthButtons[i], which supplies both the caption and the stored
// width.
std::array<TFlatRadioButton*, 9> TForm3::WidthButtons() const {
  return {RB21, RB22, RB23, RB24, RB25, RB26, RB27, RB28, RB29};
}

std::array<TFlatRadioButton*, 6> TForm3::ColourButtons() const { return {RB31, RB32, RB33, RB34, RB35, RB36}; }

// The order matters: the panel is the parent of all the rest, the labels must exist before
// BuildBoxesAndButtons ties boxes to them, and SetTabOrder needs every control in place.
void TForm3::BuildControls() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::NoFrame);
  Panel1->setGeometry(0, 0, kClientWidth, kClientHeight);
  // A plain child widget does not paint its own background, so without this the palette colour set
  // below would not show.
  Panel1->setAutoFillBackground(true);
  QPalette palette = Panel1->palette();
  palette.setColor(QPalette::Window, kPanelColour);
  Panel1->setPalette(palette);

  // The bevels come first because later siblings are stacked above earlier ones. Each is 49 high
  // but starts 47 below the last, so neighbours overlap by 2 pixels: the first ends at 65, the
  // second starts at 63.
  Bevel1 = MakeBevel(Panel1, "Bevel1", {16, 16, 417, 49});
  Bevel2 = MakeBevel(Panel1, "Bevel2", {16, 63, 417, 49});
  Bevel3 = MakeBevel(Panel1, "Bevel3", {16, 110, 417, 49});
  Bevel4 = MakeBevel(Panel1, "Bevel4", {16, 157, 225, 49});
  Bevel5 = MakeBevel(Panel1, "Bevel5", {16, 204, 225, 49});
  Label1 = MakeLabel(Panel1, "Label1", QStringLiteral("形状"), 24, 33, Qt::black);
  Label4 = MakeLabel(Panel1, "Label4", QStringLiteral("线宽"), 24, 80, Qt::black);
  Label27 = MakeLabel(Panel1, "Label27", QStringLiteral("颜色"), 24, 128, Qt::black);
  Label35 = MakeLabel(Panel1, "Label35", QStringLiteral("模式"), 24, 175, Qt::black);
  Label36 = MakeLabel(Panel1, "Label36", QStringLiteral("填充"), 24, 222, Qt::black);
  Label30 = MakeLabel(Panel1, "Label30", QStringLiteral("线型"), 24, 263, Qt::black);
  // At top 263 in a window 268 high, the label would otherwise show its upper 5 pixels. An
  // explicit hide() also keeps it hidden when the dialog is shown.
  Label30->hide();

  BuildShapeRow();
  BuildWidthRow();
  BuildColourRow();
  BuildBoxesAndButtons();
  SetTabOrder();
}

void TForm3::BuildShapeRow() {
  const QColor down = ColorFromRef(rules::clAqua);
  RB14 = MakeRadio(Panel1, "RB14", {64, 24, 16, 17}, 0, down);
  Shape5 = MakeSample(Panel1, "Shape5", {84, 24, 33, 17}, rules::stEllipse);
  RB12 = MakeRadio(Panel1, "RB12", {140, 24, 16, 17}, 0, down);
  Shape4 = MakeSample(Panel1, "Shape4", {159, 24, 33, 17}, rules::stRectangle);
  RB13 = MakeRadio(Panel1, "RB13", {216, 24, 16, 17}, 0, down);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(QPixmap(QStringLiteral(":/pen_settings/roundrect.png")));
  Image1->setGeometry(237, 24, 32, 16);
  RB11 = MakeRadio(Panel1, "RB11", {296, 24, 16, 17}, 0, down);
  // The line's sample is a rectangle only as high as its 3 px outline. Covering rows 31 to 33, it
  // is centred on row 32, the middle of the 17 px button that starts at 24.
  Shape1 = MakeSample(Panel1, "Shape1", {316, 31, 33, 3}, rules::stRectangle);
  RB15 = MakeRadio(Panel1, "RB15", {368, 24, 16, 17}, 0, down);
  Shape3 = MakeSample(Panel1, "Shape3", {383, 24, 33, 17}, rules::stCircle);
  // The shape buttons have no caption, only the sample beside them: they are named by the
  // shape, as the help window names the five.
  RB14->setAccessibleName(QStringLiteral("椭圆"));
  RB12->setAccessibleName(QStringLiteral("矩形"));
  RB13->setAccessibleName(QStringLiteral("圆角矩形"));
  Image1->setAccessibleName(QStringLiteral("圆角矩形"));
  RB11->setAccessibleName(QStringLiteral("直线"));
  RB15->setAccessibleName(QStringLiteral("圆"));
  MakeHints(Panel1, {{"Label6", "Alt + A", 72, 48},
                     {"Label8", "Alt + S", 150, 48},
                     {"Label9", "Alt + D", 224, 48},
                     {"Label10", "Alt + F", 302, 48},
                     {"Label11", "Alt + G", 376, 48}});
  // This default matters when the first showing finds the pen off: FormShow then leaves the shape
  // row alone, and a plain OK turns the pen on with this shape.
  RB14->SetChecked(true);
}

void TForm3::BuildWidthRow() {
  static constexpr const char* kNames[] = {"RB21", "RB22", "RB23", "RB24", "RB25", "RB26", "RB27", "RB28", "RB29"};
  // Pointers to members let the loop fill the named fields. Names, members and
  // rules::kWidthButtons must keep the same order. The last button, i = 8, starts at 64 + 320 =
  // 384 and ends at 417, inside the bevel's right edge at 433.
  static constexpr TFlatRadioButton* TForm3::*kMembers[] = {&TForm3::RB21, &TForm3::RB22, &TForm3::RB23,
                                                            &TForm3::RB24, &TForm3::RB25, &TForm3::RB26,
                                                            &TForm3::RB27, &TForm3::RB28, &TForm3::RB29};
  for (int i = 0; i < 9; ++i) {
    this->*kMembers[i] = MakeRadio(Panel1, kNames[i], {64 + 40 * i, 72, 33, 17}, 1, Qt::black,
                                   rules::kWidthButtons[i].caption.toString());
  }
  MakeHints(Panel1, {{"Label12", "Alt+1", 72, 88},
                     {"Label2", "Alt+2", 112, 88},
                     {"Label3", "Alt+3", 152, 88},
                     {"Label5", "Alt+4", 192, 88},
                     {"Label7", "Alt+5", 232, 88},
                     {"Label13", "Alt+6", 272, 88},
                     {"Label14", "Alt+7", 312, 88},
                     {"Label15", "Alt+8", 352, 88},
                     {"Label16", "Alt+9", 392, 88}});
  RB21->SetChecked(true);
}

void TForm3::BuildColourRow() {
  static constexpr const char* kNames[] = {"RB31", "RB32", "RB33", "RB34", "RB35", "RB36"};
  // The step is 62 except for the last, which is 60; that button is also a pixel wider and ends at
  // 372 + 58 = 430, still inside the bevel.
  static constexpr int kLefts[] = {64, 126, 188, 250, 312, 372};
  static constexpr TFlatRadioButton* TForm3::*kMembers[] = {&TForm3::RB31, &TForm3::RB32, &TForm3::RB33,
                                                            &TForm3::RB34, &TForm3::RB35, &TForm3::RB36};
  for (int i = 0; i < 6; ++i) {
    const auto& entry = rules::kColourButtons[i];
    auto* button =
        MakeRadio(Panel1, kNames[i], {kLefts[i], 120, i == 5 ? 58 : 57, 17}, 2, Qt::black, entry.caption.toString());
    // Each caption is drawn in the colour it selects.
    button->SetTextColor(ColorFromRef(entry.colour));
    this->*kMembers[i] = button;
  }
  MakeHints(Panel1, {{"Label28", "Alt + Q", 72, 136},
                     {"Label29", "Alt + W", 134, 136},
                     {"Label31", "Alt + E", 195, 136},
                     {"Label32", "Alt + R", 256, 136},
                     {"Label33", "Alt + T", 320, 136},
                     {"Label34", "Alt + Y", 378, 136}});
  RB31->SetChecked(true);
}

void TForm3::BuildBoxesAndButtons() {
  // Each box is named by the label before it (on Linux a box's own name is its text; its
  // label is told by the label's buddy).
  const auto makeBox = [this](const char* name, int top, const QStringList& items, const QString& text, QLabel* label) {
    auto* box = new TFlatComboBox(Panel1);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(label->text());
    label->setBuddy(box);
    // lineEdit() is null for a box that is not editable. In an editable one the edit is a widget
    // of its own, so it needs the name too.
    if (QLineEdit* edit = box->lineEdit()) edit->setAccessibleName(label->text());
    box->setGeometry(64, top, 137, 21);
    box->SetItems(items);
    box->SetText(text);
    return box;
  };
  FlatComboBox2 =
      makeBox("FlatComboBox2", 170, rules::ItemTexts(rules::kPenModeEntries), QStringLiteral("pmCopy"), Label35);
  FlatComboBox3 =
      makeBox("FlatComboBox3", 218, rules::ItemTexts(rules::kBrushStyleEntries), QStringLiteral("bsClear"), Label36);
  // The line-type row is kept but hidden, partly below the client area.
  FlatComboBox1 =
      makeBox("FlatComboBox1", 256, rules::ItemTexts(rules::kLineTypeEntries), QStringLiteral("实线"), Label30);
  FlatComboBox1->hide();

  const auto makeButton = [this](const char* name, int top, const QString& caption, const QString& glyph,
                                 int numGlyphs) {
    auto* button = new TFlatButton(Panel1);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(288, top, 105, 41);
    button->setFont(PixelFont(12));
    button->setText(caption);
    button->SetColor(kPanelColour);
    button->SetGlyph(QPixmap(glyph), numGlyphs);
    return button;
  };
  FlatButton2 = makeButton("FlatButton2", 166, QStringLiteral("关闭画笔 Alt + C"),
                           QStringLiteral(":/pen_settings/close-pen.png"), 2);
  FlatButton1 = makeButton("FlatButton1", 213, QStringLiteral("确 认"), QStringLiteral(":/pen_settings/ok.png"), 1);
  connect(FlatButton1, &QAbstractButton::clicked, this, &TForm3::FlatButton1Click);
  connect(FlatButton2, &QAbstractButton::clicked, this, &TForm3::FlatButton2Click);
}

// Links the 25 controls pairwise, which takes 24 calls, hence the start at 1. The order differs
// from the one on screen and begins with RB13. FlatComboBox1 is in the chain, but Tab skips hidden
// widgets. The const_cast is needed because QWidget::setTabOrder takes non-const pointers.
void TForm3::SetTabOrder() {
  const QWidget* order[] = {RB13,          RB11,          RB12,        RB14,       RB15, RB21, RB22,
                            RB23,          RB24,          RB25,        RB26,       RB27, RB28, RB29,
                            RB31,          RB32,          RB33,        RB34,       RB35, RB36, FlatComboBox1,
                            FlatComboBox2, FlatComboBox3, FlatButton1, FlatButton2};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
  }
}

// The frame is placed once, centred horizontally and 50 pixels above the vertical centre.
void TForm3::FormCreate() { korvel::platform::PlaceDialogOnOwnersScreen(this); }

// Each lookup may find nothing for a value outside its table; that control then stays as it was.
void TForm3::FormShow() {
  // Drops a close-pen request left from a showing that was closed without OK.
  PenOffRequested = 0;
  const rules::PenState& PenState = state_.PenState;
  // With the pen off no shape is checked from the state. After close pen and OK the row thus stays
  // empty at the next showing, and another OK leaves the slot at 0.
  if (PenState.CurrentShapeSlot > 0) {
    if (const auto index = rules::ShapeButtonIndexFor(PenState.ShapeKind)) ShapeButtons()[*index]->SetChecked(true);
  }
  if (const auto index = rules::WidthButtonIndexFor(PenState.PenWidth)) WidthButtons()[*index]->SetChecked(true);
  if (const auto index = rules::ColourButtonIndexFor(PenState.PenColor)) ColourButtons()[*index]->SetChecked(true);
  if (const auto text = rules::TextForOrdinal(rules::kLineTypeEntries, PenState.PenStyle))
    FlatComboBox1->SetText(*text);
  if (const auto text = rules::TextForOrdinal(rules::kPenModeEntries, PenState.PenMode)) FlatComboBox2->SetText(*text);
  if (const auto text = rules::TextForOrdinal(rules::kBrushStyleEntries, PenState.BrushStyle))
    FlatComboBox3->SetText(*text);
  FlatButton1->setFocus();
}

// Nothing is sent yet; the request waits for OK. The shapes must be unchecked, because OK takes a
// checked shape as a choice that cancels the request.
void TForm3::FlatButton2Click() {
  PenOffRequested = kPenOffRequest;
  for (TFlatRadioButton* button : ShapeButtons()) button->SetChecked(false);
}

void TForm3::FlatButton1Click() {
  // Working on a copy keeps the shared state untouched and carries along any field that no control
  // overwrites.
  rules::PenState PenState = state_.PenState;
  const auto shapes = ShapeButtons();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (!shapes[i]->Checked()) continue;
    PenState.ShapeKind = rules::kShapeButtonKinds[i];
    // A shape picked after close pen wins. With RB15 checked, the pass at i = 4 sets 123 back to
    // 0, so the test near the end does not turn the pen off.
    PenOffRequested = 0;
    // Only a pen that was off gets slot 1; a slot of 3, say, stays 3.
    if (PenState.CurrentShapeSlot == 0) PenState.CurrentShapeSlot = 1;
  }
  const auto widths = WidthButtons();
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i]->Checked()) PenState.PenWidth = rules::kWidthButtons[i].value;
  }
  const auto colours = ColourButtons();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (colours[i]->Checked()) PenState.PenColor = rules::kColourButtons[i].colour;
  }
  // The hidden box still takes part: FormShow put the current style's text in it, so the style
  // comes back unchanged. For all three boxes, text not found in the table leaves the copied value
  // as it is.
  if (const auto ordinal = rules::OrdinalForText(rules::kLineTypeEntries, FlatComboBox1->Text()))
    PenState.PenStyle = *ordinal;
  if (const auto ordinal = rules::OrdinalForText(rules::kPenModeEntries, FlatComboBox2->Text()))
    PenState.PenMode = *ordinal;
  if (const auto ordinal = rules::OrdinalForText(rules::kBrushStyleEntries, FlatComboBox3->Text()))
    PenState.BrushStyle = *ordinal;
  // Must follow the shape loop, which can both clear the request and raise the slot from 0 to 1.
  if (PenOffRequested == kPenOffRequest) PenState.CurrentShapeSlot = 0;
  emit PenChosen(PenState);
  accept();
}

void TForm3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window. Reloading then would overwrite choices not yet confirmed.
  if (!event->spontaneous()) FormShow();
}

// Without a cancel button the Escape key closes nothing, as in the design.
void TForm3::keyPressEvent(QKeyEvent* event) {
  // QDialog's own handler would reject the dialog on Escape. The accept() here is the event's, not
  // the dialog's: it marks the key as handled, so it does not travel on to a parent.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
