/*
 * Checks that destroying an Animable calls the installed forgetter hook once, with the current
 * driver and the object's own address, and that no call comes when hook, driver or application is
 * absent. The hook is a plain function without context, so it writes through the file-level
 * pointer to a record local to the test.
 */
#include <QtTest/QtTest>

#include <memory>

#include "Ze4/sys/AniValue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/Animable.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

using namespace testapp;

namespace {
struct Forgotten {
  AnimationDriver* driver = nullptr;
  Animable* target = nullptr;
  int calls = 0;
};
Forgotten* forgotten = nullptr;

void NoteForgotten(AnimationDriver* driver, Animable* target) {
  if (!forgotten) return;
  forgotten->driver = driver;
  forgotten->target = target;
  ++forgotten->calls;
}

class Sprite : public Animable {
 public:
  bool SetAniValue(IdNum, const AniValue&, Animation*) override { return true; }
};
}  // namespace

class TestAnimable : public QObject {
  Q_OBJECT

 private slots:
  // The driver must drop a target before it is gone; with no driver or no
  // application there is nobody to tell.
  void DestructionTellsTheDriver_data() {
    QTest::addColumn<bool>("hook");
    QTest::addColumn<bool>("driver");
    QTest::addColumn<bool>("app");
    QTest::addColumn<bool>("told");
    QTest::newRow("driver running") << true << true << true << true;
    QTest::newRow("no driver yet") << true << false << true << false;
    QTest::newRow("no application") << true << true << false << false;
    QTest::newRow("no animation code") << false << true << true << false;
  }
  void DestructionTellsTheDriver() {
    QFETCH(bool, hook);
    QFETCH(bool, driver);
    QFETCH(bool, app);
    QFETCH(bool, told);
    FreshApp fresh;
    // The address of a local int serves as the driver's identity. NoteForgotten stores the pointer
    // and the test compares it; neither dereferences it.
    int fakeDriver = 0;
    auto* const driverId = reinterpret_cast<AnimationDriver*>(&fakeDriver);
    fresh.App().SetAnimations(driver ? driverId : nullptr);
    Animable::SetTargetForgetter(hook ? &NoteForgotten : nullptr);
    Forgotten heard;
    forgotten = &heard;
    auto* sprite = new Sprite;
    // Taken before the delete, as the base-class pointer the hook receives, so it can be compared
    // once the sprite is gone.
    Animable* const address = sprite;
    {
      std::unique_ptr<NoApp> hidden(app ? nullptr : new NoApp);
      delete sprite;
    }
    // The resets precede the comparisons because a failing QCOMPARE returns at once, which would
    // leave the pointer aimed at a dead local.
    forgotten = nullptr;
    Animable::SetTargetForgetter(nullptr);
    fresh.App().SetAnimations(nullptr);
    QCOMPARE(heard.calls, told ? 1 : 0);
    if (told) {
      QCOMPARE(heard.driver, driverId);
      QCOMPARE(heard.target, address);
    }
  }
};

ZE4_TEST(TestAnimable)
#include "test_Animable.moc"
