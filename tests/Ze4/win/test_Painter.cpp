/*
 * Draws small figures on tiny images through Painter and then reads single pixels, rows or columns
 * back to check exactly where paint landed. Canvas supplies a transparent image, a Painter in an
 * inner block draws on it, and the checks mostly follow once that block has ended the painting.
 * Row and Column turn a line of pixels into text, so an expected picture can be written as a
 * string such as "#........#..". Other tests check state instead: which pen, brush, clipping and
 * hints the wrapped QPainter holds after a call. Symbols, arrows and bevels, too detailed for
 * single pixels, are also compared with stored golden pictures.
 */
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/PainterTestKit.h"

namespace {
using ze4test::Canvas;
using ze4test::PaintedPixels;
using ze4test::PixelOf;

// What a canvas pixel must still be when nothing was painted on it. The comparison with it
// includes alpha, so transparent black here differs from the opaque kBlack.
const QColor kClear(0, 0, 0, 0);
const QColor kBlack(0, 0, 0, 255);

// Counts a pixel as painted for any alpha above zero, so a faint antialiased edge counts as much
// as a solid one. Tests that need exact edges switch antialiasing off or use whole-pixel shapes.
bool Painted(const Image& image, int x, int y) { return PixelOf(image, x, y).alpha() != 0; }

// The pixels of row y (or column x when vertical) that hold paint, as a text
// of '#' and '.', for readable failures.
QString Row(const Image& image, int y) {
  QString out;
  for (int x = 0; x < image.Width(); ++x) out += Painted(image, x, y) ? '#' : '.';
  return out;
}
// Index n of the text is row n, top to bottom, so the same expected string can serve Row and
// Column when a figure is symmetric.
QString Column(const Image& image, int x) {
  QString out;
  for (int y = 0; y < image.Height(); ++y) out += Painted(image, x, y) ? '#' : '.';
  return out;
}
}  // namespace

// Qt Test runs the private slots one after another. A slot ending in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row. The names and
// types given to QFETCH must match those given to addColumn.
class TestPainter : public QObject {
  Q_OBJECT

 private slots:
  void insetForPen_data() {
    QTest::addColumn<RectF>("rect");
    QTest::addColumn<int>("width");
    QTest::addColumn<RectF>("expected");
    // The corner moves by half the pen width in whole pixels and the size shrinks by the full
    // width. For width 1 the half is 0, so only the size changes, from 10 to 9; for width 3 the
    // half is 1 and 10 becomes 7.
    QTest::newRow("1 px stays on the edge pixels") << RectF(0, 0, 10, 10) << 1 << RectF(0, 0, 9, 9);
    QTest::newRow("3 px moves by 1, shrinks by 3") << RectF(0, 0, 10, 10) << 3 << RectF(1, 1, 7, 7);
    QTest::newRow("2 px moves by 1, shrinks by 2") << RectF(5, 5, 10, 20) << 2 << RectF(6, 6, 8, 18);
    QTest::newRow("0 px cosmetic pen unchanged") << RectF(2, 3, 4, 5) << 0 << RectF(2, 3, 4, 5);
  }
  void insetForPen() {
    QFETCH(RectF, rect);
    QFETCH(int, width);
    QFETCH(RectF, expected);
    const RectF got = Painter::InsetForPen(rect, width);
    // Comparing texts makes a failure print both rectangles with their numbers.
    QCOMPARE(got.ToString(","), expected.ToString(","));
  }

  void arcAngles_data() {
    QTest::addColumn<float>("start");
    QTest::addColumn<float>("span");
    QTest::addColumn<int>("qtStart");
    QTest::addColumn<int>("qtSpan");
    // Angles here run clockwise from 12 o'clock in degrees, while Qt counts sixteenths of a degree
    // anticlockwise from 3 o'clock. A start a becomes (90 - a) x 16, so 0 gives 1440 and 180 gives
    // -1440; a span only changes sign and scale, so 90 gives -1440.
    QTest::newRow("12 o'clock, quarter clockwise") << 0.0f << 90.0f << 1440 << -1440;
    QTest::newRow("3 o'clock, half") << 90.0f << 180.0f << 0 << -2880;
    QTest::newRow("6 o'clock, negative span") << 180.0f << -45.0f << -1440 << 720;
    // (90 - 0.3) x 16 is 1435.2 and 10.05 x 16 is 160.8; both are cut towards zero, not rounded,
    // which gives 1435 and -160.
    QTest::newRow("fractions truncated") << 0.3f << 10.05f << 1435 << -160;
  }
  void arcAngles() {
    QFETCH(float, start);
    QFETCH(float, span);
    QFETCH(int, qtStart);
    QFETCH(int, qtSpan);
    QCOMPARE(QtArcStart(Degree(start, true)), qtStart);
    QCOMPARE(QtArcSpan(Degree(span, true)), qtSpan);
  }

  void makePenHasTheHouseStyle() {
    // The numbers 16 and 64 are passed straight as Qt's cap and join values and come back as
    // SquareCap and BevelJoin. The width 2.5 is exact in float, so it survives the widening to
    // double.
    const QPen pen = MakePen(Color(10, 20, 30, 40), 16, 64, 2.5f);
    QCOMPARE(pen.color(), QColor(10, 20, 30, 40));
    QCOMPARE(pen.widthF(), 2.5);
    QCOMPARE(pen.style(), Qt::SolidLine);
    QCOMPARE(pen.capStyle(), Qt::SquareCap);
    QCOMPARE(pen.joinStyle(), Qt::BevelJoin);
    QCOMPARE(pen.brush().style(), Qt::SolidPattern);
  }

