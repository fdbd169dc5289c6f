/*
 * Paints small in-memory images with the drawing helpers and reads single pixels back to judge the
 * result; colour arithmetic and the picking of a picture's main colours are checked the same way.
 * The drawing tests keep the Painter in an inner block, so it is gone before PixelOf reads the
 * image. FillSplit builds pictures with a known pixel count per colour, which fixes the more
 * frequent one. Blended results are held to bounds or to neighbouring pixels instead of exact
 * values.
 */
#include <QtTest/QtTest>

#include "Ze4/win/controls/Painter.h"
#include "app/graphics/GameDrawing.h"
#include "image/paint/ImagePaint.h"
#include "tests/TestRegistry.h"

namespace {

// Red, green and blue of a pixel of a 3- or 4-channel image in the engine's
// byte order.
QColor PixelOf(const Image& image, int x, int y) {
  // Four-channel pixels lie as blue, green, red, alpha, three-channel ones as red, green, blue.
  // Alpha is kept only for the former; the latter come out opaque.
  const uchar* p = image.PixelAt(x, y);
  return image.Format() == 4 ? QColor(p[2], p[1], p[0], p[3]) : QColor(p[0], p[1], p[2]);
}

// Fills a 4-channel picture: the first count pixels in one colour, the rest
// in the other.
void FillSplit(Image& image, int count, const QColor& first, const QColor& rest) {
  Painter painter(image);
  // The whole picture gets the second colour first, then count pixels are painted over row by row.
  // In a picture 20 wide, i = 25 is column 5 of row 1. A count above width times height would run
  // past the last row.
  painter.Fill(Color(rest));
  for (int i = 0; i < count; ++i) painter.FillRect(RectF(float(i % image.Width()), float(i / image.Width()), 1, 1), Color(first));
}

}  // namespace

class TestGameDrawing : public QObject {
  Q_OBJECT

