// Windows metafiles: the placeable and the standard header, the record loop, the frame.
#include "metafile/metafile.h"
#include "metafile/common/limits.h"
#include "metafile/common/work_budget.h"
#include "metafile/playback/playback.h"
#include "metafile/playback/record_walk.h"
#include "metafile/wmf/wmf_interpreter.h"
#include "metafile/wmf/wmf_types.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <bitset>
#include <cmath>

namespace korvel::metafile {

namespace {
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableSize = 22;
constexpr qsizetype kHeaderSize = 18;
constexpr double kStandardUnitsPerInch = 96;
constexpr double kFineDeviceUnits = 8000;  // a standard WMF's logical unit taken as one screen pixel

struct Placeable {
  // Holds the corners as the file stores them, so width or height can be negative; PlayWmf
  // normalizes a copy for the frame.
  QRectF bounds;
  // Zero is possible here, since the header's value is taken unchecked; PlayWmf then keeps its
  // default of 96 instead of dividing by zero.
  double unitsPerInch = 0;
};

// Returns nothing both when the key is absent and when the header is cut short or fails its
// checksum. PlayWmf tells these cases apart by looking at the key once more.
std::optional<Placeable> ReadPlaceable(QByteArrayView bytes) {
  ByteReader r(bytes);
  if (r.U32() != kPlaceableKey) return std::nullopt;
  uint16_t checksum = 0;
  {
    // A second reader starts again at byte 0, because the checksum is the XOR of the first ten
    // 16-bit words, the key included. Those are 20 bytes; the stored checksum is the word after
    // them, which makes up the 22 bytes of the header.
    ByteReader words(bytes);
    for (int i = 0; i < 10; ++i) checksum ^= words.U16();
  }
  r.U16();  // handle
  const int16_t left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
  const uint16_t inch = r.U16();
  r.U32();
  const uint16_t stored = r.U16();
  if (!r.Ok()) return std::nullopt;
  if (stored != checksum) return std::nullopt;
  Placeable p;
  p.bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
  p.unitsPerInch = inch;
  return p;
}

// Takes the reader by value, so the caller's position does not move. It looks at the first three
// words and does not prove that the rest of the header is there.
bool ValidStandardHeader(ByteReader r) {
  const uint16_t type = r.U16();
  const uint16_t headerWords = r.U16();
  const uint16_t version = r.U16();
  return r.Ok() && (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

// The window a standard metafile sets first: the frame of a file without placeable bounds.
std::optional<QRectF> FirstWindow(QByteArrayView records) {
  ByteReader r(records);
  QPointF org(0, 0);
  std::optional<QPointF> ext;
  while (r.Remaining() >= 6) {
    const qsizetype at = r.Position();
    const uint32_t words = r.U32();
    const uint16_t function = r.U16();
    // Remaining() is counted after the six bytes of size and function, hence the + 6. A record of
    // 5 words is 10 bytes, so at least 4 must still follow. The lower limit of 3 words also
    // guarantees that the Seek below moves forward and the loop ends.
    if (words < 3 || qint64(words) * 2 > r.Remaining() + 6 || function == 0) break;
    if (function == META_SETWINDOWORG)
      org = [&] {
        const int16_t y = r.I16(), x = r.I16();
        return QPointF(x, y);
      }();
    // The search stops at the first extent, so an origin counts if it was set before that;
    // otherwise it stays at (0, 0).
    if (function == META_SETWINDOWEXT) {
      const int16_t y = r.I16(), x = r.I16();
      ext = QPointF(x, y);
      break;
    }
    r.Seek(at + qsizetype(words) * 2);
  }
  // A zero extent would give a frame without area. Negative ones are legal and mean a flipped
  // axis: origin (0, 500) with extent (1000, -500) normalizes to a frame from (0, 0) to (1000,
  // 500).
  if (!ext || ext->x() == 0 || ext->y() == 0) return std::nullopt;
  return QRectF(org, QSizeF(ext->x(), ext->y())).normalized();
}

// Records whose playing touches nothing Qt sets up with the GUI application: drawing state,
// pens and plain brushes, lines and figures, clip rectangles.
// clang-format off
constexpr uint16_t kDrawnWithoutGui[] = {
    META_SAVEDC, META_RESTOREDC, META_SETBKMODE, META_SETMAPMODE, META_SETROP2, META_SETPOLYFILLMODE,
    META_SETTEXTALIGN, META_SETBKCOLOR, META_SETTEXTCOLOR, META_SETWINDOWORG, META_SETWINDOWEXT,
    META_SETVIEWPORTORG, META_SETVIEWPORTEXT, META_OFFSETWINDOWORG, META_OFFSETVIEWPORTORG, META_SCALEWINDOWEXT,
    META_SCALEVIEWPORTEXT, META_EXCLUDECLIPRECT, META_INTERSECTCLIPRECT, META_SELECTOBJECT, META_DELETEOBJECT,
    META_CREATEPENINDIRECT, META_CREATEBRUSHINDIRECT, META_MOVETO, META_LINETO, META_POLYLINE, META_POLYGON,
    META_POLYPOLYGON, META_RECTANGLE, META_ELLIPSE, META_ROUNDRECT, META_ARC, META_PIE, META_CHORD};
// clang-format on

bool DrawsWithoutGui(uint16_t function) {
  // Built once, on the first call; the language makes that initialization safe between threads.
  // With one bit for every 16-bit value, test() can't be out of range.
  static const std::bitset<0x10000> drawn = [] {
    std::bitset<0x10000> set;
    for (const uint16_t f : kDrawnWithoutGui) set.set(f);
    return set;
  }();
  return drawn.test(function);
}

// The cells of a text operation's pieces, at their positions and lengths, in device space.
QRectF TextBounds(const TextOp& t) {
  // Font metrics need the GUI application. Without it a fixed box, 100 wide and reaching from 100
  // above the baseline to 20 below it, stands in for the text.
  if (!GuiApplicationAvailable()) return t.placement.mapRect(QRectF(0, -100, 100, 120));
  const QFontMetricsF fm(t.font);
  QRectF local;
  for (const TextChunk& c : t.chunks)
    local |=
        QRectF(c.position.x(), c.position.y() - fm.ascent(), std::max(1.0, fm.horizontalAdvance(c.text)), fm.height());
  return t.placement.mapRect(local);
}

// Gives PlayWmf a frame when neither the placeable header nor a window record supplied one. Each
// entry is measured in its own coordinates and then mapped by its transform, so the rectangles can
// be united.
QRectF DrawnBounds(const DisplayList& list) {
  QRectF bounds;
  const DrawOps& ops = list.ops;
  for (const DrawOps::Entry& entry : ops.Entries()) {
    QRectF r;
    switch (entry.kind) {
      case DrawOps::Kind::Polyline:
      case DrawOps::Kind::Polygon: {
        // The scratch vector has to outlive p, in case PointsOf hands back a pointer into it.
        std::vector<QPointF> scratch;
        const QPointF* p = ops.PointsOf(entry, scratch);
        QPolygonF run(qsizetype(entry.count));
        std::copy(p, p + entry.count, run.begin());
        r = ops.TransformOf(entry).mapRect(run.boundingRect());
        break;
      }
      // The control point rectangle encloses the curves but can be larger than they are; it is
      // cheaper to get than the exact bounds.
      case DrawOps::Kind::Path: r = ops.TransformOf(entry).mapRect(ops.PathOf(entry).controlPointRect()); break;
      case DrawOps::Kind::Ellipse: {
        std::vector<QPointF> scratch;
        const QPointF* p = ops.PointsOf(entry, scratch);
        QPainterPath ellipse;  // the bounds a path of the ellipse has, to the last bit
        ellipse.addEllipse(QRectF(p[0], p[1]));
        r = ops.TransformOf(entry).mapRect(ellipse.controlPointRect());
        break;
      }
      case DrawOps::Kind::Text: r = TextBounds(ops.TextOf(entry)); break;
      case DrawOps::Kind::Image: r = ops.ImageOf(entry).transform.mapRect(ops.ImageOf(entry).source); break;
    }
    // united() ignores a null rectangle, so the empty start value does not pull the origin into
    // the result. A horizontal line has zero height but some width, is not null, and still counts.
    bounds = bounds.united(r);
  }
  return bounds;
}

// Office programs keep the enhanced metafile that a WMF was made from in comment escapes;
// played instead, it is the better picture. Empty unless all its pieces are present.
QByteArray EmbeddedEmf(QByteArrayView records) {
  constexpr uint32_t kCommentIdentifier = 0x43464D57;  // "WMFC"
  QByteArray emf;
  uint32_t expected = 0;
  ByteReader r(records);
  while (r.Remaining() >= 6) {
    const qsizetype at = r.Position();
    const uint32_t words = r.U32();
    const uint16_t function = r.U16();
    if (words < 3 || qint64(words) * 2 > r.Remaining() + 6 || function == 0) break;
    if (function == META_ESCAPE) {
      // The piece gets a reader limited to this record's parameters, so damaged fields inside it
      // can't read into the next record.
      ByteReader p = r.Take(qsizetype(words) * 2 - 6);
      const uint16_t escape = p.U16();
      p.U16();  // byte count
      // Each comparison consumes its four bytes, and && fixes the order, so the fields below are
      // read from the right place only when all three tests pass.
      if (escape == kMfComment && p.U32() == kCommentIdentifier && p.U32() == 1) {
        p.U32();  // version
        p.U16();  // checksum
        p.U32();  // flags
        p.U32();  // record count
        const uint32_t current = p.U32();
        p.U32();  // remaining bytes
        const uint32_t total = p.U32();
        // Every piece repeats the total size, and they must agree. The pieces lie inside these
        // records, so a total above their size can't be true and is refused before anything is
        // appended.
        if (!p.Ok() || (expected && total != expected) || total > uint64_t(records.size())) return {};
        expected = total;
        const QByteArrayView piece = p.Slice(p.Position(), current);
        if (piece.size() != qsizetype(current)) return {};
        emf.append(piece.data(), piece.size());
      }
    }
    r.Seek(at + qsizetype(words) * 2);
  }
  // A missing or surplus piece shows up here: with a total of 20000 bytes and 16000 collected, the
  // result is empty and PlayWmf plays the WMF records themselves.
  if (expected == 0 || uint32_t(emf.size()) != expected) return {};
  return emf;
}

// An unknown function is shown as four hexadecimal digits, for example META_0x0a32.
QString RecordLabel(uint16_t function) {
  if (const char* name = WmfRecordName(function)) return QString::fromLatin1(name);
  return QStringLiteral("META_0x%1").arg(function, 4, 16, QLatin1Char('0'));
}

// How WMF frames its records: a size in 16-bit words, then the function; function 0 ends.
struct WmfRecords {
  static constexpr qsizetype kHeadBytes = 6;
  static constexpr bool kEndIsTallied = false;
  static RecordHead ReadHead(ByteReader& r) {
    const uint32_t words = r.U32();
    const uint16_t function = r.U16();
    return {function, words, qint64(words) * 2};
  }
  // The end test comes first but still asks for 3 words, so a run of zero bytes is a bad size and
  // not a proper end. As in FirstWindow, the six bytes already read are added back to the
  // remaining ones.
  static RecordKind Classify(const RecordHead& head, qint64 remaining) {
    if (head.type == 0 && head.size >= 3) return RecordKind::End;
    if (head.size < 3) return RecordKind::BadSize;
    if (head.bytes > remaining + 6) return RecordKind::PastEnd;
    return RecordKind::Record;
  }
  static ByteReader Body(ByteReader& r, qsizetype, const RecordHead& head) { return r.Take(qsizetype(head.bytes) - 6); }
  static bool DrawsWithoutGui(uint32_t function, const ByteReader&) {
    // The qualifier is needed: inside the struct the plain name finds this member, which hides the
    // function of the namespace.
    return metafile::DrawsWithoutGui(uint16_t(function));
  }
  static QString Label(uint32_t function) { return RecordLabel(uint16_t(function)); }
};
}  // namespace

// A quick test that accepts the placeable key alone. PlayWmf can still refuse such a file, as it
// also checks the checksum and the standard header.
bool LooksLikeWmf(QByteArrayView bytes) {
  return (bytes.size() >= 4 && ByteReader(bytes).U32() == kPlaceableKey) || ValidStandardHeader(ByteReader(bytes));
}

std::optional<Playback> PlayWmf(QByteArrayView bytes) {
  const FileWorkScope work;
  const std::optional<Placeable> placeable = ReadPlaceable(bytes);
  if (!placeable && bytes.size() >= 4 && ByteReader(bytes).U32() == kPlaceableKey) return std::nullopt;  // bad checksum
  const qsizetype headerAt = placeable ? kPlaceableSize : 0;
  ByteReader header(bytes.sliced(std::min(headerAt, bytes.size())));
  if (!ValidStandardHeader(header)) return std::nullopt;
  // Byte 2 holds the header length in words. It was checked to be 9, so the records start 18 bytes
  // after headerAt; the next test makes sure that those bytes exist.
  header.Seek(2);
  const qsizetype headerBytes = qsizetype(header.U16()) * 2;
  if (headerAt + headerBytes > bytes.size()) return std::nullopt;
  const QByteArrayView records = bytes.sliced(headerAt + headerBytes);

  if (const QByteArray emf = EmbeddedEmf(records); !emf.isEmpty() && LooksLikeEmf(emf)) {
    // If the embedded metafile can't be played, control falls through to the WMF records.
    if (std::optional<Playback> embedded = PlayEmf(emf)) {
      // The placeable header overrides the size the EMF reports: bounds of 2880 by 1440 at 1440
      // units per inch give 2 by 1 inches. Empty bounds or a zero resolution leave the EMF's size
      // as it is.
      if (placeable && placeable->unitsPerInch > 0 && !placeable->bounds.isEmpty())
        embedded->sizeInches =
            QSizeF(std::abs(placeable->bounds.width()), std::abs(placeable->bounds.height())) / placeable->unitsPerInch;
      return embedded;
    }
  }

  Playback out;
  out.list.ReserveFor(records.size());
  QRectF frame;
  double unitsPerInch = kStandardUnitsPerInch;
  if (placeable) {
    frame = placeable->bounds.normalized();
    if (placeable->unitsPerInch > 0) unitsPerInch = placeable->unitsPerInch;
  } else if (const auto window = FirstWindow(records)) {
    frame = *window;
  }

  // The frame's units are the device, refined so that clipping regions of whole device
  // units stay finer than any screen shows; the file's window is mapped onto it.
  const double refine =
      frame.isEmpty() ? 1.0 : std::max(1.0, std::ceil(kFineDeviceUnits / std::max(frame.width(), frame.height())));
  // The resolution is passed per millimetre, 96 / 25.4 or about 3.78 by default. A frame of 2880
  // by 1440 gets a refine of ceil(8000 / 2880) = 3, and one wider than 8000 gets 1. An empty frame
  // also gets 1, which keeps the division away from zero.
  DeviceContext dc(out.list, QPointF(unitsPerInch / 25.4, unitsPerInch / 25.4), refine);
  Mapping initial;
  initial.mode = 8;  // MM_ANISOTROPIC, as a player sets it up for a placeable file
  // Window and viewport start out equal, so one logical unit is one frame unit. When the file then
  // sets its own window extent, that window is stretched over the frame.
  if (!frame.isEmpty()) {
    initial.windowOrg = frame.topLeft();
    initial.windowExt = QPointF(frame.width(), frame.height());
    initial.viewportOrg = frame.topLeft();
    initial.viewportExt = initial.windowExt;
  }
  dc.SetMapping(initial);
  WmfInterpreter interpreter(dc);
  ByteReader r(records);
  const WalkEnd end =
      WalkRecords<WmfRecords>(r, out, [&](uint32_t function, ByteReader params, const RecordHead& head) {
        return interpreter.Play(uint16_t(function), params, head.size);
      });
  // Bytes left over without an end record are reported, unless the walk has already noted damage.
  // A file that merely stops after its last record is accepted.
  if (end != WalkEnd::EndRecord && !out.stats.damaged && r.Remaining() > 0)
    out.stats.damage = QStringLiteral("no end record");

  // The drawn bounds are in device units, which equal frame units here because refine was 1 for an
  // empty frame. That is why the scaling below is right for both kinds of frame. The unit square
  // keeps the size above zero when nothing was drawn.
  if (frame.isEmpty()) frame = DrawnBounds(out.list);
  if (frame.isEmpty()) frame = QRectF(0, 0, 1, 1);
  out.list.frame = QRectF(frame.topLeft() * refine, frame.size() * refine);
  out.sizeInches = QSizeF(std::abs(frame.width()) / unitsPerInch, std::abs(frame.height()) / unitsPerInch);
  return out;
}

}  // namespace korvel::metafile
