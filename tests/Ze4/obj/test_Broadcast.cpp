#include <QtTest/QtTest>
#include <memory>
#include <vector>

#include "Ze4/obj/Broadcast.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"

using namespace queuetest;

class TestBroadcast : public QObject {
  Q_OBJECT

 private slots:
  // Each letter is one receiver in registry order: h handles, - does not,
  // s handles and stops, x is the except object, c is a control (unregistered).
  void countsAndStops_data() {
    QTest::addColumn<QString>("receivers");
    QTest::addColumn<uint>("count");
    QTest::addColumn<QString>("reached");
    QTest::newRow("nobody") << "" << 0u << "";
    QTest::newRow("two of three handle") << "h-h" << 2u << "111";
    QTest::newRow("stop ends the walk, counted") << "hsh-" << 2u << "1100";
    QTest::newRow("except is skipped") << "hxh" << 2u << "101";
    QTest::newRow("controls never receive") << "chc" << 1u << "010";
  }
  void countsAndStops() {
    QFETCH(QString, receivers);
    QFETCH(uint, count);
    QFETCH(QString, reached);
    std::vector<std::unique_ptr<Receiver>> objects;
    Object* except = nullptr;
    for (QChar c : receivers) {
      objects.emplace_back(new Receiver);
      Receiver* r = objects.back().get();
      r->handles = c == 'h' || c == 's';
      if (c == 's') r->action = [](Evn& e) { e.SetStopped(); };
      if (c == 'x') except = r;
      if (c == 'c') r->Unregister();
    }
    TestEvn event;
    QCOMPARE(BroadcastEvn(event, except), count);
    QString got;
    for (auto& r : objects) got += r->got.isEmpty() ? '0' : '1';
    QCOMPARE(got, reached);
    for (auto& r : objects) QVERIFY(r->got.size() <= 1);
    QVERIFY(!event.IsBroadcast());
    QCOMPARE(event.IsStopped(), receivers.contains('s'));
  }

  // Receivers see the broadcast flag and a cleared handled bit each time.
  void receiversSeeABroadcast() {
    Receiver a, b;
    a.handles = true;
    bool flagSeen = true;
    bool handledClear = true;
    auto look = [&](Evn& e) { flagSeen = flagSeen && e.IsBroadcast(); };
    a.action = look;
    b.action = [&](Evn& e) {
      look(e);
      handledClear = handledClear && e.IsNotHandled();
    };
    TestEvn event;
    QCOMPARE(BroadcastEvn(event), 1u);
    QVERIFY(flagSeen);
    QVERIFY(handledClear);
  }

  // An object made during the walk lands behind the current one and is reached.
  void objectMadeDuringTheWalkIsReached() {
    Receiver first;
    std::unique_ptr<Receiver> made;
    first.action = [&](Evn&) {
      if (!made) {
        made.reset(new Receiver);
        made->handles = true;
      }
    };
    TestEvn event;
    QCOMPARE(BroadcastEvn(event), 1u);
    QCOMPARE(made->got.size(), 1);
  }
};

ZE4_TEST(TestBroadcast)
#include "test_Broadcast.moc"
