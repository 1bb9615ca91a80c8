// The picture dialog: its file-type list as the user reads it, and the files each entry shows.
#include "widgets/picture_dialog.h"

#include <QFileSystemModel>
#include <QtTest>

// Each test builds its own dialog, so an entry selected in one cannot affect the next.
class PictureDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheSevenEntriesAllFirst() {
    korvel::widgets::TOpenPictureDialog dialog;
    const QStringList expected{
        "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "JPEG Image File (*.jpg)",
        "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)", "Icons (*.ico)",
        "Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)"};
    QCOMPARE(dialog.nameFilters(), expected);
    // Read before anything is selected, so this checks the entry a new dialog starts with.
    QCOMPARE(dialog.selectedNameFilter(), expected.first());
  }

  void eachEntryShowsItsFiles_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("patterns");
    QTest::newRow("all") << "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)"
                         << QStringList{"*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf"};
    QTest::newRow("bitmaps") << "Bitmaps (*.bmp)" << QStringList{"*.bmp"};
  }
  void eachEntryShowsItsFiles() {
    QFETCH(QString, entry);
    QFETCH(QStringList, patterns);
    korvel::widgets::TOpenPictureDialog dialog;
    dialog.show();
    dialog.selectNameFilter(entry);
    // Qt sends this signal when the user picks an entry, not when code selects one, so the test
    // sends it to reach whatever listens to it.
    emit dialog.filterSelected(entry);
    // The model exists as a child only in Qt's own widget dialog; a native system dialog would
    // have none.
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    QCOMPARE(model->nameFilters(), patterns);
  }
};

QTEST_MAIN(PictureDialogTest)
#include "tst_picture_dialog.moc"