  // ---- Construction and end ----

  void imagePainterLeavesTheDrawingInThePixels() {
    auto image = Canvas(8, 6);
    {
      Painter p(*image);
      QVERIFY(p.Qp()->isActive());
      QCOMPARE(p.DeviceSize().ToString(","), Size(8, 6).ToString(","));
      p.Fill(Color(255, 0, 0, 255));
    }
    // Two opposite corners of the 8 x 6 image show that Fill covers the whole device and not just
    // a part of it.
    QCOMPARE(PixelOf(*image, 0, 0), QColor(255, 0, 0));
    QCOMPARE(PixelOf(*image, 7, 5), QColor(255, 0, 0));
  }

  // An image without pixels gives Qt nothing to paint on, so the painter stays inactive and
  // reports size 0 x 0. RectOrDevice then has only that empty size to fall back on and returns a
  // zero rectangle.
  void imagePainterOnImageWithoutPixelsIsInactive() {
    Image empty;
    Painter p(&empty);
    QVERIFY(!p.Qp()->isActive());
    QCOMPARE(p.DeviceSize().ToString(","), Size(0, 0).ToString(","));
    QCOMPARE(p.RectOrDevice().ToString(","), RectF().ToString(","));
  }

  void borrowedQPainterStaysActiveAndAlive() {
    QImage target(4, 4, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    QPainter qp(&target);
    {
      // Given an existing QPainter, Painter only borrows it: leaving the block must neither end
      // nor delete it. The caller still owns it and ends it itself before reading the pixels.
      Painter p(&qp);
      p.FillRect(RectF(0, 0, 2, 2), Color(0, 0, 255, 255));
    }
    QVERIFY(qp.isActive());
    qp.end();
    QCOMPARE(target.pixelColor(1, 1), QColor(0, 0, 255));
  }

  void deviceByReferenceEndsPaintingAndKeepsDevice() {
    QImage target(4, 4, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    {
      // The cast selects the constructor taking a device by reference. Here Painter starts the
      // painting itself and so must also end it, while the device stays with the caller;
      // paintingActive() below checks the first half.
      Painter p(static_cast<QPaintDevice&>(target));
      p.Fill(Color(0, 255, 0, 255));
    }
    QVERIFY(!target.paintingActive());
    QCOMPARE(target.pixelColor(3, 3), QColor(0, 255, 0));
  }

  void deviceByPointerPaintsAPixmap() {
    QPixmap pixmap(5, 3);
    pixmap.fill(Qt::black);
    {
      Painter p(static_cast<QPaintDevice*>(&pixmap));
      QCOMPARE(p.DeviceRect().ToString(","), Rect(0, 0, 5, 3).ToString(","));
      // Column 4, row 2 is the last pixel of the 5 x 3 pixmap, so a device size that is one too
      // small would show here.
      p.FillRect(RectF(4, 2, 1, 1), Color(255, 255, 255, 255));
    }
    QVERIFY(!pixmap.paintingActive());
    QCOMPARE(pixmap.toImage().pixelColor(4, 2), QColor(255, 255, 255));
  }

  void rectOrDevice_data() {
    QTest::addColumn<RectF>("given");
    QTest::addColumn<bool>("absent");
    QTest::addColumn<RectF>("expected");
    QTest::newRow("absent") << RectF() << true << RectF(0, 0, 30, 20);
    // A rectangle of zeros counts as not given, exactly like a null pointer, so a caller cannot
    // use it to ask for an empty area.
    QTest::newRow("all zero") << RectF() << false << RectF(0, 0, 30, 20);
    QTest::newRow("given") << RectF(1, 2, 3, 4) << false << RectF(1, 2, 3, 4);
  }
  void rectOrDevice() {
    QFETCH(RectF, given);
    QFETCH(bool, absent);
    QFETCH(RectF, expected);
    auto image = Canvas(30, 20);
    Painter p(*image);
    QCOMPARE(p.RectOrDevice(absent ? nullptr : &given).ToString(","), expected.ToString(","));
  }

  // ---- State ----

  void stateSetters() {
    auto image = Canvas(4, 4);
    Painter p(*image);
    p.SetSmooth(true);
    QVERIFY(p.IsAntialias());
    // SetSmooth turns on two hints, antialiasing and smooth pixmap scaling. NoAntialias takes back
    // only the first, so the second must still be set after it.
    QVERIFY(p.Qp()->testRenderHint(QPainter::SmoothPixmapTransform));
    p.NoAntialias();
    QVERIFY(!p.IsAntialias());
    QVERIFY(p.Qp()->testRenderHint(QPainter::SmoothPixmapTransform));
    p.SetPenColor(Color(1, 2, 3, 255));
    QCOMPARE(p.Qp()->pen().color(), QColor(1, 2, 3));
    p.SetOpacity(0.5f);
    QCOMPARE(p.Qp()->opacity(), 0.5);
  }

  void clipRectZeroSwitchesClippingOff() {
    auto image = Canvas(10, 10);
    Painter p(*image);
    p.SetClipRect(RectF(0, 0, 2, 2));
    QVERIFY(p.Qp()->hasClipping());
    // A zero rectangle removes the clip instead of clipping everything away. The red fill that
    // follows therefore reaches (9, 9), and the blue one, clipped again to 2 x 2, changes only the
    // corner.
    p.SetClipRect(RectF());
    QVERIFY(!p.Qp()->hasClipping());
    p.Fill(Color(255, 0, 0, 255));
    p.SetClipRect(RectF(0, 0, 2, 2));
    p.Fill(Color(0, 0, 255, 255));
    QCOMPARE(PixelOf(*image, 9, 9), QColor(255, 0, 0));
    QCOMPARE(PixelOf(*image, 1, 1), QColor(0, 0, 255));
  }

  // ---- Pen and brush of a figure ----

  void usePenBrushDefaultsAndRestore() {
    auto image = Canvas(4, 4);
    Painter p(*image);
    p.SetPen(QPen(QColor(255, 0, 0), 3));
    p.SetBrush(QBrush(QColor(0, 0, 255)));
    // Called without arguments it installs the defaults of a figure, a black 1-pixel pen and no
    // brush, and keeps the caller's pair aside. RestorePenBrush must follow to bring that pair
    // back.
    p.UsePenBrush();
    QCOMPARE(p.Qp()->brush().style(), Qt::NoBrush);
    QCOMPARE(p.Qp()->pen().color(), kBlack);
    QCOMPARE(p.Qp()->pen().widthF(), 1.0);
    p.RestorePenBrush();
    QCOMPARE(p.Qp()->pen().color(), QColor(255, 0, 0));
    QCOMPARE(p.Qp()->pen().widthF(), 3.0);
    QCOMPARE(p.Qp()->brush().color(), QColor(0, 0, 255));
  }

  // ---- Figures ----

  void drawRectOutlineStaysInside_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("row");
    // Canvas columns 10 and 11 lie outside the rectangle and must stay empty. The 1-pixel outline
    // is inset to (0, 0, 9, 9) and runs on columns 0 and 9. The 3-pixel one is inset to (1, 1, 7,
    // 7), so its sides are centred on columns 1 and 8 and cover 0 to 2 and 7 to 9.
    QTest::newRow("1 px pen") << 1 << "#........#..";
    QTest::newRow("3 px pen") << 3 << "###....###..";
  }
  void drawRectOutlineStaysInside() {
    QFETCH(int, width);
    QFETCH(QString, row);
    auto image = Canvas(12, 12);
    {
      Painter p(*image);
      const QPen pen = MakePen(Color(0, 0, 0, 255), 16, 64, float(width));
      p.DrawRect(RectF(0, 0, 10, 10), &pen);
    }
    // Row 5 and column 5 pass through the middle and cross only the two opposite sides, so one
    // string describes both.
    QCOMPARE(Row(*image, 5), row);
    QCOMPARE(Column(*image, 5), row);
  }

  void drawRectDefaultsThenRestores() {
    auto image = Canvas(12, 12);
    {
      Painter p(*image);
      p.SetPen(QPen(QColor(255, 0, 0), 2));
      p.SetBrush(QBrush(QColor(0, 255, 0)));
      // Without a pen or brush argument the figure does not take over the painter's red pen and
      // green brush: it is drawn in the default black with an open middle. Both settings must be
      // back when the call returns.
      p.DrawRect(RectF(0, 0, 10, 10));
      QCOMPARE(p.Qp()->pen().color(), QColor(255, 0, 0));
      QCOMPARE(p.Qp()->brush().color(), QColor(0, 255, 0));
    }
    QCOMPARE(PixelOf(*image, 0, 0), kBlack);
    QCOMPARE(PixelOf(*image, 9, 9), kBlack);
    QCOMPARE(PixelOf(*image, 5, 5), kClear);
  }

  void drawEllipseInsetsOnlyForAGivenPen() {
    auto plain = Canvas(22, 22), wide = Canvas(22, 22);
    {
      Painter p(*plain);
      p.DrawEllipse(RectF(0, 0, 20, 20));
    }
    {
      Painter p(*wide);
      const QPen pen = MakePen(Color(0, 0, 0, 255), 16, 64, 4);
      p.DrawEllipse(RectF(0, 0, 20, 20), &pen);
    }
    // Without a pen the outline runs on the rectangle's far edge, one pixel
    // beyond its last column; the 4-pixel pen given is pulled inside.
    QVERIFY(Painted(*plain, 20, 10));
    // The 4-pixel pen turns the rectangle into (2, 2, 16, 16), so the outline is centred on 2 and
    // 18 and covers columns 0 to 3 and 16 to 19 at mid-height.
    QVERIFY(!Painted(*wide, 20, 10));
    QVERIFY(Painted(*wide, 19, 10));
    QVERIFY(Painted(*wide, 0, 10));
  }

  void fillRectTruncates() {
    auto image = Canvas(14, 14);
    {
      Painter p(*image);
      // Each value is cut to a whole number: 0.9 becomes 0 and 10.9 becomes 10, giving columns 0
      // to 9. Rounding would start at 1 with a width of 11.
      p.FillRect(RectF(0.9f, 0.9f, 10.9f, 10.9f), Color(0, 0, 0, 255));
    }
    QCOMPARE(Row(*image, 0), QString("##########...."));
    QCOMPARE(Column(*image, 9), QString("##########...."));
  }

  void drawPieQuarterFromTwelveToThree() {
    auto image = Canvas(20, 20);
    {
      Painter p(*image);
      // The start is 12 o'clock and the span runs clockwise, so only the upper right quarter is
      // filled. The four checks take one point from each quarter, which also catches a mirrored or
      // turned pie.
      p.FillPie(RectF(0, 0, 20, 20), Degree(0), Degree(90), Color(0, 0, 0, 255));
    }
    QVERIFY(Painted(*image, 14, 5));
    QVERIFY(!Painted(*image, 5, 5));
    QVERIFY(!Painted(*image, 14, 14));
    QVERIFY(!Painted(*image, 5, 14));
  }

  void fillRoundedRectLeavesCornersOpen() {
    auto image = Canvas(20, 20);
    {
      Painter p(*image);
      p.FillRoundedRect(RectF(0, 0, 20, 20), SizeF(0.5f, 0.5f), Color(0, 0, 0, 255));
    }
    QVERIFY(!Painted(*image, 0, 0));
    // The middle of the top edge has to be painted while the corner is not, so the shape still
    // reaches the rectangle's border.
    QVERIFY(Painted(*image, 10, 0));
    QVERIFY(Painted(*image, 10, 10));
  }

  // A rectangle without height (or without any extent) keeps its radii
  // finite: its outline stays on its own row instead of spreading.
  void drawRoundedRectAbsHandlesFlatRectangles_data() {
    QTest::addColumn<RectF>("rect");
    QTest::addColumn<Rect>("allowed");
    QTest::addColumn<bool>("shows");
    // The outline runs on the far edge too, so an extent of 16 may touch 17 pixels and an extent
    // of 0 just one. The allowed rectangles are therefore one larger than the given ones in each
    // direction.
    QTest::newRow("no height") << RectF(2, 5, 16, 0) << Rect(2, 5, 17, 1) << true;
    QTest::newRow("no width") << RectF(5, 2, 0, 16) << Rect(5, 2, 1, 17) << true;
    // With neither width nor height there is no outline to draw, so this row expects an untouched
    // canvas.
    QTest::newRow("a point") << RectF(5, 3, 0, 0) << Rect(5, 3, 1, 1) << false;
    QTest::newRow("ordinary") << RectF(0, 0, 19, 9) << Rect(0, 0, 20, 10) << true;
  }
  void drawRoundedRectAbsHandlesFlatRectangles() {
    QFETCH(RectF, rect);
    QFETCH(Rect, allowed);
    QFETCH(bool, shows);
    auto image = Canvas(20, 20);
    {
      Painter p(*image);
      p.NoAntialias();
      const QPen pen = MakePen(Color(0, 0, 0, 255), 16, 64, 1);
      const QBrush brush(QColor(0, 0, 0));
      p.DrawRoundedRectAbs(rect, &pen, &brush, 3);
    }
    // Given a rectangle, PaintedPixels reports paint outside it, so an empty list means nothing
    // spread. The next check tells a correct outline from one that was not drawn at all.
    QCOMPARE(PaintedPixels(*image, allowed), QStringList());
    QCOMPARE(!PaintedPixels(*image).isEmpty(), shows);
  }

  void drawLineAndArrowReturnTheEnd() {
    auto image = Canvas(10, 10);
    Painter p(*image);
    // Both calls hand back their second point unchanged, whatever is drawn, so a caller can start
    // the next line from the result.
    const PointF end = p.DrawLine(PointF(0, 0), PointF(5, 6));
    QCOMPARE(end.ToString(","), PointF(5, 6).ToString(","));
    QCOMPARE(p.DrawArrow(PointF(1, 1), PointF(8, 8), 3).ToString(","), PointF(8, 8).ToString(","));
    // A line of no length has a direction of its own (atan2(0, 0) = 0).
    QCOMPARE(p.DrawArrow(PointF(4, 4), PointF(4, 4), 3).ToString(","), PointF(4, 4).ToString(","));
  }

  void drawCrossPenWidth_data() {
    QTest::addColumn<float>("given");
    QTest::addColumn<float>("rectWidth");
    QTest::addColumn<double>("width");
    QTest::newRow("given") << 2.0f << 30.0f << 2.0;
    // A width of zero asks for one derived from the rectangle: 30 / 6 = 5. For a rectangle 3 wide
    // the sixth is 0.5, which is raised to 1.
    QTest::newRow("zero: a sixth of the width") << 0.0f << 30.0f << 5.0;
    QTest::newRow("at least 1") << 0.0f << 3.0f << 1.0;
  }
  void drawCrossPenWidth() {
    QFETCH(float, given);
    QFETCH(float, rectWidth);
    QFETCH(double, width);
    auto image = Canvas(32, 32);
    Painter p(*image);
    p.DrawCross(RectF(0, 0, rectWidth, rectWidth), Color(255, 0, 0, 255), given);
    // DrawCross leaves its own pen on the painter, unlike DrawRect and DrawSymbol, and this test
    // reads the width from there. Code drawing after a cross must set its pen again.
    QCOMPARE(p.Qp()->pen().widthF(), width);
    QCOMPARE(p.Qp()->pen().capStyle(), Qt::RoundCap);
    QCOMPARE(p.Qp()->pen().color(), QColor(255, 0, 0));
  }

  void fillPathFit_data() {
    QTest::addColumn<QRectF>("pathRect");
    QTest::addColumn<QString>("row");
    QTest::newRow("empty path draws nothing") << QRectF() << "..........";
    // The box is 1 x 2 and the target 10 x 10, so the smaller factor, 10 / 2 = 5, is used for both
    // directions. The result is 5 x 10, centred with 2.5 free on either side, and shows on columns
    // 3 to 7.
    QTest::newRow("tall box centred, scaled by 5 (2.5 to 7.5)") << QRectF(3, 4, 1, 2) << "...#####..";
  }
  void fillPathFit() {
    QFETCH(QRectF, pathRect);
    QFETCH(QString, row);
    auto image = Canvas(10, 10);
    {
      Painter p(*image);
      p.SetBrush(QBrush(QColor(0, 0, 0)));
      QPainterPath path;
      // A null rectangle adds nothing, which leaves the path truly empty for the first row.
      if (!pathRect.isNull()) path.addRect(pathRect);
      p.FillPathFit(path, RectF(0, 0, 10, 10));
    }
    QCOMPARE(Row(*image, 5), row);
  }

  // A gradient given in the painter's coordinates stays there however much
  // the path is scaled: red at the top of the canvas, blue at the bottom.
  void fillPathFitKeepsTheBrushCoordinates() {
    auto image = Canvas(10, 40);
    {
      Painter p(*image);
      QLinearGradient gradient(0, 0, 0, 40);
      gradient.setColorAt(0, QColor(255, 0, 0));
      gradient.setColorAt(1, QColor(0, 0, 255));
      p.SetBrush(QBrush(gradient));
      QPainterPath tiny;
      // The 1 x 4 path is enlarged ten times to fill the canvas. If the gradient were enlarged
      // along with it, it would be 400 pixels long and row 38 would still be nearly red.
      tiny.addRect(QRectF(0, 0, 1, 4));
      p.FillPathFit(tiny, RectF(0, 0, 10, 40));
    }
    QVERIFY(PixelOf(*image, 5, 1).red() > 200);
    QVERIFY(PixelOf(*image, 5, 38).blue() > 200);
  }

  // A path without area has nothing to fill, scaled or not.
  void fillPathFitWithNoExtent_data() {
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    // The dot has neither width nor height and each line lacks one of them, so a factor found by
    // dividing the target size by the path size would meet a zero.
    QTest::newRow("a dot") << QPointF(3, 3) << QPointF(3, 3);
    QTest::newRow("a flat line") << QPointF(0, 3) << QPointF(5, 3);
    QTest::newRow("an upright line") << QPointF(3, 0) << QPointF(3, 5);
  }
  void fillPathFitWithNoExtent() {
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    auto image = Canvas(10, 10);
    {
      Painter p(*image);
      p.SetBrush(QBrush(QColor(0, 0, 0)));
      QPainterPath path;
      path.moveTo(from);
      path.lineTo(to);
      p.FillPathFit(path, RectF(0, 0, 10, 10));
    }
    QCOMPARE(PaintedPixels(*image), QStringList());
  }

  void fillPathAtBox_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<RectF>("box");
    // The 4 x 2 path is scaled by 2 to 8 x 4, and its own offset of (1, 1) does not shift the
    // result. With left-middle the point marks half the height, so the top is 3 - 4 / 2 = 1.
    QTest::newRow("top-left at the point") << 0 << RectF(2, 3, 8, 4);
    QTest::newRow("left-middle at the point") << int(Painter::PathAtLeftMiddle) << RectF(2, 1, 8, 4);
  }
  void fillPathAtBox() {
    QFETCH(int, flags);
    QFETCH(RectF, box);
    auto image = Canvas(12, 12);
    QPainterPath path;
    path.addRect(QRectF(1, 1, 4, 2));
    {
      Painter p(*image);
      RectF out;
      // With a place to store the box the call only measures: the row checked next must still be
      // empty. The second call passes null there and paints.
      p.FillPathAt(path, PointF(2, 3), flags, &out, 2);
      QCOMPARE(out.ToString(","), box.ToString(","));
      QCOMPARE(Row(*image, int(box.y) + 1), QString("............"));
      p.SetBrush(QBrush(QColor(0, 0, 0)));
      p.FillPathAt(path, PointF(2, 3), flags, nullptr, 2);
    }
    // What is filled covers the box reported.
    QCOMPARE(Row(*image, int(box.y) + 1), QString("..########.."));
    // The rows directly above and below the box must stay clear; for the top-left case these are
    // rows 2 and 7.
    QVERIFY(!Painted(*image, 5, int(box.y) - 1));
    QVERIFY(!Painted(*image, 5, int(box.y + box.height)));
  }

