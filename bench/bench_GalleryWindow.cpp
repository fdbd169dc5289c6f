// The gallery window over a shelf of 1,000 puzzles with the catalogue open,
// offscreen on a 1920 x 1080 screen: from its construction (the shelf's
// listing included) to the first paint of its items, the thumbnails
// arriving from the loader while the main thread repaints their rows, and
// scrolling the items a row a frame in the normal and the compact mode.
//
// Each needs the desk application: run them alone,
// --benchmark_filter=GalleryWindow.

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "Ze4/sys/System.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "bench/DeskBenchKit.h"
#include "bench/PuzzleBenchKit.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/windows/WDir.h"

namespace {

constexpr int kWindowPuzzles = 1000;
// The scrolled frames of one run: far enough for new thumbnails to show.
constexpr int kScrollFrames = 60;

// The calling thread's CPU time in ms: on this shared machine a round's wall
// time includes the time others' work took the core away.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct GalleryWindowScene : benchkit::DeskScene {
  GalleryWindowScene() {
    const QString data = root.path() + "/data";
    const QString shelf = data + "/Big";
    QDir().mkpath(shelf);
    QFile(shelf + "/kwshelf.dat").open(QIODevice::WriteOnly);
    desk->Global().dirData.SetValue(Value(String(data)));
    for (int i = 0; i < kWindowPuzzles && ok; ++i) {
      // Pictures of a camera's shape, each of its own size, so of its own
      // id: no two are copies.
      const QByteArray picture = puzzlefile::GradientPng(320 + i % 40, 240 + i / 40);
      ok = benchkit::WritePuzzleFile(shelf + QString("/puzzle%1.KwzlPuzzle").arg(i, 4, 10, QChar('0')),
                                     QString("Puzzle %1").arg(i), "/Tit:x/rows:3/cols:4", picture);
    }
    System* system = System::Get();
    if (!system) {
      ownSystem = std::make_unique<System>();
      system = ownSystem.get();
    }
    system->ScreenList().SetScreens({Rect(0, 0, 1920, 1080)}, {Rect(0, 0, 1920, 1040)});
    KwApp::SetFolders(&FolderOps::Get());
    FolderOps::InstallCatalogueSeams();
    InfoDKw::InstallSeams();
    ok = ok && InfoDKw::Open(String(data), false).Check();

    UserOptions& user = desk->User();
    for (Option* option : {&user.activeShelf, &user.activeShelfShelf, &user.activeShelfOrOwnedPack})
      option->SetValue(Value(String("Big")));
    user.sortThumbsBy.SetValue(Value(String("I")));
    if (ok) {
      // The first opening brings the catalogue up to date with the folder;
      // the runs measure the gallery as a player opens it again.
      SetMode(false);
      std::unique_ptr<WDir> first(Open());
      first->thumbs.StopRun(true);
      first->thumbs.Wait(-1);
      ok = first->items.Count() == kWindowPuzzles;
    }
  }
  void SetMode(bool compact) { desk->User().wDirThumbsMode.SetValue(Value(String(compact ? "1" : "0"))); }
  WDir* Open() {
    auto* dir = new WDir(GalleryParms());
    dir->setAttribute(Qt::WA_DeleteOnClose, false);
    return dir;
  }
  // Paints the items list as its next frame, at once.
  void PaintItems(WDir& dir) {
    QWidget* view = dir.puzzlesList->viewport();
    if (frame.size() != view->size()) frame = QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&frame);
  }
  // Delivers what is due and lets the window repaint what changed, until
  // the loader ended; the longest single round is the main thread's longest
  // stall.
  void DrainThumbs(WDir& dir, double& longestMs, double& totalMs, int& rounds) {
    QElapsedTimer total;
    total.start();
    longestMs = 0;
    longestCpuMs = 0;
    rounds = 0;
    const auto round = [&] {
      QElapsedTimer one;
      one.start();
      const double cpu = ThreadCpuMs();
      DispatchPosted(Application::Get());
      // The shown window paints the rows whose thumbnails came.
      QApplication::processEvents();
      const double ms = one.nsecsElapsed() / 1e6;
      longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpu);
      if (ms > longestMs) {
        longestMs = ms;
        longestRound = rounds;
      }
      ++rounds;
    };
    while (dir.thumbs.IsRunning()) {
      round();
      QThread::usleep(1000);
    }
    dir.thumbs.Wait(-1);
    round();
    totalMs = total.nsecsElapsed() / 1e6;
  }
  std::unique_ptr<System> ownSystem;
  QImage frame;
  // The index of the longest round of the last drain, and the most CPU
  // time one of its rounds took.
  int longestRound = 0;
  double longestCpuMs = 0;
  bool ok = true;
};

