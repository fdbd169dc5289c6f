/*
 * Measures multiplying one picture by another of the same size and channel count, with 3 and then
 * 4 channels. One blend before the loop provides the output picture, so its creation stays out of
 * the timing.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "image/Image.h"

// Multiply of two 4-megapixel colour pictures, as the relief and the tints
// blend whole puzzle pictures; reported in megapixels per second.
static void BM_BlendMultiply4MP(benchmark::State& state) {
  const int width = 2048;
  const int height = 2048;
  std::unique_ptr<Image> a(new Image(ImgGeometry(width, height, int(state.range(0)))));
  std::unique_ptr<Image> b(new Image(ImgGeometry(width, height, int(state.range(0)))));
  if (!a->IsValid() || !b->IsValid()) {
    state.SkipWithError("no memory for the pictures");
    return;
  }
  for (int y = 0; y < height; ++y) {
    uchar* pa = a->PixelAt(0, y);
    uchar* pb = b->PixelAt(0, y);
    for (int i = 0; i < width * a->Format(); ++i) {
      // The sums wrap at 256, giving the two pictures different patterns: at y = 1, i = 40, pa
      // gets 281 - 256 = 25 and pb gets 523 - 512 = 11.
      pa[i] = uchar(i * 7 + y);
      pb[i] = uchar(i * 13 + 3 * y);
    }
  }
  Image* out = nullptr;
  Error first = a->BlendMultiply(nullptr, b.get(), &out);
  // Owns the picture from the first blend; the loop passes the same pointer again and relies on
  // out keeping it.
  std::unique_ptr<Image> owned(out);
  if (!first.Check()) {
    state.SkipWithError("the blend failed");
    return;
  }
  for (auto _ : state) {
    Error result = a->BlendMultiply(nullptr, b.get(), &out);
    result.Check();
    benchmark::DoNotOptimize(out->Bits());
    benchmark::ClobberMemory();
  }
  state.counters["MP"] = benchmark::Counter(double(width) * height / 1e6 * double(state.iterations()),
                                            benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BlendMultiply4MP)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
