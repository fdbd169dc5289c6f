/*
 * Checks the animator that flies a picture in a window of its own from one rectangle to another.
 * Each test builds a flight under a clock it controls, advances the time by hand and calls Step,
 * which answers true while the flight goes on. On the false answer the animator has deleted
 * itself, so the tests then read only what its destructor wrote into their local variables.
 */
#include <QtTest/QtTest>

#include "board/animation/AniWindow.h"
#include "board/animation/Animator.h"
#include "board/desk/KwAppDesk.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/board/DeskTestApp.h"

namespace {

// Notes where its window stood when the animator ended.
class WatchedAniWindow : public AniWindow {
 public:
  WatchedAniWindow(qint64 ms, qint64 delay, const Rect& from, const Rect& to, QRect* lastRect, bool* ended)
      : AniWindow(nullptr, new Image(ImgGeometry(8, 8, 4)), ms, delay, from, to), lastRect(lastRect), ended(ended) {}
  // Runs before the base destructor, so the window can still be measured here. When the window was
  // deleted first, Win is null and lastRect keeps its old value.
  ~WatchedAniWindow() override {
    if (Win) *lastRect = Win->geometry();
    *ended = true;
  }
  QRect* lastRect;
  bool* ended;
};

}  // namespace

class TestAniWindow : public QObject {
  Q_OBJECT

 private slots:
  void fliesFromRectToRect() {
    // The clock must be replaced before the flight is built, as the flight's time counts from its
    // construction.
    testclock::ClockScope clock;
    QRect last;
    bool ended = false;
    auto* flight = new WatchedAniWindow(400, 0, Rect(0, 0, 100, 100), Rect(301, 201, 51, 41), &last, &ended);
    QCOMPARE(flight->Kind, int(Animator::kWindow));
    QVERIFY(!flight->Win->isVisible());
    QVERIFY(flight->Step(false));
    QVERIFY(flight->Win->isVisible());
    QVERIFY(!flight->Win->isEnabled());
    QCOMPARE(flight->Win->geometry(), QRect(0, 0, 100, 100));
    // Half of 400 ms. Position and size are interpolated separately: x 150.5 becomes 150, y 100.5
    // becomes 100, width 75.5 becomes 75 and height 70.5 becomes 70.
    clock.Advance(200);
    QVERIFY(flight->Step(false));
    // Each side moves half way, truncated.
    QCOMPARE(flight->Win->geometry(), QRect(150, 100, 75, 70));
    clock.Advance(200);
    QVERIFY(!flight->Step(false));
    QVERIFY(ended);
    QCOMPARE(last, QRect(301, 201, 51, 41));
  }

  void waitsForItsMoveDelay() {
    testclock::ClockScope clock;
    QRect last;
    bool ended = false;
    auto* flight = new WatchedAniWindow(100, 50, Rect(10, 10, 20, 20), Rect(110, 10, 20, 20), &last, &ended);
    // Still inside the delay of 50 ms: the window already shows, but rests at its starting place.
    clock.Advance(40);
    QVERIFY(flight->Step(false));
    QVERIFY(flight->Win->isVisible());
    QCOMPARE(flight->Win->geometry(), QRect(10, 10, 20, 20));
    clock.Advance(20);  // 10 ms into the move
    QVERIFY(flight->Step(false));
    QCOMPARE(flight->Win->geometry(), QRect(20, 10, 20, 20));
    // Brings the total to 150 ms, the delay plus the move, which is the first moment the flight
    // may end.
    clock.Advance(90);
    QVERIFY(!flight->Step(false));
    QCOMPARE(last, QRect(110, 10, 20, 20));
  }

  void sameRectOnlyFades() {
    testclock::ClockScope clock;
    QRect last;
    bool ended = false;
    const Rect place(40, 40, 60, 60);
    auto* flight = new WatchedAniWindow(1000, 0, place, place, &last, &ended);
    // The fade covers the part of the flight after this fraction, so at 0.6 the window is still
    // opaque. At 0.85 the opacity is 1 - 0.15 / 0.3 = 0.5, compared loosely because Qt stores
    // opacity in coarse steps.
    flight->FadeFrom = 0.7f;
    QVERIFY(flight->Step(false));
    clock.Advance(600);
    QVERIFY(flight->Step(false));
    QCOMPARE(flight->Win->windowOpacity(), 1.0);
    clock.Advance(250);  // f = 0.85: half way through the fade
    QVERIFY(flight->Step(false));
    QVERIFY(qAbs(flight->Win->windowOpacity() - 0.5) < 0.01);
    QCOMPARE(flight->Win->geometry(), QRect(place));
    clock.Advance(150);
    QVERIFY(!flight->Step(false));
    QVERIFY(ended);
    QCOMPARE(last, QRect(place));
  }

  void windowDeletedElsewhereEndsTheAnimator() {
    testclock::ClockScope clock;
    QRect last;
    bool ended = false;
    auto* flight = new WatchedAniWindow(400, 0, Rect(0, 0, 10, 10), Rect(100, 0, 10, 10), &last, &ended);
    // The flight enters the desk's running list on construction; the test never adds it.
    AnimatorList* running = desktest::Shared()->RunningAnimators();
    QVERIFY(running->Contains(flight));
    delete flight->Win;
    QVERIFY(!flight->Win);
    QVERIFY(!flight->Step(false));
    QVERIFY(ended);
    // The flight is gone by now, so its pointer serves only as a value to look up and must not be
    // followed.
    QVERIFY(!running->Contains(flight));
  }

  void finishJumpsToTheEnd() {
    testclock::ClockScope clock;
    QRect last;
    bool ended = false;
    auto* flight = new WatchedAniWindow(400, 100, Rect(0, 0, 10, 10), Rect(100, 50, 30, 30), &last, &ended);
    // Step(true) ends the flight at once, although the clock has not moved and the delay of 100 ms
    // has not passed, and the window must still be put at its final place first.
    QVERIFY(!flight->Step(true));
    QCOMPARE(last, QRect(100, 50, 30, 30));
  }
};

ZE4_TEST(TestAniWindow)
#include "test_AniWindow.moc"
