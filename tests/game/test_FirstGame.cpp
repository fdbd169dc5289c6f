// The game as the README tells it: the first start puts the stock puzzles on
// the player's shelf and the start-up load, finding no game to go on with,
// opens the first of them.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPaintEvent>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "puzzle/model/Puzzle.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/graphics/Tray.h"
#include "board/animation/Animator.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/MiniImage.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "board/input/Sprite.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/files/ScoreRecord.h"
#include "tests/TestRegistry.h"
#include "tests/board/DeskTestApp.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "Ze4/win/shell/ErrorBox.h"
#include "app/options/UserOptions.h"
#include "tests/game/GameTestApp.h"
#include "tests/puzzle/SavedGameKit.h"
#include "windows/FirstStart.h"
#include "windows/StockPuzzles.h"

using gametest::GameTestApp;

namespace {

QTemporaryDir* puzzlesFolder = nullptr;
// The texts of the notices and error boxes shown while a test catches them.
QStringList notices;
QStringList boxes;
Settings* commonSettings = nullptr;
QStringList* closeQuestions = nullptr;
constexpr int kAnswerOk = 130;

// The machine as on a first start after the agreement: the player's
// puzzles folder is empty, the agreement and the welcome are answered.
struct FirstStartWorld {
  FirstStartWorld() : common(String(settingsDir.filePath("common.ini")), true) {
    puzzlesFolder = &puzzles;
    commonSettings = &common;
    SetSettingValue(common, String(FirstStart::kAgreementKey), QString::number(FirstStart::AgreementNumber()));
    SetSettingValue(common, String(FirstStart::kProgramKey), QString(FirstStart::ProgramVersionText()));
    previous = KwApp::Services();
    KwAppServices services = previous;
    services.dirPuzzles = [] { return String(puzzlesFolder->path()); };
    services.makeFirstStart = []() -> std::unique_ptr<FirstStartRecord> {
      return std::make_unique<FirstStart>(commonSettings);
    };
    services.loadStartingPuzzle = [] { return LoadStartingPuzzle(); };
    // The questions before a game closes are answered "OK" and kept by
    // their keys.
    closeQuestions = &questions;
    services.askCloseQuestion = [](CloseQuestion& question) {
      *closeQuestions << QString(question.key);
      return kAnswerOk;
    };
    KwApp::SetServices(services);
    // The board's clock shows a time that stays, so that a picture of the
    // board taken now equals one taken a minute later.
    priorClockFace = WPuz::clockNow;
    WPuz::clockNow = [] { return QTime(10, 10); };
    priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
  }
  ~FirstStartWorld() {
    puzzle.Close(false);
    Puzzle::SetCurrent(priorPuzzle);
    KwApp::SetServices(previous);
    WPuz::clockNow = priorClockFace;
    puzzlesFolder = nullptr;
    commonSettings = nullptr;
    closeQuestions = nullptr;
  }
  String Shelf() const { return String(puzzles.path()); }

  QTemporaryDir puzzles;
  QTemporaryDir settingsDir;
  Settings common;
  KwAppServices previous;
  Puzzle puzzle;
  Puzzle* priorPuzzle = nullptr;
  QTime (*priorClockFace)() = nullptr;
  QStringList questions;
};

}  // namespace

class TestFirstGame : public QObject {
  Q_OBJECT

 private slots:
  // The second reading of an empty command line installs the stock
  // puzzles; the start-up load then opens the first one, in its shape.
  void theFirstStartOpensTheFirstStockPuzzle() {
    FirstStartWorld world;
    const CommandLineResult result = gametest::Shared()->ReadCommandLine(false, QStringList());
    QVERIFY(!result.Quits());
    for (const StockPuzzle& stock : StockPuzzles())
      QVERIFY2(QFileInfo::exists(StockPuzzlePath(world.Shelf(), stock)), stock.title);

    world.puzzle.RestoreAtStart();
    QVERIFY(world.puzzle.IsPlaying());
    const StockPuzzle& first = StockPuzzles().front();
    QCOMPARE(QString(world.puzzle.title), QString(first.title));
    QCOMPARE(world.puzzle.CountPieces(), first.rows * first.cols);
    QCOMPARE(world.puzzle.level.shape, first.shape);
  }

};

