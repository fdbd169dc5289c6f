#pragma once
// For the benchmarks that need the desk application: the desk with the
// game's settings in a folder of the run's own, the one scene a run makes
// of it, and the smallest and the middle of the repetitions.

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "Ze4/sys/CmdLine.h"
#include "app/AppSeams.h"
#include "bench/BenchKit.h"
#include "board/desk/KwAppDesk.h"
#include "image/paint/ImagePaint.h"

namespace benchkit {

class BenchDesk : public KwAppDesk {};

// The board size the desk reports, 2,560 x 1,440.
inline ::Size BoardSize() { return ::Size(2560, 1440); }

// The desk over a command line of its own: its timer stopped, no
// animations, the image painter plugged and the main board QHD.
struct DeskScene {
  DeskScene() {
    cmdLine = DeskCommandLine(root);
    desk = std::make_unique<BenchDesk>();
    desk->StopTimer();
    desk->User().noAnimations.SetValue(Value(1));
    PlugImagePainter();
    AppSeams::mainBoardSize = BoardSize;
  }
  QTemporaryDir root;
  std::unique_ptr<CmdLine> cmdLine;
  std::unique_ptr<BenchDesk> desk;
};

// The run's one scene of type T, made on the first call; null, with the
// benchmark skipped, when something else made the application first: such
// a benchmark runs alone (--benchmark_filter=filter).
template <class T>
T* OnlyScene(benchmark::State& state, const char* filter) {
  static T* scene = nullptr;
  if (!scene && QCoreApplication::instance()) {
    const std::string why = std::string("needs the desk application: run it alone (--benchmark_filter=") + filter + ")";
    state.SkipWithError(why.c_str());
    return nullptr;
  }
  if (!scene) scene = new T;
  return scene;
}

inline double Min(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace benchkit
