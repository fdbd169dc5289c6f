#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "app/KwImgParms.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/GameStartKit.h"

using startkit::ReadyPuzzle;
using startkit::StartSink;

namespace {

// The desk with a solution frame of its own: the new frame hugs the board's
// top right, as the board computes it, for the puzzle's picture.
class FrameSink : public StartSink {
 public:
  Rect SolutionFrame() override { return frame; }
  Rect NewSolutionFrame() override {
    const Puzzle* puzzle = Puzzle::Current();
    const Image* picture = puzzle ? puzzle->workingPicture.get() : nullptr;
    if (!picture) return Rect();
    return Rect(desk.width - 1 - picture->Width(), 0, picture->Width(), picture->Height());
  }
  void SetSolutionFrame(const Rect& given) override { frame = given; }
  Rect DeskRect() override { return desk; }

  Rect frame;
  Rect desk{0, 0, 800, 600};
};

// A started 2 x 2 game of 40 x 30 pieces, current while it lives.
struct RerenderWorld {
  RerenderWorld() {
    Puzzle::SetCurrent(&puzzle);
    started = puzzle.StartGame().Check();
    sink.frame = Rect(400, 100, 80, 60);
  }
  ~RerenderWorld() {
    DiscardQueue();
    Puzzle::SetCurrent(nullptr);
  }
  void Rerender(float factor, bool placesItself = false) {
    KwImgParms parms(factor);
    parms.SetPlacesPiecesItself(placesItself);
    Puzzle::Rerender(&puzzle, parms);
  }
  QPoint At(int piece) const { return puzzle.GetPiece(piece)->rect.TopLeft().ToQPoint(); }

  testclock::ClockScope clock;
  FrameSink sink;
  ReadyPuzzle puzzle{2, 2};
  bool started = false;
};

QList<float> Factors(const QString& text) {
  QList<float> out;
  for (const QString& f : text.split(' ', Qt::SkipEmptyParts)) out << f.toFloat();
  return out;
}

}  // namespace

class TestRerender : public QObject {
  Q_OBJECT

 private slots:
  // Positive factors multiply the scale, a negative one sets it; the
  // picture is always made from the size at scale 1. A factor of 0 names no
  // scale and changes nothing.
  void theScale_data() {
    QTest::addColumn<QString>("factors");
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("width");
    QTest::newRow("in and out") << "1.1 0.9" << 0.99f << 79;
    QTest::newRow("absolute 2") << "1.5 -2" << 2.0f << 160;
    QTest::newRow("absolute back to 1") << "2 -1" << 1.0f << 80;
    QTest::newRow("same scale") << "1" << 1.0f << 80;
    QTest::newRow("ten times in and out") << "1.1 1.1 1.1 1.1 1.1 0.9 0.9 0.9 0.9 0.9" << 0.95099f << 76;
    QTest::newRow("0 changes nothing") << "0" << 1.0f << 80;
    QTest::newRow("0 after a zoom") << "2 0" << 2.0f << 160;
  }
  void theScale() {
    QFETCH(QString, factors);
    QFETCH(float, scale);
    QFETCH(int, width);
    RerenderWorld world;
    QVERIFY(world.started);
    for (float f : Factors(factors)) world.Rerender(f);
    QVERIFY(qAbs(world.puzzle.resizeFactor - scale) < 0.0001f);
    QCOMPARE(world.puzzle.workingPicture->Width(), width);
    QCOMPARE(world.puzzle.CountPieces(), 4);
    QVERIFY(world.puzzle.IsPlaying());
  }

  // A factor of 0 leaves the frame, the pieces and the queue alone.
  void aFactorOfZeroDoesNothing() {
    RerenderWorld world;
    DiscardQueue();
    world.sink.calls.clear();
    const QPoint before = world.At(0);
    world.Rerender(0.0f);
    QCOMPARE(world.sink.frame.ToQRect(), QRect(400, 100, 80, 60));
    QCOMPARE(world.At(0), before);
    QVERIFY(world.sink.calls.isEmpty());
    QCOMPARE(QueueCount(), 0);
  }

