// The passes of the cut: one piece per cell, the outlines built over a
// checkerboard of cells, every image cut through one colour map.
//
// The first cells (row + column even) generate their outlines; the second
// cells copy every shared side from their first-cell neighbours, so the two
// pieces of an edge hold the same curve. The colour map is painted twice:
// first with the first cells, each in its mask colour, so that their images
// can be cut; then with the second cells, over which the first cells are
// painted black again, so that a second piece's alpha ends exactly where its
// neighbours' begins, anti-aliased edge pixels included. The outlines of
// the Bezier families are all built before the first painting.
//
// None of that needs a pixel of the picture, only its size: a game's load
// builds the outlines and both paintings of a Bezier level while the
// picture decodes, the second painting on a map of its own, and the cut
// takes them when nothing they were built from has changed since.

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/win/controls/Painter.h"
#include "app/KwApp.h"
#include "image/Image.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/cut/CutPasses.h"
#include "puzzle/cut/PieceBz.h"
#include "puzzle/cut/PieceZu4.h"
#include "puzzle/model/Concurrentor.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

// A saved game stores order slots in 16 bits.
constexpr qint64 kMaxPieces = 32767;

// The shape type with a name but no piece class.
constexpr int kCandyShape = 14;
// The Bezier family whose corners come from a lattice of their own.
constexpr int kWavesShape = 13;

const Color kMapBackground(0, 0, 0, 255);

// Keeps the progress display and the animations going between pieces.
void PulseAndStep(Puzzle& puzzle) { PuzzleWaiting(puzzle.buildProgress).Do(false); }

// The cells of one pass, rows in order: the first cells (row + column
// even) or the second ones, left to right.
void ForEachCell(int rows, int cols, bool firstCells, const std::function<bool(int row, int col)>& work) {
  for (int r = 0; r < rows; ++r) {
    const int start = ((r % 2 == 0) == firstCells) ? 0 : 1;
    for (int c = start; c < cols; c += 2)
      if (!work(r, c)) return;
  }
}

// The filled outlines of one pass of Bezier pieces, painted on the colour
// map in horizontal bands, one band per worker. Each band's painter is
// clipped to its rows and fills, in the pass's order, every outline that
// reaches into them. A pixel thus takes exactly the fills, in the order and
// from the spans, that one painter over the whole map would give it: the
// anti-aliased spans of an outline do not depend on the clip, which only
// cuts them. The outlines are made first, on the calling thread, since
// their drawing order is the puzzle's.
class BandJob : public ConcurrentJob<BandJob> {
 public:
  struct Shape {
    PieceBz* piece;
    // The rows the fill can touch, anti-aliased edge rows included.
    int top;
    int bottom;
    Color colour;
  };
  struct Shared {
    Image* map = nullptr;
    int bands = 1;
    // Whether each band first clears its rows to the map's black.
    bool clear = false;
    std::vector<Shape> shapes;
    // Per band: how many shapes it has dealt with.
    std::unique_ptr<std::atomic<int>[]> dealt;
  };
  explicit BandJob(std::shared_ptr<Shared> shared) : ConcurrentJob<BandJob>("bands"), shared(std::move(shared)) {}
  BandJob(const BandJob& other) = default;

  void DoItem(qint32 band) override {
    Shared& s = *shared;
    const int height = s.map->Height();
    const int y0 = int(qint64(height) * band / s.bands);
    const int y1 = int(qint64(height) * (band + 1) / s.bands);
    if (s.clear) {
      const Rect rows(0, y0, s.map->Width(), y1 - y0);
      s.map->Clear(&rows);
    }
    Painter painter(*s.map);
    QPainter& qp = *painter.Qp();
    if (s.bands > 1) qp.setClipRect(QRect(0, y0, s.map->Width(), y1 - y0));
    std::atomic<int>& dealt = s.dealt[size_t(band)];
    const int count = int(s.shapes.size());
    for (int k = 0; k < count; ++k) {
      const Shape& shape = s.shapes[size_t(k)];
      // Each band fills a path of its own: a path filled on two threads
      // at once would have its cache written by both.
      if (s.bands == 1 || (shape.bottom >= y0 && shape.top < y1))
        PieceBz::FillShape(qp, shape.piece->Outline(), shape.colour);
      dealt.store(k + 1, std::memory_order_release);
    }
  }

