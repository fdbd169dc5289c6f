/*
 * Draws small images with known colours onto other images or painters and reads single pixels
 * back, mostly on both sides of an expected edge. This covers scaling, channel conversion,
 * rotation, tiling and layered graphics items, with two results compared to stored golden
 * pictures. Canvases start transparent, so alpha 0 there means that nothing was drawn. Painters
 * usually sit in an inner block, so that painting has ended before the pixels are read. Some tests
 * change global drawing hooks, and these must be back in place before the next test runs.
 */
#include <QtGui/QBrush>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/PainterGraphics.h"
#include "image/Image.h"
#include "image/ImageSeams.h"
#include "image/ImgEngine.h"
#include "image/ImgParms.h"
#include "image/paint/ImagePaint.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"
#include "tests/Ze4/win/PainterTestKit.h"

namespace {
using ze4test::Canvas;
using ze4test::FailedWith;
using ze4test::MakeFilled;
using ze4test::PixelOf;

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

// A tile whose four quarters have their own colours: red top-left, green
// top-right, blue bottom-left, white bottom-right.
std::unique_ptr<Image> Quarters(int w, int h) {
  auto tile = Canvas(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Integer halves decide the quarter: a 4 x 2 tile has quarters of 2 x 1, so (1, 0) is red
      // and (2, 1) is white. With an odd size the right and bottom quarters get the extra pixel.
      const QColor c = y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite);
      tile->SetPixel(x, y, Color(c));
    }
  return tile;
}

// Looks at alpha alone, so it tells drawn from undrawn only on a target that started transparent.
bool Painted(const Image& image, int x, int y) { return PixelOf(image, x, y).alpha() != 0; }

// Test stand-ins for the icon code: an item "x,y,w,h" (fractions) fills its
// rectangle; "g" asks for a gradient; anything else covers the whole image.
bool ParseTestItem(const String& item, GraphicItem& out) {
  // Returning false drops the item, and out is left untouched.
  if (item == "skip") return false;
  out.name = item;
  out.gradient = item == "g";
  out.second = Color(0, 0, 255, 255);
  // Only an item with exactly four parts gets a rectangle and a colour of its own, green. For
  // other names both flags stay as they came in, which lets the tests see the default colour at
  // work.
  const QStringList numbers = item.split(',');
  if (numbers.size() == 4) {
    out.hasRect = true;
    out.fractions = RectF(numbers[0].toFloat(), numbers[1].toFloat(), numbers[2].toFloat(), numbers[3].toFloat());
    out.hasColor = true;
    out.first = Color(0, 255, 0, 255);
  }
  return true;
}
// A gradient takes precedence, and the colour is then ignored. The rectangle is used as given,
// because the caller has already turned the fractions into a place on the image.
void DrawTestItem(Painter& painter, const String&, const GraphicItem&, const RectF& rect, const QBrush* gradient,
                  const Color& colour) {
  if (gradient) painter.FillRectBrush(rect, *gradient);
  else painter.FillRect(rect, colour);
}

// Saves the whole set of hooks and puts it back at the end of the scope, even when a failed check
// returns early. The test that expects DrawGraphics to work without hooks depends on this.
class HooksInstalled {
 public:
  HooksInstalled() : saved(gGraphicItemHooks) {
    gGraphicItemHooks.parse = ParseTestItem;
    gGraphicItemHooks.draw = DrawTestItem;
    gGraphicItemHooks.defaultColor = Color(255, 0, 0, 255);
  }
  ~HooksInstalled() { gGraphicItemHooks = saved; }

 private:
  GraphicItemHooks saved;
};
}  // namespace

class TestImagePaint : public QObject {
  Q_OBJECT

 private slots:
  // The source covers columns 0 to 3 and rows 0 to 1, so (4, 0) and (0, 2) are the first pixels
  // beyond its right and lower edges.
  void drawImageWithFreshParmsIsUnscaledAtOrigin() {
    auto source = Quarters(4, 2);
    auto target = Canvas(8, 8);
    {
      Painter p(*target);
      p.DrawImage(*source, ImgParms());
    }
    QCOMPARE(PixelOf(*target, 0, 0), kRed);
    QCOMPARE(PixelOf(*target, 3, 1), kWhite);
    QVERIFY(!Painted(*target, 4, 0));
    QVERIFY(!Painted(*target, 0, 2));
  }

