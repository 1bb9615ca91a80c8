// The picture control renders its stretched picture once per size and copies it on later
// repaints; a slow picture being resized shows its old rendering until the size settles.
#include "vcl/image_control.h"
#include "vcl/picture_render_cache.h"

#include <QPainter>
#include <QThread>
#include <QtTest>

using korvel::picture::Picture;
using korvel::vcl::PictureRenderCache;
using korvel::vcl::TImage;

namespace {

// Counts its renderings; paints a flat colour, optionally by XOR with what lies below, and
// optionally slowly.
class CountingPicture final : public Picture {
 public:
  CountingPicture(int* renders, QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver,
                  int delayMs = 0)
      : renders_(renders), mode_(mode), delayMs_(delayMs) {}
  QSize size() const override { return {400, 300}; }
  void paint(QPainter& painter, const QRectF& target) const override {
    ++*renders_;
    if (delayMs_) QThread::msleep(delayMs_);
    painter.save();
    painter.setCompositionMode(mode_);
    painter.fillRect(target.adjusted(0, 0, -target.width() / 2, 0), QColor(0x20, 0xC0, 0x50));
    painter.restore();
  }

 private:
  int* renders_;
  QPainter::CompositionMode mode_;
  int delayMs_;
};

}  // namespace

class ImageControlTest : public QObject {
  Q_OBJECT

 private:
  // The control alone in a window, filling it.
  struct Window {
    QWidget top;
    TImage* image;
    explicit Window(QSize size) : image(new TImage(&top)) {
      top.resize(size);
      top.show();
    }
    QImage Shown() { return top.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  };

 private slots:
  void rendersOncePerSizeAndCopiesOnRepaint() {
    int renders = 0;
    Window window({200, 150});
    window.image->SetPicture(std::make_unique<CountingPicture>(&renders));
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    window.Shown();
    const int first = renders;
    QVERIFY(first >= 1);
    window.image->repaint();
    window.image->repaint(10, 10, 20, 20);  // a strip uncovered by a shape moving away
    QCOMPARE(renders, first);

    window.top.resize(260, 150);
    window.Shown();
    QCOMPARE(renders, first + 1);

    int renders2 = 0;
    window.image->SetPicture(std::make_unique<CountingPicture>(&renders2));
    window.Shown();
    QCOMPARE(renders2, 1);
  }

  // The rendering lies on the control's own ground colour, so an XOR picture gives the same
  // pixels as when painted straight onto the control.
  void rasterOperationsMeetTheGroundBelow() {
    int renders = 0;
    Window window({120, 80});
    window.image->SetPicture(std::make_unique<CountingPicture>(&renders, QPainter::RasterOp_SourceXorDestination));
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    const QImage shown = window.Shown();

    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.fill(window.top.palette().color(QPalette::Window));
    QPainter painter(&expected);
    CountingPicture(&renders, QPainter::RasterOp_SourceXorDestination).paint(painter, QRectF(expected.rect()));
    painter.end();
    QCOMPARE(shown, expected);
  }

  void slowPictureShowsItsOldRenderingWhileResizedThenRendersAtTheSettledSize() {
    int renders = 0;
    Window window({200, 150});
    window.image->SetPicture(std::make_unique<CountingPicture>(
        &renders, QPainter::CompositionMode_SourceOver, int(PictureRenderCache::kSlowRenderMs) + 10));
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    window.Shown();
    const int first = renders;

    window.top.resize(300, 150);
    const QImage during = window.Shown();
    QCOMPARE(renders, first);
    // the old rendering stretched over the new size: its left half still the picture's colour
    QCOMPARE(QColor(during.pixel(140, 75)), QColor(0x20, 0xC0, 0x50));
    QTRY_COMPARE(renders, first + 1);
  }
};

QTEST_MAIN(ImageControlTest)
#include "tst_image_control.moc"
