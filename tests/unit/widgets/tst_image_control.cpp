// The picture control renders its stretched picture once per size and copies it on later
// repaints; a slow picture being resized shows its old rendering until a rendering at the
// settled size, made on a worker thread, takes its place.
#include "widgets/image_control.h"
#include "rendering/picture_render_cache.h"

#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QtTest>
#include <atomic>

using korvel::picture::Picture;
using korvel::widgets::PictureRenderCache;
using korvel::widgets::TImage;

namespace {

constexpr QRgb kGreen = qRgb(0x20, 0xC0, 0x50);
constexpr QRgb kBlue = qRgb(0x20, 0x40, 0xD0);

// Counts its renderings (from any thread); paints its left half in a flat colour, optionally
// by XOR with what lies below, and optionally slowly.
class CountingPicture final : public Picture {
 public:
  CountingPicture(std::atomic<int>* renders, QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver,
                  int delayMs = 0, QRgb colour = kGreen)
      : renders_(renders), mode_(mode), delayMs_(delayMs), colour_(colour) {}
  QSize Size() const override { return {400, 300}; }
  void Paint(QPainter& painter, const QRectF& target) const override {
    ++*renders_;
    if (delayMs_) QThread::msleep(delayMs_);
    painter.save();
    painter.setCompositionMode(mode_);
    painter.fillRect(target.adjusted(0, 0, -target.width() / 2, 0), QColor(colour_));
    painter.restore();
  }

 private:
  std::atomic<int>* renders_;
  QPainter::CompositionMode mode_;
  int delayMs_;
  QRgb colour_;
};

constexpr int kSlow = int(PictureRenderCache::kSlowRenderMs) + 10;

// Slow at its first paint; on a worker it paints until told to stop (30 s at most, far
// longer than any test waits), and remembers whether it was told.
class EndlessPicture final : public Picture {
 public:
  EndlessPicture(std::atomic<bool>* started, std::atomic<bool>* toldToStop) : started_(started), told_(toldToStop) {}
  QSize Size() const override { return {400, 300}; }
  void Paint(QPainter&, const QRectF&) const override { QThread::msleep(kSlow); }
  void PaintCancellable(QPainter&, const QRectF&, const std::atomic<bool>& stop) const override {
    *started_ = true;
    for (int i = 0; i < 3000 && !stop; ++i) QThread::msleep(10);
    *told_ = stop.load();
  }

 private:
  std::atomic<bool>* started_;
  std::atomic<bool>* told_;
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
    std::atomic<int> renders = 0;
    Window window({200, 150});
    window.image->SetPicture(std::make_unique<CountingPicture>(&renders));
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    window.Shown();
    const int first = renders;
    QVERIFY(first >= 1);
    window.image->repaint();
    window.image->repaint(10, 10, 20, 20);  // a strip uncovered by a shape moving away
    QCOMPARE(renders.load(), first);

    window.top.resize(260, 150);
    window.Shown();
    QCOMPARE(renders.load(), first + 1);

    std::atomic<int> renders2 = 0;
    window.image->SetPicture(std::make_unique<CountingPicture>(&renders2));
    window.Shown();
    QCOMPARE(renders2.load(), 1);
  }

  // The rendering lies on the control's own ground colour, so an XOR picture gives the same
  // pixels as when painted straight onto the control.
  void rasterOperationsMeetTheGroundBelow() {
    std::atomic<int> renders = 0;
    Window window({120, 80});
    window.image->SetPicture(std::make_unique<CountingPicture>(&renders, QPainter::RasterOp_SourceXorDestination));
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    const QImage shown = window.Shown();

    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.fill(window.top.palette().color(QPalette::Window));
    QPainter painter(&expected);
    CountingPicture(&renders, QPainter::RasterOp_SourceXorDestination).Paint(painter, QRectF(expected.rect()));
    painter.end();
    QCOMPARE(shown, expected);
  }

  // A picture slow to render, or one whose rendering would be slow at the new size (fast in
  // a small window, sixteen times the pixels after the resize), is not rendered on the
  // interface thread while resized.
  void slowPictureShowsItsOldRenderingWhileResizedThenTheOneMadeAtTheSettledSize_data() {
    QTest::addColumn<QSize>("before");
    QTest::addColumn<int>("renderMs");
    QTest::addColumn<QSize>("after");
    QTest::newRow("slow at any size") << QSize(200, 150) << kSlow << QSize(300, 150);
    QTest::newRow("slow only at the new size") << QSize(100, 75) << kSlow / 4 << QSize(400, 300);
  }
  void slowPictureShowsItsOldRenderingWhileResizedThenTheOneMadeAtTheSettledSize() {
    QFETCH(QSize, before);
    QFETCH(int, renderMs);
    QFETCH(QSize, after);
    std::atomic<int> renders = 0;
    Window window(before);
    window.image->SetPicture(
        std::make_unique<CountingPicture>(&renders, QPainter::CompositionMode_SourceOver, renderMs));
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    QTRY_COMPARE(window.Shown().pixel(before.width() / 10, before.height() / 2), kGreen);
    const int first = renders;

    window.top.resize(after);
    const QImage during = window.Shown();
    // not on the interface thread: the worker's rendering may have begun meanwhile
    QVERIFY(renders.load() <= first + 1);
    // the old rendering stretched over the new size: the picture's colour, not the ground
    QCOMPARE(during.pixel(after.width() / 10, after.height() / 2), kGreen);
    QTRY_COMPARE(renders.load(), first + 1);
    // the left half of the new width
    QTRY_COMPARE(window.Shown().pixel(after.width() / 2 - 1, after.height() / 2), kGreen);
    QCOMPARE(window.Shown().pixel(after.width() / 2 + 1, after.height() / 2) == kGreen, false);
    QCOMPARE(renders.load(), first + 1);
  }

