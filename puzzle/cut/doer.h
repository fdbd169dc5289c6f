#pragma once
// The set-up of every piece after its outline and its cut: its starting
// rotation, its starting place and its picture turned to the rotation, one
// item per piece on the worker pool.
//
// An item changes only its own piece. Its draws go through the program's
// Random family, which takes the generator's lock; its repaint is posted to
// the main thread by Piece::Invalidate. The sizes of the windows the pieces
// lie in are read on the main thread before the workers start, so no worker
// looks at a widget.

#include <map>
#include <memory>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/tRect.h"
#include "puzzle/model/Concurrentor.h"

class KwParms;
class Piece;
class Puzzle;

class doer : public ConcurrentJob<doer> {
 public:
  // resizing: the pieces are rebuilt for a new picture size; they keep their
  // rotation and their place, and nothing is drawn.
  doer(Puzzle* puzzle, bool resizing);
  doer(const doer& other) = default;

  void DoItem(qint32 index) override;
  // A worker's range, its pieces' repaints handed over together at its end.
  void DoRange() override;

 protected:
  // The turn of the piece to the parameters' angle, which makes its picture.
  virtual Error Turn(Piece& piece, const KwParms& parms);

 private:
  Puzzle* puzzle;
  bool resizing;
  bool rotable;
  // The local rectangles of the pieces' windows, by window id, taken when
  // the job is made.
  std::shared_ptr<const std::map<qint32, Rect>> windows;
};
