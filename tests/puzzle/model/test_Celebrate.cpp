/*
 * Checks what a puzzle does when it celebrates: how many highlights the picture's size gives, when
 * they start, which pieces they light, and the mini score at the end. Each test builds a small
 * Grid, calls the puzzle and reads back what its CommandSink recorded. The random seed is set
 * before each test, and the queue and the shared user's setting are put back after it.
 */
#include <QtTest/QtTest>
#include <QtCore/QSet>
#include <memory>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/CommandTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using cmdtest::CommandSink;
using cmdtest::PostedTo;
using piecestest::Grid;

namespace {

// The working picture of the size: n = width x height / 5000 per wave.
void SetPictureSize(Grid& grid, int width, int height) {
  grid.puzzle.workingPicture = std::make_unique<Image>(ImgGeometry(width, height, 3));
}

}  // namespace

class TestCelebrate : public QObject {
  Q_OBJECT

 private slots:
  void init() { Randomize(4711); }
  void cleanup() {
    // Celebrate leaves a command posted to a puzzle that ends with the test's Grid, so the queue
    // is emptied before the next test.
    DiscardQueue();
    kwtest::Shared()->User().showScore.SetValue(Value(1));
  }

  void theWavesCountThePicturesPixels_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("perWave");
    QTest::newRow("1000 x 750") << 1000 << 750 << 150;
    // 70 x 70 = 4900 pixels, which the whole-number division by 5000 turns into no highlights; the
    // sound and the mini score are still expected.
    QTest::newRow("70 x 70") << 70 << 70 << 0;
  }
  void theWavesCountThePicturesPixels() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, perWave);
    CommandSink sink;
    Grid grid(2, 3);
    SetPictureSize(grid, width, height);
    grid.puzzle.Celebrate();
    // There are two waves, so 1000 x 750 gives 2 x 150 = 300 highlights.
    QCOMPARE(sink.hilitePieces.size(), 2 * perWave);
    QVERIFY(sink.celebrationStyle || perWave == 0);
    QCOMPARE(sink.calls.first(), QString("PlaySound 8"));
    QCOMPARE(sink.calls.last(), QString("ShowMiniScore 0"));
    QCOMPARE(PostedTo(&grid.puzzle), QStringList{"13087:0"});
  }

  // n = 20: wave 0 starts k x 50 plus up to its spread (0, 375, 3000 for
  // k = 0, 1, 2); wave 1 starts after the latest of wave 0.
  void theFirstWaveIsPackedAtItsStart() {
    CommandSink sink;
    Grid grid(2, 3);
    SetPictureSize(grid, 400, 250);
    grid.puzzle.LightUpPieces();
    const QList<int>& d = sink.hiliteDelays;
    QCOMPARE(d.size(), 40);
    QCOMPARE(d[0], 0);
    QVERIFY(d[1] >= 50 && d[1] < 50 + 375);
    QVERIFY(d[2] >= 100 && d[2] < 100 + 3000);
    // The first 20 delays are wave 0; the latest of them is the base that wave 1 counts from.
    const int last = *std::max_element(d.begin(), d.begin() + 20);
    for (int k = 0; k < 20; ++k) {
      // Starts in wave 1 are 2500 apart but spread over 5000, so neighbours may swap: k = 1 starts
      // from last + 2500 up to last + 7499, possibly before k = 0.
      QVERIFY(d[20 + k] >= last + k * 2500);
      QVERIFY(d[20 + k] < last + k * 2500 + 5000);
    }
  }

  // A pass lights every piece but the last left in the pool, each once.
  void noPieceTwiceWithinAPass() {
    CommandSink sink;
    Grid grid(3, 4);
    SetPictureSize(grid, 400, 250);
    grid.puzzle.LightUpPieces();
    const QList<int>& lit = sink.hilitePieces;
    // 12 pieces give passes of 11, so the 40 highlights are checked as 11, 11, 11 and a shorter
    // rest of 7.
    const int pass = grid.Count() - 1;
    for (int start = 0; start < lit.size(); start += pass) {
      const QList<int> chunk = lit.mid(start, pass);
      QCOMPARE(QSet<int>(chunk.begin(), chunk.end()).size(), chunk.size());
    }
  }

  void theMiniScoreFollowsThePlayersSetting_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("shown");
    QTest::newRow("always") << 2 << false << true;
    QTest::newRow("when completed, completed") << 1 << true << true;
    QTest::newRow("when completed, not yet") << 1 << false << false;
    QTest::newRow("never") << 0 << true << false;
  }
  void theMiniScoreFollowsThePlayersSetting() {
    QFETCH(int, setting);
    QFETCH(bool, completed);
    QFETCH(bool, shown);
    CommandSink sink;
    Grid grid(1, 2);
    kwtest::Shared()->User().showScore.SetValue(Value(setting));
    if (completed) grid.puzzle.state |= PuzHeader::StCompleted;
    grid.puzzle.Celebrate();
    QCOMPARE(sink.calls.last(), QString("ShowMiniScore %1").arg(shown));
  }

  void clearingTheCelebrationLeavesTheOtherBits() {
    CommandSink sink;
    Grid grid(1, 2);
    // With every bit set beforehand, a bit cleared by mistake would show in the comparison.
    grid.puzzle.state = 0xFFFFFFFFu;
    grid.puzzle.SetCelebrated(false);
    QCOMPARE(grid.puzzle.state, quint32(~PuzHeader::StCelebrated));
    grid.puzzle.SetCelebrated(true);
    QCOMPARE(grid.puzzle.state, 0xFFFFFFFFu);
  }
};

ZE4_TEST(TestCelebrate)
#include "test_Celebrate.moc"
