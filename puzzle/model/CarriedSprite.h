#pragma once
// The sprite that carries a picked-up group across the windows, from its
// making to the drop's end, and the highlight of a piece.
//
// NullCarriedSprite answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include "Ze4/sys/tPoint.h"
#include "app/graphics/WinId.h"

class KwParms;
class KwSprite;
class Piece;
class Pieces;

class CarriedSprite {
 public:
  virtual ~CarriedSprite() = default;
  // Makes the sprite of the set (taken) for the first piece's window, held
  // at the grab point relative to that piece (asSet: picked as a given set),
  // and shows it; none without a desk (the set is then freed).
  virtual KwSprite* MakeSprite(Pieces* set, double angle, bool detached, const Point& grabPoint, bool asSet) = 0;
  // The sprite's top-left corner and window.
  virtual PosInWin SpritePos(const KwSprite& sprite) = 0;
  virtual void FreeSprite(KwSprite* sprite) = 0;
  // The group the sprite carries; none when it carries none.
  virtual Pieces* SpriteGroup(KwSprite& sprite) = 0;
  // Frees the sprite's cached image and lets it erase itself from the board
  // and the mirror boards.
  virtual void EndSprite(KwSprite& sprite) = 0;
  // Repaints the drop's window at once, releases its mouse grab and resets
  // the pointer on the mirror boards.
  virtual void FinishDrop(WinId window) = 0;
  // Highlights the piece with the parameters (a snapped piece: flag 24).
  virtual void HighlightPiece(const Piece& piece, const KwParms& parms) = 0;
};

class NullCarriedSprite : public CarriedSprite {
 public:
  KwSprite* MakeSprite(Pieces* set, double angle, bool detached, const Point& grabPoint, bool asSet) override;
  PosInWin SpritePos(const KwSprite& sprite) override { return (void)sprite, PosInWin(); }
  void FreeSprite(KwSprite* sprite) override { (void)sprite; }
  Pieces* SpriteGroup(KwSprite& sprite) override { return (void)sprite, nullptr; }
  void EndSprite(KwSprite& sprite) override { (void)sprite; }
  void FinishDrop(WinId window) override { (void)window; }
  void HighlightPiece(const Piece& piece, const KwParms& parms) override { (void)piece, (void)parms; }
};
