#pragma once
// Sets of pieces: the whole puzzle's working sets, a selection, the dragged
// group, the partners a drop found. A set holds indices into the puzzle's
// list of all pieces, never pointers, so it stays valid while pieces are
// rebuilt; it keeps the bounds and the highest order slot of its members as
// they were when each was added.

#include <QtCore/QVector>
#include <atomic>
#include <memory>
#include <vector>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "puzzle/model/Piece.h"

class KwParms;
class Puzzle;

// The visited marks of a walk over groups: one byte per piece of the puzzle,
// all clear when made. Each mark is read and set on its own (a relaxed
// atomic byte), so threads may share the marks without a lock: a walk of
// ten thousand pieces sets as many marks.
class PendProcPieces : public HasMutex {
 public:
  explicit PendProcPieces(const Puzzle* puzzle);
  explicit PendProcPieces(int count);

  int Count() const { return count; }
  // An index outside the puzzle counts as visited, so that no walk follows it.
  bool IsVisited(IdxPiece index) const {
    return index < 0 || index >= count || marks[size_t(index)].load(std::memory_order_relaxed) != 0;
  }
  void SetVisited(IdxPiece index) {
    if (index >= 0 && index < count) marks[size_t(index)].store(1, std::memory_order_relaxed);
  }

 private:
  int count = 0;
  std::unique_ptr<std::atomic<quint8>[]> marks;
};

class Pieces : public Object {
 public:
  // An empty set; with a start piece it becomes that piece's group, walked
  // with the given visited marks (or marks of its own).
  explicit Pieces(Puzzle* owner, Piece* start = nullptr, PendProcPieces* visited = nullptr);
  ~Pieces() override;

  Puzzle* Owner() const { return owner; }
  int Count() const { return indices.Count(); }
  // The member at a position, looked up in the owner's list of all pieces.
  Piece* GetPiece(int position) const;
  // The stored index; -2 (no piece) for a position outside the set.
  IdxPiece GetIndex(int position) const {
    return position >= 0 && position < indices.Count() ? indices.At(position) : IdxPiece(-2);
  }
  // The first position of the piece, -1 when it is not a member.
  int IndexOf(const Piece* piece) const;
  bool Contains(const Piece* piece) const { return piece && IndexOf(piece) >= 0; }
  // Appends the piece and widens the bounds and the highest slot; returns the
  // new member's position (-1 for no piece).
  int Add(Piece* piece);
  // Add() for many pieces in a row, whose bounds and highest slot, widened
  // from this set's as Add widens them, the caller has already: the
  // members of a walk.
  void AddWalked(const std::vector<IdxPiece>& walked, const Rect& widenedBounds, qint32 widenedHighestSlot);
  // How Add widens bounds and a highest slot by a member.
  static void Widen(Rect& bounds, qint32& highestSlot, const Rect& rect, qint32 slot);
  int AddIfAbsent(Piece* piece);

  // The union of the members' rectangles as they were when added; empty for
  // an empty set.
  const Rect& Bounds() const { return bounds; }
  // The highest order slot among the members (the one drawn furthest back),
  // -1 when empty.
  int HighestSlot() const { return highestSlot; }

  // The position of the member nearest to the point: one whose rectangle,
  // scaled about its centre, holds the point or whose centre lies closer
  // than reach; of those the one whose centre is nearest, the earlier on a
  // tie. -1 when none qualifies.
  int NearestTo(const PointF& point, float scale, float reach) const;
  Piece* PieceNearestTo(const PointF& point, float scale, float reach) const;

  // Merges the members' display pictures into the largest one.
  void MergeImages();
  // Frees every member's anchored picture.
  void FreeBackdrops();

  // --- Connecting, snapping, moving and turning sets ---
  // Runs the connect test of every member, the set as the dragged set, and
  // collects the partners in the parameters' partner set. Always 0.
  int TryConnectAll(KwParms& parms);
  // The model's part of a drop of this dragged set; the counts come back in
  // the parameters.
  void DropAndConnect(KwParms& parms);
  // Pulls the set to its first piece's solution place and anchors it: 1 when
  // it snapped (with the test-only flag, would snap), else 0.
  int SnapToHome(const KwParms& parms);
  // Moves the set to the destination (plus each member's drag offset) and
  // turns it by the turn request, either when given.
  void MoveAndTurn(const PosInWin* destination, const KwParms* turn, bool keepState, quint8 moveOptions);
  enum : quint8 { kMoveNoHistory = 0x1 };
  void AddPieceAt(IdxPiece index);
  void AddGroupOf(Piece* piece);
  // The bounds again from the members' current rectangles.
  void UpdateBounds();
  // The bounds in screen coordinates.
  Rect GetBoundsGlobal() const;
  Piece* PieceNearestCentre();
  void SetHideBits(quint16 mask);
  void ClearHideBits(quint16 mask);
  // Moves every group with a member in the set into the window (a tray),
  // each group once, recorded in the history; kSendNoAnimation skips the
  // flights.
  void SendToWindow(WinId window, quint8 sendOptions);
  enum : quint8 { kSendNoAnimation = 0x1 };
  // Adds the selected pieces in drawing order; skipFixed leaves out nailed
  // and anchored ones, clearSelection unselects those added.
  void CollectSelected(bool clearSelection, bool skipFixed);
  // Adds the groups of the board's pieces that lie well inside its visible
  // area; counts a piece for each member of those groups.
  int AddWellVisibleGroups();

  // --- Board command handler ---
  // Adds every group of which some piece lies on a board window with more
  // than 80 % of its rectangle inside the frame (main board coordinates).
  void AddFramed(const Rect& frame);

 private:
  Puzzle* owner;
  ArrayR<IdxPiece> indices;
  Rect bounds;
  qint32 highestSlot = -1;
};

// The closed links of a group's members, recorded while the members are
// gone through once: a later walk of the same group from another member,
// with no link changed since, then needs no look at the pieces: a walk over
// the pieces of a large group goes from one piece to the next across
// memory, this one reads a few small arrays.
class GroupLinks {
 public:
  explicit GroupLinks(Puzzle* puzzle);

  // The member's closed links as they stand now, in the order of its
  // neighbours; each member once.
  void Record(const Piece& member);
  // What Pieces(owner, start, &visited) would make, from the records: the
  // empty set gets the members in the same order, and visited their marks.
  // With placesAsRecorded (no piece moved or reordered since the records)
  // the bounds and highest slot come from the records too, and no piece is
  // read at all. False, with set and visited untouched, when the walk
  // reaches a piece that has no record.
  bool Walk(Piece* start, Pieces& set, PendProcPieces& visited, bool placesAsRecorded) const;

 private:
  Puzzle* puzzle;
  // By piece index: its record, or -1.
  std::vector<qint32> recordOf;
  // By record: its piece's rectangle and slot when recorded, and where its
  // links start in `links`.
  std::vector<Rect> rectOf;
  std::vector<qint32> slotOf;
  std::vector<qint32> begin;
  std::vector<IdxPiece> links;
};
