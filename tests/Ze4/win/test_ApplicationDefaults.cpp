#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {
// The shared application with an INI file of its own as the common settings
// (or none), and its seed as it was, both put back when the scope ends.
class DefaultsWorld {
 public:
  explicit DefaultsWorld(bool withCommon = true) {
    if (withCommon) common.reset(new Settings(dir.filePath("common.ini"), true));
    std::swap(common, App().CommonSettingsSlot());
    seed = App().defaultsSeed;
  }
  ~DefaultsWorld() {
    App().defaultsSeed = seed;
    std::swap(common, App().CommonSettingsSlot());
  }
  testapp::TestApp& App() { return fresh.App(); }
  QSettings& Common() { return *App().CommonSettings(); }

 private:
  testapp::FreshApp fresh;
  QTemporaryDir dir;
  std::unique_ptr<Settings> common;
  qint32 seed = 0;
};
}  // namespace

class TestApplicationDefaults : public QObject {
  Q_OBJECT

 private slots:
  // The application answers 0 or 1 from its own seed and keeps the first
  // answer under "defs"; the yes-or-no form agrees.
  void defaultSwitchUsesTheSeed_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stored");
    QTest::newRow("bit set") << 15 << 2 << "sw" << 1 << true;
    QTest::newRow("negative seed inverts") << -15 << 2 << "sw" << 0 << true;
    QTest::newRow("bit clear") << 15 << 5 << "sw" << 0 << true;
    QTest::newRow("forced digit") << 0 << 0 << "!!!1sw" << 1 << false;
    QTest::newRow("empty key") << 4 << 2 << "" << 1 << false;
  }
  void defaultSwitchUsesTheSeed() {
    QFETCH(int, seed);
    QFETCH(int, bit);
    QFETCH(QString, key);
    QFETCH(int, answer);
    QFETCH(bool, stored);
    DefaultsWorld world;
    world.App().defaultsSeed = seed;
    QCOMPARE(world.App().DefaultSwitch(bit, key), answer);
    QCOMPARE(world.Common().contains("defs/" + key), stored);
    if (stored) {
      QCOMPARE(world.App().ReadDefaultSwitch(key), answer);
      // Decided once: a new seed changes nothing.
      world.App().defaultsSeed = ~seed;
      QCOMPARE(world.App().DefaultSwitch(bit, key), answer);
    }
    QCOMPARE(world.App().DefaultFlag(bit, key), answer != 0);
  }

  // The stored number, whatever it is; 0 when absent or without a store.
  void readDefaultSwitchAnswersTheStoredNumber() {
    {
      DefaultsWorld world;
      world.Common().setValue("defs/count", 7);
      QCOMPARE(world.App().ReadDefaultSwitch("count"), 7);
      QCOMPARE(world.App().DefaultNumber(3, "count"), 7);
      QCOMPARE(world.App().DefaultSwitch(0, "count"), 7);
      QCOMPARE(world.App().ReadDefaultSwitch("never"), 0);
      QVERIFY(!world.Common().contains("defs/never"));
    }
    DefaultsWorld none(false);
    none.App().defaultsSeed = 15;
    QCOMPARE(none.App().DefaultSwitch(2, "sw"), 0);
    QCOMPARE(none.App().ReadDefaultSwitch("sw"), 0);
    QVERIFY(!none.App().DefaultFlag(2, "sw"));
  }
};

ZE4_TEST(TestApplicationDefaults)
#include "test_ApplicationDefaults.moc"
