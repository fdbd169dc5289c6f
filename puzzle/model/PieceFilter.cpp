// The piece filter: which pieces the board shows and the filter choices a
// puzzle offers. Main thread only.

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/SecoMonsUpdateLock.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

// Tests a piece by one main criterion, border before knobs before marked, then lets the exclusions
// take matches away. Describe follows the same precedence, so the two must change together. With
// no criterion set nothing matches, whatever exclusions are on.
bool PieceFilter::Accepts(const Piece& piece) const {
  if (flags & kNone) return false;
  bool match = false;
  if (flags & kBorder)
    match = piece.IsBorderPiece();
  else if (flags & kKnobs)
    match = piece.CountKnobs() == int(value);
  else if (flags & kMarked)
    match = (piece.flags2 & 0x1) != 0;
  // Exclusions only turn a match into a refusal: a nailed border piece passes under kBorder alone
  // but fails once kNoFixed is added.
  if (match && (flags & kNoFixed) && (piece.IsAnchored() || piece.IsNailed())) match = false;
  if (match && (flags & kNoLinked) && piece.linkMask != 0) match = false;
  return match;
}

String PieceFilter::Describe() const {
  if (flags & kBorder) return Tr(IdNum(13032));
  if (flags & kKnobs) {
    String text = Tr(IdNum(13034));
    text.replace(QStringLiteral("%1"), QString::number(value));
    // An & marks the shortcut letter in Qt menu text, so it is dropped for plain reading.
    return text.remove(QLatin1Char('&'));
  }
  if (flags & kMarked) return Tr(IdNum(13044)).remove(QLatin1Char('&'));
  return String();
}

HidePiecesOpts HidePiecesOpts::ForShape(int shapeType) {
  HidePiecesOpts opts;
  opts.menuEntry = false;
  opts.dialog = true;
  opts.knobCounts = true;
  opts.border = false;
  // A shape not listed here keeps the knob counts and gets no border choice.
  switch (shapeType) {
    case kShapeStarry:
      opts.knobCounts = false;
      break;
    case kShapeSteps:
    case kShapeMosaic:
    case kShapePatches:
      opts.knobCounts = false;
      opts.menuEntry = false;
      opts.border = true;
      break;
    default:
      break;
  }
  return opts;
}

HidePiecesOpts HidePiecesOpts::ForPuzzle() {
  const Puzzle* puzzle = Puzzle::Current();
  // With no current puzzle, -1 stands in for the shape, so callers still get filled options.
  return ForShape(puzzle ? puzzle->level.shape : -1);
}
