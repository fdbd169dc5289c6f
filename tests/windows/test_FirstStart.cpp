// The first-start record: the agreement and the welcome are due until the
// common settings hold the current agreement number and program version,
// or always when forced.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/win/shell/Settings.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "windows/FirstStart.h"

class TestFirstStart : public QObject {
  Q_OBJECT

 private slots:
  // wl, wp: what the settings hold ("current": the running values).
  void whatIsDue_data() {
    QTest::addColumn<QString>("wl");
    QTest::addColumn<QString>("wp");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("agreement");
    QTest::addColumn<bool>("welcome");
    QTest::newRow("a fresh machine") << "" << "" << false << true << true;
    QTest::newRow("both current") << "current" << "current" << false << false << false;
    QTest::newRow("forced") << "current" << "current" << true << true << true;
    QTest::newRow("an older agreement") << "-7" << "current" << false << true << false;
    QTest::newRow("an older program") << "current" << "0.1" << false << false << true;
  }
  void whatIsDue() {
    QFETCH(QString, wl);
    QFETCH(QString, wp);
    QFETCH(bool, force);
    QFETCH(bool, agreement);
    QFETCH(bool, welcome);
    kwtest::FreshKwApp fresh;
    fresh.App().version.Set(5, 8, 5, 7);
    QTemporaryDir dir;
    Settings common(String(dir.filePath("common.ini")), true);
    if (wl == "current") wl = QString::number(FirstStart::AgreementNumber());
    if (wp == "current") wp = FirstStart::ProgramVersionText();
    if (!wl.isEmpty()) SetSettingValue(common, String(FirstStart::kAgreementKey), wl);
    if (!wp.isEmpty()) SetSettingValue(common, String(FirstStart::kProgramKey), wp);
    FirstStart record(&common);
    record.force = force;
    QCOMPARE(record.AgreementDue(), agreement);
    QCOMPARE(record.WelcomeDue(), welcome);
  }

  // Without common settings everything is due.
  void withoutSettingsAllIsDue() {
    FirstStart record(nullptr);
    QVERIFY(record.AgreementDue());
    QVERIFY(record.WelcomeDue());
  }
};

ZE4_TEST(TestFirstStart)
#include "test_FirstStart.moc"
