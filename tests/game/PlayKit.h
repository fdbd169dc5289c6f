#pragma once
// The program as a player meets it, for the whole-program tests: a first
// start on a fresh machine (the agreement answered, an empty puzzles folder),
// the desk and the first stock puzzle started as the program starts them,
// and a player whose mouse and keys reach the windows as Qt delivers them.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Settings.h"
#include "board/input/Sprite.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/game/GameTestApp.h"
#include "windows/FirstStart.h"
#include "windows/StockPuzzles.h"

namespace playkit {

// The machine as on a first start after the agreement; the questions asked
// before a game closes are answered "OK".
struct FirstStartWorld {
  FirstStartWorld() : common(String(settingsDir.filePath("common.ini")), true) {
    folder = &puzzles;
    commonSettings = &common;
    SetSettingValue(common, String(FirstStart::kAgreementKey), QString::number(FirstStart::AgreementNumber()));
    SetSettingValue(common, String(FirstStart::kProgramKey), QString(FirstStart::ProgramVersionText()));
    previous = KwApp::Services();
    KwAppServices services = previous;
    services.dirPuzzles = [] { return String(folder->path()); };
    services.makeFirstStart = []() -> std::unique_ptr<FirstStartRecord> {
      return std::make_unique<FirstStart>(commonSettings);
    };
    services.loadStartingPuzzle = [] { return LoadStartingPuzzle(); };
    services.askCloseQuestion = [](CloseQuestion&) { return kAnswerOk; };
    KwApp::SetServices(services);
    priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
  }
  ~FirstStartWorld() {
    puzzle.Close(false);
    Puzzle::SetCurrent(priorPuzzle);
    KwApp::SetServices(previous);
    folder = nullptr;
    commonSettings = nullptr;
  }
  FirstStartWorld(const FirstStartWorld&) = delete;
  FirstStartWorld& operator=(const FirstStartWorld&) = delete;

  static constexpr int kAnswerOk = 130;
  static inline QTemporaryDir* folder = nullptr;
  static inline Settings* commonSettings = nullptr;

  QTemporaryDir puzzles;
  QTemporaryDir settingsDir;
  Settings common;
  KwAppServices previous;
  Puzzle puzzle;
  Puzzle* priorPuzzle = nullptr;
};

// As the program's start does it: the desk, the second reading of the
// command line (its arguments after the program's name), the start-up load
// it posts to the game (or, with a batch task left open, the task's puzzle
// loaded at once) and the save macro it fills; the delayed load comes due
// once the desk is laid out.
inline void StartProgram(FirstStartWorld& world, testclock::ClockScope& clock,
                         const QStringList& arguments = QStringList()) {
  gametest::GameTestApp* app = gametest::Shared();
  QVERIFY(app->CreateDeskWindow());
  app->ShowDeskWindow();
  QVERIFY(!app->ReadCommandLine(false, arguments).Quits());
  if (app->Task().IsEmpty())
    PostEvn(new EvnCommand(IdNum(KwApp::CmdStartLoad), 0), &world.puzzle, Ticks(KwApp::DelayStartLoadMs));
  else
    app->LoadTaskPuzzle(0);
  PostEvn(new EvnCommand(IdNum(KwApp::CmdFillSaveMacro), 0), app, Ticks(KwApp::DelaySaveMacroMs));
  for (int round = 0; round < 10; ++round) {
    QCoreApplication::processEvents();
    clock.Advance(100);
    DispatchPosted(app, true);
  }
}

// The player at the mouse and the keys: every event goes to the window it
// is over as Qt delivers it, and the game's clock, posted events and
// animations are stepped after each.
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
  // The window the mouse is over from now on; points are in its
  // coordinates.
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
  // A key typed into the window that has the keyboard focus, as the
  // window system hands it over.
  void Type(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&window, key, modifiers);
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
  // Settles until no piece moves between two rounds: the pieces of a new
  // game have flown to their places, as a player sees them before reaching
  // for one.
  void Land() {
    QVector<Rect> last;
    for (int round = 0; round < 100; ++round) {
      QVector<Rect> now;
      for (int index = 0; index < puzzle.CountPieces(); ++index) now.append(puzzle.GetPiece(index)->GetRect());
      if (now == last) return;
      last = now;
      Settle();
    }
    QFAIL("the pieces did not come to rest");
  }
  // Moves every piece lying over the point elsewhere: the board's icons take
  // a press only where no piece covers them, and the scatter puts pieces
  // anywhere on the board.
  void Uncover(const QPoint& at, const QPoint& elsewhere) {
    Land();
    KwParms parms;
    parms.window = WinId(WinId::kMainBoard);
    parms.point = PointF(at.x(), at.y());
    // Each piece once: one that moves and still covers the point fails.
    for (int moved = 0; moved <= puzzle.CountPieces(); ++moved) {
      const IdxPiece hit = puzzle.PieceAt(parms);
      if (hit < 0) {
        Settle();
        return;
      }
      puzzle.GetPiece(hit)->MoveTo(PosInWin(Point(elsewhere.x(), elsewhere.y()), WinId(WinId::kMainBoard)));
    }
    QFAIL("the point stays covered by pieces");
  }
  KwSprite* Carried() const { return puzzle.sprite; }

