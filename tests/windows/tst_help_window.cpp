// The help window built in-process on the offscreen platform: its frame, pages,
// texts and place, how it closes and keeps its page, and the pictures it and the main
// window are built from.
#include "windows/help_window.h"
#include "windows/help_pages.h"
#include "picture/load_picture.h"
#include "widgets/image_control.h"

#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

QList<QLabel*> LabelsOf(QWidget* page) { return page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly); }

QLabel* FindLabel(QWidget* page, const QString& text) {
  for (QLabel* label : LabelsOf(page))
    if (label->text() == text) return label;
  return nullptr;
}

}  // namespace

class TestHelpWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void windowFrameAndFonts();
  void pagesStandWhereDesigned();
  void tabs_data();
  void tabs();
  void texts_data();
  void texts();
  void everyLineFitsOnItsPicture();
  void placedAboveTheScreenCentre();
  void escapeLeavesItOpenAndClosingKeepsThePage();
  void pictures_data();
  void pictures();

 private:
  TForm2* form_ = nullptr;
};

void TestHelpWindow::initTestCase() {
  // The screen is set by the widget tests' offscreen configuration.
  QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
  Q_INIT_RESOURCE(resources);  // the main window's pictures, normally loaded by the main window
  form_ = new TForm2;
}

void TestHelpWindow::cleanupTestCase() { delete form_; }

void TestHelpWindow::windowFrameAndFonts() {
  QCOMPARE(form_->windowTitle(), QStringLiteral("帮助"));
  QCOMPARE(form_->size(), QSize(529, 452));
  QCOMPARE(form_->minimumSize(), QSize(529, 452));
  QCOMPARE(form_->maximumSize(), QSize(529, 452));
  const Qt::WindowFlags flags = form_->windowFlags();
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QCOMPARE(form_->font().pixelSize(), 11);
  QCOMPARE(form_->PageControl1->geometry().size(), QSize(521, 444));
  QVERIFY(form_->Panel1->geometry().contains(form_->PageControl1->geometry()));
}

// Each page is 513 x 414 inside the page control's frame, so the background and every line
// stand where they were designed: the page's corner 8, 30 from the window's client corner
// (the panel's border, the control's place in it, the control's side frame and tab row).
void TestHelpWindow::pagesStandWhereDesigned() {
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_));
  for (int page = 0; page < 3; ++page) {
    form_->PageControl1->setCurrentIndex(page);
    QWidget* sheet = form_->PageControl1->widget(page);
    QCOMPARE(sheet->size(), QSize(513, 414));
    QCOMPARE(sheet->mapTo(form_, QPoint(0, 0)), QPoint(8, 30));
  }
  form_->PageControl1->setCurrentIndex(0);
  form_->hide();
}

void TestHelpWindow::tabs_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("sheet");
  QTest::newRow("features") << 0 << QStringLiteral("　　功能特点　　") << "TabSheet1";
  QTest::newRow("instructions") << 1 << QStringLiteral("　　使用说明　　") << "TabSheet2";
  QTest::newRow("making pictures") << 2 << QStringLiteral("　　图片制作　　") << "TabSheet3";
}

void TestHelpWindow::tabs() {
  QFETCH(int, index);
  QFETCH(QString, caption);
  QFETCH(QString, sheet);
  QTabWidget* pages = form_->PageControl1;
  QCOMPARE(pages->count(), 3);
  QCOMPARE(pages->tabText(index), caption);
  QCOMPARE(pages->widget(index)->objectName(), sheet);
  QCOMPARE(pages->tabBar()->tabTextColor(index), QColor(255, 0, 0));
  QCOMPARE(pages->tabBar()->font().pixelSize(), 12);
}

void TestHelpWindow::texts_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<bool>("heading");
  QTest::addColumn<QString>("text");
  QTest::newRow("features heading 1") << 0 << QPoint(32, 65) << true
                                      << QStringLiteral("1、说明目标，把握主题，实现图文结合的整体记忆效果。");
  QTest::newRow("features heading 4") << 0 << QPoint(32, 302) << true << QStringLiteral("4、使用画笔标注重点。");
  QTest::newRow("instructions first line")
      << 1 << QPoint(32, 12) << false
      << QStringLiteral("在软件窗口按鼠标右键弹出菜单，按F1键显示帮助信息，按F2键进入画笔设置窗口。");
  QTest::newRow("two blanks between sample names")
      << 1 << QPoint(64, 116) << false << QStringLiteral("或A1.wmf  A3.wmf  A10.wmf  A20.wmf 序号间隔最大为10。");
  QTest::newRow("single backslashes") << 1 << QPoint(40, 172) << false
                                      << QStringLiteral("例：Korvel.exe pic D:\\课件\\图片1\\A01.jpg");
  QTest::newRow("full-width brackets") << 1 << QPoint(72, 228) << false
                                       << QStringLiteral("在［运行程序］输入框中输入［Korvel.exe pic 图片1\\A01.jpg］");
  QTest::newRow("instructions heading 3") << 1 << QPoint(16, 307) << true << QStringLiteral("三、使用画笔标注重点");
  QTest::newRow("colour keys") << 1 << QPoint(16, 357) << false
                               << QStringLiteral("３、Alt+Q;W;E;R;T;Y设置红，绿，兰，品红，黄，青绘图颜色。");
  QTest::newRow("line continued on a second label")
      << 2 << QPoint(8, 124) << false << QStringLiteral("话框，可设置线条的粗细及颜色。");
  QTest::newRow("straight double quotes")
      << 2 << QPoint(32, 187) << false << QStringLiteral("２、使用\"文字工具\"输入演示文稿并排版。");
  QTest::newRow("making pictures heading 2") << 2 << QPoint(32, 149) << true << QStringLiteral("二、文字转WMF的方法：");
}

