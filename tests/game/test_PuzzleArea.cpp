// Where a game lays itself out on the board of the real desk: the puzzle
// area (the frame the picture goes together in), the mini image, the
// scattered pieces, the snap to a piece's place, a saved game's frame, and
// the notice beside a piece that is already in its place.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Settings.h"
#include "app/graphics/Tray.h"
#include "app/options/UserOptions.h"
#include "board/animation/Animator.h"
#include "board/desk/DeskWindow.h"
#include "board/input/Sprite.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/MiniImage.h"
#include "board/windows/WarningWindow.h"
#include "image/Image.h"
#include "puzzle/files/ScoreRecord.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/game/GameTestApp.h"
#include "windows/FirstStart.h"
#include "windows/StockPuzzles.h"

using gametest::GameTestApp;

namespace {

QTemporaryDir* shelfRoot = nullptr;
Settings* firstStartSettings = nullptr;

// A machine after the agreement, with an empty puzzles folder: the first
// start puts the stock puzzles there; closing questions are answered "OK".
struct World {
  World() : common(String(settingsDir.filePath("common.ini")), true) {
    shelfRoot = &puzzles;
    firstStartSettings = &common;
    SetSettingValue(common, String(FirstStart::kAgreementKey), QString::number(FirstStart::AgreementNumber()));
    SetSettingValue(common, String(FirstStart::kProgramKey), QString(FirstStart::ProgramVersionText()));
    previous = KwApp::Services();
    KwAppServices services = previous;
    services.dirPuzzles = [] { return String(shelfRoot->path()); };
    services.makeFirstStart = []() -> std::unique_ptr<FirstStartRecord> {
      return std::make_unique<FirstStart>(firstStartSettings);
    };
    services.loadStartingPuzzle = [] { return LoadStartingPuzzle(); };
    services.askCloseQuestion = [](CloseQuestion&) { return 130; };
    KwApp::SetServices(services);
    priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
  }
  ~World() {
    puzzle.Close(false);
    if (GameTestApp* app = gametest::Shared()) app->EndDeskWindow();
    Puzzle::SetCurrent(priorPuzzle);
    KwApp::SetServices(previous);
    shelfRoot = nullptr;
    firstStartSettings = nullptr;
  }
  String Shelf() const { return String(puzzles.path()); }

