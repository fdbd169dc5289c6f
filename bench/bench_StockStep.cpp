// The start's stock step with every stock puzzle already on the shelf: the
// build's own stock puzzle files compared with the copies the first start
// made (the two headers of each read), and nothing copied or written.

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "Ze4/win/shell/Settings.h"
#include "bench/BenchKit.h"
#include "bench/DeskBenchKit.h"
#include "gallery/Shelf.h"
#include "windows/StockPuzzles.h"

namespace {

void BM_StockStepAllPresent(benchmark::State& state) {
  auto app = benchkit::MakeApp();
  const QString source = QStringLiteral(ZE4_BUILT_STOCK);
  QTemporaryDir root;
  const QString shelf = root.filePath("Tesselmarquin");
  QDir().mkpath(shelf);
  Error made = CreateShelfFolder(nullptr, String(shelf));
  if (!made.IsOk()) {
    made.MarkSeen();
    state.SkipWithError("the shelf could not be made");
    return;
  }
  Settings common(String(root.filePath("common.ini")), true);
  // The first start copies them all.
  StockCopyReport first;
  Error copied = CopyStockPuzzles(String(source), String(shelf), &common, true, &first);
  if (!copied.IsOk() || first.copied.isEmpty()) {
    copied.MarkSeen();
    state.SkipWithError("the build's stock puzzles were not copied");
    return;
  }
  for (auto _ : state) {
    StockCopyReport again;
    Error step = CopyStockPuzzles(String(source), String(shelf), &common, true, &again);
    if (!step.IsOk() || !again.copied.isEmpty() || again.settingWritten) {
      step.MarkSeen();
      state.SkipWithError("the step copied or wrote again");
      break;
    }
  }
  state.counters["puzzles"] = first.copied.size();
}
BENCHMARK(BM_StockStepAllPresent)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ComputeStatistics("min", benchkit::Min);

}  // namespace
