#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace {
const IdNum kCmd(9317);

// Writes down each delivery of the command as "param/param2/text" and takes
// it, so a posted copy that nobody took does not go round a second time.
class CommandLog : public Object {
 public:
  QStringList seen;
  long Event(Evn& event) override {
    if (event.IsProbing() || event.kind != EvnCommand::evnKind) return 0;
    const auto& command = static_cast<const EvnCommand&>(event);
    if (command.cmd != kCmd) return 0;
    seen << QString("%1/%2/%3").arg(command.param).arg(command.param2).arg(command.text);
    event.SetHandled();
    return 1;
  }
};
}  // namespace

class TestPostCommandDelayed : public QObject {
  Q_OBJECT

 private slots:
  void init() { queuetest::DrainQueue(); }
  void cleanup() { queuetest::DrainQueue(); }

  // Every object gets the command once, when its delay has passed and not a
  // millisecond before; a negative delay delivers it before any dispatch.
  void arrivesAfterItsDelay_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<QList<int>>("steps");       // ms moved before each dispatch
    QTest::addColumn<QList<int>>("deliveredBy");  // count after each dispatch
    QTest::addColumn<bool>("atOnce");            // delivered before the first dispatch
    QTest::newRow("300 ms") << 300 << QList<int>{0, 299, 1, 1000} << QList<int>{0, 0, 1, 1} << false;
    QTest::newRow("no delay, next pass") << 0 << QList<int>{0, 10} << QList<int>{1, 1} << false;
    QTest::newRow("negative: broadcast at once") << -1 << QList<int>{0, 500} << QList<int>{1, 1} << true;
  }
  void arrivesAfterItsDelay() {
    QFETCH(int, delay);
    QFETCH(QList<int>, steps);
    QFETCH(QList<int>, deliveredBy);
    QFETCH(bool, atOnce);
    testclock::ClockScope clock;
    testapp::FreshApp fresh;
    CommandLog first;
    CommandLog second;
    PostCommandDelayed(kCmd, 42, delay);
    QCOMPARE(first.seen.size(), atOnce ? 1 : 0);
    for (int i = 0; i < steps.size(); ++i) {
      clock.Advance(steps.at(i));
      DispatchPosted(&fresh.App());
      QCOMPARE(first.seen.size(), deliveredBy.at(i));
      QCOMPARE(second.seen.size(), deliveredBy.at(i));
    }
    QCOMPARE(first.seen, QStringList{"42/0/"});
  }
};

ZE4_TEST(TestPostCommandDelayed)
#include "test_PostCommandDelayed.moc"
