#include <QtTest/QtTest>

#include "Ze4/win/controls/Painter.h"
#include "app/KwApp.h"
#include "board/windows/PieceAnimators.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/PieceAnimations.h"
#include "tests/TestRegistry.h"
#include "tests/board/FlightTestKit.h"

using flighttest::Scene;

namespace {

// The fly-in's choice, fixed for one test.
class FlyInScope {
 public:
  explicit FlyInScope(int choice) { AniMovePieces::flyInChoice = choice; }
  ~FlyInScope() { AniMovePieces::flyInChoice = -1; }
};

// A move of pieces 0..n-1 from their places to the ends given.
AniMovePieces* MoveOf(Scene& scene, const QVector<Point>& ends) {
  auto* move = new AniMovePieces;
  for (int i = 0; i < ends.size(); ++i) move->Add(i, scene.P(i)->GetPos(), ends.at(i));
  return move;
}

// Two user options as a test sets them, back to their defaults afterwards.
class HiliteOptions {
 public:
  HiliteOptions(bool flash, bool sparkle) { Set(flash, sparkle); }
  ~HiliteOptions() { Set(false, true); }

 private:
  static void Set(bool flash, bool sparkle) {
    UserOptions& user = KwApp::Get()->User();
    user.flashConnecting.SetValue(Value(flash ? 1 : 0));
    user.sparkleConnecting.SetValue(Value(sparkle ? 1 : 0));
  }
};

}  // namespace

class TestPieceAnimators : public QObject {
  Q_OBJECT

 private slots:
  // Each piece waits for its delay at its start place, moves on a straight
  // line, and is exactly at its end place when the move ends, whatever the
  // truncation on the way; then the move is gone.
  void movePutsEveryPieceExactlyAtItsEnd() {
    Scene scene;
    const QVector<Point> ends{{503, 401}, {17, 333}, {250, 7}, {611, 59}};
    for (int i = 0; i < ends.size(); ++i) scene.Place(i, Point(10 + 37 * i, 20 + 11 * i));
    QVector<Point> starts;
    for (int i = 0; i < ends.size(); ++i) starts << scene.P(i)->GetPos();
    AniMovePieces* move = MoveOf(scene, ends);
    move->Run(WinId(WinId::kMainBoard), 1000);
    QCOMPARE(move->Durations.Count(), ends.size());
    for (int i = 0; i < ends.size(); ++i) {
      // No piece flies less than about half the time, and each one arrives by the end.
      QVERIFY(move->Durations.At(i) >= 1000 / 2 - 200 - move->Delays.At(i));
      QVERIFY(move->Delays.At(i) + move->Durations.At(i) <= 1000);
    }
    const QVector<qint32> delays(move->Delays.begin(), move->Delays.end());
    const QVector<qint32> lengths(move->Durations.begin(), move->Durations.end());

    scene.clock.Advance(120);
    StepAnimators(scene.list);
    for (int i = 0; i < ends.size(); ++i) {
      const Point at = scene.P(i)->GetPos();
      if (120 < delays.at(i)) {
        QCOMPARE(at, starts.at(i));
      } else {
        const float f = float(120 - delays.at(i)) / float(lengths.at(i));
        const Point want(starts.at(i).x + int(float(ends.at(i).x - starts.at(i).x) * f),
                         starts.at(i).y + int(float(ends.at(i).y - starts.at(i).y) * f));
        QCOMPARE(at, want);
      }
    }
    scene.clock.Advance(880);
    StepAnimators(scene.list);
    for (int i = 0; i < ends.size(); ++i) QCOMPARE(scene.P(i)->GetPos(), ends.at(i));
    QVERIFY(scene.list.IsEmpty());
  }

  // A newer move deletes the older; the older's pieces stay where its last
  // step left them.
  void newerMoveLeavesTheOlderPiecesWhereTheyAre() {
    Scene scene;
    scene.Place(0, Point(0, 0));
    AniMovePieces* old = MoveOf(scene, {Point(800, 0)});
    old->Run(WinId(WinId::kMainBoard), 1000);
    scene.clock.Advance(700);
    StepAnimators(scene.list);
    const Point reached = scene.P(0)->GetPos();
    QVERIFY(reached.x > 0 && reached.x < 800);

    auto* newer = new AniMovePieces;
    QCOMPARE(scene.list.Count(), 1);
    QVERIFY(scene.list.Contains(newer));
    QCOMPARE(scene.P(0)->GetPos(), reached);
  }