  void engineDrawFillsInTheWholeDestination() {
    auto source = Quarters(4, 2);
    auto target = Canvas(8, 4);
    ImgParms parms;
    // Draw writes the destination it chose back into parms, so the same object is examined
    // afterwards. Unlike the painter's DrawImage, fresh parms here mean the whole target and not
    // the source's own size.
    gImgEngine->Draw(target.get(), *source, parms);
    QCOMPARE(parms.dst.ToString(","), Rect(0, 0, 8, 4).ToString(","));
    // Scaled to the whole destination: each quarter is now 4 x 2.
    QCOMPARE(PixelOf(*target, 3, 1), kRed);
    QCOMPARE(PixelOf(*target, 4, 1), kGreen);
    QCOMPARE(PixelOf(*target, 7, 3), kWhite);
  }

  void engineDrawPartScales() {
    auto source = Quarters(4, 2);
    auto target = Canvas(8, 8);
    // The source part is the right half, green above white. Doubled, it fills columns and rows 2
    // to 5, with green in rows 2 and 3 and white in rows 4 and 5.
    gImgEngine->DrawPart(target.get(), Rect(2, 2, 4, 4), *source, Rect(2, 0, 2, 2), 0);
    QCOMPARE(PixelOf(*target, 2, 2), kGreen);
    QCOMPARE(PixelOf(*target, 5, 5), kWhite);
    QVERIFY(!Painted(*target, 1, 2));
    QVERIFY(!Painted(*target, 6, 6));
  }

  void rotatedTurnsClockwise() {
    // Red at (0, 0) and blue at (1, 0), drawn at (5, 5) and turned a quarter
    // clockwise about that point: red lands left of it, blue below red.
    auto source = Canvas(2, 1);
    source->SetPixel(0, 0, Color(255, 0, 0, 255));
    source->SetPixel(1, 0, Color(0, 0, 255, 255));
    auto target = Canvas(10, 10);
    // A quarter turn clockwise takes an offset (dx, dy) from the pivot to (-dy, dx). Red spans 0
    // to 1 both ways, so it lands on x 4 to 5 and y 5 to 6, which is pixel (4, 5); blue starts one
    // further along and lands on (4, 6).
    source->DrawRotated(*target, Degree(90), Point(5, 5), Point(5, 5), 1.0f);
    QCOMPARE(PixelOf(*target, 4, 5), kRed);
    QCOMPARE(PixelOf(*target, 4, 6), kBlue);
    QVERIFY(!Painted(*target, 5, 5));
  }

  void rotatedIntoImageWithOpacity() {
    auto source = MakeFilled(2, 2, 4, Color(kRed));
    auto target = Canvas(6, 6);
    source->DrawRotated(*target, Degree(0), Point(1, 1), Point(0, 0), 0.5f);
    // Half of 255 is 127.5, so rounding either way is accepted.
    QVERIFY(qAbs(PixelOf(*target, 1, 1).alpha() - 128) <= 1);
    QVERIFY(!Painted(*target, 3, 3));
  }

  void rotatedReplacesTheTransformSetBefore() {
    auto source = MakeFilled(2, 2, 4, Color(kRed));
    auto target = Canvas(8, 8);
    Painter p(*target);
    p.Qp()->translate(4, 4);
    // Had the earlier shift by 4 been kept, the square would start at (5, 5) instead of (1, 1). At
    // 0 degrees the pivot (3, 3) has no influence.
    source->DrawRotated(Degree(0), Point(1, 1), p, Point(3, 3), 1.0f);
    // The painter lives on to the end of the test, so painting is ended by hand before the pixels
    // are read.
    p.Qp()->end();
    QCOMPARE(PixelOf(*target, 1, 1), kRed);
    QVERIFY(!Painted(*target, 5, 5));
  }

