#pragma once
// A small GDI device context: the drawing state a metafile changes, and the figures it
// draws turned into display-list operations. Coordinates given to it are logical units.
#include "metafile/display_list.h"
#include "metafile/gdi_objects.h"
#include "metafile/mapping.h"
#include "metafile/shapes.h"

#include <QPolygonF>
#include <span>
#include <vector>

namespace korvel::metafile {

struct DcState {
  Mapping mapping;
  QTransform world;
  Pen pen;
  Brush brush;
  Font font;
  QColor textColor = Qt::black;
  QColor bkColor = Qt::white;
  int bkMode = gdi::OPAQUE;
  uint32_t textAlign = 0;
  int rop2 = gdi::R2_COPYPEN;
  int polyFillMode = 1;  // ALTERNATE
  Clip clip;
  QPointF currentPos;
  bool clockwiseArcs = false;
  double miterLimit = 10;
  bool advancedGraphics = false;
};

// Text as a record gives it; positions and widths in logical units.
struct TextRequest {
  QPointF reference;
  QString text;
  std::vector<double> dx;  // advance of each character; empty when the file gives none
  std::vector<double> dy;  // vertical advances (ETO_PDY); usually empty
  uint32_t options = 0;
  QRectF rect;  // clipping/opaquing rectangle, logical
  bool useCurrentPosition = false;
};

class DeviceContext {
 public:
  // deviceScale refines device units beyond what the mapping yields (finer clip regions).
  DeviceContext(DisplayList& out, QPointF devicePerMm, double deviceScale = 1.0);

  DcState& state() { return state_; }
  const DcState& state() const { return state_; }

  // Mapping and world transform; call the setters so the cached transform stays right.
  void setMapping(const Mapping& mapping);
  void setWorld(const QTransform& world);
  QTransform toDevice() const { return toDevice_; }
  QTransform worldToDevice() const;  // the page transform alone

  void select(const GdiObject& object);

  void moveTo(QPointF p);
  void lineTo(QPointF p);
  void polyline(std::span<const QPointF> points);
  void polylineTo(std::span<const QPointF> points);
  void polygon(std::span<const QPointF> points);
  void polyPolygon(const std::vector<QPolygonF>& polygons);
  void polyPolyline(const std::vector<QPolygonF>& polylines);
  void polyBezier(std::span<const QPointF> points);
  void polyBezierTo(std::span<const QPointF> points);
  void polyDraw(std::span<const QPointF> points, std::span<const uint8_t> types);
  void rectangle(const QRectF& box);
  void roundRect(const QRectF& box, double cornerWidth, double cornerHeight);
  void ellipse(const QRectF& box);
  void arc(const QRectF& box, QPointF start, QPointF end, ArcKind kind);
  void arcTo(const QRectF& box, QPointF start, QPointF end);
  void angleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees);
  void fillRegion(const QPainterPath& logicalRegion, const Brush& brush);
  void setPixel(QPointF p, QColor color);
  // A linear gradient from c0 at p0 to c1 at p1 over area (all logical).
  void fillGradient(const QPainterPath& area, QColor c0, QColor c1, QPointF p0, QPointF p1);

  void beginPath();
  void endPath();
  void abortPath();
  void closeFigure();
  void fillPath();
  void strokePath();
  void strokeAndFillPath();
  void selectClipPath(int mode);

  void intersectClipRect(const QRectF& logical);
  void excludeClipRect(const QRectF& logical);
  // region in the file's device units; nullptr with RGN_COPY resets clipping.
  void selectClipRegion(const QRegion* deviceRegion, int mode);
  // A region in the file's device units in the refined device units that drawing uses.
  QRegion refined(const QRegion& fileDevice) const;
  void offsetClip(QPointF logicalOffset);

  void save();
  // relative < 0: that many levels back; > 0: the absolute level (as WMF/EMF give it).
  void restore(int relative);

  void text(const TextRequest& request);

  // Bitmap copy with a ternary raster operation; image may be null for pattern/solid ROPs.
  void blit(const QImage& image, const QRectF& source, const QRectF& target, uint32_t rop);

  int opCount() const { return int(out_.ops.size()); }

 private:
  void emitFigure(QPainterPath logicalPath, bool fill, bool stroke);
  void addToPath(const QPainterPath& logicalPath);
  bool inPath() const { return inPath_; }
  QPen qtPen() const;
  QBrush qtBrush(const Brush& brush, QColor* hatchBackground) const;
  void push(DrawOp op);
  void combineClip(const QRegion& deviceArea, int mode);

  DisplayList& out_;
  QPointF devicePerMm_;
  QTransform refine_;
  DcState state_;
  QTransform toDevice_;
  std::vector<DcState> saved_;
  bool inPath_ = false;
  QPainterPath path_;  // device units; the path built between BeginPath and EndPath
  // The last pen and brush drawn with: figures in a row share them instead of holding copies.
  QPen lastPen_;
  QBrush lastBrush_;
};

}  // namespace korvel::metafile
