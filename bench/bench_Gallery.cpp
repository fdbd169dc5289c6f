// The gallery over a shelf of 1,000 puzzles with 200 saved games, the
// catalogue open: opening the shelf, showing it again in the recency order
// with duplicates marked, and the thumbnails arriving from the loader while
// the main thread takes them over row by row.

#include <benchmark/benchmark.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/KwApp.h"
#include "app/options/GlobalOptions.h"
#include "app/options/UserOptions.h"
#include "bench/DeskBenchKit.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/model/BaseGallery.h"
#include "puzzle/files/PuzzleFileBytes.h"

namespace {

constexpr int kGalleryPuzzles = 1000;
// Game g belongs to puzzle g * 3, so the 200 games cover puzzles 0, 3, 6 and so on up to 597, one
// game each.
constexpr int kGallerySavedGames = 200;
// Every twentieth puzzle is a copy of the one before: duplicates to mark.
constexpr int kCopyEvery = 20;

// A gallery that answers the thumbnail loader's commands itself: loaded rows go to TakeLoadedRow
// and count only if it accepts them, start and end are swallowed, and other events pass on to
// BaseGallery.
class BenchGallery : public BaseGallery {
 public:
  BenchGallery() : BaseGallery(IdNum(WindowId), nullptr, WPrms(), GalleryParms()) {
    // GalleryScene owns this widget through a unique_ptr. If closing it also deleted it, the
    // pointer would free it a second time.
    setAttribute(Qt::WA_DeleteOnClose, false);
    WPrms prms;
    puzzlesList = new ListBox(IdNum(IdPuzzles), this, prms);
  }
  bool NoSavedTint() override { return true; }
  Size GetThumbSize() override { return Size(96, 72); }
  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind.Value()) {
      auto& command = static_cast<EvnCommand&>(event);
      if (command.cmd.Value() == ThreadLoadThumbs::CmdItemLoaded) {
        if (TakeLoadedRow(command.param2, int(command.param))) ++taken;
        return 1;
      }
      if (command.cmd.Value() == ThreadLoadThumbs::CmdStarted || command.cmd.Value() == ThreadLoadThumbs::CmdEnded)
        return 1;
    }
    return BaseGallery::Event(event);
  }
  int taken = 0;
};

// The variant shifts red and sets blue, both cut to eight bits, so the pictures repeat every 256
// variants: 0 and 256 give the same pixels, 0 and 1 do not. Puzzles with equal pictures still
// differ in title.
QByteArray SmallPng(int variant) {
  QImage image(48, 36, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * 5 + variant) & 0xFF, (y * 7) & 0xFF, variant & 0xFF));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Builds the whole plain content in memory, then writes it through FileEncr in one call. Numbers
// and characters go in as 16-bit units, high byte first: the version's length of 7 becomes the
// bytes 0 and 7. The version itself follows as single bytes, while the text has no length in front
// and is followed by a zero unit.
bool WriteSavedGame(const QString& path, const QString& puzzleName, const QString& title) {
  QByteArray plain;
  const auto u16 = [&plain](int v) {
    plain += char((v >> 8) & 0xFF);
    plain += char(v & 0xFF);
  };
  const QByteArray version("5.5.0.0");
  u16(version.size());
  plain += version;
  for (QChar c : "/filePuz:" + puzzleName + "/Tit:" + title) u16(c.unicode());
  u16(0);
  plain += char(0);
  u16(0);
  u16(0);
  FileEncr file(String(path), StoredLiterals::SavedGameKey, 0);
  return file.Open(File::ModeReplace).Check() && file.WriteBytes(ByteArray(plain)).Check() && file.Close().Check();
}

