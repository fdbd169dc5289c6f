#pragma once
// Puzzles for the cutting tests: a picture with a gradient and a texture,
// a piece with a plain polygon outline whose shared edges both neighbours
// compute alike (so the cut can be tested without any shape family), and
// the composite of every piece image laid back on the picture.
//
//   cuttest::PolygonPuzzle puzzle(3, 4);      // 3 rows, 4 columns, cut
//   cuttest::Composite sum(puzzle);
//   QCOMPARE(sum.Holes(), 0);

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtTest/QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Ze4/sys/Angle.h"
#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "puzzle/cut/PieceImages.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace cuttest {

// The piece's cut picture turned by the angle, as a picture of its own: what
// the piece must show at that rotation before any relief. Null when the
// piece has no cut.
inline std::unique_ptr<Image> TurnedCut(const Piece& piece, int degrees) {
  if (!piece.cutImage) return nullptr;
  const Degree angle = Degree(double(degrees));
  auto turned = std::make_unique<Image>(ImgGeometry(RotatedSize(piece.cutImage->Size(), angle), 4));
  turned->SetBgr(piece.cutImage->IsBgr());
  if (!piece.cutImage->CopyToRotatingQuadrant(piece.cutImage->GetRect(), *turned, angle).Check()) return nullptr;
  return turned;
}