 private:
  std::shared_ptr<Shared> shared;
};

// The rows each shape of a banded pass can touch, from the outline it is
// given in its colour; the outlines are only read.
class ShapeRowsJob : public ConcurrentJob<ShapeRowsJob> {
 public:
  explicit ShapeRowsJob(std::vector<BandJob::Shape>* shapes) : ConcurrentJob<ShapeRowsJob>("shape rows"), shapes(shapes) {}
  ShapeRowsJob(const ShapeRowsJob& other) = default;

  void DoItem(qint32 k) override {
    BandJob::Shape& shape = (*shapes)[size_t(k)];
    const QRectF box = shape.piece->ShapeFor(shape.colour).controlPointRect();
    shape.top = int(std::floor(box.top())) - 1;
    shape.bottom = int(std::ceil(box.bottom())) + 1;
  }

 private:
  std::vector<BandJob::Shape>* shapes;
};

// The second cells of a Bezier level finishing their outlines: each copies
// its shared sides from first cells, which no one writes meanwhile, and
// writes only its own outline and home cell.
class FinishJob : public ConcurrentJob<FinishJob> {
 public:
  FinishJob(Puzzle* puzzle, const std::vector<IdxPiece>* cells)
      : ConcurrentJob<FinishJob>("outlines"), puzzle(puzzle), cells(cells) {}
  FinishJob(const FinishJob& other) = default;

  void DoItem(qint32 k) override {
    Error error = puzzle->GetPiece((*cells)[size_t(k)])->FinishOutline();
    if (!error.IsOk()) {
      SetResult(error);
      RaiseStop();
    }
  }

 private:
  Puzzle* puzzle;
  const std::vector<IdxPiece>* cells;
};

// The waiting callback of a banded pass: one progress step per outline that
// every band has dealt with.
class BandProgress : public Functor {
 public:
  BandProgress(Puzzle& puzzle, const BandJob::Shared& shared) : puzzle(puzzle), shared(shared) {}
  void Do(bool) override {
    int now = int(shared.shapes.size());
    for (int b = 0; b < shared.bands; ++b) now = qMin(now, shared.dealt[size_t(b)].load(std::memory_order_acquire));
    for (; shown < now; ++shown) PulseAndStep(puzzle);
  }

 private:
  Puzzle& puzzle;
  const BandJob::Shared& shared;
  int shown = 0;
};

// The bands a colour map is painted in: one per processor, none thinner
// than a typical piece.
int BandsFor(const Image& map) { return qBound(1, map.Height() / 64, qMax(1, Concurrentor::Processors())); }

// Paints the cells of one pass on the colour map, each in its mask colour
// or, with black set, in the map's background, after the step has made its
// outline; the first failing step ends the pass. With clear set the map
// is made all black first. With banded set, every piece is a PieceBz,
// painted in bands on the worker pool, each band clearing its own rows;
// otherwise each piece is painted by itself, one after the other.
Error DrawCells(Puzzle& puzzle, int rows, int cols, bool firstCells, bool black, bool clear,
                const std::function<Error(Piece&)>& step, bool banded) {
  Error failure;
  if (!banded) {
    if (clear) puzzle.buildingImage->Clear();
    Painter painter(*puzzle.buildingImage);
    ShapeDrawParms parms;
    ForEachCell(rows, cols, firstCells, [&](int r, int c) {
      Piece* piece = puzzle.GetPiece(puzzle.IndexAt(r, c));
      if (step) failure = step(*piece);
      if (!failure.IsOk()) return false;
      parms.colour = black ? kMapBackground : Puzzle::PieceMaskColour(r, c);
      piece->DrawShape(painter, parms);
      PulseAndStep(puzzle);
      return true;
    });
    return failure;
  }

  auto shared = std::make_shared<BandJob::Shared>();
  shared->map = puzzle.buildingImage.get();
  ForEachCell(rows, cols, firstCells, [&](int r, int c) {
    auto* piece = static_cast<PieceBz*>(puzzle.GetPiece(puzzle.IndexAt(r, c)));
    if (step) failure = step(*piece);
    if (!failure.IsOk()) return false;
    shared->shapes.push_back({piece, 0, 0, black ? kMapBackground : Puzzle::PieceMaskColour(r, c)});
    return true;
  });
  // Each shape's rows from its own outline, on the pool: an item writes only
  // its own piece and its own entry.
  Error boxed;
  Concurrentor::Run(boxed, ShapeRowsJob(&shared->shapes), int(shared->shapes.size()));
  boxed.MarkSeen();
  shared->bands = BandsFor(*shared->map);
  shared->clear = clear;
  shared->dealt.reset(new std::atomic<int>[size_t(shared->bands)]);
  for (int b = 0; b < shared->bands; ++b) shared->dealt[size_t(b)].store(0);
  BandProgress steps(puzzle, *shared);
  BandJob job(shared);
  job.SetProgress(&steps);
  Error painted;
  Concurrentor::Run(painted, job, shared->bands);
  painted.MarkSeen();
  // The steps of the outlines painted after the last wait.
  steps.Do(false);
  return failure;
}

