#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <memory>
#include <vector>

#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "bench/BenchKit.h"
#include "bench/PuzzleBenchKit.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/itemdb/DBParms.h"
#include "gallery/model/ShelfDrawing.h"
#include "image/ImgParms.h"
#include "image/Image.h"

namespace {

constexpr int kShelfRows = 30;
constexpr int kShelfPuzzles = 1000;

class ShelfBenchApp : public Application {
 public:
  ShelfBenchApp() : Application(&Define) { StopTimer(); }
  static void Define(AppDefinition& definition) { definition.appName = "Ze4Bench"; }
  bool Start() override { return true; }
  void End() override {}
  void Step() override {}
};

// The composition stops without an application: one runs for the whole
// process, the one another benchmark made or one of its own.
void EnsureShelfApp() {
  if (Application::Get()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QTemporaryDir root;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("config")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(root.filePath("cache")));
  static Application* app = new ShelfBenchApp;
  DispatchPosted(app, true);
}

// 30 shelf folders, each with its stored picture in the catalogue (rows
// show pictures only while one is open) for a 298 x 117 row of two rows of
// cells; the catalogue another benchmark opened, else one of its own.
struct StoredShelves {
  StoredShelves() {
    EnsureShelfApp();
    if (!InfoDKw::Get()) {
      DBParms parms;
      parms.SetFileName(String(dir.filePath("database."))).SetDeleteFirst(true).SetThumbDeleteFirst(true);
      own = std::make_unique<InfoDKw>(parms);
      ok = parms.error.Check() && InfoDKw::Get();
    }
    for (int i = 0; i < kShelfRows && ok; ++i) {
      const QString folder = dir.filePath(QString("Shelf%1").arg(i));
      QDir().mkpath(folder);
      Shelf shelf;
      shelf.SetFolder(String(folder));
      shelf.SetTitle(String(QString("Shelf number %1").arg(i)));
      ok = shelf.SaveToDb().Check();
      Image picture(ImgGeometry(area.GetSize(), 4));
      {
        Painter painter(picture);
        painter.Fill(Hsv(float(i) / kShelfRows, 0.5f, 0.8f, 1));
        painter.DrawCross(RectF(area.Translated(-area.x, -area.y)), Color::White, 4);
      }
      ok = ok && InfoDKw::Get()->StoreShelfThumb(shelf, picture).Check();
      shelves.push_back(shelf);
    }
  }
  QTemporaryDir dir;
  std::unique_ptr<InfoDKw> own;
  const Rect row{0, 0, 298, 117};
  const Rect area = ShelfDrawing::ThumbArea(row, 2, 3);
  std::vector<Shelf> shelves;
  bool ok = true;
};

// One folder shelf of 1,000 puzzle files.
struct LargeShelf {
  LargeShelf() {
    EnsureShelfApp();
    for (int n = 0; n < kShelfPuzzles && ok; ++n) {
      const QByteArray picture = puzzlefile::GradientPng(40 + n % 40, 30 + n % 20);
      ok = benchkit::WritePuzzleFile(dir.filePath(QString("P%1.KwzlPuzzle").arg(n)), "Puzzle " + QString::number(n),
                                     "/Tit:x/rows:3/cols:4", picture);
    }
    shelf.SetFolder(String(dir.path()));
  }
  QTemporaryDir dir;
  Shelf shelf;
  bool ok = true;
};

}  // namespace

// Repainting a screen of 30 rows in the large-picture style, each reading
// its stored picture from the catalogue as the list's drawing does.
// Limit: 16 ms.
static void BM_RepaintShelfRows(benchmark::State& state) {
  static StoredShelves stored;
  if (!stored.ok) {
    state.SkipWithError("the stored pictures could not be stored");
    return;
  }
  // The list's viewport paints into the window's backing store.
  QImage screen(stored.row.width, stored.row.height * kShelfRows, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    Painter painter(&screen);
    for (int i = 0; i < kShelfRows; ++i) {
      Image picture;
      Shelf& shelf = stored.shelves[size_t(i)];
      const bool found = ShelfDrawing::LoadShelfThumb(shelf, stored.area.GetSize(), 2, picture);
      ShelfDrawing::RowLook look;
      look.row = i;
      look.count = kShelfRows;
      look.selected = i == 3;
      look.style = ShelfBigThumbs;
      look.title = shelf.Title();
      PainterSave keep(painter);
      painter.Qp()->translate(0, i * stored.row.height);
      ShelfDrawing::DrawRow(painter, stored.row, look, found ? &picture : nullptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * kShelfRows);
}
BENCHMARK(BM_RepaintShelfRows)->Unit(benchmark::kMillisecond);

// Composing and storing the picture of a 1,000-puzzle folder shelf (a row
// of 290 x 100 in two rows of cells, newest puzzles first). Limit: 300 ms.
static void BM_MakeShelfThumb(benchmark::State& state) {
  static LargeShelf large;
  if (!large.ok) {
    state.SkipWithError("the puzzle files could not be written");
    return;
  }
  for (auto _ : state) {
    const Error made = ShelfDrawing::MakeShelfThumb(large.shelf, Size(290, 100), 2, nullptr);
    benchmark::DoNotOptimize(made.IsOk());
  }
}
BENCHMARK(BM_MakeShelfThumb)->Unit(benchmark::kMillisecond);
