#include <QtTest/QtTest>

#include "Ze4/win/controls/Painter.h"
#include "board/windows/AniSprite.h"
#include "board/input/Sprite.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/PieceAnimators.h"
#include "app/graphics/Tray.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/PieceAnimations.h"
#include "tests/TestRegistry.h"
#include "tests/board/FlightTestKit.h"

using flighttest::Scene;

namespace {

KwAniParms Parms(bool group, bool drop, qint32 ms = 0) {
  KwAniParms parms;
  parms.values[AniSprite::kParmGroup] = group ? 1 : 0;
  parms.values[AniSprite::kParmDrop] = drop ? 1 : 0;
  parms.durationMs = ms;
  return parms;
}

PosInWin OnBoard(int x, int y) { return PosInWin(Point(x, y), WinId(WinId::kMainBoard)); }

// The parameters of the commands with the id waiting for the object.
QVector<qint64> PostedCommands(const Object* target, int id) {
  QVector<qint64> params;
  for (int i = 0; i < QueueCount(); ++i) {
    const QueueRecord* record = QueueRecordAt(i);
    if (!record || record->target != target || !record->event || record->event->kind != EvnCommand::evnKind) continue;
    const auto* command = static_cast<const EvnCommand*>(record->event);
    if (command->cmd.Value() == id) params << command->param;
  }
  return params;
}

}  // namespace

class TestAniSprite : public QObject {
  Q_OBJECT

 private slots:
  // The flight takes the screen distance, held to 500..1000 ms, plus the
  // hold of 600 ms unless it drops its pieces; a caller's duration replaces
  // both.
  void durationFromTheDistance_data() {
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("given");
    QTest::addColumn<qint64>("duration");
    QTest::newRow("short") << 120 << false << 0 << qint64(1100);
    QTest::newRow("middle") << 700 << false << 0 << qint64(1300);
    QTest::newRow("long") << 1400 << false << 0 << qint64(1600);
    QTest::newRow("short drop") << 120 << true << 0 << qint64(500);
    QTest::newRow("given") << 700 << false << 450 << qint64(450);
  }
  void durationFromTheDistance() {
    QFETCH(int, distance);
    QFETCH(bool, drop);
    QFETCH(int, given);
    QFETCH(qint64, duration);
    Scene scene;
    scene.Place(0, Point(10, 10));
    auto* flight = new AniSprite(*scene.P(0), OnBoard(10, 10), OnBoard(10 + distance, 10),
                                 Degree(0), Parms(false, drop, given));
    QCOMPARE(flight->Duration, duration);
    QCOMPARE(flight->HoldMs, drop ? qint64(0) : qint64(AniSprite::kHoldMs));
  }

  // A caller's duration shorter than the hold leaves no flight time; the
  // flight still takes at least 1 ms and lands at its end.
  void flightTimeIsNeverBelowOneMs() {
    Scene scene;
    scene.Place(0, Point(10, 10));
    auto* flight = new AniSprite(*scene.P(0), OnBoard(10, 10), OnBoard(300, 10), Degree(0), Parms(false, false, 300));
    QCOMPARE(flight->FlightMs(), qint64(1));
    scene.clock.Advance(5);
    StepAnimators(scene.list);
    QCOMPARE(flight->CurPos, OnBoard(300, 10).ToScreen());
    QCOMPARE(flight->Arrived, 1);
  }

