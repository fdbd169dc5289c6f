#include <benchmark/benchmark.h>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"

// Joining the lists that headers and settings are written from.
static void BM_JoinList(benchmark::State& state) {
  ArrayP<String> items;
  for (int i = 0; i < state.range(0); ++i) items.Add(String(static_cast<qint64>(i)));
  for (auto _ : state) benchmark::DoNotOptimize(items.Join(","));
}
BENCHMARK(BM_JoinList)->Arg(16)->Arg(1024);