// What the board window shows, kept up as the window paints: each paint
// the window gets is drawn once more, with the same area, into a picture
// that starts as the board painted whole. So the picture holds only what
// the partial repaints drew, whatever the platform keeps of the window.
class BoardScreen : public QObject {
 public:
  explicit BoardScreen(QWidget& board) : board(board), shown(Fresh()) { board.installEventFilter(this); }
  ~BoardScreen() override { board.removeEventFilter(this); }
  const QImage& Shown() const { return shown; }
  // The board painted whole, now.
  QImage Fresh() {
    QImage whole(board.size(), QImage::Format_RGB32);
    whole.fill(Qt::black);
    Paint(whole, QRegion(board.rect()));
    return whole;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &board && event->type() == QEvent::Paint && !painting) {
      if (shown.size() != board.size()) shown = Fresh();
      Paint(shown, static_cast<QPaintEvent*>(event)->region());
    }
    return false;
  }

 private:
  void Paint(QImage& into, const QRegion& area) {
    painting = true;
    board.render(&into, area.boundingRect().topLeft(), area, QWidget::RenderFlags());
    painting = false;
  }

  QWidget& board;
  bool painting = false;
  QImage shown;
};

// The player at the mouse: every press, move, release and wheel turn goes
// to the board window as Qt delivers it, and the game's own clock, posted
// events and animations are stepped between them.
struct Player {
  Player(WPuz& board, Puzzle& puzzle, testclock::ClockScope& clock)
      : board(board), puzzle(puzzle), clock(clock), input(Point(), 0) {
    // A turn runs its frames in a loop of its own until its time is up;
    // each pass of the event loop moves the stopped clock on.
    QObject::connect(&ticker, &QTimer::timeout, [&clock] { clock.Advance(50); });
    ticker.start(0);
  }

