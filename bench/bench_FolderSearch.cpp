// The search for puzzle files outside the shelves, over a tree of 10,000
// files in 1,000 folders: 1,000 puzzle files, 300 of them renamed copies of
// puzzles in the player's 500-puzzle root, and one folder link back to the
// tree's top. From the start to the search's end command; the main
// thread's longest round while the puzzle-folder window takes the progress;
// a repaint of the window's twelve visible thumbnail cells.
//
// They need the desk application: run them alone,
// --benchmark_filter=FolderSearch.

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <ctime>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/KwApp.h"
#include "bench/DeskBenchKit.h"
#include "bench/PuzzleBenchKit.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/SearcherPuzzles.h"
#include "gallery/model/WDirWithPuzzles.h"

namespace {

constexpr int kGroups = 10;
constexpr int kFoldersPerGroup = 99;
constexpr int kTreeFiles = 10000;
constexpr int kTreePuzzles = 1000;
constexpr int kRenamedCopies = 300;
constexpr int kRootPuzzles = 500;
constexpr int kRootShelves = 10;

// The calling thread's CPU time in ms: on this shared machine a round's wall
// time includes the time others' work took the core away.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Stands for the puzzle-folder window in the plain search: counts the end
// commands queued for it.
class SearchEnd : public Object {
 public:
  ~SearchEnd() override { DropPostedCommands(IdNum(0), this); }
  IdNum GetId() const override { return IdNum(SearcherPuzzles::WindowId); }
  int Ends() const {
    int seen = 0;
    MutexLocker lock(QueueLock());
    for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i) {
      if (record->target != this || !record->event || record->event->kind != EvnCommand::evnKind.Value()) continue;
      const auto* command = static_cast<const EvnCommand*>(record->event);
      if (command->cmd.Get() == SearcherPuzzles::CmdDone && command->param == SearcherPuzzles::DoneParam) ++seen;
    }
    return seen;
  }
};

// Takes the progress on the scanning thread and keeps nothing.
class QuietProgress : public ProgressReceiver {
 public:
  void Refresh() override {}
};

struct FolderSearchScene : benchkit::DeskScene {
  FolderSearchScene() {
    data = root.path() + "/data";
    tree = root.path() + "/disk";
    desk->Global().dirData.SetValue(Value(String(data)));
    KwApp::SetFolders(&FolderOps::Get());
    // The player's root: ten shelves of fifty puzzles.
    QStringList rootFiles;
    for (int i = 0; i < kRootPuzzles && ok; ++i) {
      const QString shelf = data + QString("/Shelf%1").arg(i % kRootShelves);
      if (i < kRootShelves) {
        QDir().mkpath(shelf);
        QFile(shelf + "/kwshelf.dat").open(QIODevice::WriteOnly);
      }
      const QString path = shelf + QString("/Own%1.KwzlPuzzle").arg(i);
      ok = benchkit::WritePuzzleFile(path, QString("Own %1").arg(i), "/Tit:x/rows:3/cols:4",
                                     puzzlefile::GradientPng(40 + i % 25, 30 + i / 25));
      rootFiles << path;
    }
    // The tree: ten groups of 99 folders, the files spread over them.
    QStringList folders;
    for (int g = 0; g < kGroups; ++g)
      for (int f = 0; f < kFoldersPerGroup; ++f) folders << tree + QString("/g%1/f%2").arg(g).arg(f);
    for (const QString& folder : folders) ok = ok && QDir().mkpath(folder);
    for (int i = 0; i < kTreeFiles && ok; ++i) {
      const QString folder = folders[i % folders.size()];
      if (i < kRenamedCopies) {
        ok = QFile::copy(rootFiles[i], folder + QString("/Picture %1.KwzlPuzzle").arg(i));
      } else if (i < kTreePuzzles) {
        ok = benchkit::WritePuzzleFile(folder + QString("/Found%1.KwzlPuzzle").arg(i), QString("Found %1").arg(i),
                                       "/Tit:x/rows:3/cols:4", puzzlefile::GradientPng(100 + i % 25, 80 + i / 25));
      } else {
        QFile other(folder + QString("/note%1.%2").arg(i).arg(i % 2 ? "txt" : "jpg"));
        ok = other.open(QIODevice::WriteOnly) && other.write(QByteArray(64 + i % 200, 'x')) > 0;
      }
    }
    // A link deep in the tree back to its top.
    ok = ok && QFile::link(tree, tree + "/g0/f0/back");
  }
  SearcherPuzzlesParms Parms() {
    SearcherPuzzlesParms parms;
    parms.SetFolder(String(data)).SetSecondFolder(String(tree)).SetNewPuzzles(&newPuzzles).SetFolderMap(&map);
    parms.SetProgress(&progress).SetNotifyId(IdNum(SearcherPuzzles::WindowId)).AddExcluded(String(data));
    return parms;
  }
  QString data;
  QString tree;
  FoundFileList newPuzzles;
  FolderMap map;
  QuietProgress progress;
  bool ok = true;
};

