#pragma once
// The player's plain-data output: drawing operations in the picture's device space
// (the reference device of the file), built once at load and painted many times.
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace korvel::metafile {

// A filled and/or stroked outline. path is in logical units; transform maps it to device space.
struct PathOp {
  QPainterPath path;
  QTransform transform;
  QPen pen = QPen(Qt::NoPen);
  QBrush brush = QBrush(Qt::NoBrush);
  QColor hatchBackground;  // valid when a hatched brush is drawn over an opaque background
  QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
};

// Pieces of text laid out in a local space (x along the baseline, y down) at the font's
// design size; placement maps that space to device space (position, rotation, scale).
struct TextChunk {
  QPointF position;
  QString text;
};
struct TextOp {
  QFont font;
  QColor color;
  QTransform placement;
  std::vector<TextChunk> chunks;
  QRectF background;  // in local space; empty when the background stays transparent
  QColor backgroundColor;
};

// A bitmap copied to a rectangle given in logical units.
struct ImageOp {
  QImage image;
  QRectF source;  // pixels of image
  QRectF target;  // logical units
  QTransform transform;
  QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
};

// Clipping is a region of whole device units, as in GDI; null means no clipping.
using Clip = std::shared_ptr<const QRegion>;

struct DrawOp {
  std::variant<PathOp, TextOp, ImageOp> item;
  Clip clip;
};

// Each operation costs up to a few kilobytes (path, pen, brush, transform): past this many a
// file, however small, is treated as damaged at that point rather than exhausting memory.
constexpr std::size_t kMaxDrawOps = 150'000;

struct DisplayList {
  QRectF frame;  // the part of device space that the picture shows
  std::vector<DrawOp> ops;
  bool full() const { return ops.size() >= kMaxDrawOps; }

  // Room for as many operations as records of fileBytes can draw (the smallest drawing
  // record has 10 bytes), so that the list never moves its operations while it grows:
  // they copy rather than move. Room never written costs address space, not memory.
  void ReserveFor(qsizetype fileBytes) {
    const std::size_t records = std::size_t(std::max<qsizetype>(fileBytes, 0)) / 10 + 1;
    ops.reserve(std::min(records, kMaxDrawOps));
  }
};

// What playback met, by record type: how often, and which types it did not draw.
struct RecordStatistics {
  std::map<QString, int> played;
  std::map<QString, int> unplayed;
  bool damaged = false;  // playback stopped early at a damaged record
  QString damage;        // what was wrong, for reports (also a missing end record, which plays on)

  void StopAtDamage(QString what) {
    damaged = true;
    damage = std::move(what);
  }
};

}  // namespace korvel::metafile
