#pragma once
// TForm3: the pen settings window. Between showing and OK the pending choice lives only in
// its controls; OK writes it to PenState and lets the main window apply it 100 ms later.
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
  explicit TForm3(QWidget* parent = nullptr);

  // Controls, by the names the handlers use.
  QFrame* Panel1 = nullptr;
  QFrame *Bevel1 = nullptr, *Bevel2 = nullptr, *Bevel3 = nullptr, *Bevel4 = nullptr,
         *Bevel5 = nullptr;
  QLabel *Label1 = nullptr, *Label4 = nullptr, *Label27 = nullptr, *Label35 = nullptr,
         *Label36 = nullptr, *Label30 = nullptr;
  korvel::widgets::TShape *Shape1 = nullptr, *Shape3 = nullptr, *Shape4 = nullptr, *Shape5 = nullptr;
  QLabel* Image1 = nullptr;
  korvel::widgets::TFlatRadioButton *RB11 = nullptr, *RB12 = nullptr, *RB13 = nullptr,
                                *RB14 = nullptr, *RB15 = nullptr;
  korvel::widgets::TFlatRadioButton *RB21 = nullptr, *RB22 = nullptr, *RB23 = nullptr,
                                *RB24 = nullptr, *RB25 = nullptr, *RB26 = nullptr,
                                *RB27 = nullptr, *RB28 = nullptr, *RB29 = nullptr;
  korvel::widgets::TFlatRadioButton *RB31 = nullptr, *RB32 = nullptr, *RB33 = nullptr,
                                *RB34 = nullptr, *RB35 = nullptr, *RB36 = nullptr;
  korvel::widgets::TFlatComboBox *FlatComboBox1 = nullptr, *FlatComboBox2 = nullptr,
                             *FlatComboBox3 = nullptr;
  korvel::widgets::TFlatButton *FlatButton1 = nullptr, *FlatButton2 = nullptr;

  // The three rows of radio buttons in table order: RB11..RB15, RB21..RB29, RB31..RB36.
  std::array<korvel::widgets::TFlatRadioButton*, 5> ShapeButtons() const;
  std::array<korvel::widgets::TFlatRadioButton*, 9> WidthButtons() const;
  std::array<korvel::widgets::TFlatRadioButton*, 6> ColourButtons() const;

  // Event handlers.
  void FormCreate();
  void FormShow();
  void FlatButton1Click();
  void FlatButton2Click();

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
};

extern TForm3* Form3;
extern std::int32_t PenOffRequested;