  // The painter starts at 0.25. Drawing with 1 does not touch that value, while any other opacity
  // is set for the drawing and then reset to 1, not to the 0.25 from before. NaN takes the second
  // path because it compares unequal to 1.
  void rotatedOntoPainterRestoresOpacity_data() {
    QTest::addColumn<float>("opacity");
    QTest::addColumn<double>("after");
    QTest::newRow("1 leaves the painter's opacity") << 1.0f << 0.25;
    QTest::newRow("half, then back to 1") << 0.5f << 1.0;
    QTest::newRow("NaN counts as not 1") << float(qQNaN()) << 1.0;
  }
  void rotatedOntoPainterRestoresOpacity() {
    QFETCH(float, opacity);
    QFETCH(double, after);
    auto source = MakeFilled(2, 2, 4, Color(kRed));
    auto target = Canvas(6, 6);
    Painter p(*target);
    p.SetOpacity(0.25f);
    source->DrawRotated(Degree(0), Point(1, 1), p, Point(0, 0), opacity);
    QCOMPARE(p.Qp()->opacity(), after);
  }

  void tilesAreNotCutAtTheAreaEdges() {
    auto tile = MakeFilled(100, 50, 4, Color(kRed));
    auto target = Canvas(320, 170);
    {
      Painter p(*target);
      const Rect area(0, 0, 250, 120);
      // Tiles of 100 x 50 need three columns and three rows to cover 250 x 120. The last ones are
      // drawn whole, so paint reaches 300 x 150, beyond the area but inside the target.
      tile->DrawTiled(p, &area, Point(0, 0), false);
    }
    QVERIFY(Painted(*target, 299, 149));
    QVERIFY(!Painted(*target, 300, 10));
    QVERIFY(!Painted(*target, 10, 150));
  }

  void negativeOffsetExtendsTheTiles() {
    auto tile = MakeFilled(100, 50, 4, Color(kRed));
    auto target = Canvas(200, 50);
    {
      Painter p(*target);
      // Starting at -30, two tiles would end at column 169. A third is needed to reach column 199.
      tile->DrawTiled(p, nullptr, Point(-30, 0), false);
    }
    QVERIFY(Painted(*target, 0, 10));
    QVERIFY(Painted(*target, 199, 10));
  }

