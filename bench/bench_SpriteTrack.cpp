#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <memory>
#include <vector>

#include "Ze4/sys/CmdLine.h"
#include "Ze4/win/controls/Painter.h"
#include "app/graphics/Bkg.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Pieces.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace {

// The desk as the program makes it, with nothing of a game in play.
class BenchDesk : public KwAppDesk {};

void NoWarp(const Point&) {}

// A board that paints what it is asked to repaint at once, into a picture
// of its own size, as the screen's paint would.
class PaintedBoard : public WPuz {
 public:
  PaintedBoard(WinId id) : WPuz(id, nullptr, WPrms()) {}
  void RepaintAt(const Rect& rect) override { PaintArea(rect); }
  void InvalidateArea(const Rect& rect) override { PaintArea(rect); }
  void PaintArea(const Rect& rect) {
    if (!canvas || canvas->Width() != width() || canvas->Height() != height())
      canvas = std::make_unique<Image>(ImgGeometry(width(), height(), 4));
    Painter painter(*canvas);
    painter.SetClipRect(RectF(rect));
    Draw(painter, rect, Point());
    ++paints;
    drawn += piecesDrawn;
  }
  std::unique_ptr<Image> canvas;
  qint64 paints = 0;
  qint64 drawn = 0;
};

// One drag frame: the carried piece moves back and forth across the border
// of the first two of three boards side by side, so that every frame fits
// the piece over the boards, hands the mouse over and repaints two boards
// at once; 10,000 pieces lie on the board, and the boards paint what they
// are asked to repaint.
void BM_SpriteTrackFrame(benchmark::State& state) {
  if (QCoreApplication::instance()) {
    state.SkipWithError("needs an application of its own: run it alone (--benchmark_filter=SpriteTrack)");
    return;
  }
  QTemporaryDir root;
  // The application opens its settings when it is built: keep them here.
  for (const char* key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"})
    qputenv(key, QFile::encodeName(root.filePath(QString::fromLatin1(key))));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "ze4_bench";
  static char* argv[] = {name, nullptr};
  CmdLine cmdLine(argc, argv);
  auto desk = std::make_unique<BenchDesk>();
  desk->StopTimer();

  std::vector<std::unique_ptr<PaintedBoard>> boards;
  for (int i = 0; i < 3; ++i) {
    boards.emplace_back(new PaintedBoard(i == 0 ? WinId(WinId::kMainBoard) : WinId::MirrorBoard(i)));
    boards.back()->setAttribute(Qt::WA_DeleteOnClose, false);
    boards.back()->setGeometry(QRect(800 * i, 0, 800, 600));
    boards.back()->show();
  }
  void (*priorWarp)(const Point&) = WPuz::warpPointer;
  WPuz::warpPointer = NoWarp;

  gridtest::GridPuzzle puzzle(100, 100, 8, 6);
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    Piece* piece = puzzle.GetPiece(i);
    piece->CutPicture(*puzzle.workingPicture).MarkSeen();
    piece->MoveTo(PosInWin(Point((i % 100) * 7, (i / 100) * 5), WinId::kMainBoard), true);
  }
  Puzzle::SetCurrent(&puzzle);
  Bkg::puzzleBkg = &puzzle.background;
  Piece* carried = puzzle.GetPiece(0);
  auto sprite = std::make_unique<KwSprite>(boards[0].get(), new Pieces(&puzzle, carried), Degree(0), false, false);
  sprite->grabOffset = Point(4, 3);

  const PosInWin left(Point(780, 300), WinId::kScreen);
  const PosInWin right(Point(805, 310), WinId::kScreen);
  bool toRight = true;
  for (auto _ : state) {
    sprite->Track(toRight ? right : left, false, false);
    toRight = !toRight;
  }
  state.SetItemsProcessed(state.iterations());
  qint64 paints = 0, drawn = 0;
  for (const auto& board : boards) paints += board->paints, drawn += board->drawn;
  state.counters["paints/frame"] = double(paints) / double(state.iterations());
  state.counters["pieces/paint"] = paints ? double(drawn) / double(paints) : 0.0;

  sprite.reset();
  Bkg::puzzleBkg = nullptr;
  Puzzle::SetCurrent(nullptr);
  WPuz::warpPointer = priorWarp;
  boards.clear();
  desk.reset();
}
BENCHMARK(BM_SpriteTrackFrame)->Unit(benchmark::kMillisecond);

}  // namespace
