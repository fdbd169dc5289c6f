/*
 * Checks the tray windows: their commands, edge resizing, moving, tips, painting and smallest
 * size. Most tests build a TrayScene, bring a tray into a state, send an event to its window and
 * compare the tray, its pieces or the window afterwards. Commands that change the state do so in
 * two steps: the one sent merely posts a copy, and the tray changes when DeliverPosted runs. A
 * change of state replaces the window, so a window must be fetched again after it. Pieces are
 * followed in window and in screen coordinates, since a moving window edge changes the first while
 * the second must stay.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "app/SecoMonsUpdateLock.h"
#include "board/desk/KwAppDesk.h"
#include "board/trays/Tray.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

namespace {

// Until this runs, posted commands have no effect; tests use the gap to check that nothing has
// changed too early.
void DeliverPosted() { DispatchPosted(Application::Get(), true); }

enum State { Minimised, Open, Maximised };

// The sprite tests' scene (a 2 x 2 grid of 40 x 30 pieces, the board at
// (0, 0) with 800 x 600 on the first of two screens) with the six trays of
// a game; tray 0's open place is (300, 200) with 300 x 200.
struct TrayScene {
  // The scene member is already built when this body runs, so the trays are created in a complete
  // desk. All six get the same open place, and open trays therefore lie on top of each other.
  TrayScene() {
    BoardTray::CreateTrays();
    for (int n = 0; n < 6; ++n) T(n).openRect = Rect(300, 200, 300, 200);
  }
  BoardTray& T(int n) { return *BoardTray::Of(desktest::Shared()->Windows().trays.At(n)); }
  // Looks the window up at each call. Don't hold the reference across a change of state: the old
  // window is destroyed, as the QPointer checks below show.
  WTray& View(int n = 0) { return *T(n).TrayWindow(); }
  // Expects a minimised tray, as the scene leaves it, and so does nothing for Minimised. A tray is
  // opened before it is maximised. The tray is called directly, so nothing needs delivering
  // afterwards.
  void Bring(int n, State state) {
    if (state == Open || state == Maximised) T(n).Open();
    if (state == Maximised) T(n).Maximize();
  }
  State Of(int n) { return T(n).IsMinimized() ? Minimised : T(n).IsMaximized() ? Maximised : Open; }
  Piece* P(int index) { return scene.puzzle.GetPiece(index); }
  // The piece's top-left on the screen.
  Point OnScreen(int index) { return P(index)->GetPosInWin().ToScreen(); }
  // Links two neighbours by setting a bit in both masks, each at the other piece's index among its
  // neighbours; index 2, for example, sets 1 << 2 = 4. It moves nothing, so the test must place
  // the pieces side by side itself.
  void Link(int a, int b) {
    P(a)->linkMask = qint16(P(a)->linkMask | (1 << P(a)->IndexOfNeighbour(P(b))));
    P(b)->linkMask = qint16(P(b)->linkMask | (1 << P(b)->IndexOfNeighbour(P(a))));
  }

  spritetest::Scene scene;
};

}  // namespace

// Lets State be used as a column of test data. The macro specialises a Qt template and so has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(State)

class TestTrayWindow : public QObject {
  Q_OBJECT

 private slots:
  // --- Commands ---

  void stateCommandsActOnlyOnThePostedCopy_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<State>("from");
    QTest::addColumn<State>("to");
    QTest::newRow("open") << int(WTray::CmdOpen) << Minimised << Open;
    QTest::newRow("minimise") << int(WTray::CmdMinimizeTray) << Open << Minimised;
    QTest::newRow("toggle a minimised tray") << int(WTray::CmdToggleOpen) << Minimised << Open;
    QTest::newRow("toggle an open tray") << int(WTray::CmdToggleOpen) << Open << Minimised;
    QTest::newRow("minimise unless minimised: open")
        << int(WTray::CmdMinimizeUnlessMinimized) << Open << Minimised;
    QTest::newRow("maximise an open tray") << int(WTray::CmdToggleMaximized) << Open << Maximised;
    QTest::newRow("restore a maximised tray")
        << int(WTray::CmdToggleMaximized) << Maximised << Open;
  }
  void stateCommandsActOnlyOnThePostedCopy() {
    QFETCH(int, command);
    QFETCH(State, from);
    QFETCH(State, to);
    TrayScene trays;
    trays.Bring(0, from);
    // A QPointer turns null when its widget is destroyed, which is how the test tells a new window
    // from one that was kept.
    QPointer<WTray> before = &trays.View();
    SendCommand(before, IdNum(command), 0);
    // After the direct send the tray must be unchanged and its window alive; the change comes with
    // the delivery below.
    QCOMPARE(trays.Of(0), from);
    QVERIFY(before);
    DeliverPosted();
    QCOMPARE(trays.Of(0), to);
    // The change ended with a fresh window.
    QVERIFY(!before);
  }

  void aMinimisedTrayIsNotMinimisedAgain() {
    TrayScene trays;
    QPointer<WTray> before = &trays.View();
    // Posted right away, so this is the copy that acts. The window must survive: not even a
    // rebuild into the same state is allowed.
    PostCommand(before, IdNum(WTray::CmdMinimizeUnlessMinimized), 0);
    DeliverPosted();
    QVERIFY(before);
    QVERIFY(trays.T(0).IsMinimized());
  }

  void theCloseButtonMinimises() {
    TrayScene trays;
    trays.Bring(0, Open);
    QPointer<WTray> view = &trays.View();
    // close() returns false because the window refuses the close event. It stays open and visible
    // until the posted minimise is delivered.
    QVERIFY(!view->close());
    QVERIFY(view && view->isVisible());
    QVERIFY(trays.T(0).IsOpen());
    DeliverPosted();
    QVERIFY(trays.T(0).IsMinimized());
  }

  void aDoubleClickOnAnEmptySpotToggles_data() {
    QTest::addColumn<State>("from");
    QTest::addColumn<bool>("onPiece");
    QTest::addColumn<State>("to");
    QTest::newRow("open, empty spot") << Open << false << Minimised;
    QTest::newRow("open, on a piece: the board's") << Open << true << Open;
    // A piece under the pointer makes no difference to a minimised tray: the double click opens it
    // all the same.
    QTest::newRow("minimised square") << Minimised << true << Open;
  }
  void aDoubleClickOnAnEmptySpotToggles() {
    QFETCH(State, from);
    QFETCH(bool, onPiece);
    QFETCH(State, to);
    TrayScene trays;
    trays.Bring(0, from);
    const Point at(10, 10);
    if (onPiece) {
      // The shared list holds rectangles in main board coordinates, so the click is converted
      // first. The conversion must follow Bring(), as it depends on where the window then stands.
      // The rectangle begins 5 pixels left of and above the click and so contains it.
      const Point onBoard = PosInWin(at, WinId(0)).ToWin(WinId(WinId::kMainBoard));
      desktest::Shared()->pieces << Rect(onBoard.x - 5, onBoard.y - 5, 40, 30);
    }
    EvnMou click;
    click.action = UsrMouDoubleClick;
    click.code = 0;
    click.pos = at;
    SendEvn(click, &trays.View());
    DeliverPosted();
    QCOMPARE(trays.Of(0), to);
  }

  void aSystemMinimiseBecomesATrayMinimise_data() {
    QTest::addColumn<bool>("rebuilding");
    QTest::addColumn<State>("to");
    QTest::newRow("by the player") << false << Minimised;
    QTest::newRow("while the window is replaced") << true << Open;
  }
  void aSystemMinimiseBecomesATrayMinimise() {
    QFETCH(bool, rebuilding);
    QFETCH(State, to);
    TrayScene trays;
    trays.Bring(0, Open);
    // Marks the hide as part of replacing the window, which must not be taken for the player's
    // minimise.
    if (rebuilding) trays.T(0).flags |= Tray::kRebuilding;
    trays.View().setWindowState(Qt::WindowMinimized);
    EvnShow hide(false);
    SendEvn(hide, &trays.View());
    // Cleared before the delivery, so the second row passes only if the hide was already ignored
    // when it arrived; a posted minimise would now go through.
    trays.T(0).flags &= ~Tray::kRebuilding;
    DeliverPosted();
    QCOMPARE(trays.Of(0), to);
  }

  void piecesToBoardKeepTheirScreenPlace_data() {
    QTest::addColumn<bool>("nailed");
    QTest::addColumn<State>("to");
    QTest::newRow("all pieces go, the tray minimises") << false << Minimised;
    QTest::newRow("a nailed group stays, the tray stays open") << true << Open;
  }
  void piecesToBoardKeepTheirScreenPlace() {
    QFETCH(bool, nailed);
    QFETCH(State, to);
    TrayScene trays;
    trays.Bring(0, Open);
    trays.scene.Place(0, Point(10, 20), WinId(0));
    trays.scene.Place(3, Point(150, 100), WinId(0));
    if (nailed) trays.P(3)->SetFlag(Piece::kNailed, true);
    // With the tray's contents at (300, 200), the piece at (10, 20) is at (310, 220) on the
    // screen. It must have the same place once it belongs to the board.
    const Point before = trays.OnScreen(0);
    SendCommand(&trays.View(), IdNum(WTray::CmdPiecesToBoard), 0);
    // The pieces change windows during the send itself; only the minimising waits for the
    // delivery.
    QCOMPARE(trays.P(0)->GetWindow(), WinId(WinId::kMainBoard));
    QCOMPARE(trays.OnScreen(0), before);
    QCOMPARE(trays.P(3)->GetWindow(), nailed ? WinId(0) : WinId(WinId::kMainBoard));
    DeliverPosted();
    QCOMPARE(trays.Of(0), to);
  }

  // --- The mini image's cover ---

  void openingNotesTheMiniImageCoverWhenShown_data() {
    QTest::addColumn<bool>("showsMiniImage");
    QTest::newRow("the tray shows the mini image") << true;
    QTest::newRow("the tray does not") << false;
  }
  void openingNotesTheMiniImageCoverWhenShown() {
    QFETCH(bool, showsMiniImage);
    TrayScene trays;
    // The mini image needs a picture to show; a plain 80 x 60 one is enough.
    trays.scene.puzzle.workingPicture.reset(spritetest::SolidPicture(80, 60, Color(10, 20, 30)));
    if (showsMiniImage) trays.T(0).boxFlags |= Tray::kBoxMiniImage;
    trays.View().miniImagePos = Point(0, 0);
    // The 40 x 30 piece at (10, 10) overlaps a mini image at (0, 0). All this is prepared before
    // the tray opens, because opening is what notes the cover.
    trays.scene.Place(0, Point(10, 10), WinId(0));
    trays.Bring(0, Open);
    QCOMPARE(trays.View().miniImageCovered, showsMiniImage ? 1 : 0);
  }

  // A cover noted before the change is stale afterwards: nothing lies over
  // the mini image any more.
  void theCoverIsRenewedAfterResizingOrEmptying_data() {
    QTest::addColumn<bool>("onBoard");
    QTest::newRow("edge resizing ends: the tray's") << false;
    QTest::newRow("pieces go to the board: the board's") << true;
  }
  void theCoverIsRenewedAfterResizingOrEmptying() {
    QFETCH(bool, onBoard);
    TrayScene trays;
    trays.Bring(0, Open);
    trays.scene.Place(0, Point(10, 20), WinId(0));
    // Both sides are cast to the common base because the conditional needs one type for its two
    // results.
    WPuz& window = onBoard ? static_cast<WPuz&>(*trays.scene.main) : static_cast<WPuz&>(trays.View());
    window.miniImagePos = Point(200, 150);
    // A false note, planted by hand: the action below must work the cover out anew to bring it to
    // 0.
    window.miniImageCovered = 1;
    if (onBoard) {
      SendCommand(&trays.View(), IdNum(WTray::CmdPiecesToBoard), 0);
    } else {
      trays.View().BeginEdgeResize();
      trays.View().EndEdgeResize();
    }
    QCOMPARE(window.miniImageCovered, 0);
  }

  // --- Edge resizing ---

  void edgeScrollingKeepsPiecesStill_data() {
    QTest::addColumn<int>("edges");
    QTest::addColumn<Size>("change");  // old size - new size
    QTest::addColumn<Point>("moved");  // in window coordinates
    QTest::newRow("left edge 40 to the left") << 1 << Size(-40, 0) << Point(40, 0);
    QTest::newRow("top edge 30 up") << 2 << Size(0, -30) << Point(0, 30);
    QTest::newRow("both") << 3 << Size(-5, -7) << Point(5, 7);
    QTest::newRow("right or bottom edge: nothing moves") << 0 << Size(-40, -30) << Point(0, 0);
  }
  void edgeScrollingKeepsPiecesStill() {
    QFETCH(int, edges);
    QFETCH(Size, change);
    QFETCH(Point, moved);
    TrayScene trays;
    trays.Bring(0, Open);
    // A group of two and a single piece.
    trays.scene.Place(0, Point(50, 50), WinId(0));
    trays.scene.Place(1, Point(90, 50), WinId(0));
    trays.Link(0, 1);
    trays.scene.Place(3, Point(120, 100), WinId(0));
    // The edges are set before the mode begins, and the scroll reads them to choose its axes.
    trays.View().edgeFlags = edges;
    trays.View().BeginEdgeResize();
    trays.View().ScrollForEdgeResize(change);
    // The linked pair shows that a group is shifted once, not once for each of its pieces: with
    // +40 piece 0 must be at 90, while a double shift would put it at 130.
    QCOMPARE(trays.P(0)->GetPos(), Point(50 + moved.x, 50 + moved.y));
    QCOMPARE(trays.P(1)->GetPos(), Point(90 + moved.x, 50 + moved.y));
    QCOMPARE(trays.P(3)->GetPos(), Point(120 + moved.x, 100 + moved.y));
    // The background's pattern moves with the pieces.
    QCOMPARE(trays.T(0).background.texOrigin, moved);
    // Ends the mode through the desk, without naming the window; both the window's flag and the
    // desk's pointer to it must be cleared.
    WPuz::EndDeskEdgeResize();
    QVERIFY(!(trays.View().flags & WPuz::kEdgeResize));
    QVERIFY(!desktest::Shared()->edgeResizeWindow);
    // A new window's content starts at its origin again.
    trays.T(0).Minimize(false);
    // The background belongs to the tray and outlives the window, so its origin has to be reset
    // for the next one.
    QCOMPARE(trays.T(0).background.texOrigin, Point(0, 0));
  }

  void draggingTheLeftEdgeIsDetected() {
    TrayScene trays;
    trays.Bring(0, Open);
    trays.scene.Place(0, Point(50, 50), WinId(0));
    // The piece at (50, 50) is at (350, 250) on the screen. With the left edge at 260 its place in
    // the window must become 90, since 260 + 90 = 350.
    const Point before = trays.OnScreen(0);
    spritetest::Pointer() = Point(262, 300);
    // The platform has moved the left edge 40 to the left; its resize
    // reaches the window before the move does.
    trays.View().setGeometry(260, 200, 340, 200);
    // Put back after setGeometry, so that the window compares the old place with the new one. The
    // right edge is at 600 in both, 300 + 300 and 260 + 340, so it is the left edge that moved.
    // The pointer at x = 262 is close to it.
    trays.View().lastGeometry = Rect(300, 200, 300, 200);
    QResizeEvent qtResize(QSize(340, 200), QSize(300, 200));
    EvnSize resize(&qtResize);
    SendEvn(resize, &trays.View());
    QVERIFY(trays.View().flags & WPuz::kEdgeResize);
    QCOMPARE(trays.View().edgeFlags, 1);
    QCOMPARE(trays.OnScreen(0), before);
  }

  // A corner sets both bits, 1 + 2 = 3. In the last row no mode may begin, so its edges are not
  // compared.
  void aFramePressOnTheLeftOrTopEdgeBeginsTheMode_data() {
    QTest::addColumn<Point>("at");
    QTest::addColumn<int>("edges");  // -1: no mode
    QTest::newRow("left edge") << Point(2, 100) << 1;
    QTest::newRow("top edge") << Point(100, 2) << 2;
    QTest::newRow("corner") << Point(1, 1) << 3;
    QTest::newRow("inside the frame's right side") << Point(200, 100) << -1;
  }
  void aFramePressOnTheLeftOrTopEdgeBeginsTheMode() {
    QFETCH(Point, at);
    QFETCH(int, edges);
    TrayScene trays;
    trays.Bring(0, Open);
    EvnMou press;
    press.action = UsrMouNcPress;
    press.pos = at;
    SendEvn(press, &trays.View());
    QCOMPARE((trays.View().flags & WPuz::kEdgeResize) != 0, edges >= 0);
    if (edges >= 0) QCOMPARE(trays.View().edgeFlags, edges);
    // The release is sent in each row; where no mode had begun, it must not start one.
    EvnMou release;
    release.action = UsrMouNcRelease;
    SendEvn(release, &trays.View());
    QVERIFY(!(trays.View().flags & WPuz::kEdgeResize));
  }

  // --- Moving the window, the square's tip ---

  void controlAndAPressBesideThePiecesMovesTheWindow_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("onPiece");
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("moves");
    QTest::newRow("control, beside the pieces") << int(Qt::ControlModifier) << false << Open << true;
    QTest::newRow("control, on a piece: the board's press") << int(Qt::ControlModifier) << true << Open << false;
    QTest::newRow("control and shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << false << Open << false;
    QTest::newRow("no modifier") << 0 << false << Open << false;
    QTest::newRow("a maximised tray stays") << int(Qt::ControlModifier) << false << Maximised << false;
  }
  void controlAndAPressBesideThePiecesMovesTheWindow() {
    QFETCH(int, modifiers);
    QFETCH(bool, onPiece);
    QFETCH(State, state);
    QFETCH(bool, moves);
    TrayScene trays;
    trays.Bring(0, state);
    WTray& view = trays.View();
    const Point at(40, 30);
    if (onPiece) {
      const Point onBoard = PosInWin(at, WinId(0)).ToWin(WinId(WinId::kMainBoard));
      desktest::Shared()->pieces << Rect(onBoard.x - 5, onBoard.y - 5, 40, 30);
    }
    Application* app = Application::Get();
    QVERIFY(app);
    // Taken before the press, so the final check also catches a window that jumps when the move
    // begins.
    const QPoint before = view.pos();
    EvnMou press;
    press.action = UsrMouPress;
    press.code = 0;
    press.modifiers = modifiers;
    press.pos = at;
    SendEvn(press, &view);
    QCOMPARE(app->MovingWindow() == &view, moves);
    // The pointer's next move carries the window along.
    EvnMou move;
    move.action = UsrMouMove;
    move.pos = at + Point(30, 20);
    // The global position is worked out while the window is still in its old place; the pointer
    // goes on by (30, 20), and the window must follow by the same amount.
    move.globalPos = Point(view.mapToGlobal(QPoint(at.x, at.y))) + Point(30, 20);
    app->FilterDragMouse(&view, move);
    QCOMPARE(view.pos(), moves ? before + QPoint(30, 20) : before);
    // The application outlives the test, so it must let go of the window before the scene destroys
    // it.
    app->SetMovingWindow(nullptr);
  }

  void theSquareOffersItsTip_data() {
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("tip");
    // Tray 2 is number 3 to the player, counted from one. Each arg() call replaces the lowest
    // numbered place left in the text, so the number is given twice.
    const QString numbered = QString(Tr(IdNum(13715))).arg(3).arg(3);
    QTest::newRow("minimised, unnamed") << Minimised << QString() << true << numbered;
    QTest::newRow("minimised, named") << Minimised << QString("Corner") << true << QString("Corner");
    QTest::newRow("open: the board's tips") << Open << QString() << false << QString();
  }
  void theSquareOffersItsTip() {
    QFETCH(State, state);
    QFETCH(QString, name);
    QFETCH(bool, offered);
    QFETCH(QString, tip);
    TrayScene trays;
    trays.T(2).name = String(name);
    trays.Bring(2, state);
    WTray& view = trays.View(2);
    Application* app = Application::Get();
    QVERIFY(app);
    // The tips belong to the application and may be off; they are switched on for the test, and
    // the old setting is put back at the end. The reset drops any earlier hover, which could
    // otherwise pass for an answer in the open row.
    const bool wasOff = app->Tips().IsOff();
    app->Tips().SetOff(false);
    app->Tips().Reset();
    EvnMou move;
    move.action = UsrMouMove;
    move.pos = Point(5, 6);
    SendEvn(move, &view);
    const HoverParms hover = app->Tips().Hover();
    QCOMPARE(hover.control == &view && hover.id == IdNum(WTray::TxtTrayTip), offered);
    if (offered) {
      // The item is the tray's index, 2, not the number shown in the text. The area is the whole
      // square, so the tip holds wherever the pointer is on it.
      QCOMPARE(hover.item, 2);
      QCOMPARE(hover.area, Rect(0, 0, view.width(), view.height()));
      QCOMPARE(QString(app->TipText(hover)), QString(app->HelpHtml(String(tip))));
    }
    app->Tips().Reset();
    app->Tips().SetOff(wasOff);
  }

  // --- The tray's own background ---

  void eachTrayPaintsItsOwnBackground() {
    TrayScene trays;
    const Color colours[2] = {Color(200, 40, 40), Color(40, 60, 210)};
    const int numbers[2] = {0, 3};
    for (int i = 0; i < 2; ++i) {
      Bkg& bkg = trays.T(numbers[i]).background;
      QCOMPARE(Bkg::OfWin(WinId(numbers[i])), &bkg);
      bkg.tex.kind = TexId::DegradeV;
      // With both colours the same the fill is even, and one pixel from the middle is enough to
      // check it.
      bkg.color1 = bkg.color2 = colours[i];
      trays.Bring(numbers[i], Open);
    }
    // A second loop, so both colours are set before either tray is painted; a background shared by
    // the two would show the later colour in both. grab() renders the widget itself, so it doesn't
    // matter that the open trays overlap.
    for (int i = 0; i < 2; ++i) {
      const QImage picture = trays.View(numbers[i]).grab().toImage();
      QVERIFY(!picture.isNull());
      QCOMPARE(Color(picture.pixelColor(picture.width() / 2, picture.height() / 2)), colours[i]);
    }
  }

  // --- The carried group ---

  // The windows under a carried group change with a tray's state: the group
  // is drawn again where it stands.
  void theCarriedGroupIsRedrawnAfterAStateChange_data() {
    QTest::addColumn<State>("from");
    QTest::addColumn<State>("to");
    QTest::addColumn<bool>("shown");
    QTest::newRow("open") << Minimised << Open << true;
    QTest::newRow("minimise") << Open << Minimised << true;
    QTest::newRow("maximise") << Open << Maximised << true;
    QTest::newRow("a hidden group is not drawn") << Minimised << Open << false;
  }
  void theCarriedGroupIsRedrawnAfterAStateChange() {
    QFETCH(State, from);
    QFETCH(State, to);
    QFETCH(bool, shown);
    TrayScene trays;
    trays.Bring(0, from);
    trays.scene.Place(0, Point(20, 20));
    auto* sprite = new KwSprite(trays.scene.main.get(), trays.scene.Set({0}), Degree(0), false, false);
    trays.scene.puzzle.sprite = sprite;
    if (!shown) sprite->Hide();
    // The board lies at the screen's origin: its coordinates are the
    // sprite's.
    const Rect area = sprite->RectInWindow();
    Rect gathered;
    {
      // While the lock is held, areas to repaint gather in pending. It is emptied once the lock is
      // taken, and read before the lock ends, so it holds just what this change asked for. The
      // tray is called directly to keep the whole change inside the lock.
      SecoMonsUpdateLock lock;
      trays.scene.main->pending = Rect();
      if (to == Open) trays.T(0).Open();
      if (to == Minimised) trays.T(0).Minimize(false);
      if (to == Maximised) trays.T(0).Maximize();
      gathered = trays.scene.main->pending;
    }
    QCOMPARE(trays.Of(0), to);
    // For a hidden group the pending area need not be empty; it must only not cover the group.
    QCOMPARE(!gathered.IsNull() && RectContains(gathered, area), shown);
  }

  // --- Minimum size and fitting ---

  void theMinimumSizeFollowsThePieces_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<Point>("piece");
    QTest::addColumn<int>("sides");
    QTest::addColumn<QSize>("minimum");
    QTest::newRow("no game") << false << Point(250, 150) << 0 << QSize(100, 100);
    QTest::newRow("from the origin") << true << Point(250, 150) << 0 << QSize(290, 180);
    QTest::newRow("from the right and bottom edges")
        << true << Point(20, 10) << 3 << QSize(279, 189);
    QTest::newRow("at least 100 wide") << true << Point(20, 150) << 0 << QSize(100, 180);
  }
  void theMinimumSizeFollowsThePieces() {
    QFETCH(bool, playing);
    QFETCH(Point, piece);
    QFETCH(int, sides);
    QFETCH(QSize, minimum);
    TrayScene trays;
    trays.Bring(0, Open);
    trays.scene.Place(0, piece, WinId(0));
    if (!playing) Puzzle::SetCurrent(nullptr);
    trays.View().UpdateMinSize(sides, false);
    // The puzzle is current again before the check, because a failing QCOMPARE leaves the function
    // at once.
    Puzzle::SetCurrent(&trays.scene.puzzle);
    QCOMPARE(trays.View().minimumSize(), minimum);
  }

  void fittingGrowsToTheLeftWithoutMovingPieces() {
    TrayScene trays;
    trays.Bring(0, Open);
    // The piece sticks out 30 to the left. The window must grow from x = 300 to 270 and from 300
    // to 330 wide, which leaves its right edge at 600, while the piece goes to 0 in the window and
    // stays put on the screen.
    trays.scene.Place(0, Point(-30, 50), WinId(0));
    const Point before = trays.OnScreen(0);
    trays.View().UpdateTrayView();
    QCOMPARE(Rect(trays.View().geometry()), Rect(270, 200, 330, 200));
    QCOMPARE(trays.P(0)->GetPos(), Point(0, 50));
    QCOMPARE(trays.OnScreen(0), before);
    // Fitting moves the left edge much as a drag does, but must not leave the resize mode on.
    QVERIFY(!(trays.View().flags & WPuz::kEdgeResize));
  }

  void fittingBringsTheTitleBarBackOnTheScreen() {
    TrayScene trays;
    trays.Bring(0, Open);
    trays.View().setGeometry(300, -40, 300, 200);
    trays.scene.Place(0, Point(10, 50), WinId(0));
    trays.View().UpdateTrayView();
    // The frame is checked, not the contents: geometry() leaves the title bar out, so a contents
    // position of 0 would still have it above the screen.
    QCOMPARE(trays.View().frameGeometry().y(), 0);
  }

  // --- The minimised square ---

  void theSquareShowsItsPiecesByAFrame_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << 0;
    QTest::newRow("holding pieces") << 4;
  }
  void theSquareShowsItsPiecesByAFrame() {
    QFETCH(int, count);
    TrayScene trays;
    // The count is set without placing any piece, so the square must go by the tray's number
    // alone. It is rebuilt afterwards, and its window fetched only then, so that the picture shows
    // the new count.
    trays.T(2).count = count;
    trays.T(2).BuildWindow(false);
    WTray& square = trays.View(2);
    const QImage picture = square.grab().toImage();
    QVERIFY(!picture.isNull());
    // The frame's shading makes the pixels just inside the edge differ
    // from the middle's fill.
    const QColor inside = picture.pixelColor(2, picture.height() / 2);
    const QColor middle = picture.pixelColor(picture.width() / 2 - 8, picture.height() / 2);
    QCOMPARE(inside != middle, count > 0);
  }
};

// As with any Q_OBJECT class in a .cpp file, the moc include has to come after the class.
ZE4_TEST(TestTrayWindow)
#include "test_TrayWindow.moc"
