// Joining at the largest counts: a jigsaw puzzle of 1,000 to 10,000 pieces
// cut from a 2,560 x 1,440 picture (a board's worth), its pieces bevelled
// and laid where they fit.
//
// BM_DropOnGroup: one piece dropped 3 pixels off its fit beside a group of
// every other piece but those of the last column, whose picture grows by the
// piece (into the room kept around it; with a second argument of 0 into a
// new picture). BM_JoinTwoGroups: the right half of the puzzle, one group, dropped
// beside the left half. BM_ResumeOneGroup: a saved game whose pieces form
// one group, taken up: each piece comes with its own picture and the start
// re-places every group and merges its pictures; a second argument of 1
// turns every piece a quarter, so the group's picture stands upright.
//
// Each run puts the pieces' places, links and pictures back as they were
// before it, and a drop's groups get their pictures merged again, as the
// joins that made them left them, outside the timing.

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/PostQueue.h"
#include "bench/PuzzleBenchKit.h"
#include "image/Image.h"
#include "image/paint/ImagePaint.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

constexpr int kWidth = 2560;
constexpr int kHeight = 1440;
constexpr int kJigsaw = 10;

// Rows and columns of a count, the cells about as wide as high.
void GridOf(int pieces, int& rows, int& cols) {
  switch (pieces) {
    case 1000: rows = 25, cols = 40; break;
    case 2000: rows = 40, cols = 50; break;
    case 5000: rows = 50, cols = 100; break;
    default: rows = 80, cols = 125; break;
  }
}

class JoinPuzzle : public Puzzle {
 public:
  explicit JoinPuzzle(int pieces) {
    PlugImagePainter();
    GridOf(pieces, rows[0], cols[0]);
    level.levelIndex = 0;
    level.shape = kJigsaw;
    workingPicture = benchkit::PatternedPicture(kWidth, kHeight);
    ok = BuildPieces(1.0f).IsOk() && CountPieces() == rows[0] * cols[0];
    DiscardQueue();
  }

  // Every piece at the rotation, with a picture of its own, bevelled, where
  // it fits piece 0 at its home place; no link closed.
  void Lay(int rotation) {
    KwParms parms;
    parms.Set(KwParms::kNoBevel);
    for (int i = 0; i < CountPieces(); ++i) {
      Piece* piece = GetPiece(i);
      piece->linkMask = 0;
      piece->rotation = rotation;
      piece->SetImageForRotation(parms).MarkSeen();
    }
    DoBevelPieces().MarkSeen();
    Piece* first = GetPiece(0);
    first->rect.SetPos(first->homeRect.x, first->homeRect.y);
    for (int i = 1; i < CountPieces(); ++i) {
      Piece* piece = GetPiece(i);
      piece->rect.SetPos(0, 0);
      piece->rect.SetPos(piece->GetFitPos(*first).x, piece->GetFitPos(*first).y);
    }
  }

  // Closes the links between pieces that are both in the part.
  template <typename InPart>
  void LinkWithin(InPart inPart) {
    for (int i = 0; i < CountPieces(); ++i) {
      Piece* piece = GetPiece(i);
      for (int n = 0; n < piece->CountNeighbours(); ++n)
        if (inPart(i) && inPart(piece->GetNeighbour(n))) piece->linkMask = qint16(piece->linkMask | (1 << n));
    }
  }

  int Rows() const { return rows[0]; }
  int Cols() const { return cols[0]; }
  bool ok = false;
};

JoinPuzzle& PuzzleOf(int pieces) {
  // Kept to the end of the process and never destroyed: at exit the object
  // registry the pieces' sets leave is gone before a static here would go.
  static auto* made = new std::map<int, std::unique_ptr<JoinPuzzle>>;
  std::unique_ptr<JoinPuzzle>& puzzle = (*made)[pieces];
  if (!puzzle) puzzle = std::make_unique<JoinPuzzle>(pieces);
  return *puzzle;
}