// The cut of the pieces of one pass, on the worker pool: an item reads the
// working picture and the colour map, which no one paints meanwhile, and
// writes only its own piece's images. Each worker takes the next uncut
// piece until none is left, so a worker the system holds back leaves its
// share to the others instead of holding up the pass.
class CutJob : public ConcurrentJob<CutJob> {
 public:
  struct Cell {
    IdxPiece piece;
    Color colour;
  };
  struct Shared {
    std::vector<Cell> cells;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
  };
  CutJob(Puzzle* puzzle, std::shared_ptr<Shared> shared)
      : ConcurrentJob<CutJob>("cut"), puzzle(puzzle), shared(std::move(shared)) {}
  CutJob(const CutJob& other) = default;

  void DoItem(qint32) override {
    const int count = int(shared->cells.size());
    for (int k = shared->next.fetch_add(1, std::memory_order_relaxed); k < count && !shared->failed.load();
         k = shared->next.fetch_add(1, std::memory_order_relaxed)) {
      const Cell& cell = shared->cells[size_t(k)];
      Error error = puzzle->GetPiece(cell.piece)->CutImage(*puzzle->buildingImage, cell.colour);
      if (!error.IsOk()) {
        shared->failed.store(true);
        SetResult(error);
        RaiseStop();
        return;
      }
      shared->done.fetch_add(1, std::memory_order_relaxed);
    }
  }

 private:
  Puzzle* puzzle;
  std::shared_ptr<Shared> shared;
};

// The waiting callback of a cut: one progress step per piece cut so far,
// as the pieces are cut, on the caller's thread.
class CutProgress : public Functor {
 public:
  CutProgress(Puzzle& puzzle, const std::atomic<int>& done) : puzzle(puzzle), done(done) {}
  void Do(bool) override {
    for (const int now = done.load(std::memory_order_relaxed); shown < now; ++shown) PulseAndStep(puzzle);
  }

 private:
  Puzzle& puzzle;
  const std::atomic<int>& done;
  int shown = 0;
};

// Cuts the images of one pass; the first failure ends the pass.
Error CutCells(Puzzle& puzzle, int rows, int cols, bool firstCells) {
  auto shared = std::make_shared<CutJob::Shared>();
  ForEachCell(rows, cols, firstCells, [&](int r, int c) {
    shared->cells.push_back({puzzle.IndexAt(r, c), Puzzle::PieceMaskColour(r, c)});
    return true;
  });
  CutProgress steps(puzzle, shared->done);
  CutJob job(&puzzle, shared);
  job.SetProgress(&steps);
  Error failure;
  // One item per worker; each takes pieces from the shared list.
  const int cells = int(shared->cells.size());
  Concurrentor::Run(failure, job, qMin(cells, qMax(1, QThread::idealThreadCount())));
  // The steps of the pieces cut after the last wait.
  steps.Do(false);
  return failure;
}