  void drawSymbolOutsideTheKindsDrawsNothing_data() {
    QTest::addColumn<int>("kind");
    // The valid kinds are 1 to 10, so 0 and 11 are the nearest values on either side.
    QTest::newRow("0") << 0;
    QTest::newRow("11") << 11;
    QTest::newRow("-1") << -1;
  }
  void drawSymbolOutsideTheKindsDrawsNothing() {
    QFETCH(int, kind);
    auto image = Canvas(10, 10);
    {
      Painter p(*image);
      p.DrawSymbol(RectF(0, 0, 10, 10), kind, Color(0, 0, 0, 255));
    }
    for (int y = 0; y < 10; ++y) QCOMPARE(Row(*image, y), QString(".........."));
  }

  void drawSymbolHalfDiscIsTheLowerHalf() {
    auto image = Canvas(20, 20);
    {
      Painter p(*image);
      p.NoAntialias();
      p.DrawSymbol(RectF(0, 0, 20, 20), 10, Color(0, 0, 0, 255));
    }
    QVERIFY(!Painted(*image, 10, 5));
    QVERIFY(Painted(*image, 10, 15));
    // Columns 3 and 10 are each tested above and below the middle. Paint at (3, 11) but not at (3,
    // 8) shows that the flat side is on top and the shape is still wide there.
    QVERIFY(Painted(*image, 3, 11));
    QVERIFY(!Painted(*image, 3, 8));
  }

