/*
 * Draws and measures texts through DrawText, DrawTextBox, FitText and the font fitting of
 * FontParms, on small canvases in memory. Most drawing tests go through Draw, which returns the
 * picture, the rectangle DrawText reported and the box of the pixels it really painted; a test
 * then compares these with each other or with a second drawing that differs in a few settings. The
 * fitting tests measure again with the font they got back and check that the text now fits.
 * Comparisons carry a tolerance of a pixel or so, because antialiasing and rounding move the
 * edges.
 */
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/controls/MarkupText.h"
#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/PainterTestKit.h"

// The platform's fonts stand in for the program's, so drawing is checked by
// where something lands (bounding boxes of painted pixels), never by glyphs.
namespace {

using ze4test::Canvas;

// The channel offset is asked from the image, so the helpers do not depend on the order of the
// colour bytes in a pixel.
int AlphaAt(const Image& image, int x, int y) { return image.PixelAt(x, y)[image.ChannelOffset(Channel::Alpha)]; }

// The smallest rectangle over the pixels that are not transparent.
Rect PaintedBox(const Image& image) {
  // The bounds start inside out, so that the first painted pixel sets all four. If no pixel is
  // painted, right stays at -1, which marks the image as empty.
  int left = image.Width(), top = image.Height(), right = -1, bottom = -1;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (AlphaAt(image, x, y) > 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // The bounds are inclusive, hence the + 1: painted columns 3 to 5 give a width of 3.
  return right < 0 ? Rect(0, 0, 0, 0) : Rect(left, top, right - left + 1, bottom - top + 1);
}

// Adds up the opacity of the whole picture, which tells two drawings apart that cover the same box
// with different strength. A full 200 by 80 canvas adds up to 16000 * 255 = 4080000.
qint64 AlphaSum(const Image& image) {
  qint64 sum = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) sum += AlphaAt(image, x, y);
  return sum;
}

// The size is set in pixels, not points, so that it does not change with the resolution of the
// screen.
QFont TestFont(int pixels = 20) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixels);
  return font;
}

// Draws on a fresh transparent canvas and returns the painted box.
struct Drawing {
  // The picture is kept along with the measurements, so that a test can still read single pixels
  // after Draw has returned.
  std::unique_ptr<Image> image;
  RectF result;
  Rect painted;
};
// Takes the record as it is: a test that wants a font, rectangle or effect sets it in tp before
// the call. The default canvas of 200 by 80 is what the rectangles of most tests are chosen for.
Drawing Draw(const String& text, const TextParms& tp, int width = 200, int height = 80) {
  Drawing d;
  d.image = Canvas(width, height);
  {
    // The painter lives in a block of its own, so that it has ended before PaintedBox reads the
    // pixels.
    Painter p(*d.image);
    // An opaque black pen, so that a text whose record sets no colour of its own still leaves
    // pixels that PaintedBox can find.
    p.SetPen(MakePen(Color(0, 0, 0, 255), 16, 64, 1));
    d.result = DrawText(p, text, tp);
  }
  d.painted = PaintedBox(*d.image);
  return d;
}

bool Near(int a, int b, int tolerance) { return std::abs(a - b) <= tolerance; }
}  // namespace

class TestMarkupText : public QObject {
  Q_OBJECT

 private slots:
  void measuringDrawsNothing_data() {
    QTest::addColumn<bool>("withRect");
    QTest::addColumn<int>("flags");
    QTest::newRow("whole device") << false << int(Qt::AlignLeft | Qt::AlignTop);
    QTest::newRow("right and bottom in a rectangle") << true << int(Qt::AlignRight | Qt::AlignBottom);
  }
  void measuringDrawsNothing() {
    QFETCH(bool, withRect);
    QFETCH(int, flags);
    const QFont font = TestFont();
    TextParms tp;
    tp.SetFont(&font).SetFlags(flags).SetMeasureOnly(true);
    if (withRect) tp.SetRect(RectF(10, 10, 150, 50));
    const Drawing d = Draw("Measure", tp);
    // PaintedBox gives (0, 0, 0, 0) for an untouched image, and this equals a default QRect, which
    // has no width and no height at the origin.
    QCOMPARE(QRect(d.painted), QRect());
    QVERIFY(d.result.width > 0 && d.result.height > 0);
    if (withRect) {
      // The right edge of the rectangle is 10 + 150 = 160 and the bottom edge 10 + 50 = 60. A
      // measured text aligned to that corner has to end there, even though it was not drawn.
      QVERIFY(Near(int(d.result.Right()), 160, 1));
      QVERIFY(Near(int(d.result.Bottom()), 60, 1));
    } else {
      // Without a rectangle the text is laid out from the origin of the device.
      QCOMPARE(d.result.x, 0.0f);
      QCOMPARE(d.result.y, 0.0f);
    }
  }

