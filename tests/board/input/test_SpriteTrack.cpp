#include <QtTest/QtTest>
#include <memory>

#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/SoundsAndNotices.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "puzzle/model/Pieces.h"
#include "tests/puzzle/PicturedGridKit.h"
#include "board/input/Sprite.h"
#include "puzzle/model/Piece.h"

// Readable failures.
char* toString(const Rect& r) {
  return QTest::toString(QString("Rect(%1, %2, %3, %4)").arg(r.x).arg(r.y).arg(r.width).arg(r.height));
}
char* toString(const Point& p) { return QTest::toString(QString("Point(%1, %2)").arg(p.x).arg(p.y)); }

namespace {

// The desk's boards stand this far from the screen's corner: the offscreen
// platform keeps a window's frame on the screen. The tests give screen
// positions from here.
const Point kOrigin(10, 10);
Point OnScreen(const Point& p) { return p + kOrigin; }
Rect OnScreen(const Rect& r) { return Rect(r.x + kOrigin.x, r.y + kOrigin.y, r.width, r.height); }
Point FromScreen(const Point& p) { return p - kOrigin; }

// A board that notes to which window it hands the mouse.
class Board : public boardtest::Noting<WPuz> {
 public:
  using Noting::Noting;
  void HandOverMouse(WPuz& to) override {
    handovers << to.GetWinId().Value();
    WPuz::HandOverMouse(to);
  }
  QVector<int> handovers;
};

// Three boards side by side, 400 x 300 each (the main board, then the
// mirror boards of screens 1 and 2), and a tray below the main board.
struct Boards {
  explicit Boards(int count = 3) : screens(ScreenList(count), 0.25f) {
    desktest::Shared()->Windows().trays.Add(tray = new Tray(1));
    for (int i = 0; i < count; ++i)
      boards.emplace_back(new Board(OnScreen(Rect(400 * i, 0, 400, 300)),
                                    i == 0 ? WinId(WinId::kMainBoard) : WinId::MirrorBoard(i), nullptr, WPrms()));
    trayWindow.reset(new boardtest::TrayWindow(OnScreen(Rect(100, 320, 100, 80)), *tray, nullptr, WPrms()));
  }
  static QVector<Rect> ScreenList(int count) {
    QVector<Rect> list;
    for (int i = 0; i < count; ++i) list << Rect(400 * i, 0, 400, 300);
    return list;
  }
  testscreen::ScreenScope screens;
  Tray* tray = nullptr;
  std::vector<std::unique_ptr<Board>> boards;
  std::unique_ptr<boardtest::TrayWindow> trayWindow;
};

// The pointer seams, the sound slots and the clock of one drag; the clash
// mark starts long past.
class DragScope : public NullSoundsAndNotices {
 public:
  DragScope() : prior(BoardRoles::Installed()), priorWarp(WPuz::warpPointer),
                priorPointer(Sprite::systemPointer) {
    current = this;
    BoardRoles::Install(BoardRoles::PlayedBy(this));
    WPuz::warpPointer = [](const Point& at) { current->warps << at; };
    Sprite::systemPointer = [] { return current->pointer; };
    KwSprite::ClashMark() = TimeMark();
    clock.Advance(1000);
  }
  ~DragScope() override {
    BoardRoles::Install(prior);
    WPuz::warpPointer = priorWarp;
    Sprite::systemPointer = priorPointer;
    current = nullptr;
  }
  void PlaySound(int slot) override { sounds << slot; }

  testclock::ClockScope clock;
  QVector<Point> warps;
  QVector<int> sounds;
  Point pointer;

 private:
  static inline DragScope* current = nullptr;
  BoardRoleSet prior;
  void (*priorWarp)(const Point&);
  Point (*priorPointer)();
};

// A detached sprite (no shadow: its picture is the piece's 40 x 30) of one
// piece, held 10 pixels in from its corner.
struct Carried {
  Carried(Boards& desk, int board, const Point& at) : puzzle(1, 1) {
    Piece* piece = puzzle.GetPiece(0);
    const WinId id = desk.boards[board]->GetWinId();
    piece->MoveTo(PosInWin(at, id), true);
    sprite = std::make_unique<KwSprite>(desk.boards[board].get(), new Pieces(&puzzle, piece), Degree(0), true,
                                        false);
    sprite->grabOffset = Point(10, 10);
    for (auto& b : desk.boards) b->log = boardtest::Log();
  }
  // Where the sprite stands, from the desk's corner.
  Point At() const { return FromScreen(sprite->pos.ToScreen()); }
  picturetest::PicturedGrid puzzle;
  std::unique_ptr<KwSprite> sprite;
};

}  // namespace

class TestSpriteTrack : public QObject {
  Q_OBJECT

