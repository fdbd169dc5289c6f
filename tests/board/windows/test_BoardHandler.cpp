#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/KwApp.h"
#include "app/graphics/Tray.h"
#include "board/animation/Animator.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "board/input/TabletState.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/board/SpriteTestKit.h"
#include "tests/puzzle/GridPuzzleKit.h"

Q_DECLARE_METATYPE(Rect)

namespace {

desktest::DeskTestApp& Desk() { return *desktest::Shared(); }

// Notes the picks and drops posted to every object.
class Spy : public Object {
 public:
  struct Seen {
    bool pick = false;
    IdxPiece index = -1;
    WinId window;
    QVector<IdxPiece> set;
  };
  long Event(Evn& event) override {
    if (event.kind == EvnKwPickPiece::evnKind) {
      auto& pick = static_cast<EvnKwPickPiece&>(event);
      Seen seen{true, pick.parms.index, pick.parms.window, {}};
      if (pick.set)
        for (int i = 0; i < pick.set->Count(); ++i) seen.set << pick.set->GetIndex(i);
      log << seen;
    } else if (event.kind == EvnKwDropPiece::evnKind) {
      log << Seen{false, -1, static_cast<EvnKwDropPiece&>(event).parms.window, {}};
    }
    return Object::Event(event);
  }
  QVector<Seen> log;
};

// A board that notes what its base receives: whatever the handler passes on.
class Board : public WPuz {
 public:
  Board() : WPuz(WinId(WinId::kMainBoard), nullptr, WPrms()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setGeometry(0, 0, 800, 600);
    show();
  }
  void InvalidateArea(const Rect& rect) override { invalidations << rect; }
  QVector<Rect> invalidations;
};

// A 2 x 3 puzzle of 40 x 30 pieces laid out on the main board in their home
// places (not linked), current while the scene lives. The spy is made
// first, so that it sees a posted set before the puzzle takes it.
struct Scene {
  Scene() : puzzle(2, 3, 40, 30) {
    Desk().Refresh();
    board = std::make_unique<Board>();
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      Piece* piece = puzzle.GetPiece(i);
      piece->rect = piece->cellRect;
      piece->cutImage = spritetest::SolidPicture(40, 30, Color(200, 40, 30, 255));
    }
    prior = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
  }
  ~Scene() {
    if (KwSprite* sprite = puzzle.sprite) {
      puzzle.sprite = nullptr;
      BoardRoles::Sprite().FreeSprite(sprite);
    }
    Puzzle::SetCurrent(prior);
    board.reset();
    DispatchPosted(Application::Get(), true);
    Desk().Refresh();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void Meta(int command, IdxPiece piece, const Point& at, quint16 flags = 0, int angle = 0) {
    EvnKwMeta meta(IdNum(command), piece >= 0 ? &piece : nullptr, PosInWin(at, board->GetWinId()), angle);
    meta.flags16 = flags;
    SendEvn(meta, board.get());
    lastFlags = meta.flags16;
    DispatchPosted(Application::Get(), true);
  }
  void Select(std::initializer_list<int> pieces) {
    for (int i : pieces) puzzle.GetPiece(i)->SetFlag(Piece::kSelected, true);
  }
  QVector<int> Selected() const {
    QVector<int> out;
    for (int i = 0; i < puzzle.CountPieces(); ++i)
      if (puzzle.GetPiece(i)->HasFlag(Piece::kSelected)) out << i;
    return out;
  }
  KwTrackRect* Track(const Rect& rect) {
    auto* track = new KwTrackRect(board.get(), TrackParms(), rect.TopLeft());
    static_cast<Rect&>(*track) = rect;
    board->trackRect = track;
    return track;
  }

  Spy spy;
  gridtest::GridPuzzle puzzle;
  std::unique_ptr<Board> board;
  Puzzle* prior = nullptr;
  quint16 lastFlags = 0;
};

EvnCommand Command(int id, qint64 param = 0, const String& text = String()) {
  EvnCommand command(IdNum(id), param);
  command.text = text;
  return command;
}

// The scatters the board asks of the desk, with what they carried.
class ScatterRecorder : public NullGameWindows {
 public:
  ScatterRecorder() : prior(BoardRoles::Installed()) { BoardRoles::Install(BoardRoles::PlayedBy(this)); }
  ~ScatterRecorder() override { BoardRoles::Install(prior); }
  ScatterRecorder(const ScatterRecorder&) = delete;
  ScatterRecorder& operator=(const ScatterRecorder&) = delete;
  int Scatter(Puzzle&, const ScatterParms& parms) override {
    seen.push_back(parms);
    extras.clear();
    if (parms.extraObstacles)
      for (int i = 0; i < parms.extraObstacles->Count(); ++i) extras << parms.extraObstacles->At(i);
    seen.back().extraObstacles = nullptr;
    return 1;
  }
  std::vector<ScatterParms> seen;
  QVector<Rect> extras;

