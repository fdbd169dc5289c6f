/*
 * Checks how a list of pieces is put into colour order with the help of a background worker.
 * ColourSink plays the worker's part: it answers the readiness looks, records the pauses and hands
 * back a fixed grouping, so the waiting runs on a test clock. One test covers the cases where the
 * list must stay as it is, the other the path from waiting through grouping to ordering.
 */
#include <QtTest/QtTest>

#include "Ze4/win/window/BusyCursor.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/CommandTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using cmdtest::ReportScope;
using piecestest::Grid;

namespace {

// A colour worker that is ready after a number of looks and groups the
// pieces by index modulo 3, the groups in the order 2, 0, 1. Its pauses
// move the test clock on instead of sleeping.
class ColourSink : public boardtest::BoardSink {
 public:
  ColourSink(testclock::ClockScope& clock, int readyAfter) : clock(clock), readyAfter(readyAfter) {}

  bool IsColourGroupingReady(SelColor& worker) override {
    // A worker other than the fake one is recorded under its own text, so a test can count such
    // calls and expect none.
    calls << (&worker == FakeColourWorker() ? "IsColourGroupingReady" : "IsColourGroupingReady unknown");
    // The count goes up after the comparison: with readyAfter 4 the first four looks say no and
    // the fifth says yes, which makes four pauses.
    return looks++ >= readyAfter;
  }
  void PauseForColourWorker(int ms) override {
    pauses << ms;
    // Read before this pause is added, so it holds the time already waited when a pause first
    // finds the cursor up. With pauses of 50 ms and a cursor due at 500, that is the eleventh
    // pause.
    if (firstShownAt < 0 && OPleaseWait::ShownCount() > 0) firstShownAt = waited;
    waited += ms;
    clock.Advance(ms);
  }
  void GroupByColour(SelColor& worker, const ArrayR<IdxPiece>& list, ProgressReceiver* progress) override {
    (void)worker;
    calls << QString("GroupByColour %1").arg(list.Count());
    progressGiven = progress;
  }
  void OrderByColourGroups(SelColor& worker, const ArrayR<IdxPiece>& list, ArrayR<IdxPiece>& ordered) override {
    (void)worker;
    calls << "OrderByColourGroups";
    // For 0 to 5 this gives 2,5 then 0,3 then 1,4; within a group the pieces keep the order of the
    // given list.
    for (int group : {2, 0, 1})
      for (int i = 0; i < list.Count(); ++i)
        if (list.At(i) % 3 == group) ordered.Add(list.At(i));
  }

  testclock::ClockScope& clock;
  int readyAfter;
  int looks = 0;
  int waited = 0;
  int firstShownAt = -1;
  QList<int> pauses;
  ProgressReceiver* progressGiven = nullptr;
};

QString ListText(const ArrayR<IdxPiece>& list) {
  QStringList parts;
  for (int i = 0; i < list.Count(); ++i) parts << QString::number(list.At(i));
  return parts.join(',');
}

}  // namespace

class TestColourOrder : public QObject {
  Q_OBJECT

 private slots:
  // Nothing changes, and nothing waits, where colour order does not apply.
  void leftAlone_data() {
    QTest::addColumn<bool>("tryOut");
    QTest::addColumn<bool>("scatterByColour");
    QTest::addColumn<bool>("blackWhite");
    QTest::addColumn<bool>("worker");
    // Each row spoils just one of the conditions and leaves the others fit for colour ordering, so
    // a check that went missing would fail its own row.
    QTest::newRow("try-out") << true << true << false << true;
    QTest::newRow("scatter by colour off") << false << false << false << true;
    QTest::newRow("black and white") << false << true << true << true;
    QTest::newRow("no worker") << false << true << false << false;
  }
  void leftAlone() {
    QFETCH(bool, tryOut);
    QFETCH(bool, scatterByColour);
    QFETCH(bool, blackWhite);
    QFETCH(bool, worker);
    ReportScope reports;
    testclock::ClockScope clock;
    // The worker would need three pauses to be ready, so a call that wrongly waited would leave
    // them in the sink.
    ColourSink sink(clock, 3);
    Grid grid(2, 3);
    if (tryOut) grid.puzzle.state |= PuzHeader::StTryOut;
    if (scatterByColour) grid.puzzle.level.flags |= PuzLevel::ScatterByColour;
    if (blackWhite) grid.puzzle.level.flags |= PuzLevel::BlackWhite;
    if (worker) grid.puzzle.colourWorker = sink.FakeColourWorker();
    ArrayR<IdxPiece> list;
    // A descending list is one that the grouping would change, to 5,2,3,0,4,1, so an unwanted
    // ordering cannot go unnoticed.
    list << 5 << 4 << 3 << 2 << 1 << 0;
    QVERIFY(!grid.puzzle.OrderByColour(list, nullptr));
    QCOMPARE(ListText(list), QString("5,4,3,2,1,0"));
    QVERIFY(!sink.Has("IsColourGroupingReady"));
    QVERIFY(sink.pauses.isEmpty());
    // The fake worker comes from the sink, so it is taken off the puzzle before the grid ends.
    grid.puzzle.colourWorker = nullptr;
  }

  // While the worker groups, the call looks every 50 ms; the busy cursor
  // shows once the wait has lasted 500 ms. Then the list comes back group
  // by group.
  void waitsThenOrders_data() {
    QTest::addColumn<int>("readyAfter");
    QTest::addColumn<int>("firstShownAt");
    // A firstShownAt of -1 means that no pause found the cursor up.
    QTest::newRow("ready at once") << 0 << -1;
    QTest::newRow("ready after 200 ms") << 4 << -1;
    QTest::newRow("ready after 1 s") << 20 << 500;
  }
  void waitsThenOrders() {
    QFETCH(int, readyAfter);
    QFETCH(int, firstShownAt);
    ReportScope reports;
    testclock::ClockScope clock;
    ColourSink sink(clock, readyAfter);
    Grid grid(2, 3);
    grid.puzzle.level.flags |= PuzLevel::ScatterByColour;
    grid.puzzle.colourWorker = sink.FakeColourWorker();
    ArrayR<IdxPiece> list;
    list << 0 << 1 << 2 << 3 << 4 << 5;
    // This progress must not count as a shown cursor itself, or firstShownAt would be 0 in the
    // rows that pause.
    OPleaseWait progress(-1, false);
    QVERIFY(grid.puzzle.OrderByColour(list, &progress));
    QCOMPARE(ListText(list), QString("2,5,0,3,1,4"));
    // One pause of the polling interval for each look that said no, and none after the worker is
    // ready.
    QCOMPARE(sink.pauses, QList<int>(QVector<int>(readyAfter, Puzzle::kColourPollMs).toList()));
    QCOMPARE(sink.firstShownAt, firstShownAt);
    QCOMPARE(sink.progressGiven, static_cast<ProgressReceiver*>(&progress));
    QCOMPARE(sink.CountOf("IsColourGroupingReady unknown"), 0);
    QVERIFY(sink.Has("GroupByColour 6"));
    QVERIFY(sink.IndexOf("GroupByColour") < sink.IndexOf("OrderByColourGroups"));
    // The busy cursor goes with the call.
    QCOMPARE(OPleaseWait::ShownCount(), 0);
    grid.puzzle.colourWorker = nullptr;
  }
};

ZE4_TEST(TestColourOrder)
#include "test_ColourOrder.moc"