  // A paint never waits for a slow rendering: the ground shows until it is ready, then the
  // picture, rendered once.
  void aSlowRenderingDoesNotHoldUpThePaint() {
    std::atomic<int> renders = 0;
    Window window({200, 150});
    window.image->SetPicture(std::make_unique<CountingPicture>(&renders, QPainter::CompositionMode_SourceOver, 1500));
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    const QColor ground = window.top.palette().color(QPalette::Window);
    QCOMPARE(window.Shown().pixel(20, 75), ground.rgb());
    QVERIFY(window.image->Rendering());
    QTRY_COMPARE(window.Shown().pixel(20, 75), kGreen);
    QCOMPARE(renders.load(), 1);
  }

  // A rendering started ahead at the size the control then takes is what the first paint
  // shows; one made for another size is dropped and the control renders at its own.
  void renderingAheadIsShownAtTheSizeItWasMadeFor_data() {
    QTest::addColumn<QSize>("ahead");
    QTest::addColumn<int>("renders");
    QTest::newRow("the control's size") << QSize(200, 150) << 1;
    QTest::newRow("another size") << QSize(180, 150) << 2;
  }
  void renderingAheadIsShownAtTheSizeItWasMadeFor() {
    QFETCH(QSize, ahead);
    QFETCH(int, renders);
    std::atomic<int> count = 0;
    QWidget top;
    top.resize(200, 150);
    auto* image = new TImage(&top);
    image->SetPicture(std::make_unique<CountingPicture>(&count, QPainter::CompositionMode_SourceOver, 20));
    image->RenderAheadAt(ahead);
    QTRY_COMPARE(count.load(), 1);  // on a worker, before the window is even shown
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    // A rendering for another size is not shown; the one at the control's own size runs on a
    // worker, which a busy machine may not finish within the paint's short wait: the control
    // then shows its ground until that rendering comes.
    const auto shown = [&top] { return top.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QTRY_COMPARE(shown().pixel(99, 75), kGreen);  // the left half of the control's own width
    QCOMPARE(shown().pixel(101, 75) == kGreen, false);
    QCOMPARE(count.load(), renders);
  }

  // Closing the window while a worker renders tells the rendering to stop: the control's
  // end does not wait for a rendering nobody will see.
  void pendingRenderingIsCancelledWhenTheControlGoes() {
    std::atomic<bool> started = false, toldToStop = false;
    auto window = std::make_unique<Window>(QSize(200, 150));
    window->image->SetPicture(std::make_unique<EndlessPicture>(&started, &toldToStop));
    QVERIFY(QTest::qWaitForWindowExposed(&window->top));
    window->Shown();
    window->top.resize(300, 150);
    window->Shown();
    QTRY_VERIFY(started.load());
    window.reset();
    QVERIFY(toldToStop.load());
  }

  // Only the part of the control on the screen is rendered: a control many times taller than
  // the screen costs no more memory than the screen.
  void onlyThePartOnTheScreenIsRendered() {
    std::atomic<int> renders = 0;
    QWidget top;
    auto* image = new TImage(&top);
    const QRect screen = top.screen()->geometry();
    top.setGeometry(screen.left(), screen.top(), 290, screen.height() * 20);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    image->SetPicture(std::make_unique<CountingPicture>(&renders));
    QCOMPARE(image->height(), screen.height() * 20);
    image->repaint();
    QVERIFY(renders.load() >= 1);
    // The window's frame may keep a few rows of the control off the screen's top.
    const QSize rendered = image->RenderedPixels();
    QCOMPARE(rendered.width(), 290);
    QVERIFY2(rendered.height() <= screen.height() && rendered.height() > screen.height() - 50,
             qPrintable(QString::number(rendered.height())));
  }

  // A rendering of a picture that has since been replaced never reaches the screen.
  void renderingOfAReplacedPictureIsDropped() {
    std::atomic<int> slowRenders = 0, renders = 0;
    Window window({200, 150});
    window.image->SetPicture(
        std::make_unique<CountingPicture>(&slowRenders, QPainter::CompositionMode_SourceOver, kSlow));
    QVERIFY(QTest::qWaitForWindowExposed(&window.top));
    window.Shown();
    window.top.resize(300, 150);
    window.Shown();
    QTRY_COMPARE(slowRenders.load(), 2);  // the worker has begun rendering at the new size
    window.image->SetPicture(
        std::make_unique<CountingPicture>(&renders, QPainter::CompositionMode_SourceOver, 0, kBlue));
    QCOMPARE(window.Shown().pixel(20, 75), kBlue);
    QTest::qWait(3 * kSlow);  // the worker's rendering arrives meanwhile
    QCOMPARE(window.Shown().pixel(20, 75), kBlue);
  }
};

QTEST_MAIN(ImageControlTest)
#include "tst_image_control.moc"
