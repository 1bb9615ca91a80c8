#pragma once
// TFlatRadioButton: a flat radio button grouped by GroupIndex among its siblings. Selecting
// one clears the others of its group on the same parent; clearing one leaves the rest
// alone, so a group may have nothing selected.
#include <QAbstractButton>
#include <QColor>

namespace korvel::widgets {

class TFlatRadioButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TFlatRadioButton(QWidget* parent = nullptr);

  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int groupIndex) { groupIndex_ = groupIndex; }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }

  void SetColor(const QColor& color);         // background
  void SetColorBorder(const QColor& color);   // the round box's border
  void SetColorFocused(const QColor& color);  // the box while focused or under the pointer
  void SetColorDown(const QColor& color);     // the box while pressed
  void SetTextColor(const QColor& color);

 protected:
  void nextCheckState() override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ClearGroupSiblings();

  int groupIndex_ = 0;
  QColor color_{Qt::lightGray}, colorBorder_{Qt::black}, colorFocused_{Qt::white}, colorDown_{Qt::lightGray},
      textColor_{Qt::black};
};

}  // namespace korvel::widgets
