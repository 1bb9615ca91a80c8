/*
 * Checks how the words after a pic switch become one picture path. Qt Test runs the data function
 * first, then the test body once for each row. A row gives the arguments, the current path and
 * whether a picture is to be loaded; the resulting path is compared only when one is.
 */
#include "rules/command_line.h"

#include <QtTest>

using namespace korvel::rules;

class TestCommandLine : public QObject {
  Q_OBJECT

 private slots:
  void assemblesThePicturePath_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("currentPath");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("path");
    QTest::newRow("quoted path, N = 2") << QStringList{"pic", "/srv/My Lessons/A01.wmf"} << "" << true
                                        << "/srv/My Lessons/A01.wmf";
    QTest::newRow("split path, N = 3") << QStringList{"pic", "/srv/My", "Lessons/A01.wmf"} << "" << true
                                       << "/srv/My Lessons/A01.wmf";
    QTest::newRow("relative path") << QStringList{"pic", "A1.wmf"} << "" << true << "A1.wmf";
    QTest::newRow("Chinese path") << QStringList{"pic", "/课程/第 一 课.wmf"} << "" << true << "/课程/第 一 课.wmf";
    QTest::newRow("seven pieces, N = 8") << QStringList{"pic", "/a", "b", "c", "d", "e", "f", "g.bmp"} << "" << true
                                         << "/a b c d e f g.bmp";
    // N counts pic itself. Eight entries are still joined with single blanks, but nine give back
    // currentPath, so the result has a value and is empty here.
    QTest::newRow("eight pieces, N = 9 keeps the current path")
        << QStringList{"pic", "/a", "b", "c", "d", "e", "f", "g", "h.bmp"} << "" << true << "";
    QTest::newRow("N = 9 after an earlier path")
        << QStringList{"pic", "/a", "b", "c", "d", "e", "f", "g", "h.bmp"} << "/x/A01.wmf" << true << "/x/A01.wmf";
    QTest::newRow("PIC in capitals") << QStringList{"PIC", "/x.bmp"} << "" << false << "";
    QTest::newRow("no pic") << QStringList{"/x.bmp"} << "" << false << "";
    QTest::newRow("pic alone") << QStringList{"pic"} << "" << false << "";
    // An empty first piece means no picture, even though a usable name follows it.
    QTest::newRow("empty second argument") << QStringList{"pic", "", "x.bmp"} << "" << false << "";
    QTest::newRow("no arguments") << QStringList{} << "" << false << "";
  }
  void assemblesThePicturePath() {
    QFETCH(QStringList, args);
    QFETCH(QString, currentPath);
    QFETCH(bool, loads);
    const auto path = CommandLinePicturePath(args, currentPath);
    QCOMPARE(path.has_value(), loads);
    // The check above returns on a mismatch, so the dereference is reached only with a value.
    if (loads) QTEST(*path, "path");
  }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