  // Picks the piece where it is on top, turns it upright and puts it down
  // where it belongs in the picture that goes together at the origin.
  void PlacePiece(int index, const QPoint& origin) {
    Piece* piece = puzzle.GetPiece(index);
    QPoint at;
    QVERIFY2(Grip(index, at), qPrintable(QStringLiteral("piece %1 is covered").arg(index)));
    Click(Qt::LeftButton, at);
    QVERIFY2(Carried(), qPrintable(QStringLiteral("piece %1 was not picked").arg(index)));
    const QPoint turnAt = Pointer();
    for (int turns = 0; piece->GetRotation() != 0 && turns < 4; ++turns) {
      // A quarter turn back is one notch of the wheel; the other way the
      // right button turns on by a quarter.
      if (piece->GetRotation() == 90)
        Wheel(turnAt, 120);
      else
        Click(Qt::RightButton, turnAt);
    }
    QCOMPARE(piece->GetRotation(), 0);
    const Point grab = Carried()->grabOffset;
    const Rect home = piece->GetRectInImage();
    const QPoint drop(origin.x() + home.x + grab.x, origin.y() + home.y + grab.y);
    MoveTo(drop);
    Click(Qt::LeftButton, drop);
    QVERIFY2(!Carried(), qPrintable(QStringLiteral("piece %1 was not put down").arg(index)));
    QCOMPARE(piece->GetRect().TopLeft().ToQPoint(), origin + QPoint(home.x, home.y));
  }

  WPuz& board;
  Puzzle& puzzle;
  testclock::ClockScope& clock;
  desktest::InputScope input;
  QTimer ticker;
  QWidget* target = &board;

 private:
  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& at, bool settle = true) {
    PointAt(at);
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    if (settle) Settle();
  }
};

// The English text of a text id as the game ships it; the tests run without
// a language file, so a text the player reads is looked up in the list.
inline QString EnglishText(int id) {
  QFile list(QStringLiteral(ZE4_LANG_DIR "/en.txt"));
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  const QString key = QString::number(id) + QLatin1Char('\t');
  while (!list.atEnd()) {
    const QString line = QString::fromUtf8(list.readLine()).trimmed();
    if (line.startsWith(key)) return line.mid(key.size());
  }
  return QString();
}

// Where the picture goes together: at the pieces' own places in the
// board's solution frame, the one part of the board the start's scatter
// leaves free.
inline QPoint PictureOrigin(const WPuz& board) {
  (void)board;
  const Piece* first = Puzzle::Current() ? Puzzle::Current()->GetPiece(0) : nullptr;
  if (!first) return QPoint();
  const Point home = first->GetHomePos();
  const Rect inImage = first->GetRectInImage();
  return QPoint(home.x - inImage.x, home.y - inImage.y);
}

}  // namespace playkit
