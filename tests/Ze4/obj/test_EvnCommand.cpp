/*
 * Checks how commands are built, sent, posted, counted, retimed, dropped and broadcast. Posted
 * commands are not delivered within the slots: a slot reads the queue records by index and
 * inspects target, due time and event. Before a slot runs, init puts a settable clock into the
 * System, which makes due times exact, and cleanup empties the queue so that no record leaks into
 * the next slot. ProbeObject is used where arrival at a target matters.
 */
#include <QtTest/QtTest>

#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"

namespace {
const IdNum cmdA(7001);
const IdNum cmdB(7002);

// Gives null for a missing record or one without an event. The cast is unchecked, so it holds only
// while the queue contains nothing but commands.
EvnCommand* CommandAt(int index) {
  QueueRecord* record = QueueRecordAt(index);
  return record && record->event ? static_cast<EvnCommand*>(record->event) : nullptr;
}
}  // namespace

class TestEvnCommand : public QObject {
  Q_OBJECT

  std::unique_ptr<System> ownSystem;
  // Clock reading in nanoseconds; init starts it at 1000 ms, and a slot moves time on by adding to
  // it.
  qint64 nowNs = 0;

 private slots:
  void init() {
    // ownSystem is filled only if no System exists yet, so cleanup does not destroy one that
    // belongs to somebody else.
    if (!System::Get()) ownSystem.reset(new System);
    nowNs = 1000 * 1000000LL;
    // The lambda reads nowNs on each call, so a later change takes effect at once. It captures
    // this and must be removed before the test object goes away.
    System::Get()->SetClockSource([this] { return nowNs; });
  }
  void cleanup() {
    // The order matters: the queue is drained while the System still exists, and the clock is
    // detached through System::Get() before ownSystem may delete it.
    DrainQueue();
    System::Get()->SetClockSource({});
    ownSystem.reset();
  }

  void constructorsFillTheFields() {
    // The third argument of this constructor does not land in param2, whereas the text constructor
    // takes param and param2 last.
    EvnCommand plain(cmdA, 5, 4);
    QCOMPARE(plain.kind, EvnCommand::evnKind.Value());
    QCOMPARE(plain.param2, 0);
    QVERIFY(plain.text.isEmpty());
    EvnCommand texted(cmdA, String("t"), -1, -2);
    QCOMPARE(texted.param, -1);
    QCOMPARE(texted.param2, -2);
    QCOMPARE(texted.origin, 0);
  }

  void postingVariantsSetParametersAndOrigin_data() {
    QTest::addColumn<int>("variant");
    QTest::addColumn<qint64>("param");
    QTest::addColumn<qint64>("param2");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("origin");
    // The plain variants set origin 4 and the text variants 0. PostTextCommand takes no second
    // parameter, yet its command carries 4 in param2.
    QTest::newRow("PostCommand") << 0 << qint64(3) << qint64(0) << "" << 4;
    QTest::newRow("PostCommandEx") << 1 << qint64(3) << qint64(9) << "" << 4;
    QTest::newRow("PostTextCommand") << 2 << qint64(3) << qint64(4) << "x" << 0;
    QTest::newRow("PostTextCommandEx") << 3 << qint64(3) << qint64(9) << "x" << 0;
  }
  void postingVariantsSetParametersAndOrigin() {
    QFETCH(int, variant);
    QFETCH(qint64, param);
    QFETCH(qint64, param2);
    QFETCH(QString, text);
    QFETCH(int, origin);
    Object target;
    switch (variant) {
      case 0: PostCommand(&target, cmdA, 3); break;
      case 1: PostCommandEx(&target, cmdA, 3, 9); break;
      case 2: PostTextCommand(&target, cmdA, String("x"), 3); break;
      // The text stands last here but before the parameter in PostTextCommand.
      default: PostTextCommandEx(&target, cmdA, 3, 9, String("x")); break;
    }
    QCOMPARE(QueueCount(), 1);
    EvnCommand* command = CommandAt(0);
    QCOMPARE(command->cmd, cmdA);
    QCOMPARE(command->param, param);
    QCOMPARE(command->param2, param2);
    QCOMPARE(QString(command->text), text);
    QCOMPARE(command->origin, origin);
    QVERIFY(command->IsQueueOwned());
  }

  void sendCommandReachesTheTargetAtOnce() {
    ProbeObject target;
    qint64 seen = 0;
    target.onEvent = [&](Evn& e) {
      seen = static_cast<EvnCommand&>(e).param;
      return 1L;
    };
    // The value is checked without draining the queue, which proves that the call delivers before
    // it returns.
    SendCommand(&target, cmdA, 42);
    QCOMPARE(seen, qint64(42));
  }

  void postCommandOnceQueuesOneCommand() {
    Object target;
    // The result is 0 when the command was queued and 1 when one was already waiting.
    QCOMPARE(PostCommandOnce(&target, cmdA), 0);
    QCOMPARE(PostCommandOnce(&target, cmdA), 1);
    QCOMPARE(QueueCount(), 1);
    QCOMPARE(CountQueuedCommands(cmdB), 0);
  }

