/*
 * Tests an event's flag bits, its ownership of a payload, what its destruction does to queue
 * records and guards, and the drawing of unique ids. Payloads count their own deaths, which shows
 * who frees them and when. The tests that post events share one queue and address its records by
 * index, so they have to drain it before they end.
 */
#include <QtTest/QtTest>

#include <random>
#include <set>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnDestroyed.h"
#include "Ze4/obj/EvnKind.h"
#include "Ze4/sys/Functor.h"
#include "Ze4/obj/PostQueue.h"
#include "tests/Ze4/obj/ProbeObject.h"
#include "tests/TestRegistry.h"

namespace {
EvnKind firstKind;
EvnKind secondKind;
MacroOperId macroId;
DynaVarId variableId;

class CountedFunctor : public Functor {
 public:
  explicit CountedFunctor(int* deaths) : deaths(deaths) {}
  ~CountedFunctor() override { ++*deaths; }
  void Do(bool) override {}
  int* deaths;
};

// Member pointers let one test body check all the flags in the table below.
struct FlagAccess {
  quint32 bit;
  bool (Evn::*is)() const;
  void (Evn::*set)(bool);
  void (Evn::*clear)();
};

// The order must match bits[] in the data function, which pairs the two by row: row 10 is Posted
// with bit 10, but row 11 is Guarded with bit 13. A flag added in only one of the two places is
// either left untested or read past the end of this table.
const FlagAccess flagAccess[] = {
    {Evn::Handled, &Evn::IsHandled, &Evn::SetHandled, &Evn::ClearHandled},
    {Evn::Stop, &Evn::IsStopped, &Evn::SetStopped, &Evn::ClearStopped},
    {Evn::Probe, &Evn::IsProbing, &Evn::SetProbing, &Evn::ClearProbing},
    {Evn::Dispatching, &Evn::IsDispatching, &Evn::SetDispatching, &Evn::ClearDispatching},
    {Evn::QueueOwned, &Evn::IsQueueOwned, &Evn::SetQueueOwned, &Evn::ClearQueueOwned},
    {Evn::KeepPosted, &Evn::IsKeepPosted, &Evn::SetKeepPostedFlag, &Evn::ClearKeepPosted},
    {Evn::FindTarget, &Evn::IsFindTarget, &Evn::SetFindTarget, &Evn::ClearFindTarget},
    {Evn::Broadcast, &Evn::IsBroadcast, &Evn::SetBroadcast, &Evn::ClearBroadcast},
    {Evn::PassOn, &Evn::IsPassOn, &Evn::SetPassOn, &Evn::ClearPassOn},
    {Evn::Preferred, &Evn::IsPreferred, &Evn::SetPreferred, &Evn::ClearPreferred},
    {Evn::Posted, &Evn::WasPosted, &Evn::SetPosted, &Evn::ClearPosted},
    {Evn::Guarded, &Evn::IsGuarded, &Evn::SetGuarded, &Evn::ClearGuarded},
    {Evn::Delivered, &Evn::IsDelivered, &Evn::SetDelivered, &Evn::ClearDelivered},
    {Evn::InHandlerChain, &Evn::IsInHandlerChain, &Evn::SetInHandlerChain, &Evn::ClearInHandlerChain},
    {Evn::PassToBase, &Evn::IsPassToBase, &Evn::SetPassToBase, &Evn::ClearPassToBase},
    {Evn::Queued, &Evn::IsQueued, &Evn::SetQueued, &Evn::ClearQueued},
    {Evn::KeepAlive, &Evn::IsKeepAlive, &Evn::SetKeepAlive, &Evn::ClearKeepAlive},
};

QString reported;
// Copies the text, so it can still be compared after the event is gone.
void RecordReport(const char* text) { reported = QString::fromLatin1(text); }
}  // namespace