  void Settle() {
    for (int round = 0; round < 10; ++round) {
      clock.Advance(100);
      DispatchPosted(Application::Get(), true);
      if (KwApp* app = KwApp::Get()) app->OnTick();
      QCoreApplication::processEvents();
    }
  }
  // The window the mouse is over from now on, in whose coordinates the
  // points are given: the board unless a tray is named.
  void Over(QWidget& window) { target = &window; }
  void PointAt(const QPoint& at) {
    const QPoint global = target->mapToGlobal(at);
    input.pointer = Point(global.x(), global.y());
    QCursor::setPos(global);
  }
  void Press(Qt::MouseButton button, const QPoint& at, Qt::MouseButtons held = Qt::NoButton) {
    Send(QEvent::MouseButtonPress, button, held | button, at);
  }
  void Release(Qt::MouseButton button, const QPoint& at, Qt::MouseButtons held = Qt::NoButton) {
    Send(QEvent::MouseButtonRelease, button, held, at);
  }
  // A quick click: no time passes between the press and the release.
  void Click(Qt::MouseButton button, const QPoint& at, Qt::MouseButtons held = Qt::NoButton) {
    Send(QEvent::MouseButtonPress, button, held | button, at, false);
    Send(QEvent::MouseButtonRelease, button, held, at);
  }
  // A double click as the system delivers it: press, release, the double
  // click in place of the second press, release.
  void DoubleClick(const QPoint& at) {
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at, false);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at, false);
    Send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at, false);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
  }
  // Across the window in steps, as a hand moves the mouse.
  void MoveTo(const QPoint& to, Qt::MouseButtons held = Qt::NoButton) {
    const QPoint from = Pointer();
    const int steps = 4;
    for (int step = 1; step <= steps; ++step)
      Send(QEvent::MouseMove, Qt::NoButton, held, from + (to - from) * step / steps);
  }
  void Wheel(const QPoint& at, int delta, Qt::MouseButtons held = Qt::NoButton) {
    PointAt(at);
    QWheelEvent wheel(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), held,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    Settle();
  }
  QPoint Pointer() const { return target->mapFromGlobal(QPoint(input.pointer.x, input.pointer.y)); }
  // A point of the board where the piece is the one on top.
  bool Grip(int index, QPoint& at) const {
    const Rect r = puzzle.GetPiece(index)->GetRect();
    for (int y = r.y + r.height / 2, dy = 0; dy < r.height / 2; dy += 3)
      for (int sign : {1, -1})
        for (int x = r.x + r.width / 2, dx = 0; dx < r.width / 2; dx += 3)
          for (int sx : {1, -1}) {
            KwParms parms;
            parms.window = WinId(WinId::kMainBoard);
            parms.point = PointF(x + sx * dx, y + sign * dy);
            if (puzzle.PieceAt(parms) == index) {
              at = QPoint(x + sx * dx, y + sign * dy);
              return true;
            }
          }
    return false;
  }
  KwSprite* Carried() const { return puzzle.sprite; }

  // The board as the player sees it equals the board painted whole from
  // the model: once the waiting repaints are done, what the partial
  // repaints put on the screen is what a fresh paint of the same state
  // draws. A repaint that left out a changed part shows there as a
  // difference. Compared at rest, with no animation between the two.
  void CheckScreen(const QString& when) {
    AnimatorList* running = AnimatorList::Current();
    // The completion's celebration lights the pieces one after another
    // for half a minute and more.
    for (int round = 0; round < 100 && running && !running->IsEmpty(); ++round) Settle();
    QVERIFY2(!running || running->IsEmpty(), qPrintable(when + QStringLiteral(": animations still run")));
    QCoreApplication::processEvents();
    const QImage& shown = screen.Shown();
    const QImage fresh = screen.Fresh();
    QCOMPARE(shown.size(), fresh.size());
    QRect differs;
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
      const QRgb* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
      const QRgb* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
      for (int x = 0; x < shown.width(); ++x)
        if (a[x] != b[x]) {
          differs |= QRect(x, y, 1, 1);
          ++count;
        }
    }
    QVERIFY2(count == 0, qPrintable(QStringLiteral("%1: the board shows %2 pixels that a full repaint draws "
                                                   "otherwise, within %3,%4 %5x%6")
                                        .arg(when)
                                        .arg(count)
                                        .arg(differs.x())
                                        .arg(differs.y())
                                        .arg(differs.width())
                                        .arg(differs.height())));
  }

 private:
  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& at, bool settle = true) {
    PointAt(at);
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    if (settle) Settle();
  }

 public:

  WPuz& board;
  Puzzle& puzzle;
  testclock::ClockScope& clock;
  desktest::InputScope input;
  QTimer ticker;
  QWidget* target = &board;
  BoardScreen screen{board};
};

// What the player sees of a game, piece by piece: where, turned how far,
// and joined to which pieces.
QStringList GameSeen(Puzzle& puzzle) {
  QStringList seen;
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    Piece* piece = puzzle.GetPiece(i);
    Pieces group(&puzzle, piece);
    QStringList members;
    for (int k = 0; k < group.Count(); ++k) members << QString::number(group.GetIndex(k));
    members.sort();
    const Rect r = piece->GetRect();
    seen << QStringLiteral("%1: %2,%3 %4x%5 turned %6 window %7 with %8")
                .arg(i)
                .arg(r.x)
                .arg(r.y)
                .arg(r.width)
                .arg(r.height)
                .arg(piece->GetRotation())
                .arg(piece->GetWindow().Value())
                .arg(members.join(QLatin1Char(' ')));
  }
  return seen;
}

class TestPlayStockPuzzle : public QObject {
  Q_OBJECT

