#include "rendering/neighbour_prefetch.h"

#include "picture/load_picture.h"
#include "picture/picture_errors.h"

#include <QThreadPool>

namespace korvel::widgets {
namespace {

std::optional<PrefetchedPicture> ReadAndRender(const QString& fileName, const NeighbourPrefetch::Showing& showing,
                                               const std::atomic<bool>& cancel) {
  PrefetchedPicture out;
  try {
    out.picture = korvel::picture::LoadPictureFile(fileName, showing.cover);
  } catch (const korvel::picture::PictureError&) {
    return std::nullopt;  // the step reads it again and reports as it always does
  }
  if (out.picture->DrawsAtOwnSize()) return out;
  const korvel::rules::ControlSize size =
      korvel::rules::ShownControlSize(showing.layout, out.picture->Size().width(), out.picture->Size().height());
  const QSize control(size.width, size.height);
  if (control.isEmpty() || control.width() > showing.layout.screenWidth ||
      control.height() > showing.layout.screenHeight)
    return out;
  PictureRendering rendering =
      PictureRenderCache::Render(*out.picture, control, showing.pixelRatio, showing.ground, QRect(), &cancel);
  if (!rendering.cancelled) out.rendering = std::move(rendering);
  return out;
}

}  // namespace

// Shared by the worker and the window, so that either may let go first.
struct NeighbourPrefetch::Job {
  std::atomic<bool> cancelRendering{false};
  std::promise<std::optional<PrefetchedPicture>> result;
};

NeighbourPrefetch::~NeighbourPrefetch() { Clear(); }

void NeighbourPrefetch::Start(const QString& fileName, const Showing& showing) {
  Clear();
  const std::optional<korvel::picture::FileStamp> stamp = korvel::picture::StampOf(fileName);
  if (!stamp || stamp->size > kMaxPrefetchFileBytes) return;
  stamp_ = stamp;
  fileName_ = fileName;
  job_ = std::make_shared<Job>();
  result_ = job_->result.get_future();
  QThreadPool::globalInstance()->start([job = job_, fileName, showing] {
    job->result.set_value(ReadAndRender(fileName, showing, job->cancelRendering));
  });
}

std::optional<PrefetchedPicture> NeighbourPrefetch::Take(const QString& fileName) {
  if (!result_.valid() || fileName != fileName_) return std::nullopt;
  job_->cancelRendering = true;  // a rendering not finished by now would only delay the step
  std::optional<PrefetchedPicture> taken = result_.get();
  const bool unchanged = korvel::picture::StampOf(fileName) == stamp_;
  Clear();
  if (!unchanged) return std::nullopt;
  return taken;
}

void NeighbourPrefetch::Clear() {
  if (job_) job_->cancelRendering = true;
  job_.reset();
  result_ = {};
  fileName_.clear();
  stamp_.reset();
}

}  // namespace korvel::widgets
