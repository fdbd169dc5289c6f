// Generating the grid of a 2,000-piece grid-cut puzzle (50 x 40 cells over a
// 3,000 x 2,000 picture) for each family, types 0 to 6: the layout of the
// cells and the family's tabs with every draw, on one core. The cubist
// family (up to a thousand tries a side) and the steps are the ones to watch.

#include <benchmark/benchmark.h>

#include "tests/puzzle/GridCheckKit.h"

namespace {

void BM_CellGridGenerate(benchmark::State& state) {
  const int shape = int(state.range(0));
  gridcheck::GridShapePuzzle puzzle(shape, 40, 50, 20240601u, 3000, 2000);
  quint32 seed = 1;
  for (auto _ : state) {
    puzzle.seedValue = seed++;
    benchmark::DoNotOptimize(puzzle.Generate());
  }
  state.counters["cells"] = double(puzzle.Grid().CellCount());
  state.SetLabel(std::string("type ") + std::to_string(shape));
}

}  // namespace

BENCHMARK(BM_CellGridGenerate)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
