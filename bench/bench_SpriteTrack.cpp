#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <memory>
#include <random>
#include <vector>

#include "Ze4/sys/CmdLine.h"
#include "bench/BenchKit.h"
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

// Where the player has laid the pieces: scattered at random over the first
// two boards, each piece in the window it lies in. Every picture is opaque
// but for its corners, so the pieces under the drag show.
void ScatterPieces(gridtest::GridPuzzle& puzzle, int boardWidth, int boardHeight) {
  Image& picture = *puzzle.workingPicture;
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    const Rect cell = puzzle.GetPiece(i)->cellRect;
    for (int y = cell.y; y < cell.y + cell.height; ++y)
      for (int x = cell.x; x < cell.x + cell.width; ++x) {
        const bool corner = (x == cell.x || x == cell.x + cell.width - 1) && (y == cell.y || y == cell.y + cell.height - 1);
        picture.PixelAt(x, y)[picture.ChannelOffset(Channel::Alpha)] = corner ? 0 : 255;
      }
  }
  std::mt19937 random(12345);
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    Piece* piece = puzzle.GetPiece(i);
    piece->CutPicture(picture).MarkSeen();
    const int x = int(random() % unsigned(2 * boardWidth - piece->GetRect().width));
    const int y = int(random() % unsigned(boardHeight - piece->GetRect().height));
    const WinId board = x < boardWidth ? WinId(WinId::kMainBoard) : WinId::MirrorBoard(1);
    piece->MoveTo(PosInWin(Point(x < boardWidth ? x : x - boardWidth, y), board), true);
  }
}

// One drag frame of a steady drag: the carried piece moves 3 pixels right
// and 1 down a frame across the pieces, back and forth over the border of
// the first two of three boards side by side, so that a frame repaints the
// area the piece leaves and enters on one board or on both, and now and
// then hands the mouse over. The argument is the number of pieces lying on
// the boards; the boards paint what they are asked to repaint, and every
// board has had its first full paint and the drag one sweep before the
// measured frames.
void BM_SpriteTrackFrame(benchmark::State& state) {
  if (QCoreApplication::instance()) {
    state.SkipWithError("needs an application of its own: run it alone (--benchmark_filter=SpriteTrack)");
    return;
  }
  QTemporaryDir root;
  // The application opens its settings when it is built: keep them here.
  const auto cmdLine = benchkit::DeskCommandLine(root);
  auto desk = std::make_unique<BenchDesk>();
  desk->StopTimer();

  constexpr int kBoardW = 800, kBoardH = 600;
  std::vector<std::unique_ptr<PaintedBoard>> boards;
  for (int i = 0; i < 3; ++i) {
    boards.emplace_back(new PaintedBoard(i == 0 ? WinId(WinId::kMainBoard) : WinId::MirrorBoard(i)));
    boards.back()->setAttribute(Qt::WA_DeleteOnClose, false);
    boards.back()->setGeometry(QRect(kBoardW * i, 0, kBoardW, kBoardH));
    boards.back()->show();
  }
  void (*priorWarp)(const Point&) = WPuz::warpPointer;
  WPuz::warpPointer = NoWarp;

  const int count = int(state.range(0));
  gridtest::GridPuzzle puzzle(count / 100, 100, 8, 6);
  ScatterPieces(puzzle, kBoardW, kBoardH);
  Puzzle::SetCurrent(&puzzle);
  Bkg::puzzleBkg = &puzzle.background;
  for (const auto& board : boards) board->PaintArea(Rect(0, 0, kBoardW, kBoardH));
  Piece* carried = puzzle.GetPiece(0);
  auto sprite = std::make_unique<KwSprite>(boards[0].get(), new Pieces(&puzzle, carried), Degree(0), false, false);
  sprite->grabOffset = Point(4, 3);

  // The drag runs from 200 pixels left of the border to 200 right of it.
  const int from = kBoardW - 200, to = kBoardW + 200;
  Point at(from, kBoardH / 2 - 60);
  Point step(3, 1);
  const auto frame = [&] {
    if (at.x + step.x < from || at.x + step.x > to) step = Point(-step.x, -step.y);
    at = at + step;
    sprite->Track(PosInWin(at, WinId::kScreen), false, false);
  };
  for (int i = 0; i < 2 * (to - from) / 3; ++i) frame();
  for (auto& board : boards) board->paints = board->drawn = 0;

  for (auto _ : state) frame();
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
BENCHMARK(BM_SpriteTrackFrame)->ArgName("pieces")->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