  // The fly-in throws the pieces to their start places at once: above,
  // from the top right (y a tenth of the width), out of the centre of the
  // end places, or from one of the sides.
  void flyInStartPlaces_data() {
    QTest::addColumn<int>("choice");
    QTest::newRow("above") << int(AniMovePieces::kFromAbove);
    QTest::newRow("top right") << int(AniMovePieces::kFromTopRight);
    QTest::newRow("centre") << int(AniMovePieces::kFromCentre);
    QTest::newRow("side") << int(AniMovePieces::kFromSide);
  }
  void flyInStartPlaces() {
    QFETCH(int, choice);
    Scene scene;
    FlyInScope fixed(choice);
    const QVector<Point> ends{{100, 200}, {301, 51}, {500, 400}};
    AniMovePieces* move = MoveOf(scene, ends);
    move->FlyIn = true;
    move->Run(WinId(WinId::kMainBoard), 1000);
    QVERIFY(!move->FlyIn);
    for (int i = 0; i < ends.size(); ++i) {
      const Point start = scene.P(i)->GetPos();
      QCOMPARE(move->FromPos.At(i), start);
      const int w = 40, h = 30;
      switch (choice) {
        case AniMovePieces::kFromAbove:
          QCOMPARE(start, Point(ends.at(i).x, -h));
          break;
        case AniMovePieces::kFromTopRight:
          QCOMPARE(start.y, 80);
          QVERIFY(start.x > 800 - 80 && start.x <= 800);
          break;
        case AniMovePieces::kFromCentre:
          QCOMPARE(start, Point((100 + 301 + 500) / 3, (200 + 51 + 400) / 3));
          break;
        default:
          QVERIFY(start == Point(ends.at(i).x, -h) || start == Point(800 + w, ends.at(i).y) ||
                  start == Point(ends.at(i).x, 600 + h) || start == Point(-w, ends.at(i).y));
      }
    }
  }

  // A move waits while the puzzle does not play and goes on where the clock
  // says when it plays again.
  void moveWaitsWhileThePuzzleDoesNotPlay() {
    Scene scene;
    scene.Place(0, Point(0, 0));
    AniMovePieces* move = MoveOf(scene, {Point(600, 0)});
    move->Run(WinId(WinId::kMainBoard), 1000);
    scene.puzzle.state |= Puzzle::StLoading;
    scene.clock.Advance(2000);
    StepAnimators(scene.list);
    QCOMPARE(scene.P(0)->GetPos(), Point(0, 0));
    QVERIFY(scene.list.Contains(move));
    scene.puzzle.state &= ~quint32(Puzzle::StLoading);
    StepAnimators(scene.list);
    QCOMPARE(scene.P(0)->GetPos(), Point(600, 0));
    QVERIFY(scene.list.IsEmpty());
  }

  // The glow's key frames: exact at each key, straight lines between, 0
  // after the last.
  void keyFrameOpacity_data() {
    QTest::addColumn<qint64>("t");
    QTest::addColumn<float>("opacity");
    QTest::newRow("start") << qint64(0) << 0.0f;
    QTest::newRow("rising") << qint64(150) << 0.5f;
    QTest::newRow("first key") << qint64(200) << 1.0f;
    QTest::newRow("hold") << qint64(300) << 1.0f;
    QTest::newRow("falling") << qint64(600) << 0.76f;
    QTest::newRow("last key") << qint64(900) << 0.4f;
    QTest::newRow("after") << qint64(901) << 0.0f;
  }
  void keyFrameOpacity() {
    QFETCH(qint64, t);
    QFETCH(float, opacity);
    Scene scene;
    auto* hilite = new AniHilitePiece(0, 0);
    hilite->Init({100, 0, 200, 100, 400, 100, 900, 40, -1});
    QCOMPARE(hilite->Duration, qint64(900));
    QVERIFY(qAbs(hilite->OpacityAt(t) - opacity) < 1e-4f);
  }

  void onlyANegativeTimeGivesOneKeyFrame() {
    Scene scene;
    auto* hilite = new AniHilitePiece(0, 0);
    hilite->Init({-1});
    QCOMPARE(hilite->KeyTimes.Count(), 1);
    QCOMPARE(hilite->KeyValues.At(0), 0.0f);
    QCOMPARE(hilite->Duration, qint64(0));
  }

