#include <QtTest/QtTest>

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QVector>
#include <memory>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "image/Image.h"
#include "puzzle/cut/doer.h"
#include "puzzle/model/Concurrentor.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/CutTestKit.h"
#include "tests/puzzle/PuzzleTestKit.h"

namespace {

bool OnMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// The board side of the tests, noting on which thread each repaint came.
class ThreadSink : public boardtest::BoardSink {
 public:
  void Invalidate(WinId window, const Rect& rect) override {
    if (!OnMainThread()) offMain = true;
    BoardSink::Invalidate(window, rect);
  }
  bool offMain = false;
};

// A jigsaw puzzle of rows x cols cells of 30 x 24, cut and outlined.
class CutPuzzle : public Puzzle {
 public:
  CutPuzzle(int gridRows, int gridCols, bool noRotation = false) {
    rows[0] = gridRows;
    cols[0] = gridCols;
    level.levelIndex = 0;
    level.shape = 10;
    if (noRotation) level.flags |= PuzLevel::NoRotation;
    workingPicture = cuttest::MakePicture(gridCols * 30, gridRows * 24);
    random.Seed(2024);
  }
};

// What the turns of a run saw, shared by every worker's copy.
struct Watch {
  QMutex mutex;
  QSet<QString> ranges;
  QVector<int> turned;
  bool onCaller = false;
  bool offCaller = false;
  // Pieces whose turn fails, with the code 900 + index.
  QSet<int> failing;
};

class WatchedDoer : public doer {
 public:
  WatchedDoer(Puzzle* puzzle, bool resizing, Watch* watch) : doer(puzzle, resizing), watch(watch) {}

 protected:
  Concurrentor* Copy() const override { return new WatchedDoer(*this); }
  Error Turn(Piece& piece, const KwParms& parms) override {
    {
      MutexLocker lock(&watch->mutex);
      watch->ranges.insert(QString("%1+%2").arg(FirstIndex()).arg(ItemCount()));
      watch->turned << piece.index;
      (OnMainThread() ? watch->onCaller : watch->offCaller) = true;
    }
    if (watch->failing.contains(piece.index)) return Error(IdNum(900 + piece.index), "turn refused");
    return doer::Turn(piece, parms);
  }

 private:
  Watch* watch;
};

class CountCalls : public Functor {
 public:
  void Do(bool) override { ++calls; }
  int calls = 0;
};

// The picture the piece shows is its cut turned by its rotation, pixel for
// pixel, and bevelled unless a game is loading; its rectangle has that
// picture's size.
bool ShowsTurnedCut(Piece& piece) {
  const std::unique_ptr<Image> turned = cuttest::TurnedCut(piece, piece.GetRotation());
  if (!turned || !piece.dispImage) return false;
  if ((piece.owner->state & PuzHeader::StLoading) == 0) piece.BevelImage(*turned, Point(0, 0), BevelRecipe::kNoLight);
  const QString diff = ze4test::ImageDiff(*piece.dispImage, *turned);
  if (!diff.isEmpty()) qWarning("piece %d: %s", int(piece.index), qPrintable(diff));
  return diff.isEmpty() && piece.GetRect().width == turned->Width() && piece.GetRect().height == turned->Height();
}

// The next value of the program's generator after it is seeded again with
// the seed: what an untouched generator gives next.
int FirstDrawAfter(quint64 seed) {
  Randomize(seed);
  return Random(1 << 30);
}

}  // namespace

class TestPieceSetup : public QObject {
  Q_OBJECT

 private slots:
  void init() { Randomize(4711); }