void TestHelpWindow::texts() {
  QFETCH(int, page);
  QFETCH(QPoint, at);
  QFETCH(bool, heading);
  QFETCH(QString, text);
  QLabel* label = FindLabel(form_->PageControl1->widget(page), text);
  QVERIFY2(label, qPrintable(text));
  QCOMPARE(label->pos(), at);
  QCOMPARE(label->font().pixelSize(), heading ? 14 : 12);
  QCOMPARE(label->font().bold(), heading);
  QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 128));
  QVERIFY(!label->wordWrap());
  QVERIFY(!label->autoFillBackground());
}

// A line that runs past the page is cut off on the teacher's screen: every line must
// fit on the page as designed (513 pixels wide) inside the thin frame (4 pixels) the
// background picture draws along its edges, and stand above the picture.
void TestHelpWindow::everyLineFitsOnItsPicture() {
  form_->show();
  korvel::widgets::TImage* images[] = {form_->Image2, form_->Image3, form_->Image1};
  for (int page = 0; page < 3; ++page) {
    form_->PageControl1->setCurrentIndex(page);
    QWidget* sheet = form_->PageControl1->widget(page);
    QCOMPARE(images[page]->parentWidget(), sheet);
    QCOMPARE(images[page]->geometry(), sheet->rect());
    QCOMPARE(images[page]->PictureWidth(), 518);
    QCOMPARE(images[page]->PictureHeight(), 419);
    const QList<QLabel*> labels = LabelsOf(sheet);
    QCOMPARE(labels.size(), qsizetype(std::size(korvel::help::kHelpPages[page].lines)));
    for (QLabel* label : labels) {
      QVERIFY2(images[page]->geometry().contains(label->geometry()) && label->geometry().right() < 513 - 4,
               qPrintable(QString("%1 at %2,%3 width %4 on a page %5 wide")
                              .arg(label->text())
                              .arg(label->x())
                              .arg(label->y())
                              .arg(label->width())
                              .arg(sheet->width())));
      QVERIFY(sheet->children().indexOf(label) > sheet->children().indexOf(images[page]));
    }
  }
  form_->hide();
  form_->PageControl1->setCurrentIndex(0);
}

// Centred horizontally and 50 pixels above the vertical centre of a 1024 x 768 screen:
// left (1024 - outer width) div 2, top (768 - outer height) div 2 - 50.
void TestHelpWindow::placedAboveTheScreenCentre() {
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_));
  const QRect frame = form_->frameGeometry();
  QCOMPARE(frame.left(), (1024 - frame.width()) / 2);
  QCOMPARE(frame.top(), (768 - frame.height()) / 2 - 50);
  form_->hide();
}

void TestHelpWindow::escapeLeavesItOpenAndClosingKeepsThePage() {
  form_->open();
  QVERIFY(QTest::qWaitForWindowExposed(form_));
  form_->PageControl1->setCurrentIndex(2);
  QTest::keyClick(form_, Qt::Key_Escape);
  QVERIFY(form_->isVisible());  // no buttons: only the close box and system menu close it

  QVERIFY(form_->close());
  QVERIFY(!form_->isVisible());
  QCOMPARE(form_->result(), int(QDialog::Rejected));

  form_->open();
  QVERIFY(QTest::qWaitForWindowExposed(form_));
  QCOMPARE(form_->PageControl1->currentIndex(), 2);
  QCOMPARE(form_->PageControl1->currentWidget(), form_->TabSheet3);
  form_->close();
}

void TestHelpWindow::pictures_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("transparent");
  QTest::newRow("start picture") << ":/start.jpg" << QSize(1024, 768) << false;
  QTest::newRow("help background") << ":/help/background.jpg" << QSize(518, 419) << false;
  QTest::newRow("open folder") << ":/folder.png" << QSize(14, 14) << true;
  QTest::newRow("next arrow strip") << ":/arrow-right.png" << QSize(32, 16) << true;
  QTest::newRow("previous arrow strip") << ":/arrow-left.png" << QSize(32, 16) << true;
  QTest::newRow("question mark") << ":/help.png" << QSize(20, 20) << true;
  QTest::newRow("palette") << ":/palette.png" << QSize(16, 16) << true;
  QTest::newRow("door") << ":/door.png" << QSize(20, 20) << true;
}

// The start picture's 1024 x 768 gives the main window its first aspect ratio of 0.75;
// the glyphs need their transparency to sit on the menu's colour.
void TestHelpWindow::pictures() {
  QFETCH(QString, path);
  QFETCH(QSize, size);
  QFETCH(bool, transparent);
  const QImage image(path);
  QVERIFY2(!image.isNull(), qPrintable(path));
  QCOMPARE(image.size(), size);
  QCOMPARE(image.hasAlphaChannel(), transparent);
  if (transparent) QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
  if (path.endsWith(".jpg")) QCOMPARE(korvel::picture::LoadPictureFile(path)->Size(), size);
}

QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
