#pragma once
// A puzzle of Bezier pieces whose outlines are built the way the game
// builds them: the first cells of the checkerboard (row + column even) in
// row order, then the second cells copying the shared sides.
//
//   bztest::BzPuzzle puzzle(10, 3, 4, 77);   // jigsaw, 3 x 4, seed 77
//   puzzle.Build();
//   puzzle.Rescale(2.0f);                     // picture and outlines x 2

#include <QtCore/QVector>
#include <functional>
#include <memory>

#include "image/Image.h"
#include "puzzle/cut/PieceBz.h"
#include "puzzle/model/Puzzle.h"
#include "tests/image/ImageTestKit.h"

namespace bztest {

class BzPuzzle : public Puzzle {
 public:
  BzPuzzle(int shape, int gridRows, int gridCols, quint32 seedValue, int width = 120, int height = 90)
      : seedValue(seedValue) {
    rows[0] = gridRows;
    cols[0] = gridCols;
    level.levelIndex = 0;
    level.shape = shape;
    savedVersion = PuzHeader::SaveFormatVersion;
    generatorVersion = PuzHeader::SaveFormatVersion;
    workingPicture = ze4test::MakeImage(width, height, 4, 5);
    workingPicture->FillChannel(Channel::Alpha, 255).MarkSeen();
    for (int i = 0; i < gridRows * gridCols; ++i) pieces.Add(new PieceBz(this, i));
  }

  PieceBz* Bz(int i) const { return static_cast<PieceBz*>(GetPiece(i)); }
  PieceBz* Bz(int row, int col) const { return Bz(row * cols[0] + col); }
  static bool IsFirst(int row, int col) { return (row + col) % 2 == 0; }

  // Every cell of one pass, in the order of the passes.
  void EachCell(bool first, const std::function<void(PieceBz&)>& doer) const {
    for (int r = 0; r < rows[0]; ++r)
      for (int c = (r + (first ? 0 : 1)) % 2; c < cols[0]; c += 2) doer(*Bz(r, c));
  }

  // Seeds the generator and builds every outline; the draws it took.
  quint32 Build() {
    random.Seed(seedValue);
    const quint32 before = random.Draws();
    EachCell(true, [this](PieceBz& p) { p.BuildOutline(level.shape, 0).MarkSeen(); });
    EachCell(false, [](PieceBz& p) { p.FinishOutline().MarkSeen(); });
    return random.Draws() - before;
  }

  // A rebuild for a picture larger by the factor; the draws it took.
  quint32 Rescale(float factor) {
    const int w = int(float(workingPicture->Width()) * factor);
    const int h = int(float(workingPicture->Height()) * factor);
    workingPicture = ze4test::MakeImage(w, h, 4, 5);
    random.Seed(seedValue);
    const quint32 before = random.Draws();
    EachCell(true, [this, factor](PieceBz& p) { p.BuildOutline(level.shape, factor).MarkSeen(); });
    EachCell(false, [](PieceBz& p) { p.FinishOutline().MarkSeen(); });
    return random.Draws() - before;
  }

  QVector<BezierNode> NodesOf(int i) const {
    QVector<BezierNode> list;
    const PieceBz* p = Bz(i);
    for (int k = 0; k < p->CountNodes(); ++k) list << p->Node(k);
    return list;
  }

  // The non-empty nodes of a side, in order.
  static QVector<BezierNode> SideNodes(const PieceBz& p, int side) {
    QVector<BezierNode> list;
    const int first = p.CountNodesBefore(side);
    for (int k = first; k < first + p.NodeCount(side) && k < p.CountNodes(); ++k)
      if (!p.Node(k).IsEmpty()) list << p.Node(k);
    return list;
  }

  quint32 seedValue;
};

}  // namespace bztest
