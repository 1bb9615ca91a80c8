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
#include "metafile/common/limits.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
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
  // The brush's image is laid out in the path's units by its own transform, as a painted
  // gradient is; otherwise an image pattern keeps its size in output pixels.
  bool patternInPathUnits = false;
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
  // A bold weight the drawn face has no cut for: the text is drawn once more this far along
  // the baseline (local units), as GDI thickens such a face.
  double boldOverstrike = 0;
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

// The operations as stored: a packed entry of a few dozen bytes each, its coordinates in one
// flat array of points, and pens, brushes, transforms and clips in pools that consecutive
// operations share. Most figures of a drawing are runs of straight lines, which need nothing
// else; curves, texts and bitmaps keep their own objects in pools of their kind. The player
// hands over full operations (push_back), and tools and tests read them back whole (at, or
// iterating), so only the painter needs to know the packing.
class DrawOps {
 public:
  enum class Kind : std::uint8_t {
    Polyline,  // an open run of straight lines, stroked only
    Polygon,   // a closed run of straight lines (the last point repeats the first)
    Path,      // any other outline (curves, several figures, an open run that is filled)
    Text,
    Image,
    Ellipse,  // the ellipse in the rectangle of its two points (the corners), as QPainterPath::addEllipse
  };
  // A drawing style as the painter sets it: pen, brush and the ground under a hatch.
  struct Style {
    QPen pen;
    QBrush brush;
    QColor hatchBackground;
    bool patternInPathUnits = false;
  };
  struct Entry {
    Kind kind;
    std::uint8_t composition;  // QPainter::CompositionMode
    std::uint8_t fillRule;     // Qt::FillRule of a polygon
    bool shortPoints;          // points stored as 16-bit integers (all of a WMF's are)
    std::uint32_t style = 0;   // styles(): Polyline, Polygon, Path
    std::uint32_t transform = 0;
    std::uint32_t clip = 0;   // clips(): 0 is no clipping
    std::uint32_t item = 0;   // first point (Polyline, Polygon) or index into paths, texts, images
    std::uint32_t count = 0;  // points (Polyline, Polygon)
    // Where the operation draws, in device space, pen included (empty for text: not known).
    float left = 0, top = 0, right = 0, bottom = 0;
    bool DrawsWithin(const QRectF& area) const {
      return left >= right ||
             (right >= area.left() && left <= area.right() && bottom >= area.top() && top <= area.bottom());
    }
  };

  // What a run of straight lines is drawn with: a PathOp's fields beside its path.
  struct RunDrawing {
    const QPen& pen;
    const QBrush& brush;
    const QColor& hatchBackground;
    const QTransform& transform;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    bool patternInPathUnits = false;
  };

  DrawOps();

  void push_back(DrawOp op);
  // Stores what push_back stores for a PathOp whose path is a move to the first point and a
  // line to each further one, element for element: most figures of a drawing are such runs,
  // and they need not become a path on their way in.
  void PushRun(std::span<const QPointF> points, const RunDrawing& drawing, const Clip& clip);
  // The same run given as 16-bit coordinates (x, y, x, y …), as most records carry them:
  // stored as they come, with the entry and bounds the points as QPointF would give.
  void PushRun(std::span<const std::int16_t> xy, const RunDrawing& drawing, const Clip& clip);
  // An ellipse in box: its two corners stored as points, for the painter to draw as an ellipse.
  // Drawings hold thousands of circles; as paths, each would take a path of its own.
  void PushEllipse(const QRectF& box, const RunDrawing& drawing, const Clip& clip);
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // An operation rebuilt whole: for tools and tests, not for painting.
  DrawOp at(std::size_t index) const;

  class const_iterator {
   public:
    using value_type = DrawOp;
    using difference_type = std::ptrdiff_t;
    const_iterator(const DrawOps* ops, std::size_t index) : ops_(ops), index_(index) {}
    DrawOp operator*() const { return ops_->at(index_); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const DrawOps* ops_;
    std::size_t index_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // Room for about this many operations, at most what the memory bound admits.
  void reserve(std::size_t operations);

  // The memory held, by the estimate that the bound is checked against: the arrays' capacity
  // and what pooled objects hold on the heap.
  std::size_t Bytes() const;

  const std::vector<Entry>& Entries() const { return entries_; }
  bool HasImages() const { return !images_.empty(); }
  // The points of a Polyline, Polygon or Ellipse: stored ones, or scratch filled with them.
  const QPointF* PointsOf(const Entry& entry, std::vector<QPointF>& scratch) const;
  const Style& StyleOf(const Entry& entry) const { return styles_[entry.style]; }
  const QTransform& TransformOf(const Entry& entry) const { return transforms_[entry.transform]; }
  const QRegion* ClipOf(const Entry& entry) const { return clips_[entry.clip].get(); }
  const QPainterPath& PathOf(const Entry& entry) const { return paths_[entry.item]; }
  const TextOp& TextOf(const Entry& entry) const { return texts_[entry.item]; }
  const ImageOp& ImageOf(const Entry& entry) const { return images_[entry.item]; }

 private:
  std::uint32_t StyleIndex(const QPen& pen, const QBrush& brush, const QColor& hatchBackground,
                           bool patternInPathUnits);
  std::uint32_t TransformIndex(const QTransform& transform);
  std::uint32_t ClipIndex(const Clip& clip);
  void SetBounds(Entry& entry, QRectF bounds);
  // A figure's entry drawn so, its points still to be stored; then its bounds (pen included)
  // set from its outline, and the entry appended.
  Entry FigureEntry(const RunDrawing& drawing, const Clip& clip);
  void AppendFigure(Entry entry, const QRectF& outline, const RunDrawing& drawing);
  // Fills in a Polyline or Polygon entry from point(0) … point(count - 1); the outline's bounds.
  template <typename PointAt>
  QRectF StoreRun(Entry& entry, bool closed, std::size_t count, const PointAt& point);
  QRectF StoreShortRun(Entry& entry, bool closed, std::span<const std::int16_t> xy);

  std::vector<Entry> entries_;
  std::vector<QPointF> points_;
  std::vector<std::int16_t> shortPoints_;  // x, y, x, y: a quarter of the memory
  std::vector<Style> styles_;
  std::vector<QTransform> transforms_;
  std::vector<Clip> clips_;
  std::vector<QPainterPath> paths_;
  std::vector<TextOp> texts_;
  std::vector<ImageOp> images_;
  std::size_t heapBytes_ = 0;  // held by pooled objects beyond their array slot
};

struct DisplayList {
  QRectF frame;  // the part of device space that the picture shows
  DrawOps ops;
  // The memory bound is reached: playback stops here as at a damaged record.
  bool Full() const { return ops.Bytes() >= kMaxDisplayListBytes; }

  // Room for as many operations as records of fileBytes can draw (the smallest drawing
  // record has 10 bytes), so that the list rarely grows by copying. Room never written costs
  // address space, not memory.
  void ReserveFor(qsizetype fileBytes) { ops.reserve(std::size_t(std::max<qsizetype>(fileBytes, 0)) / 10 + 1); }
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
