#include "vcl/image_control.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace korvel::vcl {

namespace {
// How long the size of a slow picture must stay unchanged before it is drawn anew.
constexpr int kSettleMs = 150;
}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  settleTimer_.setSingleShot(true);
  settleTimer_.setInterval(kSettleMs);
  connect(&settleTimer_, &QTimer::timeout, this, [this] {
    renderAtSettledSize_ = true;
    update();
  });
  if (parent) parent->installEventFilter(this);
  FillParent();
}

void TImage::SetPicture(std::unique_ptr<korvel::picture::Picture> picture) {
  picture_ = std::move(picture);
  rendering_.Clear();
  settleTimer_.stop();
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
  if (picture_->drawsAtOwnSize()) {
    picture_->paint(painter, QRectF(QPointF(0, 0), QSizeF(picture_->size())));
    return;
  }
  // While a slow picture is being resized (a window manager's resize steps), its old
  // rendering is shown scaled; it is drawn anew once the size has stayed put for a moment.
  const bool allowScaledOld = !renderAtSettledSize_;
  renderAtSettledSize_ = false;
  const auto outcome = rendering_.Draw(painter, *picture_, size(), devicePixelRatioF(),
                                       palette().color(QPalette::Window), allowScaledOld);
  if (outcome == PictureRenderCache::Outcome::ScaledOld) settleTimer_.start();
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