 private:
  BoardRoleSet prior;
};

}  // namespace

class TestBoardHandler : public QObject {
  Q_OBJECT

 private slots:
  // A pick goes out as a posted event to every object: the piece's own, the
  // selection's while a rectangle is up, nothing while paused or when the
  // piece is anchored (a warning instead).
  void pick_data() {
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("picks");
    QTest::addColumn<QVector<IdxPiece>>("set");
    QTest::addColumn<bool>("warned");
    QTest::newRow("a loose piece") << 2 << "" << 1 << QVector<IdxPiece>{} << false;
    QTest::newRow("no piece there") << -1 << "" << 0 << QVector<IdxPiece>{} << false;
    QTest::newRow("selection, fixed pieces left out") << 2 << "selection" << 1 << QVector<IdxPiece>{1, 3} << false;
    QTest::newRow("rectangle, nothing selected") << 2 << "empty rectangle" << 0 << QVector<IdxPiece>{} << false;
    QTest::newRow("paused") << 2 << "paused" << 0 << QVector<IdxPiece>{} << false;
    QTest::newRow("anchored, first click") << 4 << "anchored" << 0 << QVector<IdxPiece>{} << true;
    QTest::newRow("anchored, double click after the warning") << 4 << "anchored twice" << 1 << QVector<IdxPiece>{}
                                                              << false;
  }
  void pick() {
    QFETCH(int, picks);
    QFETCH(QVector<IdxPiece>, set);
    QFETCH(bool, warned);
    QFETCH(int, piece);
    QFETCH(QString, setup);
    Scene scene;
    if (setup == "selection") {
      scene.Select({1, 3, 4, 5});
      scene.puzzle.GetPiece(4)->SetFlag(Piece::kAnchored, true);
      scene.puzzle.GetPiece(5)->SetFlag(Piece::kNailed, true);
      scene.Track(Rect(0, 0, 120, 60));
    }
    if (setup == "empty rectangle") scene.Track(Rect(0, 0, 10, 10));
    if (setup == "paused") scene.puzzle.score.Pause(1);
    if (setup.startsWith("anchored")) scene.puzzle.GetPiece(4)->SetFlag(Piece::kAnchored, true);
    if (setup == "anchored twice") scene.Meta(EvnKwMeta::kPick, piece, Point(45, 35));
    const Point at = piece >= 0 ? scene.puzzle.GetPiece(piece)->GetRect().TopLeft() + Point(5, 5) : Point(500, 500);
    scene.Meta(EvnKwMeta::kPick, setup == "no piece there" ? -1 : piece, at,
               setup == "anchored twice" ? EvnKwMeta::kSecondClick : 0);
    if (setup == "paused") scene.puzzle.score.Resume(1);

    QCOMPARE(scene.spy.log.size(), picks);
    if (!scene.spy.log.isEmpty()) {
      // The puzzle answered the posted pick: its sprite carries the set, or
      // the piece's group.
      QVERIFY(scene.spy.log[0].pick);
      QVERIFY(scene.puzzle.sprite);
      Pieces* carried = BoardRoles::Sprite().SpriteGroup(*scene.puzzle.sprite);
      QVERIFY(carried);
      QVector<IdxPiece> got;
      for (int i = 0; i < carried->Count(); ++i) got << carried->GetIndex(i);
      std::sort(got.begin(), got.end());
      QCOMPARE(got, set.isEmpty() ? QVector<IdxPiece>{IdxPiece(piece)} : set);
    }
    QCOMPARE(bool(scene.lastFlags & EvnKwMeta::kWarned), warned);
    // Every pick ends the rectangle; the selection it took is cleared.
    QVERIFY(!scene.board->trackRect);
    if (setup == "selection") QCOMPARE(scene.Selected(), (QVector<int>{4, 5}));
  }

