#pragma once
// TImage: the picture control. It draws its picture stretched over its bounds (an icon
// at its own size, top left) and is either aligned to fill its parent or placed explicitly.
// The stretched picture is rendered once per size and copied on later repaints. Renderings run
// on a worker thread: a paint waits at most a frame for one, then shows the old rendering
// scaled (or the ground) and paints again when the new one arrives, so that no picture holds
// up the window. A slow picture is rendered at a new size only once its size has settled.
#include "picture/picture.h"
#include "rendering/background_job.h"
#include "rendering/picture_render_cache.h"
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

class QEvent;

namespace korvel::widgets {

enum class TAlign { alNone, alClient };

class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr);
  ~TImage() override;

  // The picture may be shared: several controls can show one decoded picture.
  void SetPicture(std::shared_ptr<const korvel::picture::Picture> picture);
  // The same, with a rendering of it made ahead (shown if the control's size matches it).
  void SetPicture(std::shared_ptr<const korvel::picture::Picture> picture, PictureRendering rendering);
  // Starts rendering the picture on a worker at size, the size the control is about to take
  // (the window is being sized and mapped meanwhile); the next paint at that size takes it
  // instead of rendering anew. Nothing is started for a rendering held or a size that is empty.
  void RenderAheadAt(QSize size);
  // The colour the control sits on, which renderings are made on.
  QColor Ground() const;
  int PictureWidth() const;
  // The size in device pixels of the rendering held (what the picture costs on screen).
  QSize RenderedPixels() const { return rendering_.Pixels(); }
  int PictureHeight() const;
  // Whether a rendering is under way on a worker.
  bool Rendering() const { return renderingJob_.Started(); }

  TAlign Align() const { return align_; }
  // alClient: fill the parent's contents rectangle now and whenever it resizes.
  void SetAlign(TAlign align);
  // The parent's margin kept free in the alClient layout (the panel's border width).
  void SetClientMargin(int margin);

 signals:
  void MouseDown(Qt::MouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(Qt::MouseButton button, int x, int y);
  void DoubleClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // What a rendering is made for: it is shown only for the picture and the size it was made at.
  struct RenderingKey {
    quint64 generation = 0;
    QSize size;
    qreal pixelRatio = 0;
    QColor ground;
    QRect area;  // empty: the whole picture
    bool Covers(const RenderingKey& wanted) const;
  };

  void FillParent();
  RenderingKey KeyFor(QSize size, QRect area) const;
  void StartRendering(const RenderingKey& key);
  void StartRenderingAtSettledSize();
  void AdoptFinishedRendering();
  // The part of the control on its screen: all that is ever rendered, so that a control far
  // taller or wider than the screen costs no more than the screen.
  QRect VisibleArea() const;

  // Also held by a worker thread that may still be rendering it after it is replaced.
  std::shared_ptr<const korvel::picture::Picture> picture_;
  PictureRenderCache rendering_;
  // Restarted at every resize of a slow picture; when it fires the rendering at the settled
  // size starts on a worker thread.
  QTimer settleTimer_;
  QElapsedTimer lastNewSize_;  // since a paint last met a new size
  QSize lastPaintedSize_;
  quint64 pictureGeneration_ = 0;  // counts SetPicture calls
  BackgroundJob<PictureRendering> renderingJob_;
  RenderingKey renderingKey_;        // of the rendering last started
  bool renderingWaitedFor_ = false;  // a paint has waited its frame for it
  TAlign align_ = TAlign::alClient;
  int margin_ = 0;
};

}  // namespace korvel::widgets
