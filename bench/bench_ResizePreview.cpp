// The resize dialog's preview: one step of an adjustment drag with a button
// down on a 1,000-piece puzzle from a 24-megapixel JPEG at its play size:
// the picture made again from its source, the brightness, contrast and
// saturation applied and the mini image repainted. It needs the desk
// application: run it alone (--benchmark_filter=ResizePreview).

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <memory>

#include "Ze4/obj/PostQueue.h"
#include "app/KwImgParms.h"
#include "bench/DeskBenchKit.h"
#include "bench/PuzzleBenchKit.h"
#include "board/desk/DeskWindow.h"
#include "board/dialogs/BoardDialogs.h"
#include "board/dialogs/Resize.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/MiniImage.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

namespace {

const ::Size kBoard = benchkit::BoardSize();

// The desk with its window, main board and mini image, and the puzzle
// loaded to play size from its JPEG (our own picture, written here); made
// once.
struct Scene : benchkit::DeskScene {
  Scene() {
    InstallBoardDialogs();
    const QString jpeg = root.filePath("camera.jpg");
    if (!root.isValid() || !benchkit::CameraLikePicture(6000, 4000).save(jpeg, "JPG", 90)) return;
    QFile file(jpeg);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString path = root.filePath("Camera.KwzlPuzzle");
    if (!benchkit::WritePuzzleFile(path, "Camera", "/Tit:Camera/Med0:25#40", file.readAll())) return;
    // The desk window and its main board, which the picture is fitted to.
    deskWindow = new WKwDesk(nullptr, false);
    deskWindow->resize(kBoard.x, kBoard.y);
    deskWindow->show();
    board = new WPuz(deskWindow, WinId(WinId::kMainBoard));
    board->setGeometry(0, 0, kBoard.x, kBoard.y);
    board->show();
    puzzle = std::make_unique<Puzzle>();
    // Current while it loads, so that the desk fits its picture to the board.
    Puzzle::SetCurrent(puzzle.get());
    Error error = Puzzle::LoadPuz(puzzle.get(), path);
    const bool loaded = error.IsOk() && puzzle->IsPlaying() && puzzle->workingPicture;
    error.MarkSeen();
    DiscardQueue();
    if (!loaded) return;
    mini = new WImage(deskWindow, false);
    mini->show();
    ok = true;
  }
  std::unique_ptr<Puzzle> puzzle;
  WKwDesk* deskWindow = nullptr;
  WPuz* board = nullptr;
  WImage* mini = nullptr;
  bool ok = false;
};

Scene* TheScene(benchmark::State& state) {
  Scene* scene = benchkit::OnlyScene<Scene>(state, "ResizePreview");
  if (scene && !scene->ok) {
    state.SkipWithError("the puzzle could not be written or loaded");
    return nullptr;
  }
  return scene;
}

int buttonDown() { return 1; }

// One step: the sliders at new positions, each step different, as a drag
// reports them.
void BM_ResizePreviewStep(benchmark::State& state) {
  Scene* scene = TheScene(state);
  if (!scene) return;
  const auto priorButtons = WResize::buttonsDown;
  WResize::buttonsDown = buttonDown;
  int step = 0;
  for (auto _ : state) {
    KwImgParms parms(1.0f);
    parms.SetBrightness(float(step % 61 - 30));
    parms.SetContrast(float((step * 7) % 41 - 20));
    parms.SetSaturation(float((step * 3) % 51 - 25));
    ++step;
    WResize::Preview(parms);
    benchmark::ClobberMemory();
  }
  WResize::buttonsDown = priorButtons;
  const Image& working = *scene->puzzle->workingPicture;
  state.counters["width"] = working.Width();
  state.counters["height"] = working.Height();
  state.counters["source_width"] = scene->puzzle->Picture()->Width();
  state.counters["mini_width"] = scene->mini->width();
}
BENCHMARK(BM_ResizePreviewStep)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(15)
    ->ComputeStatistics("min", benchkit::Min);

}  // namespace
