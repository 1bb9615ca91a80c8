// The picture dialog on a 1024x768 screen: within the screen, and every column of the file
// list and the folder and file-type boxes as wide as what they show.
#include "widgets/picture_dialog.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

class PictureDialogSizeTest : public QObject {
  Q_OBJECT

 private slots:
  void columnsAndBoxesReadWhole() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage image(610, 400, QImage::Format_RGB888);  // a size column of "714.84 KiB"
    image.fill(Qt::red);
    const QString name = QStringLiteral("第一课 画图工具的使用方法 A01.bmp");
    QVERIFY(image.save(folder.filePath(name), "BMP"));

    korvel::widgets::TOpenPictureDialog dialog;
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(folder.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(model && tree);
    QTRY_COMPARE(model->rowCount(model->index(folder.path())), 1);
    QTest::qWait(50);  // the columns take their contents' width once the rows are there

    QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    QHeaderView* header = tree->header();
    const QModelIndex row = tree->model()->index(0, 0, tree->rootIndex());
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      // The cell's text, after the icon in the first column, with the cell's margins.
      const QString text = row.sibling(row.row(), column).data().toString();
      const int cell =
          tree->fontMetrics().horizontalAdvance(text) + (column == 0 ? tree->iconSize().width() + 8 : 0) + 6;
      const int needed = std::max(cell, header->sectionSizeHint(column));
      QVERIFY2(
          header->sectionSize(column) >= needed,
          qPrintable(
              QStringLiteral("column %1: %2 wide, needs %3").arg(column).arg(header->sectionSize(column)).arg(needed)));
    }
    QVERIFY(header->length() <= tree->viewport()->width());
    for (const char* box : {"lookInCombo", "fileTypeCombo"}) {
      auto* combo = dialog.findChild<QComboBox*>(QString::fromLatin1(box));
      QVERIFY(combo);
      const int needed = combo->fontMetrics().horizontalAdvance(combo->currentText()) + 40;  // with the arrow
      QVERIFY2(
          combo->width() >= needed,
          qPrintable(
              QStringLiteral("%1: %2 wide, needs %3").arg(QString::fromLatin1(box)).arg(combo->width()).arg(needed)));
    }
  }
};

QTEST_MAIN(PictureDialogSizeTest)
#include "tst_picture_dialog_size.moc"