  void mirroredTiles_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("column 0 row 0 straight") << 0 << 0 << kRed;
    QTest::newRow("column 1 row 0 left to right") << 4 << 0 << kGreen;
    QTest::newRow("column 0 row 1 top to bottom") << 0 << 2 << kBlue;
    QTest::newRow("column 1 row 1 both ways") << 4 << 2 << kWhite;
    QTest::newRow("column 2 row 0 straight again") << 8 << 0 << kRed;
  }
  // The 12 x 4 target holds three columns and two rows of the 4 x 2 tile. Odd columns and rows are
  // flipped, so each tile's first pixel shows which corner came to the top left: at x 4 it is the
  // tile's right edge, green.
  void mirroredTiles() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QColor, colour);
    auto tile = Quarters(4, 2);
    auto target = Canvas(12, 4);
    {
      Painter p(*target);
      tile->DrawTiled(p, nullptr, Point(0, 0), true);
    }
    QCOMPARE(PixelOf(*target, x, y), colour);
  }

  // An empty image gives no tile size to step by, so tiling must finish without painting, both
  // with an area and without one.
  void emptyTileDrawsNothing() {
    Image empty;
    auto target = Canvas(4, 4);
    {
      Painter p(*target);
      empty.DrawTiled(p, nullptr, Point(0, 0), true);
      const Rect area(1, 1, 2, 2);
      empty.DrawTiled(p, &area, Point(-1, -1), false);
    }
    QCOMPARE(ze4test::PaintedPixels(*target), QStringList());
  }

  void tiledMirroredAndShiftedGolden() {
    auto tile = Quarters(8, 6);
    tile->SetPixel(1, 1, Color(0, 0, 0, 255));  // marks the tile's own top-left
    auto target = Canvas(40, 30);
    {
      Painter p(*target);
      const Rect area(4, 3, 30, 24);
      tile->DrawTiled(p, &area, Point(-3, -2), true);
    }
    ZE4_COMPARE_GOLDEN(QtImgEngine::View(*target), "image_tiled_mirrored");
  }

  void rotatedWithOpacityGolden() {
    auto tile = Quarters(16, 8);
    auto target = Canvas(40, 40);
    {
      Painter p(*target);
      p.SetSmooth(true);
      // The pivot (20, 20) is the middle of the 16 x 8 tile placed at (12, 16), so it turns about
      // its own centre.
      tile->DrawRotated(Degree(30), Point(12, 16), p, Point(20, 20), 0.75f);
    }
    ZE4_COMPARE_GOLDEN(QtImgEngine::View(*target), "image_rotated");
  }

  // ---- The image library's drawing through the engine ----

  void drawScalesAndConverts_data() {
    QTest::addColumn<int>("srcChannels");
    QTest::addColumn<int>("dstChannels");
    QTest::addColumn<int>("dstWidth");
    QTest::newRow("colour to colour, twice as wide") << 4 << 4 << 8;
    QTest::newRow("R,G,B into B,G,R,A, same size") << 3 << 4 << 4;
    QTest::newRow("B,G,R,A into R,G,B, scaled") << 4 << 3 << 8;
    QTest::newRow("grey source into colour") << 1 << 4 << 8;
  }
  void drawScalesAndConverts() {
    QFETCH(int, srcChannels);
    QFETCH(int, dstChannels);
    QFETCH(int, dstWidth);
    // Left half 200, right half 40 (grey, or that red).
    std::unique_ptr<Image> source(new Image(ImgGeometry(4, 2, srcChannels)));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        const int v = x < 2 ? 200 : 40;
        // A single-channel image gets its grey written straight into its only byte; the others get
        // red, with green and blue at 0.
        if (srcChannels == 1) source->PixelAt(x, y)[0] = uchar(v);
        else source->SetPixel(x, y, Color(v, 0, srcChannels == 1 ? v : 0, 255));
      }
    // The fill colour is none of the expected ones, so a pixel the drawing missed cannot pass.
    auto target = MakeFilled(dstWidth, 2, dstChannels, Color(1, 2, 3, 255));
    QVERIFY(source->Draw(*target, ImgParms()).Check());
    // Grey must spread to all three colour channels, while a colour source keeps green at 0.
    const int g = srcChannels == 1 ? 200 : 0;
    QCOMPARE(PixelOf(*target, 0, 0), QColor(200, g, g));
    // The last pixel of the left half and the first of the right half must keep their pure values.
    // At width 8 these are columns 3 and 4, so scaling may not blend across the edge.
    QCOMPARE(PixelOf(*target, dstWidth / 2 - 1, 1), QColor(200, g, g));
    const int h = srcChannels == 1 ? 40 : 0;
    QCOMPARE(PixelOf(*target, dstWidth / 2, 0), QColor(40, h, h));
    QCOMPARE(PixelOf(*target, dstWidth - 1, 1), QColor(40, h, h));
  }

  void copyToBetweenChannelCountsDraws() {
    auto source = MakeFilled(3, 3, 3, Color(10, 120, 250, 255));
    auto target = MakeFilled(3, 3, 4, Color(0, 0, 0, 0));
    QVERIFY(source->CopyTo(*target).Check());
    // The target began with alpha 0, so this also shows that a source without an alpha channel
    // arrives opaque.
    QCOMPARE(PixelOf(*target, 2, 2), QColor(10, 120, 250));
  }

  void drawIntoRectangleLeavesTheRest() {
    auto source = Quarters(4, 2);
    auto target = Canvas(10, 10);
    // The 2 x 2 part is doubled onto columns and rows 3 to 6; (2, 3) and (7, 6) lie just outside
    // it.
    QVERIFY(source->Draw(*target, ImgParms().SetSrc(Rect(2, 0, 2, 2)).SetDst(Rect(3, 3, 4, 4))).Check());
    QCOMPARE(PixelOf(*target, 3, 3), kGreen);
    QCOMPARE(PixelOf(*target, 6, 6), kWhite);
    QVERIFY(!Painted(*target, 2, 3));
    QVERIFY(!Painted(*target, 7, 6));
  }

  void drawIntoItselfReadsTheOldPixels() {
    // The left column stretched over the whole image: a drawing that read
    // what it had just written would smear the right quarters' colours.
    auto image = Quarters(4, 2);
    // With only the source set, the destination is the whole image, so column 3 takes its colour
    // from column 1.
    QVERIFY(image->Draw(*image, ImgParms().SetSrc(Rect(0, 0, 2, 2))).Check());
    QCOMPARE(PixelOf(*image, 3, 0), kRed);
    QCOMPARE(PixelOf(*image, 3, 1), kBlue);
  }

  void drawRefusesWhatItCannotPaint() {
    auto source = Quarters(4, 2);
    auto grey = MakeFilled(8, 4, 1, Color(7, 7, 7, 255));
    // A single-channel target is refused with an error, and its bytes stay as they were.
    QVERIFY(FailedWith(source->Draw(*grey, ImgParms()), Image::ErrUnfit));
    QCOMPARE(int(grey->PixelAt(0, 0)[0]), 7);

    auto target = Canvas(8, 4);
    gImgScaledDraw = nullptr;
    const Error unplugged = source->Draw(*target, ImgParms());
    // The painter is plugged in again before any check, because a failing QVERIFY leaves the test
    // at once and later tests would then have no scaled drawing.
    PlugImagePainter();
    QVERIFY(FailedWith(unplugged, Image::ErrUnfit));
    QVERIFY(!Painted(*target, 0, 0));
    QVERIFY(source->Draw(*target, ImgParms()).Check());
    QVERIFY(Painted(*target, 0, 0));
  }

  void graphicsWithoutIconCodeOnlyClears() {
    auto image = MakeFilled(4, 4, 4, Color(kRed));
    image->DrawGraphics("anything");
    // The image was solid red, so alpha 0 proves that it was cleared even though no item could be
    // drawn.
    QCOMPARE(PixelOf(*image, 1, 1).alpha(), 0);
  }

  void graphicsItemRectangleIsAFractionOfTheImage() {
    HooksInstalled hooks;
    auto image = Canvas(10, 4);
    // On 10 x 4 pixels, half the width is 5, so the item fills columns 5 to 9 over the full height
    // and column 4 stays bare.
    image->DrawGraphics("0.5,0,0.5,1");
    QVERIFY(!Painted(*image, 4, 2));
    QCOMPARE(PixelOf(*image, 5, 0), kGreen);
    QCOMPARE(PixelOf(*image, 9, 3), kGreen);
  }

  void graphicsItemsAreLayeredAndDefaulted() {
    HooksInstalled hooks;
    auto image = Canvas(10, 4);
    // Items are separated by plus signs and drawn in order. The last covers 0.2 of 10 columns and
    // 0.5 of 4 rows, a 2 x 2 corner in green over the red; drawn the other way round, the red
    // would hide it.
    image->DrawGraphics("whole+skip+0,0,0.2,0.5");
    // The whole-image item has no colour: the default; the second is skipped.
    QCOMPARE(PixelOf(*image, 9, 3), kRed);
    QCOMPARE(PixelOf(*image, 0, 0), kGreen);
    QCOMPARE(PixelOf(*image, 2, 0), kRed);
  }

  void graphicsGradientRunsFromSecondToFirst() {
    HooksInstalled hooks;
    auto image = Canvas(4, 40);
    // The item sets no first colour, so the default red stands in. The limits of 200 leave room
    // for the end rows being slightly mixed.
    image->DrawGraphics("g");
    // Second colour (blue) at the top, the default colour (red) at the bottom.
    QVERIFY(PixelOf(*image, 1, 0).blue() > 200);
    QVERIFY(PixelOf(*image, 1, 39).red() > 200);
  }
};

ZE4_TEST(TestImagePaint)
#include "test_ImagePaint.moc"
