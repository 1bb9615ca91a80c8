// EMF+ images: bitmaps mapped onto a rectangle or a parallelogram, and metafile images,
// whose own drawing is moved there and clipped to it.
#include "metafile/emfplus/emfplus_interpreter.h"

#include "metafile/common/limits.h"
#include "metafile/common/work_budget.h"
#include "metafile/emfplus/emfplus_geometry.h"
#include "metafile/gdi/device_region.h"
#include "metafile/playback/playback.h"

#include <vector>

namespace korvel::metafile {

using namespace emfplus;

std::optional<bool> EmfPlusInterpreter::PlayImage(uint16_t type, uint16_t flags, ByteReader& r) {
  if (type != rec::DrawImage && type != rec::DrawImagePoints) return std::nullopt;
  r.U32();  // image attributes: colour adjustments are not played
  r.I32();  // the source rectangle's unit: pixels are the only one writers use (or mean)
  const QRectF source = ReadRect(r, false);
  QPointF p0, p1, p2;  // where the source's top-left, top-right and bottom-left corners go
  if (type == rec::DrawImage) {
    const QRectF dest = ReadRect(r, flags & kCompressed);
    p0 = dest.topLeft(), p1 = dest.topRight(), p2 = dest.bottomLeft();
  } else {
    const uint32_t count = r.U32();
    const std::vector<QPointF> points = count == 3 ? ReadRecordPoints(r, 3, flags) : std::vector<QPointF>();
    if (points.size() != 3) return false;
    p0 = points[0], p1 = points[1], p2 = points[2];
  }
  const std::optional<emfplus::Image>& image = objects_.images[ObjectId(flags)];
  if (!r.Ok() || !image) return false;
  if (image->metafile) return DrawMetafile(*image->metafile, p0, p1, p2);
  const std::optional<QTransform> onto = RectOnto(source, p0, p1, p2);
  if (!onto) return false;
  ImageOp op;
  op.image = image->bitmap;
  op.source = source.intersected(QRectF(image->bitmap.rect()));
  op.target = onto->mapRect(op.source);
  op.transform = *onto * state_.ToDevice();
  if (!op.source.isEmpty()) out_.ops.push_back(DrawOp{std::move(op), state_.SharedClip()});
  return true;
}

// A metafile image: its own drawing, moved onto the parallelogram and clipped to it. The
// source rectangle is taken to be the whole picture, which is how images are drawn.
bool EmfPlusInterpreter::DrawMetafile(const Playback& inner, QPointF p0, QPointF p1, QPointF p2) {
  const QRectF frame = inner.list.frame;
  const std::optional<QTransform> onto = RectOnto(frame, p0, p1, p2);
  if (!onto) return false;
  const QTransform innerToOuter = *onto * state_.ToDevice();
  QPainterPath area;
  area.addRect(frame);
  QRegion bounds = PathRegion(innerToOuter.map(area));
  if (state_.ClipArea()) bounds = bounds.intersected(*state_.ClipArea());
  const Clip outerClip = std::make_shared<const QRegion>(bounds);
  // Consecutive operations share their clip: each is mapped once.
  const QRegion* lastInner = nullptr;
  Clip mapped = outerClip;
  for (std::size_t i = 0; i < inner.list.ops.size() && !out_.Full(); ++i) {
    if (!FileWork().Charge(kLoadWorkPerCopiedOp)) break;
    DrawOp op = inner.list.ops.at(i);
    if (op.clip.get() != lastInner) {
      lastInner = op.clip.get();
      mapped = op.clip ? std::make_shared<const QRegion>(TransformedRegion(*op.clip, innerToOuter).intersected(bounds))
                       : outerClip;
    }
    if (auto* p = std::get_if<PathOp>(&op.item)) {
      p->transform *= innerToOuter;
    } else if (auto* t = std::get_if<TextOp>(&op.item)) {
      t->placement *= innerToOuter;
    } else if (auto* m = std::get_if<ImageOp>(&op.item)) {
      m->transform *= innerToOuter;
    }
    op.clip = mapped;
    out_.ops.push_back(std::move(op));
  }
  return true;
}

}  // namespace korvel::metafile
