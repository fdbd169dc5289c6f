// The puzzle creator under the desk, on a 2,560 x 1,440 screen: a
// 24-megapixel JPEG opened on the editing desk up to its first whole paint
// with the creator dialog beside it, and one step of a crop-frame drag up to
// the desk painted again, the picture filling the desk's width. Each needs
// the desk application: run them alone (--benchmark_filter=Creator).

#include <benchmark/benchmark.h>

#include <QtCore/QVector>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <memory>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "app/graphics/GameDrawing.h"
#include "bench/DeskBenchKit.h"
#include "image/Image.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"
#include "windows/creator/WEdit.h"

namespace {

const ::Size kScreen(2560, 1440);

// The desk on a QHD screen and a 6,000 x 4,000 JPEG of our own; made once.
struct Scene : benchkit::DeskScene {
  Scene() {
    // The desk's start would make it; the screens the desk reads are its.
    if (!System::Get()) system = std::make_unique<System>();
    jpeg = root.filePath("camera.jpg");
    ok = root.isValid() && benchkit::CameraLikePicture(6000, 4000).save(jpeg, "JPG", 90);
  }
  std::unique_ptr<System> system;
  QString jpeg;
  bool ok = false;
};

Scene* TheScene(benchmark::State& state) {
  Scene* scene = benchkit::OnlyScene<Scene>(state, "Creator");
  if (scene && !scene->ok) {
    state.SkipWithError("the picture could not be written");
    return nullptr;
  }
  return scene;
}

// The desk as the creator window opens it: the picture loaded, the desk and
// its dialog made.
WEdit* OpenDesk(const QString& path) {
  // The start scans the screens again: the QHD screen is set each time.
  if (System* system = System::Get()) {
    const QVector<Rect> screen{Rect(0, 0, kScreen.x, kScreen.y)};
    system->ScreenList().SetScreens(screen, screen);
  }
  auto image = std::make_unique<KwImage>(ImgGeometry());
  if (!image->Load(String(path)).IsOk()) return nullptr;
  return new WEdit(image.release(), String(path), false);
}

void CloseDesk(WEdit* desk) {
  delete desk;
  DeletePendingObjects();
  DiscardQueue();
}

// The JPEG read, the desk and the dialog made and the desk painted whole.
void BM_CreatorOpenJpeg24Mp(benchmark::State& state) {
  Scene* scene = TheScene(state);
  if (!scene) return;
  QImage frame(kScreen.x, kScreen.y, QImage::Format_ARGB32_Premultiplied);
  Rect shown;
  int pictureWidth = 0;
  for (auto _ : state) {
    WEdit* desk = OpenDesk(scene->jpeg);
    if (!desk) {
      state.SkipWithError("the picture did not load");
      return;
    }
    desk->render(&frame);
    state.PauseTiming();
    shown = desk->PictureRect();
    pictureWidth = desk->Dialog() && desk->Dialog()->Picture() ? desk->Dialog()->Picture()->Width() : 0;
    CloseDesk(desk);
    state.ResumeTiming();
  }
  state.counters["shown_width"] = shown.width;
  state.counters["shown_height"] = shown.height;
  state.counters["picture_width"] = pictureWidth;
}
BENCHMARK(BM_CreatorOpenJpeg24Mp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ComputeStatistics("min", benchkit::Min);

void Mouse(QWidget* on, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, at, on->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(on, &event);
}

// One move of a held crop frame: the frame's own tracking, the dialog's
// counts and labels, and the desk painted again, its picture from the copy
// at display size.
void BM_CreatorFrameDragRepaint(benchmark::State& state) {
  Scene* scene = TheScene(state);
  if (!scene) return;
  WEdit* desk = OpenDesk(scene->jpeg);
  if (!desk || !desk->Dialog()) {
    state.SkipWithError("the desk did not open");
    return;
  }
  desk->resize(kScreen.x, kScreen.y);
  // The picture across the whole width of the desk.
  desk->Dialog()->PuzzlePage()->SetDisplayScale(float(kScreen.x) / 6000.0f);
  desk->Dialog()->activePieceField = 0;
  QImage frame(kScreen.x, kScreen.y, QImage::Format_ARGB32_Premultiplied);
  desk->render(&frame);
  const QPoint from(400, 300), to(1800, 1100);
  Mouse(desk, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  Mouse(desk, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  Mouse(desk, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  if (!desk->HasCropFrame()) {
    state.SkipWithError("no crop frame");
    CloseDesk(desk);
    return;
  }
  QPoint at(1000, 700);
  Mouse(desk, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  int step = 0;
  for (auto _ : state) {
    at += QPoint((step / 20) % 2 == 0 ? 3 : -3, (step / 20) % 2 == 0 ? 2 : -2);
    ++step;
    Mouse(desk, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    desk->render(&frame);
    benchmark::ClobberMemory();
  }
  Mouse(desk, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  const Rect shown = desk->PictureRect();
  state.counters["shown_width"] = shown.width;
  state.counters["shown_height"] = shown.height;
  state.counters["frame_width"] = desk->CropFrame().width;
  CloseDesk(desk);
}
BENCHMARK(BM_CreatorFrameDragRepaint)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ComputeStatistics("min", benchkit::Min);

}  // namespace