class TestEvn : public QObject {
  Q_OBJECT
 private slots:
  void flagAccessorsTouchOnlyTheirBit_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("bitIndex");
    const int bits[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18};
    for (int row = 0; row < int(sizeof(bits) / sizeof(bits[0])); ++row)
      QTest::newRow(qPrintable(QString("bit %1").arg(bits[row]))) << row << bits[row];
  }
  void flagAccessorsTouchOnlyTheirBit() {
    QFETCH(int, row);
    QFETCH(int, bitIndex);
    const FlagAccess& access = flagAccess[row];
    QCOMPARE(access.bit, 1u << bitIndex);
    Evn event;
    event.flags = 0x800u;  // a bit that means nothing stays untouched
    (event.*access.set)(true);
    // For bit 1 this expects 0x802; a setter that assigned the word instead of adding its bit
    // would lose 0x800.
    QCOMPARE(event.flags, 0x800u | access.bit);
    QVERIFY((event.*access.is)());
    (event.*access.clear)();
    QCOMPARE(event.flags, 0x800u);
    (event.*access.set)(true);
    (event.*access.set)(false);
    // Passing false to a setter has to clear the bit that the call before it set.
    QVERIFY(!(event.*access.is)());
  }

  void handledHasItsNegation() {
    Evn event;
    QVERIFY(event.IsNotHandled());
    event.SetHandled();
    QVERIFY(!event.IsNotHandled());
  }

  // A copy takes the kind and flags but not the payload. Were the pointer shared, both events
  // would delete the same functor.
  void constructorsAndCopy() {
    // Before the event, whose payload counts here when it dies.
    int deaths = 0;
    Evn plain;
    QCOMPARE(plain.kind, Evn::evnKind.Value());
    QCOMPARE(plain.flags, 0u);
    Evn source(secondKind);
    source.SetPassOn();
    source.SetPayload(new CountedFunctor(&deaths));
    {
      Evn copy(source);
      QCOMPARE(copy.kind, secondKind.Value());
      QCOMPARE(copy.flags, source.flags);
      QCOMPARE(copy.payload, nullptr);
    }
    // The copy is gone but the source still holds its functor, so nothing has died yet.
    QCOMPARE(deaths, 0);
  }

  // Setting a second payload frees the first, giving 1; the end of the scope frees the second,
  // giving 2.
  void payloadDiesWithTheEvent() {
    int deaths = 0;
    {
      Evn event;
      event.SetPayload(new CountedFunctor(&deaths));
      event.SetPayload(new CountedFunctor(&deaths));
      QCOMPARE(deaths, 1);
    }
    QCOMPARE(deaths, 2);
  }

  // The destructor reports an event that dies while dispatching, yet still frees its payload.
  void destroyingADispatchingEventReportsAndCompletes() {
    Evn::SetDispatchingDeathReporter(&RecordReport);
    reported.clear();
    int deaths = 0;
    auto* event = new Evn;
    event->SetPayload(new CountedFunctor(&deaths));
    event->SetDispatching();
    delete event;
    // Reset before the comparisons, because a failing QCOMPARE returns at once and would leave the
    // reporter installed for later tests.
    Evn::SetDispatchingDeathReporter(nullptr);
    QCOMPARE(reported, QString("Evn:dtor Dispatching"));
    QCOMPARE(deaths, 1);
  }

  // Plain delete blanks the event's records but leaves them in place, so the count stays 3 and the
  // kept event is still at index 2.
  void destroyingAQueuedEventClearsItsRecords() {
    Object first, second, other;
    auto* event = new Evn;
    event->SetBroadcast();  // one event in two records, owned by nobody
    PostEvn(event, &first);
    PostEvn(event, &second);
    auto* kept = new Evn;
    PostEvn(kept, &other);
    delete event;
    QCOMPARE(QueueCount(), 3);
    for (int i = 0; i < 2; ++i) {
      QCOMPARE(QueueRecordAt(i)->event, nullptr);
      QCOMPARE(QueueRecordAt(i)->target, nullptr);
    }
    QCOMPARE(QueueRecordAt(2)->event, kept);
    // Also removes the two blanked records, whose null events it skips.
    DrainQueue();
  }

  // Unlike plain delete, Delete() takes the records out. The event sits at indexes 0 and 2, so the
  // kept one moves from 1 to 0.
  void deleteRemovesTheEventsRecords() {
    Object target;
    auto* event = new Evn;
    event->SetBroadcast();
    PostEvn(event, &target);
    auto* kept = new Evn;
    PostEvn(kept, &target);
    PostEvn(event, &target);
    event->Delete();
    QCOMPARE(QueueCount(), 1);
    QCOMPARE(QueueRecordAt(0)->event, kept);
    DrainQueue();
  }

  // The guard watches two events, and the death of one must not affect what it says about the
  // other.
  void guardForgetsADestroyedEvent() {
    auto* event = new Evn;
    Evn other;
    DeleteGuard guard(event);
    QVERIFY(event->IsGuarded());
    guard.Add(&other);
    delete event;
    QVERIFY(!guard.IsAlive(event));
    QVERIFY(guard.IsAlive(&other));
    QCOMPARE(guard.ChangeCount(), 1);
  }

  // A set drops duplicates, so a size of 6 proves that event kinds, the macro id and the variable
  // id all differ. The upper bound keeps the top bit clear.
  void kindsAndIdsShareOnePool() {
    const std::set<quint32> ids{Evn::evnKind.Value(), EvnDestroyed::evnKind.Value(), firstKind.Value(),
                                secondKind.Value(), macroId.Value(), variableId.Value()};
    QCOMPARE(int(ids.size()), 6);
    for (quint32 id : ids) QVERIFY(id <= 0x7fffffffu);
  }

  // Draw returns the number and also stores it in its argument. The first call takes 5; the second
  // rejects the repeated 5, then 0x80000005, which becomes 5 without its top bit, and settles on
  // 9. That uses up the list, so a further draw would index past its end.
  void poolDrawsAgainUntilTheNumberIsNew() {
    QVector<quint32> numbers{5, 5, 0x80000005u, 9};
    int next = 0;
    UniqueIdPool pool([&] { return numbers[next++]; });
    quint32 a = 0, b = 0;
    QCOMPARE(pool.Draw(a), 5u);
    // A repeat, and a number that is the same once made non-negative.
    QCOMPARE(pool.Draw(b), 9u);
    QCOMPARE(b, 9u);
    QVERIFY(pool.Contains(5));
  }

  // The program's pool is seeded from the time of day, so another run at
  // another moment draws other numbers.
  void seedsOfDifferentMomentsDrawDifferentIds() {
    // Generator and pool are built anew for each call, so the result depends on the seed alone.
    // With a shared pool, the second call for 1000 would find its number taken and draw another.
    auto firstIdAt = [](int msOfDay) {
      std::mt19937 generator(UniqueIdSeed(msOfDay));
      UniqueIdPool pool([&] { return quint32(generator()); });
      quint32 id = 0;
      return pool.Draw(id);
    };
    QVERIFY(firstIdAt(1000) != firstIdAt(1001));
    QCOMPARE(firstIdAt(1000), firstIdAt(1000));
  }

  // Bit 10 is the posted bit; no other bit answers for it.
  void flag10IsThePostedBit() {
    Evn evn(0);
    QVERIFY(!evn.IsFlag10());
    // Sets bits 9 and 13 together, so a test of bit 10 that also looked at its lower neighbour
    // would fail here.
    evn.SetFlag(Evn::Preferred | Evn::Guarded);
    QVERIFY(!evn.IsFlag10());
    evn.SetPosted();
    QVERIFY(evn.IsFlag10());
    QCOMPARE(1u << 10, quint32(Evn::Posted));
  }
};

// The include that follows is needed because a Q_OBJECT class defined in a .cpp file has its moc
// output compiled along with it.
ZE4_TEST(TestEvn)
#include "test_Evn.moc"
