#include <QtTest/QtTest>

#include <QtCore/QCoreApplication>
#include <functional>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/Functor.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Animable.h"
#include "board/animation/AniCurve.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"

namespace {

constexpr int kEndCmd = 4711;

// An animated object that notes every call the driver makes into it.
class FakeTarget : public Object, public Animable {
 public:
  bool SetAniValue(IdNum property, const AniValue& value, Animation*) override {
    ++sets;
    lastProperty = property.Value();
    last = value.AsNumber();
    byProperty[property.Value()] = last;
    values.append(last);
    return true;
  }
  ~FakeTarget() override {
    if (gone) *gone = true;
  }
  void AniEvent(int kind, Animation*) override {
    events.append(kind);
    if (kind == 1 && dieOnCycle) delete this;
  }
  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind) {
      const auto& command = static_cast<EvnCommand&>(event);
      commands.append(command.cmd.Value());
      if (onCommand) onCommand();
      return 1;
    }
    return Object::Event(event);
  }
  using Object::SetAniValue;

  int sets = 0;
  int lastProperty = 0;
  double last = -1;
  QList<double> values;
  QMap<int, double> byProperty;
  QList<int> events;
  QList<int> commands;
  std::function<void()> onCommand;
  bool* gone = nullptr;
  bool dieOnCycle = false;
};

class CountingFunctor : public Functor {
 public:
  explicit CountingFunctor(int* runs) : runs(runs) {}
  void Do(bool) override { ++*runs; }
  int* runs;
};

// A counting functor that notes its deletion.
class NotedFunctor : public CountingFunctor {
 public:
  NotedFunctor(int* runs, bool* gone) : CountingFunctor(runs), gone(gone) {}
  ~NotedFunctor() override { *gone = true; }
  bool* gone;
};

AniParms Move(Animable* target, double from, double to, qint64 ms, int property = 59) {
  AniParms parms(target, property);
  parms.From(AniValue(from)).To(AniValue(to)).Duration(ms);
  return parms;
}

// An animation that sends its end command at once.
AniParms Ending(Animable* target, double from, double to, qint64 ms, int param) {
  AniParms parms = Move(target, from, to, ms);
  parms.EndCommand(kEndCmd, param);
  parms.flags[AniParms::SendEndNow] = true;
  return parms;
}

// Reaches the application's heartbeat, which the timer runs.
struct Heartbeat : public Application {
  using Application::Tick;
};

}  // namespace

