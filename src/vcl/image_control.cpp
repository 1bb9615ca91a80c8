#include "vcl/image_control.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace korvel::vcl {

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  if (parent) parent->installEventFilter(this);
  FillParent();
}

void TImage::SetPicture(std::unique_ptr<korvel::picture::Picture> picture) {
  picture_ = std::move(picture);
  update();
}

int TImage::PictureWidth() const { return picture_ ? picture_->size().width() : 0; }
int TImage::PictureHeight() const { return picture_ ? picture_->size().height() : 0; }

void TImage::SetAlign(TAlign align) {
  align_ = align;
  FillParent();
}

void TImage::SetClientMargin(int margin) {
  margin_ = margin;
  FillParent();
}

void TImage::FillParent() {
  if (align_ != TAlign::alClient || !parentWidget()) return;
  setGeometry(parentWidget()->rect().adjusted(margin_, margin_, -margin_, -margin_));
}

bool TImage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) FillParent();
  return QWidget::eventFilter(watched, event);
}

void TImage::paintEvent(QPaintEvent*) {
  if (!picture_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (picture_->drawsAtOwnSize())
    picture_->paint(painter, QRectF(QPointF(0, 0), QSizeF(picture_->size())));
  else
    picture_->paint(painter, QRectF(rect()));
}

void TImage::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseDown(event->button(), p.x(), p.y());
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseMove(p.x(), p.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseUp(event->button(), p.x(), p.y());
}

// The second press of a double click arrives as a double-click event: the picture
// dialog opens first, then the press is handled like any other.
void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
  emit DoubleClick();
  mousePressEvent(event);
}

}  // namespace korvel::vcl