// Opaque, a gradient in red and green with a blue texture, so that any
// pixel taken from the wrong place shows.
inline std::unique_ptr<Image> MakePicture(int width, int height) {
  auto picture = std::make_unique<Image>(ImgGeometry(width, height, 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture->SetPixel(x, y, Color(x * 255 / qMax(1, width - 1), y * 255 / qMax(1, height - 1),
                                    ((x / 3 + y / 5) % 2) ? 200 : 40, 255));
  return picture;
}

// The polygon piece: every edge runs from corner to corner through one
// tab point pushed off the edge by a quarter of the cell, to one side or
// the other by the edge's place; border edges run straight.
class PolygonPiece : public Piece {
 public:
  PolygonPiece(Puzzle* owner, IdxPiece index, QStringList* log) : Piece(owner, index), log(log) {}

  using Piece::DrawMask;
  using Piece::DrawShape;

  Error BuildOutline(int, float scale) override {
    if (log) *log << QString("build %1 %2").arg(index).arg(double(scale));
    return Error();
  }
  Error FinishOutline() override {
    if (log) *log << QString("finish %1").arg(index);
    return Error();
  }
  void DrawShape(Painter& painter, const ShapeDrawParms& parms) override {
    const QPainterPath path = Outline();
    const QRectF box = path.boundingRect();
    homeRect = Rect(int(std::lround(box.x())), int(std::lround(box.y())), int(std::lround(box.width())) + 1,
                    int(std::lround(box.height())) + 1);
    homeRect = homeRect.Intersection(owner->workingPicture->GetRect());
    if (failCut) homeRect = Rect();
    painter.Qp()->setRenderHint(QPainter::Antialiasing, true);
    painter.Qp()->fillPath(path, QColor(parms.colour));
    colour = parms.colour;
    if (log) *log << QString("draw %1 %2").arg(index).arg(parms.colour == Color(0, 0, 0, 255) ? "black" : "colour");
  }
  void DrawShape(Painter&, const GraphicsParms&) override {}
  void DrawMask(Painter&, const GraphicsParms&) override {}
  void RotateOutline(const Angle&) override {}
  Error CutPicture(const Image&) override { return Error(); }

  // The outline in picture pixels, clockwise from the top-left corner.
  QPainterPath Outline() const {
    const int rows = owner->GetRows(-1), cols = owner->GetCols(-1);
    const int r = index / cols, c = index % cols;
    const QPointF tl = Corner(r, c), tr = Corner(r, c + 1), br = Corner(r + 1, c + 1), bl = Corner(r + 1, c);
    QPainterPath path(tl);
    path.lineTo(Tab(tl, tr, r > 0 && r < rows, (r + c) % 2));
    path.lineTo(tr);
    path.lineTo(Tab(tr, br, c + 1 < cols, (r + c + 1) % 2));
    path.lineTo(br);
    path.lineTo(Tab(br, bl, r + 1 < rows, (r + 1 + c) % 2));
    path.lineTo(bl);
    path.lineTo(Tab(bl, tl, c > 0, (r + c) % 2));
    path.closeSubpath();
    return path;
  }

  // The cut fails: the image rectangle is left empty.
  bool failCut = false;

 private:
  // A grid corner, inner ones moved a little so that no edge is straight.
  QPointF Corner(int r, int c) const {
    const int rows = owner->GetRows(-1), cols = owner->GetCols(-1);
    const double cw = double(owner->workingPicture->Width()) / cols;
    const double ch = double(owner->workingPicture->Height()) / rows;
    double x = c * cw, y = r * ch;
    if (c > 0 && c < cols) x += ((r * 7 + c * 3) % 5 - 2) * cw * 0.04;
    if (r > 0 && r < rows) y += ((r * 3 + c * 5) % 5 - 2) * ch * 0.04;
    return QPointF(x, y);
  }
  // The middle of the edge, pushed off it for an inner edge. The push
  // depends only on the grid line and the place along it (side), never on
  // the direction the edge is walked, so both neighbours get the same point.
  QPointF Tab(const QPointF& from, const QPointF& to, bool inner, int side) const {
    const QPointF mid = (from + to) / 2;
    if (!inner) return mid;
    const bool horizontal = std::fabs(to.x() - from.x()) > std::fabs(to.y() - from.y());
    // Short enough that no tab reaches the tab across the cell.
    const int rows = owner->GetRows(-1), cols = owner->GetCols(-1);
    const double cell = qMin(double(owner->workingPicture->Width()) / cols, double(owner->workingPicture->Height()) / rows);
    const double length = qMin(std::hypot(to.x() - from.x(), to.y() - from.y()) / 4, cell / 5);
    const double sign = side ? 1 : -1;
    return horizontal ? mid + QPointF(0, sign * length) : mid + QPointF(sign * length, 0);
  }

  QStringList* log;
};

// A puzzle of rows x columns polygon pieces over the picture. The pieces are
// made here and the cut runs as a resize does, which keeps them.
class PolygonPuzzle : public Puzzle {
 public:
  PolygonPuzzle(int gridRows, int gridCols, int width = 121, int height = 97) {
    rows[0] = gridRows;
    cols[0] = gridCols;
    level.levelIndex = 0;
    level.shape = 10;
    workingPicture = MakePicture(width, height);
    for (int i = 0; i < gridRows * gridCols; ++i) pieces.Add(new PolygonPiece(this, i, &log));
    state |= StPiecesKept;
  }
  PolygonPiece* Polygon(int i) const { return static_cast<PolygonPiece*>(GetPiece(i)); }

  QStringList log;
};

// GetPixel reads every B,G,R,A pixel as opaque.
inline int AlphaAt(const Image& image, int x, int y) { return image.PixelAt(x, y)[image.ChannelOffset(Channel::Alpha)]; }

// Every piece's cut image laid back at its image rectangle: per pixel the
// sum of the alphas and, where one piece covers it fully, whether its
// colour is the picture's.
class Composite {
 public:
  explicit Composite(const Puzzle& puzzle)
      : width(puzzle.workingPicture->Width()), height(puzzle.workingPicture->Height()),
        sum(size_t(width) * size_t(height), 0), owner(sum.size(), -1), shared(sum.size(), 0), best(sum.size(), 0) {
    const Image& picture = *puzzle.workingPicture;
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      const Piece* piece = puzzle.GetPiece(i);
      if (!piece->cutImage) {
        ++missing;
        continue;
      }
      const Rect at = piece->homeRect;
      for (int y = 0; y < at.height; ++y)
        for (int x = 0; x < at.width; ++x) {
          const Color got = piece->cutImage->GetPixel(x, y);
          const int alpha = AlphaAt(*piece->cutImage, x, y);
          const int px = at.x + x, py = at.y + y;
          if (alpha == 0) continue;
          if (px < 0 || py < 0 || px >= width || py >= height) {
            ++outside;
            continue;
          }
          const size_t k = size_t(py) * size_t(width) + size_t(px);
          sum[k] += alpha;
          if (owner[k] >= 0) shared[k] = 1;
          if (alpha > best[k]) {
            best[k] = alpha;
            owner[k] = i;
          }
          const Color want = picture.GetPixel(px, py);
          if (got.red() != want.red() || got.green() != want.green() || got.blue() != want.blue()) ++wrongColour;
        }
    }
  }

  // Pixels no piece covers at all.
  int Holes() const {
    int n = 0;
    for (int s : sum) n += s == 0 ? 1 : 0;
    return n;
  }
  // Pixels whose alphas add up to more than tolerance off opaque, and to
  // less than the limit.
  int CountOff(int tolerance) const {
    return int(std::count_if(sum.begin(), sum.end(), [&](int s) { return std::abs(s - 255) > tolerance; }));
  }
  int CountBelow(int limit) const {
    return int(std::count_if(sum.begin(), sum.end(), [&](int s) { return s < limit; }));
  }
  // Pixels whose alphas do not add up to opaque (within the rounding of
  // the anti-aliasing) with no other piece on them or beside them: a seam
  // wider than one pixel.
  int WideSeams() const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t k = size_t(y) * size_t(width) + size_t(x);
        if (std::abs(sum[k] - 255) <= 3) continue;
        bool touches = false;
        for (int dy = -1; dy <= 1 && !touches; ++dy)
          for (int dx = -1; dx <= 1 && !touches; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const size_t m = size_t(ny) * size_t(width) + size_t(nx);
            touches = owner[m] != owner[k] || shared[m];
          }
        n += touches ? 0 : 1;
      }
    return n;
  }

  // What is wrong with the pieces laid back, empty when nothing: a pixel of
  // the picture no piece holds, one outside the picture, a wrong colour, a
  // hole, a seam wider than one pixel.
  QString Faults() const {
    QStringList faults;
    const auto add = [&](const char* what, int n) {
      if (n != 0) faults << QString("%1 %2").arg(n).arg(QLatin1String(what));
    };
    add("missing", missing);
    add("outside", outside);
    add("of a wrong colour", wrongColour);
    add("in holes", Holes());
    add("in wide seams", WideSeams());
    return faults.join(", ");
  }

  int width, height;
  std::vector<int> sum;
  std::vector<int> owner;
  // More than one piece covers the pixel.
  std::vector<char> shared;
  int missing = 0;
  int outside = 0;
  int wrongColour = 0;

 private:
  std::vector<int> best;
};

