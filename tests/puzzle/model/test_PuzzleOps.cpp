/*
 * Checks rectangle turning and scaling, the cancel test on errors, the repaint helper and the
 * accessors of the puzzle's state word, each in a slot that shares nothing with the others. Slots
 * with a _data partner run once per named row. The repaint slot reads its result from the calls
 * that a recording sink collects.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/tRect.h"
#include "image/Image.h"
#include "puzzle/model/Invalidater.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/PuzzleTestKit.h"

// QtTest stores table columns as QVariant, so a type must be declared here before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Point)

class TestPuzzleOps : public QObject {
  Q_OBJECT

 private slots:
  void rectanglesTurnAboutAPoint_data() {
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Point>("centre");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<Rect>("turned");
    QTest::newRow("0") << Rect(3, 4, 10, 20) << Point(0, 0) << 0 << Rect(3, 4, 10, 20);
    // Turning works on whole pixels: columns 0 to 9 become -9 to 0 and rows 0 to 19 become -19 to
    // 0, hence the corner -9,-19 and not -10,-20.
    QTest::newRow("180 about the origin") << Rect(0, 0, 10, 20) << Point(0, 0) << 180 << Rect(-9, -19, 10, 20);
    QTest::newRow("90 swaps the sides") << Rect(0, 0, 10, 20) << Point(0, 0) << 90 << Rect(-19, 0, 20, 10);
    QTest::newRow("270") << Rect(0, 0, 10, 20) << Point(0, 0) << 270 << Rect(0, -9, 20, 10);
    QTest::newRow("360 about its centre") << Rect(10, 10, 10, 10) << Point(15, 15) << 360 << Rect(10, 10, 10, 10);
  }
  void rectanglesTurnAboutAPoint() {
    QFETCH(Rect, rect);
    QFETCH(Point, centre);
    QFETCH(int, degrees);
    QFETCH(Rect, turned);
    QCOMPARE(QRect(rect.TurnAbout(centre, Degree(degrees))), QRect(turned));
  }

  void rectanglesScaleRounded() {
    Rect r(3, 5, 7, 9);
    r.Scale(1.5f);
    // Halves round up: 4.5 to 5, 7.5 to 8, 10.5 to 11 and 13.5 to 14. Truncation would give 4, 7,
    // 10 and 13.
    QCOMPARE(QRect(r), QRect(5, 8, 11, 14));
  }

  void aCancelledErrorIsKnownByItsCode() {
    QVERIFY(Error(353, "").MarkSeen().IsCancelled());
    QVERIFY(!Error(352, "").MarkSeen().IsCancelled());
    QVERIFY(!Error().IsCancelled());
  }

  void theRepaintHelperRepaintsOnce_data() {
    QTest::addColumn<bool>("withPiece");
    QTest::addColumn<bool>("withRect");
    QTest::addColumn<QStringList>("repaints");
    QTest::newRow("no piece") << false << true << QStringList();
    QTest::newRow("the whole piece") << true << false << QStringList{"Invalidate 2 50,60 40x30"};
    // Moved by the window's offset of (5, 7).
    QTest::newRow("a rectangle") << true << true << QStringList{"Invalidate 2 15,27 10x20"};
  }
  void theRepaintHelperRepaintsOnce() {
    QFETCH(bool, withPiece);
    QFETCH(bool, withRect);
    puztest::Texts texts;
    boardtest::BoardSink sink;
    sink.windowOffset = Point(5, 7);
    puztest::TestPuzzle puzzle;
    puzzle.cols[0] = 2;
    puzzle.rows[0] = 2;
    puzzle.level.shape = 4;
    puzzle.workingPicture = std::make_unique<Image>(ImgGeometry(80, 60, 4));
    QVERIFY(puzzle.CreatePieces().Check());
    Piece* piece = puzzle.GetPiece(3);
    piece->window = WinId(2);
    piece->rect = Rect(50, 60, 40, 30);
    // Drops whatever the setup above recorded, so that the comparison sees the helper's calls
    // alone.
    sink.Clear();
    {
      // The repaint goes out when the helper leaves this block, once it is known whether a
      // rectangle narrows it, so the calls must be compared after the closing brace.
      Invalidater repaint;
      if (withPiece) repaint.SetPiece(piece);
      if (withRect) repaint.SetRect(Rect(10, 20, 10, 20));
    }
    QTEST(sink.calls, "repaints");
  }

  void theStateWordAccessors() {
    puztest::TestPuzzle puzzle;
    puzzle.state = PuzHeader::StLoading | PuzHeader::StCompleted | PuzHeader::StModified;
    QVERIFY(puzzle.IsModified());
    puzzle.ClearLoading();
    puzzle.ClearCompleted();
    // Comparing the whole word shows that each clearing took its own bit and left the modified bit
    // alone.
    QCOMPARE(puzzle.state, quint32(PuzHeader::StModified));
    puzzle.SetAutosaveFailureReported(true);
    QVERIFY(puzzle.IsAutosaveFailureReported());
    puzzle.SetAutosaveFailureReported(false);
    QCOMPARE(puzzle.state, quint32(PuzHeader::StModified));
  }
};

ZE4_TEST(TestPuzzleOps)
#include "test_PuzzleOps.moc"
