#pragma once
// TImage: the picture control. It draws its picture stretched over its bounds (an icon
// at its own size, top left) and is either aligned to fill its parent or placed explicitly.
// The stretched picture is rendered once per size and copied on later repaints; a slow
// picture is rendered at a new size on a worker thread while its old rendering stands in.
#include "picture/picture.h"
#include "rendering/picture_render_cache.h"
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <future>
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
  // (the window is being sized and mapped meanwhile); the next paint at that size waits for it
  // instead of rendering anew. Nothing is started for a rendering held or a size that is empty.
  void RenderAheadAt(QSize size);
  // The colour the control sits on, which renderings are made on.
  QColor Ground() const;
  int PictureWidth() const;
  // The size in device pixels of the rendering held (what the picture costs on screen).
  QSize RenderedPixels() const { return rendering_.Pixels(); }
  int PictureHeight() const;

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
  void FillParent();
  void StartBackgroundRendering();
  void DropRenderingAhead();
  void AdoptRenderingAhead(QRect area);
  void AdoptBackgroundRendering();
  // The part of the control on its screen: all that is ever rendered, so that a control far
  // taller or wider than the screen costs no more than the screen.
  QRect VisibleArea() const;

  // Also held by a worker thread that may still be rendering it after it is replaced.
  std::shared_ptr<const korvel::picture::Picture> picture_;
  PictureRenderCache rendering_;
  // Restarted at every resize of a slow picture; when it fires the rendering at the settled
  // size starts on a worker thread.
  QTimer settleTimer_;
  QElapsedTimer lastResize_;  // since the last new size shown stretched from an old rendering
  QSize scaledOldSize_;       // that size, until a rendering replaces the stretched one
  QSize backgroundSize_;      // what the worker renders
  QRect backgroundArea_;
  QFutureWatcher<PictureRendering> backgroundRendering_;
  quint64 pictureGeneration_ = 0;           // counts SetPicture calls
  quint64 backgroundGeneration_ = 0;        // the picture the worker renders
  bool backgroundRenderingWanted_ = false;  // asked for while the worker was busy
  // Set to stop the worker's rendering part way (the control goes, or the picture changes).
  std::shared_ptr<std::atomic<bool>> backgroundCancel_;
  // The rendering started by RenderAheadAt, its size, and the flag that stops it.
  std::future<PictureRendering> renderingAhead_;
  QSize renderingAheadSize_;
  std::shared_ptr<std::atomic<bool>> renderingAheadCancel_;
  TAlign align_ = TAlign::alClient;
  int margin_ = 0;
};

}  // namespace korvel::widgets
