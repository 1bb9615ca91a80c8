#pragma once
// The picture as last drawn at one size. Repaints (an expose, the pen's shapes moving over
// the picture, a step back to the same size) become a copy instead of a new play of the
// metafile or a new smooth scaling of a large photo.
#include "picture/picture.h"
#include <QColor>
#include <QImage>
#include <QSize>

class QPainter;

namespace korvel::vcl {

class PictureRenderCache {
 public:
  // A picture that took this long to draw is drawn from its old rendering, scaled, while its
  // size keeps changing, and drawn anew once the size has settled.
  static constexpr qint64 kSlowRenderMs = 40;

  enum class Outcome { Copied, Rendered, ScaledOld };

  // Forgets the rendering: the next draw renders the picture anew.
  void Clear();

  // Draws picture stretched over (0, 0, size), rendered on an opaque ground of the colour the
  // control sits on, so that the picture's raster operations meet the same pixels as when it
  // is drawn straight onto the control. allowScaledOld: an old rendering of another size may
  // stand in for a slow picture.
  Outcome Draw(QPainter& painter, const korvel::picture::Picture& picture, QSize size, qreal pixelRatio,
               QColor ground, bool allowScaledOld);

  bool SlowToRender() const { return lastRenderMs_ >= kSlowRenderMs; }

 private:
  QImage rendering_;
  QColor ground_;
  qint64 lastRenderMs_ = 0;
};

}  // namespace korvel::vcl