// With ZE4_CUT_PNG_DIR set, the cut puzzle is written there as
// "cut-<name>.png", its pieces pulled a little apart, for a look.
inline void WritePulledApart(const Puzzle& puzzle, const QString& name) {
  const QString folder = qEnvironmentVariable("ZE4_CUT_PNG_DIR");
  if (folder.isEmpty()) return;
  const int gap = 6, rows = puzzle.GetRows(-1), cols = puzzle.GetCols(-1);
  QImage sheet(puzzle.workingPicture->Width() + gap * (cols + 1), puzzle.workingPicture->Height() + gap * (rows + 1),
               QImage::Format_ARGB32);
  sheet.fill(QColor(40, 40, 48));
  QPainter painter(&sheet);
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    const Piece* piece = puzzle.GetPiece(i);
    const Image& cut = *piece->cutImage;
    QImage image(cut.Width(), cut.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < cut.Height(); ++y)
      for (int x = 0; x < cut.Width(); ++x) {
        const Color c = cut.GetPixel(x, y);
        image.setPixel(x, y, qRgba(c.red(), c.green(), c.blue(), cuttest::AlphaAt(cut, x, y)));
      }
    painter.drawImage(piece->homeRect.x + gap * (1 + i % cols), piece->homeRect.y + gap * (1 + i / cols), image);
  }
  painter.end();
  QVERIFY(sheet.save(folder + "/cut-" + name + ".png"));
}

}  // namespace cuttest
