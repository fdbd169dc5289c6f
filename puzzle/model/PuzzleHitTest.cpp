// Which piece lies under a point, by the drawing order and the alpha of the
// pieces' cut pictures, with a fall-back to the nearest piece within a
// reach; and the next piece in a direction, where the pointer hops to.

#include <QtWidgets/QWidget>
#include <atomic>
#include <cmath>

#include "app/graphics/Tray.h"
#include "app/graphics/WinId.h"
#include "image/Image.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

enum : int { kAlphaUnset = -2 };

// Every cut picture has the same layout, so the alpha byte's place is
// learnt from the first one and kept for the run.
std::atomic<int> alphaOffset{kAlphaUnset};

float DistanceBetween(const PointF& a, const PointF& b) {
  const double dx = double(a.x) - b.x;
  const double dy = double(a.y) - b.y;
  return float(std::sqrt(dx * dx + dy * dy));
}

// The alpha of the cut picture at the point; a point outside it is never
// read, on either side.
bool IsOpaqueAt(const Image& cut, const Point& at, int offset) {
  if (at.x < 0 || at.y < 0 || at.x >= cut.Width() || at.y >= cut.Height() || !cut.Bits()) return false;
  // A picture without an alpha byte is opaque everywhere.
  return offset < 0 || cut.PixelAt(at.x, at.y)[offset] != 0;
}

// The piece's window is minimised: a tray by its own flag, a board by its
// widget's state.
bool InMinimizedWindow(const Piece& piece) {
  if (piece.window.IsTray()) {
    const Tray* tray = piece.window.GetTray();
    return tray && tray->IsMinimized();
  }
  const QWidget* window = piece.window.GetWindow();
  return window && window->isMinimized();
}

}  // namespace

IdxPiece Puzzle::PieceAt(const KwParms& parms) const {
  if (CountPieces() == 0) return -1;
  if (alphaOffset.load() == kAlphaUnset) {
    const Piece* first = GetPiece(0);
    if (!first->cutImage) return -1;
    alphaOffset.store(first->cutImage->ChannelOffset(Channel::Alpha));
  }
  const int offset = alphaOffset.load();

  const PosInWin asked(Point(int(std::lround(parms.point.x)), int(std::lround(parms.point.y))), parms.window);
  const WinId under = WindowAt(asked.ToScreen());
  const Point at = asked.ToWin(under);
  const PointF atF(at);

  const bool menu = BoardRoles::Controls().IsPieceMenuOpen();
  const bool includeHidden = parms.Has(KwParms::kIncludeHidden);
  const bool aside = parms.Has(KwParms::kAnchoredAside);
  const Piece* nearest = nullptr;
  qint32 best = 99999999;
  const Piece* firstHolding = nullptr;
  const Piece* setAside = nullptr;

  for (int slot = 0; slot < order.Count(); ++slot) {
    const Piece* piece = GetPieceInOrder(slot);
    if (!piece || (!includeHidden && !piece->IsVisible())) continue;
    WinId where = piece->window;
    if (where != under && Piece::BothMirrored(where, under)) where = under;
    const Rect r = piece->RectIn(where);
    const float dist = DistanceBetween(r.CenterF(), atF);
    if (where != under) continue;
    if (r.Contains(at)) {
      const Point cut = piece->ToCutPicture(at - r.TopLeft());
      const Image* picture = piece->cutImage;
      if (picture && cut.x >= 0 && cut.y >= 0 && cut.x < picture->Width() && cut.y < picture->Height()) {
        if (menu && aside && piece->IsAnchored()) {
          setAside = piece;
          continue;
        }
        if (IsOpaqueAt(*picture, cut, offset)) return piece->index;
      }
      if (!firstHolding) firstHolding = piece;
    }
    // Kept whole: a later piece wins only below the best's whole pixels.
    if (parms.reach > 0 && dist < parms.reach && dist < float(best)) {
      nearest = piece;
      best = qint32(dist);
    }
  }
  if (menu && parms.reach > 0 && firstHolding) return firstHolding->index;
  if (nearest) return nearest->index;
  if (menu && setAside) return setAside->index;
  return -1;
}

Piece* Puzzle::PieceUnder(const PosInWin& point, bool includeHidden) const {
  KwParms parms;
  parms.window = point.id;
  parms.point = PointF(point.point);
  parms.Set(KwParms::kIncludeHidden, includeHidden);
  return GetPiece(PieceAt(parms));
}

Piece* Puzzle::NearestPieceInDirection(int direction, const PointF& p, const Pieces* excluded, PointF& out) const {
  const bool horizontal = direction == 1 || direction == 4;
  if (!horizontal && direction != 2 && direction != 8) return nullptr;
  Piece* best = nullptr;
  float bestEdge = 0;
  for (int i = 0; i < pieces.Count(); ++i) {
    Piece* piece = pieces.At(i);
    if (!piece || InMinimizedWindow(*piece) || (excluded && excluded->Contains(piece))) continue;
    const RectF r = piece->RectGlobal();
    const float right = r.x + r.width;
    const float bottom = r.y + r.height;
    float edge = 0;
    bool candidate = false;
    bool better = false;
    switch (direction) {
      case 1:  // left: the greatest right edge
        candidate = r.y <= p.y && p.y < bottom && r.x < p.x;
        edge = right;
        better = !best || edge > bestEdge;
        break;
      case 4:  // right: the smallest left edge
        candidate = r.y <= p.y && p.y < bottom && right > p.x;
        edge = r.x;
        better = !best || edge < bestEdge;
        break;
      case 2:  // up: the greatest bottom
        candidate = r.x <= p.x && p.x < right && r.y < p.y;
        edge = bottom;
        better = !best || edge > bestEdge;
        break;
      default:  // down: the smallest top
        candidate = r.x <= p.x && p.x < right && bottom > p.y;
        edge = r.y;
        better = !best || edge < bestEdge;
        break;
    }
    if (candidate && better) {
      best = piece;
      bestEdge = edge;
    }
  }
  if (!best) return nullptr;
  const PointF origin = best->window.PointFToScreen(PointF(0, 0));
  const PointF inWindow = p - origin;
  const PointF line = horizontal ? PointF(-1, inWindow.y) : PointF(inWindow.x, -1);
  out = best->PointOnBody(line, direction == 1 || direction == 2 ? -1 : 1);
  return out.x <= -999999.0f ? nullptr : best;
}