  QTemporaryDir puzzles;
  QTemporaryDir settingsDir;
  Settings common;
  KwAppServices previous;
  Puzzle puzzle;
  Puzzle* priorPuzzle = nullptr;
};

// Posted events, the game's clock and Qt's own events, run until the
// start's windows and flights have settled.
void Settle(testclock::ClockScope& clock) {
  for (int round = 0; round < 30; ++round) {
    QCoreApplication::processEvents();
    clock.Advance(100);
    DispatchPosted(Application::Get(), true);
    if (KwApp* app = KwApp::Get()) app->OnTick();
  }
}

// Settle, then the game's clock goes on until the desk runs no animator:
// a put-down's movement to its place has ended.
void SettleAnimations(testclock::ClockScope& clock) {
  Settle(clock);
  GameTestApp* desk = gametest::Shared();
  for (int round = 0; round < 100; ++round) {
    const AnimatorList* running = desk ? desk->RunningAnimators() : nullptr;
    if (!running || running->IsEmpty()) return;
    QCoreApplication::processEvents();
    clock.Advance(100);
    DispatchPosted(Application::Get(), true);
    if (KwApp* app = KwApp::Get()) app->OnTick();
  }
  QFAIL("the desk's animators did not end");
}

// The program's start with a desk window of the given size at the screen's
// top-left corner, with the game's menus and action bar; the start-up load
// opens the first stock puzzle.
void StartDesk(World& world, testclock::ClockScope& clock, const QSize& size) {
  GameTestApp* app = gametest::Shared();
  QVERIFY(app->CreateDeskWindow());
  app->ShowDeskWindow();
  WKwDesk* desk = WKwDesk::Get();
  QVERIFY(desk);
  QVERIFY(!app->ReadCommandLine(false, QStringList()).Quits());
  Settle(clock);
  desk->showNormal();
  desk->setGeometry(QRect(QPoint(0, 0), size));
  // The game's bars, as the game start puts them up before it lays the
  // board out.
  desk->SetPlayingMode(true);
  Settle(clock);
  PostEvn(new EvnCommand(IdNum(KwApp::CmdStartLoad), 0), &world.puzzle, Ticks(KwApp::DelayStartLoadMs));
  Settle(clock);
  QVERIFY(world.puzzle.IsPlaying());
  QCOMPARE(desk->size(), size);
}

// Opens a stock puzzle as the player's choice of a game does.
void OpenStock(World& world, testclock::ClockScope& clock, int stock) {
  const StockPuzzle& chosen = StockPuzzles().at(size_t(stock));
  PuzLevel level;
  level.shape = chosen.shape;
  QVERIFY(Puzzle::LoadPuz(&world.puzzle, StockPuzzlePath(world.Shelf(), chosen), &level).Check());
  Settle(clock);
  QVERIFY(world.puzzle.IsPlaying());
  QCOMPARE(QString(world.puzzle.title), QString(chosen.title));
}

Rect BoardRect(const WPuz& board) { return Rect(0, 0, board.width(), board.height()); }

QString Text(const Rect& r) { return QStringLiteral("(%1,%2 %3x%4)").arg(r.x).arg(r.y).arg(r.width).arg(r.height); }

// The board's mouse as Qt delivers it, the game's time stepped after each
// event.
struct Mouse {
  Mouse(WPuz& board, testclock::ClockScope& clock) : board(board), clock(clock), input(Point(), 0) {
    // A turn runs its frames in a loop of its own until its time is up;
    // each pass of the event loop moves the stopped clock on.
    QObject::connect(&ticker, &QTimer::timeout, [&clock] { clock.Advance(50); });
    ticker.start(0);
  }
  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& at) {
    const QPoint global = board.mapToGlobal(at);
    input.pointer = Point(global.x(), global.y());
    QCursor::setPos(global);
    QMouseEvent event(type, at, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(&board, &event);
  }
  void Click(const QPoint& at) {
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    Settle(clock);
  }
  void MoveTo(const QPoint& from, const QPoint& to) {
    for (int step = 1; step <= 4; ++step) Send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, from + (to - from) * step / 4);
    Settle(clock);
  }
  // Picks the piece where it is on top, turns it upright by the right
  // button and puts it down with its top-left corner at the point.
  bool PutDown(Puzzle& puzzle, int index, const QPoint& topLeft) {
    Piece* piece = puzzle.GetPiece(index);
    QPoint at;
    if (!Grip(puzzle, index, at)) return false;
    Click(at);
    if (!puzzle.sprite) return false;
    for (int turns = 0; piece->GetRotation() != 0 && turns < 4; ++turns) {
      Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
      Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at);
      Settle(clock);
    }
    if (piece->GetRotation() != 0 || !puzzle.sprite) return false;
    const Point grab = puzzle.sprite->grabOffset;
    const QPoint drop(topLeft.x() + grab.x, topLeft.y() + grab.y);
    MoveTo(at, drop);
    Click(drop);
    return !puzzle.sprite;
  }
  // A point of the board where the piece is the one on top.
  static bool Grip(Puzzle& puzzle, int index, QPoint& at) {
    const Rect r = puzzle.GetPiece(index)->GetRect();
    for (int dy = 0; dy < r.height / 2; dy += 3)
      for (int dx = 0; dx < r.width / 2; dx += 3)
        for (int sx : {1, -1})
          for (int sy : {1, -1}) {
            KwParms parms;
            parms.window = WinId(WinId::kMainBoard);
            parms.point = PointF(r.x + r.width / 2 + sx * dx, r.y + r.height / 2 + sy * dy);
            if (puzzle.PieceAt(parms) == index) {
              at = QPoint(int(parms.point.x), int(parms.point.y));
              return true;
            }
          }
    return false;
  }

  WPuz& board;
  testclock::ClockScope& clock;
  desktest::InputScope input;
  QTimer ticker;
};

// Where the picture's pieces go together: inside the frame, by the frame's
// border.
QPoint PlaceInFrame(const WPuz& board, const Puzzle& puzzle, const Piece& piece) {
  const Rect frame = board.solutionFrame;
  const int border = (frame.width - puzzle.workingPicture->Width()) / 2;
  const Rect home = piece.GetRectInImage();
  return QPoint(frame.x + border + home.x, frame.y + border + home.y);
}

}  // namespace