 private slots:
  void barBackgroundRunsFromLightToDark_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("flatTo");
    // The light bar has red 240 in row 0 and still in row 29, then falls to about 190 in row 99.
    QTest::newRow("light") << false << 240 << 190 << 29;
    QTest::newRow("dark") << true << 60 << 100 << 49;
  }
  void barBackgroundRunsFromLightToDark() {
    QFETCH(bool, dark);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(int, flatTo);
    Image image(ImgGeometry(10, 100, 4));
    {
      Painter painter(image);
      DrawBarBackground(painter, Rect(0, 0, 10, 100), dark);
    }
    QCOMPARE(PixelOf(image, 5, 0).red(), top);
    QCOMPARE(PixelOf(image, 5, flatTo).red(), top);
    QVERIFY(qAbs(PixelOf(image, 5, 99).red() - bottom) <= 2);
  }

  void glossLightensTheUpperHalfOnly() {
    Image image(ImgGeometry(20, 20, 4));
    {
      Painter painter(image);
      painter.Fill(Color(0, 0, 0));
    }
    DrawGlossOnImage(ShadeParms().SetGloss(true), image);
    // On black any lightening shows directly: row 0 must gain at least 120, while row 15 of 20
    // stays at 0.
    QVERIFY(PixelOf(image, 10, 0).red() >= 120);
    QCOMPARE(PixelOf(image, 10, 15).red(), 0);
  }

  void shadowFallsUnderTheShapeOnly() {
    Image image(ImgGeometry(60, 60, 4));
    {
      Painter painter(image);
      painter.Fill(Color(255, 255, 255));
      const Rect area(0, 0, 60, 60);
      DrawShade(ShadeParms().SetShadow(true).SetSquareShadow(true), painter, &area, Rect(20, 20, 20, 20));
      // Neither flag draws nothing.
      DrawShade(ShadeParms(), painter, nullptr, Rect(0, 0, 60, 60));
    }
    QVERIFY(PixelOf(image, 30, 30).red() < 255);
    // The layer's faint base colour barely touches the rest.
    QVERIFY(PixelOf(image, 0, 0).red() >= 254);
  }

  void shadedBarIsLightOnTheLeftAndDarkOnTheRight() {
    Image image(ImgGeometry(20, 10, 4));
    {
      Painter painter(image);
      painter.Fill(Color(0, 0, 0));
      // A spread below 1 leaves rows beyond the lit height: still drawn.
      DrawShadedBar(painter, Rect(0, 0, 20, 10), false, Color(40, 40, 160), 0.5f);
    }
    // Row 6 lies in the lower half, below the five rows a spread of 0.5 gives. Blue is compared
    // because it is the strongest channel of the bar's colour.
    const int left = PixelOf(image, 0, 6).blue();
    const int body = PixelOf(image, 10, 6).blue();
    const int right = PixelOf(image, 19, 6).blue();
    QVERIFY2(left > body && body > right, qPrintable(QString("%1 %2 %3").arg(left).arg(body).arg(right)));
  }

  void colorDistance_data() {
    QTest::addColumn<float>("h1");
    QTest::addColumn<float>("s1");
    QTest::addColumn<float>("l1");
    QTest::addColumn<float>("h2");
    QTest::addColumn<float>("s2");
    QTest::addColumn<float>("l2");
    QTest::addColumn<float>("distance");
    // The 1.0 is the saturation difference alone; the hues differ by 0.8 without effect, since one
    // side has saturation 0.
    QTest::newRow("grey and a colour: no hue term") << 0.9f << 0.0f << 0.5f << 0.1f << 1.0f << 0.5f << 1.0f;
    // Only the hues differ in the next two rows: 0.5 counts fourfold at full saturation, 0.96
    // counts once at half saturation.
    QTest::newRow("two full colours") << 0.0f << 1.0f << 0.5f << 0.5f << 1.0f << 0.5f << 2.0f;
    QTest::newRow("hue not round the circle") << 0.02f << 0.5f << 0.5f << 0.98f << 0.5f << 0.5f << 0.96f;
  }
  void colorDistance() {
    QFETCH(float, h1);
    QFETCH(float, s1);
    QFETCH(float, l1);
    QFETCH(float, h2);
    QFETCH(float, s2);
    QFETCH(float, l2);
    QFETCH(float, distance);
    QCOMPARE(ColorDistance(Hsl(h1, s1, l1), Hsl(h2, s2, l2)), distance);
  }

  void inverseColorIsOpaque() {
    // Each colour channel becomes 255 minus itself, so 200 gives 55; the alpha of 7 is replaced by
    // 255.
    const Color inverse = InverseColor(Color(10, 200, 255, 7));
    QCOMPARE(QColor(inverse), QColor(245, 55, 0, 255));
  }

  void pictureColorsTakeTheMainColoursDarkFirst() {
    KwImage image(ImgGeometry(20, 10, 4));
    QVERIFY(!image.color1.isValid());
    // 120 dark blue pixels, 80 light orange ones.
    FillSplit(image, 80, QColor(255, 200, 120), QColor(0, 0, 160));
    image.PictureColors();
    QVERIFY(image.color1.lightnessF() < image.color2.lightnessF());
    QVERIFY(image.color1.blue() > image.color1.red());
    QVERIFY(image.color2.red() > image.color2.blue());
  }

  void greyPicturesKeepTheMostFrequentCell() {
    KwImage image(ImgGeometry(20, 10, 4));
    // A mid grey is the most frequent cell, then white; the empty coloured
    // cells above them in the order do not count.
    FillSplit(image, 60, QColor(255, 255, 255), QColor(128, 128, 128));
    image.PictureColors();
    QCOMPARE(QColor(image.color2), QColor(255, 255, 255));
    // Equal red and blue mean no tint. The range is wide because the grey need not come back as
    // exactly 128, unlike the white.
    QCOMPARE(image.color1.red(), image.color1.blue());
    QVERIFY2(image.color1.red() > 100 && image.color1.red() < 160, qPrintable(QColor(image.color1).name()));
  }

  void copyOfIsAThreeChannelCopy() {
    // The program plugs the painter into the image library at its start.
    PlugImagePainter();
    Image source(ImgGeometry(6, 4, 4));
    {
      Painter painter(source);
      painter.Fill(Color(10, 120, 230));
    }
    const std::unique_ptr<KwImage> copy = KwImage::CopyOf(source);
    QVERIFY(copy);
    QCOMPARE(copy->Format(), 3);
    QCOMPARE(copy->Width(), 6);
    // PixelOf takes its three-channel branch here, so this also proves that the bytes were
    // reordered and not just copied. The pixel is the last one of the picture.
    QCOMPARE(PixelOf(*copy, 5, 3), QColor(10, 120, 230));
  }
};

ZE4_TEST(TestGameDrawing)
#include "test_GameDrawing.moc"
