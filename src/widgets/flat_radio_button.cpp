/*
 * Paints a radio button by hand and applies its own rule of one selection per group. A click
 * passes through nextCheckState, which can only select; the toggled signal that follows runs
 * ClearGroupSiblings, which unchecks the direct siblings with the same groupIndex_.
 */
#include "widgets/flat_radio_button.h"

#include <QPainter>

namespace korvel::widgets {

namespace {
constexpr int kBoxSize = 13;
constexpr int kCaptionGap = 4;
}  // namespace

TFlatRadioButton::TFlatRadioButton(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setAutoExclusive(false);  // the group rule below keys on GroupIndex, not on the parent alone
  setFocusPolicy(Qt::StrongFocus);
  // Listening to toggled rather than to clicks makes a selection set from code clear the group
  // too. An unchecked sibling emits toggled(false), which is ignored here, so the chain ends.
  connect(this, &QAbstractButton::toggled, this, [this](bool on) {
    if (on) ClearGroupSiblings();
  });
}

// A click selects; clicking the selected button changes nothing.
void TFlatRadioButton::nextCheckState() {
  // The base version would invert the state, letting a second click clear the button.
  if (!isChecked()) setChecked(true);
}

void TFlatRadioButton::ClearGroupSiblings() {
  if (!parentWidget()) return;
  const auto siblings = parentWidget()->findChildren<TFlatRadioButton*>(Qt::FindDirectChildrenOnly);
  for (TFlatRadioButton* sibling : siblings) {
    if (sibling != this && sibling->groupIndex_ == groupIndex_) sibling->setChecked(false);
  }
}

void TFlatRadioButton::SetColor(const QColor& color) {
  color_ = color;
  update();
}
void TFlatRadioButton::SetColorBorder(const QColor& color) {
  colorBorder_ = color;
  update();
}
void TFlatRadioButton::SetColorFocused(const QColor& color) {
  colorFocused_ = color;
  update();
}
void TFlatRadioButton::SetColorDown(const QColor& color) {
  colorDown_ = color;
  update();
}
void TFlatRadioButton::SetTextColor(const QColor& color) {
  textColor_ = color;
  update();
}

void TFlatRadioButton::enterEvent(QEnterEvent* event) {
  update();
  QAbstractButton::enterEvent(event);
}

void TFlatRadioButton::leaveEvent(QEvent* event) {
  update();
  QAbstractButton::leaveEvent(event);
}

void TFlatRadioButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half pixel centres the one-pixel border on whole pixels: at height 20 the top is 3 + 0.5,
  // and the 12 pixel ellipse plus its border fills 13 pixels.
  const QRectF box(0.5, (height() - kBoxSize) / 2 + 0.5, kBoxSize - 1, kBoxSize - 1);
  // Pressed takes precedence over focused or pointed at.
  const QColor inside = isDown() ? colorDown_ : (hasFocus() || underMouse()) ? colorFocused_ : QColor(Qt::white);
  painter.setPen(colorBorder_);
  painter.setBrush(inside);
  painter.drawEllipse(box);
  if (isChecked()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorBorder_);
    // Insetting 3.5 on each side leaves a centred dot of 12 - 7 = 5 pixels.
    painter.drawEllipse(box.adjusted(3.5, 3.5, -3.5, -3.5));
  }
  if (!text().isEmpty()) {
    painter.setPen(textColor_);
    const QRect textRect(kBoxSize + kCaptionGap, 0, width() - kBoxSize - kCaptionGap, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
  }
}

}  // namespace korvel::widgets