  void drawSymbolKeepsTheCallersPenAndBrush() {
    auto image = Canvas(20, 20);
    Painter p(*image);
    p.SetPen(QPen(QColor(1, 2, 3)));
    p.SetBrush(QBrush(QColor(4, 5, 6)));
    // The symbol is drawn in the colour passed in, so it needs a pen and brush of its own; the
    // caller's pair must be back afterwards.
    p.DrawSymbol(RectF(0, 0, 20, 20), 3, Color(200, 0, 0, 255));
    QCOMPARE(p.Qp()->pen().color(), QColor(1, 2, 3));
    QCOMPARE(p.Qp()->brush().color(), QColor(4, 5, 6));
  }

  void symbolsGolden() {
    // All ten markers side by side, each in a 20 x 20 cell.
    auto image = Canvas(220, 24);
    {
      Painter p(*image);
      p.SetAntialias(true);
      // Cells start every 22 pixels, leaving a gap of 2. The tenth starts at 2 + 9 x 22 = 200 and
      // ends at 220, exactly the canvas width, so another marker needs a wider canvas and a new
      // golden picture.
      for (int kind = 1; kind <= 10; ++kind)
        p.DrawSymbol(RectF(2 + (kind - 1) * 22.0f, 2, 20, 20), kind, Color(30, 90, 200, 255));
    }
    ZE4_COMPARE_GOLDEN(QtImgEngine::View(*image), "painter_symbols");
  }

