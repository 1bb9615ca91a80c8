#include "widgets/image_control.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QScreen>
#include <QThreadPool>

namespace korvel::widgets {
namespace {
// While the size keeps changing (a drag), how long it must stay unchanged before a slow
// picture is rendered anew. A change after a quiet spell as long (a maximise, a restore, the
// first step of a drag) starts the rendering at once: the wait would be most of it.
constexpr int kSettleMs = 150;
}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  settleTimer_.setSingleShot(true);
  settleTimer_.setInterval(kSettleMs);
  connect(&settleTimer_, &QTimer::timeout, this, &TImage::StartBackgroundRendering);
  connect(&backgroundRendering_, &QFutureWatcher<PictureRendering>::finished, this, &TImage::AdoptBackgroundRendering);
  if (parent) parent->installEventFilter(this);
  FillParent();
}

// A rendering still under way holds its own reference to the picture; it is told to stop and
// waited for, so that the program does not end under a worker that paints, nor wait for a
// long rendering nobody will see.
TImage::~TImage() {
  DropRenderingAhead();
  if (backgroundCancel_) *backgroundCancel_ = true;
  backgroundRendering_.waitForFinished();
}

void TImage::SetPicture(std::shared_ptr<const korvel::picture::Picture> picture) {
  DropRenderingAhead();
  if (backgroundCancel_) *backgroundCancel_ = true;  // its result would be dropped anyway
  picture_ = std::move(picture);
  ++pictureGeneration_;  // a rendering of the old picture under way is dropped when it arrives
  rendering_.Clear();
  settleTimer_.stop();
  backgroundRenderingWanted_ = false;
  scaledOldSize_ = QSize();
  update();
}

void TImage::SetPicture(std::shared_ptr<const korvel::picture::Picture> picture, PictureRendering rendering) {
  SetPicture(std::move(picture));
  if (!rendering.image.isNull()) rendering_.Adopt(std::move(rendering));
}

void TImage::RenderAheadAt(QSize size) {
  DropRenderingAhead();
  if (!picture_ || picture_->DrawsAtOwnSize() || size.isEmpty() ||
      rendering_.Holds(size, devicePixelRatioF(), Ground()))
    return;
  auto promise = std::make_shared<std::promise<PictureRendering>>();
  renderingAhead_ = promise->get_future();
  renderingAheadSize_ = size;
  renderingAheadCancel_ = std::make_shared<std::atomic<bool>>(false);
  QThreadPool::globalInstance()->start([promise, cancel = renderingAheadCancel_, picture = picture_, size,
                                        ratio = devicePixelRatioF(), ground = Ground()] {
    try {
      promise->set_value(PictureRenderCache::Render(*picture, size, ratio, ground, QRect(), cancel.get()));
    } catch (...) {
      promise->set_value({});  // the paint renders it itself, and meets the failure there
    }
  });
}

// A promise's future lets go without waiting: the worker finishes into a state nobody reads.
void TImage::DropRenderingAhead() {
  if (renderingAheadCancel_) *renderingAheadCancel_ = true;
  renderingAheadCancel_.reset();
  renderingAhead_ = {};
}

// The rendering ahead, if the control took the size it was made for and it covers the part
// to be drawn; it is waited for, as a rendering here would take as long.
void TImage::AdoptRenderingAhead(QRect area) {
  if (!renderingAhead_.valid()) return;
  if (renderingAheadSize_ == size()) {
    PictureRendering rendering = renderingAhead_.get();
    if (!rendering.image.isNull() && !rendering.cancelled && rendering.area.contains(area))
      rendering_.Adopt(std::move(rendering));
  }
  DropRenderingAhead();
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
    picture_->Paint(painter, QRectF(QPointF(0, 0), QSizeF(picture_->Size())));
    return;
  }
  const QRect visible = VisibleArea();
  AdoptRenderingAhead(visible);
  const auto outcome = rendering_.Draw(painter, *picture_, size(), devicePixelRatioF(), Ground(), visible);
  if (outcome != PictureRenderCache::Outcome::ScaledOld) return;
  if (size() == scaledOldSize_) return;  // an expose at a size already on its way
  const bool quiet = !lastResize_.isValid() || lastResize_.elapsed() >= kSettleMs;
  scaledOldSize_ = size();
  lastResize_.start();
  if (quiet) {
    settleTimer_.stop();
    StartBackgroundRendering();
  } else {
    // A drag: the rendering for a size already left would only take the cores from its frames.
    if (backgroundRendering_.isRunning() && backgroundSize_ != size() && backgroundCancel_) *backgroundCancel_ = true;
    settleTimer_.start();
  }
}

QRect TImage::VisibleArea() const {
  const QScreen* shownOn = screen();
  if (!shownOn) return rect();
  const QRect onScreen(mapFromGlobal(shownOn->geometry().topLeft()), shownOn->geometry().size());
  const QRect visible = rect() & onScreen;
  return visible.isEmpty() ? rect() : visible;
}

void TImage::StartBackgroundRendering() {
  const QRect area = VisibleArea();
  if (!picture_ || rendering_.Holds(size(), devicePixelRatioF(), Ground(), area)) return;
  if (backgroundRendering_.isRunning()) {
    if (backgroundSize_ == size() && backgroundArea_.contains(area)) return;  // already on its way
    // One worker at a time; the one for a size gone is told to stop, and the latest follows.
    if (backgroundCancel_) *backgroundCancel_ = true;
    backgroundRenderingWanted_ = true;
    return;
  }
  backgroundSize_ = size();
  backgroundArea_ = area;
  backgroundGeneration_ = pictureGeneration_;
  backgroundCancel_ = std::make_shared<std::atomic<bool>>(false);
  auto promise = std::make_shared<QPromise<PictureRendering>>();
  backgroundRendering_.setFuture(promise->future());
  QThreadPool::globalInstance()->start([promise, cancel = backgroundCancel_, picture = picture_, size = size(),
                                        ratio = devicePixelRatioF(), ground = Ground(), area] {
    promise->start();
    promise->addResult(PictureRenderCache::Render(*picture, size, ratio, ground, area, cancel.get()));
    promise->finish();
  });
}

void TImage::AdoptBackgroundRendering() {
  const QFuture<PictureRendering> future = backgroundRendering_.future();
  if (backgroundGeneration_ == pictureGeneration_ && future.resultCount() > 0) {
    PictureRendering result = future.result();
    if (!result.image.isNull() && !result.cancelled) {
      rendering_.Adopt(std::move(result));
      scaledOldSize_ = QSize();
      update();
    }
  }
  if (backgroundRenderingWanted_) {
    backgroundRenderingWanted_ = false;
    StartBackgroundRendering();
  }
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
