#pragma once
// TFlatButton: a flat push button with a caption and a glyph beside it. It takes the focus,
// and Return or Space on the focused button clicks it.
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace korvel::widgets {

class TFlatButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TFlatButton(QWidget* parent = nullptr);

  // A strip of numGlyphs equal images side by side: the first is the normal glyph, the
  // second (if any) is shown while the button is disabled.
  void SetGlyph(const QPixmap& strip, int numGlyphs = 1);
  QPixmap Glyph() const { return glyph_; }
  void SetColor(const QColor& color);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPixmap glyph_, disabledGlyph_;
  QColor color_{Qt::lightGray};
};

}  // namespace korvel::widgets