  void arrowGolden() {
    auto image = Canvas(40, 40);
    {
      Painter p(*image);
      p.SetAntialias(true);
      p.SetPen(MakePen(Color(0, 0, 0, 255), 16, 64, 2));
      // One arrow rises at 45 degrees and one lies level, so the picture shows the head both
      // turned and unturned.
      p.DrawArrow(PointF(5, 35), PointF(35, 5), 10);
      p.DrawArrow(PointF(5, 20), PointF(30, 20), 6);
    }
    ZE4_COMPARE_GOLDEN(QtImgEngine::View(*image), "painter_arrow");
  }

  void wrappedLine_data() {
    QTest::addColumn<Point>("from");
    QTest::addColumn<Point>("to");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("pixels");
    QTest::newRow("inside") << Point(2, 5) << Point(7, 5) << 5 << "..######............";
    // Columns 5 to 9 are painted directly; 10 to 15 leave the 10-wide area and return as 0 to 5.
    // Together they fill the area, while columns 10 to 19 of the canvas stay clear.
    QTest::newRow("leaves right, comes back left") << Point(5, 5) << Point(15, 5) << 5 << "##########..........";
    // Both ends are the same point, so a single pixel is expected, at column 15 - 10 = 5.
    QTest::newRow("straight down beyond the right edge") << Point(15, 2) << Point(15, 2) << 2
                                                         << ".....#..............";
  }
  void wrappedLine() {
    QFETCH(Point, from);
    QFETCH(Point, to);
    QFETCH(int, row);
    QFETCH(QString, pixels);
    auto image = Canvas(20, 20);
    {
      Painter p(*image);
      p.NoAntialias();
      p.SetPen(MakePen(Color(0, 0, 0, 255), 16, 64, 1));
      p.DrawWrappedLine(from, to, Rect(0, 0, 10, 10));
    }
    QCOMPARE(Row(*image, row), pixels);
  }