// What a run changes of every piece, to put back before the next.
class Snapshot {
 public:
  explicit Snapshot(Puzzle& puzzle) : puzzle(puzzle) {
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      const Piece* piece = puzzle.GetPiece(i);
      saved.push_back({piece->dispImage ? std::unique_ptr<Image>(piece->dispImage->Clone()) : nullptr,
                       piece->dispOffset, piece->dispHolder, piece->rect, piece->linkMask, piece->flags});
    }
  }
  void Restore() {
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      Piece* piece = puzzle.GetPiece(i);
      const Saved& s = saved[size_t(i)];
      delete piece->dispImage;
      piece->dispImage = s.picture ? s.picture->Clone() : nullptr;
      piece->cutCopy = nullptr;
      piece->ReleaseAnchoredImage();
      piece->dispOffset = s.dispOffset;
      piece->dispHolder = s.holder;
      piece->rect = s.rect;
      piece->linkMask = s.links;
      piece->flags = s.flags;
    }
    DiscardQueue();
  }

 private:
  struct Saved {
    std::unique_ptr<Image> picture;
    Point dispOffset;
    IdxPiece holder;
    Rect rect;
    qint16 links;
    quint16 flags;
  };
  Puzzle& puzzle;
  std::vector<Saved> saved;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.empty() ? 0 : v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void Report(benchmark::State& state, const std::vector<double>& ms, const Puzzle& puzzle) {
  state.counters["pieces"] = puzzle.CountPieces();
  state.counters["min_ms"] = ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end());
  state.counters["median_ms"] = Median(ms);
}

// Merges the pictures of the groups of the pieces, as the joins that made
// the groups left them.
void MergeGroupsOf(JoinPuzzle& puzzle, std::initializer_list<IdxPiece> starts) {
  for (IdxPiece start : starts) {
    Pieces group(&puzzle, puzzle.GetPiece(start));
    group.MergeImages();
  }
}

// Gives the group's picture a plain copy without room around it, as a
// group whose picture has filled its room has.
void TakeRoomOf(JoinPuzzle& puzzle, IdxPiece member) {
  Piece* holder = puzzle.GetPiece(member)->GetGroupImageSource();
  if (!holder || !holder->dispImage) return;
  Image* plain = holder->dispImage->Clone();
  delete holder->dispImage;
  holder->dispImage = plain;
}

// The drop of the dropped set, timed, with the state put back before and
// the groups' pictures merged again from the pieces' own (a copy of a
// merged picture would not be the picture the joins made); without room,
// the first group's picture is then a plain copy.
void TimeDrops(benchmark::State& state, JoinPuzzle& puzzle, Snapshot& before, Pieces& dropped,
               std::initializer_list<IdxPiece> groups, bool room = true) {
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    before.Restore();
    MergeGroupsOf(puzzle, groups);
    if (!room) TakeRoomOf(puzzle, *groups.begin());
    for (int i = 0; i < dropped.Count(); ++i) dropped.GetPiece(i)->rect.Translate(Point(3, 2));
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    KwParms parms;
    dropped.DropAndConnect(parms);
    const double took = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(took / 1e3);
    ms.push_back(took);
    if (parms.linkCount == 0) {
      state.SkipWithError("the drop joined nothing");
      break;
    }
  }
  before.Restore();
  Report(state, ms, puzzle);
}

