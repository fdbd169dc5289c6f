#pragma once
// The scores window: a small popup that slides up out of the mini score and
// holds the ranking settings of the game being played: the alias, the two
// sends that open the score's web page, the pause while it is open, the
// ranking opt-outs, when the mini score shows, and the privacy page. It runs
// modally inside its own constructor and deletes itself when it closes; the
// opener keeps no pointer.

#include <QtGui/QFont>

#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"

class EvnCommand;
class EvnCtlChanged;
class ScoreRecord;
class WMiniScore;
class WPuz;

class WOptsScore : public Window {
 public:
  enum : int {
    kNoSomBox = 24,
    kOk = 130,
    kClose = 131,
    kHelp = 169,
    kShowScore = 12519,
    kShowScoreMore = 12520,
    kPauseBox = 12620,
    kOptedOut = 12622,
    kAlias = 12759,
    kSendMine = 12762,
    kSendRankings = 12763,
    kRankingsLabel = 12764,
    kOptOutPuzzle = 12765,
    kOptOutAll = 12766,
    kPrivacy = 12767,
    kNoAlias = 12768,
    kTitle = 12769,
    // The warning before the score moves to the developers' own ranking.
    kNoSomWarning = 12775,
  };
  enum : int { kSlideMs = 300, kAliasMaxLength = 20 };

  // Shows the window over the mini score and returns once it has closed.
  // The board is the parent (may be null); the record is the current game's.
  WOptsScore(WPuz* board, WMiniScore* miniScore, ScoreRecord* record);
  ~WOptsScore() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // Disables the puzzle's opt-out, the sends and the alias as the opt-outs ask.
  void EnableControls();
  // The slide's end rectangle; start receives its start rectangle. Both are
  // centred over the mini score: the start just below its top, the end
  // just above it.
  RectF OpeningRects(RectF& start);

  // How many scores windows are open; the board's pause screen tells them.
  static int OpenCount() { return openCount; }
  // Opens the window for the record over the mini score, with the main
  // board as its parent; nothing without a record.
  static void Open(WMiniScore& miniScore, ScoreRecord* record);
  // Fills the mini score's hooks of the scores window and of the score's
  // web page, and the board's count of open scores windows.
  static void Install();

  // The address the privacy link shows as its target; a click opens the
  // privacy page through the web-link builder instead.
  static String privacyAddress;

 private:
  // What outlives the window inside the constructor: the window may be gone
  // when its modal wait returns.
  struct Session {
    // Pauses of the record this window took and has not given back.
    int ownPauses = 0;
  };

  void StartOpening();
  void OnCommand(EvnCommand& command);
  void OnChanged(EvnCtlChanged& change);
  void SendScore(bool rankings);
  void PauseOwn(int n);
  // A message box over the window; false when the window went meanwhile.
  bool Tell(int textId, int kind);
  // The puzzle of the record, else the current one.
  bool PuzzleCompleted() const;
  bool PauseWanted() const;

  ScoreRecord* record = nullptr;
  WMiniScore* miniScore = nullptr;
  Session* session = nullptr;
  // A request waits on this thread: the window's commands wait for it.
  int waiting = 0;
  QFont italic;
  static int openCount;

  friend struct ScorePauseAtSlideEnd;
};
