#include "rendering/neighbour_prefetch.h"

#include "picture/load_picture.h"
#include "picture/picture_errors.h"

#include "rendering/work_pools.h"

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
  // On its one thread: bands would ask the shown picture's threads for help.
  PictureRendering rendering =
      PictureRenderCache::Render(*out.picture, control, showing.pixelRatio, showing.ground, QRect(), &cancel, 1);
  if (!rendering.cancelled) out.rendering = std::move(rendering);
  return out;
}

}  // namespace

NeighbourPrefetch::~NeighbourPrefetch() { Clear(); }

void NeighbourPrefetch::Start(const QString& fileName, const Showing& showing) {
  Clear();
  const std::optional<korvel::picture::FileStamp> stamp = korvel::picture::StampOf(fileName);
  if (!stamp || stamp->size > kMaxPrefetchFileBytes) return;
  stamp_ = stamp;
  fileName_ = fileName;
  job_.Start(ReadAheadPool(), [fileName, showing](const std::atomic<bool>& cancel) {
    RunAtReadAheadPriority();
    return ReadAndRender(fileName, showing, cancel);
  });
}

std::optional<PrefetchedPicture> NeighbourPrefetch::Take(const QString& fileName) {
  if (!job_.Ready() || fileName != fileName_) {
    Clear();  // still under way: the step reads the file itself, at the shown picture's priority
    return std::nullopt;
  }
  std::optional<PrefetchedPicture> taken = job_.Take();
  const bool unchanged = korvel::picture::StampOf(fileName) == stamp_;
  Clear();
  if (!unchanged) return std::nullopt;
  return taken;
}

void NeighbourPrefetch::Clear() {
  job_.Drop();
  fileName_.clear();
  stamp_.reset();
}

}  // namespace korvel::widgets
