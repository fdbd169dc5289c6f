// The pictures of a set of pieces: merged into the first piece's after a
// join, and the backdrops let go.

#include "puzzle/cut/PieceImages.h"

#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/controls/Painter.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "image/Image.h"
#include "image/Spline.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

void Pieces::MergeImages() {
  Piece* holder = nullptr;
  // Starts below zero so that even a picture of area 0 can be the holder; of equal areas the first
  // wins: a 200 x 100 picture does not replace an earlier 100 x 200.
  qint64 best = -1;
  for (int k = 0; k < Count(); ++k) {
    Piece* member = GetPiece(k);
    if (!member || !member->dispImage) continue;
    const qint64 area = qint64(member->dispImage->Width()) * member->dispImage->Height();
    if (area > best) {
      best = area;
      holder = member;
    }
  }
  if (!holder) return;
  std::vector<Piece*> others;
  others.reserve(size_t(Count()));
  for (int k = 0; k < Count(); ++k) {
    Piece* member = GetPiece(k);
    // Pieces already sharing the holder's picture have nothing to add; two others sharing one
    // picture are both listed, and MergePictures draws it once.
    if (!member || member == holder || !member->dispImage || member->dispImage == holder->dispImage) continue;
    others.push_back(member);
  }
  // A failure goes no further: pieces that could not be merged keep their own pictures.
  if (!others.empty()) MergePictures(*holder, others.data(), int(others.size()), this).MarkSeen();
}

void Pieces::FreeBackdrops() {
  for (int k = 0; k < Count(); ++k)
    if (Piece* member = GetPiece(k)) member->ReleaseAnchoredImage();
}
