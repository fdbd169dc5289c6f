#include <QtTest/QtTest>
#include <memory>

#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/WarningTestKit.h"

using warntest::WarningScope;

class TestShowWarning : public QObject {
  Q_OBJECT

 private slots:
  // The answer kept under the key decides: none shows, a ticked one only
  // beeps, and Shift shows it again and clears the answer.
  void dontAskAnswer_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("keptAfter");
    QTest::newRow("no answer") << "WarnNoRota" << 0 << false << true << 0 << 0;
    QTest::newRow("ticked") << "WarnNoRota" << 1 << false << false << 1 << 1;
    QTest::newRow("ticked, Shift") << "WarnNoRota" << 1 << true << true << 0 << 0;
    QTest::newRow("no key") << "" << 0 << false << true << 0 << 0;
  }
  void dontAskAnswer() {
    QFETCH(QString, key);
    QFETCH(int, kept);
    QFETCH(bool, shift);
    QFETCH(bool, opens);
    QFETCH(int, beeps);
    QFETCH(int, keptAfter);
    apptest::SettingsWorld world;
    WarningScope warnings;
    if (!key.isEmpty()) world.User().setValue("dontAsk/" + key, kept);
    warnings.record.modifiers = shift ? int(Qt::ShiftModifier) : 0;
    world.App().ShowWarning(IdNum(13730), String(key));
    QCOMPARE(world.App().CurrentWarning() != nullptr, opens);
    QCOMPARE(warnings.record.events.size(), opens ? 1 : 0);
    QCOMPARE(warnings.record.beeps, beeps);
    if (!key.isEmpty()) QCOMPARE(world.User().value("dontAsk/" + key).toInt(), keptAfter);
  }

  // One window at a time: the same text again does nothing, another text
  // closes the old window at once first.
  void oneWindowAtATime() {
    apptest::SettingsWorld world;
    WarningScope warnings;
    KwApp& app = world.App();
    app.ShowWarning(IdNum(13730), String("WarnNoRota"));
    app.ShowWarning(IdNum(13730), String("WarnNoRota"));
    QCOMPARE(warnings.record.events.size(), 1);
    app.ShowWarning(IdNum(12589), String());
    QCOMPARE(warnings.record.events.mid(1),
             QStringList({"close 13730 at once", "open 12589  at 0,0 near 0,0 0x0"}));
    QCOMPARE(app.CurrentWarning()->TextId(), IdNum(12589));
  }

  void closeWarning() {
    apptest::SettingsWorld world;
    WarningScope warnings;
    KwApp& app = world.App();
    QCOMPARE(app.CloseWarning(false), 0);
    app.ShowWarning(IdNum(13730), String());
    QCOMPARE(app.CloseWarning(false), 1);
    QCOMPARE(warnings.record.events.last(), QString("close 13730"));
    QVERIFY(!app.CurrentWarning());
    // A window the player closed is forgotten; the next warning opens anew.
    app.ShowWarning(IdNum(13730), String());
    WarningWindow* shown = app.CurrentWarning();
    app.WarningClosed(shown);
    QVERIFY(!app.CurrentWarning());
    delete shown;
    app.ShowWarning(IdNum(13730), String());
    QCOMPARE(warnings.record.events.count(QString("open 13730  at 0,0 near 0,0 0x0")), 3);
  }

  // Beside a piece: the rectangle on the screen, the window's point below
  // its bottom-left corner, one piece width to the left.
  void placementBesideThePiece() {
    apptest::SettingsWorld world;
    WarningScope warnings;
    world.App().ShowWarning(IdNum(13730), String("k"), Rect(100, 200, 40, 32), WinId(WinId::kScreen));
    QCOMPARE(warnings.record.events, QStringList({"open 13730 k at 60,235 near 100,200 40x32"}));
  }
};

ZE4_TEST(TestShowWarning)
#include "test_ShowWarning.moc"
