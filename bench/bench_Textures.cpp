#include <benchmark/benchmark.h>

#include <memory>

#include "app/graphics/Bkg.h"
#include "app/graphics/TexId.h"
#include "image/Image.h"

namespace {

// One procedural tile of the kind given as the argument, at the game's tile
// size: what a background's first paint waits for.
void BM_ProceduralTexture(benchmark::State& state) {
  const int kind = int(state.range(0));
  for (auto _ : state) {
    RandomGen random;
    random.Seed(12345);
    std::unique_ptr<Image> tile(MakeProceduralTexture(kind, random));
    benchmark::DoNotOptimize(tile.get());
  }
}
BENCHMARK(BM_ProceduralTexture)->DenseRange(TexId::Lines, TexId::Blobs)->Unit(benchmark::kMillisecond);

// The contrast curve and the colouring of a built tile: what a change of
// colours costs, since the source tile is kept.
void BM_ColourTile(benchmark::State& state) {
  TextureFiles::Set(QStringList());
  SetTextureSeed(12345);
  Bkg bkg(WinId(WinId::kDesk), 0);
  benchmark::DoNotOptimize(bkg.Build(Size(512, 512)).IsOk());
  for (auto _ : state) {
    bkg.TextureChanged();
    benchmark::DoNotOptimize(bkg.BuildTexture().IsOk());
  }
}
BENCHMARK(BM_ColourTile)->Unit(benchmark::kMillisecond);

}  // namespace