// The home cells of a Bezier level's pieces, in single precision as the
// outlines compute them.
void SetBezierHomeCells(Puzzle& p, int width, int height) {
  const int rows = p.GetRows(-1), cols = p.GetCols(-1);
  const float cw = float(width) / float(cols);
  const float ch = float(height) / float(rows);
  for (int i = 0; i < rows * cols; ++i) {
    Piece* piece = p.GetPiece(i);
    const int c = i % cols, r = i / cols;
    const int x0 = int(float(c) * cw), y0 = int(float(r) * ch);
    piece->cellRect = Rect(x0, y0, int(float(c + 1) * cw) - x0, int(float(r + 1) * ch) - y0);
  }
}

// Whether a level's grid can be cut from a working picture of the size:
// rows and columns that a game holds, and no piece narrower or lower than a
// pixel.
bool CuttableGrid(int rows, int cols, int width, int height) {
  return rows > 0 && cols > 0 && qint64(rows) * cols <= kMaxPieces && width / cols >= 1 && height / rows >= 1;
}

}  // namespace

PrebuiltCut::PrebuiltCut() = default;
PrebuiltCut::~PrebuiltCut() = default;

Error CutPasses::BuildOutlines(int shapeType, float scale, int workers) {
  const int rows = puzzle.GetRows(-1);
  const int cols = puzzle.GetCols(-1);
  Error failure;
  ForEachCell(rows, cols, true, [&](int r, int c) {
    failure = puzzle.GetPiece(puzzle.IndexAt(r, c))->BuildOutline(shapeType, scale);
    return failure.IsOk();
  });
  if (!failure.IsOk()) return failure;
  std::vector<IdxPiece> second;
  second.reserve(size_t(rows) * size_t(cols) / 2);
  ForEachCell(rows, cols, false, [&](int r, int c) {
    second.push_back(puzzle.IndexAt(r, c));
    return true;
  });
  Concurrentor::Run(failure, FinishJob(&puzzle, &second), int(second.size()), workers);
  return failure;
}

void CutPasses::Prebuild(const Size& size) {
  Puzzle& p = puzzle;
  p.prebuiltCut.reset();
  const bool isNew = (p.state & PuzHeader::StSavedGame) == 0;
  // A new game with a resize factor is resized before its cut. The waves
  // draw their corners from the program's generator and keep them in the
  // puzzle, outside what the pass can hold.
  if (!Puzzle::IsBezierShape(p.level.shape) || p.level.shape == kWavesShape || p.IsResizing() || p.CountPieces() != 0 ||
      p.order.Count() != 0 ||
      (isNew && p.resizeFactor != 1.0f) || size.x <= 0 || size.y <= 0)
    return;
  if (isNew) {
    p.generatorVersion = Puzzle::CurrentGeneratorVersion;
    p.ChooseLevelGrids(size);
  }
  const int rows = p.GetRows(-1);
  const int cols = p.GetCols(-1);
  if (!CuttableGrid(rows, cols, size.x, size.y)) return;
  if (p.storedSeed != 0)
    p.seed = p.storedSeed;
  else if (isNew)
    p.seed = qint32(System::ElapsedMs());

  auto plan = std::make_unique<PrebuiltCut>();
  plan->shape = p.level.shape;
  plan->rows = rows;
  plan->cols = cols;
  plan->size = size;
  plan->seed = p.seed;
  plan->generatorVersion = p.generatorVersion;
  plan->savedVersion = p.savedVersion;
  plan->shapeParmsBefore = p.shapeParms;
  const RandomGen keptRandom = p.random;
  p.random.Seed(quint32(p.seed));
  // The outlines read only the working picture's size: an image of that
  // size whose pixels are never touched stands in for it, at no cost.
  std::unique_ptr<Image> keptWorking = std::move(p.workingPicture);
  p.workingPicture = std::make_unique<Image>(ImgGeometry(size, 3), Image::Uncleared());
  // A new three-channel image is all zeros: already the map's black.
  p.buildingImage = std::make_unique<Image>(ImgGeometry(size, 3));

  Error error;
  if (!p.workingPicture->IsValid() || !p.buildingImage->IsValid()) error = Error(Piece::ErrBuild, "Pc:build");
  if (error.IsOk()) {
    PulseAndStep(p);
    for (int i = 0; i < rows * cols; ++i) p.pieces.Add(new PieceBz(&p, i));
    SetBezierHomeCells(p, size.x, size.y);
    error = BuildOutlines(plan->shape, 0.0f);
  }
  if (error.IsOk()) error = DrawCells(p, rows, cols, true, false, false, nullptr, true);
  // The map of passes 3 and 4 needs no pixels either. Pass 3 clears its map
  // before it paints, so on a map of its own it gives the same bytes.
  if (error.IsOk()) {
    plan->map = std::move(p.buildingImage);
    p.buildingImage = std::make_unique<Image>(ImgGeometry(size, 3));
    if (!p.buildingImage->IsValid()) error = Error(Piece::ErrBuild, "Pc:build");
  }
  if (error.IsOk()) error = DrawCells(p, rows, cols, false, false, true, nullptr, true);
  if (error.IsOk()) error = DrawCells(p, rows, cols, true, true, false, nullptr, true);
  if (error.IsOk()) {
    plan->shapeParmsAfter = p.shapeParms;
    plan->randomAfter = p.random;
    p.pieces.swap(plan->pieces);
    plan->secondMap = std::move(p.buildingImage);
  }
  // Until the cut takes the pass, the puzzle is as it was: a piece made
  // puts itself in the drawing order, which names no piece until then.
  p.pieces.Clear();
  p.order.RemoveAll();
  p.buildingImage.reset();
  p.shapeParms = plan->shapeParmsBefore;
  p.random = keptRandom;
  p.workingPicture = std::move(keptWorking);
  if (error.MarkSeen().IsOk()) p.prebuiltCut = std::move(plan);
}

