#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/DispatchTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using namespace queuetest;

// Broadcast copies of two events whose records lie interleaved in the queue:
// each event lives until its last copy is delivered, wherever that copy lies
// and whenever it falls due, and dies once.
class TestDispatcherBroadcast : public QObject, private DispatchFixture {
  Q_OBJECT

 private slots:
  void init() { SetUpDispatch(); }
  void cleanup() { TearDownDispatch(); }

  // Records: the event's letter and the receiver's number, "+" when the copy
  // falls due 100 ms later. The logs list each delivery the same way and
  // "A+" where event A was found freed; the second pass runs 100 ms later.
  // Receiver 2 may be gone before the dispatch.
  void lastCopyFreesTheEvent_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<bool>("handles");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QString>("firstPass");
    QTest::addColumn<QString>("secondPass");
    QTest::newRow("interleaved") << "A0 B0 A1 B1 A2 B2" << true << false
                                 << "A0 B0 A1 B1 A2 A+ B2 B+" << "";
    QTest::newRow("one event's blocks apart") << "A0 A1 B0 B1 B2 A2" << true << false
                                              << "A0 A1 B0 B1 B2 B+ A2 A+" << "";
    QTest::newRow("a later copy in the middle")
        << "A0 B0 A1+ B1 A2 B2" << true << false << "A0 B0 B1 A2 B2 B+" << "A1 A+";
    QTest::newRow("a later copy at the front")
        << "A0+ B0 A1 B1 A2 B2" << true << false << "B0 A1 B1 A2 B2 B+" << "A0 A+";
    QTest::newRow("both wait for a copy")
        << "A0+ B0 A1 B1+ A2 B2" << true << false << "B0 A1 A2 B2" << "A0 A+ B1 B+";
    QTest::newRow("the last copies' receiver is gone")
        << "A0 B0 A1 B1 A2 B2" << true << true << "A0 B0 A1 B1 A+ B+" << "";
    // Nobody handled it: with its last copy it goes to every object once more.
    QTest::newRow("unhandled") << "A0 B0 A1 B1 A2 B2" << false << false
                               << "A0 B0 A1 B1 A2 A0 A1 A2 A+ B2 B0 B1 B2 B+" << "";
  }
  void lastCopyFreesTheEvent() {
    QFETCH(QString, records);
    QFETCH(bool, handles);
    QFETCH(bool, gone);
    QFETCH(QString, firstPass);
    QFETCH(QString, secondPass);

    TestEvn* events[2] = {new TestEvn, new TestEvn};
    const quint64 serials[2] = {events[0]->serial, events[1]->serial};
    QStringList log;
    bool noted[2] = {false, false};
    // Freed events are noticed at the next delivery and at the end of a pass.
    auto noteDeaths = [&] {
      for (int e = 0; e < 2; ++e)
        if (!noted[e] && Died(serials[e])) {
          noted[e] = true;
          log << QString(QChar('A' + e)) + "+";
        }
    };
    std::unique_ptr<Receiver> receivers[3];
    for (int i = 0; i < 3; ++i) {
      receivers[i].reset(new Receiver);
      receivers[i]->handles = handles;
      receivers[i]->action = [&, i](Evn& event) {
        noteDeaths();
        const int e = &event == events[0] ? 0 : &event == events[1] ? 1 : -1;
        log << (e < 0 ? QString("?") : QString(QChar('A' + e))) + QString::number(i);
      };
    }

    // As a broadcast posts its copies, but interleaved.
    for (TestEvn* event : events) event->SetBroadcast();
    for (const QString& record : records.split(' ')) {
      TestEvn* event = events[record.at(0).unicode() - 'A'];
      Receiver* target = receivers[record.at(1).digitValue()].get();
      PostEvn(event, target, Ticks(record.endsWith('+') ? 100 : 0));
    }
    if (gone) receivers[2].reset();

    DispatchPosted(app);
    noteDeaths();
    QCOMPARE(log.join(' '), firstPass);
    log.clear();
    clock->AddMs(100);
    DispatchPosted(app);
    noteDeaths();
    QCOMPARE(log.join(' '), secondPass);
    QVERIFY(Died(serials[0]));
    QVERIFY(Died(serials[1]));
    QCOMPARE(QueueCount(), 0);
  }

  // A broadcast whose copies are withdrawn or forgotten on the way still
  // ends with its last remaining copy.
  void copiesTakenAwayBeforeTheirTurn_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cancelled by kind") << "cancel";
    QTest::newRow("receiver destroyed") << "destroy";
  }
  void copiesTakenAwayBeforeTheirTurn() {
    QFETCH(QString, how);
    static EvnKind otherKind;
    auto* broadcast = new TestEvn;
    auto* other = new TestEvn(otherKind.Value());
    const quint64 broadcastSerial = broadcast->serial;
    const quint64 otherSerial = other->serial;
    std::unique_ptr<Receiver> first(new Receiver);
    std::unique_ptr<Receiver> second(new Receiver);
    first->handles = second->handles = true;
    int broadcastSeen = 0;
    first->action = [&](Evn& event) {
      if (event.kind == otherKind.Value()) return;
      ++broadcastSeen;
      // Takes the other broadcast's copies out while this one is delivered.
      if (how == "cancel")
        CancelPostedOfKind(otherKind.Value());
      else
        second.reset();
    };
    broadcast->SetBroadcast();
    other->SetBroadcast();
    PostEvn(broadcast, first.get(), Ticks());
    PostEvn(other, second.get(), Ticks());
    PostEvn(broadcast, second.get(), Ticks());
    PostEvn(other, first.get(), Ticks());
    DispatchPosted(app);
    DispatchPosted(app);
    QCOMPARE(broadcastSeen, 1);
    QVERIFY(Died(broadcastSerial));
    QVERIFY(Died(otherSerial));
    QCOMPARE(QueueCount(), 0);
  }
};

ZE4_TEST(TestDispatcherBroadcast)
#include "test_DispatcherBroadcast.moc"
