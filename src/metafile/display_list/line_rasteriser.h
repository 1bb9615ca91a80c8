#pragma once
// Runs of straight lines stroked with a solid pen a few device pixels wide, written straight
// into the 32-bit image a painter draws on. Qt's general stroker builds an outline of every
// such run and fills it, which costs nine times what its one-pixel lines cost; CAD drawings
// are tens of thousands of them. Here each pixel's coverage is worked out from its distance
// to the lines, as the area of the pixel the stroke covers, so the pixels match Qt's within a
// few grey levels on the edges. What this cannot draw as Qt does (mitred or bevelled joins,
// pens wider than a few pixels or thinner than one, brushes that are not one colour,
// transforms that are not a rotation and scale) is left to Qt.
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace korvel::metafile {

// A pen as it strokes in device pixels.
struct LinePen {
  double width = 1;
  Qt::PenCapStyle cap = Qt::RoundCap;
  QRgb color = 0;              // premultiplied
  std::vector<double> dashes;  // on, off, on … in device pixels; empty when solid
  double dashOffset = 0;       // device pixels into the pattern where a figure starts
};

class LineRasteriser {
 public:
  // Wider pens have joins and ends large enough for the approximations here to show.
  static constexpr double kMaxWidth = 8;

  // The pen as drawn through toDevice, when it is one this rasteriser draws as Qt does.
  static std::optional<LinePen> PenFor(const QPen& pen, const QTransform& toDevice);
  // Whether a painter's target can be written to directly: a 32-bit opaque or premultiplied
  // image of one device pixel a pixel.
  static bool CanDrawOn(const QImage& image);

  // image must satisfy CanDrawOn and outlive the rasteriser.
  explicit LineRasteriser(QImage& image);
  ~LineRasteriser();

  // Pixels outside clip (device pixels) are left alone.
  void SetClip(const QRect& clip);

  // Strokes points (in the figure's units) mapped by toDevice, open or closed (the last point
  // then joins the first, as a polygon's outline), composited over the image as Qt's
  // source-over would. False when nothing was drawn because the run is one point, which Qt
  // draws as a dot of its own shape, a point lies far beyond any image (or is not a number),
  // or a dashed run is so long that it would be laid with more dashes than is reasonable.
  bool StrokeRun(std::span<const QPointF> points, bool closed, const QTransform& toDevice, const LinePen& pen);
  // The outline of the ellipse in box (figure units), solid pens only: false, drawing
  // nothing, for a dashed one.
  bool StrokeEllipse(const QRectF& box, const QTransform& toDevice, const LinePen& pen);

 private:
  class StripTable;
  struct Span {
    int y, left, right;
  };
  void StrokePiece(std::span<const QPointF> device, bool closed, bool capStart, bool capEnd, const LinePen& pen);
  void CoverSegment(QPointF a, QPointF b, double halfWidth, double startExtent, double endExtent, bool discAtStart,
                    bool discAtEnd);
  void CoverDisc(QPointF centre, double radius);
  void Composite(QRgb color);
  bool StrokeDevicePoints(std::vector<QPointF>& device, bool closed, const LinePen& pen);

  QImage& image_;
  QRect clip_;
  uchar* bits_;  // the image's, taken once: the painter drawing on it has detached it already
  qsizetype stride_;
  std::vector<std::uint8_t> coverage_;  // one byte a pixel of the image, zero between figures
  std::vector<Span> spans_;             // where coverage_ was written since the last composite
  std::vector<QPointF> device_, piece_, joined_;
  QRgb color_ = 0;  // of the figure being stroked
  bool opaque_ = false;
  std::vector<std::unique_ptr<StripTable>> strips_;  // by pen width, made as they are first met
  StripTable& Strip(double halfWidth);
};

}  // namespace korvel::metafile
