/*
 * Checks how board, tray and desk windows are found by id, how points and rectangles convert
 * between windows and the screen, and what depends on that: solution frame placement, piece
 * overlaps, the lens, obstacles, sending pieces, repaints, hit tests and activation. Nearly all
 * tests build a Scene, which hooks its windows, trays and puzzle into one shared desk and takes
 * its changes back when it goes out of scope. Table-driven tests name windows by strings that
 * Scene::Named resolves after the windows exist. Sending is observed by swapping the
 * WPuz::moveToWindow hook for RecordSend, which fills a list that init() empties before each run.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/OccupancyGrid.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/board/SpriteTestKit.h"
#include "tests/puzzle/GridPuzzleKit.h"

using boardtest::Board;
using boardtest::TrayWindow;

// Qt carries table values in QVariant, so each custom type used with addColumn or QFETCH needs its
// metatype declared at global scope before the test class uses it.
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(PointF)
Q_DECLARE_METATYPE(QVector<Rect>)
Q_DECLARE_METATYPE(ObstacleFlags)

namespace {

// One desk serves all the scenes, so an option or list changed through it outlives the test unless
// it is put back.
desktest::DeskTestApp& Desk() { return *desktest::Shared(); }

// Without a frame the offscreen windows stand exactly where they are put,
// and their frame rectangles are their own.
template <class W>
W* Frameless(W* window, const Rect& at) {
  // Changing the window flags hides a widget in Qt, so the flags come first and show() last; with
  // show() earlier the window would end up hidden.
  window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
  window->setGeometry(at.ToQRect());
  window->show();
  return window;
}

// The same rectangle is given twice: once for creating the board and again once the frame is off,
// so that the client area lands exactly on it.
Board* MakeBoard(WinId id, const Rect& onScreen) {
  return Frameless(boardtest::MakeBoard(id, onScreen), onScreen);
}

// Screens side by side, each of its own size.
QVector<Rect> ScreensSideBySide(int count) {
  // The different sizes make a mixed-up screen show in the numbers. Each x is the sum of the
  // widths before it: 800, then 800 + 1024 = 1824. A count above three still yields three screens,
  // as mid() stops at the end.
  const QVector<Rect> all{Rect(0, 0, 800, 600), Rect(800, 0, 1024, 768), Rect(1824, 0, 640, 480)};
  return all.mid(0, count);
}

// The main board on the first screen, a further board on each other screen
// (optional), trays 0 and 1 over the main board, the desk window, and a
// puzzle of 2 x 3 pieces of 40 x 30 (a working picture of 120 x 60) laid on
// the main board, made current.
struct Scene {
  // Screens and puzzle are built in the initialiser list, before the body creates windows placed
  // by those screens. With furtherBoards false the other screens stay without a board, and a test
  // can add its own.
  explicit Scene(int screenCount, bool furtherBoards = true)
      : screens(ScreensSideBySide(screenCount), 0.25f), puzzle(2, 3, 40, 30) {
    Desk().Refresh();
    priorDesk = Desk().Windows().desk;
    deskWindow = std::make_unique<QWidget>();
    deskWindow->setGeometry(0, 0, 800, 600);
    Desk().Windows().desk = deskWindow.get();
    main.reset(MakeBoard(WinId::kMainBoard, Rect(0, 0, 800, 600)));
    if (furtherBoards)
      for (int screen = 1; screen < screenCount; ++screen) {
        // Screen n's board has the id -(n + 1), so -2 for screen 1, and sits at index n - 1 of
        // further. The Scene owns the board, while the desk's entry just refers to it.
        further.emplace_back(
            MakeBoard(WinId::MirrorBoard(screen), ScreensSideBySide(screenCount)[screen]));
        Desk().Windows().mirrorBoards.push_back(
            DeskWindows::Entry{further.back().get(), WinId::MirrorBoard(screen)});
      }
    for (int number = 0; number < 2; ++number) {
      trays[number] = new Tray(number);
      Desk().Windows().trays.Add(trays[number]);
    }
    trayWindows[0].reset(
        Frameless(new TrayWindow(Rect(100, 400, 200, 150), *trays[0], nullptr, WPrms()),
                  Rect(100, 400, 200, 150)));
    trayWindows[1].reset(
        Frameless(new TrayWindow(Rect(700, 550, 60, 30), *trays[1], nullptr, WPrms()),
                  Rect(700, 550, 60, 30)));
    // Two rows of three pieces give six. Each starts on its own cell, so piece 1 covers x 40 to 79
    // and y 0 to 29; the tests that use the pointer count on this layout.
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      Piece* piece = puzzle.GetPiece(i);
      piece->rect = piece->cellRect;
      piece->cutImage = spritetest::SolidPicture(40, 30, Color(200, 40, 30, 255));
    }
    // The desk keeps a puzzle of its own current; it is given back at the end.
    priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
  }
  // The puzzle goes back first, so the desk's own is current while the windows close. The desk's
  // board entries are dropped before the boards they refer to. The events still posted are
  // delivered before the final refresh, so that they do not run into the next test. deskWindow is
  // a member and dies after this body, when the desk no longer points to it.
  ~Scene() {
    Puzzle::SetCurrent(priorPuzzle);
    for (auto& window : trayWindows) window.reset();
    Desk().Windows().mirrorBoards.clear();
    further.clear();
    main.reset();
    Desk().Windows().desk = priorDesk;
    Desk().mirrorBoards = 0;
    WinId::SetCurrentBoard(nullptr);
    DispatchPosted(Application::Get(), true);
    Desk().Refresh();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The rectangle is in the coordinates of the given window, not of the screen. It is written
  // straight into the piece, so nothing is repainted by placing it.
  void Place(int index, const Rect& rect, WinId window = WinId(WinId::kMainBoard)) {
    Piece* piece = puzzle.GetPiece(index);
    piece->rect = rect;
    piece->window = window;
  }
  // The window a lookup names, by the name the tables use.
  QWidget* Named(const QString& name) const {
    if (name == "main") return main.get();
    if (name == "desk") return deskWindow.get();
    if (name == "tray") return trayWindows[0].get();
    // The digits after "screen" are the screen number: "screen2" gives 2 and thus further[1]. The
    // board must exist, since the index is not checked.
    if (name.startsWith("screen")) return further[size_t(name.mid(6).toInt() - 1)].get();
    return nullptr;
  }

  // Members are destroyed in reverse order, so the screens, declared first, outlast the puzzle and
  // the windows that were laid out on them.
  testscreen::ScreenScope screens;
  gridtest::GridPuzzle puzzle;
  // A QPointer turns null if the earlier desk widget is destroyed meanwhile, so the destructor
  // cannot put a dangling pointer back.
  QPointer<QWidget> priorDesk;
  std::unique_ptr<QWidget> deskWindow;
  std::unique_ptr<Board> main;
  std::vector<std::unique_ptr<Board>> further;
  Tray* trays[2] = {nullptr, nullptr};
  std::unique_ptr<TrayWindow> trayWindows[2];
  Puzzle* priorPuzzle = nullptr;
};

// Stand-ins in the tables for the frames of the windows of trays 0 and 1.
const Rect kTrayFrame[2] = {Rect(-1, -1, 1, 1), Rect(-2, -2, 1, 1)};

// What the desk's move of a set into a window was asked.
struct Sent {
  QVector<IdxPiece> pieces;
  WinId target;
  bool finishFirst = false;
};
// The hook is a plain function pointer and cannot carry state, so the record has to live at file
// level.
QVector<Sent> sent;
// Copies out the piece indices in the set's order and moves nothing. The pieces thus keep their
// window and place, and a test can send the same piece again.
void RecordSend(Pieces& set, WinId target, bool finishFirst) {
  Sent record{{}, target, finishFirst};
  for (int i = 0; i < set.Count(); ++i) record.pieces << set.GetIndex(i);
  sent << record;
}

}  // namespace

// Qt Test calls the private slots by name and runs a slot once per row of its _data partner. As
// Q_OBJECT stands in a source file, the generated moc file has to be included at the end.
class TestBoardGeometry : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and each table row, so counts of sent sets start
  // at zero.
  void init() { sent.clear(); }

  // The window column is the expected puzzle window and the widget column the expected plain
  // widget. They differ for the desk, id 100, which has a widget but is no puzzle window. An empty
  // name expects null.
  void lookupsById_data() {
    QTest::addColumn<int>("screenCount");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("widget");
    QTest::newRow("main board") << 2 << -1 << "main"
                                << "main";
    QTest::newRow("current board") << 2 << 101 << "main"
                                   << "main";
    QTest::newRow("board of screen 1") << 2 << -2 << "screen1"
                                       << "screen1";
    QTest::newRow("no screen 2 of two") << 2 << -3 << ""
                                        << "";
    QTest::newRow("board of screen 2") << 3 << -3 << "screen2"
                                       << "screen2";
    QTest::newRow("no screen 3 of three") << 3 << -4 << ""
                                          << "";
    QTest::newRow("desk") << 2 << 100 << ""
                          << "desk";
    QTest::newRow("tray 0") << 3 << 0 << "tray"
                            << "tray";
    QTest::newRow("tray beyond the count") << 2 << 2 << ""
                                           << "";
    QTest::newRow("screen coordinates") << 2 << 900 << ""
                                        << "";
    QTest::newRow("unset") << 2 << int(WinId::kUnset) << ""
                           << "";
  }
  void lookupsById() {
    QFETCH(int, screenCount);
    QFETCH(int, id);
    QFETCH(QString, window);
    QFETCH(QString, widget);
    Scene scene(screenCount);
    // An empty name resolves to a null pointer, and dynamic_cast keeps null as null, so rows
    // without a window need no branch of their own.
    QCOMPARE(PuzWindowOf(id), dynamic_cast<WPuz*>(scene.Named(window)));
    QCOMPARE(WinId(id).GetWindow(), scene.Named(window));
    QCOMPARE(WinId(id).GetWidget(), scene.Named(widget));
    QCOMPARE(WinId(id).IsCurrentBoard(), id == 101);
  }

  // The list's length bounds which boards can be found; the ids decide.
  void indexOnlyBoundsTheSearch() {
    Scene scene(3, false);
    // Declared after the scene, this board is destroyed before it, while the screens and the desk
    // are still set up.
    const std::unique_ptr<Board> second(MakeBoard(WinId::MirrorBoard(2), ScreensSideBySide(3)[2]));
    // The list holds the main board, the two trays and screen 2's board:
    // -3 (index 2) is below the count and is found by its id.
    QCOMPARE(PuzWindowOf(WinId::MirrorBoard(2)), second.get());
    // Index 1 is below the count of four, yet no window carries the id -2, so being within the
    // bound is not enough.
    QVERIFY(!PuzWindowOf(WinId::MirrorBoard(1)));
    scene.trayWindows[0].reset();
    scene.trayWindows[1].reset();
    // Two windows left: index 2 is not below the count.
    QVERIFY(!PuzWindowOf(WinId::MirrorBoard(2)));
    QCOMPARE(PuzWindowOf(WinId::kMainBoard), scene.main.get());
  }

  void closedFurtherBoardsAreGone() {
    Scene scene(2);
    QVERIFY(PuzWindowOf(-2));
    // Only the owning list is emptied; the test leaves the desk's entry alone. The lookups by id
    // must then give null, and the screen rectangle an empty one.
    scene.further.clear();
    QVERIFY(!PuzWindowOf(-2));
    QVERIFY(!WinId(-2).GetWidget());
    QCOMPARE(WinId(-2).ScreenRect(), Rect());
  }

  void conversionsToTheScreen_data() {
    QTest::addColumn<int>("screenCount");
    QTest::addColumn<int>("id");
    QTest::addColumn<Point>("offset");
    QTest::newRow("main board, two screens") << 2 << -1 << Point(0, 0);
    QTest::newRow("screen 1 of two") << 2 << -2 << Point(800, 0);
    QTest::newRow("screen 1 of three") << 3 << -2 << Point(800, 0);
    QTest::newRow("screen 2 of three") << 3 << -3 << Point(1824, 0);
    QTest::newRow("tray") << 3 << 0 << Point(100, 400);
  }
  void conversionsToTheScreen() {
    QFETCH(int, screenCount);
    QFETCH(int, id);
    QFETCH(Point, offset);
    Scene scene(screenCount);
    const WinId window(id);
    // The point lies above the window's top edge on purpose: conversion is a plain shift by the
    // window's origin, without clamping. In the tray at (100, 400), (5, -7) becomes (105, 393).
    QCOMPARE(window.PointToScreen(Point(5, -7)), Point(5 + offset.x, -7 + offset.y));
    // Fractions survive the shift: on screen 1, x 1.5 becomes 801.5.
    const PointF f = window.PointFToScreen(PointF(1.5f, 2.25f));
    QCOMPARE(f.x, 1.5f + float(offset.x));
    QCOMPARE(f.y, 2.25f + float(offset.y));
    QCOMPARE(window.RectToScreen(Rect(10, 20, 30, 40)), Rect(10 + offset.x, 20 + offset.y, 30, 40));
    // Positions go the same way, and come back.
    PosInWin pos(Point(5, -7), window);
    QCOMPARE(pos.ToScreen(), window.PointToScreen(Point(5, -7)));
  }

  // 101 names the current board's solution frame on the screen; the desk
  // has no rectangle of its own.
  void screenRectangles() {
    Scene scene(2);
    scene.further[0]->solutionFrame = Rect(1, 2, 3, 4);
    scene.main->solutionFrame = Rect(10, 20, 124, 64);
    QCOMPARE(WinId(101).ScreenRect(), Rect(10, 20, 124, 64));
    QCOMPARE(WinId(100).ScreenRect(), Rect());
    QCOMPARE(WinId(-2).ScreenRect(), Rect(800, 0, 1024, 768));
    // A minimised tray has two rectangles. Passing true asks for the small one kept in the tray,
    // false for that of its window, which still has its full size here.
    scene.trays[0]->flags |= Tray::kMinimized;
    scene.trays[0]->minimizedRect = Rect(5, 560, 30, 30);
    QCOMPARE(WinId(0).ScreenRect(true), Rect(5, 560, 30, 30));
    QCOMPARE(WinId(0).ScreenRect(false), Rect(100, 400, 200, 150));
    // Another board registered as current.
    WinId::SetCurrentBoard(scene.further[0].get());
    QCOMPARE(PuzWindowOf(101), scene.further[0].get());
    QCOMPARE(WinId(101).ScreenRect(), Rect(801, 2, 3, 4));
    QCOMPARE(WPuz::FrameRectF(false).x, 1.0f);
  }

  // Either the option or the gift player centres the frame, and keepAtCorner overrules both.
  void frameRectangle_data() {
    QTest::addColumn<bool>("centredOption");
    QTest::addColumn<bool>("giftPlayer");
    QTest::addColumn<bool>("keepAtCorner");
    QTest::addColumn<bool>("centred");
    QTest::newRow("at the top right") << false << false << false << false;
    QTest::newRow("centred") << true << false << false << true;
    QTest::newRow("centred for the gift player") << false << true << false << true;
    QTest::newRow("kept at the corner") << true << false << true << false;
    QTest::newRow("gift player kept at the corner") << false << true << true << false;
  }
  void frameRectangle() {
    QFETCH(bool, centredOption);
    QFETCH(bool, giftPlayer);
    QFETCH(bool, keepAtCorner);
    QFETCH(bool, centred);
    Scene scene(2);
    Desk().User().solutionFrameCentered.SetValue(Value(centredOption ? 1 : 0));
    Desk().giftPlayer = giftPlayer ? 1 : 0;
    const float f = Desk().Scaling().Factor();
    // The frame is the 120 x 60 picture plus 4 scaled units each way, truncated to whole pixels.
    // With a factor of 1 that is 124 x 64: centred at (338, 268) on the 800 x 600 board, or at x
    // 800 - 1 - 124 = 675 in the corner.
    const int w = int(120.0f + 4.0f * f), h = int(60.0f + 4.0f * f);
    const Rect frame = scene.main->ComputeFrameRect(keepAtCorner);
    // A failing QCOMPARE returns from the function at once, so the shared options are reset before
    // the comparison.
    Desk().User().solutionFrameCentered.SetValue(Value(0));
    Desk().giftPlayer = 0;
    QCOMPARE(frame,
             centred ? Rect((800 - w) / 2, (600 - h) / 2, w, h) : Rect(800 - 1 - w, 0, w, h));
  }

  // Two separate cases give an empty rectangle: no current puzzle at all, and a current puzzle
  // without a working picture.
  void frameWithoutAPicture() {
    Scene scene(2);
    Puzzle::SetCurrent(nullptr);
    QCOMPARE(scene.main->ComputeFrameRect(false), Rect());
    scene.puzzle.workingPicture.reset();
    Puzzle::SetCurrent(&scene.puzzle);
    QCOMPARE(scene.main->ComputeFrameRect(false), Rect());
  }

  void movingTheFrameRepaintsBothPlaces() {
    Scene scene(2);
    scene.main->solutionFrame = Rect(10, 10, 124, 64);
    // Drops whatever showing the window has logged, so that only the two repaints of the move
    // remain. The comparison also fixes their order: the old place first, then the new one.
    scene.main->log.invalidations.clear();
    scene.main->SetFrameRect(Rect(300, 200, 124, 64));
    QCOMPARE(scene.main->solutionFrame, Rect(300, 200, 124, 64));
    QCOMPARE(scene.main->log.invalidations,
             (QVector<Rect>{Rect(10, 10, 124, 64), Rect(300, 200, 124, 64)}));
  }

  void piecesAndWindows() {
    Scene scene(2);
    // Sends all six pieces to tray 1 first, as they start on the main board and would otherwise
    // count in its bounds.
    for (int i = 0; i < 6; ++i) scene.Place(i, Rect(0, 0, 40, 30), WinId(1));
    scene.Place(0, Rect(10, 10, 40, 30));
    scene.Place(3, Rect(100, 200, 40, 30));
    scene.Place(4, Rect(5, 5, 40, 30), WinId(0));
    // The bounds enclose pieces 0 and 3: x runs from 10 to 100 + 40 = 140 and y from 10 to 200 +
    // 30 = 230, hence 130 x 220. A window without pieces gives an empty rectangle.
    QCOMPARE(scene.main->PiecesBounds(), Rect(10, 10, 130, 220));
    QCOMPARE(scene.trayWindows[0]->PiecesBounds(), Rect(5, 5, 40, 30));
    QCOMPARE(scene.further[0]->PiecesBounds(), Rect());
    QVERIFY(scene.further[0]->IsFurtherBoard());
    QVERIFY(!scene.main->IsFurtherBoard());
    QVERIFY(!scene.trayWindows[0]->IsFurtherBoard());
    // A tray window answers with its tray's state, whatever its widget's.
    QVERIFY(!scene.trayWindows[0]->IsMinimized());
    scene.trays[0]->flags |= Tray::kMinimized;
    QVERIFY(scene.trayWindows[0]->IsMinimized());
  }

  void pieceOverlaps_data() {
    QTest::addColumn<int>("pieceWindow");
    QTest::addColumn<Rect>("piece");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<bool>("overlaps");
    // This piece spans x 790 to 829, so 10 pixels lie on the main board and 30 on screen 1, which
    // starts at 800. Its last pixel is (829, 129), which the 1 x 1 rectangle below hits exactly.
    const Rect border(790, 100, 40, 30);
    QTest::newRow("own window") << -1 << border << "main" << true << Rect() << true;
    QTest::newRow("own window, rectangle beside")
        << -1 << border << "main" << false << Rect(0, 0, 700, 600) << false;
    QTest::newRow("own window, rectangle over it")
        << -1 << border << "main" << false << Rect(829, 129, 1, 1) << true;
    QTest::newRow("reaching into screen 1") << -1 << border << "screen1" << true << Rect() << true;
    QTest::newRow("not reaching screen 2") << -1 << border << "screen2" << true << Rect() << false;
    QTest::newRow("from screen 1 into the board")
        << -2 << Rect(-20, 0, 40, 30) << "main" << true << Rect() << true;
    QTest::newRow("tray window under it")
        << -1 << Rect(150, 450, 40, 30) << "tray" << true << Rect() << false;
    QTest::newRow("piece in a tray over the board")
        << 0 << Rect(0, 0, 40, 30) << "main" << true << Rect() << false;
    // Boards see each other's pieces across the screen border, but a tray and a board do not, even
    // where they cover the same spot. In a tray only the tray's own pieces count.
    QTest::newRow("piece in the tray")
        << 0 << Rect(0, 0, 40, 30) << "tray" << true << Rect() << true;
  }
  void pieceOverlaps() {
    QFETCH(int, pieceWindow);
    QFETCH(Rect, piece);
    QFETCH(QString, window);
    QFETCH(bool, whole);
    QFETCH(Rect, rect);
    Scene scene(3);
    scene.Place(0, piece, WinId(pieceWindow));
    const auto* board = dynamic_cast<WPuz*>(scene.Named(window));
    QVERIFY(board);
    // A null rectangle asks about the whole window; otherwise the rectangle is in the coordinates
    // of the window asked.
    QTEST(OverlapsRect(*board, *scene.puzzle.GetPiece(0), whole ? nullptr : &rect), "overlaps");
  }

  // The distance from the lens centre is divided by the zoom, and the result stays in the window
  // the point came in. Point (30, 300) of screen 1 is (830, 300) on the screen, 40 right of the
  // centre; at zoom 2 that is 20, so x 810, or 10 on screen 1.
  void throughTheLens_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<Point>("at");
    QTest::addColumn<int>("id");
    QTest::addColumn<Point>("seen");
    QTest::addColumn<int>("seenId");
    // A lens of 200 centred at (790, 300) of the main board, over the
    // border of the first two screens.
    QTest::newRow("right of the centre")
        << true << 2.0f << Point(830, 300) - Point(800, 0) << -2 << Point(10, 300) << -2;
    QTest::newRow("left of the centre")
        << true << 2.0f << Point(750, 260) << -1 << Point(770, 280) << -1;
    // Offsets of -3 and 3 halve to -1.5 and 1.5 and truncate to -1 and 1, giving (789, 301);
    // rounding down would give 788 instead.
    QTest::newRow("truncated toward the centre")
        << true << 2.0f << Point(787, 303) << -1 << Point(789, 301) << -1;
    QTest::newRow("zoom 4") << true << 4.0f << Point(710, 300) << -1 << Point(770, 300) << -1;
    QTest::newRow("outside the lens")
        << true << 2.0f << Point(600, 300) << -1 << Point(600, 300) << -1;
    QTest::newRow("hidden") << false << 2.0f << Point(750, 260) << -1 << Point(750, 260) << -1;
    // A zoom of 0 leaves the point as it is, since there is nothing to divide by.
    QTest::newRow("no zoom") << true << 0.0f << Point(750, 260) << -1 << Point(750, 260) << -1;
  }
  void throughTheLens() {
    QFETCH(bool, shown);
    QFETCH(float, zoom);
    QFETCH(Point, at);
    QFETCH(int, id);
    Scene scene(2);
    Loupe loupe;
    loupe.flags = shown ? quint16(Loupe::kShown) : quint16(0);
    loupe.SetSizeAndZoom(200, zoom);
    loupe.centre = PosInWin(Point(790, 300), WinId::kMainBoard);
    QCOMPARE(loupe.LensRect(), Rect(690, 200, 200, 200));
    const PosInWin seen = loupe.MapThrough(PosInWin(at, id));
    QTEST(seen.point, "seen");
    QTEST(seen.id.Value(), "seenId");
  }

  void obstaclesOfTheBoard_data() {
    QTest::addColumn<ObstacleFlags>("flags");
    QTest::addColumn<bool>("hideEmptyTrays");
    QTest::addColumn<int>("countOfMinimized");
    QTest::addColumn<QVector<Rect>>("marked");
    // The grown frame gains a piece's width of 40 on the left and right and its height of 30 above
    // and below: 124 + 80 = 204 and 64 + 60 = 124. Its top becomes -30, outside the board.
    const Rect frame(600, 0, 124, 64), grown(560, -30, 204, 124),
        open = kTrayFrame[0], minimised = kTrayFrame[1], mini(0, 0, 80, 60),
        selection(50, 50, 100, 80);
    ObstacleFlags none, withFrame, withGrown, withTrays, withMini, withSelection;
    withFrame.frame = true;
    withGrown.frame = withGrown.growFrame = true;
    withTrays.openTrays = true;
    withMini.miniImage = true;
    withSelection.selection = true;
    QTest::newRow("a minimised tray always") << none << false << 0 << QVector<Rect>{minimised};
    // Tray 1 is minimised in all rows, so most rows hide empty trays to keep it out of their
    // expected list.
    QTest::newRow("empty minimised tray hidden") << none << true << 0 << QVector<Rect>{};
    QTest::newRow("minimised tray with pieces") << none << true << 2 << QVector<Rect>{minimised};
    QTest::newRow("frame") << withFrame << true << 0 << QVector<Rect>{frame};
    QTest::newRow("frame grown by a piece") << withGrown << true << 0 << QVector<Rect>{grown};
    QTest::newRow("grow alone asks nothing") << [] {
      ObstacleFlags f;
      f.growFrame = true;
      return f;
    }() << true << 0 << QVector<Rect>{};
    QTest::newRow("open trays") << withTrays << false << 0 << QVector<Rect>{open, minimised};
    QTest::newRow("mini image") << withMini << true << 0 << QVector<Rect>{mini};
    QTest::newRow("selection") << withSelection << true << 0 << QVector<Rect>{selection};
  }
  void obstaclesOfTheBoard() {
    QFETCH(ObstacleFlags, flags);
    QFETCH(bool, hideEmptyTrays);
    QFETCH(int, countOfMinimized);
    Scene scene(2);
    scene.main->solutionFrame = Rect(600, 0, 124, 64);
    // A mini image of 80 x 60 at the board's corner: half the picture, grown by 2.
    if (flags.miniImage)
      scene.puzzle.workingPicture.reset(spritetest::SolidPicture(156, 116, Color(90, 90, 90, 255)));
    scene.main->miniImagePos = Point(0, 0);
    TrackRect* track = new TrackRect(scene.main.get(), TrackParms(), Point(50, 50));
    track->width = 100;
    track->height = 80;
    scene.main->trackRect = track;
    scene.trays[1]->flags |= Tray::kMinimized;
    scene.trays[1]->count = countOfMinimized;
    Desk().User().hideEmptyTrays.SetValue(Value(hideEmptyTrays ? 1 : 0));
    OccupancyGrid grid(Size(800, 600), Size(10, 10));
    std::vector<Rect> listed;
    scene.main->MarkObstacles(grid, flags, &listed);
    Desk().User().hideEmptyTrays.SetValue(Value(0));
    // The board lets go of the rectangle before it is deleted by hand. Like the option above, this
    // happens before the first check that could leave the function.
    scene.main->trackRect = nullptr;
    delete track;
    QFETCH(QVector<Rect>, marked);
    // A tray is marked by its window's frame, decorations included, on the
    // main board at the screen's origin.
    QVector<Rect> expected = marked;
    for (Rect& r : expected)
      for (int n = 0; n < 2; ++n)
        if (r == kTrayFrame[n]) r = Rect(scene.trayWindows[n]->frameGeometry());
    QCOMPARE(QVector<Rect>(listed.begin(), listed.end()), expected);
    // The grid holds what was listed.
    for (const Rect& r : listed)
      QVERIFY(grid.IsCellUsed(Point(qMax(0, r.x) / 10, qMax(0, r.y) / 10)));
    // Cell (70, 55) is pixel (700, 550), the corner of tray 1's window. It must stay free when
    // that empty tray is hidden.
    if (listed.empty()) QVERIFY(!grid.IsCellUsed(Point(70, 55)));
  }

  // A tray window keeps only its mini image and its selection clear.
  void obstaclesOfATray() {
    Scene scene(2);
    TrayWindow& tray = *scene.trayWindows[0];
    tray.solutionFrame = Rect(0, 0, 50, 50);
    // Half of 76 x 56 is 38 x 28, and 2 more each way makes the expected 40 x 30.
    scene.puzzle.workingPicture.reset(spritetest::SolidPicture(76, 56, Color(90, 90, 90, 255)));
    tray.miniImagePos = Point(10, 10);
    scene.trays[1]->flags |= Tray::kMinimized;
    ObstacleFlags all;
    all.frame = all.growFrame = all.openTrays = all.miniImage = all.selection = true;
    OccupancyGrid grid(Size(200, 150), Size(10, 10));
    std::vector<Rect> marked;
    tray.MarkObstacles(grid, all, &marked);
    QCOMPARE(QVector<Rect>(marked.begin(), marked.end()), QVector<Rect>{Rect(10, 10, 40, 30)});
    // Without a list the grid is marked all the same.
    OccupancyGrid again(Size(200, 150), Size(10, 10));
    tray.MarkObstacles(again, all);
    // The image begins at (10, 10), so with cells of 10 pixels cell (1, 1) is the first one taken
    // and (0, 0) stays free.
    QVERIFY(again.IsCellUsed(Point(1, 1)));
    QVERIFY(!again.IsCellUsed(Point(0, 0)));
  }

  // The board command on a piece: its group goes once; the same command
  // again does nothing until the piece moved.
  void sendingAPiece() {
    Scene scene(2);
    auto* prior = WPuz::moveToWindow;
    // Only the request is tested, so the real move is replaced by the recorder. The earlier hook
    // is put back at the end, as it is shared by all windows.
    WPuz::moveToWindow = RecordSend;
    Piece* piece = scene.puzzle.GetPiece(2);
    scene.main->SendToWindow(WinId(0), piece);
    scene.main->SendToWindow(WinId(0), piece);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].pieces, QVector<IdxPiece>{2});
    QCOMPARE(sent[0].target, WinId(0));
    QVERIFY(!sent[0].finishFirst);
    // Both the piece's place and the target differ from the last request now, so this one goes
    // through and the count rises to two.
    piece->rect.x += 5;
    scene.main->SendToWindow(WinId(1), piece);
    QCOMPARE(sent.size(), 2);
    // Fixed pieces stay.
    scene.puzzle.GetPiece(3)->SetFlag(Piece::kAnchored, true);
    scene.puzzle.GetPiece(4)->SetFlag(Piece::kNailed, true);
    scene.main->SendToWindow(WinId(0), scene.puzzle.GetPiece(3));
    scene.main->SendToWindow(WinId(0), scene.puzzle.GetPiece(4));
    QCOMPARE(sent.size(), 2);

    // Without a piece: the one under the pointer, unless it is selected.
    {
      // (45, 5) lies in piece 1's cell. A piece found under the pointer is sent with finishFirst
      // set, unlike one handed over directly.
      desktest::InputScope input(Point(45, 5), 0);
      scene.main->SendToWindow(WinId(-2), nullptr);
      QCOMPARE(sent.size(), 3);
      QCOMPARE(sent[2].pieces, QVector<IdxPiece>{1});
      QVERIFY(sent[2].finishFirst);
    }
    {
      // The pieces fill just 120 x 60 at the corner, so nothing is under this point and nothing is
      // sent.
      desktest::InputScope input(Point(500, 500), 0);
      scene.main->SendToWindow(WinId(-2), nullptr);
    }
    {
      scene.puzzle.GetPiece(0)->SetFlag(Piece::kSelected, true);
      desktest::InputScope input(Point(5, 5), 0);
      scene.main->SendToWindow(WinId(-2), nullptr);
    }
    QCOMPARE(sent.size(), 3);
    WPuz::moveToWindow = prior;
  }

  // With a selection rectangle up, the selected pieces go, anchored ones
  // excepted, and the rectangle ends.
  void sendingTheSelection() {
    Scene scene(2);
    auto* prior = WPuz::moveToWindow;
    WPuz::moveToWindow = RecordSend;
    scene.main->trackRect = new TrackRect(scene.main.get(), TrackParms(), Point(0, 0));
    for (int i : {0, 2, 4}) scene.puzzle.GetPiece(i)->SetFlag(Piece::kSelected, true);
    scene.puzzle.GetPiece(4)->SetFlag(Piece::kAnchored, true);
    scene.main->SendToWindow(WinId(0), nullptr);
    // This test does not return to an event loop, so posted work is delivered by hand. Qt carries
    // out deleteLater only when its DeferredDelete events are sent, so they are flushed before
    // trackRect is checked.
    DispatchPosted(Application::Get(), true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WPuz::moveToWindow = prior;
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].pieces, (QVector<IdxPiece>{0, 2}));
    QCOMPARE(sent[0].target, WinId(0));
    QVERIFY(!scene.puzzle.GetPiece(0)->HasFlag(Piece::kSelected));
    QVERIFY(!scene.puzzle.GetPiece(2)->HasFlag(Piece::kSelected));
    // The anchored piece is left out of the set and also keeps its selection, while those sent
    // lose theirs.
    QVERIFY(scene.puzzle.GetPiece(4)->HasFlag(Piece::kSelected));
    QVERIFY(!scene.main->trackRect);
  }

  // What a piece repaints reaches every board that shows part of it while
  // further boards are in use; else only its own window.
  void repaintsOnEveryBoard_data() {
    QTest::addColumn<bool>("furtherInUse");
    QTest::addColumn<int>("window");
    QTest::addColumn<Rect>("piece");
    QTest::addColumn<QVector<Rect>>("onMain");
    QTest::addColumn<QVector<Rect>>("onScreen1");
    QTest::addColumn<QVector<Rect>>("onTray");
    // On screen 1 the second rectangle starts at 790 - 800 = -10. Boards log repaints in their own
    // coordinates, so the expected values differ by the window's origin.
    const Rect inside(100, 100, 40, 30), across(790, 100, 40, 30);
    QTest::newRow("inside the board")
        << true << -1 << inside << QVector<Rect>{inside} << QVector<Rect>{} << QVector<Rect>{};
    QTest::newRow("across two screens") << true << -1 << across << QVector<Rect>{across}
                                        << QVector<Rect>{Rect(-10, 100, 40, 30)} << QVector<Rect>{};
    QTest::newRow("across, one screen in use")
        << false << -1 << across << QVector<Rect>{across} << QVector<Rect>{} << QVector<Rect>{};
    QTest::newRow("from screen 1 back over the board")
        << true << -2 << Rect(-20, 0, 40, 30) << QVector<Rect>{Rect(780, 0, 40, 30)}
        << QVector<Rect>{Rect(-20, 0, 40, 30)} << QVector<Rect>{};
    // The tray stands at (100, 400), so the piece at (-20, 10) is at (80, 410) on the main board
    // and sticks out 20 pixels to the left. Both windows repaint the whole piece rectangle, not
    // just their part.
    QTest::newRow("out of a tray")
        << true << 0 << Rect(-20, 10, 40, 30) << QVector<Rect>{Rect(80, 410, 40, 30)}
        << QVector<Rect>{} << QVector<Rect>{Rect(-20, 10, 40, 30)};
    QTest::newRow("inside a tray") << true << 0 << Rect(20, 10, 40, 30) << QVector<Rect>{}
                                   << QVector<Rect>{} << QVector<Rect>{Rect(20, 10, 40, 30)};
  }
  void repaintsOnEveryBoard() {
    QFETCH(bool, furtherInUse);
    QFETCH(int, window);
    QFETCH(Rect, piece);
    Scene scene(2);
    // This marks further boards as in use on the desk. It is separate from the list of board
    // windows, which the Scene has filled already, so screen 1's board exists in both cases.
    Desk().mirrorBoards = furtherInUse ? 1 : 0;
    scene.Place(0, piece, WinId(window));
    // The logs are emptied after the piece is placed, so only the repaint asked for below is in
    // them.
    for (Board* board : {scene.main.get(), scene.further[0].get()}) board->log = boardtest::Log();
    scene.trayWindows[0]->log = boardtest::Log();
    scene.puzzle.GetPiece(0)->InvalidateRect();
    QTEST(scene.main->log.invalidations, "onMain");
    QTEST(scene.further[0]->log.invalidations, "onScreen1");
    QTEST(scene.trayWindows[0]->log.invalidations, "onTray");
  }

  void boardWindowAtAPoint_data() {
    QTest::addColumn<Point>("screenPoint");
    QTest::addColumn<bool>("skipMinimized");
    QTest::addColumn<QString>("window");
    QTest::newRow("board") << Point(50, 50) << false << "main";
    QTest::newRow("tray over the board") << Point(150, 450) << false << "tray";
    QTest::newRow("screen 2") << Point(2000, 10) << false << "screen2";
    // Tray 1's window covers x 700 to 759 and y 550 to 579, so this point hits it. When minimised
    // trays are skipped, the search goes on to the board beneath.
    QTest::newRow("minimised tray") << Point(710, 560) << false << "tray1";
    QTest::newRow("minimised tray passed over") << Point(710, 560) << true << "main";
  }
  void boardWindowAtAPoint() {
    QFETCH(Point, screenPoint);
    QFETCH(bool, skipMinimized);
    QFETCH(QString, window);
    Scene scene(3);
    scene.trays[1]->flags |= Tray::kMinimized;
    // Scene::Named knows only tray 0's window, so the second tray is resolved here.
    QWidget* expected = window == "tray1" ? scene.trayWindows[1].get() : scene.Named(window);
    QCOMPARE(static_cast<QWidget*>(Desk().BoardWindowAt(screenPoint, skipMinimized)), expected);
  }

  // Activating a tray window brings its tray to the front of the order;
  // the hand-over leaves both windows in a usable state.
  void activation() {
    Scene scene(2);
    Desk().TrayOrder().Add(0);
    Desk().TrayOrder().Add(1);
    scene.trayWindows[1]->Activate();
    QCOMPARE(Desk().TrayOrder().At(0), 1);
    QCOMPARE(Desk().TrayOrder().At(1), 0);
    // Activating a board leaves the tray order as it was, so tray 1 stays in front.
    scene.main->Activate();
    QCOMPARE(Desk().TrayOrder().At(0), 1);
    // SwitchActive brings its own window's tray to the front too. A null other window is accepted,
    // and the final count of two shows that trays are moved within the order, not added again.
    scene.trayWindows[0]->SwitchActive(scene.main.get());
    QCOMPARE(Desk().TrayOrder().At(0), 0);
    scene.main->SwitchActive(nullptr);
    QCOMPARE(Desk().TrayOrder().Count(), 2);
  }
};

ZE4_TEST(TestBoardGeometry)
#include "test_BoardGeometry.moc"