  // A drop is posted to every object with the window it happened in, and
  // the game is marked changed.
  void dropIsPosted() {
    Scene scene;
    scene.puzzle.SetModified(false);
    scene.Meta(EvnKwMeta::kDrop, -1, Point(10, 10));
    QVERIFY(!scene.spy.log.isEmpty());
    QVERIFY(!scene.spy.log[0].pick);
    QCOMPARE(scene.spy.log[0].window, WinId(WinId::kMainBoard));
    QVERIFY(scene.puzzle.IsModified());
  }

  // A turn of a nailed group does nothing at all, and neither does a turn
  // without a piece or of an anchored one (which warns).
  void turnsThatDoNothing_data() {
    QTest::addColumn<int>("piece");
    QTest::addColumn<quint16>("flag");
    QTest::newRow("nailed") << 1 << quint16(Piece::kNailed);
    QTest::newRow("anchored") << 1 << quint16(Piece::kAnchored);
    QTest::newRow("no piece") << -1 << quint16(0);
  }
  void turnsThatDoNothing() {
    QFETCH(quint16, flag);
    QFETCH(int, piece);
    Scene scene;
    if (piece >= 0) scene.puzzle.GetPiece(piece)->SetFlag(flag, true);
    scene.puzzle.SetModified(false);
    scene.Meta(EvnKwMeta::kRotate, piece, Point(50, 10), 0, 90);
    QCOMPARE(scene.puzzle.GetPiece(1)->GetRotation(), 0);
    QVERIFY(!scene.puzzle.sprite);
    QVERIFY(!scene.puzzle.IsModified());
  }

  // The rubber band selects whole groups whose pieces' centres it covers and
  // unselects the rest; the tracking rectangle counts along.
  void selectInRect_data() {
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QVector<int>>("selected");
    QTest::newRow("two centres") << Rect(0, 0, 80, 30) << false << QVector<int>{0, 1};
    QTest::newRow("a centre on the edge counts") << Rect(20, 15, 20, 15) << false << QVector<int>{0};
    QTest::newRow("overlapping, centre outside") << Rect(0, 0, 19, 14) << false << QVector<int>{};
    QTest::newRow("the whole group of a covered piece") << Rect(0, 0, 40, 30) << true << QVector<int>{0, 1};
  }
  void selectInRect() {
    QFETCH(bool, linked);
    QFETCH(Rect, rect);
    Scene scene;
    if (linked) scene.puzzle.GetPiece(0)->SetLink(scene.puzzle.GetPiece(0)->IndexOfNeighbour(scene.puzzle.GetPiece(1)), false);
    scene.Select({5});
    scene.puzzle.GetPiece(0)->SetFlag(Piece::kNailed, true);
    KwTrackRect* track = scene.Track(Rect(0, 0, 1, 1));
    track->value1 = 1;
    scene.board->SelectInRect(rect, track);
    QFETCH(QVector<int>, selected);
    QCOMPARE(scene.Selected(), selected);
    QCOMPARE(track->value1, selected.size());
    QCOMPARE(track->value2, selected.contains(0) ? 1 : 0);
    scene.board->trackRect = nullptr;
    delete track;
  }

