/*
 * Checks how rectangles and pieces that lie outside the boards are brought back into view. Boards
 * sets up a row of board windows and a tray window on made-up screens, so the expected places can
 * be worked out by hand. The first tests put plain rectangles through the shared app's
 * FitToWindows and ResolveOnSecoMons; the later ones move real pieces out of view and call
 * KwSprite::EnsureVisible. Coordinates change between window and screen along the way: board n,
 * counted from 0, begins at 400 * n on the screen, and its window id is -1 - n.
 */
#include <QtTest/QtTest>
#include <memory>

#include "app/graphics/Tray.h"
#include "board/KwAppDesk.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/puzzle/PicturedGridKit.h"
#include "board/Sprite.h"
#include "puzzle/Piece.h"

namespace {

// Three boards side by side, 400 x 300 each (the main board, then the
// mirror boards of screens 1 and 2), and a tray below the main board.
struct Boards {
  // The screens are set up in the initialiser list, before any window is made. The tray is
  // registered with the shared app before its window is built on it.
  explicit Boards(int count = 3) : screens(ScreenList(count), 0.25f) {
    desktest::Shared()->Windows().trays.Add(tray = new Tray(1));
    for (int i = 0; i < count; ++i)
      boards.emplace_back(boardtest::MakeBoard(i == 0 ? WinId(WinId::kMainBoard) : WinId::MirrorBoard(i),
                                               Rect(400 * i, 0, 400, 300)));
    trayWindow.reset(new boardtest::TrayWindow(Rect(100, 320, 100, 80), *tray, nullptr, WPrms()));
  }
  // Gives count + 1 screens: one for each board, and a last one under the main board, at (0, 300),
  // where the tray window stands.
  static QVector<Rect> ScreenList(int count) {
    QVector<Rect> list;
    for (int i = 0; i < count; ++i) list << Rect(400 * i, 0, 400, 300);
    list << Rect(0, 300, 400, 300);
    return list;
  }
  // The order of the members matters: they are destroyed from the last to the first, so the tray
  // window and the boards go while the screens still exist.
  testscreen::ScreenScope screens;
  Tray* tray = nullptr;
  std::vector<std::unique_ptr<boardtest::Board>> boards;
  std::unique_ptr<boardtest::TrayWindow> trayWindow;
};

}  // namespace

class TestSpriteTrack : public QObject {
  Q_OBJECT

 private slots:
  void init() { desktest::Shared()->Refresh(); }
  void cleanup() { desktest::Shared()->Refresh(); }

  // Checks the set-up itself. The numbers in the tests below hold only if the windows really stand
  // at these places, so look here first when several of them fail.
  void windowsStandWhereAsked() {
    Boards desk;
    QCOMPARE(desk.boards[2]->ScreenRect(), Rect(800, 0, 400, 300));
    QCOMPARE(desk.trayWindow->ScreenRect(), Rect(100, 320, 100, 80));
    QCOMPARE(WinId(1).GetWindow(), desk.trayWindow.get());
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
    WinFitRequest request(window, rect);
    request.flags = quint16(flags);
    WinFitRequest& answer = desktest::Shared()->FitToWindows(request);
    // The answer is the request itself, filled in, not a copy.
    QCOMPARE(&answer, &request);
    QCOMPARE(request.adjusted, adjusted);
    QTEST((request.flags & WinFitRequest::kMoved) != 0, "moved");
    // The rectangle asked for stays as it was; the place found is in fitted.
    QCOMPARE(request.rect, rect);
    // With nothing adjusted, fitted is not looked at, so the last two columns of such rows play no
    // part.
    if (!adjusted) return;
    QTEST(request.fitted.id.Value(), "fittedId");
    QTEST(request.fitted.ToScreen(), "fitted");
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
    // The call changes rect in place, so the check on the next line sees the result; the two can't
    // be swapped.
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
    // The cell's corner is not the piece's position. The offset is taken off before the move and
    // added again when the end is read, so the rows can speak of the cell alone.
    const Point cellOffset = piece->GetRotatedCellRect().TopLeft() - piece->GetPos();
    piece->MoveTo(PosInWin(at - cellOffset, window), true);
    piece->SetToShow(true);
    KwSprite::EnsureVisible(*piece);
    QTEST(piece->GetWindow().Value(), "endWindow");
    QTEST(PosInWin(piece->GetPos() + cellOffset, piece->GetWindow()).ToScreen(), "endOnScreen");
    // The request to show the piece has been met, so its flag must be gone.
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
    // Only the first piece was placed; this brings the linked one to its side, 40 to the right.
    a->ArrangePosConnecteds();
    const Point apart = b->CellRectIn(WinId::kScreen).TopLeft() - a->CellRectIn(WinId::kScreen).TopLeft();
    QCOMPARE(apart, Point(40, 0));
    a->SetToShow(true);
    b->SetToShow(true);
    // Called on the farther piece, yet the nearer is the one fitted: the choice does not depend on
    // which piece of the group is passed.
    KwSprite::EnsureVisible(*b);
    QTEST(a->CellRectIn(WinId::kScreen).TopLeft(), "firstEnd");
    QCOMPARE(b->CellRectIn(WinId::kScreen).TopLeft() - a->CellRectIn(WinId::kScreen).TopLeft(), apart);
    QVERIFY(!a->HasFlag(Piece::kToShow) && !b->HasFlag(Piece::kToShow));
  }
};

ZE4_TEST(TestSpriteTrack)
#include "test_SpriteTrack.moc"
