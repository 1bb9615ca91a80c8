/*
 * Checks with tables of rows how a short text becomes a number and how the next or previous
 * picture of a numbered series is found. StepPicture asks a callable whether a name exists;
 * FakeFolder plays that part, so no disk is touched and the names asked about can be compared
 * afterwards. The rows fix those names in order, because the order decides which of several
 * existing files is shown. The small list helpers build the expected names for the rows.
 */
#include "rules/stepping.h"

#include <QSet>
#include <QtTest>

using namespace korvel::rules;

namespace {

// A folder of picture files that records every name it is asked about.
struct FakeFolder {
  // The tests fill both members by position in braces, files first, so their order here matters.
  QSet<QString> files;
  QStringList probes;
  bool operator()(const QString& name) {
    // Recorded before the answer is known, so absent names and repeated questions show up as well.
    probes << name;
    return files.contains(name);
  }
};

const QString kDir = QStringLiteral("/home/teacher/lessons/");

QStringList InDir(const QStringList& names) {
  QStringList paths;
  for (const QString& name : names) paths << kDir + name;
  return paths;
}

// Names for numbers from..to of a two-character field: "0n" then "n" below 10, "n" from 10.
QStringList PaddedPairs(const QString& head, int from, int to, const QString& tail) {
  QStringList names;
  // From 8 to 10 this gives 08, 8, 09, 9, 10: from ten on there is no room for a zero and the
  // number appears once.
  for (int n = from; n <= to; ++n) {
    if (n < 10) names << head + u'0' + QString::number(n);
    names << head + QString::number(n);
  }
  for (QString& name : names) name += tail;
  return names;
}

// Counts from one end to the other, both included, up or down by the sign of step, which must not
// be 0. From -1 to -10 with step -1 gives -1, -2 and so on to -10, without padding.
QStringList Plain(const QString& head, int from, int to, int step, const QString& tail) {
  QStringList names;
  for (int n = from; step > 0 ? n <= to : n >= to; n += step) names << head + QString::number(n) + tail;
  return names;
}

}  // namespace

class TestStepping : public QObject {
  Q_OBJECT

