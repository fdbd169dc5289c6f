#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/CommandTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using cmdtest::CommandSink;
using piecestest::Grid;

class TestAutoSave : public QObject {
  Q_OBJECT

  std::unique_ptr<cmdtest::ReportScope> reports;

 private slots:
  // QtTest calls init and cleanup around each test and each data row, so every row starts with an
  // empty list of reports. Whatever is still queued is dropped and does not run into the next one.
  void init() { reports = std::make_unique<cmdtest::ReportScope>(); }
  void cleanup() {
    reports.reset();
    DiscardQueue();
  }

  // The last save was 'since' ms ago.
  void itSavesOnItsSchedule_data() {
    // The reasons are bits: 1 a link, 2 a drop, 4 a request. Only the drop depends on the time
    // since the last save. The states further down hold back even a link, which would otherwise
    // save at once.
    QTest::addColumn<int>("reasons");
    QTest::addColumn<int>("since");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("saves");
    QTest::newRow("a drop 10 s after") << 2 << 10000 << "" << false;
    QTest::newRow("a drop 31 s after") << 2 << 31000 << "" << true;
    QTest::newRow("a link at once") << 1 << 0 << "" << true;
    QTest::newRow("asked at once") << 4 << 0 << "" << true;
    QTest::newRow("nothing asked") << 0 << 31000 << "" << false;
    QTest::newRow("a group held") << 1 << 0 << "held" << false;
    QTest::newRow("loading") << 1 << 0 << "loading" << false;
    QTest::newRow("a try-out") << 1 << 0 << "try-out" << false;
    QTest::newRow("not started") << 1 << 0 << "not ready" << false;
  }
  void itSavesOnItsSchedule() {
    QFETCH(int, reasons);
    QFETCH(int, since);
    QFETCH(QString, state);
    QFETCH(bool, saves);
    testclock::ClockScope clock;
    CommandSink sink;
    Grid grid(1, 2);
    cmdtest::SaveScope save;
    Puzzle& puzzle = grid.puzzle;
    puzzle.SetAutosaveReady(state != "not ready");
    if (state == "held") puzzle.sprite = sink.FakeSprite();
    if (state == "loading") puzzle.state |= PuzHeader::StLoading;
    if (state == "try-out") puzzle.state |= PuzHeader::StTryOut;
    // The mark is taken under the test clock, and the advance then makes exactly 'since' ms pass.
    // In the other order the elapsed time would be 0.
    puzzle.lastSave = TimeMark();
    clock.Advance(since);
    puzzle.AutoSave(reasons);
    // Must come before the comparison, because a failing QCOMPARE leaves the function at once and
    // the puzzle would be destroyed still pointing to the fake sprite.
    puzzle.sprite = nullptr;
    QCOMPARE(save.game.savedWith, saves ? QList<int>{16} : QList<int>{});
  }

  void failuresAreReportedOncePerGame() {
    CommandSink sink;
    Grid grid(1, 2);
    cmdtest::SaveScope save;
    save.game.answer = Error(IdNum(13700), "disk full");
    Puzzle& puzzle = grid.puzzle;
    puzzle.SetAutosaveReady(true);
    const QString folder = QDir::temp().filePath("ze4-games");
    puzzle.savedGameFile = folder + "/A puzzle.Kwzl5Save";
    puzzle.AutoSave(4);
    // The answer is set again so that the second attempt fails too. Both saves are tried, but just
    // the first failure is reported.
    save.game.answer = Error(IdNum(13700), "disk full");
    puzzle.AutoSave(4);
    QCOMPARE(save.game.savedWith.size(), 2);
    QCOMPARE(reports->codes, QList<int>{Puzzle::ErrAutoSaveFailed});
    // The report names the folder of the saved game, not the file itself.
    QCOMPARE(reports->details, QStringList{QFileInfo(folder).absoluteFilePath()});
    QVERIFY(puzzle.IsAutosaveFailureReported());
  }

  void aSuccessfulSaveReportsNothing() {
    CommandSink sink;
    Grid grid(1, 2);
    cmdtest::SaveScope save;
    grid.puzzle.SetAutosaveReady(true);
    grid.puzzle.AutoSave(4);
    QCOMPARE(save.game.savedWith.size(), 1);
    QVERIFY(reports->codes.isEmpty());
    QVERIFY(!grid.puzzle.IsAutosaveFailureReported());
  }

  // The first flashes at once, the next ones up to 99 ms apart each.
  void theLinkedPiecesFlashOneAfterAnother() {
    CommandSink sink;
    Grid grid(2, 3);
    Puzzle& puzzle = grid.puzzle;
    puzzle.HiliteLinkedPieces();
    QVERIFY(sink.calls.isEmpty());

    for (int i : {4, 0, 2, 5, 1}) puzzle.HighlightSet().Add(grid.Piece(i));
    puzzle.HiliteLinkedPieces();
    QCOMPARE(sink.hilitePieces, (QList<int>{4, 0, 2, 5, 1}));
    QCOMPARE(sink.hiliteDelays.first(), 0);
    // The last of five pieces follows four gaps of at most 99 ms, 396 ms in all, so 400 is never
    // reached.
    for (int k = 0; k < 5; ++k) QVERIFY(sink.hiliteDelays[k] >= 0 && sink.hiliteDelays[k] < 400);
    QVERIFY(sink.calls.first().endsWith(" options"));
    QCOMPARE(puzzle.HighlightSet().Count(), 0);
  }

  void aPieceThatIsGoneEndsTheHighlight() {
    CommandSink sink;
    Grid grid(2, 3);
    Grid larger(3, 3);
    Puzzle& puzzle = grid.puzzle;
    puzzle.HighlightSet().Add(grid.Piece(3));
    // Piece 8 does not exist in a 2 x 3 puzzle, whose pieces are 0 to 5. The flashing stops there,
    // so piece 1 behind it gets none, yet the set is emptied.
    puzzle.HighlightSet().Add(larger.Piece(8));
    puzzle.HighlightSet().Add(grid.Piece(1));
    puzzle.HiliteLinkedPieces();
    QCOMPARE(sink.hilitePieces, QList<int>{3});
    QCOMPARE(puzzle.HighlightSet().Count(), 0);
  }

  // Without a picture the resize answers at once with its failure, which
  // shows that it ran.
  void resizingToTheCurrentScaleDoesNothing_data() {
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("resizes");
    QTest::newRow("the current scale") << 1.5f << false;
    QTest::newRow("twice the scale") << 3.0f << true;
  }
  void resizingToTheCurrentScaleDoesNothing() {
    QFETCH(float, scale);
    QFETCH(bool, resizes);
    CommandSink sink;
    Grid grid(1, 2);
    // With no working picture a resize that really starts must fail and report, which makes the
    // early return for an equal scale visible as the absence of a report.
    grid.puzzle.workingPicture.reset();
    grid.puzzle.resizeFactor = 1.5f;
    grid.puzzle.ResizeTo(nullptr, scale);
    QCOMPARE(reports->codes.size(), resizes ? 1 : 0);
    QCOMPARE(sink.calls, resizes ? QStringList{"ResetMiniImageZoom"} : QStringList{});
  }
};

ZE4_TEST(TestAutoSave)
#include "test_AutoSave.moc"