  void wrappedLineVerticalWrap() {
    auto image = Canvas(20, 20);
    {
      Painter p(*image);
      p.NoAntialias();
      p.SetPen(MakePen(Color(0, 0, 0, 255), 16, 64, 1));
      p.DrawWrappedLine(Point(4, 6), Point(4, 13), Rect(0, 0, 10, 10));
    }
    // Starting from 20 painted rows, the text loses rows 10 to 19, outside the area, and then rows
    // 4 and 5. What remains is 6 to 9, drawn directly, and 0 to 3, where rows 10 to 13 came back
    // at the top.
    QCOMPARE(Column(*image, 4), QString("####################").replace(10, 10, "..........").replace(4, 2, ".."));
  }

  // Lines starting outside come back into the area shifted by its size, and
  // never paint beside it; ends far away or an empty area end the walk.
  void wrappedLineFarOutsideEnds_data() {
    QTest::addColumn<Point>("from");
    QTest::addColumn<Point>("to");
    QTest::addColumn<Rect>("area");
    QTest::addColumn<QString>("column5");  // column 5's painted pixels, when it matters
    QTest::addColumn<QString>("row5");     // and row 5's
    const QString none(20, '.');
    // Column -5 shifted by the area's width of 10 becomes 5, which is why column 5 is inspected;
    // the next case does the same for row -5.
    QTest::newRow("upright, left of the area")
        << Point(-5, 3) << Point(-5, 8) << Rect(0, 0, 10, 10) << "...######..........." << QString();
    QTest::newRow("flat, above the area")
        << Point(3, -5) << Point(8, -5) << Rect(0, 0, 10, 10) << QString() << "...######...........";
    // A walk that moves on by the area's size would never advance when that size is 0, so this
    // case must return without painting.
    QTest::newRow("empty area") << Point(3, 3) << Point(3, 3) << Rect(0, 0, 0, 0) << none << none;
    // No exact pixels are expected here: the call has to come back, and nothing may be painted
    // outside the area.
    QTest::newRow("far outside both ways")
        << Point(-100000, -70000) << Point(90000, 100000) << Rect(0, 0, 10, 10) << QString() << QString();
  }
  void wrappedLineFarOutsideEnds() {
    QFETCH(Point, from);
    QFETCH(Point, to);
    QFETCH(Rect, area);
    QFETCH(QString, column5);
    QFETCH(QString, row5);
    auto image = Canvas(20, 20);
    {
      Painter p(*image);
      p.NoAntialias();
      p.SetPen(MakePen(Color(0, 0, 0, 255), 16, 64, 1));
      p.DrawWrappedLine(from, to, area);
    }
    QCOMPARE(PaintedPixels(*image, area), QStringList());
    // A null string means that the case makes no claim about this column. The text of dots in the
    // empty-area case is not null and is compared.
    if (!column5.isNull()) QCOMPARE(Column(*image, 5), column5);
    if (!row5.isNull()) QCOMPARE(Row(*image, 5), row5);
  }