  void commandInDeliveryIsNotPending() {
    Object target;
    PostCommand(&target, cmdA);
    // A record marked as being delivered is not counted as pending, so retiming leaves it alone
    // and posts a second command with parameter 8.
    CommandAt(0)->SetDispatching();
    QCOMPARE(CountQueuedCommands(cmdA), 0);
    RetimePostedCommand(&target, cmdA, 50, 8);
    QCOMPARE(QueueCount(), 2);
    CommandAt(0)->ClearDispatching();
    QCOMPARE(CommandAt(1)->param, qint64(8));
  }

  void retimeMovesThePendingCommand() {
    Object target, other;
    PostCommand(&other, cmdA, 0, 10);
    PostCommand(&target, cmdA, 1, 10);
    // With T as the posting time, the target's command moves from T + 10 to T + 200 + 500 and
    // swaps parameter 1 for 6, keeping its place in the queue. The other object's command stays
    // due at T + 10.
    nowNs += 200 * 1000000LL;
    RetimePostedCommand(&target, cmdA, 500, 6);
    QCOMPARE(QueueCount(), 2);
    QCOMPARE(QueueRecordAt(1)->due.value, Ticks::NowMs() + 500);
    QCOMPARE(CommandAt(1)->param, qint64(6));
    QCOMPARE(QueueRecordAt(0)->due.value, Ticks::NowMs() - 200 + 10);
  }

  void dropMatchesTargetParamAndText_data() {
    QTest::addColumn<bool>("byTarget");
    QTest::addColumn<qint64>("param");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");
    // Passing -999999 matches commands with parameter 1 as well as 2, and a null target matches
    // both objects.
    QTest::newRow("everything") << false << qint64(-999999) << "" << 0;
    QTest::newRow("one target") << true << qint64(-999999) << "" << 2;
    QTest::newRow("one param") << false << qint64(2) << "" << 2;
    QTest::newRow("one text") << false << qint64(-999999) << "b" << 2;
    QTest::newRow("target and param") << true << qint64(2) << "" << 3;
  }
  void dropMatchesTargetParamAndText() {
    QFETCH(bool, byTarget);
    QFETCH(qint64, param);
    QFETCH(QString, text);
    QFETCH(int, left);
    Object first, second;
    // Target, parameter and text each select two of the four commands; target and parameter 2
    // together select one, leaving 3. The cmdA passed below does not narrow the match: text "b"
    // removes both cmdB commands.
    PostTextCommandEx(&first, cmdA, 1, 0, String("a"));
    PostTextCommandEx(&first, cmdB, 2, 0, String("b"));
    PostTextCommandEx(&second, cmdA, 2, 0, String("a"));
    PostTextCommandEx(&second, cmdB, 1, 0, String("b"));
    DropPostedCommands(cmdA, byTarget ? &first : nullptr, param, String(text));
    QCOMPARE(CountQueuedCommands(cmdA) + CountQueuedCommands(cmdB), left);
  }

  void postCommandToIdReachesEveryObjectWithTheId() {
    ProbeObject a(55), b(55), c(56);
    // Returns how many objects got the command. The records follow the order of creation, and the
    // object with id 56 gets none.
    QCOMPARE(PostCommandToId(IdNum(55), cmdA, 1, 2, String("t")), 2);
    QCOMPARE(QueueRecordAt(0)->target, &a);
    QCOMPARE(QueueRecordAt(1)->target, &b);
  }

  void commandToAllBroadcastsOrPosts_data() {
    QTest::addColumn<int>("delay");
    QTest::newRow("now") << -1;
    QTest::newRow("posted") << 0;
  }
  void commandToAllBroadcastsOrPosts() {
    QFETCH(int, delay);
    ProbeObject a, b;
    // Posting makes one record for every registered object, not just a and b, so the expected
    // number is taken from the registry.
    const int before = Object::Registry().Count();
    CommandToAll(cmdA, 1, 2, String("t"), delay);
    // A negative delay delivers at once and leaves the queue empty; a delay of 0 already goes
    // through the queue.
    if (delay < 0) {
      QCOMPARE(a.events, 1);
      QCOMPARE(b.events, 1);
      QCOMPARE(QueueCount(), 0);
    } else {
      QCOMPARE(a.events, 0);
      QCOMPARE(QueueCount(), before);
      EvnCommand* command = CommandAt(0);
      QCOMPARE(command->origin, 4);
      QCOMPARE(command->param2, qint64(2));
      // One event stands in every record; nobody's record owns it yet.
      delete command;
    }
  }

  void broadcastCommandCountsNothingAndReachesAll() {
    ProbeObject a, b;
    // Both probes count the command at once, with no drain in between.
    BroadcastCommand(cmdB, 3);
    QCOMPARE(a.events, 1);
    QCOMPARE(b.events, 1);
  }
};

ZE4_TEST(TestEvnCommand)
#include "test_EvnCommand.moc"
