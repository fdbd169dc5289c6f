// Cutting a jigsaw puzzle of 1,000 to 10,000 pieces from a 24-megapixel JPEG.
//
// BM_GameRoad: the game's road from the puzzle file to pieces ready to draw,
// for a board of 2,560 x 1,440: the picture decoded and scaled to its play
// size, the five passes of the cut, the worker set-up (rotation, place,
// turned images), the bevels. BM_CutFullPicture: the same with the working
// picture at the picture's own size, as a board would make it for a piece
// scale that fills it.
//
// The passes are timed through the progress pulses the cut gives once per
// piece, so the cut itself carries no timing code. Passes 1, 3 and 4 need
// no pixels and are built while the picture decodes, so the picture's
// phase holds them; their figures are their own times. The peak is the
// process's high-water mark, reset before each run, so it holds the Qt
// baseline too; run one case per process (bench/run_peer_compare.sh does)
// to keep an earlier case's heap out of it. ZE4_BENCH_JPEG names the
// picture (the peer's pic24.jpg); without it a camera-like one is made.

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "bench/BenchKit.h"
#include "bench/PuzzleBenchKit.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/ColourGrouping.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/Puzzle.h"

namespace {

constexpr int kJigsaw = 10;

// The times of the pulses it receives, from the start of the run.
class PulseClock : public ProgressReceiver {
 public:
  explicit PulseClock(const QElapsedTimer& timer) : timer(timer) { times.reserve(16384); }
  void Refresh() override { times.push_back(double(timer.nsecsElapsed()) / 1e6); }
  std::vector<double> times;

 private:
  const QElapsedTimer& timer;
};

// A board of the given size (none: the picture at its own size), which
// marks the moment the game start hands over to the piece building and the
// moment the pieces are ready (the colour grouping starts after the bevels).
class BenchBoard : public NullBoardGeometry, public NullGameWindows, public NullColourGrouping {
 public:
  BenchBoard(Size board, const QElapsedTimer& timer) : board(board), timer(timer), prior(BoardRoles::Installed()) {
    BoardRoles::Install(BoardRoles::PlayedBy(this));
  }
  ~BenchBoard() override { BoardRoles::Install(prior); }
  BenchBoard(const BenchBoard&) = delete;
  BenchBoard& operator=(const BenchBoard&) = delete;

  SizeF PictureSizeOnBoard(const Size& picture, bool preview, float pieceScale) override {
    if (board.x <= 0 || picture.x <= 0 || picture.y <= 0) return NullBoardGeometry::PictureSizeOnBoard(picture, preview, pieceScale);
    // The whole picture fits the board, keeping its aspect.
    const float f = qMin(float(board.x) / float(picture.x), float(board.y) / float(picture.y)) * pieceScale;
    return SizeF(float(picture.x) * f, float(picture.y) * f);
  }
  void EnsureDefaultBackground(Puzzle&) override { buildStart = Now(); }
  SelColor* StartColourWorker(Puzzle&) override {
    ready = Now();
    return nullptr;
  }

  double buildStart = 0;
  double ready = 0;