  // New pieces get a quarter-turn rotation (none on a NoRotable level), a
  // place in the top-left tenth of their window and their picture turned;
  // the repaints reach the board on the main thread.
  void newPiecesAreSetUp_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("noRotation");
    QTest::addColumn<bool>("loading");
    QTest::newRow("inline") << 1 << false << false;
    QTest::newRow("two workers") << 2 << false << false;
    QTest::newRow("eight workers") << 8 << false << false;
    QTest::newRow("NoRotable, workers") << 3 << true << false;
    QTest::newRow("NoRotable, inline") << 1 << true << false;
    // A new game's start, which bevels the pictures afterwards.
    QTest::newRow("loading, two workers") << 2 << false << true;
    QTest::newRow("loading, inline") << 1 << false << true;
  }
  void newPiecesAreSetUp() {
    QFETCH(int, threads);
    QFETCH(bool, noRotation);
    QFETCH(bool, loading);
    puztest::Texts texts;
    ThreadSink sink;
    CutPuzzle puzzle(4, 5, noRotation);
    if (loading) puzzle.state |= PuzHeader::StLoading;
    QVERIFY(puzzle.CreatePieces(0).Check());
    Watch watch;
    QVERIFY(Concurrentor::RunJobs(WatchedDoer(&puzzle, false, &watch), puzzle.CountPieces(), threads).Check());
    QCOMPARE(watch.turned.size(), puzzle.CountPieces());
    QCOMPARE(watch.offCaller, threads > 1);
    QCOMPARE(watch.onCaller, threads == 1);

    const Rect board = WinId(WinId::kMainBoard).LocalRect();
    QSet<int> rotations;
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      Piece& piece = *puzzle.GetPiece(i);
      QVERIFY2(piece.GetRotation() % 90 == 0 && piece.GetRotation() >= 0 && piece.GetRotation() < 360,
               qPrintable(QString::number(piece.GetRotation())));
      rotations.insert(piece.GetRotation());
      QVERIFY(ShowsTurnedCut(piece));
      QVERIFY(piece.GetPos().x >= 0 && piece.GetPos().x < qMax(1, board.width / 10));
      QVERIFY(piece.GetPos().y >= 0 && piece.GetPos().y < qMax(1, board.height / 10));
    }
    if (noRotation)
      QCOMPARE(rotations, QSet<int>({0}));
    else
      QVERIFY(rotations.size() > 1);

    DispatchPosted(Application::Get(), true);
    QVERIFY(!sink.offMain);
    QVERIFY(sink.invalidated.size() >= puzzle.CountPieces());
  }

  // One piece is set up on the calling thread and the waiting callback is
  // never called; ten pieces on eight threads go to eight workers.
  void theRunIsSplit_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QStringList>("ranges");
    QTest::newRow("one piece") << 1 << 1 << -1 << QStringList({"0+1"});
    QTest::newRow("10 on 8") << 2 << 5 << 8
                             << QStringList({"0+2", "2+2", "4+1", "5+1", "6+1", "7+1", "8+1", "9+1"});
  }
  void theRunIsSplit() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, threads);
    QFETCH(QStringList, ranges);
    puztest::Texts texts;
    ThreadSink sink;
    CutPuzzle puzzle(rows, cols);
    QVERIFY(puzzle.CreatePieces(0).Check());
    Watch watch;
    CountCalls waiting;
    WatchedDoer job(&puzzle, false, &watch);
    job.SetProgress(&waiting, 1);
    QVERIFY(Concurrentor::RunJobs(job, puzzle.CountPieces(), threads).Check());
    QStringList seen = watch.ranges.values();
    std::sort(seen.begin(), seen.end(), [](const QString& a, const QString& b) {
      return a.section('+', 0, 0).toInt() < b.section('+', 0, 0).toInt();
    });
    QCOMPARE(seen, ranges);
    if (ranges.size() == 1) {
      QVERIFY(watch.onCaller && !watch.offCaller);
      QCOMPARE(waiting.calls, 0);
      // Inline, the repaint is made at once.
      QVERIFY(!sink.invalidated.isEmpty());
    }
  }

  // A rebuild for a new picture size draws nothing: every piece keeps its
  // rotation and its place, and its picture is made at the new size.
  void resizingKeepsTurnAndPlace() {
    puztest::Texts texts;
    ThreadSink sink;
    CutPuzzle puzzle(3, 4);
    QVERIFY(puzzle.BuildPieces(1.0f).Check());
    QVector<int> rotations;
    QVector<Point> places;
    QSet<int> seen;
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      // Somewhere on the board, as a player leaves them.
      puzzle.GetPiece(i)->rect.SetPos(100 + 37 * i, 50 + 11 * i);
      rotations << puzzle.GetPiece(i)->GetRotation();
      places << puzzle.GetPiece(i)->GetPos();
      seen.insert(rotations.last());
    }
    QVERIFY(seen.size() > 1);

    puzzle.workingPicture = cuttest::MakePicture(4 * 60, 3 * 48);
    puzzle.state |= PuzHeader::StPiecesKept;
    Randomize(99);
    QVERIFY(puzzle.BuildPieces(2.0f).Check());
    const int next = Random(1 << 30);
    QCOMPARE(next, FirstDrawAfter(99));
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      Piece& piece = *puzzle.GetPiece(i);
      QCOMPARE(piece.GetRotation(), rotations.at(i));
      QCOMPARE(piece.GetPos(), places.at(i));
      QCOMPARE(piece.cutImage->Width(), piece.homeRect.width);
      QVERIFY(piece.homeRect.width > 50);
      QVERIFY(ShowsTurnedCut(piece));
    }
  }

  // The first failing turn is the run's result and every worker stops after
  // the piece it is on; the pieces no worker got to stay upright.
  void theFirstFailingTurnDecides_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<QVector<int>>("failing");
    QTest::addColumn<int>("turns");
    QTest::addColumn<int>("code");
    QTest::newRow("inline, third piece") << 1 << QVector<int>({2, 5}) << 3 << 902;
    QTest::newRow("every piece, four workers") << 4 << QVector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) << 4 << -1;
  }
  void theFirstFailingTurnDecides() {
    QFETCH(int, threads);
    QFETCH(QVector<int>, failing);
    QFETCH(int, turns);
    QFETCH(int, code);
    puztest::Texts texts;
    ThreadSink sink;
    CutPuzzle puzzle(3, 4);
    QVERIFY(puzzle.CreatePieces(0).Check());
    Watch watch;
    for (int i : failing) watch.failing.insert(i);
    Error result = Concurrentor::RunJobs(WatchedDoer(&puzzle, false, &watch), puzzle.CountPieces(), threads);
    QVERIFY(!result.IsOk());
    const int got = result.IsOk() ? 0 : [&] {
      for (int i : failing)
        if (result.IsCode(IdNum(900 + i))) return 900 + i;
      return 0;
    }();
    result.MarkSeen();
    QVERIFY(got != 0);
    if (code > 0) QCOMPARE(got, code);
    QCOMPARE(watch.turned.size(), turns);
    for (int i = 0; i < puzzle.CountPieces(); ++i)
      if (!watch.turned.contains(i)) QCOMPARE(puzzle.GetPiece(i)->GetRotation(), 0);
  }
};

ZE4_TEST(TestPieceSetup)
#include "test_PieceSetup.moc"
