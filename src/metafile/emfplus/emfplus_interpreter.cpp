/*
 * Takes EMF+ records one at a time and turns them into changes of the graphics state, stored
 * objects or drawing. Play offers a record to one group of handlers after another until one claims
 * its type. Object records fill numbered slots in objects_, and clip records later look up paths
 * and regions there, so an object has to be read before the record that names it. An object split
 * over several records gathers in pending_ between calls. A false result means that the record
 * does not count as played, which is not always the same as having had no effect.
 */
#include "metafile/emfplus/emfplus_interpreter.h"

#include "metafile/common/limits.h"
#include "metafile/emfplus/emfplus_geometry.h"
#include "metafile/gdi/device_region.h"

#include <cmath>

namespace korvel::metafile {

using namespace emfplus;

bool EmfPlusInterpreter::Play(uint16_t type, uint16_t flags, ByteReader r) {
  // The condition tests whether the optional holds a value, not the bool inside. A handler that
  // knows the type but fails gives false, which ends the search; nullopt passes the record on. The
  // groups share one reader, so a handler must not read before it knows the type is its own.
  if (const std::optional<bool> played = PlayState(type, r)) return *played;
  if (const std::optional<bool> played = PlayObject(type, flags, r)) return *played;
  if (const std::optional<bool> played = PlayFigure(type, flags, r)) return *played;
  if (const std::optional<bool> played = PlayTransform(type, flags, r)) return *played;
  if (const std::optional<bool> played = PlayClip(type, flags, r)) return *played;
  if (const std::optional<bool> played = PlayText(type, flags, r)) return *played;
  if (const std::optional<bool> played = PlayImage(type, flags, r)) return *played;
  return false;
}

std::optional<bool> EmfPlusInterpreter::PlayState(uint16_t type, ByteReader& r) {
  switch (type) {
    case rec::Header: {
      r.U32();  // version
      r.U32();  // flags
      const double dpiX = r.U32(), dpiY = r.U32();
      // A short header or a zero resolution leaves the former value in place, as physical page
      // units are multiplied by it.
      if (r.Ok() && dpiX > 0 && dpiY > 0) state_.SetResolution(QSizeF(dpiX, dpiY));
      return true;
    }
    case rec::EndOfFile:
    case rec::Comment:
    case rec::GetDC:               // hands the drawing to the GDI records; see EmfPlusPlayer::DrawsGdi
    case rec::SetRenderingOrigin:  // hatches start where they fall
    case rec::SetAntiAliasMode:    // the rendering hints (see emfplus_types.h)
    case rec::SetTextRenderingHint:
    case rec::SetTextContrast:
    case rec::SetInterpolationMode:
    case rec::SetPixelOffsetMode:
    case rec::SetCompositingMode:
    case rec::SetCompositingQuality:
    case rec::SerializableObject:  // an image effect: the image is drawn without it
      return true;
    case rec::Save:
    case rec::BeginContainerNoParams: {
      const uint32_t id = r.U32();
      // The id is checked before anything is kept, so a short record does not store a state under
      // a meaningless id.
      if (!r.Ok()) return false;
      if (type == rec::BeginContainerNoParams)
        state_.BeginContainer(id);
      else
        state_.Save(id);
      return true;
    }
    case rec::BeginContainer: {
      const QRectF dest = ReadRect(r, false), source = ReadRect(r, false);
      const uint32_t id = r.U32();
      // The destination stands first in the record, but the map runs from source to destination. A
      // source without width or height has no such map; the record then fails before a state is
      // kept.
      const std::optional<QTransform> sourceOnto = RectOnto(source, dest.topLeft(), dest.topRight(), dest.bottomLeft());
      if (!r.Ok() || !sourceOnto) return false;
      state_.BeginContainer(id, *sourceOnto);
      return true;
    }
    case rec::Restore:
    // Saved states and containers lie in one list, so both records end in the same search by id.
    case rec::EndContainer: state_.Restore(r.U32()); return r.Ok();
    default: return std::nullopt;
  }
}

std::optional<bool> EmfPlusInterpreter::PlayTransform(uint16_t type, uint16_t flags, ByteReader& r) {
  switch (type) {
    case rec::SetWorldTransform: state_.SetWorld(ReadMatrix(r)); return r.Ok();
    case rec::ResetWorldTransform: state_.ResetWorld(); return true;
    case rec::MultiplyWorldTransform: state_.CombineWorld(ReadMatrix(r), flags & kAppend); return r.Ok();
    case rec::TranslateWorldTransform: {
      const double dx = r.F32(), dy = r.F32();
      // The append flag decides which transform acts first. In a world scaled by 2, a translation
      // of 10 moves by 20 page units when put before the world and by 10 when appended.
      state_.CombineWorld(QTransform::fromTranslate(dx, dy), flags & kAppend);
      return r.Ok();
    }
    case rec::ScaleWorldTransform: {
      const double sx = r.F32(), sy = r.F32();
      state_.CombineWorld(QTransform::fromScale(sx, sy), flags & kAppend);
      return r.Ok();
    }
    case rec::RotateWorldTransform: state_.CombineWorld(QTransform().rotate(r.F32()), flags & kAppend); return r.Ok();
    case rec::SetPageTransform: {
      const double scale = r.F32();
      // The unit travels in the record's flags; only the scale is in the data.
      state_.SetPage(PageUnitOf(flags), scale);
      return r.Ok();
    }
    default: return std::nullopt;
  }
}

std::optional<bool> EmfPlusInterpreter::PlayClip(uint16_t type, uint16_t flags, ByteReader& r) {
  switch (type) {
    case rec::ResetClip: state_.ResetClip(); return true;
    case rec::SetClipRect: {
      QPainterPath area;
      area.addRect(ReadRect(r, false));
      // Checked before combining, so that a rectangle cut short does not alter the clip.
      if (!r.Ok()) return false;
      state_.CombineClip(area, CombineModeOf(flags));
      return true;
    }
    case rec::SetClipPath: {
      const std::optional<QPainterPath>& path = objects_.paths[ObjectId(flags)];
      // An empty slot, whether never filled or left by a failed read, fails the record and keeps
      // the clip.
      if (!path) return false;
      state_.CombineClip(*path, CombineModeOf(flags));
      return true;
    }
    case rec::SetClipRegion: {
      const std::optional<emfplus::Region>& region = objects_.regions[ObjectId(flags)];
      if (!region) return false;
      // An infinite region goes in as a device region, without passing through the world
      // transform, and its area is not looked at. The mode still applies: excluding it leaves an
      // empty clip.
      if (region->infinite)
        state_.CombineDeviceClip(UniverseRegion(), CombineModeOf(flags));
      else
        state_.CombineClip(region->area, CombineModeOf(flags));
      return true;
    }
    case rec::OffsetClip: {
      const double dx = r.F32(), dy = r.F32();
      // A value that is not finite would otherwise go through the matrix into the region's
      // coordinates.
      if (!r.Ok() || !std::isfinite(dx) || !std::isfinite(dy)) return false;
      state_.OffsetClip(QPointF(dx, dy));
      return true;
    }
    default: return std::nullopt;
  }
}

std::optional<bool> EmfPlusInterpreter::PlayObject(uint16_t type, uint16_t flags, ByteReader& r) {
  if (type != rec::Object) return std::nullopt;
  if (flags & kContinued) {
    const uint32_t total = r.U32();
    if (!r.Ok()) return false;
    const uint16_t key = WithoutContinuation(flags);
    // Pieces belong together when their flags match apart from the continuation bit, which covers
    // both object type and id. A piece with other flags drops what was gathered and starts afresh.
    if (!pending_ || pending_->flags != key) pending_ = PendingObject{key, total, {}};
    // Each piece repeats the total size. A total over the bound, or one that differs from the
    // first piece's, discards the whole object before more bytes are added.
    if (qint64(total) > kMaxEmfPlusObjectBytes || pending_->total != qint64(total)) {
      pending_.reset();
      return false;
    }
    // The piece is what remains of the record after the total.
    const QByteArrayView piece = r.Bytes().sliced(r.Position());
    // Bytes beyond the total are cut off: with a total of 10, pieces of 8 and 4 bytes add 8 and
    // then 2.
    pending_->bytes.append(piece.first(std::min<qsizetype>(piece.size(), total - pending_->bytes.size())));
    // An unfinished object counts as played; whether it can be read is known only with the piece
    // that completes it.
    if (pending_->bytes.size() < pending_->total) return true;
    // The bytes are moved to a local that outlives the reader over them, and pending_ is cleared
    // first, so a failed read leaves nothing behind for the next object.
    const QByteArray whole = std::move(pending_->bytes);
    pending_.reset();
    return ReadWholeObject(key, ByteReader(whole));
  }
  pending_.reset();
  return ReadWholeObject(flags, r);
}

bool EmfPlusInterpreter::ReadWholeObject(uint16_t flags, ByteReader r) {
  const int id = ObjectId(flags);
  switch (ObjectTypeOf(flags)) {
    // The slot is assigned before the result is tested, here and for the other kinds. A failed
    // read thus replaces the object that had the id, and later records do not draw with an
    // outdated one.
    case ObjectType::Brush: objects_.brushes[id] = ReadBrush(r, bitmaps_); return bool(objects_.brushes[id]);
    case ObjectType::Pen: {
      // A pen whose lines end in shapes is kept for files that have nothing else, but the
      // record counts as not played, so that GDI stand-ins, which carry the shapes as the
      // writing program drew them, are drawn where there are some.
      bool plainEnds = true;
      objects_.pens[id] = ReadPen(r, bitmaps_, &plainEnds);
      // False can come back with the slot filled, so the result does not tell whether later
      // records will find the pen.
      return objects_.pens[id] && plainEnds;
    }
    case ObjectType::Path: objects_.paths[id] = ReadPath(r); return bool(objects_.paths[id]);
    case ObjectType::Region: objects_.regions[id] = ReadRegion(r); return bool(objects_.regions[id]);
    case ObjectType::Image: objects_.images[id] = ReadImage(r, bitmaps_); return bool(objects_.images[id]);
    case ObjectType::Font: objects_.fonts[id] = ReadFont(r); return bool(objects_.fonts[id]);
    // Unlike the other stored kinds, a string format counts as played whatever the read gives.
    case ObjectType::StringFormat: objects_.formats[id] = ReadStringFormat(r); return true;
    case ObjectType::ImageAttributes: return true;  // not played (see PlayImage)
    default: return false;                          // and custom line caps alone: a pen carries its own
  }
}

}  // namespace korvel::metafile
