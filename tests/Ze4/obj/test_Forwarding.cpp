#include <QtTest/QtTest>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Forwarding.h"
#include "Ze4/obj/Object.h"
#include "tests/TestRegistry.h"

namespace {

// A handler that takes nothing and passes every event on to the next one,
// as the application, the desk window, the board and its puzzle do; the
// one marked as taker takes the event instead.
class Passer : public Object {
 public:
  long Event(Evn& event) override {
    ++arrivals;
    if (takes) {
      event.SetHandled();
      return 1;
    }
    for (Passer* target : next) {
      ForwardEvn(event, this, target);
      if (event.IsHandled()) return 1;
    }
    return 0;
  }
  QVector<Passer*> next;
  bool takes = false;
  int arrivals = 0;
};

// Links "a>b" read as: a passes on to b, in the order written.
struct Net {
  explicit Net(const QStringList& links, const QString& takers) {
    for (const QString& link : links) {
      const QStringList ends = link.split('>');
      At(ends[0]).next << &At(ends[1]);
    }
    for (const QChar name : takers) At(QString(name)).takes = true;
  }
  Passer& At(const QString& name) {
    if (!passers.contains(name)) passers[name] = std::make_shared<Passer>();
    return *passers[name];
  }
  QString Arrivals() {
    QStringList counts;
    for (auto it = passers.cbegin(); it != passers.cend(); ++it)
      counts << it.key() + QString::number(it.value()->arrivals);
    return counts.join(' ');
  }
  QMap<QString, std::shared_ptr<Passer>> passers;
};

}  // namespace

class TestForwarding : public QObject {
  Q_OBJECT

 private slots:
  // An event nobody takes reaches each object of a ring once and comes
  // back unhandled; a taker behind the ring still gets it; an object that
  // passes on to two in turn reaches both.
  void eachObjectOnce_data() {
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("takers");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("arrivals");
    QTest::newRow("to itself") << QStringList{"a>a"} << "" << false << "a1";
    QTest::newRow("ring of two") << QStringList{"a>b", "b>a"} << "" << false << "a1 b1";
    QTest::newRow("ring of four")
        << QStringList{"a>b", "b>c", "c>d", "d>a"} << "" << false << "a1 b1 c1 d1";
    QTest::newRow("ring back to the middle")
        << QStringList{"a>b", "b>c", "c>b"} << "" << false << "a1 b1 c1";
    QTest::newRow("a chain to its taker") << QStringList{"a>b", "b>c"} << "c" << true << "a1 b1 c1";
    QTest::newRow("past the ring to the taker")
        << QStringList{"a>b", "b>a", "b>c"} << "c" << true << "a1 b1 c1";
    QTest::newRow("two in turn, the second takes")
        << QStringList{"a>b", "a>c", "b>a"} << "c" << true << "a1 b1 c1";
    QTest::newRow("one reached on two ways")
        << QStringList{"a>b", "a>c", "b>d", "c>d"} << "" << false << "a1 b1 c1 d2";
  }
  void eachObjectOnce() {
    QFETCH(QStringList, links);
    QFETCH(QString, takers);
    QFETCH(bool, handled);
    QFETCH(QString, arrivals);
    Net net(links, takers);
    Evn event;
    SendEvn(event, &net.At("a"));
    QCOMPARE(event.IsHandled(), handled);
    QCOMPARE(net.Arrivals(), arrivals);
  }

  // Once a send has ended, the same event may be passed on again by the
  // same object, and a new event is never refused for an old one.
  void aSendThatEndedLeavesNoMark() {
    Passer a, b;
    a.next << &b;
    b.next << &a;
    Evn event;
    SendEvn(event, &a);
    QVERIFY(!IsForwarding(&a, event));
    QVERIFY(!IsForwarding(&b, event));
    SendEvn(event, &a);
    QCOMPARE(a.arrivals, 2);
    QCOMPARE(b.arrivals, 2);
    QCOMPARE(ForwardEvn(event, &a, nullptr), 0L);
  }
};

ZE4_TEST(TestForwarding)
#include "test_Forwarding.moc"
