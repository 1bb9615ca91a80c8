/*
 * Checks the name InstanceName builds from a display string: a fixed prefix followed by the
 * display, with slashes turned into underscores and the screen number dropped.
 */
#include "rules/instance_name.h"

#include <QtTest>

using namespace korvel::rules;

class TestInstanceName : public QObject {
  Q_OBJECT

 private slots:
  void namesTheServer_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("expected");
    QTest::newRow("local display") << ":0"
                                   << "korvel-display:0";
    QTest::newRow("screen number dropped") << ":130.1"
                                           << "korvel-display:130";
    QTest::newRow("remote host") << "localhost:10.0"
                                 << "korvel-displaylocalhost:10";
    QTest::newRow("a slash never reaches the file name") << "/tmp/launch/org.x:0"
                                                         << "korvel-display_tmp_launch_org.x:0";
    // Only a dot after the colon starts a screen number: "localhost:10.0" loses its ".0", while
    // the dot in "a.b:3" comes before the colon and stays.
    QTest::newRow("dots without a screen stay") << "a.b:3"
                                                << "korvel-displaya.b:3";
    QTest::newRow("no display") << ""
                                << "korvel-display";
  }
  void namesTheServer() {
    QFETCH(QString, display);
    QFETCH(QString, expected);
    QCOMPARE(InstanceName(display), expected);
  }

  void differentServersDiffer() {
    // ":1" is the beginning of ":10", so a name cut short would make two servers share one.
    QVERIFY(InstanceName(":1") != InstanceName(":10"));
    QVERIFY(InstanceName(":1") != InstanceName("host:1"));
  }
};

QTEST_APPLESS_MAIN(TestInstanceName)
#include "tst_instance_name.moc"
