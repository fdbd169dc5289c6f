/*
 * Builds small puzzles from a shape type, a grid size and a seed, then checks the outlines of
 * their pieces as lists of Bezier nodes and as drawn or cut pixels. Cells come in two kinds, first
 * and second, and the inner sides of a second cell must repeat those of its first neighbours
 * backwards. The node tests compare floats exactly, while the pixel tests sum what the pieces
 * cover and allow small errors along the seams. Each test makes its own puzzle and calls Build
 * before it reads any piece.
 */
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QtTest>
#include <cmath>

#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "puzzle/cut/PieceBz.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/BezierKit.h"

using bztest::BzPuzzle;

namespace {

// Order counts: the same closed outline started at another node is reported as different.
bool SameNodes(const QVector<BezierNode>& a, const QVector<BezierNode>& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

// The four border lines, by side: which coordinate and the value it has.
bool OnBorder(const PointF& p, int side, float w, float h) {
  // Sides run clockwise from the top: 0 top, 1 right, 2 bottom, 3 left. The side opposite s is
  // therefore (s + 2) % 4, which the tests below rely on.
  switch (side) {
    case 0:
      return p.y == 0;
    case 1:
      return p.x == w;
    case 2:
      return p.y == h;
    default:
      return p.x == 0;
  }
}

// GetPixel reports every pixel opaque; the alpha byte is read as stored.
int AlphaAt(const Image& image, int x, int y) {
  const uchar* p = image.PixelAt(x, y);
  // In BGR order the alpha is the last of the four bytes, otherwise the first.
  return image.IsBgr() ? p[3] : p[0];
}

// Both control points must sit exactly on the midpoint of the ends: a segment from (0, 0) to (30,
// 0) needs c and d at (15, 0). Control points elsewhere on the same line do not pass.
bool IsStraight(const BezierNode& n) {
  const PointF mid((n.a.x + n.b.x) * 0.5f, (n.a.y + n.b.y) * 0.5f);
  return !(n.c != mid) && !(n.d != mid);
}

}  // namespace

// Qt Test runs the private slots and feeds each one from the slot of the same name ending in
// _data. familyTable stands above the slots section, so it is only a helper and is not run as a
// test.
class TestPieceBz : public QObject {
  Q_OBJECT

  // Shape type, rows, columns, seed, for the rules every family keeps.
  void familyTable() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("seed");
    const int shapes[] = {10, 11, 12, 13, 15};
    for (int shape : shapes) {
      // A single cell has four border sides and no neighbour; the one-row and one-column grids
      // below have inner sides in one direction only.
      QTest::newRow(qPrintable(QString("%1 1x1").arg(shape))) << shape << 1 << 1 << 3;
      QTest::newRow(qPrintable(QString("%1 1x4").arg(shape))) << shape << 1 << 4 << 11;
      QTest::newRow(qPrintable(QString("%1 3x1").arg(shape))) << shape << 3 << 1 << 12;
      QTest::newRow(qPrintable(QString("%1 3x3").arg(shape))) << shape << 3 << 3 << 1234;
      QTest::newRow(qPrintable(QString("%1 3x4").arg(shape))) << shape << 3 << 4 << 99;
      QTest::newRow(qPrintable(QString("%1 5x6").arg(shape))) << shape << 5 << 6 << 424242;
    }
  }