  // The sprite flies on a straight line: where it stands at given clock
  // times, and the pieces dropped at the end place when it is deleted.
  void flightPositionsAndDrop() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(140, 100));
    scene.Link(0, 1);
    auto* flight = new AniSprite(*scene.P(0), OnBoard(100, 100), OnBoard(700, 400), Degree(0), Parms(true, false));
    QCOMPARE(flight->Flags & AniSprite::kDropAtEnd, int(AniSprite::kDropAtEnd));
    const qint64 f = flight->FlightMs();
    QCOMPARE(f, qint64(670));
    Sprite* sprite = flight->FlySprite;
    scene.clock.Advance(f / 2);
    StepAnimators(scene.list);
    const Point from = OnBoard(100, 100).ToScreen();
    QCOMPARE(flight->CurPos, from + Point(int(600 * (f / 2) / f), int(300 * (f / 2) / f)));
    QCOMPARE(sprite->pos.ToScreen(), flight->CurPos - sprite->grabOffset);
    scene.clock.Advance(f);
    StepAnimators(scene.list);
    QVERIFY(scene.list.IsEmpty());
    QCOMPARE(scene.P(0)->GetPos(), Point(700, 400));
    QCOMPARE(scene.P(1)->GetPos(), Point(740, 400));
  }

  // Ended early, the flight puts the sprite at its end at once and still
  // drops the pieces there.
  void finishedEarlyStillDrops() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    auto* flight = new AniSprite(*scene.P(0), OnBoard(100, 100), OnBoard(500, 100), Degree(0), Parms(false, true));
    scene.clock.Advance(50);
    FinishAnimators(scene.list, 100);
    QCOMPARE(flight->CurPos, OnBoard(500, 100).ToScreen());
    QCOMPARE(flight->Arrived, 1);
    scene.clock.Advance(100);
    StepAnimators(scene.list);
    QVERIFY(scene.list.IsEmpty());
    QCOMPARE(scene.P(0)->GetPos(), Point(500, 100));
  }

  // A flight that connects at its end joins the piece to the neighbour it
  // lands next to, deleting its sprite once.
  void connectAtEndJoinsTheNeighbour() {
    Scene scene;
    scene.Place(0, Point(400, 300));
    scene.Place(1, Point(100, 100));
    AniSprite* flight = NewPieceFlight(*scene.P(1), OnBoard(100, 100), OnBoard(441, 301), Degree(0), Parms(true, false));
    QCOMPARE(flight->Flags & AniSprite::kConnectAtEnd, int(AniSprite::kConnectAtEnd));
    scene.Run(3000);
    QVERIFY(scene.list.IsEmpty());
    QVERIFY(scene.P(1)->IsLinked(scene.P(1)->IndexOfNeighbour(scene.P(0))));
    QCOMPARE(scene.P(1)->GetPos(), Point(440, 300));
    // The link sound is asked of the puzzle once, with its slot's value.
    const QVector<qint64> sounds = PostedCommands(&scene.puzzle, AniSprite::CmdLinkSound);
    QCOMPARE(sounds.size(), 1);
    QVERIFY(sounds.at(0) >= 201 && sounds.at(0) <= 551);
  }

  // The model's animated drag carries the whole group as one flight, shows
  // the tray it hid when it lands, and drops the group there.
  void groupMoveFliesTheGroup() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(140, 100));
    scene.Link(0, 1);
    QWidget hidden;
    Tray tray(4);
    tray.window = &hidden;
    GroupMove move;
    move.piece = scene.P(0);
    move.from = OnBoard(100, 100);
    move.to = OnBoard(300, 200);
    move.flags = AniSprite::kTrackHint;
    move.distanceTimed = true;
    move.hiddenTray = &tray;
    const int id = BoardRoles::Animations().StartGroupMove(move);
    QVERIFY(id != 0);
    QCOMPARE(scene.list.Count(), 1);
    auto* flight = static_cast<AniSprite*>(scene.list.At(0));
    QCOMPARE(flight->MoveId, id);
    QCOMPARE(flight->FlySprite->GetPieces()->Count(), 2);
    QVERIFY(flight->Flags & AniSprite::kTrackHint);
    scene.Run(2000);
    QVERIFY(scene.list.IsEmpty());
    QVERIFY(hidden.isVisible());
    QCOMPARE(scene.P(0)->GetPos(), Point(300, 200));
    QCOMPARE(scene.P(1)->GetPos(), Point(340, 200));
  }

  // A flight that moves its piece at the end puts it into the tray and lets
  // the tray refit its window, even restarted shorter than its hold.
  void moveAtEndSendsThePieceToATray_data() {
    QTest::addColumn<bool>("group");
    QTest::newRow("dropping") << true;
    QTest::newRow("held") << false;
  }
  void moveAtEndSendsThePieceToATray() {
    QFETCH(bool, group);
    Scene scene;
    auto* tray = new Tray(1);
    desktest::Shared()->Windows().trays.Add(tray);
    boardtest::TrayWindow window(Rect(100, 400, 200, 150), *tray, nullptr, WPrms());
    tray->window = &window;
    scene.Place(0, Point(50, 50));
    auto* flight = new AniSprite(*scene.P(0), scene.P(0)->GetPosInWin(), PosInWin(Point(10, 10), WinId(1)), Degree(0),
                                 Parms(group, false));
    flight->Flags |= AniSprite::kMoveAtEnd;
    flight->Start(450, 0);
    QVERIFY(flight->FlightMs() >= 1);
    scene.Run(1000);
    QVERIFY(scene.list.IsEmpty());
    QCOMPARE(scene.P(0)->GetWindow(), WinId(1));
    QCOMPARE(scene.P(0)->GetPos(), Point(10, 10));
    QCOMPARE(tray->count, 1);
    QVERIFY(window.trayViewUpdates > 0);
    desktest::Shared()->Windows().trays.Clear();
  }

  // The buttons of minimised trays go to their row; an empty one is hidden
  // while "hideEmptyTrays" is on.
  void placeTraysPutsMinimisedTraysInTheirRow_data() {
    QTest::addColumn<bool>("hideEmpty");
    QTest::newRow("shown") << false;
    QTest::newRow("empty hidden") << true;
  }
  void placeTraysPutsMinimisedTraysInTheirRow() {
    QFETCH(bool, hideEmpty);
    Scene scene;
    KwAppDesk* desk = desktest::Shared();
    desk->User().hideEmptyTrays.SetValue(Value(hideEmpty ? 1 : 0));
    QWidget full, empty;
    for (int i = 0; i < 2; ++i) {
      auto* tray = new Tray(i);
      tray->flags |= Tray::kMinimized;
      tray->minimizedRect = Rect(0, 0, 26, 26);
      tray->window = i == 0 ? &full : &empty;
      desk->Windows().trays.Add(tray);
    }
    desk->Windows().trays.At(0)->count = 3;
    desk->PlaceTrays();
    const Point first = desk->MinimizedTrayPos(0);
    QCOMPARE(Point(desk->Windows().trays.At(0)->minimizedRect.TopLeft()), first);
    QCOMPARE(Point(desk->Windows().trays.At(1)->minimizedRect.TopLeft()), desk->MinimizedTrayPos(1));
    QVERIFY(full.isVisible());
    QCOMPARE(full.pos(), QPoint(first.x, first.y));
    QCOMPARE(empty.isVisible(), !hideEmpty);
    desk->User().hideEmptyTrays.SetValue(Value(0));
    desk->Windows().trays.Clear();
  }

  // A held flight highlights its piece with the arrival glow 20 ms after
  // its first step and marks the group when it arrives; the mark is
  // cleared when the flight is deleted.
  void arrivalHighlightsAndMarks() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    auto* flight = new AniSprite(*scene.P(0), OnBoard(100, 100), OnBoard(200, 100), Degree(0), Parms(false, false));
    flight->HilitePiece = scene.P(0);
    flight->MarkPiece = scene.P(0);
    flight->Flags |= AniSprite::kClearMarkAtEnd;
    scene.clock.Advance(10);
    StepAnimators(scene.list);
    QCOMPARE(scene.list.Count(), 2);
    auto* hilite = static_cast<AniHilitePiece*>(scene.list.At(1));
    QCOMPARE(hilite->Kind, int(Animator::kHilitePiece));
    QCOMPARE(hilite->Mode, int(AniHilitePiece::kGlow));
    QCOMPARE(hilite->Duration, qint64(2320));
    QVERIFY(!(scene.P(0)->flags2 & 0x8000));
    scene.clock.Advance(flight->FlightMs());
    StepAnimators(scene.list);
    QCOMPARE(flight->Arrived, 1);
    QVERIFY(scene.P(0)->flags2 & 0x8000);
    scene.clock.Advance(AniSprite::kHoldMs);
    StepAnimators(scene.list);
    QVERIFY(!scene.list.Contains(flight));
    QVERIFY(!(scene.P(0)->flags2 & 0x8000));
  }

  // A held flight fades out over its hold: full until it arrives, about
  // half way through the hold half, and the sprite goes with the animator.
  void holdFadesOut() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    auto* flight = new AniSprite(*scene.P(0), OnBoard(100, 100), OnBoard(200, 100), Degree(0), Parms(false, false));
    const qint64 f = flight->FlightMs();
    auto alphaAt = [&](qint64 t) {
      scene.clock.Advance(t - flight->Elapsed());
      StepAnimators(scene.list);
      auto canvas = flighttest::Canvas(800, 600);
      {
        Painter painter(*canvas);
        flight->Draw(painter, scene.main.get(), Rect(0, 0, 800, 600), Point());
      }
      return flighttest::AlphaAt(*canvas, 210, 110);
    };
    QCOMPARE(alphaAt(f), 255);
    const int half = alphaAt(f + 300);
    QVERIFY2(half > 100 && half < 160, qPrintable(QString::number(half)));
    scene.clock.Advance(400);
    StepAnimators(scene.list);
    QVERIFY(scene.list.IsEmpty());
    // Without a drop the pieces stay where they were.
    QCOMPARE(scene.P(0)->GetPos(), Point(100, 100));
  }

  // The area a turn reserves: a half turn takes the square of the farthest
  // corner; a quarter either way takes the corners it sweeps.
  void turnArea_data() {
    QTest::addColumn<double>("angle");
    QTest::addColumn<QRect>("area");
    // The sprite 0,0 100x50, turned about 10,10.
    QTest::newRow("half") << 180.0 << QRect(10 - 97, 10 - 97, 195, 195);
    QTest::newRow("quarter") << 90.0 << QRect(10 - 40, 10 - 14, 40 + 89 + 1, 14 + 97 + 1);
    QTest::newRow("back") << 270.0 << QRect(10 - 14, 10 - 89, 14 + 97 + 1, 89 + 40 + 1);
  }
  void turnArea() {
    QFETCH(double, angle);
    QFETCH(QRect, area);
    QCOMPARE(AniSprite::TurnArea(Rect(0, 0, 100, 50), Point(10, 10), angle).ToQRect(), area);
  }

  // A turn of 350 degrees flies as -10: the sprite starts there and stays.
  void smallTurnBackStaysAtItsAngle() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    auto* flight = new AniSprite(*scene.P(0), OnBoard(100, 100), OnBoard(300, 100), Degree(350), Parms(false, false));
    QVERIFY(flight->FlySprite->canvas);
    scene.clock.Advance(10);
    StepAnimators(scene.list);
    QCOMPARE(flight->CurTurn.Degrees(), -10.0f);
    scene.clock.Advance(200);
    StepAnimators(scene.list);
    QCOMPARE(flight->CurTurn.Degrees(), -10.0f);
  }
};

ZE4_TEST(TestAniSprite)
#include "test_AniSprite.moc"
