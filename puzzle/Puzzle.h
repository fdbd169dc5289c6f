#pragma once
// The one current puzzle of the running program: its header, and the
// framework object that receives the game's events. The game application
// creates it, empty, and makes it current; it is reused for every game.
//
// Only what the header and the score need so far: the piece count and
// whether play is on. The pieces, pictures and game operations join it with
// the puzzle model.

#include <QtCore/QtGlobal>

#include "Ze4/obj/Object.h"
#include "puzzle/PuzHeader.h"

class Puzzle : public PuzHeader, public Object {
 public:
  Puzzle();
  ~Puzzle() override;

  // The current puzzle; null while there is none.
  static Puzzle* Current();
  static void SetCurrent(Puzzle* puzzle);

  const void* ClassTag() const override;

  // The size of the list of all pieces.
  int CountPieces() const { return pieceCount; }
  // Play is on: the puzzle exists, has pieces, and is neither loading
  // (0x10) nor rebuilding its pieces (0x20).
  static bool IsPlaying(const Puzzle* puzzle);
  bool IsPlaying() const { return IsPlaying(this); }

 protected:
  qint32 pieceCount = 0;
};