 private slots:
  void init() { desktest::Shared()->Refresh(); }
  void cleanup() { desktest::Shared()->Refresh(); }

  void windowsStandWhereAsked() {
    Boards desk;
    QCOMPARE(desk.boards[2]->ScreenRect(), OnScreen(Rect(800, 0, 400, 300)));
    QCOMPARE(desk.trayWindow->ScreenRect(), OnScreen(Rect(100, 320, 100, 80)));
    QCOMPARE(WinId(1).GetWindow(), static_cast<QWidget*>(desk.trayWindow.get()));
  }

  // Rectangles on the screen; the fitted corner is given on the screen.
  void fitToWindows_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("adjusted");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("fittedId");
    QTest::addColumn<Point>("fitted");
    const int stay = WinFitRequest::kStayInTray;
    QTest::newRow("inside its board") << -1 << Rect(10, 10, 50, 40) << 0 << 0 << false << -1 << Point();
    QTest::newRow("wholly on the next board: sent there")
        << -1 << Rect(450, 100, 50, 40) << 0 << 1 << true << -2 << Point(450, 100);
    QTest::newRow("straddling two boards stays") << -1 << Rect(380, 100, 50, 40) << 0 << 0 << false << -1 << Point();
    QTest::newRow("beyond the last board: pulled back")
        << -3 << Rect(1180, 100, 50, 40) << 0 << 1 << false << -3 << Point(1150, 100);
    QTest::newRow("below the boards: the nearest place")
        << -1 << Rect(420, 350, 50, 40) << 0 << 1 << false << -2 << Point(420, 260);
    QTest::newRow("tray: sent to a board") << 1 << Rect(20, 20, 30, 30) << 0 << 1 << true << -1 << Point(20, 20);
    QTest::newRow("tray: kept in the tray") << 1 << Rect(20, 20, 30, 30) << stay << 1 << false << 1
                                            << Point(100, 320);
  }
  void fitToWindows() {
    QFETCH(int, window);
    QFETCH(Rect, rect);
    QFETCH(int, flags);
    QFETCH(int, adjusted);
    Boards desk;
    WinFitRequest request(window, OnScreen(rect));
    request.flags = quint16(flags);
    WinFitRequest& answer = desktest::Shared()->FitToWindows(request);
    QCOMPARE(&answer, &request);
    QCOMPARE(request.adjusted, adjusted);
    QTEST((request.flags & WinFitRequest::kMoved) != 0, "moved");
    QCOMPARE(request.rect, OnScreen(rect));
    if (!adjusted) return;
    QTEST(request.fitted.id.Value(), "fittedId");
    QTEST(FromScreen(request.fitted.ToScreen()), "fitted");
  }

  // Rectangles in the coordinates of the window asked for, and given back in
  // them, even when the place found lies on another board.
  void resolveOnSecoMons_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<Rect>("result");
    QTest::newRow("in view") << -1 << Rect(10, 10, 50, 40) << false << Rect(10, 10, 50, 40);
    QTest::newRow("straddling, from the mirror board")
        << -2 << Rect(-20, 100, 50, 40) << false << Rect(-20, 100, 50, 40);
    QTest::newRow("beyond the last board") << -3 << Rect(380, 100, 50, 40) << true << Rect(350, 100, 50, 40);
    QTest::newRow("found on another board") << -3 << Rect(-380, 350, 50, 40) << true << Rect(-380, 260, 50, 40);
  }
  void resolveOnSecoMons() {
    QFETCH(int, window);
    QFETCH(Rect, rect);
    Boards desk;
    QTEST(desktest::Shared()->ResolveOnSecoMons(rect, window), "moved");
    QTEST(rect, "result");
  }

  // Cells are given on the screen.
  // A lone piece (40 x 30) comes back to the nearest board, its cell
  // reaching at most half its size beyond the edge; a piece on a mirror
  // board that no longer exists goes to the main board first.
  void ensureVisibleAlone_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<Point>("at");
    QTest::addColumn<int>("endWindow");
    QTest::addColumn<Point>("endOnScreen");
    QTest::newRow("inside stays") << -1 << Point(100, 100) << -1 << Point(100, 100);
    QTest::newRow("half out stays") << -3 << Point(380, 100) << -3 << Point(1180, 100);
    QTest::newRow("beyond the last board") << -1 << Point(1300, 50) << -3 << Point(1180, 50);
    QTest::newRow("below the boards") << -2 << Point(20, 500) << -2 << Point(420, 285);
    QTest::newRow("on a closed mirror board") << -5 << Point(100, 100) << -1 << Point(100, 100);
  }
  void ensureVisibleAlone() {
    QFETCH(int, window);
    QFETCH(Point, at);
    Boards desk;
    picturetest::PicturedGrid puzzle(1, 2);
    Piece* piece = puzzle.GetPiece(0);
    const Point cellOffset = piece->GetRotatedCellRect().TopLeft() - piece->GetPos();
    piece->MoveTo(PosInWin(at - cellOffset, window), true);
    piece->SetToShow(true);
    KwSprite::EnsureVisible(*piece);
    QTEST(piece->GetWindow().Value(), "endWindow");
    QTEST(FromScreen(PosInWin(piece->GetPos() + cellOffset, piece->GetWindow()).ToScreen()), "endOnScreen");
    QVERIFY(!piece->HasFlag(Piece::kToShow));
  }

  // A group moves only when none of its pieces is inside the boards; then
  // the nearest piece is fitted and the other follows it.
  void ensureVisibleGroup_data() {
    QTest::addColumn<Point>("first");
    QTest::addColumn<Point>("firstEnd");
    QTest::newRow("one piece inside: nothing moves") << Point(1170, 50) << Point(1170, 50);
    QTest::newRow("both out: the nearer is fitted") << Point(1250, 50) << Point(1180, 50);
  }
  void ensureVisibleGroup() {
    QFETCH(Point, first);
    Boards desk;
    picturetest::PicturedGrid puzzle(1, 2);
    puzzle.Link(0, 1);
    Piece* a = puzzle.GetPiece(0);
    Piece* b = puzzle.GetPiece(1);
    const Point cellOffset = a->GetRotatedCellRect().TopLeft() - a->GetPos();
    a->MoveTo(PosInWin(first - cellOffset, WinId::kMainBoard), true);
    a->ArrangePosConnecteds();
    const Point apart = b->CellRectIn(WinId::kScreen).TopLeft() - a->CellRectIn(WinId::kScreen).TopLeft();
    QCOMPARE(apart, Point(40, 0));
    a->SetToShow(true);
    b->SetToShow(true);
    KwSprite::EnsureVisible(*b);
    QTEST(FromScreen(a->CellRectIn(WinId::kScreen).TopLeft()), "firstEnd");
    QCOMPARE(Point(b->CellRectIn(WinId::kScreen).TopLeft() - a->CellRectIn(WinId::kScreen).TopLeft()), apart);
    QVERIFY(!a->HasFlag(Piece::kToShow) && !b->HasFlag(Piece::kToShow));
  }

  // Positions on the screen; the sprite starts on the board given, its
  // picture 40 x 30.
  void track_data() {
    QTest::addColumn<int>("board");
    QTest::addColumn<Point>("from");
    QTest::addColumn<Point>("to");
    QTest::addColumn<int>("endId");
    QTest::addColumn<Point>("end");
    QTest::addColumn<QVector<Point>>("warps");
    QTest::addColumn<int>("sounds");
    QTest::addColumn<QVector<int>>("handovers");
    const QVector<Point> none;
    QTest::newRow("within the board") << 0 << Point(100, 100) << Point(150, 120) << -1 << Point(150, 120) << none
                                      << 0 << QVector<int>{};
    QTest::newRow("straddling, held on the board")
        << 0 << Point(100, 100) << Point(380, 100) << -1 << Point(380, 100) << none << 0 << QVector<int>{};
    QTest::newRow("straddling, held on the next board")
        << 0 << Point(100, 100) << Point(395, 100) << -2 << Point(395, 100) << none << 0 << QVector<int>{-2};
    QTest::newRow("wholly onto the next board")
        << 0 << Point(100, 100) << Point(500, 100) << -2 << Point(500, 100) << QVector<Point>{Point(510, 110)} << 0
        << QVector<int>{-2};
    QTest::newRow("beyond the last board: held at the edge")
        << 2 << Point(1100, 100) << Point(1190, 100) << -3 << Point(1160, 100) << QVector<Point>{Point(1170, 110)}
        << 1 << QVector<int>{};
    QTest::newRow("a little beyond: no clash")
        << 2 << Point(1100, 100) << Point(1165, 100) << -3 << Point(1160, 100) << QVector<Point>{Point(1170, 110)}
        << 0 << QVector<int>{};
    QTest::newRow("below the boards") << 0 << Point(100, 100) << Point(100, 290) << -1 << Point(100, 270)
                                      << QVector<Point>{Point(110, 280)} << 1 << QVector<int>{};
  }
  void track() {
    QFETCH(int, board);
    QFETCH(Point, from);
    QFETCH(Point, to);
    Boards desk;
    DragScope drag;
    Carried carried(desk, board, desk.boards[board]->mapFromGlobal(OnScreen(from).ToQPoint()));
    QCOMPARE(carried.At(), from);
    carried.sprite->Track(PosInWin(OnScreen(to), WinId::kScreen), false, false);
    QTEST(carried.sprite->pos.id.Value(), "endId");
    QTEST(carried.At(), "end");
    QVector<Point> warps;
    for (const Point& at : drag.warps) warps << FromScreen(at);
    QTEST(warps, "warps");
    QTEST(int(drag.sounds.count(KwSprite::kClashSound)), "sounds");
    QTEST(desk.boards[board]->handovers, "handovers");
  }

  // The clash sounds at most once in 250 ms, however often the edge is hit.
  void clashIsRateLimited() {
    Boards desk;
    DragScope drag;
    Carried carried(desk, 2, Point(300, 100));
    const Point beyond[] = {Point(1190, 100), Point(1195, 100), Point(1190, 110)};
    for (const Point& at : beyond) {
      carried.sprite->Track(PosInWin(OnScreen(at), WinId::kScreen), false, false);
      drag.clock.Advance(100);
    }
    QCOMPARE(drag.sounds, QVector<int>{KwSprite::kClashSound});
    drag.clock.Advance(60);
    carried.sprite->Track(PosInWin(OnScreen(Point(1195, 100)), WinId::kScreen), false, false);
    QCOMPARE(drag.sounds.size(), 2);
    QCOMPARE(drag.warps.size(), 4);
  }

  // One repaint at once per frame on each board the area meets: what the
  // sprite left and entered, doubled about its centre.
  void oneDoubledRepaintPerFrame() {
    Boards desk;
    DragScope drag;
    Carried carried(desk, 0, Point(100, 100));
    carried.sprite->Track(PosInWin(OnScreen(Point(150, 120)), WinId::kScreen), false, false);
    QCOMPARE(desk.boards[0]->log.repaints, QVector<Rect>{Rect(55, 75, 180, 100)});
    QVERIFY(desk.boards[0]->log.invalidations.isEmpty());
    QVERIFY(desk.boards[1]->log.repaints.isEmpty());
    // Across the border both boards repaint, each its own part.
    carried.sprite->Track(PosInWin(OnScreen(Point(370, 120)), WinId::kScreen), false, false);
    QCOMPARE(desk.boards[0]->log.repaints.size(), 2);
    QCOMPARE(desk.boards[1]->log.repaints.size(), 1);
    QCOMPARE(desk.boards[1]->log.repaints[0], Rect(-380, 105, 520, 60));
    // Standing still repaints nothing.
    carried.sprite->Track(carried.sprite->pos, false, false);
    QCOMPARE(desk.boards[0]->log.repaints.size(), 2);
  }

  // Following the pointer never pulls it back, even beyond every board.
  void trackCursorNeverWarps() {
    Boards desk;
    DragScope drag;
    Carried carried(desk, 2, Point(300, 100));
    drag.pointer = OnScreen(Point(1300, 200));
    carried.sprite->TrackCursor();
    QVERIFY(drag.warps.isEmpty());
    QVERIFY(drag.sounds.isEmpty());
    QCOMPARE(carried.At(), Point(1290, 190));
  }

  // Keep-window leaves the sprite in its window over another one.
  void keepWindowStays() {
    Boards desk;
    DragScope drag;
    Carried carried(desk, 0, Point(100, 100));
    carried.sprite->Track(PosInWin(OnScreen(Point(395, 100)), WinId::kScreen), false, true);
    QCOMPARE(carried.sprite->pos.id, WinId(WinId::kMainBoard));
    QCOMPARE(carried.At(), Point(395, 100));
    QVERIFY(desk.boards[0]->handovers.isEmpty());
  }

  // A sprite over a tray is fitted against the board the picture overlaps
  // most; beside every board there is none.
  void trayFitsAgainstTheBoardBeneath() {
    Boards desk;
    DragScope drag;
    Carried carried(desk, 0, Point(100, 100));
    carried.sprite->pos = PosInWin(Point(10, 10), WinId(1));
    QCOMPARE(carried.At(), Point(110, 330));
    QCOMPARE(carried.sprite->ChooseWindow(), WinId(WinId::kNone));
    carried.sprite->pos = PosInWin(Point(10, -30), WinId(1));
    QCOMPARE(carried.sprite->ChooseWindow(), WinId(WinId::kMainBoard));
  }

  // Handing the mouse to a tray brings the tray to the front and hides the
  // pointer there; no grab is taken that no press made.
  void handOverToATray() {
    Boards desk;
    desktest::Shared()->TrayOrder() << 4 << 1;
    desk.boards[0]->WPuz::HandOverMouse(*desk.trayWindow);
    QCOMPARE(desktest::Shared()->TrayOrder().At(0), 1);
    QCOMPARE(desktest::Shared()->TrayOrder().Count(), 2);
    QCOMPARE(desk.trayWindow->cursor().shape(), Qt::BlankCursor);
    QVERIFY(!QWidget::mouseGrabber());
  }
};

ZE4_TEST(TestSpriteTrack)
#include "test_SpriteTrack.moc"