class TestPuzzleArea : public QObject {
  Q_OBJECT

 private slots:
  // A stock puzzle started in desks of several sizes: its frame lies wholly
  // on the board and clear of the mini image, every scattered piece lies
  // wholly on the board, off the frame and off the mini image, and a piece
  // put down by its place in the frame snaps into it.
  void aGameLaysItselfOutOnTheBoard_data() {
    QTest::addColumn<QSize>("desk");
    QTest::addColumn<int>("stock");
    QTest::newRow("wide desk, smallest puzzle") << QSize(1600, 1000) << 0;
    QTest::newRow("wide desk, largest puzzle") << QSize(1600, 1000) << 3;
    // The action bar keeps the desk at least about 1400 wide.
    QTest::newRow("low desk, smallest puzzle") << QSize(1420, 640) << 0;
    QTest::newRow("low desk, many pieces") << QSize(1420, 640) << 2;
    QTest::newRow("low desk, largest puzzle") << QSize(1420, 640) << 3;
    QTest::newRow("tall desk") << QSize(1420, 1000) << 1;
  }
  void aGameLaysItselfOutOnTheBoard() {
    QFETCH(QSize, desk);
    QFETCH(int, stock);
    World world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    StartDesk(world, clock, desk);
    if (QTest::currentTestFailed()) return;
    if (stock != 0) OpenStock(world, clock, stock);
    if (QTest::currentTestFailed()) return;
    WPuz* board = gametest::Shared()->MainBoard();
    QVERIFY(board);
    const Rect all = BoardRect(*board);
    const Rect frame = board->solutionFrame;
    const QString where = QStringLiteral("frame %1 on board %2").arg(Text(frame), Text(all));
    QVERIFY2(!frame.IsNull() && frame.width > world.puzzle.workingPicture->Width(), qPrintable(where));
    QVERIFY2(RectContains(all, frame), qPrintable(where));
    const Rect mini = board->GetMiniImageRect();
    QVERIFY2(!mini.Intersects(frame), qPrintable(where + QStringLiteral(", mini image ") + Text(mini)));
    for (int i = 0; i < world.puzzle.CountPieces(); ++i) {
      const Piece* piece = world.puzzle.GetPiece(i);
      if (piece->GetWindow() != WinId(WinId::kMainBoard)) continue;
      const Rect r = piece->GetRect();
      const QString seen = QStringLiteral("piece %1 at %2, %3").arg(i).arg(Text(r), where);
      QVERIFY2(RectContains(all, r), qPrintable(seen));
      QVERIFY2(!r.Intersects(frame), qPrintable(seen));
      QVERIFY2(!r.Intersects(mini), qPrintable(seen + QStringLiteral(", mini image ") + Text(mini)));
    }

    // Put down a little off its place, the piece is pulled into it.
    Mouse mouse(*board, clock);
    const Piece* first = world.puzzle.GetPiece(0);
    const QPoint place = PlaceInFrame(*board, world.puzzle, *first);
    QVERIFY(mouse.PutDown(world.puzzle, 0, place + QPoint(3, 2)));
    QCOMPARE(first->GetRect().TopLeft().ToQPoint(), place);
    QCOMPARE(first->GetHomePos().ToQPoint(), place);
  }

