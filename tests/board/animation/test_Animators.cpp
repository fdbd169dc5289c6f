#include <QtTest/QtTest>

#include <functional>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/win/window/Window.h"
#include "app/KwApp.h"
#include "app/SecoMonsUpdateLock.h"
#include "app/graphics/WinId.h"
#include "board/animation/Animator.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"

namespace {

testclock::ClockScope* clockNow = nullptr;
QVector<int> flushes;
void RecordFlush(int mode) { flushes << mode; }

// Ends when its time is up, or at once when asked to finish (unless told to
// ignore that); each step costs the clock `cost` ms and is recorded.
class FakeAnimator : public KwAnimator {
 public:
  explicit FakeAnimator(int kind = Animator::kOpacity, qint64 duration = 100) : KwAnimator(kind) {
    Duration = duration;
  }
  FakeAnimator(int kind, const AnimationParms& parms) : KwAnimator(kind, parms) {}

  bool IsAlive() override {
    ++aliveAsked;
    return alive;
  }
  bool Step(bool finish) override {
    ++Steps;
    if (log) *log << name;
    if (cost && clockNow) clockNow->Advance(cost);
    if (onStep) onStep();
    if ((finish && !ignoreFinish) || (!endless && Elapsed() >= Duration)) {
      delete this;
      return false;
    }
    return true;
  }

  int name = 0;
  qint64 cost = 0;
  bool alive = true;
  bool endless = false;
  bool ignoreFinish = false;
  int aliveAsked = 0;
  QVector<int>* log = nullptr;
  std::function<void()> onStep;
};

}  // namespace

class TestAnimators : public QObject {
  Q_OBJECT

  std::unique_ptr<testclock::ClockScope> clock;
  std::unique_ptr<AnimatorList> list;
  // The desk's own list, current again after each test.
  AnimatorList* deskList = nullptr;
  SecoMonsUpdateLock::Flusher deskFlusher = nullptr;

  FakeAnimator* Started(int name, QVector<int>* log, qint64 cost = 0, qint64 duration = 1000) {
    auto* a = new FakeAnimator(Animator::kOpacity, duration);
    a->name = name;
    a->log = log;
    a->cost = cost;
    a->Start(0, 0);
    return a;
  }

 private slots:
  void init() {
    clock = std::make_unique<testclock::ClockScope>();
    clockNow = clock.get();
    deskList = AnimatorList::Current();
    list = std::make_unique<AnimatorList>();
    AnimatorList::SetCurrent(list.get());
    flushes.clear();
    deskFlusher = SecoMonsUpdateLock::SetFlusher(RecordFlush);
  }
  void cleanup() {
    list.reset();
    AnimatorList::SetCurrent(deskList);
    // The desk's flush again: the test classes after this one repaint
    // through it.
    SecoMonsUpdateLock::SetFlusher(deskFlusher);
    clockNow = nullptr;
    clock.reset();
  }

  // Animators join in order of creation and leave when deleted; a list
  // that goes deletes those still in it. A new piece move ends the old one.
  void enlistAndLeave() {
    auto* a = new FakeAnimator(Animator::kMovePieces);
    auto* b = new FakeAnimator(Animator::kOpacity);
    QCOMPARE(list->Count(), 2);
    QVERIFY(!a->Running);
    auto* c = new FakeAnimator(Animator::kMovePieces);
    QCOMPARE(list->Count(), 2);
    QCOMPARE(list->At(0), b);
    QCOMPARE(list->At(1), c);
    delete b;
    QCOMPARE(list->Count(), 1);
    // One made while no list is current belongs to none; deleting it is harmless.
    AnimatorList::SetCurrent(nullptr);
    delete new FakeAnimator;
    QCOMPARE(list->Count(), 1);
  }

  // Start keeps the duration it was made with unless given a positive one,
  // and starts the clock after the delay.
  void startTakesDurationAndDelay_data() {
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<qint64>("expectedDuration");
    QTest::addColumn<qint64>("expectedElapsed");
    QTest::newRow("kept") << qint64(0) << qint64(0) << qint64(300) << qint64(0);
    QTest::newRow("given") << qint64(50) << qint64(0) << qint64(50) << qint64(0);
    QTest::newRow("delayed") << qint64(0) << qint64(40) << qint64(300) << qint64(-40);
  }
  void startTakesDurationAndDelay() {
    QFETCH(qint64, duration);
    QFETCH(qint64, delay);
    QFETCH(qint64, expectedDuration);
    QFETCH(qint64, expectedElapsed);
    AnimationParms parms;
    parms.duration = 300;
    auto* a = new FakeAnimator(Animator::kOpacity, parms);
    QCOMPARE(a->Duration, qint64(300));
    QVERIFY(a->Elapsed() < -1000000);
    a->Start(duration, delay);
    QVERIFY(a->Running);
    QCOMPARE(a->Duration, expectedDuration);
    QCOMPARE(a->Elapsed(), expectedElapsed);
  }

