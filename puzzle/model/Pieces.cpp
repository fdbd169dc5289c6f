#include "puzzle/model/Pieces.h"

#include <cmath>

#include "puzzle/model/Puzzle.h"

PendProcPieces::PendProcPieces(const Puzzle* puzzle)
    : PendProcPieces(puzzle ? puzzle->CountPieces() : 0) {}

PendProcPieces::PendProcPieces(int count) : marks(qMax(count, 0), quint8(0)) {}

bool PendProcPieces::IsVisited(IdxPiece index) const {
  if (index < 0 || index >= marks.size()) return true;
  return marks.at(index) != 0;
}

void PendProcPieces::SetVisited(IdxPiece index) {
  if (index < 0 || index >= marks.size()) return;
  MutexLocker lock(Mutex());
  marks[index] = 1;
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
  bounds.Unite(piece->GetRect());
  if (piece->GetOrderSlot() > highestSlot) highestSlot = piece->GetOrderSlot();
  return position;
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

// The walk keeps its own stack instead of recursing, so a group of many
// thousand pieces cannot exhaust the thread's stack. It visits in the order
// a depth-first recursion would: the start piece, then each closed
// neighbour followed by everything reached through it.
int Piece::GetConnecteds(Pieces& set, PendProcPieces* visited) {
  // In a set that was empty, every member came from this walk and was marked
  // as it came, so a piece not yet visited cannot be a member: the search of
  // AddIfAbsent, which would make a large group's walk quadratic, is skipped.
  const bool fresh = set.Count() == 0;
  set.AddIfAbsent(this);
  PendProcPieces* own = nullptr;
  if (!visited) visited = own = new PendProcPieces(GetOwner());
  visited->SetVisited(GetIndex());

  struct Frame {
    Piece* piece;
    int next;
  };
  QVector<Frame> stack;
  stack.append({this, 0});
  while (!stack.isEmpty()) {
    Frame& top = stack.last();
    Piece* piece = top.piece;
    if (top.next >= piece->CountNeighbours()) {
      stack.removeLast();
      continue;
    }
    const int i = top.next++;
    if (!piece->IsLinked(i)) continue;
    Piece* neighbour = owner->GetPiece(piece->GetNeighbour(i));
    if (!neighbour || visited->IsVisited(neighbour->GetIndex())) continue;
    if (fresh)
      set.Add(neighbour);
    else
      set.AddIfAbsent(neighbour);
    visited->SetVisited(neighbour->GetIndex());
    stack.append({neighbour, 0});  // invalidates top; it is not used again
  }
  delete own;
  return set.Count();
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

int Puzzle::CountBorderPieces() const {
  const int rows = GetRows(-1);
  const int columns = GetCols(-1);
  if (rows <= 0 || columns <= 0) return 0;
  if (rows == 1 || columns == 1) return rows * columns;
  return 2 * rows + 2 * columns - 4;
}

bool Puzzle::IsFrameDone() const {
  Piece* first = GetPiece(0);
  if (!first) return false;
  Pieces group(const_cast<Puzzle*>(this), first);
  // A puzzle of one row or one column is all frame; the ring formula would
  // count its pieces twice and never call the frame done.
  const int border = CountBorderPieces();
  if (group.Count() < border) return false;
  int count = 0;
  for (int i = 0; i < group.Count(); ++i)
    if (group.GetPiece(i)->IsBorderPiece()) ++count;
  return count >= border;
}

void Pieces::AddFramed(const Rect& frame) {
  if (!owner) return;
  const WinId board(WinId::kMainBoard);
  PendProcPieces visited(owner);
  for (IdxPiece index = 0; index < owner->CountPieces(); ++index) {
    Piece* piece = owner->GetPiece(index);
    if (!piece || visited.IsVisited(index) || piece->GetWindow().Value() > WinId::kMainBoard) continue;
    const Rect rect = piece->RectIn(board);
    const qint64 area = rect.Area();
    if (area <= 0 || rect.Intersection(frame).Area() * 10 <= area * 8) continue;
    Pieces group(owner, piece, &visited);
    for (int i = 0; i < group.Count(); ++i) AddIfAbsent(group.GetPiece(i));
  }
}
