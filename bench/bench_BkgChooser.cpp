// The background chooser under the desk: opening it with 22 texture files
// up to its first paint, repainting it with its samples made, and one step
// of a drag in the colour field up to the repainted QHD Stucco board. Each
// needs the desk application: run them alone
// (--benchmark_filter=BkgChooser).

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <algorithm>
#include <memory>
#include <vector>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/graphics/TexId.h"
#include "bench/DeskBenchKit.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/ColorSelector.h"
#include "board/dialogs/WBkg.h"
#include "image/Image.h"
#include "image/paint/ImagePaint.h"

namespace {

const ::Size kBoard = benchkit::BoardSize();

// The desk, with 22 texture files of 512 x 512 pixels in the player's
// texture folder; made once for the run.
struct Scene : benchkit::DeskScene {
  Scene() {
    SetTextureSeed(12345);
    folder = root.filePath(QStringLiteral("textures"));
    QDir().mkpath(folder);
    for (int i = 0; i < 22; ++i) {
      QImage tile(512, 512, QImage::Format_RGB888);
      for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) tile.setPixel(x, y, qRgb((x * 7 + i * 11) & 255, (y * 5) & 255, (x ^ y) & 255));
      tile.save(QDir(folder).filePath(QStringLiteral("tex_%1.jpg").arg(i, 2, 10, QChar('0'))), "JPG", 85);
    }
    AppSeams::globalDataFolder = [] { return String(folder); };
  }
  static inline QString folder;
};

Scene* TheScene(benchmark::State& state) { return benchkit::OnlyScene<Scene>(state, "BkgChooser"); }

using benchkit::Min;

// The chooser made, laid out and painted whole once, then closed.
void BM_BkgChooserFirstPaint(benchmark::State& state) {
  if (!TheScene(state)) return;
  Bkg background(WinId(3), Bkg::KeyTray);
  for (auto _ : state) {
    auto* chooser = new WBkg(nullptr, background, nullptr, false);
    chooser->show();
    benchmark::DoNotOptimize(chooser->grab());
    state.PauseTiming();
    delete chooser;
    DeletePendingObjects();
    state.ResumeTiming();
  }
  state.counters["textures"] = TextureFiles::Count();
}
BENCHMARK(BM_BkgChooserFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ComputeStatistics("min", Min);

// A whole repaint of the open chooser, its samples made.
void BM_BkgChooserCachedRepaint(benchmark::State& state) {
  if (!TheScene(state)) return;
  Bkg background(WinId(3), Bkg::KeyTray);
  std::unique_ptr<WBkg> chooser(new WBkg(nullptr, background, nullptr, false));
  chooser->setAttribute(Qt::WA_DeleteOnClose, false);
  chooser->show();
  chooser->grab();
  for (auto _ : state) benchmark::DoNotOptimize(chooser->grab());
}
BENCHMARK(BM_BkgChooserCachedRepaint)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ComputeStatistics("min", Min);

bool leftHeld(int button) { return button == 0; }
QPoint dragPointer;
Point DragPointer() { return Point(dragPointer.x(), dragPointer.y()); }

// One move of a left drag in the field: the selector's report, the
// chooser's apply, and the owner's 2,560 x 1,440 Stucco board painted
// again with the new colour.
void BM_BkgChooserFieldDragStep(benchmark::State& state) {
  if (!TheScene(state)) return;
  Bkg board(WinId(WinId::kMainBoard), Bkg::KeyPuzzle);
  board.FromText(String("16777215,8421504/Texture:Stucco*15"));
  Image canvas(ImgGeometry(kBoard, 4));
  const Rect whole(0, 0, kBoard.x, kBoard.y);
  {
    Painter painter(canvas);
    board.Paint(painter, whole, whole, Point(0, 0), false);
  }
  std::unique_ptr<WBkg> chooser(new WBkg(nullptr, board, nullptr, false));
  chooser->setAttribute(Qt::WA_DeleteOnClose, false);
  chooser->show();
  ColorSelector* field = chooser->FirstSelector();
  const auto priorHeld = ColorSelector::buttonHeld;
  const auto priorPos = ColorSelector::pointerPos;
  ColorSelector::buttonHeld = leftHeld;
  ColorSelector::pointerPos = DragPointer;
  const QPoint start(40, 40);
  QMouseEvent press(QEvent::MouseButtonPress, start, field->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(field, &press);
  int step = 0;
  for (auto _ : state) {
    const QPoint at(20 + (step * 7) % 220, 20 + (step * 3) % 100);
    ++step;
    dragPointer = field->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, at, dragPointer, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &move);
    Painter painter(canvas);
    board.Paint(painter, whole, whole, Point(0, 0), false);
    benchmark::ClobberMemory();
  }
  ColorSelector::buttonHeld = priorHeld;
  ColorSelector::pointerPos = priorPos;
}
BENCHMARK(BM_BkgChooserFieldDragStep)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ComputeStatistics("min", Min);

}  // namespace
