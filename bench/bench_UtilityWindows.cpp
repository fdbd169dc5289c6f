// The capture tool's picture of 500 selected pieces with shadow and
// background, and one frame of the welcome window's moving background.

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <memory>

#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TrackRect.h"
#include "app/graphics/Bkg.h"
#include "bench/DeskBenchKit.h"
#include "bench/PuzzleBenchKit.h"
#include "board/desk/DeskWindow.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "windows/install/WCapture.h"
#include "windows/install/WSplash.h"

namespace {

IdNum BenchKeyIds(const String& key) {
  static const QStringList keys = {"kzd", "kp1060", "kp1080", "kp1280", "ksh", "ksh1",
                                   "kss", "kbk",    "ki",     "kt",     "kof", "ktc"};
  const int at = keys.indexOf(QString(key));
  return IdNum(at < 0 ? 0 : 13772 + at);
}

// A splash whose background is painted without running the window.
class BenchSplash : public WSplash {
 public:
  BenchSplash() : WSplash(nullptr) {}
};

// The desk's window and main board with a 500-piece puzzle of 40 x 30
// pieces spread over it, every piece selected, and the board's background.
struct Scene : benchkit::DeskScene {
  Scene() {
    WCapture::idOfKey = &BenchKeyIds;
    deskWindow = new WKwDesk(nullptr, false);
    deskWindow->resize(1600, 1000);
    deskWindow->show();
    board = new WPuz(deskWindow, WinId(WinId::kMainBoard));
    board->setGeometry(0, 0, 1600, 1000);
    board->show();
    puzzle = benchkit::MakeGrid(20, 25, 40, 30, 255);
    Puzzle::SetCurrent(puzzle.get());
    for (int i = 0; i < puzzle->CountPieces(); ++i) {
      Piece* piece = puzzle->GetPiece(i);
      // Apart from their neighbours, as a scattered heap lies.
      piece->rect.x = 20 + (i % 25) * 58;
      piece->rect.y = 20 + (i / 25) * 46;
      piece->SetFlag(Piece::kSelected, true);
    }
    background = std::make_unique<Bkg>(WinId(WinId::kMainBoard), Bkg::KeyPuzzle);
    background->Reset(true);
    Bkg::puzzleBkg = background.get();
    board->trackRect = new TrackRect(board, TrackParms(), Point(0, 0));
    tool = new WCapture();
    tool->SetChild(BenchKeyIds(String("ksh")), Value(QVariant(1)));
    tool->SetChild(BenchKeyIds(String("kss")), Value(QVariant(20)));
    tool->SetChild(BenchKeyIds(String("kbk")), Value(QVariant(1)));
    splash = new BenchSplash();
  }
  std::unique_ptr<Puzzle> puzzle;
  std::unique_ptr<Bkg> background;
  WKwDesk* deskWindow = nullptr;
  WPuz* board = nullptr;
  WCapture* tool = nullptr;
  BenchSplash* splash = nullptr;
};

void BM_Capture500WithShadowAndBackground(benchmark::State& state) {
  Scene* scene = benchkit::OnlyScene<Scene>(state, "UtilityWindows");
  if (!scene) return;
  for (auto _ : state) {
    scene->tool->Capture(scene->board);
    benchmark::DoNotOptimize(scene->tool->CaptureImage());
  }
  if (Image* picture = scene->tool->CaptureImage())
    state.counters["width"] = picture->Width(), state.counters["height"] = picture->Height();
}
BENCHMARK(BM_Capture500WithShadowAndBackground)->Unit(benchmark::kMillisecond);

void BM_WelcomeFrame1200x700(benchmark::State& state) {
  Scene* scene = benchkit::OnlyScene<Scene>(state, "UtilityWindows");
  if (!scene) return;
  QImage frame(1200, 700, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    Painter painter(&frame);
    scene->splash->PaintBackground(painter, Rect(0, 0, 1200, 700));
  }
}
BENCHMARK(BM_WelcomeFrame1200x700)->Unit(benchmark::kMillisecond);

}  // namespace