  void drawingLandsInTheMeasuredRectangle() {
    const QFont font = TestFont();
    TextParms tp;
    tp.SetFont(&font).SetRect(RectF(20, 10, 160, 60)).SetFlags(Qt::AlignHCenter | Qt::AlignTop);
    const Drawing d = Draw("Centre", tp);
    // Checked first, because an empty painted box would say nothing about where the text landed.
    QVERIFY(d.painted.width > 0);
    // The measured rectangle is widened by one pixel on every side, since antialiased glyph edges
    // may spill over it.
    QVERIFY(RectF(d.result.x - 1, d.result.y - 1, d.result.width + 2, d.result.height + 2)
                .Contains(RectF(d.painted)));
  }

  void emptyTextsAndZeroSizesAreHarmless_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<int>("canvas");
    QTest::newRow("empty plain") << "" << false << 20 << 50;
    QTest::newRow("empty rich") << "" << true << 20 << 50;
    QTest::newRow("one-pixel canvas") << "Text" << false << 20 << 1;
    QTest::newRow("one-pixel rich canvas") << "<b>Text</b>" << true << 20 << 1;
    QTest::newRow("one-pixel font") << "Text" << false << 1 << 50;
  }
  void emptyTextsAndZeroSizesAreHarmless() {
    QFETCH(QString, text);
    QFETCH(bool, rich);
    QFETCH(int, fontPixels);
    QFETCH(int, canvas);
    const QFont font = TestFont(fontPixels);
    TextParms tp;
    tp.SetFont(&font);
    // Shadow, highlight, halo and box are switched on together, so that each of them meets the
    // empty text, the one-pixel canvas and the one-pixel font. The test asks for no particular
    // picture, just for a return with sizes that are not negative.
    if (rich) tp.options |= TextParms::OptRich;
    tp.shadowOffset = 2;
    tp.highlightOffset = 2;
    tp.haloSize = 5;
    tp.boxColor = Color(0, 0, 255, 255);
    const Drawing d = Draw(text, tp, canvas, canvas);
    QVERIFY(d.result.width >= 0 && d.result.height >= 0);
  }

  void aTransparentBlackBoxIsNoBox() {
    const QFont font = TestFont();
    TextParms plain;
    plain.SetFont(&font).SetRect(RectF(0, 0, 200, 80));
    plain.margin = PointF(10, 10);
    // A copy of the record with its margins, so that the box colour is all that is set
    // differently.
    TextParms boxed = plain;
    boxed.boxColor = Color(0, 0, 0, 0);
    QCOMPARE(QRect(Draw("Box", boxed).painted), QRect(Draw("Box", plain).painted));
  }

  void theBoxSurroundsTheTextWithItsMargins() {
    const QFont font = TestFont();
    TextParms tp;
    tp.SetFont(&font).SetRect(RectF(0, 0, 200, 80)).SetFlags(Qt::AlignCenter);
    tp.boxColor = Color(0, 0, 255, 255);
    tp.margin = PointF(8, 6);
    const Drawing d = Draw("Box", tp);
    // Antialiased edges of a box at fractional coordinates touch one more pixel.
    QVERIFY(Near(d.painted.x, int(d.result.x), 2));
    QVERIFY(Near(d.painted.y, int(d.result.y), 2));
    QVERIFY(Near(d.painted.width, int(d.result.width), 2));
    QVERIFY(Near(d.painted.height, int(d.result.height), 2));
    // The same text measured without a box or margins, as the base for the growth checked below.
    TextParms alone;
    alone.SetFont(&font).SetRect(RectF(0, 0, 200, 80)).SetFlags(Qt::AlignCenter).SetMeasureOnly(true);
    const RectF text = Draw("Box", alone).result;
    // The margin counts on both sides: 2 * 8 = 16 in width and 2 * 6 = 12 in height.
    QVERIFY(Near(int(d.result.width), int(text.width + 16), 1));
    QVERIFY(Near(int(d.result.height), int(text.height + 12), 1));
  }

  void aBoxOverTheWholeDeviceIsCutAway() {
    const QFont font = TestFont();
    TextParms tp;
    tp.SetFont(&font);
    tp.boxColor = Color(0, 0, 255, 255);
    const Drawing d = Draw("Box", tp);
    // With no rectangle set, the reported result has no size, although the text is painted. Code
    // that places something by the result of such a call gets an empty rectangle.
    QCOMPARE(d.result.width, 0.0f);
    QCOMPARE(d.result.height, 0.0f);
    QVERIFY(d.painted.width > 0);  // the text itself is still drawn
  }

  void shadowAndHighlightMoveOutward_data() {
    QTest::addColumn<float>("shadow");
    QTest::addColumn<float>("highlight");
    QTest::addColumn<int>("left");  // how far the painted box grows on each side
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    QTest::newRow("shadow 3") << 3.0f << 0.0f << 0 << 0 << 3 << 3;
    QTest::newRow("shadow 0.5 draws at one pixel") << 0.5f << 0.0f << 0 << 0 << 1 << 1;
    QTest::newRow("shadow 2.9 truncates") << 2.9f << 0.0f << 0 << 0 << 2 << 2;
    QTest::newRow("highlight 3") << 0.0f << 3.0f << 3 << 3 << 0 << 0;
    // The two offsets act on opposite corners and do not add up: the highlight of 4 goes to the
    // left and top, the shadow of 2 to the right and bottom.
    QTest::newRow("both") << 2.0f << 4.0f << 4 << 4 << 2 << 2;
  }
  void shadowAndHighlightMoveOutward() {
    QFETCH(float, shadow);
    QFETCH(float, highlight);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, right);
    QFETCH(int, bottom);
    const QFont font = TestFont();
    TextParms tp;
    // The rectangle leaves 20 pixels free on every side of the canvas, so that no shifted copy of
    // the text is cut off and measured too small.
    tp.SetFont(&font).SetRect(RectF(20, 20, 160, 40));
    tp.textColor = Color(200, 0, 0, 255);
    // The plain drawing has to come before the offsets are set, because both drawings use the same
    // record.
    const Rect plain = Draw("Shadow", tp).painted;
    tp.shadowOffset = shadow;
    tp.highlightOffset = highlight;
    const Rect styled = Draw("Shadow", tp).painted;
    QVERIFY(plain.width > 0);
    QVERIFY2(Near(plain.x - styled.x, left, 1), qPrintable(QString::number(plain.x - styled.x)));
    QVERIFY(Near(plain.y - styled.y, top, 1));
    QVERIFY(Near(styled.Right() - plain.Right(), right, 1));
    QVERIFY(Near(styled.Bottom() - plain.Bottom(), bottom, 1));
  }

  void theHaloReachesBeyondTheText() {
    const QFont font = TestFont();
    TextParms tp;
    // The free border is 30 pixels at the sides and 20 above and below, more than the halo of 8,
    // so the edge of the canvas cuts nothing away.
    tp.SetFont(&font).SetRect(RectF(30, 20, 140, 40));
    tp.textColor = Color(255, 255, 255, 255);
    const Rect plain = Draw("Halo", tp).painted;
    tp.haloSize = 8;
    tp.haloOffset = 0;
    tp.haloColor = Color(0, 0, 255, 255);
    const Rect haloed = Draw("Halo", tp).painted;
    QVERIFY(plain.width > 0);
    // Two pixels are asked for rather than the full 8, since a blurred halo fades towards its rim.
    QVERIFY(haloed.x <= plain.x - 2);
    QVERIFY(haloed.y <= plain.y - 2);
    QVERIFY(haloed.Right() >= plain.Right() + 2);
    QVERIFY(haloed.Bottom() >= plain.Bottom() + 2);
    // The halo image is 8 pixels larger than the layout rectangle on every side.
    QVERIFY(RectF(22, 12, 156, 56).Contains(RectF(haloed)));
  }

  void aStrongerHaloIsDrawnTwice() {
    const QFont font = TestFont();
    TextParms tp;
    tp.SetFont(&font).SetRect(RectF(30, 20, 140, 40));
    tp.textColor = Color(0, 0, 0, 0);  // keeps the painter's pen
    tp.haloSize = 6;
    // The sum of the alpha values is compared and not the painted box, because a second pass over
    // the same place makes the halo denser but not larger.
    const qint64 weak = AlphaSum(*Draw("Halo", tp).image);
    tp.haloStrength = 0.75f;
    const qint64 strong = AlphaSum(*Draw("Halo", tp).image);
    QVERIFY2(strong > weak, qPrintable(QString("%1 vs %2").arg(strong).arg(weak)));
  }

  // The glow alone (the text itself is drawn with a transparent pen), so that
  // the picture hangs on the blur and the placement rather than on glyphs.
  void theHaloLooksLikeAGlow() {
    const QFont font = TestFont();
    auto canvas = Canvas(120, 48);
    {
      Painter p(*canvas);
      // The record sets no text colour, so the transparent pen stays in force and the letters
      // leave no pixels of their own.
      p.SetPen(MakePen(Color(0, 0, 0, 0), 16, 64, 1));
      TextParms tp;
      tp.SetFont(&font).SetRect(RectF(16, 12, 90, 26)).SetFlags(Qt::AlignCenter);
      tp.haloSize = 8;
      tp.haloStrength = 0.75f;
      tp.haloColor = Color(0, 0, 255, 255);
      DrawText(p, "HALO", tp);
    }
    // CompareGolden returns an empty string when the picture matches the stored one, and otherwise
    // the text that the failed check prints.
    const QString problem = ze4test::CompareGolden(QtImgEngine::View(*canvas), ZE4_TEST_DATA_DIR, "markup_halo", 24, 40);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  void noHaloWithoutAFontOrASize() {
    const QFont font = TestFont();
    TextParms tp;
    tp.SetRect(RectF(30, 20, 140, 40));
    Drawing plain;
    plain.image = Canvas(200, 80);
    Drawing haloed;
    haloed.image = Canvas(200, 80);
    {
      Painter p(*plain.image);
      // The font is given to the painter and not to the record. The text is drawn with it, but the
      // record names no font, and that is enough to leave the halo out.
      p.SetFont(font);
      DrawText(p, "Halo", tp);
    }
    tp.haloSize = 8;
    {
      Painter p(*haloed.image);
      p.SetFont(font);
      DrawText(p, "Halo", tp);
    }
    QCOMPARE(QRect(PaintedBox(*haloed.image)), QRect(PaintedBox(*plain.image)));
  }

  void aHaloPartlyOffTheDeviceIsCut() {
    const QFont font = TestFont();
    TextParms tp;
    // The rectangle starts at -10 and the halo 8 pixels further out at -18, so the glow has to run
    // up to the first column and row of the canvas.
    tp.SetFont(&font).SetRect(RectF(-10, -10, 140, 40));
    tp.haloSize = 8;
    const Drawing d = Draw("Halo", tp);
    QCOMPARE(d.painted.x, 0);
    QCOMPARE(d.painted.y, 0);
  }

  void richTextIsLaidOutNotPrintedAsTags() {
    const QFont font = TestFont();
    TextParms tp;
    tp.SetFont(&font).SetRect(RectF(10, 10, 180, 60));
    tp.options |= TextParms::OptRich;
    tp.shadowOffset = 2;
    const String html = "<b>Hi</b><i>!</i>";
    const Drawing rich = Draw(html, tp);
    TextParms plain = tp;
    // Clearing the options turns rich text off, so this measures the tags as if they were printed.
    // The laid out text has to be narrower than that.
    plain.options = 0;
    plain.SetMeasureOnly(true);
    const RectF tags = Draw(html, plain).result;
    QVERIFY(rich.painted.width > 0);
    QVERIFY(rich.painted.width < tags.width);
    // The shadow of 2 does not move the reported rectangle: it still starts at the corner of the
    // layout rectangle.
    QCOMPARE(rich.result.x, 10.0f);
    QCOMPARE(rich.result.y, 10.0f);
  }

  // Rich text has no pen of its own: its text takes the record's colour.
  void richTextTakesTheTextColour() {
    const QFont font = TestFont(30);
    TextParms tp;
    tp.SetFont(&font).SetRect(RectF(10, 10, 180, 60));
    tp.options |= TextParms::OptRich;
    tp.textColor = Color(255, 0, 0, 255);
    const Drawing d = Draw("<b>III</b>", tp);
    QVERIFY(d.painted.width > 0);
    int red = 0, other = 0;
    for (int y = d.painted.y; y < d.painted.y + d.painted.height; ++y)
      for (int x = d.painted.x; x < d.painted.x + d.painted.width; ++x) {
        const QColor c = ze4test::PixelOf(*d.image, x, y);
        // Partly transparent pixels at the glyph edges are skipped, since rounding can shift their
        // colour. The 30-pixel bold strokes leave enough opaque ones to count.
        if (c.alpha() < 255) continue;
        (c.red() > 200 && c.green() < 50 && c.blue() < 50 ? red : other)++;
      }
    QVERIFY(red > 0);
    QCOMPARE(other, 0);
  }

  void sizeMarksScaleTheRichLayout() {
    TextParms tp;
    tp.SetRect(RectF(0, 0, 400, 300)).SetMeasureOnly(true);
    tp.options |= TextParms::OptRich;
    // Qt reads pixel sizes in style sheets as whole numbers only, and a mark
    // always has decimals: marks go with point sizes.
    const String html = "<span style='font-size:$FONTSZ(20)pt'>Big</span>";
    const float single = Draw(html, tp, 400, 300).result.height;
    // The mark now yields 40.0 points instead of 20.0.
    tp.sizeFactor = 2;
    const float doubled = Draw(html, tp, 400, 300).result.height;

    // A factor of 1.5 is asked for and not a full 2, which leaves room for rounding in the line
    // height.
    QVERIFY2(doubled > single * 1.5f, qPrintable(QString("%1 vs %2").arg(doubled).arg(single)));
  }

  void fitFontShrinksUntilTheTextFits_data() {
    QTest::addColumn<QRectF>("fitArea");
    QTest::addColumn<QPointF>("margin");
    QTest::addColumn<bool>("fits");
    QTest::newRow("wide box") << QRectF(0, 0, 180, 40) << QPointF() << true;
    QTest::newRow("narrow box") << QRectF(10, 10, 60, 30) << QPointF() << true;
    // These margins are fractions of the font size, not pixels, so they shrink together with the
    // font.
    QTest::newRow("margins count") << QRectF(0, 0, 180, 40) << QPointF(0.2, 0.1) << true;
    QTest::newRow("never fits") << QRectF(0, 0, 1, 1) << QPointF() << false;
    QTest::newRow("no width") << QRectF(5, 5, 0, 40) << QPointF() << false;
  }
  void fitFontShrinksUntilTheTextFits() {
    QFETCH(QRectF, fitArea);
    QFETCH(QPointF, margin);
    QFETCH(bool, fits);
    const RectF fit(fitArea);
    auto canvas = Canvas(200, 80);
    Painter p(*canvas);
    FontParms fp;
    // The search starts at 100 pixels, far too large for any of the boxes, so a fitting result
    // must have come from shrinking.
    fp.SetPixelSize(100);
    fp.fitRect = fit;
    fp.margin = PointF(float(margin.x()), float(margin.y()));
    fp.text = "Fit this text";
    fp.textFlags = Qt::AlignLeft | Qt::AlignTop;
    fp.painter = &p;
    // A text that can never fit still ends, with a size the loop tried.
    const QFont font = fp.GetFont();
    QVERIFY(font.pixelSize() >= 1 && font.pixelSize() <= 100);
    // For a box that cannot hold the text, the return and the range of the size are all that is
    // checked.
    if (!fits) return;
    QVERIFY(font.pixelSize() < 100);
    TextParms tp;
    tp.SetFont(&font).SetRect(fit).SetMeasureOnly(true);
    const RectF measured = DrawText(p, fp.text, tp);
    // The margin is counted on both sides: 0.2 at a font size of 20 pixels adds 0.2 * 20 * 2 = 8
    // pixels to the width.
    const float mx = fp.margin.x * font.pixelSize() * 2, my = fp.margin.y * font.pixelSize() * 2;
    QVERIFY(measured.width + mx <= fit.width + 0.5f);
    QVERIFY(measured.height + my <= fit.height + 0.5f);
  }

  void fitTextFindsASizeAndABox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("area");
    QTest::newRow("empty text") << "" << QRectF(0, 0, 300, 300);
    QTest::newRow("roomy") << "A caption to fit" << QRectF(0, 0, 300, 200);
    QTest::newRow("tight") << "A caption to fit" << QRectF(0, 0, 60, 20);
    QTest::newRow("no room") << "A caption to fit" << QRectF(0, 0, 0, 0);
  }
  void fitTextFindsASizeAndABox() {
    QFETCH(QString, text);
    QFETCH(QRectF, area);
    const RectF rect(area);
    auto canvas = Canvas(300, 300);
    Painter p(*canvas);
    FontParms fp;
    fp.SetPixelSize(40);
    XtraText xt;
    xt.SetRect(rect).SetFlags(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    // xt is both input and output: its rectangle goes in as the room there is and comes back as
    // the box that was found.
    const QFont font = FitText(p, text, fp, xt);
    if (text.isEmpty()) {
      // An empty text gives a box of 50 by 50 at the origin, whatever area was passed in.
      QCOMPARE(QRectF(xt.rect.x, xt.rect.y, xt.rect.width, xt.rect.height), QRectF(0, 0, 50, 50));
      return;
    }
    QVERIFY(font.pixelSize() <= 40);
    // An area without size can hold no text, so for it just the font size is checked.
    if (rect.width > 0) {
      QVERIFY(xt.rect.width <= rect.width + 1);
      QVERIFY(xt.rect.height <= rect.height + 1);
    }
  }

  // A box a hair lower than the text: the fit must shrink the font, not swing
  // between the start size and one pixel more.
  void fitTextShrinksForABoxJustTooLow() {
    auto canvas = Canvas(300, 300);
    Painter p(*canvas);
    const QFont start = TestFont(20);
    TextParms measure;
    // With a width of 1000 the caption stays on one line, and only the height limits the fit.
    measure.SetFont(&start).SetRect(RectF(0, 0, 1000, 1000)).SetFlags(Qt::AlignLeft | Qt::AlignTop);
    measure.SetMeasureOnly(true);
    const float height = DrawText(p, "Caption", measure).height;
    QVERIFY(height > 1);
    FontParms fp;
    // The fit must use the family that was measured, or the height would belong to another font.
    fp.family = start.family();
    fp.SetPixelSize(20);
    XtraText xt;
    // nextafter gives the largest float below the measured height, so at 20 pixels the text is too
    // high by the smallest possible step.
    xt.SetRect(RectF(0, 0, 1000, std::nextafter(height, 0.0f))).SetFlags(Qt::AlignLeft | Qt::AlignTop);
    const QFont font = FitText(p, "Caption", fp, xt);
    QVERIFY(font.pixelSize() < 20);
  }

  void textBoxAddsItsMargins() {
    const QFont font = TestFont();
    auto canvas = Canvas(300, 100);
    Painter p(*canvas);
    TextParms tp;
    tp.SetFont(&font).SetRect(RectF(0, 0, 300, 100)).SetFlags(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    tp.margin = PointF(5, 3);
    const RectF box = DrawTextBox(p, "Two words", tp);
    TextParms alone = tp;
    alone.margin = PointF(0, 0);
    const RectF text = DrawTextBox(p, "Two words", alone);
    // Margins of 5 and 3 on both sides make 10 and 6. Unlike those of FontParms, these are pixels.
    QVERIFY(Near(int(box.width - text.width), 10, 1));
    QVERIFY(Near(int(box.height - text.height), 6, 1));
    // Both calls of DrawTextBox measured without painting anything on the canvas.
    QCOMPARE(QRect(PaintedBox(*canvas)), QRect());
  }

  void textSizeInAWidthWraps() {
    const QFont font = TestFont();
    const int flags = Qt::AlignLeft | Qt::TextWordWrap;
    const Size wide = TextSizeInWidth("one two three four", 1000, font, flags);
    // Four words at 20 pixels do not fit into a width of 60, so they wrap and the height grows.
    const Size narrow = TextSizeInWidth("one two three four", 60, font, flags);
    QVERIFY(wide.x > 0 && wide.y > 0);
    QVERIFY(narrow.y > wide.y);
    // An empty text in a width of 0 is allowed and has the width 0.
    const Size none = TextSizeInWidth(String(), 0, font, flags);
    QCOMPARE(none.x, 0);
  }
};

ZE4_TEST(TestMarkupText)
#include "test_MarkupText.moc"