  // The effect draws only into the board window that holds the piece.
  void glowDrawsOnlyInThePiecesWindow() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    auto* hilite = new AniHilitePiece(AniHilitePiece::kGlow, 0);
    hilite->Init({0, 100, 1000, 100, -1});
    QVERIFY(hilite->Glow);
    scene.clock.Advance(500);
    auto onMirror = flighttest::Canvas(800, 600);
    {
      Painter painter(*onMirror);
      hilite->Draw(painter, scene.mirror.get(), Rect(0, 0, 800, 600), Point());
    }
    QVERIFY(hilite->Dirty.IsNull());
    QCOMPARE(flighttest::AlphaAt(*onMirror, 120, 115), 0);
    auto onBoard = flighttest::Canvas(800, 600);
    {
      Painter painter(*onBoard);
      hilite->Draw(painter, scene.main.get(), Rect(0, 0, 800, 600), Point());
    }
    QVERIFY(flighttest::AlphaAt(*onBoard, 120, 115) > 0);
    QVERIFY(hilite->Dirty.Contains(Point(120, 115)));
  }

  // A pop or sparkles asked for with no time, or no more than 300 ms of
  // sparkles, end without dividing by zero.
  void shortEffectsEndCleanly_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ms");
    QTest::newRow("pop of 0") << int(AniHilitePiece::kPop) << 0;
    QTest::newRow("sparkles of 0") << int(AniHilitePiece::kSparkles) << 0;
    QTest::newRow("sparkles of 300") << int(AniHilitePiece::kSparkles) << 300;
    QTest::newRow("sparkles of 200") << int(AniHilitePiece::kSparkles) << 200;
  }
  void shortEffectsEndCleanly() {
    QFETCH(int, mode);
    QFETCH(int, ms);
    Scene scene;
    auto* hilite = new AniHilitePiece(mode, 0);
    hilite->Init({ms, 0, -1});
    auto canvas = flighttest::Canvas(800, 600);
    for (int i = 0; i < 50 && scene.list.Contains(hilite); ++i) {
      {
        Painter painter(*canvas);
        hilite->Draw(painter, scene.main.get(), Rect(0, 0, 800, 600), Point());
      }
      scene.clock.Advance(10);
      StepAnimators(scene.list);
    }
    QVERIFY(scene.list.IsEmpty());
    QVERIFY(!scene.P(0)->HasFlag(Piece::kHighlighted));
  }

  // Sparkles come and go over the piece and the effect ends once they are
  // gone.
  void sparklesAppearOverThePiece() {
    Scene scene;
    scene.Place(0, Point(200, 200));
    auto* hilite = new AniHilitePiece(AniHilitePiece::kSparkles, 0);
    hilite->Init({1800, 0, -1});
    auto canvas = flighttest::Canvas(800, 600);
    int most = 0;
    for (int i = 0; i < 400 && scene.list.Contains(hilite); ++i) {
      {
        Painter painter(*canvas);
        hilite->Draw(painter, scene.main.get(), Rect(0, 0, 800, 600), Point());
      }
      if (scene.list.Contains(hilite)) {
        most = qMax(most, hilite->Sparkles.Count());
        for (const Sparkle& s : hilite->Sparkles) QVERIFY(Rect(200, 200, 40, 30).Contains(s.Pos));
      }
      scene.clock.Advance(10);
      StepAnimators(scene.list);
    }
    QVERIFY(most > 0 && most <= 10);
    QVERIFY(scene.list.IsEmpty());
  }

  // The factory's choice of effect and key frames by the request's first
  // flag, with a delay of 40 ms.
  void startHiliteChoosesTheEffect_data() {
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("flash");
    QTest::addColumn<bool>("sparkle");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("startsAfter");
    QTest::newRow("connect, glow and sparkles") << int(kHiliteConnect) << true << true << 5 << qint64(1840) << qint64(0);
    QTest::newRow("connect, sparkles") << int(kHiliteConnect) << false << true << 4 << qint64(1840) << qint64(0);
    QTest::newRow("connect, nothing") << int(kHiliteConnect) << false << false << 0 << qint64(1840) << qint64(0);
    QTest::newRow("anchor") << int(kHiliteAnchor) << false << true << 2 << qint64(300) << qint64(40);
    QTest::newRow("arrive") << int(kHiliteArrive) << false << true << 1 << qint64(2340) << qint64(0);
    QTest::newRow("finish") << int(kHiliteFinish) << false << true << 12 << qint64(5000) << qint64(40);
    QTest::newRow("none") << -1 << false << true << 0 << qint64(2340) << qint64(0);
  }
  void startHiliteChoosesTheEffect() {
    QFETCH(int, flag);
    QFETCH(bool, flash);
    QFETCH(bool, sparkle);
    QFETCH(int, mode);
    QFETCH(qint64, duration);
    QFETCH(qint64, startsAfter);
    Scene scene;
    HiliteOptions options(flash, sparkle);
    KwParms request;
    if (flag >= 0) request.Set(flag);
    request.slot32 = 40;
    AniHilitePiece* hilite = StartHilite(*scene.P(1), request);
    QVERIFY(scene.list.Contains(hilite));
    QCOMPARE(hilite->PieceIdx, 1);
    QCOMPARE(hilite->Mode, mode);
    QCOMPARE(hilite->Duration, duration);
    QCOMPARE(hilite->Elapsed(), -startsAfter);
  }

  // The model's highlight request reaches the factory through the desk.
  void modelHighlightsThroughTheDesk() {
    Scene scene;
    KwParms request;
    request.Set(kHiliteAnchor);
    BoardRoles::Sprite().HighlightPiece(*scene.P(2), request);
    QCOMPARE(scene.list.Count(), 1);
    auto* hilite = static_cast<AniHilitePiece*>(scene.list.At(0));
    QCOMPARE(hilite->Kind, int(Animator::kHilitePiece));
    QCOMPARE(hilite->PieceIdx, 2);
    QCOMPARE(hilite->Mode, int(AniHilitePiece::kPop));
    QVERIFY(BoardRoles::Animations().HasAnimationOtherThan(Animator::kMovePieces));
    QVERIFY(!BoardRoles::Animations().HasAnimationOtherThan(Animator::kHilitePiece));
  }
};

ZE4_TEST(TestPieceAnimators)
#include "test_PieceAnimators.moc"
