#pragma once
// A path gradient whose boundary points have colours of their own: each point's colour runs
// in to the centre colour, and along the boundary from point to point. Qt's gradients run one
// colour ramp, so the brush is painted into an image over the boundary's bounding box.
#include <QBrush>
#include <QColor>
#include <QPolygonF>
#include <utility>
#include <vector>

namespace korvel::metafile::emfplus {

// Every pixel of the image tests every boundary edge: the image has about this many tests in
// all, at most 128 and at least 32 pixels along its longer side. Gradients are smooth, and the
// painter smooths the image as it scales it.
inline constexpr int kPathGradientTests = 1 << 15;
int PathGradientTextureSide(qsizetype boundaryPoints);

struct PathGradientShape {
  QPolygonF boundary;            // in the brush's space
  std::vector<QColor> surround;  // one for each boundary point; the last stands for those beyond
  QPointF centre;
  QColor centreColour;
  // (distance from the centre as a share of the way to the boundary, share of the boundary
  // colour); empty for a straight run from the centre colour to the boundary's.
  std::vector<std::pair<double, double>> shares;
  double focus = 0;  // the share of the way out that keeps the centre colour
};

// A texture brush painting the gradient, placed in the brush's space. Outside the boundary
// it goes on in the boundary's colours, so that the edge of a figure filled with it stays
// clean where the painter smooths the image.
QBrush PathGradientTexture(const PathGradientShape& shape);

}  // namespace korvel::metafile::emfplus
