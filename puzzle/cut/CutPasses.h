#pragma once
// The cut of a level into its pieces, pass by pass: the pieces made, their
// outlines built over a checkerboard of cells, and every image cut through
// one colour map (CutPasses.cpp says how the passes share the map).
//
// The outlines of the Bezier families need no pixels, only the working
// picture's size, so they are a pass of their own before any painting: the
// first cells generate theirs one after the other, in the order of the
// puzzle's generator's draws (the draws of a side depend on the tabs around
// it, so no first cell can start before the one before it has ended), and
// the second cells then copy their shared sides on the worker pool, each
// reading only first cells and writing only itself.

#include <array>
#include <memory>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/RandomGen.h"
#include "Ze4/sys/tPoint.h"

class Image;
class Piece;
class Puzzle;

// The passes of a Bezier level's cut that need no pixels, made from the
// working picture's size alone while the picture is decoded: the pieces
// with every outline built, the colour map painted with the first cells
// (pass 1), and a second map painted as passes 3 and 4 paint it. It holds what the
// pass read and what it left behind, since the pass's result depends on
// every draw of the generator before it; the puzzle's own pieces, generator
// and tab balance are untouched until the cut takes it.
struct PrebuiltCut {
  PrebuiltCut();
  ~PrebuiltCut();
  PrebuiltCut(const PrebuiltCut&) = delete;
  PrebuiltCut& operator=(const PrebuiltCut&) = delete;

  int shape = 0;
  int rows = 0;
  int cols = 0;
  Size size;
  qint32 seed = 0;
  qint32 generatorVersion = 0;
  qint32 savedVersion = 0;
  std::array<qint32, 8> shapeParmsBefore{};
  std::array<qint32, 8> shapeParmsAfter{};
  RandomGen randomAfter;
  ArrayP<Piece> pieces;
  std::unique_ptr<Image> map;
  std::unique_ptr<Image> secondMap;
};

class CutPasses {
 public:
  explicit CutPasses(Puzzle& puzzle) : puzzle(puzzle) {}

  // Creates every piece of the current level's grid and, for the Bezier
  // shape types, builds their outlines and cuts their images. While
  // resizing the pieces are kept and their outlines rescaled by scale.
  Error Run(float scale);

  // The outline pass of a level whose pieces exist and are all PieceBz:
  // the first cells generate (or, with a scale above 0, rescale) their
  // outlines in the pass's order on the calling thread, then the second
  // cells finish theirs on up to workers threads of the pool (0 or less:
  // one per processor; 1: on the calling thread). The first failure is
  // returned. The result does not depend on the workers.
  Error BuildOutlines(int shapeType, float scale, int workers = 0);

  // The passes of a new cut of the puzzle's level that need no pixels, for
  // a working picture of the size, built before the picture exists, into
  // puzzle.prebuiltCut;
  // nothing when the level is not a Bezier family, a resize is to come, or
  // the pass fails (the cut then repeats it and reports the failure). A new
  // game's seed, generator version and level grids are chosen here as the
  // game start would choose them, and the start keeps that seed.
  void Prebuild(const Size& size);

 private:
  // Takes the prebuilt passes for the cut about to start when the level,
  // its grid, the working picture's size, the seed with the generator
  // freshly seeded, the versions and the tab balance are those they were
  // built for; otherwise they are dropped. True when taken: the puzzle has
  // the pieces and the first map, secondMap the map of pass 5.
  bool TakePrebuilt(std::unique_ptr<Image>& secondMap);

  Puzzle& puzzle;
};