bool CutPasses::TakePrebuilt(std::unique_ptr<Image>& secondMap) {
  Puzzle& p = puzzle;
  const std::unique_ptr<PrebuiltCut> plan = std::move(p.prebuiltCut);
  const Image* picture = p.workingPicture.get();
  if (!plan || !picture || p.IsResizing()) return false;
  RandomGen fresh;
  fresh.Seed(quint32(plan->seed));
  const bool same = plan->shape == p.level.shape && plan->rows == p.GetRows(-1) && plan->cols == p.GetCols(-1) &&
                    plan->size.x == picture->Width() && plan->size.y == picture->Height() && plan->seed == p.seed &&
                    p.random == fresh && plan->generatorVersion == p.generatorVersion &&
                    plan->savedVersion == p.savedVersion && plan->shapeParmsBefore == p.shapeParms;
  if (!same) return false;
  p.pieces.Clear();
  p.order.RemoveAll();
  p.pieces.swap(plan->pieces);
  // The drawing order the pieces gave themselves as they were made.
  for (int i = 0; i < p.CountPieces(); ++i) p.order.Add(i);
  p.buildingImage = std::move(plan->map);
  secondMap = std::move(plan->secondMap);
  p.shapeParms = plan->shapeParmsAfter;
  p.random = plan->randomAfter;
  return true;
}

