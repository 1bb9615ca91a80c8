// The built-in start picture: its size is known without reading the file, its pixels are read
// at the first paint, and a file that cannot be read paints nothing.
#include "picture/deferred_picture.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using korvel::picture::DeferredPicture;

class DeferredPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void readsThePixelsOnlyWhenPainted() {
    QTemporaryDir dir;
    const QString path = dir.filePath("start.bmp");
    const DeferredPicture picture(path, QSize(1024, 768));  // the file does not exist yet
    QCOMPARE(picture.Size(), QSize(1024, 768));
    QImage source(8, 6, QImage::Format_RGB888);
    source.fill(QColor(200, 30, 40));
    QVERIFY(source.save(path, "BMP"));

    QImage target(16, 12, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    picture.Paint(painter, QRectF(target.rect()));
    painter.end();
    QCOMPARE(target.pixelColor(8, 6), QColor(200, 30, 40));
  }

  void anUnreadableFilePaintsNothing() {
    const DeferredPicture picture("/no/such/start.jpg", QSize(1024, 768));
    QImage target(16, 12, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    picture.Paint(painter, QRectF(target.rect()));
    picture.Paint(painter, QRectF(target.rect()));
    painter.end();
    QCOMPARE(target.pixelColor(8, 6), QColor(Qt::white));
  }
};

QTEST_MAIN(DeferredPictureTest)
#include "tst_deferred_picture.moc"
