#pragma once
// A picture as the picture control holds it: a size in pixels and a way to draw itself.
#include <QRectF>
#include <QSize>
#include <atomic>
#include <memory>
#include <stdexcept>

class QPainter;

namespace korvel::picture {

// A load failure; what() is the user-facing message ("Cannot open file /x/y.bmp").
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Picture {
 public:
  virtual ~Picture() = default;
  // Width and height in pixels (a metafile: its frame at the screen's resolution).
  virtual QSize Size() const = 0;
  // Icons are drawn at their own size at the top left; everything else stretched.
  virtual bool DrawsAtOwnSize() const { return false; }
  // Draws the picture stretched over target (device-independent pixels).
  virtual void Paint(QPainter& painter, const QRectF& target) const = 0;
  // As Paint, but a picture that takes long to draw (a metafile) stops soon after stop
  // becomes true, leaving the drawing unfinished.
  virtual void PaintCancellable(QPainter& painter, const QRectF& target, const std::atomic<bool>& stop) const {
    Q_UNUSED(stop);
    Paint(painter, target);
  }
  // Whether horizontal bands of one rendering may be painted at once on several threads, each
  // band by its own painter clipped to it: true for a picture that is slow to draw and whose
  // painting only reads it (a metafile).
  virtual bool PaintsInBands() const { return false; }
  // False when drawing over devicePixels would first need slow work (decoding a photo again at
  // a larger scale): the picture control then shows its old rendering and paints on a worker.
  virtual bool ReadyToPaintAt(QSize devicePixels) const {
    Q_UNUSED(devicePixels);
    return true;
  }
};

}  // namespace korvel::picture
