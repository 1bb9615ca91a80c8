#include "widgets/image_control.h"

#include "rendering/work_pools.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace korvel::widgets {
namespace {
// While the size keeps changing (a drag), how long it must stay unchanged before a slow
// picture is rendered anew. A change after a quiet spell as long (a maximise, a restore, the
// first step of a drag) starts the rendering at once: the wait would be most of it.
constexpr int kSettleMs = 150;
// How long a paint waits for a rendering it started: a picture that renders within a frame is
// shown at once, without the ground showing first; a slower one is shown when it is ready.
constexpr std::chrono::milliseconds kFrameWait{16};
}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  settleTimer_.setSingleShot(true);
  settleTimer_.setInterval(kSettleMs);
  connect(&settleTimer_, &QTimer::timeout, this, &TImage::StartRenderingAtSettledSize);
  connect(&renderingJob_.Watcher(), &QFutureWatcher<void>::finished, this, &TImage::AdoptFinishedRendering);
  if (parent) parent->installEventFilter(this);
  FillParent();
}

// A rendering still under way holds its own reference to the picture; it is told to stop and
// let go of, so that neither closing nor a new picture waits for it.
TImage::~TImage() = default;

void TImage::SetPicture(std::shared_ptr<const korvel::picture::Picture> picture) {
  renderingJob_.Drop();  // its result would be dropped anyway
  picture_ = std::move(picture);
  ++pictureGeneration_;
  rendering_.Clear();
  settleTimer_.stop();
  update();
}

void TImage::SetPicture(std::shared_ptr<const korvel::picture::Picture> picture, PictureRendering rendering) {
  SetPicture(std::move(picture));
  if (!rendering.image.isNull()) rendering_.Adopt(std::move(rendering));
}

void TImage::RenderAheadAt(QSize size) {
  if (!picture_ || picture_->DrawsAtOwnSize() || size.isEmpty() ||
      rendering_.Holds(size, devicePixelRatioF(), Ground()))
    return;
  StartRendering(KeyFor(size, QRect()));
}

bool TImage::RenderingKey::Covers(const RenderingKey& wanted) const {
  return generation == wanted.generation && size == wanted.size && pixelRatio == wanted.pixelRatio &&
         ground == wanted.ground && (area.isEmpty() || area.contains(wanted.area));
}

TImage::RenderingKey TImage::KeyFor(QSize size, QRect area) const {
  return {pictureGeneration_, size, devicePixelRatioF(), Ground(), area};
}

void TImage::StartRendering(const RenderingKey& key) {
  renderingKey_ = key;
  renderingWaitedFor_ = false;
  renderingJob_.Start(ShownPicturePool(), [picture = picture_, key](const std::atomic<bool>& cancel) {
    return PictureRenderCache::Render(*picture, key.size, key.pixelRatio, key.ground, key.area, &cancel);
  });
}

// A rendering that failed or was stopped leaves the old one; the key stays, so that it is not
// started again at the same size.
void TImage::AdoptFinishedRendering() {
  if (!renderingJob_.Ready()) return;
  PictureRendering rendering;
  try {
    rendering = renderingJob_.Take();
  } catch (...) {
    return;
  }
  if (renderingKey_.generation != pictureGeneration_ || rendering.image.isNull() || rendering.cancelled) return;
  rendering_.Adopt(std::move(rendering));
  update();
}

int TImage::PictureWidth() const { return picture_ ? picture_->Size().width() : 0; }
int TImage::PictureHeight() const { return picture_ ? picture_->Size().height() : 0; }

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

// The colour the control sits on: the window's background shows through around the picture.
QColor TImage::Ground() const { return palette().color(QPalette::Window); }

void TImage::paintEvent(QPaintEvent*) {
  if (!picture_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (picture_->DrawsAtOwnSize()) {
    picture_->Paint(painter, QRectF(QPointF(0, 0), QSizeF(picture_->Size())));  // an icon: small
    return;
  }
  const qreal ratio = devicePixelRatioF();
  const QRect visible = VisibleArea();
  if (!rendering_.Holds(size(), ratio, Ground(), visible)) {
    const RenderingKey wanted = KeyFor(size(), visible);
    const QSize devicePixels = (QSizeF(visible.size()) * ratio).toSize();
    const bool slow =
        rendering_.SlowToRenderAt(devicePixels) || !picture_->ReadyToPaintAt((QSizeF(size()) * ratio).toSize());
    const bool underWay = renderingKey_.Covers(wanted);
    const bool newSize = size() != lastPaintedSize_;
    const bool quiet = !lastNewSize_.isValid() || lastNewSize_.elapsed() >= kSettleMs;
    if (newSize) {
      lastPaintedSize_ = size();
      lastNewSize_.start();
    }
    if (slow && !underWay && !(newSize && quiet)) {
      // A drag: the old rendering stands in while the size keeps changing, and a rendering for
      // a size already left would only take the cores from its frames.
      if (renderingJob_.Started()) {
        renderingJob_.Drop();
        renderingKey_ = {};
      }
      settleTimer_.start();
    } else {
      if (!underWay) StartRendering(wanted);
      if (!renderingWaitedFor_ && renderingJob_.Started()) {
        renderingWaitedFor_ = true;
        if (renderingJob_.WaitFor(kFrameWait)) AdoptFinishedRendering();
      }
    }
  }
  rendering_.DrawHeld(painter, size(), ratio, Ground(), visible, true);
}

QRect TImage::VisibleArea() const {
  const QScreen* shownOn = screen();
  if (!shownOn) return rect();
  const QRect onScreen(mapFromGlobal(shownOn->geometry().topLeft()), shownOn->geometry().size());
  const QRect visible = rect() & onScreen;
  return visible.isEmpty() ? rect() : visible;
}

void TImage::StartRenderingAtSettledSize() {
  const QRect area = VisibleArea();
  if (!picture_ || rendering_.Holds(size(), devicePixelRatioF(), Ground(), area)) return;
  const RenderingKey wanted = KeyFor(size(), area);
  if (!renderingKey_.Covers(wanted)) StartRendering(wanted);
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

}  // namespace korvel::widgets