  // ---- Bevel ----

  void bevelRingsOfBlack() {
    // Neither colour: black, so the light rings are greys of value
    // 0.2 x (steps - i) / steps and the dark rings black.
    auto image = Canvas(10, 10);
    {
      Painter p(*image);
      p.DrawBevel(Rect(0, 0, 10, 10), 2, 0);
    }
    // Two steps give the outer ring 0.2 x 2 / 2 = 0.2 of 255, which is 51, and the inner one 0.1,
    // which is 25.5 and is cut to 25.
    QCOMPARE(PixelOf(*image, 4, 0), QColor(51, 51, 51));
    QCOMPARE(PixelOf(*image, 0, 4), QColor(51, 51, 51));
    QCOMPARE(PixelOf(*image, 4, 1), QColor(25, 25, 25));
    QCOMPARE(PixelOf(*image, 9, 4), kBlack);
    QCOMPARE(PixelOf(*image, 4, 9), kBlack);
    QCOMPARE(PixelOf(*image, 8, 4), kBlack);
    // The corners where light meets dark hold the even mix.
    QCOMPARE(PixelOf(*image, 0, 9), QColor(25, 25, 25));
    QCOMPARE(PixelOf(*image, 9, 0), QColor(25, 25, 25));
    // This is the inner ring's corner, halfway between 25 and 0 and cut to 12. The pixel at (4, 4)
    // stays clear because no fill colour was given.
    QCOMPARE(PixelOf(*image, 1, 8), QColor(12, 12, 12));
    QCOMPARE(PixelOf(*image, 4, 4), kClear);
  }

  void bevelSunkenSwapsLightAndDark() {
    auto image = Canvas(10, 10);
    {
      Painter p(*image);
      // The last argument turns the light round: the top edge becomes dark and the bottom light.
      // With one step the light ring has the full lift of 51.
      p.DrawBevel(Rect(0, 0, 10, 10), 1, 1);
    }
    QCOMPARE(PixelOf(*image, 4, 0), kBlack);
    QCOMPARE(PixelOf(*image, 4, 9), QColor(51, 51, 51));
  }

  void bevelWhiteBaseHasNoLift() {
    // The half-transparent alpha is deliberate input: if it were carried into the ring, the pixel
    // read back would not be opaque.
    const Color white(255, 255, 255, 128);
    auto image = Canvas(6, 6);
    {
      Painter p(*image);
      p.DrawBevel(Rect(0, 0, 6, 6), 1, 0, &white);
    }
    // up = 0: the light ring is the base colour made opaque.
    QCOMPARE(PixelOf(*image, 2, 0), QColor(255, 255, 255, 255));
  }

