#pragma once
// The picture as last drawn at one size. Repaints (an expose, the pen's shapes moving over
// the picture, a step back to the same size) become a copy instead of a new play of the
// metafile or a new smooth scaling of a large photo.
#include "picture/picture.h"
#include <QColor>
#include <QImage>
#include <QSize>

class QPainter;

namespace korvel::widgets {

// A rendering and how long it took to make.
struct PictureRendering {
  QImage image;
  QColor ground;
  qint64 renderMs = 0;
};

class PictureRenderCache {
 public:
  // A picture that took this long to draw is not drawn again while its size keeps changing:
  // its old rendering is shown scaled until a new one is ready.
  static constexpr qint64 kSlowRenderMs = 40;

  enum class Outcome { Copied, Rendered, ScaledOld };

  // Renders picture stretched over (0, 0, size) on an opaque ground of the colour the control
  // sits on, so that the picture's raster operations meet the same pixels as when it is drawn
  // straight onto the control. Touches nothing but its arguments: callable on any thread for
  // a picture whose painting only reads it.
  static PictureRendering Render(const korvel::picture::Picture& picture, QSize size, qreal pixelRatio,
                                 QColor ground);

  // Forgets the rendering: the next draw renders the picture anew.
  void Clear();

  // Takes a rendering made elsewhere (on a worker thread) as the current one.
  void Adopt(PictureRendering rendering);

  // Whether the rendering held is of this size, pixel ratio and ground.
  bool Holds(QSize size, qreal pixelRatio, QColor ground) const;

  // Draws picture stretched over (0, 0, size): a copy of the rendering when it fits, else the
  // old rendering scaled for a slow picture, else a new rendering.
  Outcome Draw(QPainter& painter, const korvel::picture::Picture& picture, QSize size, qreal pixelRatio,
               QColor ground);

  bool SlowToRender() const { return rendering_.renderMs >= kSlowRenderMs; }

 private:
  PictureRendering rendering_;
};

}  // namespace korvel::widgets
