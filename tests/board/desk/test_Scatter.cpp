#include <QtTest/QtTest>
#include <algorithm>

#include "Ze4/win/controls/TrackRect.h"
#include "app/SecoMonsUpdateLock.h"
#include "board/animation/Animator.h"
#include "board/desk/DeskScatter.h"
#include "board/windows/PieceAnimators.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(RectF)
Q_DECLARE_METATYPE(QVector<Rect>)

namespace {

desktest::DeskTestApp& Desk() { return *desktest::Shared(); }

// The places of the pieces as a sorted list of "x,y": which piece lands in
// which cell is the colour order's or the shuffle's choice, so the
// scatter's targets are compared as a set.
QStringList Places(const Puzzle& puzzle, const QVector<int>& indices) {
  QStringList places;
  for (int i : indices) places << QString("%1,%2").arg(puzzle.GetPiece(i)->rect.x).arg(puzzle.GetPiece(i)->rect.y);
  places.sort();
  return places;
}

QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

// A scene of six loose pieces of 40 x 30 (a mean side of 35, so cells
// start at 70) at the main board's corner, with the jumps of "scatterNoAnim".
struct ScatterScene : spritetest::Scene {
  ScatterScene() : spritetest::Scene(2, 3) {
    Desk().User().scatterNoAnim.SetValue(Value(1));
  }
  ~ScatterScene() {
    Desk().User().scatterNoAnim.SetValue(Value(0));
    main->trackRect = nullptr;
  }
  ScatterParms OnMain() const {
    ScatterParms parms;
    parms.window = WinId(WinId::kMainBoard);
    return parms;
  }
};

}  // namespace

class TestScatter : public QObject {
  Q_OBJECT

 private slots:
  // A cell next to the last one on its row, or below it in its column,
  // widens it; any other starts a new rectangle.
  void mergedCells_data() {
    QTest::addColumn<QVector<Rect>>("cells");
    QTest::addColumn<QVector<Rect>>("merged");
    QTest::newRow("first") << QVector<Rect>{Rect(0, 0, 10, 10)} << QVector<Rect>{Rect(0, 0, 10, 10)};
    QTest::newRow("along the row")
        << QVector<Rect>{Rect(0, 0, 10, 10), Rect(10, 0, 10, 10), Rect(25, 0, 10, 10)}
        << QVector<Rect>{Rect(0, 0, 35, 10)};
    QTest::newRow("down the column") << QVector<Rect>{Rect(0, 0, 10, 10), Rect(0, 10, 10, 10)}
                                     << QVector<Rect>{Rect(0, 0, 10, 20)};
    QTest::newRow("another row") << QVector<Rect>{Rect(0, 0, 10, 10), Rect(5, 10, 10, 10)}
                                 << QVector<Rect>{Rect(0, 0, 10, 10), Rect(5, 10, 10, 10)};
    QTest::newRow("left of the last") << QVector<Rect>{Rect(20, 0, 10, 10), Rect(0, 0, 10, 10)}
                                      << QVector<Rect>{Rect(20, 0, 10, 10), Rect(0, 0, 10, 10)};
    QTest::newRow("other height") << QVector<Rect>{Rect(0, 0, 10, 10), Rect(10, 0, 10, 12)}
                                  << QVector<Rect>{Rect(0, 0, 10, 10), Rect(10, 0, 10, 12)};
  }
  void mergedCells() {
    QFETCH(QVector<Rect>, cells);
    std::vector<Rect> list;
    for (const Rect& cell : cells) ScatterCells::Add(list, cell);
    QFETCH(QVector<Rect>, merged);
    QCOMPARE(QVector<Rect>(list.begin(), list.end()), merged);
  }