  void bevelWithoutStepsOnlyFills() {
    const Color fill(0, 0, 200, 255);
    auto image = Canvas(6, 6);
    {
      Painter p(*image);
      // With no steps there are no rings to subtract, so the fill takes the whole rectangle,
      // columns and rows 1 to 4, and nothing beside it.
      p.DrawBevel(Rect(1, 1, 4, 4), 0, 0, nullptr, &fill);
    }
    QCOMPARE(PixelOf(*image, 1, 1), QColor(0, 0, 200));
    QCOMPARE(PixelOf(*image, 4, 4), QColor(0, 0, 200));
    QCOMPARE(PixelOf(*image, 0, 0), kClear);
  }

  void bevelKeepsPainterState() {
    auto image = Canvas(6, 6);
    Painter p(*image);
    p.SetAntialias(true);
    p.SetPen(QPen(QColor(9, 9, 9)));
    // Five rings are more than a 6 x 6 rectangle can hold, as three already meet in the middle.
    // The painter's hint and pen must come through that case too.
    p.DrawBevel(Rect(0, 0, 6, 6), 5, 0);
    QVERIFY(p.IsAntialias());
    QCOMPARE(p.Qp()->pen().color(), QColor(9, 9, 9));
  }

  void bevelGolden() {
    const Color edge(180, 120, 60, 255);
    const Color fill(220, 200, 160, 255);
    auto image = Canvas(60, 30);
    {
      Painter p(*image);
      // The same colours and steps are used raised on the left and sunken on the right, so the
      // golden picture shows both directions of light.
      p.DrawBevel(Rect(0, 0, 30, 30), 4, 0, &edge, &fill);
      p.DrawBevel(Rect(30, 0, 30, 30), 4, 1, &edge, &fill);
    }
    ZE4_COMPARE_GOLDEN(QtImgEngine::View(*image), "painter_bevel");
  }

  // ---- Polygons ----

  void drawPolygonAsLinesDrawsPairs() {
    auto image = Canvas(10, 10);
    {
      Painter p(*image);
      p.NoAntialias();
      arrPointF points;
      points.Add(PointF(0, 1));
      points.Add(PointF(9, 1));
      points.Add(PointF(0, 5));
      points.Add(PointF(4, 5));
      const QPen pen = MakePen(Color(0, 0, 0, 255), 16, 64, 1);
      // The last argument makes each two points a separate line: (0, 1) to (9, 1) and (0, 5) to
      // (4, 5). A joined outline would also paint between rows 1 and 5.
      p.DrawPolygon(points, &pen, nullptr, true);
    }
    QCOMPARE(Row(*image, 1), QString("##########"));
    QCOMPARE(Row(*image, 5), QString("#####....."));
    // The closing point (back to the first) makes no third segment.
    QCOMPARE(Column(*image, 0), QString(".#...#...."));
  }

  void polygonsWithNoPoints() {
    auto image = Canvas(4, 4);
    {
      Painter p(*image);
      const QPen pen = MakePen(Color(0, 0, 0, 255), 16, 64, 4);
      const QBrush brush(QColor(0, 0, 0));
      // Both ways of drawing a polygon and the plain fill must accept an empty list, which has no
      // first point to start from or return to.
      p.FillPolygon(arrPointF(), brush);
      p.DrawPolygon(arrPointF(), &pen, &brush, false);
      p.DrawPolygon(arrPointF(), &pen, &brush, true);
    }
    QCOMPARE(PaintedPixels(*image), QStringList());
  }

  void fillPolygonClosesThePath() {
    auto image = Canvas(10, 10);
    {
      Painter p(*image);
      arrPointF points;
      points.Add(PointF(0, 0));
      points.Add(PointF(10, 0));
      points.Add(PointF(10, 10));
      // Only three corners are given; the edge from (10, 10) back to (0, 0) is added by the fill.
      // The area is therefore the half above that diagonal, with (8, 2) inside and (2, 8) outside.
      p.FillPolygon(points, QBrush(QColor(0, 0, 0)));
    }
    QVERIFY(Painted(*image, 8, 2));
    QVERIFY(!Painted(*image, 2, 8));
  }

  // ---- Text ----

  void drawTextInMeasuresWithoutDrawing() {
    auto image = Canvas(200, 40);
    Painter p(*image);
    RectF out;
    // Passing a place for the result switches the call to measuring: the same rectangle is stored
    // and returned, and the canvas stays empty. Without it, as further down, the text is drawn and
    // the rectangle must be the same.
    const RectF measured = p.DrawTextIn("Puzzle", RectF(0, 0, 200, 40), Qt::AlignLeft, &out);
    QCOMPARE(measured.ToString(","), out.ToString(","));
    bool any = false;
    for (int y = 0; y < 40 && !any; ++y) any = Row(*image, y).contains('#');
    QVERIFY(!any);
    const RectF drawn = p.DrawTextIn("Puzzle", RectF(0, 0, 200, 40), Qt::AlignLeft);
    QCOMPARE(drawn.ToString(","), measured.ToString(","));
    const Point next = p.DrawTextAt(PointF(3, 20), "Puzzle");
    QCOMPARE(next.y, 20);
    // The point returned is where following text would start: x moves on by the measured width and
    // y stays, so pieces can be set one after another on a line.
    QCOMPARE(next.x, 3 + p.TextSize("Puzzle").x);
  }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc file has to be included after it
// for the slots to be found.
ZE4_TEST(TestPainter)
#include "test_Painter.moc"
