#pragma once
// The picture as last drawn at one size. Repaints (an expose, the pen's shapes moving over
// the picture, a step back to the same size) become a copy instead of a new play of the
// metafile or a new smooth scaling of a large photo.
#include "picture/picture.h"
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <atomic>

class QPainter;

namespace korvel::widgets {

// A rendering of the part area of a picture stretched over (0, 0, size), and how long it
// took to make.
struct PictureRendering {
  QImage image;
  QColor ground;
  QSize size;  // the picture's stretched size, device-independent pixels
  QRect area;  // the part of (0, 0, size) rendered
  qint64 renderMs = 0;
  bool cancelled = false;  // stopped part way: not to be shown
};

class PictureRenderCache {
 public:
  // A picture that would take this long to draw at the new size (its last rendering's time
  // grown with the pixels) is not drawn again while its size keeps changing: its old
  // rendering is shown scaled until a new one is ready.
  static constexpr qint64 kSlowRenderMs = 40;

  enum class Outcome { Copied, Rendered, ScaledOld, Missing };

  // Renders the part area (device-independent pixels) of picture stretched over (0, 0, size)
  // on an opaque ground of the colour the control sits on, so that the picture's raster
  // operations meet the same pixels as when it is drawn straight onto the control. Only area
  // is allocated and painted: a control far larger than the screen costs what the screen
  // shows. An empty area means all of it. Touches nothing but its arguments: callable on any
  // thread for a picture whose painting only reads it. A metafile stops painting soon after
  // cancel becomes true; the rendering is then marked cancelled. threads: how many threads
  // may paint bands of it at once (the caller's included).
  static PictureRendering Render(const korvel::picture::Picture& picture, QSize size, qreal pixelRatio, QColor ground,
                                 QRect area = QRect(), const std::atomic<bool>* cancel = nullptr, int threads = 0);

  // Forgets the rendering: the next draw renders the picture anew.
  void Clear();

  // Takes a rendering made elsewhere (on a worker thread) as the current one.
  void Adopt(PictureRendering rendering);

  // Whether the rendering held is of this size, pixel ratio and ground, and covers area.
  bool Holds(QSize size, qreal pixelRatio, QColor ground, QRect area = QRect()) const;

  // Draws the part area of picture stretched over (0, 0, size): a copy of the rendering when
  // it fits, else the old rendering scaled for a slow picture (or one that needs slow work at
  // the new size), else a new rendering.
  Outcome Draw(QPainter& painter, const korvel::picture::Picture& picture, QSize size, qreal pixelRatio, QColor ground,
               QRect area = QRect());

  // Draws what is held without rendering: a copy when it fits, else (scaleOld) the old
  // rendering scaled; Missing when neither.
  Outcome DrawHeld(QPainter& painter, QSize size, qreal pixelRatio, QColor ground, QRect area, bool scaleOld);

  // Whether a rendering of devicePixels is expected to be slow, by the last one's time per pixel
  // (drawing costs at most in proportion to the pixels: a drawing fast in the start-up window
  // can take a second at full screen).
  bool SlowToRenderAt(QSize devicePixels) const;
  bool Empty() const { return rendering_.image.isNull(); }
  QSize Pixels() const { return rendering_.image.size(); }

 private:
  PictureRendering rendering_;
};

}  // namespace korvel::widgets
