#pragma once
// The loader of the puzzle: a puzzle file or a saved game read into the
// puzzle (its header, its state texts), the picture decoded at the least
// size the board needs and made the working picture, and the game started
// on it. The puzzle's LoadPuz and LoadPicture hand their work to it.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class Puzzle;
class PuzLevel;

class PuzzleLoader {
 public:
  explicit PuzzleLoader(Puzzle& puzzle) : puzzle(puzzle) {}

  // Loads the file into the puzzle, at the level given or the one the file
  // names; a level with the load-only flag reads the header alone.
  Error Load(const String& fileName, PuzLevel* level);
  // Reads the picture from the puzzle file and makes the working picture at
  // the board size for the preview flag and piece scale, times factor.
  Error LoadPicture(bool preview, float pieceScale, float factor);

 private:
  // LoadPicture for the game's level with the picture on the board at its
  // piece scale, for a game's load: a JPEG's decode and scaling run on a
  // thread of their own while the first pass of the cut is built from the
  // header's size (CutPasses::Prebuild).
  Error LoadPictureBesideCut(float pieceScale);

  Puzzle& puzzle;
};
