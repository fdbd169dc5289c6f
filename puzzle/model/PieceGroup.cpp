// A piece among its neighbours: the group joined to it, whether it covers
// others, its border sides and the piece at an offset in the grid.

#include "puzzle/model/Pieces.h"

#include <cmath>
#include <vector>

#include "puzzle/model/Puzzle.h"

namespace {

// A walk that has taken in this many pieces is likely to take in a good
// part of a large puzzle.
constexpr int kWarmAfter = 256;

// Reads every piece of the puzzle once, in the order of the list, which is
// the order in which the cut made them and so, mostly, the order in which
// they lie in memory. A walk's order leads it across memory, each piece
// waiting for the last to arrive; read in a row, they all arrive in a
// fraction of that time, and the walk then finds them at hand.
void FetchAllPieces(const Puzzle& puzzle) {
  int sum = 0;
  for (int i = 0; i < puzzle.CountPieces(); ++i)
    if (const Piece* piece = puzzle.GetPiece(i)) sum += piece->CountNeighbours();
  volatile int kept = sum;
  (void)kept;
}

}  // namespace

// The walk keeps its own stack instead of recursing, so a group of many
// thousand pieces cannot exhaust the thread's stack. It visits in the order
// a depth-first recursion would: the start piece, then each closed
// neighbour followed by everything reached through it.
int Piece::GetConnecteds(Pieces& set, PendProcPieces* visited) {
  // In a set that was empty, every member came from this walk and was marked
  // as it came, so a piece not yet visited cannot be a member: the search of
  // AddIfAbsent, which would make a large group's walk quadratic, is skipped,
  // and the members are gathered here and handed to the set at once.
  const bool fresh = set.Count() == 0;
  std::vector<IdxPiece> walked;
  Rect bounds = set.Bounds();
  qint32 highestSlot = set.HighestSlot();
  const auto take = [&](Piece* piece) {
    if (!fresh) {
      set.AddIfAbsent(piece);
      return;
    }
    walked.push_back(piece->index);
    Pieces::Widen(bounds, highestSlot, piece->rect, piece->orderSlot);
  };
  take(this);
  PendProcPieces* own = nullptr;
  if (!visited) visited = own = new PendProcPieces(GetOwner());
  visited->SetVisited(GetIndex());

  struct Frame {
    Piece* piece;
    int next;
  };
  // A standard vector: a shared one checks its sharing at every look at its
  // top, which a walk of thousands makes tens of thousands of times.
  std::vector<Frame> stack;
  stack.push_back({this, 0});
  int taken = 1;
  bool fetched = false;
  while (!stack.empty()) {
    if (!fetched && taken >= kWarmAfter) {
      fetched = true;
      FetchAllPieces(*owner);
    }
    Frame& top = stack.back();
    Piece* piece = top.piece;
    if (top.next >= piece->CountNeighbours()) {
      stack.pop_back();
      continue;
    }
    const int i = top.next++;
    if (!piece->IsLinked(i)) continue;
    // The mark is looked at by the neighbour's index before the neighbour
    // itself: most links of a group lead back to a piece walked already.
    const IdxPiece next = piece->GetNeighbour(i);
    if (visited->IsVisited(next)) continue;
    Piece* neighbour = owner->GetPiece(next);
    if (!neighbour) continue;
    take(neighbour);
    ++taken;
    visited->SetVisited(next);
    stack.push_back({neighbour, 0});  // invalidates top; it is not used again
  }
  if (fresh) set.AddWalked(walked, bounds, highestSlot);
  delete own;
  return set.Count();
}

GroupLinks::GroupLinks(Puzzle* puzzle)
    : puzzle(puzzle), recordOf(size_t(puzzle ? qMax(0, puzzle->CountPieces()) : 0), -1) {}

void GroupLinks::Record(const Piece& member) {
  const IdxPiece index = member.GetIndex();
  if (index < 0 || size_t(index) >= recordOf.size() || recordOf[size_t(index)] >= 0) return;
  recordOf[size_t(index)] = qint32(begin.size());
  rectOf.push_back(member.GetRect());
  slotOf.push_back(member.GetOrderSlot());
  begin.push_back(qint32(links.size()));
  // The links the walk follows: closed, to a piece of the puzzle.
  for (int i = 0; i < member.CountNeighbours(); ++i)
    if (member.IsLinked(i) && puzzle->GetPiece(member.GetNeighbour(i))) links.push_back(member.GetNeighbour(i));
}