  // Which pieces take part: loose ones of the window, unless a switch keeps
  // them.
  void whoMoves_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("moves");
    QTest::newRow("loose") << "loose" << -1 << true;
    QTest::newRow("nailed") << "nailed" << -1 << false;
    QTest::newRow("anchored") << "anchored" << -1 << false;
    QTest::newRow("joined") << "joined" << -1 << false;
    QTest::newRow("other window") << "mirror" << -1 << false;
    QTest::newRow("put down, kept") << "put down" << int(ScatterParms::kKeepMoved) << false;
    QTest::newRow("put down, not kept") << "put down" << -1 << true;
    QTest::newRow("in the play area, kept") << "in area" << int(ScatterParms::kKeepInPuzzleArea) << false;
    QTest::newRow("a fifth in the play area") << "fifth in area" << int(ScatterParms::kKeepInPuzzleArea) << true;
    QTest::newRow("in the selection, kept") << "tracked" << int(ScatterParms::kKeepTracked) << false;
    QTest::newRow("in the selection, not kept") << "tracked" << -1 << true;
    QTest::newRow("unmarked, marked only") << "loose" << int(ScatterParms::kMarkedOnly) << false;
    QTest::newRow("marked, marked only") << "marked" << int(ScatterParms::kMarkedOnly) << true;
  }
  void whoMoves() {
    QFETCH(QString, state);
    QFETCH(int, option);
    ScatterScene scene;
    scene.main->solutionFrame = Rect(400, 0, 200, 100);
    TrackRect track(scene.main.get(), TrackParms(), Point(300, 300));
    track.width = 50;
    track.height = 50;
    scene.main->trackRect = &track;
    Piece* piece = scene.puzzle.GetPiece(4);
    scene.Place(4, Point(100, 100));
    if (state == "nailed") piece->SetFlag(Piece::kNailed, true);
    if (state == "anchored") piece->SetFlag(Piece::kAnchored, true);
    if (state == "joined") {
      piece->SetLink(0, false);
      QVERIFY(piece->CountLinks() > 0);
    }
    if (state == "mirror") piece->window = WinId::MirrorBoard(1);
    if (state == "put down") piece->SetFlag(Piece::kPutDown, true);
    // 40 x 30 with 19 of its 40 columns inside the play area, or 8 (a
    // fifth stays loose).
    if (state == "in area") scene.Place(4, Point(379, 50));
    if (state == "fifth in area") scene.Place(4, Point(368, 50));
    if (state == "tracked") scene.Place(4, Point(320, 320));
    if (state == "marked") piece->SetFlag(Piece::kSelected, true);
    ScatterParms parms = scene.OnMain();
    if (option >= 0) parms.Set(option, true);
    QTEST(DeskScatter::ScattersPiece(scene.puzzle, *piece, parms), "moves");
  }

  // Where the pieces land, as a set, for the obstacles and the area.
  void targets_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("places");
    // Cells of 70 fill the first row from the left.
    QTest::newRow("open board") << "open" << QStringList{"0,0", "70,0", "140,0", "210,0", "280,0", "350,0"};
    // A nailed piece at (100, 10) stays; the quarter-cell walk takes the
    // first cell past it.
    QTest::newRow("a piece stays") << "nailed" << QStringList{"0,0", "140,0", "210,0", "280,0", "350,0"};
    // The play area (0, 0, 300, 100) is kept clear.
    QTest::newRow("play area kept clear")
        << "play area" << QStringList{"315,0", "385,0", "455,0", "525,0", "595,0", "665,0"};
    // The play area is ignored when an area is given; 150 x 150 holds six
    // cells only once they shrank to 50.
    QTest::newRow("into an area")
        << "area" << QStringList{"200,100", "250,100", "300,100", "200,150", "250,150", "300,150"};
    // An extra band over the first 40 rows: the walk goes down in quarter
    // cells to the first row clear of it.
    QTest::newRow("extra obstacle")
        << "extra" << QStringList{"0,52", "70,52", "140,52", "210,52", "280,52", "350,52"};
  }
  void targets() {
    QFETCH(QString, setup);
    ScatterScene scene;
    ScatterParms parms = scene.OnMain();
    QVector<int> moving{0, 1, 2, 3, 4, 5};
    ArrayR<Rect> extra;
    if (setup == "nailed") {
      scene.Place(5, Point(100, 10));
      scene.puzzle.GetPiece(5)->SetFlag(Piece::kNailed, true);
      moving.removeLast();
    }
    if (setup == "play area" || setup == "area") {
      scene.main->solutionFrame = Rect(0, 0, 300, 100);
      parms.Set(ScatterParms::kOffPuzzleArea, true);
    }
    if (setup == "area") parms.area = RectF(200, 100, 150, 150);
    if (setup == "extra") {
      extra.Add(Rect(0, 0, 800, 40));
      parms.extraObstacles = &extra;
    }
    QCOMPARE(DeskScatter::Scatter(scene.puzzle, parms), 1);
    QFETCH(QStringList, places);
    QCOMPARE(Places(scene.puzzle, moving), Sorted(places));
    for (int i : moving) QCOMPARE(scene.puzzle.GetPiece(i)->window, WinId(WinId::kMainBoard));
  }

  // Pieces wider than the cells take cells at whose corner each lies wholly
  // in the area (cells of 45 here), rather than larger cells from which the
  // last one would reach past the area's edge.
  void widePiecesLieWhollyInTheArea() {
    ScatterScene scene;
    for (int i = 2; i < 6; ++i) scene.Place(i, Point(500, 500));
    for (int i : {0, 1}) {
      scene.puzzle.GetPiece(i)->rect.width = 100;
      scene.puzzle.GetPiece(i)->SetFlag(Piece::kSelected, true);
    }
    ScatterParms parms = scene.OnMain();
    parms.Set(ScatterParms::kMarkedOnly, true);
    parms.area = RectF(0, 0, 145, 72);
    QCOMPARE(DeskScatter::Scatter(scene.puzzle, parms), 1);
    QCOMPARE(Places(scene.puzzle, {0, 1}), Sorted({"0,0", "45,0"}));
  }

  // The results: 1 with nothing to move, 0 for a minimised tray and when
  // not even cells of one pixel leave room; nothing moves then.
  void results_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("result");
    QTest::newRow("nothing to move") << "all nailed" << 1;
    QTest::newRow("minimised tray") << "minimised tray" << 0;
    QTest::newRow("no room") << "tiny area" << 0;
  }
  void results() {
    QFETCH(QString, setup);
    ScatterScene scene;
    ScatterParms parms = scene.OnMain();
    for (int i = 0; i < 6; ++i) scene.Place(i, Point(10 * i, 20));
    if (setup == "all nailed")
      for (int i = 0; i < 6; ++i) scene.puzzle.GetPiece(i)->SetFlag(Piece::kNailed, true);
    if (setup == "minimised tray") {
      scene.AddTray(0, Rect(100, 100, 200, 150));
      Desk().Windows().trays.At(0)->flags |= Tray::kMinimized;
      parms.window = WinId(0);
    }
    if (setup == "tiny area") parms.area = RectF(0, 0, 2, 2);
    QTemporaryDir dir;
    scene.puzzle.history.Open(dir.path());
    parms.SetRecordUndo(true);
    QTEST(DeskScatter::Scatter(scene.puzzle, parms), "result");
    // No bracket of the journal is left open.
    QCOMPARE(scene.puzzle.history.Depth(), 0);
    for (int i = 0; i < 6; ++i) QCOMPARE(Point(scene.puzzle.GetPiece(i)->rect.TopLeft()), Point(10 * i, 20));
  }

  // Every scatter but the game start's is counted.
  void scattersAreCounted() {
    ScatterScene scene;
    ScatterParms parms = scene.OnMain();
    DeskScatter::Scatter(scene.puzzle, parms);
    QCOMPARE(scene.puzzle.scatterCount, 1);
    parms.SetAtStart(true);
    DeskScatter::Scatter(scene.puzzle, parms);
    QCOMPARE(scene.puzzle.scatterCount, 1);
  }

  // An undoable scatter is one undo step: taking it back puts every piece
  // where it was.
  void undoTakesTheScatterBack() {
    ScatterScene scene;
    for (int i = 0; i < 6; ++i) scene.Place(i, Point(500 + 5 * i, 400 + 7 * i));
    QTemporaryDir dir;
    scene.puzzle.history.Open(dir.path());
    ScatterParms parms = scene.OnMain();
    parms.SetRecordUndo(true);
    QCOMPARE(DeskScatter::Scatter(scene.puzzle, parms), 1);
    QCOMPARE(scene.puzzle.GetPiece(0)->rect.y, 0);
    scene.puzzle.UndoStep(scene.puzzle.history);
    for (int i = 0; i < 6; ++i) QCOMPARE(Point(scene.puzzle.GetPiece(i)->rect.TopLeft()), Point(500 + 5 * i, 400 + 7 * i));
  }

  // The whole run repaints each board window once, when its update lock
  // ends.
  void oneRepaintPerWindow() {
    ScatterScene scene;
    scene.main->log.invalidations.clear();
    QCOMPARE(DeskScatter::Scatter(scene.puzzle, scene.OnMain()), 1);
    QCOMPARE(SecoMonsUpdateLock::Nesting(), 0);
    QCOMPARE(scene.main->log.invalidations.size(), 1);
  }

  // With animation the pieces fly in one move, restarted on its first
  // step; the game start's flies in, slower.
  void flightOfTheScatter_data() {
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<int>("shortest");
    QTest::addColumn<int>("longest");
    QTest::newRow("player's") << false << 900 << 1099;
    QTest::newRow("game start") << true << 1000 << 1399;
  }
  void flightOfTheScatter() {
    QFETCH(bool, atStart);
    ScatterScene scene;
    Desk().User().scatterNoAnim.SetValue(Value(0));
    ScatterParms parms = scene.OnMain();
    parms.SetAtStart(atStart);
    AnimatorList* list = AnimatorList::Current();
    QVERIFY(list);
    const int before = list->Count();
    AniMovePieces::flyInChoice = AniMovePieces::kFromAbove;
    const int result = DeskScatter::Scatter(scene.puzzle, parms);
    AniMovePieces::flyInChoice = -1;
    QCOMPARE(result, 1);
    QCOMPARE(list->Count(), before + 1);
    auto* flight = dynamic_cast<AniMovePieces*>(list->At(list->Count() - 1));
    QVERIFY(flight);
    QVERIFY(flight->RestartOnFirstStep);
    QFETCH(int, shortest);
    QFETCH(int, longest);
    QVERIFY2(flight->Duration >= shortest && flight->Duration <= longest, qPrintable(QString::number(flight->Duration)));
    QStringList targets;
    for (int i = 0; i < flight->ToPos.Count(); ++i)
      targets << QString("%1,%2").arg(flight->ToPos.At(i).x).arg(flight->ToPos.At(i).y);
    QCOMPARE(Sorted(targets), Sorted({"0,0", "70,0", "140,0", "210,0", "280,0", "350,0"}));
    // The player's pieces are still where they were until the flight moves
    // them; the game start's are first thrown above the board.
    for (int i = 0; i < 6; ++i)
      QCOMPARE(scene.puzzle.GetPiece(i)->rect.y, atStart ? -30 : 0);
    delete flight;
  }
  // A fresh game's scatter as the player sees it: every piece shows on the
  // board where it landed, none on the play area, none on another.
  void freshScatterOnTheBoard() {
    struct Fresh : spritetest::Scene {
      Fresh() : spritetest::Scene(6, 8) { Desk().User().scatterNoAnim.SetValue(Value(1)); }
      ~Fresh() { Desk().User().scatterNoAnim.SetValue(Value(0)); }
    } scene;
    scene.main->solutionFrame = Rect(439, 0, 360, 200);
    ScatterParms parms;
    parms.window = WinId(WinId::kMainBoard);
    parms.SetAtStart(true);
    parms.Set(ScatterParms::kOffPuzzleArea, true);
    parms.Set(ScatterParms::kOffMiniImage, true);
    parms.Set(ScatterParms::kOffTrays, true);
    QCOMPARE(DeskScatter::Scatter(scene.puzzle, parms), 1);
    const QImage shot = scene.main->grab().toImage();
    for (int i = 0; i < scene.puzzle.CountPieces(); ++i) {
      const Rect& rect = scene.puzzle.GetPiece(i)->rect;
      QVERIFY(!rect.Intersects(scene.main->solutionFrame));
      for (int j = 0; j < i; ++j) QVERIFY(!rect.Intersects(scene.puzzle.GetPiece(j)->rect));
      const Color colour = spritetest::PieceColour(i);
      const QColor seen = shot.pixelColor(rect.x + rect.width / 2, rect.y + rect.height / 2);
      QCOMPARE(seen, QColor(colour.red(), colour.green(), colour.blue()));
    }
  }
};

ZE4_TEST(TestScatter)
#include "test_Scatter.moc"
