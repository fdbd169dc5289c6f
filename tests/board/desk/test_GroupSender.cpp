#include <QtTest/QtTest>

#include "board/animation/Animator.h"
#include "board/desk/GroupSender.h"
#include "board/windows/AniSprite.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

Q_DECLARE_METATYPE(Point)

namespace {

QString Text(const Rect& r) { return QString("%1,%2 %3x%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height); }

// Six pieces of 40 x 30 on the main board, tray 0 open at (100, 100) with
// room for 200 x 150, and a play area of 200 x 150 at the board's right.
struct SendScene : spritetest::Scene {
  SendScene() : spritetest::Scene(2, 3) {
    tray = AddTray(0, Rect(100, 100, 200, 150));
    tray->setWindowFlags(tray->windowFlags() | Qt::FramelessWindowHint);
    tray->setGeometry(QRect(100, 100, 200, 150));
    tray->show();
    main->solutionFrame = Rect(400, 0, 200, 150);
    for (int i = 0; i < 6; ++i) Place(i, Point(50 * i, 300));
  }
  Rect TrayArea() const { return Rect(0, 0, tray->width(), tray->height()); }
  boardtest::TrayWindow* tray = nullptr;
};

}  // namespace

class TestGroupSender : public QObject {
  Q_OBJECT

 private slots:
  // The grid's cells are min(8, min(mean width, mean height) - 4) pixels,
  // but never less than one, also for pieces under five pixels.
  void cellSide_data() {
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<int>("side");
    QTest::newRow("large pieces") << 40 << 30 << 8;
    QTest::newRow("10 x 12") << 10 << 12 << 6;
    QTest::newRow("6 x 5") << 6 << 5 << 1;
    QTest::newRow("4 x 4") << 4 << 4 << 1;
    QTest::newRow("3 x 2") << 3 << 2 << 1;
  }
  void cellSide() {
    QFETCH(int, cellWidth);
    QFETCH(int, cellHeight);
    gridtest::GridPuzzle puzzle(3, 4, cellWidth, cellHeight);
    QTEST(GroupSender::CellSide(puzzle), "side");
  }

  // Nothing happens for a piece already in the target, nor for one wholly
  // inside the play area sent to the current board.
  void earlyOuts_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<Point>("at");
    QTest::newRow("same window") << int(WinId::kMainBoard) << Point(50, 300);
    QTest::newRow("already in the play area") << int(WinId::kCurrentBoard) << Point(420, 20);
  }
  void earlyOuts() {
    QFETCH(int, target);
    QFETCH(Point, at);
    SendScene scene;
    scene.Place(0, at);
    scene.puzzle.SetModified(false);
    GroupSender::SendToWindow(scene.puzzle, *scene.puzzle.GetPiece(0), WinId(target), false);
    QCOMPARE(Point(scene.puzzle.GetPiece(0)->rect.TopLeft()), at);
    QCOMPARE(scene.puzzle.GetPiece(0)->window, WinId(WinId::kMainBoard));
    QVERIFY(scene.puzzle.IsModified() == (target != WinId::kMainBoard));
  }

  // A group goes whole into a free place of the tray, clear of the piece
  // already there.
  void groupIntoATray() {
    SendScene scene;
    // Short of whole cells of 8, so that its cells keep clear the pixel or
    // two a shrunk try's centring may cost.
    scene.Place(5, Point(0, 0), WinId(0));
    scene.puzzle.GetPiece(5)->rect = Rect(0, 0, 117, 57);
    Piece* piece = scene.puzzle.GetPiece(0);
    piece->SetLink(0, false);
    Pieces group(&scene.puzzle, piece);
    QCOMPARE(group.Count(), 2);
    GroupSender::SendToWindow(scene.puzzle, *piece, WinId(0), false);
    group.UpdateBounds();
    for (int i = 0; i < group.Count(); ++i) QCOMPARE(group.GetPiece(i)->window, WinId(0));
    const Rect landed = group.Bounds();
    QVERIFY2(RectContains(scene.TrayArea(), landed), qPrintable(Text(landed)));
    QVERIFY(!landed.Intersects(scene.puzzle.GetPiece(5)->rect));
    QCOMPARE(scene.tray->trayViewUpdates, 1);
  }

  // A tray with no room left: after the hundred shrinking tries the group
  // lands at the tray's top-left corner.
  void noRoomLandsTopLeft() {
    SendScene scene;
    scene.Place(5, Point(0, 0), WinId(0));
    scene.puzzle.GetPiece(5)->rect = scene.TrayArea();
    GroupSender::SendToWindow(scene.puzzle, *scene.puzzle.GetPiece(0), WinId(0), false);
    QCOMPARE(scene.puzzle.GetPiece(0)->window, WinId(0));
    QCOMPARE(Point(scene.puzzle.GetPiece(0)->rect.TopLeft()), Point(0, 0));
  }

  // Into the current board: a free place of the play area, on the main
  // board.
  void intoThePlayArea() {
    SendScene scene;
    scene.Place(0, Point(20, 20), WinId(0));
    scene.Place(1, Point(400, 0));
    scene.puzzle.GetPiece(1)->rect = Rect(400, 0, 37, 27);
    GroupSender::SendToWindow(scene.puzzle, *scene.puzzle.GetPiece(0), WinId(WinId::kCurrentBoard), false);
    const Piece* piece = scene.puzzle.GetPiece(0);
    QCOMPARE(piece->window, WinId(WinId::kMainBoard));
    const PointF centre = piece->rect.CenterF();
    QVERIFY2(scene.main->solutionFrame.Contains(Point(int(centre.x), int(centre.y))), qPrintable(Text(piece->rect)));
    QVERIFY(!piece->rect.Intersects(scene.puzzle.GetPiece(1)->rect));
  }

  // Animated, the piece flies there and moves at the flight's end.
  void flightIntoATray() {
    SendScene scene;
    AnimatorList* list = AnimatorList::Current();
    QVERIFY(list);
    const int before = list->Count();
    Piece* piece = scene.puzzle.GetPiece(0);
    GroupSender::SendToWindow(scene.puzzle, *piece, WinId(0), true);
    QCOMPARE(list->Count(), before + 1);
    auto* flight = dynamic_cast<AniSprite*>(list->At(list->Count() - 1));
    QVERIFY(flight);
    QCOMPARE(flight->Flags & (AniSprite::kMoveAtEnd | AniSprite::kConnectAtEnd),
             int(AniSprite::kMoveAtEnd | AniSprite::kConnectAtEnd));
    QVERIFY2(flight->Duration >= 400 && flight->Duration < 600, qPrintable(QString::number(flight->Duration)));
    QCOMPARE(flight->To.id, WinId(0));
    QCOMPARE(piece->window, WinId(WinId::kMainBoard));
    delete flight;
    QCOMPARE(piece->window, WinId(0));
    QVERIFY(RectContains(scene.TrayArea(), piece->rect));
  }

  // Sent to a minimised tray, the piece goes in but the tray keeps its
  // square: only an open tray grows to take its pieces.
  void aMinimisedTrayKeepsItsSquare_data() {
    QTest::addColumn<bool>("animate");
    QTest::newRow("at once") << false;
    QTest::newRow("in flight") << true;
  }
  void aMinimisedTrayKeepsItsSquare() {
    QFETCH(bool, animate);
    SendScene scene;
    desktest::Shared()->Windows().trays.At(0)->Minimize(true);
    AnimatorList* list = AnimatorList::Current();
    QVERIFY(list);
    const int before = list->Count();
    Piece* piece = scene.puzzle.GetPiece(0);
    GroupSender::SendToWindow(scene.puzzle, *piece, WinId(0), animate);
    // A flight ends when it goes.
    while (list->Count() > before) delete list->At(list->Count() - 1);
    QCOMPARE(piece->window, WinId(0));
    QCOMPARE(scene.tray->trayViewUpdates, 0);
  }

  // The board's sending of a selection moves each group through the desk's
  // placing, so they do not pile up on one another.
  void selectionIntoATray() {
    SendScene scene;
    AnimatorList* list = AnimatorList::Current();
    QVERIFY(list);
    const int before = list->Count();
    Pieces selection(&scene.puzzle);
    for (int i : {0, 2, 4}) selection.Add(scene.puzzle.GetPiece(i));
    WPuz::moveToWindow(selection, WinId(0), false);
    // The flights end at once: the groups lie where they were put.
    while (list->Count() > before) delete list->At(list->Count() - 1);
    for (int i : {0, 2, 4}) {
      const Piece* piece = scene.puzzle.GetPiece(i);
      QCOMPARE(piece->window, WinId(0));
      QVERIFY(RectContains(scene.TrayArea(), piece->rect));
      for (int j : {0, 2, 4}) {
        if (j == i) continue;
        const Rect& other = scene.puzzle.GetPiece(j)->rect;
        QVERIFY(qAbs(piece->rect.x - other.x) >= 30 || qAbs(piece->rect.y - other.y) >= 20);
      }
    }
  }
  // Each group of a selection flies, hidden where it landed until its
  // flight ends.
  void selectionFlies() {
    SendScene scene;
    AnimatorList* list = AnimatorList::Current();
    QVERIFY(list);
    const int before = list->Count();
    Pieces selection(&scene.puzzle);
    for (int i : {0, 2}) selection.Add(scene.puzzle.GetPiece(i));
    selection.SendToWindow(WinId(0), 0);
    QCOMPARE(list->Count(), before + 2);
    for (int i : {0, 2}) {
      QCOMPARE(scene.puzzle.GetPiece(i)->window, WinId(0));
      QVERIFY(!scene.puzzle.GetPiece(i)->IsVisible());
    }
    while (list->Count() > before) delete list->At(list->Count() - 1);
    for (int i : {0, 2}) {
      QCOMPARE(scene.puzzle.GetPiece(i)->window, WinId(0));
      QVERIFY(scene.puzzle.GetPiece(i)->IsVisible());
    }
  }
};

ZE4_TEST(TestGroupSender)
#include "test_GroupSender.moc"
