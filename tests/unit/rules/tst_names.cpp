/*
 * Tests two text rules: how a path is split into file name and extension, and when an error
 * message gets a closing full stop. Each is a table of input and expected text, with the edge
 * cases (empty text, trailing dot, non-Latin names) as rows of their own.
 */
#include "rules/error_report.h"
#include "rules/path_parts.h"

#include <QtTest>

using namespace korvel::rules;

class TestNames : public QObject {
  Q_OBJECT

 private slots:
  void splitsPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extension");
    QTest::newRow("full path") << "/home/t/A01.wmf"
                               << "A01.wmf"
                               << "wmf";
    QTest::newRow("letter case kept") << "/home/t/A01.WMF"
                                      << "A01.WMF"
                                      << "WMF";
    QTest::newRow("last dot wins") << "/home/t/photo.old.jpeg"
                                   << "photo.old.jpeg"
                                   << "jpeg";
    // The extension is sought in the file name only. The last dot of the whole path lies in
    // "Week1.0", and cutting there would give "0/A01".
    QTest::newRow("dot only in a folder") << "/home/Week1.0/A01"
                                          << "A01"
                                          << "";
    QTest::newRow("no folder") << "x.gif"
                               << "x.gif"
                               << "gif";
    // A trailing dot gives the same empty extension as no dot, so the extension alone cannot tell
    // the two apart.
    QTest::newRow("trailing dot") << "/t/x."
                                  << "x."
                                  << "";
    QTest::newRow("Chinese names") << "/课程/第一课.bmp"
                                   << "第一课.bmp"
                                   << "bmp";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
  }
  void splitsPaths() {
    QFETCH(QString, path);
    QTEST(FileNamePart(path), "fileName");
    QTEST(ExtensionOf(path), "extension");
  }

  void errorReportAddsFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Bitmap image is not valid"
                            << "Bitmap image is not valid.";
    QTest::newRow("path ending in a letter") << "Cannot open file /t/x.bmp"
                                             << "Cannot open file /t/x.bmp.";
    QTest::newRow("digit") << "JPEG error #53"
                           << "JPEG error #53.";
    // The rows fit a comparison of the last character with the full stop (code 46): ')' is 41 and
    // '!' is 33, so nothing is added, while '/' is 47 and digits and letters come later still, so
    // they get one.
    QTest::newRow("closing bracket") << "Unknown picture file extension (.gif)"
                                     << "Unknown picture file extension (.gif)";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation mark") << "Stop!"
                                      << "Stop!";
    QTest::newRow("slash sorts after the dot") << "Cannot open file /t/"
                                               << "Cannot open file /t/.";
    QTest::newRow("Chinese character") << "无法打开"
                                       << "无法打开.";
    // An empty message has no last character to compare and must stay empty rather than become a
    // lone full stop.
    QTest::newRow("empty") << ""
                           << "";
  }
  void errorReportAddsFullStop() {
    QFETCH(QString, message);
    QTEST(ErrorReportText(message), "shown");
  }
};

QTEST_APPLESS_MAIN(TestNames)
#include "tst_names.moc"
