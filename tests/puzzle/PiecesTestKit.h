#pragma once
// Small puzzles for the tests of groups, the drawing order and moves: the
// grid test puzzle with each piece laid on the board at its cell, and links
// closed as a test asks.
//
//   piecestest::Grid grid(2, 5);          // 10 pieces of 40 x 30
//   grid.Link(2, 3);
//   grid.Piece(2)->MoveInOrder(0);
//   QCOMPARE(grid.OrderText(), QString("2,3,0,1,4,5,6,7,8,9"));
//
// Puzzle's destructor closes the game: make a BoardSink before the grid.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace piecestest {

class Grid {
 public:
  Grid(int rows, int columns, int cellWidth = 40, int cellHeight = 30)
      : puzzle(rows, columns, cellWidth, cellHeight) {
    puzzle.status.Check();
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      ::Piece* piece = Piece(i);
      piece->homeRect = piece->cellRect;
      piece->rect = piece->cellRect;
    }
  }
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  ::Piece* Piece(int index) const { return puzzle.GetPiece(index); }
  int Count() const { return puzzle.CountPieces(); }

  // Closes the link between two neighbours on both of them.
  void Link(int a, int b) {
    ::Piece* pa = Piece(a);
    ::Piece* pb = Piece(b);
    pa->linkMask = qint16(pa->linkMask | (1 << pa->IndexOfNeighbour(pb)));
    pb->linkMask = qint16(pb->linkMask | (1 << pb->IndexOfNeighbour(pa)));
  }
  // Closes the links given as "a-b a-b ...".
  void LinkPairs(const QString& pairs) {
    for (const QString& pair : pairs.split(' ', Qt::SkipEmptyParts))
      Link(pair.section('-', 0, 0).toInt(), pair.section('-', 1, 1).toInt());
  }
  // Links each piece of the chain to the next.
  void LinkChain(std::initializer_list<int> chain) {
    const int* previous = nullptr;
    for (const int& index : chain) {
      if (previous) Link(*previous, index);
      previous = &index;
    }
  }

  QString OrderText() const { return puzzle.OrderText(); }
  // The members of a set in its order.
  static QString SetText(const Pieces& set) {
    QStringList parts;
    for (int i = 0; i < set.Count(); ++i) parts << QString::number(set.GetIndex(i));
    return parts.join(',');
  }
  // Empty when every index is in the order once and each piece's slot
  // names its place there; otherwise what is wrong, for the message.
  QString InvariantFault() const {
    if (puzzle.order.Count() != Count())
      return QString("order has %1 slots for %2 pieces").arg(puzzle.order.Count()).arg(Count());
    QVector<int> seen(Count(), 0);
    for (int k = 0; k < Count(); ++k) {
      const IdxPiece index = puzzle.order.At(k);
      if (index < 0 || index >= Count()) return QString("slot %1 names %2").arg(k).arg(index);
      if (++seen[index] > 1) return QString("piece %1 twice").arg(index);
      if (Piece(index)->orderSlot != k)
        return QString("piece %1 at slot %2 keeps slot %3")
            .arg(index)
            .arg(k)
            .arg(Piece(index)->orderSlot);
    }
    return QString();
  }

  // Neighbours clockwise from the top: above, right, below, left.
  gridtest::GridPuzzle puzzle;
};

}  // namespace piecestest
