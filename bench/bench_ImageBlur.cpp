#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "image/Image.h"
#include "image/ImgParms.h"
#include "image/Spline.h"

namespace {

std::unique_ptr<Image> PatternImage(int width, int height, int channels) {
  std::unique_ptr<Image> image(new Image(ImgGeometry(width, height, channels)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * channels; ++x) image->PixelAt(0, y)[x] = uchar(x * 7 + y * 13);
  return image;
}

// A piece picture with a round shape in its alpha.
std::unique_ptr<Image> PiecePicture(int size) {
  auto piece = PatternImage(size, size, 4);
  const int r = size / 2 - 8;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = x - size / 2, dy = y - size / 2;
      piece->PixelAt(x, y)[3] = dx * dx + dy * dy <= r * r ? 255 : 0;
    }
  return piece;
}

void PerMegapixel(benchmark::State& state, double pixelsPerIteration) {
  state.counters["MPix"] =
      benchmark::Counter(double(state.iterations()) * pixelsPerIteration / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace

// The box blur of a 4-channel 1000 x 1000 picture, all planes, in place; its
// cost must not grow with the box size.
static void BM_FastBlur(benchmark::State& state) {
  auto image = PatternImage(1000, 1000, 4);
  const int size = int(state.range(0));
  for (auto _ : state) {
    Error e = image->FastBlur(size, -1);
    if (!e.Check()) state.SkipWithError("FastBlur failed");
  }
  PerMegapixel(state, 1000.0 * 1000.0);
}
BENCHMARK(BM_FastBlur)->Arg(3)->Arg(63)->Unit(benchmark::kMillisecond);

// A tone curve on the colour bytes of a 3-channel 1000 x 1000 picture.
static void BM_Curve(benchmark::State& state) {
  auto image = PatternImage(1000, 1000, 3);
  arrFloat points;
  for (float v : {0.0f, 0.0f, 84.0f, 44.0f, 172.0f, 212.0f, 255.0f, 255.0f}) points.Add(v);
  std::unique_ptr<float[]> table(CurveTable(points, false, 0, 255));
  for (auto _ : state) {
    Error e = image->Curve(table.get(), -1);
    if (!e.Check()) state.SkipWithError("Curve failed");
  }
  PerMegapixel(state, 1000.0 * 1000.0);
}
BENCHMARK(BM_Curve)->Unit(benchmark::kMillisecond);

// Bevelling 1000 pieces of 200 x 200 as the piece builder does, on the given
// number of threads (0 = one per core).
static void BM_BevelPieces(benchmark::State& state) {
  const int pieceCount = 1000;
  const int size = 200;
  const int threads =
      state.range(0) > 0 ? int(state.range(0)) : int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::unique_ptr<Image>> pieces;
  for (int i = 0; i < pieceCount; ++i) pieces.push_back(PiecePicture(size));
  for (auto _ : state) {
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&] {
        for (int i = next++; i < pieceCount; i = next++) {
          Image& piece = *pieces[size_t(i)];
          Error e = piece.Bevel(nullptr, piece.GetRect(), Point(4, 4), PointF(0.3f, 0.4f), 4.5f);
          if (!e.Check()) ++failures;
        }
      });
    for (std::thread& w : workers) w.join();
    if (failures > 0) state.SkipWithError("Bevel failed");
  }
  state.counters["threads"] = threads;
  PerMegapixel(state, double(pieceCount) * size * size);
}
BENCHMARK(BM_BevelPieces)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