bool GroupLinks::Walk(Piece* start, Pieces& set, PendProcPieces& visited, bool placesAsRecorded) const {
  if (!start || set.Count() != 0) return false;
  const IdxPiece from = start->GetIndex();
  if (from < 0 || size_t(from) >= recordOf.size() || recordOf[size_t(from)] < 0) return false;
  // The order of Piece::GetConnecteds: depth first, each piece's closed
  // links in the order of its neighbours, a piece taken when first reached.
  // The members marked already are skipped as that walk skips them.
  std::vector<IdxPiece> order;
  order.reserve(begin.size());
  std::vector<quint8> seen(recordOf.size(), 0);
  struct Frame {
    qint32 record;
    qint32 next;
  };
  std::vector<Frame> stack;
  order.push_back(from);
  seen[size_t(from)] = 1;
  stack.push_back({recordOf[size_t(from)], begin[size_t(recordOf[size_t(from)])]});
  while (!stack.empty()) {
    Frame& top = stack.back();
    const size_t r = size_t(top.record);
    const qint32 end = r + 1 < begin.size() ? begin[r + 1] : qint32(links.size());
    if (top.next >= end) {
      stack.pop_back();
      continue;
    }
    const IdxPiece next = links[size_t(top.next++)];
    if (seen[size_t(next)] || visited.IsVisited(next)) continue;
    const qint32 record = recordOf[size_t(next)];
    if (record < 0) return false;
    seen[size_t(next)] = 1;
    order.push_back(next);
    stack.push_back({record, begin[size_t(record)]});  // invalidates top; it is not used again
  }
  Rect bounds = set.Bounds();
  qint32 highestSlot = set.HighestSlot();
  for (const IdxPiece index : order) {
    if (placesAsRecorded) {
      const size_t r = size_t(recordOf[size_t(index)]);
      Pieces::Widen(bounds, highestSlot, rectOf[r], slotOf[r]);
    } else {
      const Piece* piece = puzzle->GetPiece(index);
      Pieces::Widen(bounds, highestSlot, piece->GetRect(), piece->GetOrderSlot());
    }
    visited.SetVisited(index);
  }
  set.AddWalked(order, bounds, highestSlot);
  return true;
}

bool Piece::CoversOthers() {
  if (HasFlag(kCoversOthers)) return true;
  Puzzle* puzzle = owner;
  Pieces group(puzzle, this);
  const Rect bounds = group.Bounds();
  const WinId where = group.GetPiece(0)->window;
  PendProcPieces visited(puzzle);
  bool covers = false;
  for (int slot = group.HighestSlot() + 1; slot < puzzle->CountPieces() && !covers; ++slot) {
    Piece* below = puzzle->GetPieceInOrder(slot);
    if (!below || visited.IsVisited(below->index) || below->window != where || !below->IsVisible())
      continue;
    if (!below->GetRotatedCellRect().Intersects(bounds)) continue;
    Pieces lower(puzzle, below, &visited);
    double area = 0;
    double overlap = 0;
    for (int q = 0; q < lower.Count(); ++q) {
      Piece* member = lower.GetPiece(q);
      visited.SetVisited(member->index);
      const Rect cell = member->GetRotatedCellRect();
      area += double(cell.Area());
      for (int r = 0; r < group.Count(); ++r)
        overlap += double(cell.Intersection(group.GetPiece(r)->GetRotatedCellRect()).Area());
    }
    covers = float(overlap) >= 0.8f * float(area);
  }
  for (int i = 0; i < group.Count(); ++i) group.GetPiece(i)->SetFlag(kCoversOthers, covers);
  return covers;
}

bool Piece::IsBorderPiece() const { return CountBorderSides() > 0; }

int Piece::CountBorderSides() const {
  const int rows = owner->GetRows(-1);
  const int columns = owner->GetCols(-1);
  if (rows <= 0 || columns <= 0) return 0;
  const int row = GetRow();
  const int column = GetCol();
  return int(column == columns - 1) + int(column == 0) + int(row == 0) + int(row == rows - 1);
}

Piece* Piece::GetPieceAtOffset(int rowOffset, int columnOffset) const {
  const int row = GetRow() + rowOffset;
  const int column = GetCol() + columnOffset;
  // Outside the grid there is no piece, rather than one of another row.
  if (row < 0 || row >= owner->GetRows(-1) || column < 0 || column >= owner->GetCols(-1))
    return nullptr;
  return owner->GetPiece(owner->IndexAt(row, column));
}