 private:
  double Now() const { return double(timer.nsecsElapsed()) / 1e6; }
  Size board;
  const QElapsedTimer& timer;
  BoardRoleSet prior;
};

struct Fixture {
  Fixture() {
    app = benchkit::MakeApp();
    QByteArray jpeg;
    const QByteArray given = qgetenv("ZE4_BENCH_JPEG");
    if (!given.isEmpty()) {
      QFile file(QString::fromLocal8Bit(given));
      if (file.open(QIODevice::ReadOnly)) jpeg = file.readAll();
    } else {
      const QString made = dir.filePath("camera.jpg");
      QFile file(made);
      if (benchkit::CameraLikePicture(6000, 4000).save(made, "JPG", 92) && file.open(QIODevice::ReadOnly))
        jpeg = file.readAll();
    }
    if (!dir.isValid() || jpeg.isEmpty()) return;
    // Rows and columns of each count, as the level's "rows#columns".
    ok = Write(1000, "25#40", jpeg) && Write(2000, "40#50", jpeg) && Write(5000, "50#100", jpeg) &&
         Write(10000, "80#125", jpeg);
  }
  bool Write(int pieces, const char* grid, const QByteArray& jpeg) {
    const QString path = dir.filePath(QString("Plasma%1.KwzlPuzzle").arg(pieces));
    paths[pieces] = path;
    return benchkit::WritePuzzleFile(path, "Plasma", QString("/Tit:Plasma/Med0:%1").arg(grid), jpeg);
  }
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir dir;
  std::map<int, QString> paths;
  bool ok = false;
};

Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The phases of one load, in ms.
enum Phase { kPicture, kPass1, kPass2, kPass3, kPass4, kPass5, kSetUp, kBevelAndRest, kTotal, kPhases };
const char* const kPhaseNames[kPhases] = {"picture_ms", "pass1_ms", "pass2_ms", "pass3_ms", "pass4_ms",
                                          "pass5_ms",   "setup_ms", "bevel_ms", "total_ms"};

void Road(benchmark::State& state, Size board) {
  const int pieces = int(state.range(0));
  if (!Files().ok) {
    state.SkipWithError("could not write the puzzle files");
    return;
  }
  const QString& path = Files().paths[pieces];
  std::vector<double> phases[kPhases];
  double peakMb = 0;
  double beforeMb = 0;
  int besides = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    PulseClock building(timer);
    PulseClock loading(timer);
    BenchBoard side(board, timer);
    auto puzzle = std::make_unique<Puzzle>();
    puzzle->progress = &loading;
    puzzle->buildProgress = &building;
    PuzLevel level;
    level.shape = kJigsaw;
    state.PauseTiming();
    // The high-water mark from here measures this load alone.
    const benchkit::PeakMeter meter;
    state.ResumeTiming();
    timer.start();
    Error error = Puzzle::LoadPuz(puzzle.get(), path, &level);
    const bool playing = puzzle->IsPlaying();
    const double total = double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    peakMb = qMax(peakMb, meter.PeakMiB());
    beforeMb = meter.BeforeMiB();

    // The building pulses: one when the colour map is made, then one per
    // piece of each pass over its half of the cells. The passes that need
    // no pixels (1, 3 and 4) come first when they are built while the
    // picture decodes, before the game start hands over to the cut.
    const int rows = puzzle->GetRows(-1), cols = puzzle->GetCols(-1);
    int firstCells = 0;
    for (int r = 0; r < rows; ++r) firstCells += (cols - (r % 2) + 1) / 2;
    const int secondCells = rows * cols - firstCells;
    const std::vector<double>& b = building.times;
    const bool beside = !b.empty() && b.size() > size_t(firstCells) && b[size_t(firstCells)] < side.buildStart;
    besides += beside ? 1 : 0;
    // The pulses each pass ends with, pass by pass.
    const int inOrder[5] = {firstCells, firstCells, secondCells, firstCells, secondCells};
    const int order[5] = {0, 2, 3, 1, 4};
    size_t ends[5];
    size_t at = 1;
    for (int k = 0; k < 5; ++k) {
      const int pass = beside ? order[k] : k;
      at += size_t(inOrder[pass]);
      ends[pass] = at;
    }
    bool timed = b.size() == at;
    // The loading pulses after the cut: the one that ends the cut's call,
    // the waits of the set-up, the set-up's last, the game start's own
    // after the building, and the one after the bevels.
    std::vector<double> after;
    if (timed)
      for (double t : loading.times)
        if (t >= b.back() && t <= side.ready) after.push_back(t);
    timed = timed && after.size() >= 4 && side.buildStart > 0;
    if (timed) {
      phases[kPicture].push_back(side.buildStart);
      // The first pass holds the colour map's making too. Built while the
      // picture decodes, it is timed from its first pulse, and the picture's
      // phase holds it and passes 3 and 4; pass 2 then starts when the game
      // start hands over.
      for (int k = 0; k < 5; ++k) {
        const int pass = beside ? order[k] : k;
        const double from = k == 0 ? (beside ? b[0] : side.buildStart)
                            : beside && pass == 1 ? side.buildStart
                                                  : b[ends[beside ? order[k - 1] : k - 1] - 1];
        phases[kPass1 + pass].push_back(b[ends[pass] - 1] - from);
      }
      phases[kSetUp].push_back(after[after.size() - 3] - after[0]);
      phases[kBevelAndRest].push_back(side.ready - after[after.size() - 3]);
    }
    phases[kTotal].push_back(total);

    const bool loaded = error.IsOk() && playing && puzzle->CountPieces() == pieces;
    const std::string why = error.IsOk() ? "the puzzle is not playable" : QString(error.Text()).toStdString();
    error.MarkSeen();
    puzzle.reset();
    DiscardQueue();
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError(why.c_str());
      break;
    }
    if (!timed) {
      state.SkipWithError("the progress pulses did not mark the passes");
      break;
    }
  }
  for (int p = 0; p < kPhases; ++p) state.counters[kPhaseNames[p]] = Median(phases[p]);
  for (int p : {kPass1, kTotal})
    if (!phases[p].empty())
      state.counters[std::string(kPhaseNames[p]).insert(std::strlen(kPhaseNames[p]) - 3, "_min")] =
          *std::min_element(phases[p].begin(), phases[p].end());
  state.counters["peak_MB"] = peakMb;
  state.counters["rss_before_MB"] = beforeMb;
  state.counters["threads"] = QThread::idealThreadCount();
  // How many runs built passes 1, 3 and 4 beside the picture's decode.
  state.counters["passes_beside"] = besides;
}

void BM_GameRoad(benchmark::State& state) { Road(state, Size(2560, 1440)); }
void BM_CutFullPicture(benchmark::State& state) { Road(state, Size(0, 0)); }

int Runs() {
  const int n = qEnvironmentVariableIntValue("ZE4_BENCH_RUNS");
  return n > 0 ? n : 5;
}

}  // namespace

BENCHMARK(BM_GameRoad)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(Runs());
BENCHMARK(BM_CutFullPicture)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(Runs());