  // A pass spends about 10 ms; the next one begins after the animator that
  // ran out of time and wraps around, so the tail is not starved.
  void passBudgetResumes_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("cost");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("cheap: every pass steps all") << 3 << qint64(1) << QVector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2};
    QTest::newRow("4 ms: three a pass") << 5 << qint64(4) << QVector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3};
    QTest::newRow("11 ms: one a pass") << 3 << qint64(11) << QVector<int>{0, 1, 2};
  }
  void passBudgetResumes() {
    QFETCH(int, count);
    QFETCH(qint64, cost);
    QFETCH(QVector<int>, expected);
    QVector<int> log;
    for (int i = 0; i < count; ++i) Started(i, &log, cost, 100000);
    StepAnimators(*list);
    StepAnimators(*list);
    StepAnimators(*list);
    QCOMPARE(log, expected);
    QCOMPARE(flushes, (QVector<int>{1, 1, 1}));
    QCOMPARE(list->Busy(), 0);
  }

  // An animator that deletes itself, or another one, in its step leaves no
  // one unstepped and no one stepped twice; the resume point follows.
  void deletionsDuringAPass_data() {
    QTest::addColumn<int>("deleter");
    QTest::addColumn<int>("victim");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("itself") << 1 << 1 << QVector<int>{0, 1, 2, 3};
    QTest::newRow("an earlier one") << 2 << 0 << QVector<int>{0, 1, 2, 3};
    QTest::newRow("a later one") << 1 << 2 << QVector<int>{0, 1, 3};
  }
  void deletionsDuringAPass() {
    QFETCH(int, deleter);
    QFETCH(int, victim);
    QFETCH(QVector<int>, expected);
    QVector<int> log;
    FakeAnimator* all[4];
    for (int i = 0; i < 4; ++i) all[i] = Started(i, &log, 0, 100000);
    if (deleter == victim)
      all[deleter]->Duration = 0;
    else
      all[deleter]->onStep = [&] { delete all[victim]; };
    StepAnimators(*list);
    QCOMPARE(log, expected);
    QCOMPARE(list->Count(), 3);
  }

  // While busy, a pass does nothing: also one asked for from inside a step.
  void busyCounterStopsPasses() {
    QVector<int> log;
    FakeAnimator* a = Started(0, &log, 0, 100000);
    ++list->Busy();
    StepAnimators(*list);
    QVERIFY(log.isEmpty());
    --list->Busy();
    int nestedBusy = 0;
    a->onStep = [&] {
      nestedBusy = list->Busy();
      StepAnimators(*list);
    };
    StepAnimators(*list);
    QCOMPARE(log, QVector<int>{0});
    QCOMPARE(nestedBusy, 1);
    QCOMPARE(list->Busy(), 0);
  }

  // A delayed animator is neither stepped nor asked until due; one not
  // alive waits unstepped while its clock keeps running; the first step of
  // one that restarts moves its clock there.
  void delayAliveAndRestart() {
    QVector<int> log;
    auto* delayed = new FakeAnimator(Animator::kOpacity, 1000);
    delayed->log = &log;
    delayed->Start(0, 30);
    StepAnimators(*list);
    QCOMPARE(delayed->aliveAsked, 0);
    clock->Advance(30);
    StepAnimators(*list);
    QCOMPARE(log.size(), 1);

    delayed->alive = false;
    clock->Advance(200);
    StepAnimators(*list);
    QCOMPARE(log.size(), 1);
    QCOMPARE(delayed->Elapsed(), qint64(200));
    delayed->alive = true;
    delayed->RestartOnFirstStep = true;
    StepAnimators(*list);
    QCOMPARE(log.size(), 2);
    QCOMPARE(delayed->Elapsed(), qint64(0));
    QVERIFY(!delayed->RestartOnFirstStep);
  }

  // Finishing steps every running animator with finish asked, leaves the
  // excluded kinds alone and does not wait for those that do not end.
  void finishWithin_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("ignoreFinish");
    QTest::addColumn<bool>("excludeOpacity");
    QTest::addColumn<int>("left");
    QTest::newRow("all end") << qint64(100) << false << false << 1;
    QTest::newRow("excluded stays") << qint64(100) << false << true << 2;
    QTest::newRow("ignoring finish") << qint64(100) << true << false << 2;
    QTest::newRow("at once") << qint64(0) << true << false << 2;
  }
  void finishWithin() {
    QFETCH(qint64, ms);
    QFETCH(bool, ignoreFinish);
    QFETCH(bool, excludeOpacity);
    QFETCH(int, left);
    QVector<int> log;
    FakeAnimator* a = Started(0, &log, 0, 100000);
    a->ignoreFinish = ignoreFinish;
    a->endless = ignoreFinish;
    auto* unstarted = new FakeAnimator(Animator::kHilitePiece);
    FinishAnimators(*list, ms, excludeOpacity ? QVector<int>{Animator::kOpacity} : QVector<int>{});
    QCOMPARE(list->Count(), left);
    QVERIFY(list->Contains(unstarted));
    QCOMPARE(list->Busy(), 0);
    if (list->Contains(a) && !excludeOpacity) {
      QVERIFY(a->FinishRequested);
      // Eleven rounds at most; the frozen clock holds it at its end.
      QVERIFY(log.size() <= 11 + (ms < 1 ? Animator::kWaitRounds : 0));
      QCOMPARE(a->Elapsed(), a->Duration - ms);
    }
    if (excludeOpacity) QVERIFY(log.isEmpty());
  }

  // Waiting steps the list until the animator has gone or reached the
  // fraction; one that never ends is given up on.
  void waitForAnimator_data() {
    QTest::addColumn<float>("fraction");
    QTest::addColumn<bool>("endless");
    QTest::addColumn<qint64>("cost");
    QTest::addColumn<bool>("gone");
    QTest::newRow("to its end") << 1.0f << false << qint64(25) << true;
    QTest::newRow("to half") << 0.5f << false << qint64(25) << false;
    QTest::newRow("endless, clock moves") << 1.0f << true << qint64(25) << false;
    QTest::newRow("endless, clock stands") << 1.0f << true << qint64(0) << false;
  }
  void waitForAnimator() {
    QFETCH(float, fraction);
    QFETCH(bool, endless);
    QFETCH(qint64, cost);
    QFETCH(bool, gone);
    QVector<int> log;
    FakeAnimator* a = Started(0, &log, cost, 100);
    a->endless = endless;
    FakeAnimator* other = Started(1, nullptr, 0, 100000);
    WaitForAnimator(*list, a, fraction);
    QCOMPARE(list->Contains(a), !gone);
    QVERIFY(list->Contains(other));
    QCOMPARE(list->Busy(), 0);
    if (!endless && !gone) QVERIFY(a->Elapsed() >= 50 && a->Elapsed() < 100);
    if (endless) QVERIFY(log.size() <= Animator::kWaitRounds);
  }

  void waitForAnimatorNotInListReturnsAtOnce() {
    FakeAnimator* a = Started(0, nullptr, 0, 100);
    auto* elsewhere = new AnimatorList;
    WaitForAnimator(*elsewhere, a, 1.0f);
    delete elsewhere;
    QVERIFY(list->Contains(a));
  }

  // Fast-forwarding plays the rest and ends; one that does not end is
  // given up on.
  void fastForward_data() {
    QTest::addColumn<bool>("ignoreFinish");
    QTest::addColumn<bool>("gone");
    QTest::newRow("ends") << false << true;
    QTest::newRow("never ends") << true << false;
  }
  void fastForward() {
    QFETCH(bool, ignoreFinish);
    QFETCH(bool, gone);
    FakeAnimator* a = Started(0, nullptr, 0, 1000);
    a->ignoreFinish = ignoreFinish;
    a->endless = ignoreFinish;
    a->FastForward(50);
    QCOMPARE(list->Contains(a), !gone);
  }

  // Hiding and closing at the end reach a live window, also when the
  // animator goes early, and leave a deleted one alone.
  void targetAtTheEnd_data() {
    QTest::addColumn<bool>("deleteTarget");
    QTest::newRow("live") << false;
    QTest::newRow("dead") << true;
  }
  void targetAtTheEnd() {
    QFETCH(bool, deleteTarget);
    auto* window = new Window(IdNum(61), nullptr, WPrms());
    QPointer<QWidget> alive(window);
    AnimationParms parms(window);
    parms.duration = 500;
    parms.flags[Animator::kHideAtEnd] = 1;
    parms.flags[Animator::kCloseAtEnd] = 1;
    auto* a = new FakeAnimator(Animator::kWindow, parms);
    QCOMPARE(FindAnimator(*list, nullptr, Animator::kWindow, window), 0);
    QCOMPARE(FindAnimator(*list, a, 0, nullptr), -1);
    if (deleteTarget) {
      delete window;
      QVERIFY(a->Target() == nullptr);
    }
    delete a;
    DeletePendingObjects();
    QVERIFY(!alive);
  }

  // The framework's steps reach the current list: the tick, long work, and
  // the end of play, which ends what runs and empties the list.
  void frameworkHooks() {
    QVector<int> log;
    QVERIFY(KwApp::Animators().running && !KwApp::Animators().running());
    FakeAnimator* a = Started(0, &log, 0, 100000000);
    QVERIFY(KwApp::Animators().step && KwApp::Animators().end);
    // A gift's opening message waits for an animator that runs.
    QVERIFY(KwApp::Animators().running());
    KwApp::Get()->OnTick();
    QCOMPARE(log.size(), 1);
    // Long work steps at most once in 15 ms.
    clock->Advance(1000000);
    StepAnimationsIfDue();
    const int before = log.size();
    clock->Advance(20);
    StepAnimationsIfDue();
    QCOMPARE(log.size(), before + 1);
    clock->Advance(5);
    StepAnimationsIfDue();
    QCOMPARE(log.size(), before + 1);
    a->ignoreFinish = true;
    a->endless = true;
    new FakeAnimator(Animator::kHilitePiece);
    KwApp::Animators().end();
    QVERIFY(list->IsEmpty());
    QVERIFY(!KwApp::Animators().running());
    AnimatorList::SetCurrent(nullptr);
    QVERIFY(!KwApp::Animators().step && !KwApp::Animators().running);
  }
};

ZE4_TEST(TestAnimators)
#include "test_Animators.moc"
