// Enhanced metafiles: the header, the record loop, the frame.
#include "metafile/metafile.h"
#include "metafile/emf/emf_interpreter.h"
#include "metafile/emf/emf_types.h"
#include "metafile/emfplus/emfplus_player.h"
#include "metafile/common/limits.h"
#include "metafile/common/work_budget.h"
#include "metafile/playback/playback.h"
#include "metafile/playback/record_walk.h"

#include <bitset>
#include <cmath>
#include <optional>

namespace korvel::metafile {

namespace {
constexpr uint32_t kSignature = 0x464D4520;          // " EMF"
constexpr uint32_t kEmfPlusIdentifier = 0x2B464D45;  // "EMF+"
constexpr double kFineDeviceUnits = 8000;            // device units across the frame, at least

struct EmfHeader {
  QRectF bounds;  // device pixels, inclusive
  QRectF frame;   // 0.01 mm, inclusive
  QSizeF devicePixels;
  QSizeF deviceMillimetres;
  QSizeF deviceMicrometresAsMm;  // the same size in finer units, when the header has it
  uint32_t size = 0;
};

std::optional<EmfHeader> ReadHeader(QByteArrayView bytes) {
  ByteReader r(bytes);
  const uint32_t type = r.U32();
  const uint32_t size = r.U32();
  EmfHeader h;
  h.size = size;
  const int32_t bl = r.I32(), bt = r.I32(), br = r.I32(), bb = r.I32();
  const int32_t fl = r.I32(), ft = r.I32(), fr = r.I32(), fb = r.I32();
  const uint32_t signature = r.U32();
  r.U32();  // version
  r.U32();  // bytes
  r.U32();  // records
  r.U16();  // handles
  r.U16();
  const uint32_t descriptionLength = r.U32();
  const uint32_t descriptionOffset = r.U32();
  r.U32();  // palette entries
  const int32_t devW = r.I32(), devH = r.I32(), mmW = r.I32(), mmH = r.I32();
  if (!r.Ok() || type != emr::HEADER || signature != kSignature || size < 88 || size > uint64_t(bytes.size()))
    return std::nullopt;
  h.bounds = QRectF(QPointF(bl, bt), QPointF(br + 1.0, bb + 1.0));
  h.frame = QRectF(QPointF(fl, ft), QPointF(fr, fb));
  h.devicePixels = QSizeF(devW, devH);
  h.deviceMillimetres = QSizeF(mmW, mmH);
  // The header's extensions end where the description (or pixel format) begins.
  uint32_t fixedEnd = size;
  if (descriptionLength > 0 && descriptionOffset >= 88) fixedEnd = std::min(fixedEnd, descriptionOffset);
  if (fixedEnd >= 100) {
    ByteReader pixelFormat(bytes);
    pixelFormat.Seek(88);
    const uint32_t cb = pixelFormat.U32(), off = pixelFormat.U32();
    if (cb > 0 && off >= 88) fixedEnd = std::min(fixedEnd, off);
  }
  if (fixedEnd >= 108) {
    // szlMicrometers gives the reference size more exactly, when it is the same size.
    ByteReader more(bytes);
    more.Seek(100);
    const int32_t umW = more.I32(), umH = more.I32();
    const QSizeF micro(umW / 1000.0, umH / 1000.0);
    const auto agrees = [](double a, double b) { return b <= 0 || (a > b * 0.5 && a < b * 2); };
    if (more.Ok() && umW > 0 && umH > 0 && agrees(micro.width(), mmW) && agrees(micro.height(), mmH))
      h.deviceMicrometresAsMm = micro;
  }
  if (h.devicePixels.width() <= 0 || h.devicePixels.height() <= 0 || h.deviceMillimetres.width() <= 0 ||
      h.deviceMillimetres.height() <= 0) {
    h.devicePixels = QSizeF(1024, 768);
    h.deviceMillimetres = QSizeF(1024 * 25.4 / 96, 768 * 25.4 / 96);
    h.deviceMicrometresAsMm = QSizeF();
  }
  return h;
}

QPointF PerMm(QSizeF pixels, QSizeF millimetres) {
  return QPointF(pixels.width() / millimetres.width(), pixels.height() / millimetres.height());
}

double FrameMiss(const EmfHeader& h, QPointF perMm) {
  const QRectF frame(h.frame.left() * perMm.x() / 100, h.frame.top() * perMm.y() / 100,
                     h.frame.width() * perMm.x() / 100, h.frame.height() * perMm.y() / 100);
  const QRectF b = h.bounds.normalized();
  const QRectF f = frame.normalized();
  return std::abs(f.left() - b.left()) + std::abs(f.top() - b.top()) + std::abs(f.right() - b.right()) +
         std::abs(f.bottom() - b.bottom());
}

// Writers round the reference device's size to whole millimetres, or fill in the micrometre
// size from another device: of the two, the one that maps the frame onto the drawn bounds
// is the one the frame was measured with.
QPointF DevicePerMillimetre(const EmfHeader& h) {
  const QPointF coarse = PerMm(h.devicePixels, h.deviceMillimetres);
  if (h.deviceMicrometresAsMm.isEmpty()) return coarse;
  const QPointF fine = PerMm(h.devicePixels, h.deviceMicrometresAsMm);
  if (h.bounds.width() <= 1 || h.bounds.height() <= 1 || h.frame.normalized().isEmpty()) return fine;
  return FrameMiss(h, fine) <= FrameMiss(h, coarse) ? fine : coarse;
}

QString RecordLabel(uint32_t type) {
  if (const char* name = EmfRecordName(type)) return QString::fromLatin1(name);
  return QStringLiteral("EMR_%1").arg(type);
}

// Records whose playing touches nothing Qt sets up with the GUI application: drawing state,
// pens without a bitmap and plain brushes, lines, figures and paths, clip rectangles.
// clang-format off
constexpr uint32_t kDrawnWithoutGui[] = {
    emr::POLYBEZIER, emr::POLYGON, emr::POLYLINE, emr::POLYBEZIERTO, emr::POLYLINETO, emr::POLYPOLYLINE,
    emr::POLYPOLYGON, emr::SETWINDOWEXTEX, emr::SETWINDOWORGEX, emr::SETVIEWPORTEXTEX, emr::SETVIEWPORTORGEX,
    emr::SETMAPMODE, emr::SETBKMODE, emr::SETPOLYFILLMODE, emr::SETROP2, emr::SETTEXTALIGN, emr::SETTEXTCOLOR,
    emr::SETBKCOLOR, emr::MOVETOEX, emr::EXCLUDECLIPRECT, emr::INTERSECTCLIPRECT, emr::SCALEVIEWPORTEXTEX,
    emr::SCALEWINDOWEXTEX, emr::SAVEDC, emr::RESTOREDC, emr::SETWORLDTRANSFORM, emr::MODIFYWORLDTRANSFORM,
    emr::SELECTOBJECT, emr::CREATEPEN, emr::CREATEBRUSHINDIRECT, emr::DELETEOBJECT, emr::ANGLEARC, emr::ELLIPSE,
    emr::RECTANGLE, emr::ROUNDRECT, emr::ARC, emr::CHORD, emr::PIE, emr::LINETO, emr::ARCTO, emr::SETARCDIRECTION,
    emr::SETMITERLIMIT, emr::BEGINPATH, emr::ENDPATH, emr::CLOSEFIGURE, emr::FILLPATH, emr::STROKEANDFILLPATH,
    emr::STROKEPATH, emr::ABORTPATH, emr::POLYBEZIER16, emr::POLYGON16, emr::POLYLINE16, emr::POLYBEZIERTO16,
    emr::POLYLINETO16, emr::POLYPOLYLINE16, emr::POLYPOLYGON16};
// clang-format on

bool DrawsWithoutGui(uint32_t type, ByteReader record) {
  if (type == emr::EXTCREATEPEN) {  // unless the pen is drawn with a bitmap
    record.Skip(16);
    const uint32_t bitmapInfoBytes = record.U32();
    record.Skip(4);
    return record.Ok() && bitmapInfoBytes == 0 && record.U32() == 0 && record.Ok();
  }
  static const std::bitset<256> drawn = [] {
    std::bitset<256> set;
    for (const uint32_t t : kDrawnWithoutGui) set.set(t);
    return set;
  }();
  return type < drawn.size() && drawn.test(type);
}

// How EMF frames its records: a type and a size in bytes, a multiple of four.
struct EmfRecords {
  static constexpr qsizetype kHeadBytes = 8;
  static constexpr bool kEndIsTallied = true;
  static RecordHead ReadHead(ByteReader& r) {
    const uint32_t type = r.U32();
    const uint32_t size = r.U32();
    return {type, size, qint64(size)};
  }
  static RecordKind Classify(const RecordHead& head, qint64 remaining) {
    if (head.size < 8 || head.size % 4 != 0) return RecordKind::BadSize;
    if (head.bytes > remaining + 8) return RecordKind::PastEnd;
    return head.type == emr::EOF_ ? RecordKind::End : RecordKind::Record;
  }
  static ByteReader Body(ByteReader& r, qsizetype at, const RecordHead& head) {
    r.Seek(at);
    return r.Take(head.bytes);
  }
  static bool DrawsWithoutGui(uint32_t type, const ByteReader& record) {
    return metafile::DrawsWithoutGui(type, record);
  }
  static QString Label(uint32_t type) { return RecordLabel(type); }
};

// The EMF+ records a comment carries (after the identifier); empty for any other record.
QByteArrayView EmfPlusRecordsOf(uint32_t type, const ByteReader& record) {
  if (type != emr::GDICOMMENT || record.Bytes().size() < 16) return {};
  ByteReader comment = record;
  comment.Skip(8);
  const uint32_t dataSize = comment.U32();
  if (comment.U32() != kEmfPlusIdentifier || dataSize < 4 || dataSize > record.Bytes().size() - 12) return {};
  return record.Bytes().sliced(16, dataSize - 4);
}

// The first record after the header carries EMF+ records: the file was made for EMF+ playback.
bool OpensWithEmfPlus(QByteArrayView bytes, qsizetype start) {
  ByteReader r(bytes);
  r.Seek(start);
  const uint32_t type = r.U32(), size = r.U32();
  r.U32();  // the comment's data size
  return r.Ok() && type == emr::GDICOMMENT && size >= 16 && r.U32() == kEmfPlusIdentifier;
}

// One playback of the records into out. With emfPlus, EMF+ records draw too: in a file made
// for EMF+ playback in place of the GDI records that stand in for them (all but those the EMF+
// records hand the drawing to), elsewhere among the GDI records, where they are. False when
// the EMF+ records cannot stand on their own: one of them was not played, or in a file made
// for them they lack their header or draw nothing.
bool PlayPass(QByteArrayView bytes, qsizetype start, QPointF perMm, double refine, bool emfPlus, Playback& out) {
  const bool madeForEmfPlus = OpensWithEmfPlus(bytes, start);
  DeviceContext dc(out.list, perMm, refine);
  EmfInterpreter interpreter(dc);
  std::optional<EmfPlusPlayer> player;
  if (emfPlus) player.emplace(out.list, refine, out.stats);
  ByteReader r(bytes);
  r.Seek(start);
  WalkRecords<EmfRecords>(r, out, [&](uint32_t type, const ByteReader& record, const RecordHead&) {
    const QByteArrayView plus = EmfPlusRecordsOf(type, record);
    if (player && !plus.isEmpty()) player->PlayComment(plus);
    const bool drawsGdi = !player || !madeForEmfPlus || player->DrawsGdi();
    return drawsGdi ? interpreter.Play(type, record) : true;
  });
  if (!player) return true;
  return player->PlayedAll() && (!madeForEmfPlus || (player->MetHeader() && !out.list.ops.empty()));
}
}  // namespace

bool LooksLikeEmf(QByteArrayView bytes) {
  ByteReader r(bytes);
  const uint32_t type = r.U32();
  r.Skip(36);
  return type == emr::HEADER && r.U32() == kSignature;
}

std::optional<Playback> PlayEmf(QByteArrayView bytes) {
  const FileWorkScope work;
  const std::optional<EmfHeader> header = ReadHeader(bytes);
  if (!header) return std::nullopt;
  const QPointF perMm = DevicePerMillimetre(*header);
  // The frame in 0.01 mm, inclusive of its far edge, in device pixels.
  QRectF frame(header->frame.left() * perMm.x() / 100, header->frame.top() * perMm.y() / 100,
               (header->frame.width()) * perMm.x() / 100, (header->frame.height()) * perMm.y() / 100);
  frame = frame.normalized();
  QSizeF sizeMm(std::abs(header->frame.width()) / 100.0, std::abs(header->frame.height()) / 100.0);
  if (frame.width() <= 0 || frame.height() <= 0 || !std::isfinite(frame.width())) {
    frame = header->bounds.normalized();
    sizeMm = QSizeF(frame.width() / perMm.x(), frame.height() / perMm.y());
  }
  // Device units are refined, as for WMF, so that clipping regions of whole device units
  // stay finer than any screen shows at the enlargements the viewer offers.
  const double refine = std::max(1.0, std::ceil(kFineDeviceUnits / std::max(frame.width(), frame.height())));
  const auto play = [&](bool emfPlus, Playback& out) {
    out.list.ReserveFor(bytes.size());
    out.sizeInches = sizeMm / 25.4;
    out.list.frame = QRectF(frame.topLeft() * refine, frame.size() * refine);
    return PlayPass(bytes, header->size, perMm, refine, emfPlus, out);
  };
  // EMF+ records draw where they can all be played; otherwise the GDI records draw alone, as
  // in programs that do not read EMF+, unless they draw nothing. One display list is held at
  // a time, so that the memory bound stays the bound of one playback.
  Playback out;
  if (!play(true, out) && !FileWork().Spent()) {
    out = Playback();
    play(false, out);
    if (out.list.ops.empty() && !FileWork().Spent()) {
      out = Playback();
      play(true, out);
    }
  }
  if (out.list.frame.isEmpty()) out.list.frame = QRectF(0, 0, 1, 1);
  if (out.sizeInches.isEmpty()) out.sizeInches = QSizeF(1, 1);
  return out;
}

}  // namespace korvel::metafile