GalleryWindowScene* Scene(benchmark::State& state) {
  GalleryWindowScene* scene = benchkit::OnlyScene<GalleryWindowScene>(state, "GalleryWindow");
  if (scene && !scene->ok) state.SkipWithError("the shelf or the catalogue could not be made");
  return scene && scene->ok ? scene : nullptr;
}

// Construction to the first paint of the items, and of the rest of the
// window. Limit: 200 ms.
void BM_GalleryWindowFirstPaint(benchmark::State& state) {
  GalleryWindowScene* scene = Scene(state);
  if (!scene) return;
  scene->SetMode(false);
  std::vector<double> runs, cpuRuns;
  int rows = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const double cpu = ThreadCpuMs();
    std::unique_ptr<WDir> dir(scene->Open());
    scene->PaintItems(*dir);
    // The rest of the shown window's first paint.
    QApplication::processEvents();
    runs.push_back(timer.nsecsElapsed() / 1e6);
    cpuRuns.push_back(ThreadCpuMs() - cpu);
    state.PauseTiming();
    rows = dir->items.Count();
    dir->thumbs.StopRun(true);
    dir->thumbs.Wait(-1);
    dir.reset();
    DispatchPosted(Application::Get(), true);
    state.ResumeTiming();
  }
  state.counters["min_ms"] = benchkit::Min(runs);
  state.counters["median_ms"] = benchkit::Median(runs);
  state.counters["min_cpu_ms"] = benchkit::Min(cpuRuns);
  state.counters["rows"] = rows;
}
BENCHMARK(BM_GalleryWindowFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

// The thumbnails arriving after the first paint. Limit: no round of the
// main thread over 16 ms.
void BM_GalleryWindowThumbnails(benchmark::State& state) {
  GalleryWindowScene* scene = Scene(state);
  if (!scene) return;
  scene->SetMode(false);
  double longest = 0, total = 0, worst = 0;
  int rounds = 0;
  bool shown = false;
  for (auto _ : state) {
    std::unique_ptr<WDir> dir(scene->Open());
    // The window's first paint, whole, as the first benchmark counts it.
    scene->PaintItems(*dir);
    QApplication::processEvents();
    scene->DrainThumbs(*dir, longest, total, rounds);
    worst = std::max(worst, longest);
    shown = dir->isVisible();
    state.PauseTiming();
    dir.reset();
    DispatchPosted(Application::Get(), true);
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = worst;
  state.counters["to_last_ms"] = total;
  state.counters["rounds"] = rounds;
  state.counters["shown"] = shown ? 1 : 0;
  state.counters["longest_round_index"] = scene->longestRound;
  state.counters["longest_stall_cpu_ms"] = scene->longestCpuMs;
}
BENCHMARK(BM_GalleryWindowThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);

// Scrolling down a row a frame once every thumbnail is there, each frame
// painted whole. Limit: 16 ms a frame. Argument 0: normal cards with their
// shadows, 1: compact.
void BM_GalleryWindowScroll(benchmark::State& state) {
  GalleryWindowScene* scene = Scene(state);
  if (!scene) return;
  scene->SetMode(state.range(0) == 1);
  std::unique_ptr<WDir> dir(scene->Open());
  double longest = 0, total = 0;
  int rounds = 0;
  scene->DrainThumbs(*dir, longest, total, rounds);
  ListBox* list = dir->puzzlesList;
  QScrollBar* bar = list->verticalScrollBar();
  const int rowHeight = std::max(1, list->ItemRect(0).height);
  const int step = list->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : rowHeight;
  double worstFrame = 0, worstCpu = 0;
  std::vector<double> frames;
  for (auto _ : state) {
    bar->setValue(0);
    scene->PaintItems(*dir);
    for (int f = 0; f < kScrollFrames; ++f) {
      QElapsedTimer one;
      one.start();
      const double cpu = ThreadCpuMs();
      bar->setValue(bar->value() + step);
      scene->PaintItems(*dir);
      const double ms = one.nsecsElapsed() / 1e6;
      worstCpu = std::max(worstCpu, ThreadCpuMs() - cpu);
      frames.push_back(ms);
      worstFrame = std::max(worstFrame, ms);
    }
  }
  std::sort(frames.begin(), frames.end());
  state.counters["worst_frame_ms"] = worstFrame;
  state.counters["worst_frame_cpu_ms"] = worstCpu;
  state.counters["median_frame_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
  state.counters["columns"] = dir->ItemsPerRow();
  state.counters["compact"] = (dir->DisplayMode & WDir::ModeCompact) != 0 ? 1 : 0;
  state.counters["row_px"] = rowHeight;
  dir->thumbs.StopRun(true);
  dir->thumbs.Wait(-1);
  dir.reset();
  DispatchPosted(Application::Get(), true);
}
BENCHMARK(BM_GalleryWindowScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
