#pragma once
// A small GDI device context: the drawing state a metafile changes, and the figures it
// draws turned into display-list operations. Coordinates given to it are logical units.
#include "metafile/display_list/display_list.h"
#include "metafile/common/gdi_objects.h"
#include "metafile/gdi/mapping.h"
#include "metafile/gdi/shapes.h"

#include <QPolygonF>
#include <memory>
#include <optional>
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
  std::shared_ptr<const Palette> palette;  // the one selected; null: the default palette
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

  DcState& State() { return state_; }
  const DcState& State() const { return state_; }

  // Mapping and world transform; call the setters so the cached transform stays right.
  void SetMapping(const Mapping& mapping);
  void SetMapMode(int mode) { SetMapping(WithMapMode(state_.mapping, mode, devicePerMm_)); }
  void SetWorld(const QTransform& world);
  QTransform ToDevice() const { return toDevice_; }
  QTransform WorldToDevice() const;  // the page transform alone

  void Select(const GdiObject& object);
  // The pen's and brush's palette colours follow the palette selected, now and later.
  void SelectPalette(const Palette& palette);
  // A colour a record gives, a palette index included, as the device draws it now.
  QColor ColorOf(uint32_t colorRef) const;

  void MoveTo(QPointF p);
  void LineTo(QPointF p);
  void Polyline(std::span<const QPointF> points);
  void PolylineTo(std::span<const QPointF> points);
  void Polygon(std::span<const QPointF> points);
  // The same from 16-bit coordinates (x, y, x, y …), as most records carry them: outside a
  // path they reach the display list without a round trip through floating point.
  void Polyline(std::span<const std::int16_t> xy);
  void Polygon(std::span<const std::int16_t> xy);
  void PolyPolygon(const std::vector<QPolygonF>& polygons);
  void PolyPolyline(const std::vector<QPolygonF>& polylines);
  void PolyBezier(std::span<const QPointF> points);
  void PolyBezierTo(std::span<const QPointF> points);
  void PolyDraw(std::span<const QPointF> points, std::span<const uint8_t> types);
  void Rectangle(const QRectF& box);
  void RoundRect(const QRectF& box, double cornerWidth, double cornerHeight);
  void Ellipse(const QRectF& box);
  void Arc(const QRectF& box, QPointF start, QPointF end, ArcKind kind);
  void ArcTo(const QRectF& box, QPointF start, QPointF end);
  void AngleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees);
  void FillRegion(const QPainterPath& logicalRegion, const Brush& brush);
  void SetPixel(QPointF p, QColor color);
  // A linear gradient from c0 at p0 to c1 at p1 over area (all logical).
  void FillGradient(const QPainterPath& area, QColor c0, QColor c1, QPointF p0, QPointF p1);

  void BeginPath();
  void EndPath();
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void SelectClipPath(int mode);

  void IntersectClipRect(const QRectF& logical);
  void ExcludeClipRect(const QRectF& logical);
  // region in the file's device units; nullptr with RGN_COPY resets clipping.
  void SelectClipRegion(const QRegion* deviceRegion, int mode);
  // A region in the file's device units in the refined device units that drawing uses.
  QRegion Refined(const QRegion& fileDevice) const;
  void OffsetClip(QPointF logicalOffset);

  void Save();
  // relative < 0: that many levels back; > 0: the absolute level (as WMF/EMF give it).
  void Restore(int relative);

  void Text(const TextRequest& request);

  // Bitmap copy with a ternary raster operation; image may be null for pattern/solid ROPs.
  void Blit(const QImage& image, const QRectF& source, const QRectF& target, uint32_t rop);

  int OpCount() const { return int(out_.ops.size()); }

 private:
  void EmitFigure(QPainterPath logicalPath, bool fill, bool stroke);
  const Palette& SelectedPalette() const;
  template <class PenOrBrush>
  void ResolvePaletteIndex(PenOrBrush& object) const;
  // A figure of straight lines goes to the display list as points (run_), never as a path.
  // The run is built as a path would be built from the same calls, so what is stored is the
  // same; false when a point is one a path would refuse (the figure then takes the path).
  bool RunThrough(QPointF first, std::span<const QPointF> points);
  bool CloseRun();
  // The same for 16-bit coordinates (shortRun_): every one of them is a point a path takes.
  void ShortRunThrough(std::span<const std::int16_t> xy);
  void CloseShortRun();
  std::span<const QPointF> Widened(std::span<const std::int16_t> xy);
  // How the state draws a figure filled and/or stroked (a hatch's ground goes to
  // hatchBackground, which the result refers to); empty when it draws nothing.
  std::optional<DrawOps::RunDrawing> FigureDrawing(bool fill, bool stroke, QColor& hatchBackground);
  void EmitRun(bool fill, bool stroke);
  void EmitShortRun(bool fill, bool stroke);
  void EmitEllipse(const QRectF& box);
  void AddToPath(const QPainterPath& logicalPath);
  bool InPath() const { return inPath_; }
  QPen QtPen() const;
  QBrush QtBrush(const Brush& brush, QColor* hatchBackground) const;
  // The same, made again only when what they are made from has changed: figures in a row
  // then share one pen and brush, and the display list tells them alike at a glance.
  const QPen& CachedQtPen();
  const QBrush& CachedQtBrush(QColor* hatchBackground);
  void Push(DrawOp op);
  void CombineClip(const QRegion& deviceArea, int mode);

  DisplayList& out_;
  QPointF devicePerMm_;
  QTransform refine_;
  DcState state_;
  QTransform toDevice_;
  std::vector<DcState> saved_;
  bool inPath_ = false;
  QPainterPath path_;                   // device units; the path built between BeginPath and EndPath
  std::vector<QPointF> run_;            // logical units
  std::vector<std::int16_t> shortRun_;  // logical units, x, y, x, y …
  std::vector<QPointF> widened_;        // 16-bit figures as points, for a path

  // What the cached pen and brush were made from. The state is changed in place by the
  // interpreters, so the cache compares the inputs rather than trusting to be told.
  struct PenInputs {
    Pen pen;
    int rop2 = 0;
    double miterLimit = 0;
  };
  struct BrushInputs {
    Brush brush;
    int rop2 = 0;
    int bkMode = 0;
    QColor bkColor;
    QColor textColor;
  };
  std::optional<PenInputs> penInputs_;
  QPen pen_;
  std::optional<BrushInputs> brushInputs_;
  QBrush brush_;
  QColor brushHatchBackground_;
};

}  // namespace korvel::metafile
