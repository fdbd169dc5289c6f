#pragma once
// The score keeper of the puzzle's game: it ties the score record to the
// game at its start, with a mini score window of its own, pauses and
// resumes the play clock, refreshes the score and its window, and shows the
// window as the player's "showScore" option says. The record itself (its
// entries, clock and text) is the header's ScoreRecord.

class Puzzle;

class ScoreKeeper {
 public:
  explicit ScoreKeeper(Puzzle& puzzle) : puzzle(puzzle) {}

  // At the game start: the record starts on the game and the mini score
  // window is made anew, the one of the game before deleted.
  void StartGame();
  // Pauses nest; only the outermost counts time.
  void Pause(int n);
  void Resume(int n);
  // The clock's pause command: resumes a paused clock, else pauses it.
  void TogglePause();
  // The time and the points brought up to date, and the window redrawn.
  void Refresh();
  // Shows or hides the mini score window as the option says; a shown one
  // posts its changed counters. Nothing without a window.
  void UpdateMiniScore();
  // Shows or hides the mini score window as the option says.
  void ShowMiniScoreAsChosen();

 private:
  // The option shows the window: always, or once the puzzle is completed.
  bool MiniScoreChosen() const;

  Puzzle& puzzle;
};
