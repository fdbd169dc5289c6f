#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "puzzle/cut/GridPiece.h"

namespace {

// A 2,560 x 1,440 board holding the first pieces of a 10,000-piece puzzle
// (125 x 80 cells of 20 x 18) scattered over it; the argument of each
// benchmark is how many. Each piece's picture stands out by 30% of the cell
// on every side, as knobs do, and is transparent in its corners.
constexpr int kBoardW = 2560, kBoardH = 1440;
constexpr int kCols = 125, kRows = 80, kCellW = 20, kCellH = 18;

double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

struct Board {
  std::vector<std::unique_ptr<GridPiece>> pieces;
  // The drawing order, slot 0 on top.
  std::vector<int> order;

  explicit Board(int count) {
    std::mt19937 random(12345);
    const int mx = kCellW * 3 / 10, my = kCellH * 3 / 10;
    const int w = kCellW + 2 * mx, h = kCellH + 2 * my;
    for (int i = 0; i < std::min(count, kRows * kCols); ++i) {
      auto piece = std::make_unique<GridPiece>(nullptr, i);
      auto* picture = new Image(ImgGeometry(w, h, 4));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const bool corner = (x < mx || x >= w - mx) && (y < my || y >= h - my);
          picture->SetPixel(
              x, y, Color((x * 7 + i) & 0xFF, (y * 5 + i) & 0xFF, i & 0xFF, corner ? 0 : 255));
        }
      piece->dispImage = picture;
      piece->rect = Rect(int(random() % (kBoardW - w)), int(random() % (kBoardH - h)), w, h);
      pieces.push_back(std::move(piece));
      order.push_back(i);
    }
  }

  double PictureBytes() const {
    double bytes = 0;
    for (const auto& piece : pieces)
      bytes += double(piece->dispImage->BytesPerLine()) * piece->dispImage->Height();
    return bytes;
  }

  // The board's paint of one area: the background, then every visible piece
  // that meets the area, from the last slot to slot 0.
  void Paint(Painter& painter, const Rect& area) {
    painter.Qp()->setClipRect(area.ToQRect());
    painter.Qp()->fillRect(area.ToQRect(), QColor(40, 60, 40));
    for (int slot = int(order.size()) - 1; slot >= 0; --slot) {
      GridPiece& piece = *pieces[size_t(order[size_t(slot)])];
      if (!piece.IsVisible() || !piece.GetRect().Intersects(area)) continue;
      piece.Draw(painter, piece.GetPos(), Point(0, 0));
    }
  }
};

// The peak is the process's; the benchmark runs a case more than once, so
// the pictures' own size is given beside it.
void Report(benchmark::State& state, double ms, const Board& board) {
  state.counters["ms_per_frame"] = ms / double(state.iterations());
  state.counters["peak_MB"] = PeakMb();
  state.counters["pictures_MB"] = board.PictureBytes() / (1024.0 * 1024.0);
}

void BM_PieceDrawFullBoard(benchmark::State& state) {
  Board board(int(state.range(0)));
  // The window's backing store, as the board paints into it.
  QImage canvas(kBoardW, kBoardH, QImage::Format_RGB32);
  Painter painter(canvas);
  const Rect whole(0, 0, kBoardW, kBoardH);
  // Warmed up: the frames measured follow one the board has drawn.
  board.Paint(painter, whole);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    board.Paint(painter, whole);
    benchmark::ClobberMemory();
  }
  Report(
      state,
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
      board);
}
BENCHMARK(BM_PieceDrawFullBoard)->ArgName("pieces")->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor under a full board frame: the same pictures at the same places
// blended by the painter alone, each already a premultiplied QImage of its
// own, with no piece walked and no picture wrapped.
void BM_PieceDrawBlendFloor(benchmark::State& state) {
  Board board(int(state.range(0)));
  std::vector<QImage> pictures;
  std::vector<QPoint> places;
  for (int slot = int(board.order.size()) - 1; slot >= 0; --slot) {
    const GridPiece& piece = *board.pieces[size_t(board.order[size_t(slot)])];
    const Image& picture = *piece.dispImage;
    QImage copy(picture.Width(), picture.Height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const Color c = picture.GetPixel(x, y);
        copy.setPixelColor(x, y, QColor(c.red(), c.green(), c.blue(), c.alpha()));
      }
    pictures.push_back(copy.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    places.push_back(QPoint(piece.GetRect().x, piece.GetRect().y));
  }
  QImage canvas(kBoardW, kBoardH, QImage::Format_RGB32);
  QPainter painter(&canvas);
  const QRect whole(0, 0, kBoardW, kBoardH);
  const auto paint = [&]() {
    painter.fillRect(whole, QColor(40, 60, 40));
    for (size_t i = 0; i < pictures.size(); ++i) painter.drawImage(places[i], pictures[i]);
  };
  paint();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    paint();
    benchmark::ClobberMemory();
  }
  Report(
      state,
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
      board);
}
BENCHMARK(BM_PieceDrawBlendFloor)->ArgName("pieces")->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A group of 5 x 10 pieces on top moves 3 pixels right and 2 down a frame;
// the board repaints the area it leaves and the area it covers.
void BM_PieceDrawMovingGroup(benchmark::State& state) {
  Board board(int(state.range(0)));
  std::vector<int> group;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 10; ++c) {
      const int index = r * kCols + c;
      GridPiece& piece = *board.pieces[size_t(index)];
      piece.rect.x = 800 + c * kCellW;
      piece.rect.y = 500 + r * kCellH;
      group.push_back(index);
    }
  // The group on top of the drawing order.
  std::vector<int> rest;
  for (int i : board.order)
    if (i >= kCols * 5 || i % kCols >= 10) rest.push_back(i);
  board.order = group;
  board.order.insert(board.order.end(), rest.begin(), rest.end());

  // The window's backing store, as the board paints into it.
  QImage canvas(kBoardW, kBoardH, QImage::Format_RGB32);
  Painter painter(canvas);
  Point move(3, 2);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Rect bounds = board.pieces[size_t(group.front())]->GetRect();
    for (int i : group) bounds = bounds.Union(board.pieces[size_t(i)]->GetRect());
    if (bounds.x + bounds.width + move.x >= kBoardW || bounds.x + move.x < 0) move.x = -move.x;
    if (bounds.y + bounds.height + move.y >= kBoardH || bounds.y + move.y < 0) move.y = -move.y;
    for (int i : group) {
      Rect& r = board.pieces[size_t(i)]->rect;
      r.x += move.x;
      r.y += move.y;
    }
    Rect after = bounds;
    after.x += move.x;
    after.y += move.y;
    board.Paint(painter, bounds.Union(after));
    benchmark::ClobberMemory();
  }
  Report(
      state,
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
      board);
}
BENCHMARK(BM_PieceDrawMovingGroup)->ArgName("pieces")->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
