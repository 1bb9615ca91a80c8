/*
 * Paints a push button by hand and leaves the pressed state, focus and click signals to
 * QAbstractButton. The setters store a glyph or colour and request a repaint; paintEvent combines
 * these with the button's current state and lays out glyph and caption afresh each time. The
 * caption takes one line or two, depending on the width left beside the glyph.
 */
#include "widgets/flat_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace korvel::widgets {

namespace {
constexpr int kGlyphSpacing = 4;
constexpr int kSideMargin = 3;  // keeps glyph and caption clear of the frame

// The caption on one line when it fits beside the glyph; otherwise broken at its first blank
// ("关闭画笔" over "Alt + C"), so that a long caption shows whole in a narrow button.
QStringList CaptionLines(const QFontMetrics& metrics, const QString& caption, int available) {
  if (metrics.horizontalAdvance(caption) <= available) return {caption};
  const qsizetype blank = caption.indexOf(u' ');
  if (blank < 0) return {caption};
  // The blank at the break is dropped and later ones stay, so there are at most two lines; either
  // may still be wider than the space available.
  return {caption.left(blank), caption.mid(blank + 1)};
}

int WidestLine(const QFontMetrics& metrics, const QStringList& lines) {
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}
}  // namespace

TFlatButton::TFlatButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::StrongFocus); }

void TFlatButton::SetGlyph(const QPixmap& strip, int numGlyphs) {
  // Rejecting counts below 1 also protects the division below from zero.
  if (numGlyphs < 1 || strip.isNull()) {
    glyph_ = disabledGlyph_ = QPixmap();
  } else {
    const int w = strip.width() / numGlyphs;
    glyph_ = strip.copy(0, 0, w, strip.height());
    // With a single image, the disabled button shows the normal glyph.
    disabledGlyph_ = numGlyphs > 1 ? strip.copy(w, 0, w, strip.height()) : glyph_;
  }
  update();
}

void TFlatButton::SetColor(const QColor& color) {
  color_ = color;
  update();
}

QSize TFlatButton::sizeHint() const {
  // Measured as one line, so the preferred width avoids the break: a 16 pixel glyph and an 80
  // pixel caption ask for 16 + 4 + 80 + 12 = 112, and painting then leaves 112 - 6 - 20 = 86 for
  // the caption.
  const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
  return QSize(glyph_.width() + kGlyphSpacing + textSize.width() + 12,
               std::max(glyph_.height(), textSize.height()) + 10);
}

void TFlatButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Skipping the base call leaves the event accepted, so the key does not go on to a parent
    // dialog and press its default button.
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void TFlatButton::enterEvent(QEnterEvent* event) {
  // The frame depends on underMouse(), so entering and leaving each need a repaint.
  update();
  QAbstractButton::enterEvent(event);
}

void TFlatButton::leaveEvent(QEvent* event) {
  update();
  QAbstractButton::leaveEvent(event);
}

void TFlatButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), isDown() ? color_.darker(115) : color_);
  // The flat frame shows only while the button is pointed at, pressed or focused.
  if (isDown() || underMouse() || hasFocus()) {
    // Light top and left edges with dark bottom and right ones look raised; swapping the two while
    // pressed looks sunken.
    painter.setPen(isDown() ? color_.darker(160) : QColor(Qt::white));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(isDown() ? QColor(Qt::white) : color_.darker(160));
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
  if (hasFocus()) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
  // Glyph and caption side by side, centred together.
  const QPixmap& glyph = isEnabled() ? glyph_ : disabledGlyph_;
  const QFontMetrics metrics = fontMetrics();
  const int glyphWidth = glyph.isNull() ? 0 : glyph.width() + kGlyphSpacing;
  const QStringList lines = CaptionLines(metrics, text(), width() - 2 * kSideMargin - glyphWidth);
  const int textWidth = WidestLine(metrics, lines);
  const int textHeight = metrics.height() * int(lines.size());
  // Glyph and caption move one pixel down and right while pressed.
  const int offset = isDown() ? 1 : 0;
  int x = (width() - glyphWidth - textWidth) / 2 + offset;
  if (!glyph.isNull()) {
    painter.drawPixmap(x, (height() - glyph.height()) / 2 + offset, glyph);
    x += glyphWidth;
  }
  painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(Qt::gray));
  int y = (height() - textHeight) / 2 + offset;
  for (const QString& line : lines) {
    painter.drawText(QRect(x, y, textWidth + 1, metrics.height()),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, line);
    y += metrics.height();
  }
}

}  // namespace korvel::widgets
