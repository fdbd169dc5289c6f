#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Ze4/sys/Angle.h"
#include "image/Image.h"

// Quarter turns of piece-sized pictures, as the set-up of a new game turns
// every piece: into a second picture and within the picture's own block.
// Arguments: the turn in degrees and the number of pictures, 1 (one
// picture, always in the cache) or 1,000 of 80 x 80 (25 MB, as a road's
// pieces, mostly in memory). Reported in megapixels per second.
namespace {

std::vector<std::unique_ptr<Image>> Pictures(int count, int side) {
  std::vector<std::unique_ptr<Image>> pictures;
  for (int k = 0; k < count; ++k) {
    auto picture = std::make_unique<Image>(ImgGeometry(side, side - 3, 4));
    for (int y = 0; y < picture->Height(); ++y) {
      uchar* row = picture->PixelAt(0, y);
      for (int i = 0; i < picture->Width() * 4; ++i) row[i] = uchar(i * 7 + y + k);
    }
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

void Report(benchmark::State& state, const std::vector<std::unique_ptr<Image>>& pictures) {
  const double pixels = double(pictures[0]->Width()) * pictures[0]->Height() * double(pictures.size());
  state.counters["MP"] = benchmark::Counter(pixels / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TurnIntoSecondPicture(benchmark::State& state) {
  const Degree angle(double(state.range(0)));
  auto pictures = Pictures(int(state.range(1)), 80);
  std::vector<std::unique_ptr<Image>> turned;
  for (const auto& picture : pictures)
    turned.push_back(std::make_unique<Image>(ImgGeometry(picture->Height(), picture->Width(), 4)));
  for (auto _ : state) {
    for (size_t k = 0; k < pictures.size(); ++k) {
      Image& to = *turned[k];
      if (state.range(0) == 180) to.Reshape(pictures[k]->Width(), pictures[k]->Height());
      pictures[k]->CopyToRotatingQuadrant(pictures[k]->GetRect(), to, angle).Check();
    }
    benchmark::ClobberMemory();
  }
  Report(state, pictures);
}
BENCHMARK(BM_TurnIntoSecondPicture)->ArgsProduct({{90, 180}, {1, 1000}})->Unit(benchmark::kMicrosecond);

void BM_TurnOwnPixels(benchmark::State& state) {
  const Degree angle(double(state.range(0)));
  auto pictures = Pictures(int(state.range(1)), 80);
  for (auto _ : state) {
    for (const auto& picture : pictures) picture->TurnOwnPixels(angle).Check();
    benchmark::ClobberMemory();
  }
  Report(state, pictures);
}
BENCHMARK(BM_TurnOwnPixels)->ArgsProduct({{90, 180}, {1, 1000}})->Unit(benchmark::kMicrosecond);

}  // namespace