  // A rectangle that ends by itself unselects everything; one the window
  // ends with commit leaves the selection to what the commit does.
  void rectangleEnd_data() {
    QTest::addColumn<bool>("byItself");
    QTest::addColumn<QVector<int>>("selected");
    QTest::newRow("closed by the player") << true << QVector<int>{};
    QTest::newRow("ended with commit") << false << QVector<int>{1, 2};
  }
  void rectangleEnd() {
    QFETCH(bool, byItself);
    QFETCH(QVector<int>, selected);
    Scene scene;
    scene.Select({1, 2});
    KwTrackRect* track = scene.Track(Rect(0, 0, 120, 60));
    if (byItself)
      track->Close(true);
    else
      SendCommand(scene.board.get(), IdNum(12419));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!scene.board->trackRect);
    QCOMPARE(scene.Selected(), selected);
  }

  // A touch contact switches tablet mode on unless it comes from a touch
  // pad (in any case) or tablet mode is disabled.
  void touchContact_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("tablet");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("touch screen") << "ELAN Touchscreen" << false << true << false;
    QTest::newRow("touch pad, other case") << "SynPS/2 Synaptics touchPAD" << false << false << true;
    QTest::newRow("disabled") << "ELAN Touchscreen" << true << false << false;
  }
  void touchContact() {
    QFETCH(bool, disabled);
    QFETCH(QString, device);
    QFETCH(bool, tablet);
    QFETCH(bool, stopped);
    Scene scene;
    KwApp* app = KwApp::Get();
    app->User().disableModeTablet.SetValue(Value(disabled));
    TabletState::SetActive(false);
    EvnCommand command = Command(48, 0, String(device));
    SendEvn(command, scene.board.get());
    const bool on = TabletState::IsActive();
    TabletState::SetActive(false);
    app->User().disableModeTablet.SetValue(Value(true));
    QCOMPARE(on, tablet);
    QCOMPARE(command.IsStopped(), stopped);
  }

  // The ghost's transparency steps down by two and wraps to 9.
  void ghostSteps_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("7") << 7 << 5;
    QTest::newRow("3") << 3 << 1;
    QTest::newRow("1") << 1 << 9;
    QTest::newRow("2") << 2 << 9;
  }
  void ghostSteps() {
    QFETCH(int, from);
    QFETCH(int, to);
    Scene scene;
    KwApp* app = KwApp::Get();
    app->User().ghostTransparency.SetValue(Value(from));
    SendCommand(scene.board.get(), IdNum(13099));
    const int now = app->User().ghostTransparency.GetInt();
    app->User().ghostTransparency.SetValue(Value(7));
    QCOMPARE(now, to);
  }

  // A refused command reaches no handler, not even the window's base; an
  // unknown one goes on to the base.
  void refusedAndUnknownCommands() {
    Scene scene;
    Desk().refused << 13099;
    KwApp* app = KwApp::Get();
    app->User().ghostTransparency.SetValue(Value(7));
    EvnCommand refused = Command(13099);
    SendEvn(refused, scene.board.get());
    QVERIFY(!refused.IsHandled());
    QCOMPARE(app->User().ghostTransparency.GetInt(), 7);
    EvnCommand unknown = Command(13999);
    SendEvn(unknown, scene.board.get());
    QVERIFY(!unknown.IsHandled());
  }

  // Each of the three mini-image commands flips the game's option and
  // repaints the mini image on the board.
  void miniImageSwitch_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("hide") << 12501;
    QTest::newRow("show") << 12502;
    QTest::newRow("toggle") << 12507;
  }
  void miniImageSwitch() {
    QFETCH(int, command);
    Scene scene;
    scene.puzzle.workingPicture.reset(spritetest::SolidPicture(160, 120, Color(240, 240, 240, 255)));
    scene.puzzle.gameOptions.hideMiniImage.SetValue(Value(0));
    scene.board->miniImagePos = Point(500, 20);
    const Rect mini = scene.board->GetMiniImageRect();
    QVERIFY(mini.width > 0);
    for (bool hidden : {true, false}) {
      scene.board->invalidations.clear();
      EvnCommand flip = Command(command);
      SendEvn(flip, scene.board.get());
      QCOMPARE(scene.puzzle.gameOptions.hideMiniImage.GetBool(), hidden);
      QVERIFY(scene.board->invalidations.contains(mini));
    }
  }

  // The piece a menu or a shortcut was about is the one the board's
  // commands act on, also once the menu has closed.
  void recordedPieceIsTheCurrentPiece() {
    Scene scene;
    testclock::ClockScope clock;
    // A turn's frames run the event loop; each pass moves the clock on.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&clock] { clock.Advance(50); });
    ticker.start(0);
    Piece& piece = *scene.puzzle.GetPiece(3);
    const PointF centre = piece.GetRect().CenterF();
    scene.board->RecordPiece(3);
    scene.board->RecordPointer(PosInWin(Point(int(centre.x), int(centre.y)), scene.board->GetWinId()));
    scene.board->ClearRecordedPiece();
    EvnCommand turn = Command(13078);
    SendEvn(turn, scene.board.get());
    DispatchPosted(Application::Get(), true);
    ticker.stop();
    QCOMPARE(piece.GetRotation(), 90);
    QCOMPARE(scene.puzzle.GetPiece(2)->GetRotation(), 0);
  }

  // Straightening turns back each selected, turned piece that is not
  // nailed, as a flight; upright, nailed and unselected pieces stay.
  void straightenSelection() {
    Scene scene;
    const int turned[] = {90, 0, 180, 270, 270, 0};
    for (int i = 0; i < 6; ++i) scene.puzzle.GetPiece(i)->SetRotation(turned[i]);
    scene.Select({0, 1, 2, 4});
    scene.puzzle.GetPiece(2)->SetNailed(true, false);
    AnimatorList& animators = *AnimatorList::Current();
    const int before = animators.Count();
    EvnCommand straighten = Command(13139);
    SendEvn(straighten, scene.board.get());
    QCOMPARE(animators.Count(), before + 2);
    FinishAnimators(animators, 0);
    DispatchPosted(Application::Get(), true);
    QVector<int> after;
    for (int i = 0; i < 6; ++i) after << scene.puzzle.GetPiece(i)->GetRotation();
    QCOMPARE(after, QVector<int>({0, 0, 180, 270, 0, 0}));
  }

  // Turning the current piece sends a turn to the window at the current
  // point; without a current piece nothing happens.
  void turnCommands_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("current");
    QTest::addColumn<int>("angle");
    QTest::newRow("left") << 13077 << true << -90;
    QTest::newRow("right") << 13078 << true << 90;
    QTest::newRow("no current piece") << 13078 << false << 0;
  }
  void turnCommands() {
    QFETCH(bool, current);
    QFETCH(int, command);
    QFETCH(int, angle);
    Desk().Refresh();
    gridtest::GridPuzzle puzzle(2, 3);
    Puzzle* prior = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
    auto* board = boardtest::MakeBoard(WinId(WinId::kMainBoard), Rect(0, 0, 400, 300));
    if (current) {
      board->currentPiece = puzzle.GetPiece(3);
      board->currentPieceCentre = Point(20, 45);
    }
    // The board kit's window notes the meta events it gets instead of
    // executing them; the command goes through the handler.
    board->WPuz::Event(*std::make_unique<EvnCommand>(IdNum(command)));
    Puzzle::SetCurrent(prior);
    const QVector<boardtest::Meta> metas = board->log.metas;
    delete board;
    DispatchPosted(Application::Get(), true);
    if (!current) {
      QVERIFY(metas.isEmpty());
      return;
    }
    QCOMPARE(metas.size(), 1);
    QCOMPARE(metas[0].command, int(EvnKwMeta::kRotate));
    QCOMPARE(metas[0].piece, IdxPiece(3));
    QCOMPARE(metas[0].position.point, Point(20, 45));
    QCOMPARE(metas[0].value, angle);
  }

  // A minimised tray answers its tooltip; an open tray leaves the query to
  // the base.
  void trayTooltip_data() {
    QTest::addColumn<bool>("minimised");
    QTest::newRow("minimised") << true;
    QTest::newRow("open") << false;
  }
  void trayTooltip() {
    QFETCH(bool, minimised);
    Desk().Refresh();
    Tray tray(2);
    if (minimised) tray.flags |= Tray::kMinimized;
    WTray window(tray, nullptr, WPrms());
    QryToolTip query{HoverParms()};
    window.WPuz::Event(query);
    QCOMPARE(query.IsHandled(), minimised);
  }

  // The clock repaints only when its text changes.
  void clockRepaintsOnChange() {
    Scene scene;
    KwAppDesk* desk = KwAppDesk::Get();
    if (desk->MainBoard() != scene.board.get()) QSKIP("the scene's board is not the current board here");
    static QTime now;
    auto* prior = WPuz::clockNow;
    WPuz::clockNow = [] { return now; };
    now = QTime(10, 15, 5);
    EvnTimer tick;
    SendEvn(tick, scene.board.get());
    const int first = scene.board->invalidations.size();
    now = QTime(10, 15, 40);
    SendEvn(tick, scene.board.get());
    const int same = scene.board->invalidations.size();
    now = QTime(10, 16, 0);
    SendEvn(tick, scene.board.get());
    const int next = scene.board->invalidations.size();
    WPuz::clockNow = prior;
    QCOMPARE(same, first);
    QCOMPARE(next, first + 1);
  }
  // The scatter commands: the quick ones with their presets on the active
  // board; those of the selection rectangle keep it free, scatter into it,
  // or scatter only the marked pieces into it.
  void scatterCommands_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("withTrack");
    QTest::addColumn<QVector<int>>("on");
    QTest::addColumn<bool>("intoRect");
    QTest::addColumn<bool>("rectFree");
    QTest::addColumn<bool>("trackStays");
    const QVector<int> ctl{ScatterParms::kOffPuzzleArea, ScatterParms::kOffTrackRect, ScatterParms::kOffMiniImage,
                           ScatterParms::kOffTrays, ScatterParms::kUndoable};
    QVector<int> marked = ctl;
    marked << ScatterParms::kMarkedOnly;
    QTest::newRow("12456") << 12456 << false << ctl << false << false << false;
    QTest::newRow("12468") << 12468 << false
                           << QVector<int>{ScatterParms::kOffTrackRect, ScatterParms::kOffMiniImage,
                                           ScatterParms::kUndoable}
                           << false << false << false;
    QTest::newRow("13091 among") << 13091 << true << ctl << false << true << false;
    QTest::newRow("13092 into") << 13092 << true << ctl << true << false << false;
    QTest::newRow("13093 marked into") << 13093 << true << marked << true << false << true;
    QTest::newRow("13091 without a rectangle") << 13091 << false << QVector<int>{} << false << false << false;
  }
  void scatterCommands() {
    QFETCH(int, command);
    QFETCH(bool, withTrack);
    Scene scene;
    ScatterRecorder recorder;
    const Rect rect(100, 80, 200, 150);
    if (withTrack) scene.Track(rect);
    EvnCommand scatter = Command(command);
    SendEvn(scatter, scene.board.get());
    DispatchPosted(Application::Get(), true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFETCH(QVector<int>, on);
    QCOMPARE(int(recorder.seen.size()), on.isEmpty() ? 0 : 1);
    if (on.isEmpty()) return;
    const ScatterParms& parms = recorder.seen.front();
    QCOMPARE(parms.window, WinId(WinId::kMainBoard));
    QVector<int> set;
    for (int i = 0; i < ScatterParms::kOptionCount; ++i)
      if (parms.Is(i)) set << i;
    QCOMPARE(set, on);
    QFETCH(bool, intoRect);
    QCOMPARE(parms.area == RectF(rect), intoRect);
    QCOMPARE(parms.area.width == 0.0f, !intoRect);
    QFETCH(bool, rectFree);
    QCOMPARE(recorder.extras, rectFree ? QVector<Rect>{rect} : QVector<Rect>{});
    QTEST(scene.board->trackRect != nullptr, "trackStays");
    if (scene.board->trackRect) scene.board->EndTrackRect();
  }
};

ZE4_TEST(TestBoardHandler)
#include "test_BoardHandler.moc"
