// The picture dialog: its file-type list as the user reads it, the files each entry shows,
// typed names (bare or full) and the preview, Qt's texts in Chinese, and no settings kept.
#include "platform/qt_translation.h"
#include "picture/file_names.h"
#include "widgets/picture_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A home and configuration folder of the test's own, set before Qt reads either.
QTemporaryDir& PrivateHome() {
  static QTemporaryDir home;
  return home;
}

QString ConfigFolder() { return PrivateHome().filePath(QStringLiteral("config")); }

void WritePicture(const QString& path, QColor colour) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(colour);
  QVERIFY(image.save(path, "BMP"));
}

}  // namespace

class PictureDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;

  static QLineEdit* NameEdit(QFileDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  }
  static QPushButton* OpenButton(QFileDialog& dialog) {
    auto* box = dialog.findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
  }
  static QImage PreviewImage(QFileDialog& dialog) {
    auto* pane = dialog.findChild<QLabel*>(QStringLiteral("PreviewPane"));
    return pane ? pane->pixmap().toImage() : QImage();
  }

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    WritePicture(folder_.filePath(QStringLiteral("base.bmp")), Qt::red);
    WritePicture(folder_.filePath(QStringLiteral("other.bmp")), Qt::blue);
  }

  void listsTheSevenEntriesAllFirst() {
    korvel::widgets::TOpenPictureDialog dialog;
    const QStringList expected{"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)",
                               "JPEG Image File (*.jpg)",
                               "JPEG Image File (*.jpeg)",
                               "Bitmaps (*.bmp)",
                               "Icons (*.ico)",
                               "Enhanced Metafiles (*.emf)",
                               "Metafiles (*.wmf)"};
    QCOMPARE(dialog.nameFilters(), expected);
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
    emit dialog.filterSelected(entry);
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    QCOMPARE(model->nameFilters(), patterns);
  }

  // Teachers paste full paths: a typed existing file opens whether it is written bare, as a
  // full path into the folder shown, or as a full path into another folder.
  void typedExistingNameOpens_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("otherFolderShown");
    QTest::newRow("bare name") << "other.bmp" << false;
    QTest::newRow("full path into the folder shown") << folder_.filePath("other.bmp") << false;
    QTest::newRow("full path into another folder") << folder_.filePath("other.bmp") << true;
  }
  void typedExistingNameOpens() {
    QFETCH(QString, typed);
    QFETCH(bool, otherFolderShown);
    korvel::widgets::TOpenPictureDialog dialog;
    dialog.setDirectory(otherFolderShown ? QDir::tempPath() : folder_.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(200);  // the folder's listing arrives from a worker thread
    QLineEdit* edit = NameEdit(dialog);
    QVERIFY(edit);
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QTest::qWait(200);
    QVERIFY(OpenButton(dialog));
    QVERIFY2(OpenButton(dialog)->isEnabled(), "Open stays disabled");
    QTRY_COMPARE(PreviewImage(dialog).pixel(20, 15), QColor(Qt::blue).rgb());
    for (int press = 0; press < 2 && dialog.isVisible(); ++press) QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(QFileInfo(dialog.FileName()), QFileInfo(folder_.filePath("other.bmp")));
  }

  // A file from an old USB stick named in GBK: Qt's own listing leaves it out. It is listed
  // under the name a Chinese system shows, a click names it and shows its preview, a double
  // click opens it by its own bytes, and a file type that excludes it hides it.
  void fileNamedInGbkIsListedAndOpens() {
    const QByteArray gbkName =
        "\xbf\xce\xbc\xfe"
        "01.bmp";  // 课件01.bmp
    const QByteArray bytes = QFile::encodeName(folder_.path()) + '/' + gbkName;
    // Qt cannot create such a name: the file is written by its bytes.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "BMP"));
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bmp.constData(), size_t(bmp.size())), ssize_t(bmp.size()));
    ::close(fd);
    const auto removeFile = qScopeGuard([&] { ::unlink(bytes.constData()); });

    korvel::widgets::TOpenPictureDialog dialog;
    dialog.setDirectory(folder_.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QVERIFY(view);
    const auto rowNamed = [&](const QString& name) {
      for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        if (view->model()->index(row, 0, view->rootIndex()).data().toString() == name)
          return view->model()->index(row, 0, view->rootIndex());
      return QModelIndex();
    };
    QTRY_VERIFY(rowNamed(QStringLiteral("base.bmp")).isValid());  // Qt's listing has arrived
    const QModelIndex gbk = rowNamed(QStringLiteral(u"课件01.bmp"));
    QVERIFY2(gbk.isValid(), "the GBK-named file is not listed");

    const QPoint at = view->visualRect(gbk).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(NameEdit(dialog)->text(), QStringLiteral(u"课件01.bmp"));
    QTRY_COMPARE(PreviewImage(dialog).pixel(20, 15), QColor(Qt::green).rgb());
    QVERIFY(OpenButton(dialog)->isEnabled());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(korvel::picture::EncodeFileName(dialog.FileName()), bytes);

    dialog.show();
    dialog.selectNameFilter(QStringLiteral("Icons (*.ico)"));
    emit dialog.filterSelected(dialog.selectedNameFilter());
    QVERIFY(!rowNamed(QStringLiteral(u"课件01.bmp")).isValid());
    dialog.reject();
  }

  void opensWithTheFirstEntryAfterCancel() {
    korvel::widgets::TOpenPictureDialog dialog;
    dialog.setDirectory(folder_.path());
    dialog.show();
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    types->setCurrentIndex(3);
    emit types->activated(3);
    emit types->textActivated(types->itemText(3));
    QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Bitmaps (*.bmp)"));
    dialog.reject();
    dialog.show();
    QCOMPARE(dialog.selectedNameFilter(), dialog.nameFilters().first());
    QCOMPARE(dialog.findChild<QFileSystemModel*>()->nameFilters().size(), 6);
    dialog.reject();
  }

  void qtTextsReadChinese() {
    QVERIFY2(korvel::platform::InstallQtChineseTranslation(*qApp), "Qt's Chinese translation is not installed");
    korvel::widgets::TOpenPictureDialog dialog;
    QVERIFY(OpenButton(dialog));
    QVERIFY2(OpenButton(dialog)->text().contains(QStringLiteral("打开")), qPrintable(OpenButton(dialog)->text()));
    auto* box = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(box->button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral("取消")));
  }

  // Last: the dialogs built above have been destroyed by now, which is when Qt's dialog
  // would write its settings file.
  void keepsNoSettings() {
    {
      korvel::widgets::TOpenPictureDialog dialog;
      dialog.setDirectory(folder_.path());
      dialog.show();
      dialog.reject();
    }
    QCoreApplication::processEvents();
    const QDir config(ConfigFolder());
    QVERIFY2(!config.exists() || config.isEmpty(),
             qPrintable(QDir(ConfigFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ')));
  }
};

int main(int argc, char* argv[]) {
  if (!PrivateHome().isValid()) return 1;
  qputenv("HOME", PrivateHome().path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", ConfigFolder().toLocal8Bit());
  QApplication app(argc, argv);
  PictureDialogTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_picture_dialog.moc"
