#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Ze4/win/controls/Painter.h"
#include "app/graphics/Bkg.h"
#include "app/graphics/TexId.h"
#include "image/Image.h"
#include "image/paint/ImagePaint.h"

namespace {

// The window sizes a board fills: a full-HD and a QHD screen.
const ::Size kScreens[] = {::Size(1920, 1080), ::Size(2560, 1440)};

enum Look { Gradient, Tiled, Mirrored, Blurred };

const char* LookText(int look) {
  switch (look) {
    case Gradient:
      return "255,16711680/Texture:ColorDegradeV";
    case Tiled:
    case Mirrored:
    case Blurred:
      return "16777215,8421504/Texture:Stucco*15";
  }
  return "";
}

// One background built the way a window's first paint builds it.
std::unique_ptr<Bkg> MakeBkg(int look, const ::Size& window) {
  PlugImagePainter();
  TextureFiles::Set(QStringList());
  SetTextureSeed(12345);
  std::unique_ptr<Bkg> bkg(new Bkg(WinId(WinId::kDesk), 0));
  bkg->FromText(LookText(look));
  bkg->mirror = look == Mirrored;
  (void)bkg->Build(window);
  return bkg;
}

// Paints the update rectangle of a window once a frame, as the board does on
// every repaint; the blurred look blurs the rectangle's tile each time.
void PaintFrames(benchmark::State& state, int look, const ::Size& window, const Rect& update) {
  std::unique_ptr<Bkg> bkg = MakeBkg(look, window);
  Image canvas(ImgGeometry(window, 4));
  Painter painter(canvas);
  const Rect whole(0, 0, window.x, window.y);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    bkg->Paint(painter, whole, update, Point(0, 0), look == Blurred);
    benchmark::ClobberMemory();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double frames = double(state.iterations());
  const double megapixels = double(update.Width()) * update.Height() / 1e6;
  state.counters["ms_per_frame"] = ms / frames;
  state.counters["ms_per_MP"] = ms / frames / megapixels;
}

// Arguments: the look, then the screen (0 full HD, 1 QHD).
void BM_BackgroundFullWindow(benchmark::State& state) {
  const ::Size window = kScreens[state.range(1)];
  PaintFrames(state, int(state.range(0)), window, Rect(0, 0, window.x, window.y));
}
BENCHMARK(BM_BackgroundFullWindow)
    ->ArgNames({"look", "screen"})
    ->ArgsProduct({{Gradient, Tiled, Mirrored, Blurred}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The blurred board repaints what a dragged group uncovers: a 400 x 300
// rectangle inside a full-HD window.
void BM_BackgroundBlurredUpdate(benchmark::State& state) {
  PaintFrames(state, Blurred, kScreens[0], Rect(700, 400, 400, 300));
}
BENCHMARK(BM_BackgroundBlurredUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