  // Where the pieces go: a dropped piece on the board inside the old frame
  // keeps its place in the frame, scaled; outside it, undropped or in a
  // tray it stays; an anchored piece goes to its solution place. With the
  // caller placing the pieces, none moves.
  void thePlaces_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<bool>("anchored");
    QTest::addColumn<bool>("placesItself");
    QTest::addColumn<QPoint>("after");  // (-1, -1): the solution place
    const int board = WinId::kMainBoard;
    QTest::newRow("dropped in the frame") << QPoint(420, 130) << board << true << false << false << QPoint(679, 60);
    QTest::newRow("dropped outside it") << QPoint(100, 130) << board << true << false << false << QPoint(100, 130);
    QTest::newRow("not dropped") << QPoint(420, 130) << board << false << false << false << QPoint(420, 130);
    QTest::newRow("in a tray") << QPoint(20, 30) << 2 << true << false << false << QPoint(20, 30);
    QTest::newRow("anchored") << QPoint(5, 5) << board << false << true << false << QPoint(-1, -1);
    QTest::newRow("the caller places") << QPoint(420, 130) << board << true << false << true << QPoint(420, 130);
  }
  void thePlaces() {
    QFETCH(QPoint, at);
    QFETCH(int, window);
    QFETCH(bool, dropped);
    QFETCH(bool, anchored);
    QFETCH(bool, placesItself);
    QFETCH(QPoint, after);
    RerenderWorld world;
    QVERIFY(world.started);
    Piece* piece = world.puzzle.GetPiece(3);
    piece->MoveTo(PosInWin(Point(at.x(), at.y()), WinId(window)));
    piece->SetFlag(Piece::kPutDown, dropped);
    if (anchored) piece->SetFlag(Piece::kAnchored, true);
    world.Rerender(2.0f, placesItself);
    piece = world.puzzle.GetPiece(3);
    // The new frame: the doubled picture at the desk's top right.
    QCOMPARE(world.sink.frame.ToQRect(), QRect(800 - 1 - 160, 0, 160, 120));
    QCOMPARE(piece->window.Value(), window);
    if (after == QPoint(-1, -1))
      QCOMPARE(piece->rect.TopLeft().ToQPoint(), piece->GetHomePos().ToQPoint());
    else
      QCOMPARE(piece->rect.TopLeft().ToQPoint(), after);
    QCOMPARE(piece->HasFlag(Piece::kPutDown), dropped);
  }

  // A frame the player moved follows the desk's nearest anchor, keeping its
  // distance to it; with the caller placing the pieces it keeps its corner.
  void aMovedFrame_data() {
    QTest::addColumn<QRect>("old");
    QTest::addColumn<bool>("placesItself");
    QTest::addColumn<QRect>("frame");
    QTest::newRow("near the top right") << QRect(700, 20, 80, 60) << false << QRect(620, 20, 160, 120);
    QTest::newRow("near the top left") << QRect(10, 20, 80, 60) << false << QRect(10, 20, 160, 120);
    QTest::newRow("near the bottom left") << QRect(10, 500, 80, 60) << false << QRect(10, 440, 160, 120);
    QTest::newRow("near the bottom right") << QRect(700, 500, 80, 60) << false << QRect(620, 440, 160, 120);
    QTest::newRow("in the middle") << QRect(360, 270, 80, 60) << false << QRect(320, 240, 160, 120);
    QTest::newRow("pushed into the desk") << QRect(760, 20, 80, 60) << false << QRect(640, 20, 160, 120);
    QTest::newRow("the caller places") << QRect(700, 20, 80, 60) << true << QRect(640, 20, 160, 120);
  }
  void aMovedFrame() {
    QFETCH(QRect, old);
    QFETCH(bool, placesItself);
    QFETCH(QRect, frame);
    RerenderWorld world;
    world.puzzle.solutionFrameMoved = true;
    world.sink.frame = Rect(old.x(), old.y(), old.width(), old.height());
    world.Rerender(2.0f, placesItself);
    QCOMPARE(world.sink.frame.ToQRect(), frame);
  }

  // The game saves itself after a re-rendering, unless it is loading.
  void theSaveAfterwards_data() {
    QTest::addColumn<bool>("loading");
    QTest::newRow("playing") << false;
    QTest::newRow("loading") << true;
  }
  void theSaveAfterwards() {
    QFETCH(bool, loading);
    RerenderWorld world;
    DiscardQueue();
    if (loading) world.puzzle.state |= PuzHeader::StLoading;
    world.Rerender(1.1f);
    int saves = 0;
    for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i)
      if (record->target == &world.puzzle && record->event && record->event->kind == EvnCommand::evnKind &&
          static_cast<EvnCommand*>(record->event)->cmd == IdNum(Puzzle::CmdAutoSave))
        ++saves;
    QCOMPARE(saves, loading ? 0 : 1);
  }
};

ZE4_TEST(TestRerender)
#include "test_Rerender.moc"
