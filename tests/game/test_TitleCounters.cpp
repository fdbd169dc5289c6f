// The desk's title line while a game is played: the connections counted once
// for every link a drop makes, their share of all the links agreeing with
// the score window's "Done" when the picture is whole, and the count of
// pieces fixed in their place.

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>

#include "Ze4/win/shell/Translator.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/game/PlayKit.h"

using playkit::FirstStartWorld;
using playkit::Player;

namespace {

constexpr int kTextConnections = 12586;
constexpr int kTextInPlace = 13095;

// The number the title gives after a label, -1 when the label is absent.
int TitleCount(const QString& title, int label) {
  const QString caption = QString(Tr(IdNum(label))) + QStringLiteral(": ");
  const int at = title.indexOf(caption);
  if (at < 0) return -1;
  int end = at + caption.size();
  while (end < title.size() && title.at(end).isDigit()) ++end;
  return title.mid(at + caption.size(), end - at - caption.size()).toInt();
}

// The percentage the title gives in brackets after the connections.
int TitlePercent(const QString& title) {
  const int open = title.indexOf(QStringLiteral(" ("), title.indexOf(QString(Tr(IdNum(kTextConnections)))));
  const int close = title.indexOf(QStringLiteral("%)"), open);
  if (open < 0 || close < 0) return -1;
  return title.mid(open + 2, close - open - 2).toInt();
}

QString DeskTitle() {
  Window* desk = KwAppDesk::Get() ? KwAppDesk::Get()->DeskWindow() : nullptr;
  return desk ? desk->windowTitle() : QString();
}

// The stock puzzle's links: every inner edge of its grid.
int Links(const Puzzle& puzzle) {
  const int rows = puzzle.GetRows(-1), cols = puzzle.GetCols(-1);
  return 2 * rows * cols - rows - cols;
}

}  // namespace

class TestTitleCounters : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    if (KwAppDesk* desk = KwAppDesk::Get()) desk->EndDeskWindow();
  }

  // The pieces go together row by row (index = row x columns + column);
  // the last drop joins as many pieces as it has placed neighbours, and the
  // title counts each of its links once, at once.
  void aDropCountsEachLinkItMakes_data() {
    QTest::addColumn<QVector<int>>("placedBefore");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("joined");
    QTest::newRow("joins one piece") << QVector<int>{0, 1} << 5 << 1;
    QTest::newRow("joins two pieces") << QVector<int>{0, 1, 4} << 5 << 2;
    QTest::newRow("joins nothing") << QVector<int>{0, 1} << 10 << 0;
  }
  void aDropCountsEachLinkItMakes() {
    QFETCH(QVector<int>, placedBefore);
    QFETCH(int, dropped);
    QFETCH(int, joined);
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    playkit::StartProgram(world, clock);
    WPuz* board = KwAppDesk::Get()->MainBoard();
    QVERIFY(board);
    QVERIFY(world.puzzle.IsPlaying());
    QCOMPARE(world.puzzle.GetCols(-1), 4);
    const QPoint origin = playkit::PictureOrigin(*board);
    Player player(*board, world.puzzle, clock);
    for (int index : placedBefore) {
      player.PlacePiece(index, origin);
      if (QTest::currentTestFailed()) return;
    }
    const int before = qMax(0, TitleCount(DeskTitle(), kTextConnections));
    player.PlacePiece(dropped, origin);
    if (QTest::currentTestFailed()) return;
    const QString title = DeskTitle();
    const int after = qMax(0, TitleCount(title, kTextConnections));
    QCOMPARE(after - before, joined);
    if (after > 0) QCOMPARE(TitlePercent(title), after * 100 / Links(world.puzzle));
  }

  // At the end every link is made: the title says all of them, 100%, as
  // the score window's "Done" does.
  void theWholePictureHasAllItsConnections() {
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    playkit::StartProgram(world, clock);
    WPuz* board = KwAppDesk::Get()->MainBoard();
    QVERIFY(board);
    const QPoint origin = playkit::PictureOrigin(*board);
    {
      Player player(*board, world.puzzle, clock);
      for (int i = 0; i < world.puzzle.CountPieces() && !QTest::currentTestFailed(); ++i) player.PlacePiece(i, origin);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(world.puzzle.IsCompleted());
    QCOMPARE(world.puzzle.GetPercentLinked(), 100.0f);
    const QString title = DeskTitle();
    QCOMPARE(TitleCount(title, kTextConnections), Links(world.puzzle));
    QCOMPARE(TitlePercent(title), 100);
  }

  // A piece dropped at its solution place is fixed there; the title counts
  // the fixed pieces by that name, not by the pins' name.
  void theTitleCountsThePiecesFixedInPlace() {
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    playkit::StartProgram(world, clock);
    WPuz* board = KwAppDesk::Get()->MainBoard();
    QVERIFY(board);
    Player player(*board, world.puzzle, clock);
    QCOMPARE(TitleCount(DeskTitle(), kTextInPlace), -1);
    // Piece 0's solution place, as the board shows it.
    const Point home = world.puzzle.GetPiece(0)->GetHomePos();
    const QPoint origin = QPoint(home.x, home.y) - QPoint(world.puzzle.GetPiece(0)->GetRectInImage().x,
                                                          world.puzzle.GetPiece(0)->GetRectInImage().y);
    player.PlacePiece(0, origin);
    if (QTest::currentTestFailed()) return;
    QVERIFY(world.puzzle.GetPiece(0)->IsAnchored());
    QCOMPARE(TitleCount(DeskTitle(), kTextInPlace), 1);
    // The pins are the player's own: the title's name for the count is not
    // theirs.
    const QString name = playkit::EnglishText(kTextInPlace);
    QVERIFY(!name.isEmpty());
    QVERIFY2(!name.contains(QStringLiteral("pin"), Qt::CaseInsensitive), qPrintable(name));
  }
};

ZE4_TEST(TestTitleCounters)
#include "test_TitleCounters.moc"