 private slots:
  void parsesShortIntegerTexts_data() {
    // Row values must follow the columns in order and type; QTest stores a plain literal as a
    // QString.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("value");
    QTest::newRow("digit") << "7" << true << 7;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("leading blank") << " 7" << true << 7;
    QTest::newRow("minus") << "-12" << true << -12;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("dollar hex") << "$FF" << true << 255;
    // The digit A alone is refused further down, so the x has to be part of the text for it to
    // count as hexadecimal.
    QTest::newRow("x hex, shorter text rejected") << "xA" << true << 10;
    QTest::newRow("X hex mixed case") << "X1f" << true << 31;
    QTest::newRow("0x hex") << "0x1" << true << 1;
    QTest::newRow("0X hex") << "0XF" << true << 15;
    QTest::newRow("letter") << "A" << false << 0;
    QTest::newRow("trailing blank") << "1 " << false << 0;
    QTest::newRow("lone sign") << "-" << false << 0;
    QTest::newRow("lone prefix") << "0x" << false << 0;
    QTest::newRow("lone dollar") << "$" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("tab is not skipped") << "\t1" << false << 0;
    QTest::newRow("sign before prefix") << "-x1" << false << 0;
    QTest::newRow("hex digit after decimal") << "1a" << false << 0;
    // These are the last three characters of Week1. Refusing them lets the plain 1 be read in the
    // dotted folder row of the stepping test.
    QTest::newRow("text before digit") << "ek1" << false << 0;
    // A number too large for int is refused, not wrapped. The next row is the lowest int, whose
    // magnitude is one more than the highest positive int.
    QTest::newRow("past 32 bits") << "99999999999" << false << 0;
    QTest::newRow("32-bit minimum") << "-2147483648" << true << INT_MIN;
  }
  void parsesShortIntegerTexts() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, value);
    const auto parsed = ParseIntegerText(text);
    QCOMPARE(parsed.has_value(), accepted);
    // A refused text leaves the optional empty, and reading it would be undefined; the 0 in those
    // rows is only a filler.
    if (accepted) QCOMPARE(*parsed, value);
  }

  // Empty expected means nothing is shown: the last candidate is absent.
  void stepsThroughNumberedSeries_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("designation");
    QTest::addColumn<QStringList>("probes");

    const QString wmf = QStringLiteral(".wmf");
    const QString a = kDir + u'A';
    // The field is the longest text of up to three characters before the dot that parses: A01
    // fails, 01 gives 1 at width two. The next number is spelled 02 first, and a padded name that
    // exists is asked about twice.
    QTest::newRow("A01 keeps its zero") << kDir + "A01.wmf" << +1 << InDir({"A02.wmf"}) << kDir + "A02.wmf"
                                        << "02.wmf" << InDir({"A02.wmf", "A02.wmf"});
    // With A02 absent the zero is dropped. The unpadded spelling is the last one for its number
    // and is asked about once.
    QTest::newRow("A01 loses its zero") << kDir + "A01.wmf" << +1 << InDir({"A2.wmf"}) << kDir + "A2.wmf"
                                        << "2.wmf" << InDir({"A02.wmf", "A2.wmf"});
    QTest::newRow("A9 grows to A10") << kDir + "A9.wmf" << +1 << InDir({"A10.wmf"}) << kDir + "A10.wmf"
                                     << "10.wmf" << InDir({"A10.wmf"});
    QTest::newRow("A1 skips a gap") << kDir + "A1.wmf" << +1 << InDir({"A3.wmf"}) << kDir + "A3.wmf"
                                    << "3.wmf" << InDir({"A2.wmf", "A3.wmf"});
    QTest::newRow("A009 to A010") << kDir + "A009.wmf" << +1 << InDir({"A010.wmf"}) << kDir + "A010.wmf"
                                  << "010.wmf" << InDir({"A010.wmf", "A010.wmf"});
    QTest::newRow("A009 to A10") << kDir + "A009.wmf" << +1 << InDir({"A10.wmf"}) << kDir + "A10.wmf"
                                 << "10.wmf" << InDir({"A010.wmf", "A10.wmf"});
    // 99 + 1 fills all three places, so there is no zero to drop and a single question is enough.
    QTest::newRow("A099 to A100") << kDir + "A099.wmf" << +1 << InDir({"A100.wmf"}) << kDir + "A100.wmf"
                                  << "100.wmf" << InDir({"A100.wmf"});
    QTest::newRow("A99 to A100") << kDir + "A99.wmf" << +1 << InDir({"A100.wmf"}) << kDir + "A100.wmf"
                                 << "100.wmf" << InDir({"A100.wmf"});
    // Zeros go one at a time, 002 and then 02; once 02 exists the plain 2 is not asked about.
    QTest::newRow("A001 to A02") << kDir + "A001.wmf" << +1 << InDir({"A02.wmf"}) << kDir + "A02.wmf"
                                 << "02.wmf" << InDir({"A002.wmf", "A02.wmf", "A02.wmf"});
    QTest::newRow("A10 back to A09") << kDir + "A10.wmf" << -1 << InDir({"A09.wmf"}) << kDir + "A09.wmf"
                                     << "09.wmf" << InDir({"A09.wmf", "A09.wmf"});
    QTest::newRow("A10 back to A9") << kDir + "A10.wmf" << -1 << InDir({"A9.wmf"}) << kDir + "A9.wmf"
                                    << "9.wmf" << InDir({"A09.wmf", "A9.wmf"});
    QTest::newRow("A100 back to A099") << kDir + "A100.wmf" << -1 << InDir({"A099.wmf"}) << kDir + "A099.wmf"
                                       << "099.wmf" << InDir({"A099.wmf", "A099.wmf"});
    // The width comes from the current text: 010 is three wide, so 9 is tried as 009, 09 and 9.
    QTest::newRow("A010 back to A9") << kDir + "A010.wmf" << -1 << InDir({"A9.wmf"}) << kDir + "A9.wmf"
                                     << "9.wmf" << InDir({"A009.wmf", "A09.wmf", "A9.wmf"});
    QTest::newRow("A1 back to A0") << kDir + "A1.wmf" << -1 << InDir({"A0.wmf"}) << kDir + "A0.wmf"
                                   << "0.wmf" << InDir({"A0.wmf"});
    // Zero is no lower limit. The ten numbers run from -1 to -10, and designation still holds the
    // last of them although nothing was found.
    QTest::newRow("A0 back into negatives")
        << kDir + "A0.wmf" << -1 << QStringList() << QString() << "-10.wmf" << Plain(a, -1, -10, -1, wmf);
    // The ten numbers after 1 are 2 to 11. The first eight cost two questions each and the last
    // two one each, 18 in all.
    QTest::newRow("found on the tenth try") << kDir + "A01.wmf" << +1 << InDir({"A11.wmf"}) << kDir + "A11.wmf"
                                            << "11.wmf" << PaddedPairs(a, 2, 11, wmf);
    QTest::newRow("eleventh number is not tried")
        << kDir + "A01.wmf" << +1 << InDir({"A12.wmf"}) << QString() << "11.wmf" << PaddedPairs(a, 2, 11, wmf);
    QTest::newRow("A10 to A20 on the tenth try") << kDir + "A10.wmf" << +1 << InDir({"A20.wmf"}) << kDir + "A20.wmf"
                                                 << "20.wmf" << Plain(a, 11, 20, 1, wmf);
    QTest::newRow("only the last three characters step")
        << kDir + "IMG1234.jpg" << +1 << InDir({"IMG1235.jpg"}) << kDir + "IMG1235.jpg"
        << "235.jpg" << InDir({"IMG1235.jpg"});
    // The field 999 becomes 1000 behind the head IMG1, so the first name is IMG11000.jpg and
    // IMG2000.jpg is never reached.
    QTest::newRow("IMG1999 grows inside its head") << kDir + "IMG1999.jpg" << +1 << InDir({"IMG2000.jpg"}) << QString()
                                                   << "1009.jpg" << Plain(kDir + "IMG1", 1000, 1009, 1, ".jpg");
    // Ex1 does not parse but x1 does, so the x belongs to the field and is replaced along with the
    // digit: E02, E2 and so on.
    QTest::newRow("Ex1 reads x1 as hexadecimal")
        << kDir + "Ex1.wmf" << +1 << InDir({"Ex2.wmf"}) << QString() << "11.wmf" << PaddedPairs(kDir + "E", 2, 11, wmf);
    // The field is a blank and 7, two wide, so the names run from Page08 and Page8 to Page17 and
    // miss the file with the blank.
    QTest::newRow("Page 7 drops the blank") << kDir + "Page 7.wmf" << +1 << InDir({"Page 8.wmf"}) << QString()
                                            << "17.wmf" << PaddedPairs(kDir + "Page", 8, 17, wmf);
    // The minus is read as a sign, so a step forward from -1 gives 0 and the names begin with
    // Lesson00 and Lesson0.
    QTest::newRow("Lesson-1 reads minus one") << kDir + "Lesson-1.wmf" << +1 << InDir({"Lesson-2.wmf"}) << QString()
                                              << "9.wmf" << PaddedPairs(kDir + "Lesson", 0, 9, wmf);
    // Padding goes by value, not by length: -11 is below 10, so two zeros are put before its sign
    // although it already has three characters.
    QTest::newRow("Lesson-12 steps to -11")
        << kDir + "Lesson-12.wmf" << +1 << InDir({"Lesson-11.wmf", "Lesson-13.wmf"}) << kDir + "Lesson-11.wmf"
        << "-11.wmf" << InDir({"Lesson00-11.wmf", "Lesson0-11.wmf", "Lesson-11.wmf"});
    // The first dot of the whole path comes first. The 1 before it parses, so the folder steps and
    // the file name stays as it is.
    QTest::newRow("first dot in a folder name")
        << "/home/teacher/Week1.0/A01.wmf" << +1 << QStringList{"/home/teacher/Week2.0/A01.wmf"}
        << "/home/teacher/Week2.0/A01.wmf"
        << "2.0/A01.wmf" << QStringList{"/home/teacher/Week2.0/A01.wmf"};
    // No ending of ang parses, so the search for a number moves on to the first dot of the file
    // name.
    QTest::newRow("dotted home folder steps the file name")
        << "/home/zhang.san/A01.wmf" << +1 << QStringList{"/home/zhang.san/A02.wmf"} << "/home/zhang.san/A02.wmf"
        << "02.wmf" << QStringList{"/home/zhang.san/A02.wmf", "/home/zhang.san/A02.wmf"};
    QTest::newRow("hidden folder, previous")
        << "/home/t/.local/share/A10.wmf" << -1 << QStringList{"/home/t/.local/share/A9.wmf"}
        << "/home/t/.local/share/A9.wmf"
        << "9.wmf" << QStringList{"/home/t/.local/share/A09.wmf", "/home/t/.local/share/A9.wmf"};
    // Of the two dots in the file name the first one counts; everything from it on is kept as the
    // tail.
    QTest::newRow("two dotted folders, dotted file name")
        << "/srv/a.b/c.d/Slide7.old.wmf" << +1 << QStringList{"/srv/a.b/c.d/Slide8.old.wmf"}
        << "/srv/a.b/c.d/Slide8.old.wmf"
        << "8.old.wmf" << QStringList{"/srv/a.b/c.d/Slide8.old.wmf"};
    QTest::newRow("relative from the dot folder") << "./A1.wmf" << +1 << QStringList{"./A2.wmf"} << "./A2.wmf"
                                                  << "2.wmf" << QStringList{"./A2.wmf"};
    QTest::newRow("relative A1") << "A1.wmf" << +1 << QStringList{"A2.wmf"} << "A2.wmf"
                                 << "2.wmf" << QStringList{"A2.wmf"};
    // Only two characters stand before the dot, yet the number is treated as three wide, so 013 is
    // tried before 13.
    QTest::newRow("relative 12 with empty C3") << "12.wmf" << +1 << QStringList{"13.wmf"} << "13.wmf"
                                               << "13.wmf" << QStringList{"013.wmf", "13.wmf"};
    QTest::newRow("Chinese folder") << "/home/老师/第一课/A01.wmf" << +1 << QStringList{"/home/老师/第一课/A02.wmf"}
                                    << "/home/老师/第一课/A02.wmf"
                                    << "02.wmf"
                                    << QStringList{"/home/老师/第一课/A02.wmf", "/home/老师/第一课/A02.wmf"};
  }
  void stepsThroughNumberedSeries() {
    QFETCH(QString, current);
    QFETCH(int, direction);
    QFETCH(QStringList, present);
    QFETCH(QString, shown);
    QFETCH(QString, designation);
    QFETCH(QStringList, probes);

    // The braces fill files and leave probes empty. std::ref in the call below keeps the record in
    // this object even if the callable is copied on the way.
    FakeFolder folder{QSet<QString>(present.begin(), present.end()), {}};
    const StepOutcome outcome = StepPicture(current, direction, std::ref(folder));

    QVERIFY(outcome.hasNumberField);
    QCOMPARE(outcome.found, !shown.isEmpty());
    if (!shown.isEmpty()) QCOMPARE(outcome.candidate, shown);
    QCOMPARE(outcome.designation, designation);
    // Comparing the whole list checks the order, the repeats and the point where the search stops.
    QCOMPARE(folder.probes, probes);
  }

  void withoutNumberFieldNothingIsProbed_data() {
    QTest::addColumn<QString>("current");
    QTest::newRow("no picture opened yet") << "";
    QTest::newRow("no dot") << "/home/teacher/A01";
    QTest::newRow("letters before the dot") << "/home/teacher/Abc.wmf";
    QTest::newRow("dot first") << ".wmf";
    QTest::newRow("dotted folder, letters before the file's dot") << "/home/zhang.san/Abc.wmf";
    QTest::newRow("dotted folder, file without a dot") << "/home/zhang.san/A01";
  }
  void withoutNumberFieldNothingIsProbed() {
    QFETCH(QString, current);
    for (int direction : {+1, -1}) {
      // This is the file A01 would lead to if a path without a dot were stepped, so a wrong step
      // would be found.
      FakeFolder folder{{QStringLiteral("/home/teacher/A02")}, {}};
      const StepOutcome outcome = StepPicture(current, direction, std::ref(folder));
      QVERIFY(!outcome.hasNumberField);
      QVERIFY(!outcome.found);
      // The given path must come back unchanged, also when it is empty.
      QCOMPARE(outcome.candidate, current);
      QVERIFY(folder.probes.isEmpty());
    }
  }
};

// The tests handle only strings and lists, so no application object is needed.
QTEST_APPLESS_MAIN(TestStepping)
#include "tst_stepping.moc"
