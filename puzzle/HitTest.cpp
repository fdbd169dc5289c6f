// Which piece lies under a point, by the drawing order and the alpha of the
// pieces' cut pictures, with a fall-back to the nearest piece within a
// reach; which pieces the board draws in a window; and the next piece in a
// direction, where the pointer hops to.

#include <QtWidgets/QWidget>
#include <atomic>
#include <cmath>

#include "app/graphics/Tray.h"
#include "app/graphics/WinId.h"
#include "image/Image.h"
#include "puzzle/GameEvents.h"
#include "puzzle/Piece.h"
#include "puzzle/Pieces.h"
#include "puzzle/Puzzle.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRoles.h"

namespace {

enum : int { kAlphaUnset = -2 };

// Every cut picture has the same layout, so the alpha byte's place is
// learnt from the first one and kept for the run.
std::atomic<int> alphaOffset{kAlphaUnset};

bool BothMirrored(WinId a, WinId b) { return a.Value() < 0 && b.Value() < 0; }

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

}  // namespace

Rect Piece::RectIn(WinId target) const {
  if (target == window) return rect;
  return Rect(PosInWin(rect.TopLeft(), window).ToWin(target), rect.GetSize());
}

Rect Piece::CellRectIn(WinId target) const {
  const Rect cell = GetRotatedCellRect();
  if (target == window) return cell;
  return Rect(PosInWin(cell.TopLeft(), window).ToWin(target), cell.GetSize());
}

Point Piece::ToCutPicture(const Point& point) const {
  const int width = cutImage ? cutImage->Width() : 0;
  const int height = cutImage ? cutImage->Height() : 0;
  switch (rotation) {
    case 90:
      return Point(point.y, height - point.x);
    case 180:
      return Point(width - point.x, height - point.y);
    case 270:
      return Point(width - point.y, point.x);
    default:
      return point;
  }
}

bool Piece::IsDrawnIn(WinId target, bool& hidden) const {
  hidden = false;
  if (window != target && !BothMirrored(window, target)) return false;
  if (HasFlag(kDragged) || HasFlag(kHighlighted)) return false;
  if (!IsVisible()) {
    hidden = true;
    return false;
  }
  return true;
}

bool Piece::IsMostlyInside(const RectF& area, float fraction) const {
  if (fraction == 0) fraction = 0.6f;
  const RectF cell(CellRectIn(window));
  const float left = qMax(cell.x, area.x);
  const float top = qMax(cell.y, area.y);
  const float right = qMin(cell.x + cell.width, area.x + area.width);
  const float bottom = qMin(cell.y + cell.height, area.y + area.height);
  const double inside = (right > left && bottom > top) ? double(right - left) * double(bottom - top) : 0.0;
  return inside > double(fraction) * double(cell.width) * double(cell.height);
}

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
    if (where != under && BothMirrored(where, under)) where = under;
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

// ---- Touch and keyboard moves

namespace {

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
