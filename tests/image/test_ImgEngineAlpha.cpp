#include <QtCore/QBuffer>
#include <QtGui/QClipboard>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtTest/QtTest>

#include "image/Image.h"
#include "image/QtImgEngine.h"
#include "tests/TestRegistry.h"

// A picture with transparency read into an image without alpha: its
// transparent parts come out as if laid over black, whichever way the picture
// arrives (decoded at its own size, decoded smaller, pasted).
namespace {

enum class Route { Decoded, DecodedSmaller, Pasted };

// A picture of one colour, 8 x 4 pixels, non-premultiplied.
QImage Filled(const QColor& color) {
  QImage picture(8, 4, QImage::Format_ARGB32);
  picture.fill(color);
  return picture;
}

QByteArray Png(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

// Reads the picture into a new image of the channel count by the route.
std::unique_ptr<Image> Arrived(const QImage& picture, int channels, Route route) {
  std::unique_ptr<Image> image(new Image(ImgGeometry(0, 0, channels)));
  if (route == Route::Pasted) {
    QGuiApplication::clipboard()->setImage(picture, QClipboard::Clipboard);
    if (!image->FromClipboard()) return nullptr;
    return image;
  }
  // Not a power-of-two reduction, so the decoded picture is drawn scaled.
  const Size smaller(picture.width() * 3 / 8, picture.height() / 2);
  Error e = image->ReadBuffer(ByteArray(Png(picture)), route == Route::DecodedSmaller ? &smaller : nullptr);
  if (!e.Check()) return nullptr;
  return image;
}

// The colour over black, as the image should hold it.
QColor OverBlack(const QColor& c) {
  const auto over = [&](int v) { return (v * c.alpha() + 127) / 255; };
  return QColor(over(c.red()), over(c.green()), over(c.blue()));
}

bool Near(int a, int b) { return qAbs(a - b) <= 1; }

}  // namespace

Q_DECLARE_METATYPE(Route)

class TestImgEngineAlpha : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QGuiApplication::clipboard()->clear(); }

  void transparencyGoesOverBlack_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<Route>("route");
    QTest::addColumn<QColor>("expected");
    const struct {
      const char* name;
      QColor color;
      QColor expected;
    } colors[] = {
        {"half-transparent green", QColor(0, 255, 0, 128), QColor(0, 128, 0)},
        {"transparent magenta", QColor(255, 0, 255, 0), QColor(0, 0, 0)},
        {"opaque", QColor(10, 200, 30, 255), QColor(10, 200, 30)},
        {"quarter white", QColor(255, 255, 255, 64), QColor(64, 64, 64)},
    };
    const struct {
      const char* name;
      Route route;
    } routes[] = {
        {"decoded", Route::Decoded}, {"decoded smaller", Route::DecodedSmaller}, {"pasted", Route::Pasted}};
    for (const auto& r : routes)
      for (const auto& c : colors)
        QTest::addRow("%s, %s", c.name, r.name) << c.color << r.route << c.expected;
  }
  void transparencyGoesOverBlack() {
    QFETCH(QColor, color);
    QFETCH(Route, route);
    QFETCH(QColor, expected);
    QCOMPARE(OverBlack(color), expected);
    const QImage picture = Filled(color);
    std::unique_ptr<Image> image = Arrived(picture, 3, route);
    QVERIFY(image && image->IsValid());
    for (const QPoint at : {QPoint(0, 0), QPoint(image->Width() - 1, image->Height() - 1)}) {
      const Color got = image->GetPixel(at.x(), at.y());
      const QString seen = QString("(%1, %2, %3)").arg(got.red()).arg(got.green()).arg(got.blue());
      QVERIFY2(Near(got.red(), expected.red()) && Near(got.green(), expected.green()) &&
                   Near(got.blue(), expected.blue()),
               qPrintable(seen));
    }
  }

  // A grey image has no alpha either: it gets the grey of the picture over
  // black, the grey of an opaque picture of the composed colour.
  void greyTakesTheColourOverBlack_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<Route>("route");
    QTest::newRow("half green, decoded") << QColor(0, 255, 0, 128) << Route::Decoded;
    QTest::newRow("half green, pasted") << QColor(0, 255, 0, 128) << Route::Pasted;
    QTest::newRow("transparent white, decoded") << QColor(255, 255, 255, 0) << Route::Decoded;
  }
  void greyTakesTheColourOverBlack() {
    QFETCH(QColor, color);
    QFETCH(Route, route);
    std::unique_ptr<Image> image = Arrived(Filled(color), 1, route);
    std::unique_ptr<Image> reference = Arrived(Filled(OverBlack(color)), 1, Route::Decoded);
    QVERIFY(image && reference);
    QVERIFY2(Near(image->PixelAt(0, 0)[0], reference->PixelAt(0, 0)[0]),
             qPrintable(QString("%1 against %2").arg(image->PixelAt(0, 0)[0]).arg(reference->PixelAt(0, 0)[0])));
  }

  // An image with alpha keeps the picture's colours and alpha as they are.
  void fourChannelsKeepTheAlpha_data() {
    QTest::addColumn<Route>("route");
    QTest::newRow("decoded") << Route::Decoded;
    QTest::newRow("pasted") << Route::Pasted;
  }
  void fourChannelsKeepTheAlpha() {
    QFETCH(Route, route);
    std::unique_ptr<Image> image = Arrived(Filled(QColor(0, 255, 0, 128)), 4, route);
    QVERIFY(image && image->IsValid());
    QVERIFY(image->IsBgr());
    const uchar* bgra = image->PixelAt(3, 2);
    QCOMPARE(QList<int>({bgra[0], bgra[1], bgra[2], bgra[3]}), QList<int>({0, 255, 0, 128}));
  }
};

ZE4_TEST(TestImgEngineAlpha)
#include "test_ImgEngineAlpha.moc"
