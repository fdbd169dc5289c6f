#pragma once
// A move of pieces that the windows animate: the model names each piece
// with its start and end place, then runs the move in one window. The desk
// supplies it (PieceAnimations::NewMoveAnimation); without a desk there is none
// and the model moves pieces at once.

#include <QtCore/QtGlobal>

#include "Ze4/sys/tPoint.h"
#include "app/graphics/WinId.h"

using IdxPiece = qint32;

class MoveAnimation {
 public:
  virtual ~MoveAnimation() = default;
  // One piece's start and end place (top-left corners, window coordinates).
  virtual void AddMove(IdxPiece piece, const Point& from, const Point& to) = 0;
  virtual int CountMoves() const = 0;
  // The piece of the first move; -1 with none.
  virtual IdxPiece FirstMove() const = 0;
  // Starts the move in the window; from here on it ends by itself.
  virtual void RunMoves(WinId window, qint64 ms) = 0;
};