FolderSearchScene* Scene(benchmark::State& state) {
  FolderSearchScene* scene = benchkit::OnlyScene<FolderSearchScene>(state, "FolderSearch");
  if (scene && !scene->ok) state.SkipWithError("the tree could not be made");
  return scene && scene->ok ? scene : nullptr;
}

// From the start of the search to its end command. Limit: 3 s.
void BM_FolderSearchScan(benchmark::State& state) {
  FolderSearchScene* scene = Scene(state);
  if (!scene) return;
  SearchEnd end;
  int newFound = 0;
  for (auto _ : state) {
    auto searcher = std::make_unique<SearcherPuzzles>(scene->Parms());
    searcher->Start();
    searcher->Wait(-1);
    state.PauseTiming();
    if (end.Ends() != 1) state.SkipWithError("the search posted no end command");
    newFound = scene->newPuzzles.Count();
    DropPostedCommands(IdNum(0), &end);
    state.ResumeTiming();
  }
  // 700 new puzzles; the copies and the link's second walk find nothing.
  state.counters["new_puzzles"] = newFound;
  state.counters["folders_with_new"] = int(scene->map.size());
}
BENCHMARK(BM_FolderSearchScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// The puzzle-folder window's search: the progress the scanning thread
// posts, taken by the main thread round by round until the results show.
// Limit: no round over 16 ms. Then a repaint of the twelve visible cells
// of the results, each reading its header and thumbnail: reported.
void BM_FolderSearchWindow(benchmark::State& state) {
  FolderSearchScene* scene = Scene(state);
  if (!scene) return;
  // The results window would ask nothing; an answer stands ready.
  WDirWithPuzzles::box = [](AWindow*, const String&, int) { return int(WDirWithPuzzles::IdOk); };
  double worstRound = 0, worstRoundCpu = 0, cellsMs = 0, cellsCpuMs = 0, lastMs = 0;
  int rounds = 0, cells = 0, listed = 0;
  for (auto _ : state) {
    auto window = std::make_unique<WDirWithPuzzles>(true);
    window->resize(900, 700);
    // The end command shows the results modally, in whichever round it
    // comes: the modal loop ends as soon as it runs.
    QTimer ender;
    QObject::connect(&ender, &QTimer::timeout, [&window] {
      if (window->IsModal()) window->EndModalLoop();
    });
    ender.start(5);
    QElapsedTimer total;
    total.start();
    window->StartSearch(String(scene->tree));
    rounds = 0;
    // Rounds until the results are listed; the round that lists them (its
    // modal loop included) is counted apart.
    bool running = true;
    for (;;) {
      running = window->searcher && window->searcher->IsRunning();
      QElapsedTimer one;
      one.start();
      const double cpu = ThreadCpuMs();
      DispatchPosted(Application::Get());
      QApplication::processEvents();
      const double ms = one.nsecsElapsed() / 1e6;
      const double cpuMs = ThreadCpuMs() - cpu;
      ++rounds;
      if (window->puzzlePaths.Count() > 0) {
        lastMs = ms;
        break;
      }
      worstRound = std::max(worstRound, ms);
      worstRoundCpu = std::max(worstRoundCpu, cpuMs);
      if (!running) break;
      QThread::usleep(1000);
    }
    state.SetIterationTime(total.nsecsElapsed() / 1e9);
    ender.stop();
    state.PauseTiming();
    listed = window->puzzlePaths.Count();
    ListBox* list = window->puzzleList;
    QWidget* view = list->viewport();
    QImage frame(view->size(), QImage::Format_ARGB32_Premultiplied);
    cells = 0;
    for (int row = 0; row < listed; ++row) {
      const Rect r = list->ItemRect(row);
      if (r.width > 0 && QRect(r.x, r.y, r.width, r.height).intersects(view->rect())) ++cells;
    }
    QElapsedTimer paint;
    paint.start();
    const double cpu = ThreadCpuMs();
    view->render(&frame);
    cellsMs = paint.nsecsElapsed() / 1e6;
    cellsCpuMs = ThreadCpuMs() - cpu;
    window->Hide();
    window.reset();
    DispatchPosted(Application::Get(), true);
    state.ResumeTiming();
  }
  WDirWithPuzzles::box = nullptr;
  state.counters["longest_round_ms"] = worstRound;
  state.counters["longest_round_cpu_ms"] = worstRoundCpu;
  state.counters["cells_repaint_cpu_ms"] = cellsCpuMs;
  state.counters["end_round_ms"] = lastMs;
  state.counters["rounds"] = rounds;
  state.counters["listed"] = listed;
  state.counters["visible_cells"] = cells;
  state.counters["cells_repaint_ms"] = cellsMs;
}
BENCHMARK(BM_FolderSearchWindow)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

}  // namespace