 private slots:
  void sameSeedSameOutlines_data() { familyTable(); }
  void sameSeedSameOutlines() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, seed);
    if (shape == 13) QSKIP("the waves draw from the program-wide generator");
    BzPuzzle one(shape, rows, cols, quint32(seed), 30 * cols, 24 * rows);
    BzPuzzle two(shape, rows, cols, quint32(seed), 30 * cols, 24 * rows);
    const quint32 drawsOne = one.Build();
    const quint32 drawsTwo = two.Build();
    QVERIFY(drawsOne > 0);
    // Equal draw counts show that both builds took the same number of values from their
    // generators, which equal outlines alone would not prove.
    QCOMPARE(drawsTwo, drawsOne);
    for (int i = 0; i < rows * cols; ++i) {
      QVERIFY2(SameNodes(one.NodesOf(i), two.NodesOf(i)), qPrintable(QString("piece %1").arg(i)));
      QCOMPARE(int(one.Bz(i)->sideBits), int(two.Bz(i)->sideBits));
    }
    QCOMPARE(one.shapeParms, two.shapeParms);
    // One cell has only border sides, the same for every seed.
    if (rows * cols == 1) return;
    // Piece 0 is enough here: in any grid larger than 1x1 it has at least one inner side, and that
    // is where the seed shows.
    BzPuzzle other(shape, rows, cols, quint32(seed) + 1, 30 * cols, 24 * rows);
    other.Build();
    QVERIFY(!SameNodes(one.NodesOf(0), other.NodesOf(0)));
  }

  void innerEdgesShared_data() { familyTable(); }
  void innerEdgesShared() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, seed);
    BzPuzzle puzzle(shape, rows, cols, quint32(seed), 30 * cols, 24 * rows);
    puzzle.Build();
    const bool tabs = shape == 10 || shape == 11 || shape == 15;
    // QVERIFY and QCOMPARE return from the function they stand in, so a failure inside this lambda
    // ends the check of one cell and the walk may go on to the next.
    puzzle.EachCell(false, [&](PieceBz& second) {
      // The second cell's non-empty nodes, side by side: its inner sides are
      // the neighbours' sides reversed, its border sides straight segments.
      QVector<BezierNode> own;
      for (int k = 0; k < second.CountNodes(); ++k)
        if (!second.Node(k).IsEmpty()) own << second.Node(k);
      // Position in own of the first node of side s. It moves on by one for a border side and by
      // the neighbour's node count for an inner side.
      int at = 0;
      for (int s = 0; s < 4; ++s) {
        GridSide record;
        second.GetSide(record, s);
        if (record.border) {
          QVERIFY(at < own.size());
          QVERIFY(IsStraight(own[at]));
          ++at;
          continue;
        }
        const PieceBz& first = *puzzle.Bz(record.neighbour);
        const int t = (s + 2) % 4;
        const QVector<BezierNode> theirs = BzPuzzle::SideNodes(first, t);
        QVERIFY(!theirs.isEmpty());
        for (int j = 0; j < theirs.size(); ++j) {
          QVERIFY(at + j < own.size());
          // Both outlines run the same way round, so they pass the shared edge in opposite
          // directions. With three nodes, own[at] must equal theirs[2] with its ends swapped,
          // own[at + 1] theirs[1], and so on.
          QVERIFY2(own[at + j] == theirs[theirs.size() - 1 - j].Reversed(),
                   qPrintable(QString("piece %1 side %2 node %3").arg(second.index).arg(s).arg(j)));
        }
        at += theirs.size();
        QCOMPARE(int(second.NodeCount(s)), int(first.NodeCount(t)));
        QVERIFY(second.IndexOfNeighbour(&first) >= 0);
        QVERIFY(first.IndexOfNeighbour(&second) >= 0);
        if (tabs) {
          // Bit s of sideBits marks a knob on side s. Across one edge exactly one piece may have
          // it; two knobs or two holes could not fit together.
          const bool knobHere = (second.sideBits >> s) & 1;
          const bool knobThere = (first.sideBits >> t) & 1;
          QVERIFY2(knobHere != knobThere, qPrintable(QString("piece %1 side %2").arg(second.index).arg(s)));
          QCOMPARE(second.SideRect(s).ToQRectF(), first.SideRect(t).ToQRectF());
          QVERIFY(!first.SideRect(t).IsNull());
        }
      }
      // Nodes left over after the fourth side would belong to no side, so the walk has to end
      // exactly at the end of the list.
      QCOMPARE(at, own.size());
    });
  }

  void bordersStraightAndCornersFixed_data() { familyTable(); }
  void bordersStraightAndCornersFixed() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, seed);
    const int width = 30 * cols;
    const int height = 24 * rows;
    BzPuzzle puzzle(shape, rows, cols, quint32(seed), width, height);
    puzzle.Build();
    const float w = float(width);
    const float h = float(height);
    // Ends are gathered from the pieces of both kinds, since a picture corner may belong to
    // either; the side checks further down look at first cells only.
    QVector<QPointF> points;
    for (int i = 0; i < rows * cols; ++i) {
      const PieceBz& piece = *puzzle.Bz(i);
      for (int k = 0; k < piece.CountNodes(); ++k)
        if (!piece.Node(k).IsEmpty()) points << piece.Node(k).a.ToQPointF() << piece.Node(k).b.ToQPointF();
      if (!BzPuzzle::IsFirst(piece.GetRow(), piece.GetCol())) continue;
      for (int s = 0; s < 4; ++s) {
        GridSide record;
        piece.GetSide(record, s);
        if (!record.border) continue;
        const QVector<BezierNode> side = BzPuzzle::SideNodes(piece, s);
        QCOMPARE(side.size(), 1);
        const BezierNode& n = side[0];
        QVERIFY2(OnBorder(n.a, s, w, h) && OnBorder(n.b, s, w, h) && OnBorder(n.c, s, w, h) && OnBorder(n.d, s, w, h),
                 qPrintable(QString("piece %1 side %2").arg(i).arg(s)));
        QVERIFY(piece.SideRect(s).IsNull());
      }
    }
    for (const QPointF& corner : {QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)})
      QVERIFY2(points.contains(corner), qPrintable(QString("corner %1,%2").arg(corner.x()).arg(corner.y())));
  }

  void rescaleDrawsNothingAndScalesExactly_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<float>("factor");
    const int shapes[] = {10, 11, 12, 13, 15};
    for (int shape : shapes) {
      // Factors of 2 and 0.5 change only the exponent of a float, so the scaled nodes can be
      // compared exactly, without a tolerance.
      QTest::newRow(qPrintable(QString("%1 x2").arg(shape))) << shape << 3 << 4 << 2.0f;
      QTest::newRow(qPrintable(QString("%1 x0.5").arg(shape))) << shape << 4 << 3 << 0.5f;
    }
  }
  void rescaleDrawsNothingAndScalesExactly() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(float, factor);
    BzPuzzle puzzle(shape, rows, cols, 5150, 40 * cols, 32 * rows);
    puzzle.Build();
    QVector<QVector<BezierNode>> before;
    for (int i = 0; i < rows * cols; ++i) before << puzzle.NodesOf(i);
    const auto counters = puzzle.shapeParms;
    // Rescale's own result is not enough for the waves, which draw from the program-wide
    // generator, so that counter is read before and after as well.
    const quint32 programDraws = System::Get() ? System::Get()->Rng().Draws() : 0;
    QCOMPARE(puzzle.Rescale(factor), quint32(0));
    if (System::Get()) QCOMPARE(System::Get()->Rng().Draws(), programDraws);
    QCOMPARE(puzzle.shapeParms, counters);
    for (int i = 0; i < rows * cols; ++i) {
      QVector<BezierNode> expected = before[i];
      for (BezierNode& n : expected) n.Scale(factor);
      QVERIFY2(SameNodes(puzzle.NodesOf(i), expected), qPrintable(QString("piece %1").arg(i)));
    }
    // The tab boxes follow on both pieces of every edge.
    puzzle.EachCell(true, [&](PieceBz& first) {
      for (int s = 0; s < 4; ++s) {
        GridSide record;
        first.GetSide(record, s);
        // A border side has no neighbour to look up, so it has to be skipped before the index is
        // used.
        if (record.border || shape == 13) continue;
        QCOMPARE(puzzle.Bz(record.neighbour)->SideRect((s + 2) % 4).ToQRectF(), first.SideRect(s).ToQRectF());
      }
    });
  }

  // Every piece cut through its own outline and added back gives the
  // picture again: the edges neither overlap nor leave gaps.
  void cutPiecesAddUpToThePicture_data() {
    QTest::addColumn<int>("shape");
    QTest::newRow("jigsaw") << 10;
    QTest::newRow("drips") << 11;
    QTest::newRow("patches") << 12;
    QTest::newRow("waves") << 13;
    QTest::newRow("jiggy") << 15;
  }
  void cutPiecesAddUpToThePicture() {
    QFETCH(int, shape);
    const int rows = 4;
    const int cols = 5;
    BzPuzzle puzzle(shape, rows, cols, 8086, 60 * cols, 50 * rows);
    puzzle.Build();
    const Image& picture = *puzzle.workingPicture;
    const int w = picture.Width();
    const int h = picture.Height();
    // A picture of the cut to look at.
    QImage look(w, h, QImage::Format_ARGB32);
    look.fill(Qt::black);
    {
      Painter painter(look);
      const Color colours[] = {Color(0, 255, 0), Color(255, 0, 0), Color(255, 255, 0),
                               Color(0, 0, 255), Color(255, 0, 255), Color(0, 255, 255)};
      for (int i = 0; i < rows * cols; ++i) {
        ShapeDrawParms parms;
        // The row picks one of three colour pairs and every two columns switch within the pair.
        // Piece 7 is in row 1, column 2: 1 * 2 + 1 = 3, which is blue.
        parms.colour = colours[(i / cols % 3) * 2 + (i % cols / 2) % 2];
        puzzle.Bz(i)->DrawShape(painter, parms);
      }
    }
    // The picture is written only when the variable names a folder; no check depends on it.
    const QString dir = qEnvironmentVariable("ZE4_LOOK_DIR");
    if (!dir.isEmpty()) look.save(QString("%1/cut-%2.png").arg(dir).arg(shape));
    QVector<int> alpha(w * h, 0);
    QVector<int> red(w * h, 0);
    // Pixels an outline runs through: some piece covers them in part.
    QVector<bool> seam(w * h, false);
    for (int i = 0; i < rows * cols; ++i) {
      PieceBz& piece = *puzzle.Bz(i);
      QVERIFY(piece.CutPicture(picture).Check());
      const Rect r = piece.GetRectInImage();
      // This has to hold before the loops below, which use the rectangle to index arrays of w * h
      // entries without any further bounds check.
      QVERIFY(r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h);
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
          const int a = AlphaAt(*piece.cutImage, x, y);
          const int at = (r.y + y) * w + r.x + x;
          alpha[at] += a;
          // Red is weighted by alpha so that shares add up: 100 at alpha 128 plus 100 at alpha 127
          // gives 25500, and divided by the alpha sum of 255 that is 100 again.
          red[at] += piece.cutImage->GetPixel(x, y).red() * a;
          if (a > 0 && a < 255) seam[at] = true;
        }
    }
    // Looks at the pixel and its eight neighbours, leaving out those beyond the picture's edge.
    auto nearSeam = [&](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h && seam[ny * w + nx]) return true;
        }
      return false;
    };
    int worstInside = 0;
    int worstGap = 0;
    int worstSeam = 0;
    int worstColour = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int a = alpha[y * w + x];
        // Counts both ways: a pixel no piece covers is off by 255, and so is one that two pieces
        // cover fully, with a sum of 510.
        const int off = std::abs(a - 255);
        if (nearSeam(x, y))
          worstSeam = qMax(worstSeam, off);
        else
          worstInside = qMax(worstInside, off);
        // Only missing alpha counts here. An overlap makes 255 - a negative and qMax keeps the old
        // value, so this check can hold for the waves too.
        if (!nearSeam(x, y)) worstGap = qMax(worstGap, 255 - a);
        // Uncovered pixels are left out, which also avoids a division by zero.
        if (a > 0) worstColour = qMax(worstColour, std::abs(red[y * w + x] / a - picture.GetPixel(x, y).red()));
      }
    // No gaps anywhere. Away from the outlines every pixel belongs to exactly
    // one piece, and each piece rasterises a shared curve on its own, so
    // the seams fit within one pixel. The waves' first and last links loop
    // round the lattice corners; the colour map of the game's cut gives
    // those pixels to one piece, a piece cut on its own keeps them.
    QVERIFY2(worstGap <= 0, qPrintable(QString("gap of %1 inside").arg(worstGap)));
    if (shape != 13) {
      QVERIFY2(worstInside == 0, qPrintable(QString("alpha off by %1 inside").arg(worstInside)));
      // Alpha sums from 95 to 415 pass on a seam: two pieces that each cover half a pixel need not
      // add up to exactly 255.
      QVERIFY2(worstSeam <= 160, qPrintable(QString("seam alpha off by %1").arg(worstSeam)));
    }
    // The integer division above drops the fraction, so a difference of one step is allowed.
    QVERIFY2(worstColour <= 1, qPrintable(QString("colour off by %1").arg(worstColour)));

  }

  void drawShapeKeepsTheImageRectInsideThePicture() {
    BzPuzzle puzzle(10, 2, 3, 31, 90, 60);
    puzzle.Build();
    QImage map(90, 60, QImage::Format_RGB32);
    map.fill(Qt::black);
    Painter painter(map);
    for (int i = 0; i < 6; ++i) {
      ShapeDrawParms parms;
      parms.colour = Color(0, 0, 255);
      PieceBz& piece = *puzzle.Bz(i);
      piece.DrawShape(painter, parms);
      // No piece is cut in this test, so the rectangle is read after DrawShape alone. The cells
      // are 30 x 30, hence the lower bound of 20 each way.
      const Rect r = piece.GetRectInImage();
      QVERIFY(r.x >= 0 && r.y >= 0 && r.x + r.width <= 90 && r.y + r.height <= 60);
      QVERIFY(r.width > 20 && r.height > 20);
      QCOMPARE(piece.colour.blue(), 255);
    }
  }

  // The mask stroke runs along the turned outline and shows only where the
  // target is already opaque.
  void drawMaskStrokesOnlyOpaquePixels() {
    BzPuzzle puzzle(10, 1, 1, 1, 40, 30);
    puzzle.Build();
    PieceBz& piece = *puzzle.Bz(0);
    piece.homeRect = Rect(0, 0, 40, 30);
    // The mask is stroked from the turned outline, so it is made first, even for an angle of 0.
    piece.RotateOutline(Degree(0.0));
    QImage target(40, 30, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
      QPainter half(&target);
      half.fillRect(QRect(20, 0, 20, 30), Qt::white);
    }
    {
      Painter painter(target);
      ShapeDrawParms parms;
      parms.colour = Color(255, 0, 0);
      // Centred on y = 0, a pen 3 wide reaches down to y = 1.5 and covers pixel row 0 completely,
      // so the colours there are pure.
      parms.penWidth = 3;
      piece.DrawMask(painter, parms);
    }
    // The top side runs along y = 0: stroked on the right half only.
    QCOMPARE(qAlpha(target.pixel(5, 0)), 0);
    QCOMPARE(qRed(target.pixel(30, 0)), 255);
    // White already has red 255, so it is the green falling to 0 that proves the stroke; at (30,
    // 15), well inside the outline, the white must remain.
    QCOMPARE(qGreen(target.pixel(30, 0)), 0);
    QCOMPARE(qGreen(target.pixel(30, 15)), 255);
  }

  void rotateByAQuarterMovesTheTopLeft() {
    BzPuzzle puzzle(10, 1, 1, 1, 40, 30);
    puzzle.Build();
    PieceBz& piece = *puzzle.Bz(0);
    piece.homeRect = Rect(0, 0, 40, 30);
    piece.RotateOutline(Degree(90.0));
    QCOMPARE(piece.RotatedNodes().Count(), piece.CountNodes());
    // (0, 0), the top-left corner, goes to (h, 0).
    const PointF corner = piece.RotatedNodes().at(0).a;
    // The 40 x 30 box becomes 30 x 40 after the quarter turn, and its old top-left corner is now
    // the top-right one, at x = 30. The tolerance absorbs rounding in the rotation.
    QVERIFY(std::fabs(corner.x - 30) < 1e-3f && std::fabs(corner.y) < 1e-3f);
  }
};

ZE4_TEST(TestPieceBz)
#include "test_PieceBz.moc"
