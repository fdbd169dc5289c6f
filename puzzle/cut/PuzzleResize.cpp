#include <cmath>
#include <memory>

#include "Ze4/sys/ByteArray.h"
#include "app/KwImgParms.h"
#include "image/Image.h"
#include "puzzle/cut/PictureRead.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The pieces-kept bit pauses play while the pieces are made again, and is
// cleared however the resize ends.
class PiecesKept {
 public:
  explicit PiecesKept(Puzzle& puzzle) : puzzle(puzzle) { puzzle.state |= PuzHeader::StPiecesKept; }
  ~PiecesKept() { puzzle.state &= ~quint32(PuzHeader::StPiecesKept); }
  PiecesKept(const PiecesKept&) = delete;
  PiecesKept& operator=(const PiecesKept&) = delete;

 private:
  Puzzle& puzzle;
};

}  // namespace

Error Puzzle::Resize(Puzzle* puzzle, const KwImgParms& parms) {
  if (!puzzle || !puzzle->workingPicture) return Error(ErrCannotLoad, "Pz:resize without picture");
  Puzzle& p = *puzzle;
  const float factor = std::fabs(parms.factor);
  if (!(factor > 0.0f)) return Error(ErrCannotLoad, "Pz:resize factor");
  PiecesKept kept(p);

  const Size size(qRound(p.workingPicture->Width() * factor), qRound(p.workingPicture->Height() * factor));
  // A picture decoded reduced for a smaller board is read again at the
  // resolution the new size needs; a failed read leaves the game as it was.
  if (PictureTooReducedFor(p, size)) {
    std::unique_ptr<Image> sharper;
    Error read = ReadPuzzlePicture(p, [&](const Size&) { return size; }, sharper);
    if (!read.IsOk()) return read;
    p.picture = std::move(sharper);
  }
  Error result = p.MakeWorkingImage(size, &parms);
  if (!result.IsOk() || p.CountPieces() == 0) return result;

  // The pieces' places, turns and links as a saved game keeps them, so the
  // new pieces take them back.
  ByteArray states;
  for (int i = 0; i < p.CountPieces(); ++i) p.GetPiece(i)->WriteState(states, SaveFormatVersion);
  // The outlines come from the game's seed again; a rescale draws nothing,
  // but a rebuild of the stand-in cells must not differ from the first one.
  p.random.Seed(quint32(p.seed));
  result = p.BuildPieces(factor);
  if (!result.IsOk()) return result;
  result = Piece::ReadStates(p, states, 0, SaveFormatVersion);
  if (!result.IsOk()) return result;

  // Otherwise the pieces keep their places relative to the puzzle area,
  // which grew or shrank with the picture.
  if (!parms.IsKeepPlaces() && !p.IsKeepPosition() && factor != 1.0f) {
    const Point origin = BoardRoles::Geometry().PuzzleAreaTopLeft();
    for (int i = 0; i < p.CountPieces(); ++i) {
      Piece* piece = p.GetPiece(i);
      if (!piece->window.IsBoard()) continue;
      const Point at = piece->rect.TopLeft();
      piece->MoveTo(PosInWin(Point(origin.x + qRound((at.x - origin.x) * factor),
                                   origin.y + qRound((at.y - origin.y) * factor)),
                             piece->window),
                    true);
    }
  }
  BoardRoles::Repaint().InvalidateBoard();
  return result;
}
