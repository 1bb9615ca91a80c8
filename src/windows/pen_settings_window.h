#pragma once
// TForm3: the pen settings window. Between showing and OK the pending choice lives only in
// its controls; OK hands the chosen pen to whoever listens (the main window, which applies
// it 100 ms later).
#include "rules/pen.h"
#include "windows/viewer_state.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;

namespace korvel::widgets {
class TFlatButton;
class TFlatComboBox;
class TFlatRadioButton;
class TShape;
}  // namespace korvel::widgets

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  // Reads the pen from the state on each showing; never writes it.
  explicit TForm3(const ViewerState& state, QWidget* parent = nullptr);

  // Controls, by the names the handlers use.
  QFrame* Panel1 = nullptr;  // the coloured background of the whole window
  // The sunken boxes around the rows: shape, width, colour, mode, fill.
  QFrame *Bevel1 = nullptr, *Bevel2 = nullptr, *Bevel3 = nullptr, *Bevel4 = nullptr, *Bevel5 = nullptr;
  QLabel* Label1 = nullptr;   // "形状" (shape)
  QLabel* Label4 = nullptr;   // "线宽" (width)
  QLabel* Label27 = nullptr;  // "颜色" (colour)
  QLabel* Label35 = nullptr;  // "模式" (mode)
  QLabel* Label36 = nullptr;  // "填充" (fill)
  QLabel* Label30 = nullptr;  // "线型" (line type), hidden with its box
  // Samples beside the shape buttons: line, circle, rectangle, ellipse.
  korvel::widgets::TShape *Shape1 = nullptr, *Shape3 = nullptr, *Shape4 = nullptr, *Shape5 = nullptr;
  QLabel* Image1 = nullptr;  // the rounded rectangle's sample, a picture
  // Shape row: RB11 line, RB12 rectangle, RB13 rounded rectangle, RB14 ellipse, RB15 circle.
  korvel::widgets::TFlatRadioButton *RB11 = nullptr, *RB12 = nullptr, *RB13 = nullptr, *RB14 = nullptr, *RB15 = nullptr;
  // Width row: RB21 width 1 ... RB29 width 20, as rules::kWidthButtons lists them.
  korvel::widgets::TFlatRadioButton *RB21 = nullptr, *RB22 = nullptr, *RB23 = nullptr, *RB24 = nullptr, *RB25 = nullptr,
                                    *RB26 = nullptr, *RB27 = nullptr, *RB28 = nullptr, *RB29 = nullptr;
  // Colour row: RB31 red ... RB36 aqua, as rules::kColourButtons lists them.
  korvel::widgets::TFlatRadioButton *RB31 = nullptr, *RB32 = nullptr, *RB33 = nullptr, *RB34 = nullptr, *RB35 = nullptr,
                                    *RB36 = nullptr;
  korvel::widgets::TFlatComboBox* FlatComboBox1 = nullptr;  // line type (hidden)
  korvel::widgets::TFlatComboBox* FlatComboBox2 = nullptr;  // pen mode
  korvel::widgets::TFlatComboBox* FlatComboBox3 = nullptr;  // fill (brush style)
  korvel::widgets::TFlatButton* FlatButton1 = nullptr;      // OK
  korvel::widgets::TFlatButton* FlatButton2 = nullptr;      // close pen (Alt+C)

  // The three rows of radio buttons in table order: RB11..RB15, RB21..RB29, RB31..RB36.
  std::array<korvel::widgets::TFlatRadioButton*, 5> ShapeButtons() const;
  std::array<korvel::widgets::TFlatRadioButton*, 9> WidthButtons() const;
  std::array<korvel::widgets::TFlatRadioButton*, 6> ColourButtons() const;

  // Event handlers.
  void FormCreate();
  void FormShow();
  void FlatButton1Click();
  void FlatButton2Click();

  // 123 after close pen until the next showing or shape choice: OK then turns the pen off.
  std::int32_t PenOffRequested = 0;

 signals:
  // OK: the pen as chosen; with CurrentShapeSlot 0 when close pen turned it off.
  void PenChosen(const korvel::rules::PenState& pen);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void BuildShapeRow();
  void BuildWidthRow();
  void BuildColourRow();
  void BuildBoxesAndButtons();
  void SetTabOrder();

  const ViewerState& state_;
};
