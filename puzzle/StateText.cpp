#include "puzzle/Puzzle.h"

// The saved game's state text is the header text for now; the saved-game
// writer adds the puzzle's own items (seeds, board view, trays).
String Puzzle::ExchangeState(bool full, bool keepOrigin, const String& text) {
  return ExchangeText(full, keepOrigin, text);
}
