/*
 * Builds sets of pieces and answers questions about them by position, by nearness to a point and
 * by a frame. Members pass through Add one at a time, or through AddWalked in bulk, and both keep
 * bounds and highest slot in step with the index list. Group walks share visited marks, so a loop
 * over the whole puzzle can skip groups it has already taken.
 */
#include "puzzle/model/Pieces.h"

#include <cmath>

#include "puzzle/model/Puzzle.h"

PendProcPieces::PendProcPieces(const Puzzle* puzzle)
    : PendProcPieces(puzzle ? puzzle->CountPieces() : 0) {}

// The parameter may be negative while the member is clamped to 0, hence this->count in the loop.
PendProcPieces::PendProcPieces(int count) : count(qMax(count, 0)), marks(new std::atomic<quint8>[size_t(qMax(count, 0))]) {
  for (int i = 0; i < this->count; ++i) marks[size_t(i)].store(0, std::memory_order_relaxed);
}

Pieces::Pieces(Puzzle* owner, Piece* start, PendProcPieces* visited) : Object(), owner(owner) {
  if (start) start->GetConnecteds(*this, visited);
}

Pieces::~Pieces() { indices.RemoveAll(); }

Piece* Pieces::GetPiece(int position) const {
  return owner ? owner->GetPiece(GetIndex(position)) : nullptr;
}

int Pieces::IndexOf(const Piece* piece) const {
  if (!piece) return -1;
  const IdxPiece index = piece->GetIndex();
  for (int i = 0; i < indices.Count(); ++i)
    if (indices.At(i) == index) return i;
  return -1;
}

int Pieces::Add(Piece* piece) {
  if (!piece) return -1;
  const int position = indices.Add(piece->GetIndex());
  // Duplicates are not checked here; callers that may meet a piece twice use AddIfAbsent.
  Widen(bounds, highestSlot, piece->GetRect(), piece->GetOrderSlot());
  return position;
}

void Pieces::Widen(Rect& bounds, qint32& highestSlot, const Rect& r, qint32 slot) {
  if (bounds.width > 0 && bounds.height > 0 && r.width > 0 && r.height > 0) {
    // Rect::Union of two rectangles of positive size, without its general
    // cases, for the walks that add a large group piece by piece.
    const int left = qMin(bounds.x, r.x), top = qMin(bounds.y, r.y);
    const int right = qMax(bounds.x + bounds.width, r.x + r.width);
    const int bottom = qMax(bounds.y + bounds.height, r.y + r.height);
    bounds = Rect(left, top, right - left, bottom - top);
  } else {
    // The first member of a set lands here, since the bounds are still empty then.
    bounds.Unite(r);
  }
  if (slot > highestSlot) highestSlot = slot;
}

void Pieces::AddWalked(const std::vector<IdxPiece>& walked, const Rect& widenedBounds, qint32 widenedHighestSlot) {
  indices.AddAll(walked.data(), int(walked.size()));
  bounds = widenedBounds;
  highestSlot = widenedHighestSlot;
}

int Pieces::AddIfAbsent(Piece* piece) {
  const int position = IndexOf(piece);
  return position >= 0 ? position : Add(piece);
}

int Pieces::NearestTo(const PointF& point, float scale, float reach) const {
  float best = 1e8f;
  int result = -1;
  for (int i = 0; i < Count(); ++i) {
    const Piece* piece = GetPiece(i);
    if (!piece) continue;
    const Rect r = piece->GetRect();
    const PointF centre = r.CenterF();
    const float w = r.width * scale;
    const float h = r.height * scale;
    const float left = centre.x - w / 2.0f;
    const float top = centre.y - h / 2.0f;
    const bool inside =
        point.x >= left && point.x <= left + w && point.y >= top && point.y <= top + h;
    const float distance = std::hypot(point.x - centre.x, point.y - centre.y);
    // A point inside the scaled rectangle qualifies even when the centre is farther away than
    // reach.
    if (!inside && !(distance < reach)) continue;
    if (distance < best) {
      best = distance;
      result = i;
    }
  }
  return result;
}

Piece* Pieces::PieceNearestTo(const PointF& point, float scale, float reach) const {
  const int position = NearestTo(point, scale, reach);
  return position >= 0 ? GetPiece(position) : nullptr;
}

void Pieces::AddFramed(const Rect& frame) {
  if (!owner) return;
  const WinId board(WinId::kMainBoard);
  PendProcPieces visited(owner);
  for (IdxPiece index = 0; index < owner->CountPieces(); ++index) {
    Piece* piece = owner->GetPiece(index);
    // Values above the main board's are trays; mirror boards lie below it and stay in.
    if (!piece || visited.IsVisited(index) || piece->GetWindow().Value() > WinId::kMainBoard) continue;
    const Rect rect = piece->RectIn(board);
    const qint64 area = rect.Area();
    // Whole numbers keep the limit exact: of an area of 10000, an overlap of 8000 is skipped and
    // 8001 is taken.
    if (area <= 0 || rect.Intersection(frame).Area() * 10 <= area * 8) continue;
    // The walk marks the group's members, so later indices skip them; a piece that failed the
    // frame test stays unmarked, and another member can still bring its group in.
    Pieces group(owner, piece, &visited);
    // The set may already hold members from before this call.
    for (int i = 0; i < group.Count(); ++i) AddIfAbsent(group.GetPiece(i));
  }
}
