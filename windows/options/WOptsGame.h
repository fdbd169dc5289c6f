#pragma once
// The Game page of the options window: what the game in play is (its title,
// pieces, dates, time, moves, helps and connections, taken once when the
// page is built), the saved game's title and the player's name that OK
// gives to the puzzle, the one-way switch to play on without help, and the
// options of this game alone.

#include <QtGui/QFont>

#include "Ze4/sys/String.h"
#include "windows/options/WOptsPage.h"

class Label;
class PuzHeader;

class WOptsGame : public WOptsPage {
 public:
  enum : int {
    kTitleLine = 12574,
    kSavedTitle = 12577,
    kPlayer = 12578,
    kStarted = 12580,
    kCompleted = 12581,
    kPlayingTime = 12582,
    kMoves = 12583,
    kHelps = 12584,
    kNoHelps = 12585,
    kConnections = 12586,
    kAnchored = 12587,
    kNoMoreHelps = 12588,
    kGameOptionsHeading = 12494,
    kBorderPieces = 13032,
    kPieces = 13696,
    kNoRotation = 13729,
    kDateFormat = 326,
  };

  explicit WOptsGame(WOptions* owner);

  bool OnCommand(EvnCommand& command) override;
  bool OnControlChanged(EvnCtlChanged& changed) override;

  // "<count> pieces", the no-rotation note and the shape's name, joined by
  // ", "; no count for a puzzle of 0 pieces.
  static String PiecesDescription(const PuzHeader& header, int pieces);
  // The play time as a time of day: a day and more wraps round.
  static String PlayingTimeText(qint64 ms);
  // Half the counted links (each is counted from both sides), then the
  // share of the puzzle's possible links made, one decimal.
  static String ConnectionsText(const PuzHeader& header, double counted);

 private:
  Label* TextLabel(const String& text, bool hidden = false);

  QFont editFont;
  Label* helpsLabel = nullptr;
  Label* noHelpsLabel = nullptr;
};
