// A puzzle with two texts on its picture, made on the creator's desk from a
// 24-megapixel camera JPEG shown at the desk's own scale: the picture cut
// and scaled for the puzzle, both texts drawn into it with shadow and raised
// edges, then the file written with the picture encoded. The desk holds the
// decoded picture already, as it does when the player makes the puzzle;
// decode_ms tells the load apart.

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <memory>

#include "app/graphics/GameDrawing.h"
#include "bench/DeskBenchKit.h"
#include "gallery/catalogue/KwFSParms.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/creator/TxtImage.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"
#include "windows/creator/WEdit.h"

namespace {

const int kCameraWidth = 6000;
const int kCameraHeight = 4000;

struct TextScene : benchkit::DeskScene {
  TextScene() {
    source = root.filePath("camera.jpg");
    if (!benchkit::CameraLikePicture(kCameraWidth, kCameraHeight).save(source, "JPG", 92)) return;
    QElapsedTimer timer;
    timer.start();
    auto image = std::make_unique<KwImage>(ImgGeometry());
    if (!image->Load(String(source)).Check()) return;
    decodeMs = double(timer.nsecsElapsed()) / 1e6;
    desk = new WEdit(image.release(), String(source), false);
    // The scale the desk starts at on a full-HD screen, whatever screen the
    // run has.
    if (WEdPage* page = desk->Dialog() ? desk->Dialog()->PuzzlePage() : nullptr)
      page->SetDisplayScale(creator::DefaultImageScale(Size(kCameraWidth, kCameraHeight), Size(1920, 1080)));
    const Rect picture = desk->PictureRect();
    const struct {
      const char* text;
      float x, y;
    } texts[] = {{"Harbour Lights", 0.05f, 0.05f}, {"Summer by the sea", 0.3f, 0.7f}};
    for (const auto& t : texts) {
      TxtImage layer(&desk->TextLayers());
      layer.text = String(t.text);
      layer.PlaceAt(RectF(float(picture.width) * t.x, float(picture.height) * t.y, float(picture.width) * 0.6f,
                          float(picture.height) * 0.25f));
      desk->TextLayers().Append(layer);
    }
    // The desk draws the texts once, as it does before the player makes.
    desk->repaint();
  }
  QString source;
  double decodeMs = 0;
  WEdit* desk = nullptr;
};

void BM_MakeWithTwoTexts(benchmark::State& state) {
  TextScene* scene = benchkit::OnlyScene<TextScene>(state, "BM_MakeWithTwoTexts");
  if (!scene) return;
  if (!scene->desk || !scene->desk->Dialog()) {
    state.SkipWithError("no creator desk on the camera picture");
    return;
  }
  WEditDlg* dialog = scene->desk->Dialog();
  const QString target = scene->root.filePath("made.KwzlPuzzle");
  Size made;
  for (auto _ : state) {
    if (!dialog->BuildPuzzle(KwFSParms()).Check() || !dialog->MadePicture()) {
      state.SkipWithError("the build failed");
      break;
    }
    made = dialog->MadePicture()->Size();
    Puzzle puzzle;
    puzzle.SetFile(String(target));
    puzzle.title = "Camera";
    puzzle.rows[0] = 12;
    puzzle.cols[0] = 18;
    puzzle.levelCount = 1;
    puzzle.level.shape = 10;
    if (!WritePuzFile(puzzle, dialog->MadePicture(), nullptr, String(), false, nullptr).Check())
      state.SkipWithError("the write failed");
  }
  state.counters["decode_ms"] = scene->decodeMs;
  state.counters["desk_scale"] = scene->desk->DisplayScale();
  state.counters["picture_w"] = made.x;
  state.counters["picture_h"] = made.y;
  state.counters["file_KiB"] = double(QFileInfo(target).size()) / 1024.0;
}
BENCHMARK(BM_MakeWithTwoTexts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
