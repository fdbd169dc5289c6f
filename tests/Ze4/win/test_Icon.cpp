/*
 * Checks how icon texts are read, sized and drawn. The parsing tests take a text apart through
 * Icon::ParseSpec, Icon::FilePath and ParseGraphicItem and compare name, colours, rectangle and
 * options. The drawing tests write small path files into a temporary folder, draw them through
 * ComposeIcon or Icon and read single pixels back. Folder and canvas are local to a test, and a
 * painter ends before its canvas is read.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/PainterGraphics.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/PainterTestKit.h"

namespace {

// A triangle filling the lower left half of its square.
const char* const TriangleFile = "<path d=\"M0,0 L0,8 L8,8 z\"/>";
// A square, so that a drawn item covers its whole rectangle.
const char* const SquareFile = "<path d=\"M0,0 H8 V8 H0 z\"/>";

}  // namespace

// Qt Test calls the private slots as tests. A slot with the same name plus "_data" runs first and
// supplies the rows, and QFETCH reads them by column name, so the names in addColumn and QFETCH
// must agree.
class TestIcon : public QObject {
  Q_OBJECT

 private slots:
  void ParsesIconTexts_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("noAntialias");
    // A bare name gets the prefix ":/icons/" and the ending ".png"; the next rows show that a
    // folder or an extension already in the text is kept.
    QTest::newRow("plain name") << "open" << ":/icons/open.png" << "" << "" << QRectF() << false;
    QTest::newRow("svg kept") << "arrow.svg" << ":/icons/arrow.svg" << "" << "" << QRectF() << false;
    QTest::newRow("capital extension kept") << "photo.PNG" << ":/icons/photo.PNG" << "" << "" << QRectF() << false;
    QTest::newRow("folder kept") << "/tmp/x.jpg" << "/tmp/x.jpg" << "" << "" << QRectF() << false;
    // The full form: the name, "#" and a colour, "@" with left, top, width and height, and "/"
    // with options. The capital A among the options turns smoothing off.
    QTest::newRow("colour, rectangle, options")
        << "arrow.svg#ff0000@1,2,30,40/xA" << ":/icons/arrow.svg" << "#ff0000" << "" << QRectF(1, 2, 30, 40) << true;
    QTest::newRow("gradient, third colour ignored")
        << "a.svg#102030#405060#708090" << ":/icons/a.svg" << "#102030" << "#405060" << QRectF() << false;
    QTest::newRow("options without A") << "a.svg/xy" << ":/icons/a.svg" << "" << "" << QRectF() << false;
    QTest::newRow("folder path with options")
        << ":/icons/a.svg/A" << ":/icons/a.svg" << "" << "" << QRectF() << true;
    // The text after the last slash is the name here, not a list of options, so the path still
    // gets its ".png".
    QTest::newRow("resource folder without extension") << ":/icons/open" << ":/icons/open.png" << "" << ""
                                                       << QRectF() << false;
    QTest::newRow("plain name without extension, options") << "open/A" << ":/icons/open.png" << "" << ""
                                                          << QRectF() << true;
    QTest::newRow("blanks around the parts") << " a.svg # 00ff00 @ 0,0,0.5,1 " << ":/icons/a.svg" << "#00ff00" << ""
                                             << QRectF(0, 0, 0.5, 1) << false;
  }
  void ParsesIconTexts() {
    QFETCH(QString, spec);
    QFETCH(QString, path);
    QFETCH(QString, colour);
    QFETCH(QString, second);
    QFETCH(QRectF, rect);
    QFETCH(bool, noAntialias);
    // One call gives the path as its result and the rest through gp. An empty colour column means
    // that the colour must stay unset, and a null rectangle that none was given.
    GraphicsParms gp;
    QCOMPARE(QString(Icon::ParseSpec(String(spec), gp)), path);
    QCOMPARE(gp.useColour.IsSet(), !colour.isEmpty());
    if (!colour.isEmpty()) QCOMPARE(QColor(gp.colour).name(), colour);
    QCOMPARE(gp.gradient.IsSet(), !second.isEmpty());
    if (!second.isEmpty()) QCOMPARE(QColor(gp.colour2).name(), second);
    QCOMPARE(QRectF(gp.rect), rect);
    QCOMPARE(gp.noAntialias.IsSet(), noAntialias);
    QCOMPARE(QString(Icon::FilePath(String(spec))), path);
  }

  void SizesIcons_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("glyph at scale 1.5") << "g.svg" << QSize(20, 16) << 1.5f << QSize(48, 48);
    QTest::newRow("bitmap at twice its size") << "b.png" << QSize(0, 0) << 2.0f << QSize(20, 12);
    QTest::newRow("bitmap stretched") << "b.png" << QSize(20, 16) << 1.0f << QSize(20, 16);
    QTest::newRow("bitmap as it is") << "b.png" << QSize(0, 0) << 1.0f << QSize(10, 6);
  }
  // A row picks the glyph or the 10 x 6 bitmap. With size 0 x 0 the bitmap's own size times the
  // scale counts: 10 x 6 at 2.0 gives 20 x 12. A given size of 20 x 16 replaces it.
  void SizesIcons() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(float, scale);
    QFETCH(QSize, expected);
    QTemporaryDir dir;
    QImage bitmap(10, 6, QImage::Format_ARGB32);
    bitmap.fill(Qt::red);
    QVERIFY(bitmap.save(dir.filePath("b.png")));
    ze4test::WriteFile(dir.filePath("g.svg"), "<path d=\"M0,0 L4,0 L4,4z\"/>");
    const Icon icon(String(dir.filePath(file)), Size(size.width(), size.height()), scale);
    QVERIFY(!icon.isNull());
    // An icon that lists no sizes is asked through actualSize instead; the request of 1000 x 1000
    // is larger than the expected sizes, so it does not limit the answer.
    QCOMPARE(icon.availableSizes().value(0, icon.actualSize(QSize(1000, 1000))), expected);
  }

  void ParsesGraphicItems() {
    GraphicItem item;
    QVERIFY(ParseGraphicItem(String("a.svg#ff0000#0000ff@0.5,0,0.5,1"), item));
    QCOMPARE(QString(item.name), QString(":/icons/a.svg"));
    QVERIFY(item.hasRect);
    QCOMPARE(QRectF(item.fractions), QRectF(0.5, 0, 0.5, 1));
    QVERIFY(item.hasColor);
    QCOMPARE(QColor(item.first), QColor(255, 0, 0));
    QCOMPARE(QColor(item.second), QColor(0, 0, 255));
    QVERIFY(item.gradient);
    GraphicItem plain;
    QVERIFY(ParseGraphicItem(String("b"), plain));
    QVERIFY(!plain.hasRect && !plain.hasColor && !plain.gradient);
    // An empty item, as between two "+", is skipped.
    QVERIFY(!ParseGraphicItem(String(" "), plain));
    QVERIFY(!ParseGraphicItem(String("#ff0000"), plain));
  }

  // Items joined by "+" are drawn one over the other into the fractions of
  // the picture they give, in their colour or gradient.
  void ComposesDescriptions() {
    QTemporaryDir dir;
    ze4test::WriteFile(dir.filePath("sq.svg"), SquareFile);
    ze4test::WriteFile(dir.filePath("tri.svg"), TriangleFile);
    const QString sq = dir.filePath("sq.svg"), tri = dir.filePath("tri.svg");
    auto image = ze4test::Canvas(32, 32);
    {
      Painter painter(*image);
      painter.Fill(Color(9, 9, 9, 255));
      // On the 32 x 32 canvas the rectangle 0.5,0,0.5,0.5 covers x 16 to 31 and y 0 to 15, and
      // 0,0.75,0.25,0.25 covers x 0 to 7 and y 24 to 31. The blank item between two "+" must not
      // disturb the one after it.
      ComposeIcon(painter, String(sq + "#ffff00#0000ff+" + tri + "#ff0000@0.5,0,0.5,0.5+ +" + sq +
                                  "@0,0.75,0.25,0.25/A"));
    }
    // The old picture is gone; the gradient runs from the second colour at
    // the top to the first at the bottom.
    QVERIFY(ze4test::PixelOf(*image, 1, 0).blue() > 200);
    // Row 20 is about 64 percent of the way down, where an even run from blue to yellow has a red
    // of about 163.
    QVERIFY(ze4test::PixelOf(*image, 1, 20).red() > 150);
    // This point is in the triangle's rectangle but above its diagonal, so the gradient beneath
    // still shows.
    QVERIFY(ze4test::PixelOf(*image, 20, 1).blue() > 200);
    QCOMPARE(ze4test::PixelOf(*image, 17, 14), QColor(255, 0, 0));
    // An item without a colour takes the default one.
    QCOMPARE(ze4test::PixelOf(*image, 3, 29), QColor(gGraphicItemHooks.defaultColor));
    ZE4_COMPARE_GOLDEN(QtImgEngine::View(*image), "icon_composed");
  }

  // "/A" draws that item's edges hard; the item after it is smooth again.
  void OptionADrawsWithoutAntialiasing() {
    QTemporaryDir dir;
    ze4test::WriteFile(dir.filePath("tri.svg"), TriangleFile);
    const QString tri = dir.filePath("tri.svg");
    auto image = ze4test::Canvas(40, 20);
    {
      Painter painter(*image);
      ComposeIcon(painter, String(tri + "@0,0,0.5,1/A+" + tri + "@0.5,0,0.5,1"));
    }
    // Counts the pixels of a 20 x 20 half that are neither clear nor opaque. A hard edge leaves
    // none; a smoothed diagonal leaves some.
    auto partial = [&](int x0) {
      int n = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = x0; x < x0 + 20; ++x) {
          const int a = ze4test::PixelOf(*image, x, y).alpha();
          if (a > 0 && a < 255) ++n;
        }
      return n;
    };
    QCOMPARE(partial(0), 0);
    QVERIFY(partial(20) > 0);
  }

  void GlyphIconIsDrawn() {
    QTemporaryDir dir;
    ze4test::WriteFile(dir.filePath("sq.svg"), SquareFile);
    const Icon icon(String(dir.filePath("sq.svg") + "#ff0000"), Size(0, 0), 1.0f);
    const QImage picture = icon.pixmap(32, 32).toImage();
    QCOMPARE(picture.size(), QSize(32, 32));
    QCOMPARE(picture.pixelColor(16, 16), QColor(255, 0, 0));
  }

  void MissingResourceGivesEmptyIcon() {
    // A missing file must give a null icon with a given size as well as with the size left to the
    // bitmap.
    QVERIFY(Icon(String("/nonexistent/none.png"), Size(20, 20), 1.0f).isNull());
    QVERIFY(Icon(String("/nonexistent/none.png"), Size(0, 0), 2.0f).isNull());
  }
};

ZE4_TEST(TestIcon)
#include "test_Icon.moc"
