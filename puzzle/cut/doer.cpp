#include "puzzle/cut/doer.h"

#include "Ze4/sys/System.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Invalidater.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

doer::doer(Puzzle* puzzle, bool resizing)
    : ConcurrentJob<doer>("doer"), puzzle(puzzle), resizing(resizing), rotable(puzzle && !puzzle->IsNoRotable()) {
  auto sizes = std::make_shared<std::map<qint32, Rect>>();
  if (puzzle && !resizing) {
    for (int i = 0; i < puzzle->CountPieces(); ++i) {
      const WinId window = puzzle->GetPiece(i)->GetWindow();
      if (sizes->count(window.Value())) continue;
      Rect local = window.LocalRect();
      local.SetPos(0, 0);
      sizes->emplace(window.Value(), local);
    }
  }
  windows = sizes;
}

void doer::DoRange() {
  Invalidater::Batch repaints;
  Concurrentor::DoRange();
}

Error doer::Turn(Piece& piece, const KwParms& parms) { return piece.Rotate(parms); }

void doer::DoItem(qint32 index) {
  Piece* piece = puzzle->GetPiece(index);
  if (!piece) return;

  int rot = piece->rotation;
  if (rotable && !resizing) rot = Random(4) * 90;
  if (!resizing) {
    const auto found = windows->find(piece->window.Value());
    const Rect r = found != windows->end() ? found->second : Rect();
    const int dx = Random(int(0.1 * r.width));
    const int dy = Random(int(0.1 * r.height));
    // A new piece starts in the top-left tenth of its window; the scatter
    // or the saved places move it from there before the game is shown.
    piece->rect.SetPos(dx, dy);
  }

  const Point pos = piece->rect.TopLeft();
  piece->rotation = 0;
  const Point home(piece->homeRect.CenterX(), piece->homeRect.CenterY());
  const PosInWin at(home, piece->window);

  // A saved game being loaded turns its pieces from their stored records.
  const quint32 savedLoad = PuzHeader::StLoading | PuzHeader::StSavedGame;
  if ((puzzle->state & savedLoad) != savedLoad) {
    KwParms parms;
    parms.angle = Degree(rot, true);
    parms.window = at.id;
    parms.point = PointF(at.point);
    // While a game is loading, its start bevels every picture afterwards.
    parms.Set(KwParms::kNoBevel, (puzzle->state & PuzHeader::StLoading) != 0);
    Error error = Turn(*piece, parms);
    if (!error.IsOk()) {
      SetResult(error);
      RaiseStop();
      return;
    }
    piece->rect.SetPos(pos.x, pos.y);
  }
  piece->Invalidate();
}