 private slots:
  // The first stock puzzle, played by the mouse alone: half of it, then the
  // program quits (the game is saved on the way out), starts again and
  // finds the same game, which is then played to its end and scored.
  void playedToTheEndAcrossARestart() {
    FirstStartWorld world;
    testclock::ClockScope clock;
    // A screen that holds the whole desk, as the player's does.
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    GameTestApp* app = gametest::Shared();
    StartProgram(world, clock);
    WPuz* board = app->MainBoard();
    QVERIFY(board);
    QVERIFY(world.puzzle.IsPlaying());
    const String title = world.puzzle.title;
    const int count = world.puzzle.CountPieces();
    QVERIFY(count >= 4);

    const QPoint origin = PictureOrigin(*board);
    {
      Player player(*board, world.puzzle, clock);
      CarryThroughATray(player, 0);
      if (QTest::currentTestFailed()) return;
      for (int i = 0; i < count / 2 && !QTest::currentTestFailed(); ++i) PlacePiece(player, i, origin);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(!world.puzzle.IsCompleted());
    const QStringList before = GameSeen(world.puzzle);

    // The desk's quit asks the question and saves the game.
    world.questions.clear();
    app->quitDone = false;
    KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
    const KwAppDesk::HandlerHooks priorHooks = hooks;
    bool deskClosed = false;
    hooks.closeDesk = [&deskClosed] { deskClosed = true; };
    SendCommand(app, IdNum(KwAppDesk::CmdQuit));
    hooks = priorHooks;
    app->SetTerminating(false);
    app->quitDone = false;
    QVERIFY(deskClosed);
    QCOMPARE(world.questions, QStringList{QStringLiteral("frstSav")});
    QVERIFY(!world.puzzle.IsPlaying());
    app->EndDeskWindow();


    // The next start resumes the game where it was left.
    StartProgram(world, clock);
    board = app->MainBoard();
    QVERIFY(board);
    QVERIFY(world.puzzle.IsPlaying());
    QCOMPARE(QString(world.puzzle.title), QString(title));
    QCOMPARE(GameSeen(world.puzzle), before);

    {
      Player player(*board, world.puzzle, clock);
      for (int i = count / 2; i < count && !QTest::currentTestFailed(); ++i) PlacePiece(player, i, origin);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(world.puzzle.IsCompleted());
    Pieces all(&world.puzzle, world.puzzle.GetPiece(0));
    QCOMPARE(all.Count(), count);
    auto* score = dynamic_cast<QWidget*>(world.puzzle.score.MiniScore());
    QVERIFY(score);
    QVERIFY(score->isVisible());
    QVERIFY(world.puzzle.score.IsStopped());
    QVERIFY(world.puzzle.score.Num(ScoreRecord::Mo) >= count);
    app->EndDeskWindow();
  }

  // A piece carried along a group, below it and over it: the repaints that
  // follow the carried piece leave every part of the group shown, and so
  // does putting the piece down beside it.
  void carryingAPieceAlongAGroupLeavesTheGroupShown() {
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    GameTestApp* app = gametest::Shared();
    StartProgram(world, clock);
    WPuz* board = app->MainBoard();
    QVERIFY(board);
    const int count = world.puzzle.CountPieces();
    QVERIFY(count >= 6);
    const QPoint origin = PictureOrigin(*board);
    {
      Player player(*board, world.puzzle, clock);
      // The top row's first three pieces make the group; the last piece,
      // which joins none of them, is carried along it.
      for (int i = 0; i < 3; ++i) PlacePiece(player, i, origin);
      if (QTest::currentTestFailed()) return;
      const int last = count - 1;
      Pieces group(&world.puzzle, world.puzzle.GetPiece(0));
      group.UpdateBounds();
      const Rect joined = group.Bounds();

      QPoint at;
      QVERIFY(player.Grip(last, at));
      player.Click(Qt::LeftButton, at);
      QVERIFY(player.Carried());
      const Point grab = player.Carried()->grabOffset;
      const Rect carried = player.Carried()->RectInWindow();
      // The carried piece's top-left corner at points along the group's
      // lower edge, a little below it and then half over it.
      for (const int below : {8, -joined.height / 2}) {
        for (int step = 0; step <= 6; ++step) {
          const QPoint corner(joined.x - carried.width / 2 + step * (joined.width + carried.width) / 6,
                              joined.y + joined.height + below);
          player.MoveTo(corner + QPoint(grab.x, grab.y));
          QVERIFY(player.Carried());
          player.CheckScreen(QStringLiteral("carried to %1,%2 beside the group").arg(corner.x()).arg(corner.y()));
          if (QTest::currentTestFailed()) return;
        }
      }
      const QPoint beside(joined.x + grab.x, joined.y + joined.height + 8 + grab.y);
      player.MoveTo(beside);
      player.Click(Qt::LeftButton, beside);
      QVERIFY(!player.Carried());
      QVERIFY(!Pieces(&world.puzzle, world.puzzle.GetPiece(0)).Contains(world.puzzle.GetPiece(last)));
      player.CheckScreen(QStringLiteral("put down below the group"));
    }
    app->EndDeskWindow();
  }

  // Until the gallery exists, the start-up load takes up the game the
  // player saved last, unless it is finished or gone; then the first stock
  // puzzle starts anew.
  void theNextStartTakesUpTheLastGame_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("resumed");
    QTest::newRow("an unfinished game") << "unfinished" << true;
    QTest::newRow("a completed game") << "completed" << false;
    QTest::newRow("a game whose file is gone") << "gone" << false;
  }
  void theNextStartTakesUpTheLastGame() {
    QFETCH(QString, left);
    QFETCH(bool, resumed);
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    GameTestApp* app = gametest::Shared();
    StartProgram(world, clock);
    QVERIFY(world.puzzle.IsPlaying());
    if (left == QLatin1String("completed")) {
      PlayToTheEnd(world, clock);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(world.puzzle.SavePuz(Puzzle::SaveExplicit).Check());
    const String saved = world.puzzle.savedGameFile;
    QVERIFY(QFileInfo::exists(saved));
    world.puzzle.Close(false);
    app->EndDeskWindow();
    if (left == QLatin1String("gone")) QVERIFY(QFile::remove(saved));

    StartProgram(world, clock);
    QVERIFY(world.puzzle.IsPlaying());
    // The state word's mark of a game read from its saved file.
    QCOMPARE((world.puzzle.state & PuzHeader::StSavedGame) != 0, resumed);
    QCOMPARE(QString(world.puzzle.title), QString(StockPuzzles().front().title));
    QVERIFY(!world.puzzle.IsCompleted());
    app->EndDeskWindow();
  }

  // A saved game the start cannot take up is told to the player, by the
  // reason; the game that starts instead takes a name of its own, and the
  // old file is never written. damage: "cut:N" ends the file at the N-th
  // field boundary before the piece records ("cut:-1" after one byte),
  // "flip:N" changes byte N, "password", "completed", "settings" (the
  // settings name the game with a letter changed). code 0: the game is
  // taken up without its pieces' places, which an error box tells.
  void aLastGameTheStartCannotTakeUpIsToldAndKept_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("code");
    const int damaged = Puzzle::ErrResumeDamaged;
    QTest::newRow("cut after one byte") << "cut:-1" << damaged;
    QTest::newRow("cut after the version") << "cut:0" << damaged;
    QTest::newRow("cut in the header text") << "cut:text" << damaged;
    QTest::newRow("cut after the header text") << "cut:1" << damaged;
    QTest::newRow("cut after the picture flag") << "cut:2" << 0;
    QTest::newRow("cut after the piece count") << "cut:3" << 0;
    QTest::newRow("the version length changed") << "flip:0" << damaged;
    QTest::newRow("the header text's end changed") << "flip:end" << damaged;
    QTest::newRow("behind a password") << "password" << int(Puzzle::ErrResumePassword);
    QTest::newRow("finished") << "completed" << int(Puzzle::ErrResumeCompleted);
    QTest::newRow("the settings entry changed") << "settings" << int(Puzzle::ErrResumeMissing);
  }
  void aLastGameTheStartCannotTakeUpIsToldAndKept() {
    QFETCH(QString, damage);
    QFETCH(int, code);
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    GameTestApp* app = gametest::Shared();
    StartProgram(world, clock);
    QVERIFY(world.puzzle.IsPlaying());
    if (damage == QLatin1String("completed")) {
      PlayToTheEnd(world, clock);
      if (QTest::currentTestFailed()) return;
    }
    if (damage == QLatin1String("password")) world.puzzle.password = "secret";
    // As the quit saves it; a finished game the player saved last.
    QVERIFY(world.puzzle.SavePuz(damage == QLatin1String("completed") ? Puzzle::SaveExplicit : Puzzle::SaveAutomatic)
                .Check());
    const QString saved = world.puzzle.savedGameFile;
    world.puzzle.Close(false);
    app->EndDeskWindow();

    const savedgame::Fields fields = savedgame::Read(saved);
    QCOMPARE(fields.fault, QString());
    QByteArray bytes = savedgame::Stored(saved);
    const QString kind = damage.section(':', 0, 0);
    const QString where = damage.section(':', 1);
    // The middle of the header text, where its items are.
    const int text = (fields.boundaries[0] + fields.boundaries[1]) / 2;
    const int at = where == QLatin1String("text")  ? text
                   : where == QLatin1String("end") ? fields.boundaries[1] - 1
                                                   : where.toInt();
    if (kind == QLatin1String("cut")) bytes.truncate(at < 0 ? 1 : where == QLatin1String("text") ? text : fields.boundaries[at]);
    if (kind == QLatin1String("flip")) bytes[at] = char(bytes[at] ^ 0x5A);
    QVERIFY(savedgame::StoreRaw(saved, bytes));
    if (kind == QLatin1String("settings")) {
      // One letter of the name changed, as a damaged settings file has it.
      const QString changed = QFileInfo(saved).absolutePath() + "/X" + QFileInfo(saved).fileName().mid(1);
      UserOptions& user = app->User();
      user.lastSavedGame.SetValue(::Value(QVariant(changed)));
      user.lastAutoSavedGame.SetValue(::Value(QVariant(changed)));
    }
    const QByteArray before = savedgame::Stored(saved);
    const QString told = code == 0 ? QString() : [&] {
      String named = QFileInfo(saved).fileName();
      if (kind == QLatin1String("settings")) named = "X" + named.mid(1);
      Error expected(code, named);
      const QString text = expected.Text();
      expected.MarkSeen();
      return text;
    }();

    notices.clear();
    boxes.clear();
    KwAppServices withNotices = KwApp::Services();
    withNotices.showNotice = [](IdNum, const String& text, int, bool) { notices << QString(text); };
    KwApp::SetServices(withNotices);
    const ErrorBoxFn priorBox = SetErrorBox([](const String& text) { boxes << QString(text); });
    StartProgram(world, clock);
    SetErrorBox(priorBox);
    QVERIFY(world.puzzle.IsPlaying());
    QCOMPARE((world.puzzle.state & PuzHeader::StSavedGame) != 0, code == 0);
    QCOMPARE(notices, code == 0 ? QStringList() : QStringList{told});
    QCOMPARE(boxes.size(), code == 0 ? 1 : 0);
    // The new game's first save, and the quit's.
    QVERIFY(world.puzzle.SavePuz(Puzzle::SaveAutomatic).Check());
    QVERIFY(world.puzzle.SavePuz(Puzzle::SaveAutomatic).Check());
    const QString now = world.puzzle.savedGameFile;
    QVERIFY2(QFileInfo(now).absoluteFilePath() != QFileInfo(saved).absoluteFilePath(), qPrintable(now));
    QCOMPARE(savedgame::Read(now).fault, QString());
    QCOMPARE(savedgame::Stored(saved), before);
    app->EndDeskWindow();
  }

  // Each game gets a mini-image window of its own, hidden until the board's
  // command shows it.
  void eachGameHasItsOwnMiniImageWindow() {
    FirstStartWorld world;
    testclock::ClockScope clock;
    GameTestApp* app = gametest::Shared();
    StartProgram(world, clock);
    QVERIFY(world.puzzle.IsPlaying());
    QPointer<WImage> first = app->miniImage;
    QVERIFY(first);
    QVERIFY(!first->isVisible());
    constexpr int kBoardMiniWindowCommand = 13024;
    SendCommand(app->MainBoard(), IdNum(kBoardMiniWindowCommand));
    QVERIFY(first->isVisible());

    QVERIFY(LoadFirstStockPuzzle().Check());
    QVERIFY(!first);
    QVERIFY(app->miniImage);
    QVERIFY(!app->miniImage->isVisible());
    app->EndDeskWindow();
  }

  // The desk's zoom commands make the picture and the pieces again at a
  // tenth more or less; the pieces that form the picture stay together.
  void zoomingMakesThePiecesAgain() {
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    GameTestApp* app = gametest::Shared();
    StartProgram(world, clock);
    QVERIFY(world.puzzle.IsPlaying());
    WPuz* board = app->MainBoard();
    QVERIFY(board);
    {
      Player player(*board, world.puzzle, clock);
      PlacePiece(player, 0, PictureOrigin(*board));
      PlacePiece(player, 1, PictureOrigin(*board));
    }
    const int width = world.puzzle.workingPicture->Width();
    SendCommand(app, IdNum(KwAppDesk::CmdZoomIn));
    QCOMPARE(world.puzzle.resizeFactor, 1.1f);
    QCOMPARE(world.puzzle.workingPicture->Width(), int(width * 1.1f + 0.5f));
    Pieces group(&world.puzzle, world.puzzle.GetPiece(1));
    QVERIFY(group.Contains(world.puzzle.GetPiece(0)));
    SendCommand(app, IdNum(KwAppDesk::CmdZoomOut));
    QVERIFY(qAbs(world.puzzle.resizeFactor - 0.99f) < 0.0001f);
    app->EndDeskWindow();
  }

 private:
  // The picture goes together in its frame on the board, inside the
  // frame's border.
  static QPoint PictureOrigin(const WPuz& board) {
    const Image* picture = Puzzle::Current() ? Puzzle::Current()->workingPicture.get() : nullptr;
    const Rect frame = board.solutionFrame;
    const int border = picture ? (frame.width - picture->Width()) / 2 : 0;
    return QPoint(frame.x + border, frame.y + border);
  }

  // Every piece put in its place with the mouse.
  static void PlayToTheEnd(FirstStartWorld& world, testclock::ClockScope& clock) {
    WPuz& board = *gametest::Shared()->MainBoard();
    Player player(board, world.puzzle, clock);
    for (int i = 0; i < world.puzzle.CountPieces() && !QTest::currentTestFailed(); ++i)
      PlacePiece(player, i, PictureOrigin(board));
    if (QTest::currentTestFailed()) return;
    QVERIFY(world.puzzle.IsCompleted());
  }

  // As the program's start does it: the desk, the second reading of the
  // command line, the start-up load it posts to the game and the save
  // macro it fills.
  static void StartProgram(FirstStartWorld& world, testclock::ClockScope& clock) {
    GameTestApp* app = gametest::Shared();
    QVERIFY(app->CreateDeskWindow());
    app->ShowDeskWindow();
    QVERIFY(!app->ReadCommandLine(false, QStringList()).Quits());
    PostEvn(new EvnCommand(IdNum(KwApp::CmdStartLoad), 0), &world.puzzle, Ticks(KwApp::DelayStartLoadMs));
    PostEvn(new EvnCommand(IdNum(KwApp::CmdFillSaveMacro), 0), app, Ticks(KwApp::DelaySaveMacroMs));
    // The desk is laid out before the delayed load comes due.
    for (int round = 0; round < 10; ++round) {
      QCoreApplication::processEvents();
      clock.Advance(100);
      DispatchPosted(app, true);
    }
  }

  // Opens the first tray by a double click on its square, carries the
  // piece from the board into it and back onto the board, and closes the
  // tray again by a double click beside its pieces.
  static void CarryThroughATray(Player& player, int index) {
    KwAppDesk* desk = KwAppDesk::Get();
    QVERIFY(desk && desk->Windows().trays.Count() > 0);
    Tray* tray = desk->Windows().trays.At(0);
    QVERIFY(tray && tray->IsMinimized() && tray->GetWindow());
    QWidget* square = tray->GetWindow();
    const QPoint inSquare(square->width() / 2, square->height() / 2);
    player.Over(*square);
    player.DoubleClick(inSquare);
    QVERIFY(tray->IsOpen());
    QWidget* trayWindow = tray->GetWindow();
    QVERIFY(trayWindow && trayWindow->isVisible());

    Piece* piece = player.puzzle.GetPiece(index);
    QPoint at;
    player.Over(player.board);
    QVERIFY(player.Grip(index, at));
    player.Click(Qt::LeftButton, at);
    QVERIFY(player.Carried());
    player.MoveTo(player.board.mapFromGlobal(trayWindow->mapToGlobal(QPoint(0, 0))));
    player.Over(*trayWindow);
    const QPoint middle(trayWindow->width() / 2, trayWindow->height() / 2);
    player.MoveTo(middle);
    player.Click(Qt::LeftButton, middle);
    QVERIFY(!player.Carried());
    QCOMPARE(piece->GetWindow(), WinId(tray->number));
    player.CheckScreen(QStringLiteral("a piece put into a tray"));

    // Back out of the tray onto an empty part of the board.
    const PointF centre = piece->GetRect().CenterF();
    const QPoint inTray(int(centre.x), int(centre.y));
    player.Click(Qt::LeftButton, inTray);
    QVERIFY(player.Carried());
    player.Over(player.board);
    const QPoint free(player.board.width() / 2, player.board.height() - 60);
    player.MoveTo(free);
    player.Click(Qt::LeftButton, free);
    QVERIFY(!player.Carried());
    QCOMPARE(piece->GetWindow(), WinId(WinId::kMainBoard));
    player.CheckScreen(QStringLiteral("a piece back from a tray"));

    // A state change may give the tray a new window.
    trayWindow = tray->GetWindow();
    QVERIFY(trayWindow);
    const QPoint empty(trayWindow->width() / 2, trayWindow->height() / 2);
    player.Over(*trayWindow);
    player.DoubleClick(empty);
    QVERIFY(tray->IsMinimized());
    player.Over(player.board);
  }

  // Picks the piece where it is on top, turns it upright by the right
  // button or the wheel, and puts it down where it belongs in the picture
  // that goes together at the origin: by a click that carries it for even
  // pieces, by a drag with the button held for odd ones.
  static void PlacePiece(Player& player, int index, const QPoint& origin) {
    Piece* piece = player.puzzle.GetPiece(index);
    QPoint at;
    QVERIFY2(player.Grip(index, at), qPrintable(QStringLiteral("piece %1 is covered").arg(index)));
    const bool drag = index % 2 == 1;
    if (drag) {
      player.Press(Qt::LeftButton, at);
      player.MoveTo(at + QPoint(12, 12), Qt::LeftButton);
    } else {
      player.Click(Qt::LeftButton, at);
    }
    QVERIFY2(player.Carried(), qPrintable(QStringLiteral("piece %1 was not picked").arg(index)));
    const QPoint turnAt = player.Pointer();
    for (int turns = 0; piece->GetRotation() != 0 && turns < 4; ++turns) {
      // A quarter turn back is one notch of the wheel; the other way the
      // right button turns on by a quarter.
      if (piece->GetRotation() == 90)
        player.Wheel(turnAt, 120, drag ? Qt::LeftButton : Qt::NoButton);
      else
        player.Click(Qt::RightButton, turnAt, drag ? Qt::LeftButton : Qt::NoButton);
    }
    QCOMPARE(piece->GetRotation(), 0);
    QVERIFY(player.Carried());
    const Point grab = player.Carried()->grabOffset;
    const Rect home = piece->GetRectInImage();
    const QPoint drop(origin.x() + home.x + grab.x, origin.y() + home.y + grab.y);
    if (drag) {
      player.MoveTo(drop, Qt::LeftButton);
      player.Release(Qt::LeftButton, drop);
    } else {
      player.MoveTo(drop);
      player.Click(Qt::LeftButton, drop);
    }
    QVERIFY2(!player.Carried(), qPrintable(QStringLiteral("piece %1 was not put down").arg(index)));
    QCOMPARE(piece->GetRect().TopLeft().ToQPoint(), origin + QPoint(home.x, home.y));
    if (index > 0) {
      Pieces group(&player.puzzle, piece);
      QVERIFY2(group.Contains(player.puzzle.GetPiece(0)),
               qPrintable(QStringLiteral("piece %1 did not join the picture").arg(index)));
    }
    player.CheckScreen(QStringLiteral("piece %1 put down in the picture").arg(index));
  }
};

ZE4_TEST(TestFirstGame)
ZE4_TEST(TestPlayStockPuzzle)
#include "test_FirstGame.moc"