Error CutPasses::Run(float scale) {
  Puzzle& p = puzzle;
  const bool resizing = p.IsResizing();
  const int rows = p.GetRows(-1);
  const int cols = p.GetCols(-1);
  const int shape = p.level.shape;
  // Rows and columns come from a file: none, or more than a game holds, is
  // damage, not a level.
  if (rows <= 0 || cols <= 0 || qint64(rows) * cols > kMaxPieces)
    return Error(Puzzle::ErrBadPieceCount, String("%1 x %2").arg(rows).arg(cols));
  // No piece class cuts this type; refused before anything is built, so a
  // game never starts with a list of pieces that does not fill its grid.
  if (shape == kCandyShape) return Error(Puzzle::ErrShapeWithoutPieces, String("shape %1").arg(shape));
  // The grid types 0 to 9; a level of no family (none, -1) is cut into its
  // plain cells the same way.
  const bool grid = !Puzzle::IsBezierShape(shape);

  const Image* picture = p.workingPicture.get();
  if (!picture || !picture->IsValid()) return Error(Piece::ErrBuild, "Pc:build");
  // A piece narrower or lower than a pixel cannot be cut, shown or picked
  // up; every one of tens of thousands of them would still take a piece's
  // images.
  if (picture->Width() / cols < 1 || picture->Height() / rows < 1)
    return Error(KwApp::ErrPiecesTooSmall, String("%1 x %2").arg(rows).arg(cols));
  const int n = rows * cols;
  // A resize keeps the pieces (and a grid type its grid); one that would
  // not find them all is refused.
  if (resizing && p.CountPieces() != n) return Error(Piece::ErrBuild, "Pc:build");
  if (resizing && grid && (!p.cellGrid || p.cellGrid->CellCount() != n)) return Error(Piece::ErrBuild, "Pc:build");

  // The passes that need no pixels, made while the picture was decoded,
  // when they still fit: the pieces with their outlines and both maps.
  std::unique_ptr<Image> secondMap;
  const bool prebuilt = !grid && TakePrebuilt(secondMap);
  // Outside the load the puzzle holds no such passes.
  p.prebuiltCut.reset();

  Error error;
  if (!prebuilt) {
    p.buildingImage = std::make_unique<Image>(ImgGeometry(picture->Width(), picture->Height(), 3));
    if (!p.buildingImage->IsValid()) return Error(Piece::ErrBuild, "Pc:build");
    // A new three-channel image is all zeros: already the map's black.
    PulseAndStep(p);
  }

  if (!resizing && !prebuilt) {
    p.pieces.Clear();
    p.order.RemoveAll();
    if (grid) {
      // A new level's cells start afresh; the pieces name the grid.
      p.cellGrid = std::make_unique<CellGrid>();
      for (int i = 0; i < n; ++i) p.pieces.Add(new PieceZu4(&p, p.cellGrid.get(), i));
    } else {
      for (int i = 0; i < n; ++i) p.pieces.Add(new PieceBz(&p, i));
    }
  }

  if (grid) {
    // The grid holds the outlines: generated once, rescaled on a resize
    // without drawing; the pieces record their cells as they are painted.
    error = resizing ? p.cellGrid->Rescale(p, shape, scale) : p.cellGrid->Generate(p, shape);
    if (!error.IsOk()) return error;
  } else if (!prebuilt) {
    SetBezierHomeCells(p, picture->Width(), picture->Height());
  }

  // The Bezier outlines are painted in bands; any other piece paints itself.
  bool banded = !grid;
  for (int i = 0; i < n && banded; ++i) banded = dynamic_cast<PieceBz*>(p.GetPiece(i)) != nullptr;

  // Pass 1: the first cells generate (or rescale) their outlines and are
  // painted in their colours; pass 2 cuts their images. Bezier outlines
  // are all built first, the second cells' too, as they need no pixels.
  const float outlineScale = resizing ? scale : 0.0f;
  std::function<Error(Piece&)> buildStep = [&](Piece& piece) { return piece.BuildOutline(shape, outlineScale); };
  std::function<Error(Piece&)> finishStep = [](Piece& piece) { return piece.FinishOutline(); };
  if (banded && !prebuilt) {
    error = BuildOutlines(shape, outlineScale);
    if (!error.IsOk()) return error;
  }
  if (banded) {
    buildStep = nullptr;
    finishStep = nullptr;
  }
  if (!prebuilt) error = DrawCells(p, rows, cols, true, false, false, buildStep, banded);
  if (error.IsOk()) error = CutCells(p, rows, cols, true);
  if (!error.IsOk()) return error;

  // Pass 3: the second cells copy their shared sides and are painted over a
  // black map. Pass 4: the first cells painted black clear the second cells'
  // colours wherever a first piece covers a pixel; a grid piece needs none,
  // its holes are painted black with it and its neighbours' knobs fill
  // them. Pass 5: the second cells' images. The map is cleared to zero
  // bytes, its black, three channels without alpha.
  if (prebuilt) {
    p.buildingImage = std::move(secondMap);
  } else {
    error = DrawCells(p, rows, cols, false, false, true, finishStep, banded);
    if (error.IsOk() && !grid) error = DrawCells(p, rows, cols, true, true, false, nullptr, banded);
  }
  if (error.IsOk()) error = CutCells(p, rows, cols, false);
  if (!error.IsOk()) return error;

  p.buildingImage.reset();
  if (grid) return p.cellGrid->LinkPieces(p, shape, resizing);
  return Error();
}
