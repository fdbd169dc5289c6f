#pragma once
// The relief of piece pictures: what it depends on (a snapshot the main
// thread takes once, so the workers that bevel never read options or the
// header while the game changes them) and the recipe computed from it.

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/tPoint.h"

class Piece;
class Pieces;
class Puzzle;

// Everything a bevel reads of the puzzle and the options, taken on the main
// thread.
struct BevelSettings {
  // The typical piece size: (picture width div columns + picture height div
  // rows) div 2 on the current level; 0 without a picture or a grid.
  int pieceSize = 0;
  int shapeType = -1;
  bool giftPlayer = false;
  bool thinBorders = false;
  bool boldBorders = false;
  int sharpBorders = 0;
  // The hide-outlines bit of the header's state word: no relief at all.
  bool flatPieces = false;

  static BevelSettings Of(const Puzzle& puzzle);
};

// The arguments of the one or two Image::Bevel calls and of the outline line.
struct BevelRecipe {
  // No light rotation: the light comes from the top-left.
  enum : int { kNoLight = -1 };

  int distance = 1;  // n
  float softness = 1.0f;
  float lit = 0.0f;
  float shaded = 0.0f;
  Point diagonal{1, 1};
  Point side{1, 0};
  bool secondPass = false;
  bool outline = true;
  // Alpha byte of the outline line.
  int outlineAlpha = 0;

  static BevelRecipe Make(const BevelSettings& settings, bool linked, bool secondBevel, int lightRotation);
};

// Grid-cell shape families (types 0 to 9) have their own relief table.
bool IsGridCellShape(int shapeType);

// The size turned by a quarter turn: swapped for 90 and 270 degrees.
Size RotatedSize(const Size& size, const Angle& angle);

// Piece::MergeImageInto of many pieces at once, with the same result: the
// others' display pictures drawn into the holder's in their order, each
// once, into the holder's picture grown once to cover them all. One that
// lies too far from the rest keeps its picture (Piece::ErrBadRecords);
// without the memory for the grown picture every piece keeps its own
// (Image::ErrNoMemory).
Error MergePictures(Piece& holder, Piece* const* others, int count, Pieces* set);