void BM_DropOnGroup(benchmark::State& state) {
  JoinPuzzle& puzzle = PuzzleOf(int(state.range(0)));
  if (!puzzle.ok) return state.SkipWithError("could not cut the puzzle");
  Puzzle::SetCurrent(&puzzle);
  puzzle.Lay(0);
  const int cols = puzzle.Cols();
  puzzle.LinkWithin([cols](int i) { return i % cols != cols - 1; });
  // The last column lies away, but for the dropped piece, the middle one.
  const int chosen = (puzzle.Rows() / 2) * cols + cols - 1;
  for (int r = 0; r < puzzle.Rows(); ++r)
    if (r * cols + cols - 1 != chosen) puzzle.GetPiece(r * cols + cols - 1)->rect.Translate(Point(0, 3 * kHeight));
  Snapshot before(puzzle);
  Pieces dropped(&puzzle);
  dropped.Add(puzzle.GetPiece(chosen));
  TimeDrops(state, puzzle, before, dropped, {0}, state.range(1) != 0);
  Puzzle::SetCurrent(nullptr);
}
// The second argument 0: the group's picture has no room left, and the
// drop makes it a new one.
BENCHMARK(BM_DropOnGroup)
    ->ArgsProduct({{1000, 2000, 5000, 10000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

// The floor under a drop whose group picture has no room left: a new,
// cleared picture of the group picture's size and the old one copied into
// it, as the drop must do at the least, with no piece handled.
void BM_DropFloor(benchmark::State& state) {
  JoinPuzzle& puzzle = PuzzleOf(int(state.range(0)));
  if (!puzzle.ok) return state.SkipWithError("could not cut the puzzle");
  Puzzle::SetCurrent(&puzzle);
  puzzle.Lay(0);
  const int cols = puzzle.Cols();
  puzzle.LinkWithin([cols](int i) { return i % cols != cols - 1; });
  Snapshot before(puzzle);
  MergeGroupsOf(puzzle, {0});
  TakeRoomOf(puzzle, 0);
  const Piece* holder = puzzle.GetPiece(0)->GetGroupImageSource();
  if (!holder || !holder->dispImage) {
    before.Restore();
    Puzzle::SetCurrent(nullptr);
    return state.SkipWithError("the group has no picture");
  }
  const Image& picture = *holder->dispImage;
  std::vector<double> ms;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    // Made all zero, as the group's new block is.
    auto grown = std::make_unique<Image>(ImgGeometry(picture.Width(), picture.Height(), picture.Format()));
    picture.Copy(Point(0, 0), *grown).MarkSeen();
    benchmark::DoNotOptimize(grown->Width());
    const double took = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(took / 1e3);
    ms.push_back(took);
  }
  state.counters["picture_mpix"] = double(picture.Width()) * picture.Height() / 1e6;
  before.Restore();
  Report(state, ms, puzzle);
  Puzzle::SetCurrent(nullptr);
}
BENCHMARK(BM_DropFloor)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(15);

void BM_JoinTwoGroups(benchmark::State& state) {
  JoinPuzzle& puzzle = PuzzleOf(int(state.range(0)));
  if (!puzzle.ok) return state.SkipWithError("could not cut the puzzle");
  Puzzle::SetCurrent(&puzzle);
  puzzle.Lay(0);
  const int cols = puzzle.Cols();
  const int seam = cols / 2;
  puzzle.LinkWithin([cols, seam](int i) { return i % cols < seam; });
  puzzle.LinkWithin([cols, seam](int i) { return i % cols >= seam; });
  Snapshot before(puzzle);
  Pieces right(&puzzle, puzzle.GetPiece(seam));
  TimeDrops(state, puzzle, before, right, {0, seam});
  Puzzle::SetCurrent(nullptr);
}
BENCHMARK(BM_JoinTwoGroups)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(15);

// The start's re-placing of a saved game's groups, as the game start runs it.
void ArrangeSavedGroups(Puzzle& puzzle) {
  PendProcPieces done(&puzzle);
  for (IdxPiece i = 0; i < puzzle.CountPieces(); ++i) {
    Piece* piece = puzzle.GetPiece(i);
    if (piece->CountLinks() > 0 && !done.IsVisited(i)) piece->ArrangePosConnecteds(nullptr, 0, &done);
  }
}

void BM_ResumeOneGroup(benchmark::State& state) {
  JoinPuzzle& puzzle = PuzzleOf(int(state.range(0)));
  if (!puzzle.ok) return state.SkipWithError("could not cut the puzzle");
  Puzzle::SetCurrent(&puzzle);
  puzzle.Lay(int(state.range(1)) * 90 % 360);
  puzzle.LinkWithin([](int) { return true; });
  Snapshot before(puzzle);
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    before.Restore();
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    ArrangeSavedGroups(puzzle);
    const double took = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(took / 1e3);
    ms.push_back(took);
  }
  const Piece* holder = puzzle.GetPiece(0)->GetGroupImageSource();
  if (!holder || !holder->dispImage) state.SkipWithError("the group has no picture");
  before.Restore();
  Report(state, ms, puzzle);
  Puzzle::SetCurrent(nullptr);
}
BENCHMARK(BM_ResumeOneGroup)
    ->ArgsProduct({{1000, 2000, 5000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

}  // namespace
