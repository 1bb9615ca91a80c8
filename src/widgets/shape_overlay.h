#pragma once
// TShape: one annotation overlay above the picture. It keeps its left, top, width and
// height exactly as set (signed; a negative size is drawn between the start point and
// the pointer) and paints its figure with the pen's raster mode over what lies below.
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <optional>

class QPainter;

namespace korvel::widgets {

// Where the figure lies inside an overlay of (non-negative) size w x h: the figure box (the
// outline of width p covers it widened by p - 1, lying just inside the overlay's bounds) and, for round rectangles, the diameter of the corner ellipse.
struct FigureBox {
  int x = 0, y = 0, width = 0, height = 0;
  int cornerDiameter = 0;
  bool operator==(const FigureBox&) const = default;
};
FigureBox FigureBoxFor(int w, int h, int penWidth, int shapeType);

// The pixels of an overlay's figure, in its own coordinates: the outline, painted in the pen
// colour, and the inside without the outline, where the brush paints.
struct FigureRegions {
  QRegion outline;
  QRegion inside;
};

class TShape : public QWidget {
  Q_OBJECT
 public:
  explicit TShape(QWidget* parent = nullptr);

  // Signed bounds in the parent's client coordinates, as the drawing code sets them.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetVisible(bool visible);
  bool Visible() const { return !isHidden(); }

  void SetPenWidth(int width);
  void SetPenColor(std::uint32_t tcolor);  // 0x00BBGGRR
  void SetPenStyle(std::uint8_t penStyle);
  void SetPenMode(std::uint8_t penMode);
  void SetBrushStyle(std::uint8_t brushStyle);
  void SetShapeType(int shapeType);

  int PenWidth() const { return penWidth_; }
  std::uint32_t PenColor() const { return penColor_; }
  std::uint8_t PenStyle() const { return penStyle_; }
  std::uint8_t PenMode() const { return penMode_; }
  std::uint8_t BrushStyle() const { return brushStyle_; }
  int ShapeType() const { return shapeType_; }

  // Where the overlay paints at its current size, pen and shape type; the inside is left
  // empty under a clear brush, which paints nothing there.
  FigureRegions Regions() const;

 signals:
  // Pointer positions relative to the overlay's own Left/Top, as the handlers expect.
  void MouseDown(korvel::widgets::TShape* sender, Qt::MouseButton button, int x, int y);
  void MouseMove(korvel::widgets::TShape* sender, int x, int y);
  void MouseUp(korvel::widgets::TShape* sender, Qt::MouseButton button, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void UpdateGeometry();
  QPoint ToStoredOrigin(QPointF widgetPos) const;
  void PaintHatch(QPainter& painter, const QRegion& inside) const;

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int penWidth_ = 2;
  std::uint32_t penColor_ = 0x0000FF;
  std::uint8_t penStyle_ = 0, penMode_ = 4, brushStyle_ = 1;
  int shapeType_ = 0;

  // The last regions computed, for the paints of one drag step at the same size and pen.
  struct RegionsKey {
    int w, h, penWidth;
    std::uint8_t penStyle;
    int shapeType;
    bool filled;
    bool operator==(const RegionsKey&) const = default;
  };
  mutable std::optional<RegionsKey> regionsKey_;
  mutable FigureRegions regions_;
};

}  // namespace korvel::widgets
