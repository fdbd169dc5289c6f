#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <memory>
#include <vector>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"

namespace {

class BenchApp : public Application {
 public:
  BenchApp() : Application(&Define) { StopTimer(); }
  static void Define(AppDefinition& definition) { definition.appName = "Ze4Bench"; }
  bool Start() override { return true; }
  void End() override {}
  void Step() override {}
};

// Made on first use and kept until the process ends: one application per
// process, its settings in a folder of this run.
Application& App() {
  static QTemporaryDir* root = nullptr;
  static Application* app = nullptr;
  if (!app) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    root = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root->filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root->filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root->filePath("cache")));
    app = new BenchApp;
    DispatchPosted(app, true);
  }
  return *app;
}

class Sink : public Object {
 public:
  long Event(Evn& event) override {
    event.SetHandled();
    return 1;
  }
};

// The counts of objects every case runs at, up to the largest puzzles'.
void Counts(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 2000, 5000, 10000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

std::vector<std::unique_ptr<Sink>> MakeSinks(int n) {
  std::vector<std::unique_ptr<Sink>> sinks;
  sinks.reserve(size_t(n));
  for (int i = 0; i < n; ++i) sinks.emplace_back(new Sink);
  return sinks;
}

}  // namespace

// One event posted to every object, then all copies delivered.
static void BM_DispatchBroadcast(benchmark::State& state) {
  Application& app = App();
  const auto sinks = MakeSinks(int(state.range(0)));
  for (auto _ : state) {
    PostEvnToAll(new Evn, Ticks(), 0);
    DispatchPosted(&app);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DispatchBroadcast)->Apply(Counts);

// The same number of records, each with an event of its own: the cost a
// broadcast's copies should come close to.
static void BM_DispatchSingles(benchmark::State& state) {
  Application& app = App();
  const auto sinks = MakeSinks(int(state.range(0)));
  for (auto _ : state) {
    for (const auto& sink : sinks) PostEvn(new Evn, sink.get());
    DispatchPosted(&app);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DispatchSingles)->Apply(Counts);

// The same broadcast behind as many records that are not yet due: looking
// for another copy by a walk over the queue would pass them for every copy.
static void BM_DispatchBroadcastBehindWaiting(benchmark::State& state) {
  Application& app = App();
  const auto sinks = MakeSinks(int(state.range(0)));
  auto* waiting = new Evn;
  PostEvnToAll(waiting, Ticks(qint64(1) << 40), 0);
  for (auto _ : state) {
    PostEvnToAll(new Evn, Ticks(), 0);
    DispatchPosted(&app);
  }
  RemoveQueuedEvent(waiting);
  delete waiting;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DispatchBroadcastBehindWaiting)->Apply(Counts);