  // A saved game opened again has its frame where it was: where the board
  // put it, or where the player moved it (the mini image window's "put the
  // frame here", key V), and its placed pieces in it.
  void aSavedGameKeepsItsFrame_data() {
    QTest::addColumn<bool>("moved");
    QTest::newRow("where the board put it") << false;
    QTest::newRow("where the player moved it") << true;
  }
  void aSavedGameKeepsItsFrame() {
    QFETCH(bool, moved);
    World world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    StartDesk(world, clock, QSize(1600, 1000));
    if (QTest::currentTestFailed()) return;
    GameTestApp* app = gametest::Shared();
    WPuz* board = app->MainBoard();
    QVERIFY(board);
    const Rect laidOut = board->solutionFrame;
    QVERIFY2(!laidOut.IsNull(), qPrintable(Text(laidOut)));
    if (moved) {
      constexpr int kBoardMiniWindowCommand = 13024;
      SendCommand(board, IdNum(kBoardMiniWindowCommand));
      QVERIFY(app->miniImage && app->miniImage->isVisible());
      app->miniImage->move(board->mapToGlobal(QPoint(300, 250)));
      QTest::keyClick(board, Qt::Key_V);
      Settle(clock);
      QVERIFY2(board->solutionFrame.TopLeft() != laidOut.TopLeft(), qPrintable(Text(board->solutionFrame)));
    }
    const Rect frame = board->solutionFrame;
    {
      Mouse mouse(*board, clock);
      QVERIFY(mouse.PutDown(world.puzzle, 0, PlaceInFrame(*board, world.puzzle, *world.puzzle.GetPiece(0))));
    }
    // The put-down's movement ends before its place is read; the save
    // would otherwise finish it after the reading.
    SettleAnimations(clock);
    if (QTest::currentTestFailed()) return;
    const Point placed = world.puzzle.GetPiece(0)->GetRect().TopLeft();
    QVERIFY(world.puzzle.SavePuz(Puzzle::SaveExplicit).Check());
    const String saved = world.puzzle.savedGameFile;
    QVERIFY(QFileInfo::exists(saved));

    // Another game in between lays its own frame out.
    OpenStock(world, clock, 3);
    if (QTest::currentTestFailed()) return;
    QVERIFY(Puzzle::LoadPuz(&world.puzzle, saved, nullptr).Check());
    Settle(clock);
    QVERIFY(world.puzzle.IsPlaying());
    QCOMPARE(Text(board->solutionFrame), Text(frame));
    QCOMPARE(world.puzzle.GetPiece(0)->GetRect().TopLeft().ToQPoint(), placed.ToQPoint());
  }

  // The notice that a piece is already in its place stands beside the
  // piece, wholly on the screen and in the desk window, wherever the desk
  // is.
  void theInPlaceNoticeStandsBesideThePiece_data() {
    QTest::addColumn<QPoint>("deskAt");
    QTest::newRow("desk at the screen's corner") << QPoint(0, 0);
    QTest::newRow("desk inside the screen") << QPoint(150, 100);
  }
  void theInPlaceNoticeStandsBesideThePiece() {
    QFETCH(QPoint, deskAt);
    World world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    StartDesk(world, clock, QSize(1420, 850));
    if (QTest::currentTestFailed()) return;
    WKwDesk::Get()->move(deskAt);
    Settle(clock);
    WPuz* board = gametest::Shared()->MainBoard();
    QVERIFY(board);
    Mouse mouse(*board, clock);
    Piece* piece = world.puzzle.GetPiece(0);
    QVERIFY(mouse.PutDown(world.puzzle, 0, PlaceInFrame(*board, world.puzzle, *piece)));
    QVERIFY(piece->IsAnchored());

    QPoint at;
    QVERIFY(Mouse::Grip(world.puzzle, 0, at));
    mouse.Click(at);
    QVERIFY(!world.puzzle.sprite);
    auto* notice = dynamic_cast<WWarn*>(gametest::Shared()->CurrentWarning());
    QVERIFY(notice);
    QCOMPARE(notice->TextId().Value(), 13094);
    const Rect shown(notice->frameGeometry());
    const Rect onScreen = board->GetWinId().RectToScreen(piece->GetRect());
    const QString seen = QStringLiteral("notice %1, piece %2").arg(Text(shown), Text(onScreen));
    QVERIFY2(RectContains(Rect(0, 0, 1600, 1000), shown), qPrintable(seen));
    // The piece lies in its place in the frame, and the notice beside it
    // stands in the desk window too.
    QVERIFY2(RectContains(Rect(WKwDesk::Get()->frameGeometry()), shown), qPrintable(seen));
    // Beside the piece: within a piece's size of it on both axes.
    Rect near = onScreen;
    near.Inflate(2 * onScreen.width, 2 * onScreen.height, Rect::kInflateCentre);
    QVERIFY2(shown.Intersects(near), qPrintable(seen));
    QVERIFY2(!shown.Intersects(onScreen), qPrintable(seen));
    gametest::Shared()->CloseWarning(true);
    Settle(clock);
  }
};

ZE4_TEST(TestPuzzleArea)
#include "test_PuzzleArea.moc"