// The files are on disk and the seams installed before InfoDKw::Open runs, and the gallery is
// built last, once the catalogue has been opened. Destruction goes the other way: the gallery is
// the last member, so it is gone before the base class takes down the desk.
struct GalleryScene : benchkit::DeskScene {
  GalleryScene() {
    const QString data = root.path() + "/data";
    shelf = data + "/Big";
    QDir().mkpath(shelf);
    QFile(shelf + "/kwshelf.dat").open(QIODevice::WriteOnly);
    desk->Global().dirData.SetValue(Value(String(data)));
    for (int i = 0; i < kGalleryPuzzles; ++i) {
      const QString name = QString("puzzle%1").arg(i, 4, 10, QChar('0'));
      const QString path = shelf + "/" + name + ".KwzlPuzzle";
      // True for 19, 39 and so on up to 999, which makes 50 copies and 950 files written afresh.
      // The source, i - 1, is never a copy itself and had its turn in the round before.
      if (i % kCopyEvery == kCopyEvery - 1) {
        QFile::copy(shelf + QString("/puzzle%1.KwzlPuzzle").arg(i - 1, 4, 10, QChar('0')), path);
        continue;
      }
      PuzzleFileFields fields;
      fields.title = QString("Puzzle %1").arg(i);
      fields.headerText = "/Tit:" + fields.title + "/rows:3/cols:4";
      fields.idBlock = PuzzleFileFields::EmptyIdBlock();
      fields.picture = SmallPng(i);
      QFile file(path);
      ok = ok && file.open(QIODevice::WriteOnly) && file.write(PuzzleFileBytes(fields)) > 0;
    }
    for (int g = 0; g < kGallerySavedGames; ++g) {
      const QString puzzle = QString("puzzle%1.KwzlPuzzle").arg(g * 3, 4, 10, QChar('0'));
      ok = ok && WriteSavedGame(shelf + QString("/game%1.Kwzl5Save").arg(g, 4, 10, QChar('0')), puzzle,
                                QString("Puzzle %1").arg(g * 3));
    }
    KwApp::SetFolders(&FolderOps::Get());
    FolderOps::InstallCatalogueSeams();
    InfoDKw::InstallSeams();
    ok = ok && InfoDKw::Open(String(data), false).Check();
    gallery = std::make_unique<BenchGallery>();
    // The folder was compared with the catalogue when it was built.
    gallery->dbSyncBlock = 1;
  }
  // Delivers what is due until the loader ended and every row it read was
  // taken; the longest single delivery is the main thread's longest stall.
  void DrainThumbs(double& longestMs, double& totalMs) {
    QElapsedTimer total;
    total.start();
    longestMs = 0;
    const auto deliver = [&] {
      QElapsedTimer one;
      one.start();
      DispatchPosted(Application::Get());
      longestMs = std::max(longestMs, one.nsecsElapsed() / 1e6);
    };
    while (gallery->thumbs.IsRunning()) {
      deliver();
      // The sleep lies outside the timed delivery: it adds to totalMs but not to longestMs.
      QThread::usleep(500);
    }
    // The loader may post rows after the loop's last delivery and before it ends, so one more
    // delivery follows once the thread has finished.
    gallery->thumbs.Wait(-1);
    deliver();
    totalMs = total.nsecsElapsed() / 1e6;
  }
  QString shelf;
  bool ok = true;
  std::unique_ptr<BenchGallery> gallery;
};

// Gives null unless the scene exists and was built in full; the benchmarks then return before
// their loop.
GalleryScene* Scene(benchmark::State& state) {
  GalleryScene* scene = benchkit::OnlyScene<GalleryScene>(state, "Gallery");
  if (scene && !scene->ok) state.SkipWithError("the shelf or the catalogue could not be made");
  return scene && scene->ok ? scene : nullptr;
}

void BM_GalleryOpenShelf(benchmark::State& state) {
  GalleryScene* scene = Scene(state);
  if (!scene) return;
  scene->desk->User().sortThumbsBy.SetValue(Value(String("I")));
  for (auto _ : state) {
    scene->gallery->OpenShelf(Shelf(String("Big")));
    state.PauseTiming();
    // The loader is stopped while the clock is paused, so the figure covers the opening but not
    // the time it takes to stop the thread.
    scene->gallery->thumbs.StopRun(true);
    state.ResumeTiming();
  }
  state.counters["rows"] = scene->gallery->items.Count();
  state.counters["headers"] = scene->gallery->headers.Count();
}
BENCHMARK(BM_GalleryOpenShelf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GalleryShowShelf(benchmark::State& state) {
  GalleryScene* scene = Scene(state);
  if (!scene) return;
  scene->desk->User().sortThumbsBy.SetValue(Value(String("I")));
  scene->gallery->OpenShelf(Shelf(String("Big")));
  for (auto _ : state) {
    GalleryParms parms;
    scene->gallery->ShowShelf(parms);
    state.PauseTiming();
    scene->gallery->thumbs.StopRun(true);
    state.ResumeTiming();
  }
  state.counters["rows"] = scene->gallery->items.Count();
  state.counters["duplicates"] = scene->gallery->HasDuplicates() ? 1 : 0;
}
BENCHMARK(BM_GalleryShowShelf)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GalleryThumbnails(benchmark::State& state) {
  GalleryScene* scene = Scene(state);
  if (!scene) return;
  double longest = 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene->gallery->OpenShelf(Shelf(String("Big")));
    scene->gallery->thumbs.StopRun(true);
    // Zeroed in each pass, before ShowShelf starts the rows coming again, so that rows_taken does
    // not add up over the passes.
    scene->gallery->taken = 0;
    state.ResumeTiming();
    GalleryParms parms;
    scene->gallery->ShowShelf(parms);
    // Both values are overwritten in each pass, so the counters tell of the last one. The total
    // starts after ShowShelf has returned, while the benchmark's own time covers both calls.
    scene->DrainThumbs(longest, total);
  }
  state.counters["longest_stall_ms"] = longest;
  state.counters["to_last_ms"] = total;
  state.counters["rows_taken"] = scene->gallery->taken;
}
BENCHMARK(BM_GalleryThumbnails)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