class TestAnimationDriver : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testclock::ClockScope> clock;

  void Tick(qint64 ms) {
    clock->Advance(ms);
    AnimationDriver::Get()->StepAll(false);
  }

 private slots:
  void init() { clock = std::make_unique<testclock::ClockScope>(); }
  void cleanup() {
    AnimationDriver::Shutdown();
    clock.reset();
  }

  void curvesOverTime_data() {
    QTest::addColumn<int>("curve");
    QTest::addColumn<float>("p1");
    QTest::addColumn<qint64>("at");
    QTest::addColumn<double>("expected");
    QTest::newRow("lineal half") << 0 << 0.f << qint64(50) << 5.0;
    QTest::newRow("lineal end") << 0 << 0.f << qint64(100) << 10.0;
    QTest::newRow("lineal past the end") << 0 << 0.f << qint64(250) << 10.0;
    QTest::newRow("in2 half") << 1 << 0.f << qint64(50) << 2.5;
    QTest::newRow("out2 half") << 2 << 0.f << qint64(50) << 7.5;
    QTest::newRow("sin back at From") << 4 << 0.f << qint64(100) << 0.0;
    QTest::newRow("sin top") << 4 << 0.f << qint64(50) << 10.0;
    QTest::newRow("attack-sustain-decay") << 14 << 0.25f << qint64(50) << 10.0;
  }
  void curvesOverTime() {
    QFETCH(int, curve);
    QFETCH(float, p1);
    QFETCH(qint64, at);
    QFETCH(double, expected);
    FakeTarget target;
    AniParms parms = Move(&target, 0, 10, 100);
    parms.curve = AnimationDriver::Get()->Curve(curve);
    parms.curveParm1 = p1;
    parms.curveParm2 = p1;
    StartAnimation(parms, true);
    QCOMPARE(target.last, 0.0);
    Tick(at);
    QVERIFY(qAbs(target.last - expected) < 1e-4);
    QCOMPARE(target.lastProperty, 59);
  }

  // Cycles: kind 1 at the end of every cycle but the last, kind 2 and the
  // end command once at the last; endless repeats never end.
  void repeats() {
    FakeTarget target;
    AniParms parms = Ending(&target, 0, 10, 100, 0);
    parms.repeat = 3;
    StartAnimation(parms, true);
    QCOMPARE(target.events, QList<int>({0}));
    Tick(100);
    QCOMPARE(target.events, QList<int>({0, 1}));
    Tick(100);
    QCOMPARE(target.events, QList<int>({0, 1, 1}));
    QVERIFY(target.commands.isEmpty());
    Tick(100);
    QCOMPARE(target.events, QList<int>({0, 1, 1, 2}));
    QCOMPARE(target.commands, QList<int>({kEndCmd}));
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 0);

    FakeTarget endless;
    AniParms always = Move(&endless, 0, 10, 100);
    always.repeat = -1;
    StartAnimation(always, true);
    for (int i = 0; i < 20; ++i) Tick(50);
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 1);
    QVERIFY(!endless.events.contains(2));
  }

  void accumulateAndNoTween() {
    FakeTarget target;
    AniParms parms = Move(&target, 0, 10, 100);
    parms.repeat = 2;
    parms.flags[AniParms::Accumulate] = true;
    StartAnimation(parms, true);
    Tick(100);
    QCOMPARE(target.last, 10.0);
    Tick(50);
    QCOMPARE(target.last, 15.0);

    FakeTarget still;
    AniParms steady(&still, 71);
    steady.Duration(100);
    steady.flags[AniParms::NoTween] = true;
    StartAnimation(steady, true);
    Tick(30);
    QCOMPARE(still.last, 1.0);
  }

  // Two animations of one property without a join flag run side by side;
  // the join flags put them in one group.
  void joins() {
    FakeTarget target;
    StartAnimation(Move(&target, 0, 100, 100), true);
    StartAnimation(Move(&target, 500, 600, 100), true);
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 2);
    const int before = target.sets;
    Tick(50);
    QCOMPARE(target.sets, before + 2);
    AnimationDriver::Shutdown();

    // Retargeting goes on from the present value, and the superseded one
    // stays silent.
    FakeTarget moving;
    StartAnimation(Ending(&moving, 0, 100, 100, 1), true);
    Tick(50);
    QCOMPARE(moving.last, 50.0);
    AniParms turn = Move(&moving, 0, 250, 100);
    turn.flags[AniParms::JoinRetarget] = true;
    StartAnimation(turn, true);
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 1);
    Tick(50);
    QCOMPARE(moving.last, 150.0);
    Tick(50);
    QCOMPARE(moving.last, 250.0);
    QVERIFY(moving.commands.isEmpty());

    // Finishing jumps the old one to its To and fires its end at once; the
    // follower starts on the next step.
    FakeTarget finishing;
    StartAnimation(Ending(&finishing, 0, 100, 100, 2), true);
    Tick(30);
    bool qtEventRan = false;
    QMetaObject::invokeMethod(qApp, [&qtEventRan] { qtEventRan = true; }, Qt::QueuedConnection);
    AniParms follow = Move(&finishing, 100, 300, 100);
    follow.flags[AniParms::JoinFinish] = true;
    StartAnimation(follow, true);
    QCOMPARE(finishing.last, 100.0);
    QCOMPARE(finishing.commands, QList<int>({kEndCmd}));
    // No Qt event runs inside the start: it could delete the group.
    QVERIFY(!qtEventRan);
    QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
    QVERIFY(qtEventRan);
    const int sets = finishing.sets;
    Tick(10);
    QCOMPARE(finishing.sets, sets + 1);
    QCOMPARE(finishing.last, 100.0);
    Tick(50);
    QCOMPARE(finishing.last, 200.0);
  }

  void cancels() {
    FakeTarget target;
    StartAnimation(Move(&target, 0, 100, 100, 59), true);
    StartAnimation(Move(&target, 0, 1, 100, 71), true);
    AniParms parms = Move(&target, 0, 10, 100, 61);
    parms.cancels << IdNum(59) << IdNum(61);
    StartAnimation(parms, true);
    QVERIFY(!AnimationDriver::Get()->FindRunning(&target, 59));
    QVERIFY(AnimationDriver::Get()->FindRunning(&target, 71));
    QVERIFY(AnimationDriver::Get()->FindRunning(&target, 61));
    Tick(100);
    QCOMPARE(target.byProperty[61], 10.0);
    QCOMPARE(target.byProperty[71], 1.0);
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 0);
    QCOMPARE(target.events.count(2), 2);
    QCOMPARE(AnimationDriver::Get()->CancelProperties(&target, ArrayR<IdNum>()), 0);
  }

  void endActions() {
    // onEnd runs once; the group goes unless it is kept.
    FakeTarget target;
    int runs = 0;
    AniParms parms = Move(&target, 0, 10, 100);
    parms.onEnd = new CountingFunctor(&runs);
    StartAnimation(parms, true);
    Tick(100);
    Tick(100);
    QCOMPARE(runs, 1);
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 0);

    // A kept group stays; stepping it again returns its end time.
    AniParms kept = Move(&target, 0, 10, 100);
    kept.flags[AniParms::KeepGroup] = true;
    AnimationGroup* group = StartAnimation(kept, true);
    QVERIFY(group);
    Tick(100);
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 1);
    QCOMPARE(group->Step(group->ClockNow() + 10), group->start + 100);

    // The target is deleted at the end and sees no call after that.
    auto* doomed = new FakeTarget;
    bool gone = false;
    doomed->gone = &gone;
    AniParms deleting = Move(doomed, 0, 10, 100);
    deleting.flags[AniParms::DeleteTarget] = true;
    StartAnimation(deleting, true);
    Tick(100);
    QVERIFY(gone);
    Tick(100);
  }

  // The end functor runs once, at the end; one given to an animation that
  // already has one is deleted at once and never runs.
  void endFunctorSetter() {
    FakeTarget target;
    int runs = 0;
    bool firstGone = false;
    AniParms parms = Move(&target, 0, 10, 100);
    StartAnimation(parms.SetEndFunctor(new NotedFunctor(&runs, &firstGone)), true);
    Tick(50);
    Animation* running = AnimationDriver::Get()->FindRunning(&target, 59);
    QVERIFY(running);
    int lateRuns = 0;
    bool lateGone = false;
    running->SetEndFunctor(new NotedFunctor(&lateRuns, &lateGone));
    QVERIFY(lateGone);
    QVERIFY(!firstGone);
    Tick(50);
    Tick(50);
    QCOMPARE(runs, 1);
    QVERIFY(firstGone);
    QCOMPARE(lateRuns, 0);
  }

  void postedEndCommand() {
    FakeTarget target;
    FakeTarget receiver;
    AniParms parms = Move(&target, 0, 10, 100);
    parms.EndCommand(kEndCmd, 3);
    parms.endReceiver = &receiver;
    StartAnimation(parms, true);
    Tick(100);
    QVERIFY(receiver.commands.isEmpty());
    DispatchPosted(Application::Get(), true);
    QCOMPARE(receiver.commands, QList<int>({kEndCmd}));
    QVERIFY(target.commands.isEmpty());
  }

  // A target that dies mid-run sees no further call; its group is doomed and
  // goes at the end of the pass. So does one that dies inside a step.
  void deadTargets() {
    auto* target = new FakeTarget;
    FakeTarget other;
    StartAnimation(Move(target, 0, 10, 100), true);
    StartAnimation(Move(&other, 0, 10, 100), true);
    Tick(30);
    delete target;
    QVERIFY(!AnimationDriver::Get()->FindRunning(target, 59));
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 2);
    Tick(30);
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 1);
    QVERIFY(qAbs(other.last - 6.0) < 1e-4);

    // One that deletes itself when told that a cycle ended.
    auto* fragile = new FakeTarget;
    bool gone = false;
    fragile->gone = &gone;
    fragile->dieOnCycle = true;
    AniParms parms = Move(fragile, 0, 10, 100);
    parms.repeat = 3;
    StartAnimation(parms, true);
    Tick(100);
    QVERIFY(gone);
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 0);
    QCOMPARE(other.last, 10.0);
  }

  void finishing() {
    FakeTarget a;
    FakeTarget b;
    StartAnimation(Move(&a, 0, 10, 100), true);
    StartAnimation(Move(&b, 0, 10, 200), true);
    QCOMPARE(AnimationDriver::Get()->FinishAll(&a), 1);
    QCOMPARE(a.last, 10.0);
    QCOMPARE(b.last, 0.0);
    AnimationDriver::Get()->StepAll(true);
    QCOMPARE(b.last, 10.0);
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 0);
  }

  // Mended: a held animation fires its end actions once and keeps its value.
  void holdEndsOnce() {
    FakeTarget target;
    int runs = 0;
    AniParms parms = Ending(&target, 0, 10, 100, 0);
    parms.flags[AniParms::Hold] = true;
    parms.onEnd = new CountingFunctor(&runs);
    StartAnimation(parms, true);
    for (int i = 0; i < 5; ++i) Tick(60);
    QCOMPARE(target.events.count(2), 1);
    QCOMPARE(target.commands, QList<int>({kEndCmd}));
    QCOMPARE(runs, 1);
    QCOMPARE(target.last, 10.0);
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 1);
  }

  // Mended: no length ends at To in the first step.
  void zeroDuration() {
    FakeTarget target;
    QVERIFY(!StartAnimation(Move(&target, 3, 8, 0), true));
    QCOMPARE(target.last, 8.0);
    QCOMPARE(target.events, QList<int>({0, 2}));
    QCOMPARE(AnimationDriver::Get()->GroupCount(), 0);
    QVERIFY(!StartAnimation(AniParms(nullptr, 59), true));
  }

  // The application's timer steps the driver on every tick.
  void timerStepsTheDriver() {
    FakeTarget target;
    StartAnimation(Move(&target, 0, 10, 100), true);
    clock->Advance(50);
    (Application::Get()->*&Heartbeat::Tick)();
    QCOMPARE(target.last, 5.0);
  }

  void setVariable() {
    EvnSetVar event(9001, Value(QVariant(5)));
    QVERIFY(AnimationDriver::Get()->Event(event));
    QVERIFY(event.IsHandled());
    QCOMPARE(MacroStore::Instance().Get(9001).variant.toInt(), 5);
  }
};

ZE4_TEST(TestAnimationDriver)
#include "test_AnimationDriver.moc"
