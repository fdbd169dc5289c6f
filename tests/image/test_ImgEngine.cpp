/*
 * Tests picture loading, scaling, saving and clipboard use through Image, and in a few places
 * through gImgEngine or QtImgEngine directly. Inputs are made in memory: Halves or Noise draws a
 * picture, Encoded turns it into file bytes, and the tests cut, wrap, encipher or prefix those
 * bytes before loading them from a path, a buffer, a file part or a device. Results are judged by
 * size, status code and exact bytes, or by Hue where lossy coding or scaling blurs the colours.
 * Table-driven tests take their rows from the slot of the same name ending in _data, which Qt Test
 * runs first. The tests share one temporary directory and the log hook, which has to be unhooked
 * again before its list goes out of scope.
 */
#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include "Ze4/sys/File.h"
#include "Ze4/sys/FileEncr.h"
#include "image/Image.h"
#include "image/ImagePart.h"
#include "image/ImgParms.h"
#include "image/QtImgEngine.h"
#include "tests/TestFiles.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/image/ExifTestKit.h"
#include "tests/image/ImageTestKit.h"

namespace {
// Left half red, right half blue: after a turn the halves tell which way.
QImage Halves(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  // The painter is a temporary, so it is destroyed at the end of this statement and has let go of
  // the picture before it is returned. With an odd width the division rounds down and blue gets
  // the extra column.
  QPainter(&picture).fillRect(0, 0, width / 2, height, Qt::red);
  return picture;
}

// Bytes that do not compress away, so that a cut file lacks pixel data.
QImage Noise(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  // qRgb keeps the low eight bits of each value, so the sums wrap round and neighbouring pixels
  // differ strongly. At x = 10, y = 3 red is 370 ^ 33 = 339, kept as 83, green is 210, and blue is
  // 283, kept as 27.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x * 37 ^ y * 11, x * y * 7, x + y * 91));
  return picture;
}

// Encodes through a buffer that writes straight into the returned array. The quality test compares
// text, not pointers, and is case-sensitive: "JPG" gets 95, and other names get -1, the writer's
// default.
QByteArray Encoded(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format, format == QByteArray("JPG") ? 95 : -1);
  return bytes;
}

// 'r' when the pixel is clearly red, 'b' when clearly blue, else '?'.
char Hue(const Image& image, int x, int y) {
  // The wide gap between 80 and 180 lets lossy coding shift a colour without changing the answer,
  // while a pixel blended across the seam, such as (128, 0, 128), gives '?'.
  const Color c = image.GetPixel(x, y);
  if (c.red() > 180 && c.blue() < 80) return 'r';
  if (c.blue() > 180 && c.red() < 80) return 'b';
  return '?';
}

// The log hook is a plain function and cannot carry state, so the list it fills is reached through
// this pointer. It points at a local of the running test and must be null again before that local
// dies.
QStringList* logged = nullptr;
void CaptureLog(const String& line) {
  if (logged) logged->append(line);
}
}  // namespace

// Qt Test calls the private slots by name: initTestCase once at the start, then the tests one by
// one. The directory lives as long as the object and is deleted with its files by the destructor.
// Q_OBJECT in a source file is why the moc output is included at the very end.
class TestImgEngine : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString bigJpeg;

  QString PathOf(const QString& name) const { return dir.filePath(name); }
  // Returns the full path, so that a call can stand directly as the argument of a load.
  QString Write(const QString& name, const QByteArray& bytes) {
    ze4test::WriteFile(PathOf(name), bytes);
    return PathOf(name);
  }
  // The big picture with an Exif orientation, in a file of the given name.
  QString BigWithOrientation(const QString& name, int orientation) {
    // Encoding six megapixels is slow, so it is done on the first call and the bytes are kept for
    // later ones.
    static QByteArray plain;
    if (plain.isEmpty()) plain = Encoded(Halves(3000, 2000), "JPG");
    // The first two bytes of a JPEG are its start marker. The Exif segment goes right behind them
    // and the rest follows unchanged, so files of different orientation hold the same pixel data.
    return Write(name, plain.left(2) + ze4test::ExifSegment(ze4test::OrientationTiff(orientation)) + plain.mid(2));
  }

 private slots:
  void initTestCase() {
    // A failure in initTestCase makes Qt Test skip the tests, which could not write their files
    // without the directory.
    QVERIFY(dir.isValid());
    bigJpeg = BigWithOrientation("big.jpg", 1);
  }

  // The reader shrinks by the largest power of two that stays at least as
  // large as the wanted size.
  void reductionDivisor_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<Size>("wanted");
    QTest::addColumn<int>("divisor");
    // Divided by 4 the picture is 750x500, still covering 400x300; divided by 8 it would be
    // 375x250 and too small.
    QTest::newRow("3000x2000 to 400x300") << QSize(3000, 2000) << Size(400, 300) << 4;
    QTest::newRow("same size") << QSize(3000, 2000) << Size(3000, 2000) << 1;
    QTest::newRow("exactly half") << QSize(3000, 2000) << Size(1500, 1000) << 2;
    // Both sides must stay large enough. The width alone would allow 16, but at 4 the height is
    // 500, below the wanted 1000, so 2 is the limit.
    QTest::newRow("height decides") << QSize(3000, 2000) << Size(100, 1000) << 2;
    QTest::newRow("larger than the picture") << QSize(300, 200) << Size(4000, 4000) << 1;
    // Zero and negative sides set no useful bound, so the reduction stops before a side would
    // vanish: 100 / 64 is 1, and 100 / 128 would be 0.
    QTest::newRow("no height: down to a pixel") << QSize(100, 100) << Size(0, -5) << 64;
  }
  void reductionDivisor() {
    QFETCH(QSize, picture);
    QFETCH(Size, wanted);
    QFETCH(int, divisor);
    QCOMPARE(QtImgEngine::ReductionDivisor(picture, wanted), divisor);
  }

  // The sign of the wanted width chooses fit (positive) or cover (negative).
  void wantedSizeSignRules_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<Size>("wanted");
    QTest::addColumn<Size>("result");
    QTest::newRow("no wanted size") << 1 << Size(0, 0) << Size(3000, 2000);
    // Fit takes the smaller of the two scales: 400/3000 is below 300/2000, and 2000 * 400/3000 =
    // 266.7 rounds to 267.
    QTest::newRow("fit 400x300") << 1 << Size(400, 300) << Size(400, 267);
    // Cover takes the larger scale, here 300/2000 = 0.15, which makes the width 450 and lets it
    // run past the wanted 400.
    QTest::newRow("cover -400x-300") << 1 << Size(-400, -300) << Size(450, 300);
    QTest::newRow("fit, height decides") << 1 << Size(100, 1000) << Size(100, 67);
    // The larger scale is 1000/3000, giving a height of 666.7. The cover result expects 666 where
    // the fit rows round up, so a change to the rounding shows here.
    QTest::newRow("cover, width decides") << 1 << Size(-1000, -100) << Size(1000, 666);
    QTest::newRow("fit never enlarges") << 1 << Size(4000, 4000) << Size(3000, 2000);
    QTest::newRow("cover of a smaller picture") << 1 << Size(-4000, -4000) << Size(3000, 2000);
    // The wanted size applies to the upright picture. Turned, it is 2000x3000, and the smaller
    // scale 400/3000 gives 266.7x400.
    QTest::newRow("turned 6, fit 300x400") << 6 << Size(300, 400) << Size(267, 400);
    // Upright 2000x3000 again: the larger scale is 300/2000, which gives 300x450.
    QTest::newRow("turned 8, cover -300x-400") << 8 << Size(-300, -400) << Size(300, 450);
    QTest::newRow("turned 3, fit 400x300") << 3 << Size(400, 300) << Size(400, 267);
  }
  void wantedSizeSignRules() {
    QFETCH(int, orientation);
    QFETCH(Size, wanted);
    QFETCH(Size, result);
    const QString path = BigWithOrientation(QString("o%1.jpg").arg(orientation), orientation);
    Image image(ImgGeometry(0, 0, 3));
    // A zero width stands for passing no wanted size at all, so that row exercises the null
    // pointer.
    QVERIFY(image.Load(path, wanted.x == 0 ? nullptr : &wanted).Check());
    QCOMPARE(image.Size(), result);
    // The native size is the one stored in the file. It is neither scaled nor turned, and so stays
    // 3000x2000 for orientations 6 and 8 too.
    QCOMPARE(image.NativeSize(), Size(3000, 2000));
    QCOMPARE(image.Source(), String(path));
    QVERIFY(image.IsValid());
  }

  // Orientations 3, 6 and 8 are pure turns and are applied; the mirrored 2, 4, 5 and 7 keep the
  // stored layout and size. A quarter turn to the right brings the red left half to the top, hence
  // "rb" for 6; a turn to the left brings it to the bottom, hence "br" for 8.
  void exifOrientationTurnsThePictureUpright_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<Size>("size");
    QTest::addColumn<QByteArray>("corners");  // top-left, bottom-right
    QTest::newRow("1") << 1 << Size(32, 16) << QByteArray("rb");
    QTest::newRow("2 mirrored: left as stored") << 2 << Size(32, 16) << QByteArray("rb");
    QTest::newRow("3 half turn") << 3 << Size(32, 16) << QByteArray("br");
    QTest::newRow("4 mirrored") << 4 << Size(32, 16) << QByteArray("rb");
    QTest::newRow("5 mirrored") << 5 << Size(32, 16) << QByteArray("rb");
    QTest::newRow("6 quarter right") << 6 << Size(16, 32) << QByteArray("rb");
    QTest::newRow("7 mirrored") << 7 << Size(32, 16) << QByteArray("rb");
    QTest::newRow("8 quarter left") << 8 << Size(16, 32) << QByteArray("br");
  }
  void exifOrientationTurnsThePictureUpright() {
    QFETCH(int, orientation);
    QFETCH(Size, size);
    QFETCH(QByteArray, corners);
    const QByteArray exif = ze4test::ExifSegment(ze4test::OrientationTiff(orientation, orientation % 2 == 0));
    const QString path = Write(QString("small%1.jpg").arg(orientation), ze4test::JpegWith(Halves(32, 16), exif));
    Image image(ImgGeometry(0, 0, 4));
    QVERIFY(image.Load(path).Check());
    QCOMPARE(image.Size(), size);
    QCOMPARE(image.NativeSize(), Size(32, 16));
    // The samples lie a few pixels inside the corners, away from the seam: (4, 4) and (27, 11) for
    // a 32x16 result, (4, 4) and (11, 27) for 16x32. The empty array in front makes the sum a
    // concatenation; two bare chars would be added as numbers.
    QCOMPARE(QByteArray() + Hue(image, 4, 4) + Hue(image, image.Width() - 5, image.Height() - 5), corners);
  }

  // Only the suffix "jpg", in any case, is searched for the orientation.
  void orientationIsReadOnlyForJpgSuffixes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Size>("size");
    QTest::newRow("jpg") << "turned.jpg" << Size(16, 32);
    QTest::newRow("JPG") << "turned2.JPG" << Size(16, 32);
    QTest::newRow("jpeg") << "turned.jpeg" << Size(32, 16);
  }
  void orientationIsReadOnlyForJpgSuffixes() {
    QFETCH(QString, name);
    QFETCH(Size, size);
    // Orientation 6 swaps the sides when it is applied, so the size alone tells whether the tag
    // was read.
    const QByteArray exif = ze4test::ExifSegment(ze4test::OrientationTiff(6));
    Image image(ImgGeometry(0, 0, 3));
    QVERIFY(image.Load(Write(name, ze4test::JpegWith(Halves(32, 16), exif))).Check());
    QCOMPARE(image.Size(), size);
    // From bytes there is no suffix and so no turn.
    QVERIFY(image.LoadFromBuffer(ByteArray(ze4test::JpegWith(Halves(32, 16), exif))).Check());
    QCOMPARE(image.Size(), Size(32, 16));
  }

  // A photo decoded into three channels holds the decoder's own colours,
  // whole and reduced: the bytes of its picture converted to R,G,B.
  void jpegIntoThreeChannelsKeepsTheDecodersBytes_data() {
    QTest::addColumn<int>("divisor");
    QTest::newRow("whole") << 1;
    QTest::newRow("halved") << 2;
  }
  void jpegIntoThreeChannelsKeepsTheDecodersBytes() {
    QFETCH(int, divisor);
    const QByteArray jpeg = Encoded(Noise(64, 48), "JPG");
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The comparison is exact, so the reference has to be decoded the way the engine decodes. Qt's
    // JPEG reader takes a faster, less exact path for a quality below 50, and another setting here
    // could change the bytes.
    reader.setQuality(49);
    if (divisor > 1) reader.setScaledSize(QSize(64 / divisor, 48 / divisor));
    const QImage decoded = reader.read().convertToFormat(QImage::Format_RGB888);
    QVERIFY(!decoded.isNull());
    QByteArray expected;
    // Rows are gathered one at a time because QImage pads its scan lines to four bytes, and that
    // padding must not get into the expected bytes.
    for (int y = 0; y < decoded.height(); ++y)
      expected.append(reinterpret_cast<const char*>(decoded.constScanLine(y)), decoded.width() * 3);

    Image image(ImgGeometry(0, 0, 3));
    const Size wanted(64 / divisor, 48 / divisor);
    QVERIFY(image.LoadFromBuffer(ByteArray(jpeg), divisor > 1 ? &wanted : nullptr).Check());
    QCOMPARE(image.Size(), wanted);
    QVERIFY(!image.IsBgr());
    QVERIFY(ze4test::PixelBytes(image) == expected);
  }

  // Into four channels the decoder fills the image's own pixels where the
  // sizes agree; where the reduced decode is one pixel larger than the half
  // (odd sides) the decoder's own scaled picture is copied. Either way the
  // image holds the decoder's bytes.
  void jpegIntoFourChannelsKeepsTheDecodersBytes_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("divisor");
    QTest::newRow("whole") << QSize(64, 48) << 1;
    QTest::newRow("halved") << QSize(64, 48) << 2;
    QTest::newRow("a quarter") << QSize(64, 48) << 4;
    // 65x49 halved by integer division is 32x24, but the JPEG decoder rounds its reduced sizes up
    // and yields 33x25. That is the mismatch which forces the copying path.
    QTest::newRow("odd sides halved") << QSize(65, 49) << 2;
  }
  void jpegIntoFourChannelsKeepsTheDecodersBytes() {
    QFETCH(QSize, size);
    QFETCH(int, divisor);
    const QByteArray jpeg = Encoded(Noise(size.width(), size.height()), "JPG");
    const Size wanted(size.width() / divisor, size.height() / divisor);
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setQuality(49);
    if (divisor > 1) reader.setScaledSize(QSize(wanted.x, wanted.y));
    // Format_ARGB32 lies in memory as B,G,R,A on a little-endian machine, the order four-channel
    // images use.
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!decoded.isNull());
    QByteArray expected;
    for (int y = 0; y < decoded.height(); ++y)
      expected.append(reinterpret_cast<const char*>(decoded.constScanLine(y)), decoded.width() * 4);

    // An image that held another picture before, of another size.
    Image image(ImgGeometry(7, 5, 4));
    QVERIFY(image.LoadFromBuffer(ByteArray(jpeg), divisor > 1 ? &wanted : nullptr).Check());
    QCOMPARE(image.Size(), wanted);
    QCOMPARE(image.NativeSize(), Size(size.width(), size.height()));
    QVERIFY(ze4test::PixelBytes(image) == expected);
  }

  // Lossless formats come back byte for byte, in each channel layout.
  void pixelLayoutsAfterLoading_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("alpha");  // of the last pixel
    QTest::addColumn<bool>("bgr");
    QTest::addColumn<QByteArray>("pixels");
    // The picture: (10,20,30) (40,50,60) (70,80,90) / (1,2,3) (4,5,6) (7,8,9).
    const QByteArray rgb("\12\24\36\50\62\74\106\120\132\1\2\3\4\5\6\7\10\11", 18);
    // The 23 bytes are six pixels of four bytes without the last alpha. Each row adds its own:
    // '\200' is 128 and '\377' is 255.
    const QByteArray bgra("\36\24\12\377\74\62\50\377\132\120\106\377\3\2\1\377\6\5\4\377\11\10\7", 23);
    QTest::newRow("PNG R,G,B") << QByteArray("PNG") << 3 << 255 << false << rgb;
    QTest::newRow("TIFF R,G,B") << QByteArray("TIFF") << 3 << 255 << false << rgb;
    QTest::newRow("BMP R,G,B") << QByteArray("BMP") << 3 << 255 << false << rgb;
    QTest::newRow("PNG B,G,R,A") << QByteArray("PNG") << 4 << 128 << true << bgra + '\200';
    // TIFF keeps alpha premultiplied, so only opaque pixels come back exact.
    QTest::newRow("TIFF B,G,R,A") << QByteArray("TIFF") << 4 << 255 << true << bgra + '\377';
  }
  void pixelLayoutsAfterLoading() {
    QFETCH(QByteArray, format);
    QFETCH(int, channels);
    QFETCH(int, alpha);
    QFETCH(bool, bgr);
    QFETCH(QByteArray, pixels);
    QImage picture(3, 2, QImage::Format_ARGB32);
    const QRgb colours[] = {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90),
                            qRgb(1, 2, 3),    qRgb(4, 5, 6),    qRgba(7, 8, 9, alpha)};
    for (int i = 0; i < 6; ++i) picture.setPixel(i % 3, i / 3, colours[i]);
    // Dropping the alpha channel before encoding makes the file itself a three-channel picture.
    if (channels == 3) picture = picture.convertToFormat(QImage::Format_RGB32);
    Image image(ImgGeometry(0, 0, channels));
    QVERIFY(image.LoadFromBuffer(ByteArray(Encoded(picture, format))).Check());
    QCOMPARE(image.IsBgr(), bgr);
    QCOMPARE(ze4test::PixelBytes(image), pixels);
    // Bytes have no path, so a load from a buffer leaves the source empty.
    QVERIFY(image.Source().isEmpty());
  }

  void greyPicturesLoadIntoGreyImages() {
    QImage picture(5, 2, QImage::Format_Grayscale8);
    // The values run from 0 to 180 in steps of 20 over two rows of five.
    for (int i = 0; i < 10; ++i) picture.scanLine(i / 5)[i % 5] = uchar(i * 20);
    Image image(ImgGeometry(0, 0, 1));
    QVERIFY(image.LoadFromBuffer(ByteArray(Encoded(picture, "PNG"))).Check());
    // The explicit length is needed because the first pixel is a zero byte, at which a plain C
    // string would end.
    QCOMPARE(ze4test::PixelBytes(image), QByteArray("\0\24\50\74\120\144\170\214\240\264", 10));
    // Scaled, the grey of the drawn picture.
    const Size half(3, 1);
    // Fitting 8x2 into 3x1 uses the scale 3/8, and the height of 0.75 rounds to 1.
    QVERIFY(image.LoadFromBuffer(ByteArray(Encoded(Halves(8, 2), "PNG")), &half).Check());
    QCOMPARE(image.Size(), Size(3, 1));
    // With the weights of Qt's qGray pure red becomes 87 and pure blue 39, so a bound of 40
    // separates the left pixel from the right one.
    QVERIFY(image.Bits()[0] > 40 && image.Bits()[2] < 40);
  }

  // Every format loads at a wanted size.
  void formatsLoadScaled_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("JPEG") << QByteArray("JPG");
    QTest::newRow("PNG") << QByteArray("PNG");
    QTest::newRow("BMP") << QByteArray("BMP");
    QTest::newRow("TIFF") << QByteArray("TIFF");
  }
  void formatsLoadScaled() {
    QFETCH(QByteArray, format);
    const QString path = Write("scaled." + format.toLower(), Encoded(Halves(300, 200), format));
    // The scale is 40/300, which turns the height of 200 into 26.7, rounded to 27.
    const Size wanted(40, 30);
    Image image(path, &wanted, 4);
    QVERIFY(image.IsValid());
    QCOMPARE(image.Size(), Size(40, 27));
    QCOMPARE(image.NativeSize(), Size(300, 200));
    QCOMPARE(QByteArray() + Hue(image, 2, 2) + Hue(image, 37, 24), QByteArray("rb"));
  }

  void jpegIntoFourChannelsIsOpaque_data() {
    QTest::addColumn<Size>("wanted");
    // The size is passed by address even when it is 0x0, which must act like passing none.
    QTest::newRow("copied as decoded") << Size(0, 0);
    QTest::newRow("drawn smaller") << Size(20, 20);
  }
  void jpegIntoFourChannelsIsOpaque() {
    QFETCH(Size, wanted);
    Image image(ImgGeometry(0, 0, 4));
    QVERIFY(image.LoadFromBuffer(ByteArray(Encoded(Halves(32, 16), "JPG")), &wanted).Check());
    // A JPEG has no alpha, so the fourth byte has to be filled in by the load, on the copying path
    // as well as on the drawing one.
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) QCOMPARE(int(image.PixelAt(x, y)[3]), 255);
  }

  // Code 382 stands for bytes in which no picture format is recognised, 361 for a recognised
  // picture whose data cannot be read to the end. The half PNG keeps a good header and so falls in
  // the second group.
  void loadFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::newRow("empty") << "empty.png" << QByteArray() << 382;
    QTest::newRow("text") << "text.png" << QByteArray("this is not a picture") << 382;
    const QByteArray png = Encoded(Noise(64, 64), "PNG");
    QTest::newRow("PNG without half its data") << "half.png" << png.left(png.size() / 2) << 361;
  }
  void loadFailures() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    const QString path = Write(name, bytes);
    QStringList lines;
    // The hook is set just before the load and taken off right after it, ahead of the checks. A
    // failing QVERIFY returns from the method at once, which would otherwise leave the pointer
    // aimed at a destroyed list.
    logged = &lines;
    gImgLogLine = CaptureLog;
    auto image = ze4test::MakeImage(5, 4, 3, 7);
    const QByteArray before = ze4test::PixelBytes(*image);
    Error e = image->Load(path);
    gImgLogLine = nullptr;
    logged = nullptr;
    QVERIFY(ze4test::FailedWith(e, code));
    QCOMPARE(e.Detail(), String(path));
    // The same failure is both returned by Load and kept in the image.
    QVERIFY(ze4test::FailedWith(image->Status(), code));
    // The image keeps its pixels.
    QCOMPARE(ze4test::PixelBytes(*image), before);
    // The decoder's complaint is expected in the log as one line for broken data; for the 382 rows
    // the log is not checked.
    if (code == 361) {
      QCOMPARE(lines.size(), 1);
      QVERIFY2(lines[0].startsWith("ErrReadFile:"), qPrintable(lines[0]));
    }
  }

  void missingFile() {
    const QString path = PathOf("nowhere.jpg");
    // A constructor cannot return an error, so the failed load is found in the image's status,
    // with the path as its detail and a size of 0x0.
    Image image(path, nullptr, 3);
    QVERIFY(ze4test::FailedWith(image.Status(), 357));
    QCOMPARE(image.Status().Detail(), String(path));
    QCOMPARE(image.Size(), Size(0, 0));
    QVERIFY(!image.IsValid());
  }

  // Cut anywhere, a file gives an error or a picture, never a crash.
  void truncatedFiles_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("JPEG") << QByteArray("JPG");
    QTest::newRow("PNG") << QByteArray("PNG");
    QTest::newRow("BMP") << QByteArray("BMP");
    QTest::newRow("TIFF") << QByteArray("TIFF");
  }
  void truncatedFiles() {
    QFETCH(QByteArray, format);
    const QByteArray whole = Encoded(Halves(40, 30), format);
    const QByteArray exif = ze4test::ExifSegment(ze4test::OrientationTiff(6));
    const QByteArray withExif = format == "JPG" ? ze4test::JpegWith(Halves(40, 30), exif) : whole;
    for (const QByteArray& bytes : {whole, withExif}) {
      // The step spreads about forty cuts over the file: for 1000 bytes it is 25, cutting at 1, 26
      // and so on to 976. qMax keeps the step at 1 or more, without which a file under 40 bytes
      // would loop for ever.
      for (int cut = 1; cut < bytes.size(); cut += qMax(1, bytes.size() / 40)) {
        const QString path = Write("cut." + format.toLower(), bytes.left(cut));
        const Size wanted(20, 20);
        // Four channels: a JPEG is decoded into the image's own pixels.
        for (int channels : {3, 4}) {
          Image image(ImgGeometry(0, 0, channels));
          Error e = image.Load(path, &wanted);
          // Either outcome is allowed, since a decoder may accept a cut file and return a partial
          // picture. Success must then come with a valid image that has pixels, and failure with
          // one of the two known codes.
          if (e.Check()) {
            QVERIFY(image.IsValid());
            QVERIFY(image.Width() > 0 && image.Height() > 0);
          } else {
            QVERIFY2(e.IsCode(382) || e.IsCode(361), qPrintable(QString("cut %1: %2").arg(cut).arg(e.Detail())));
          }
        }
      }
    }
  }

  // A picture is judged by the size its header announces before a pixel is
  // decoded: a few kilobytes announcing more than the image takes are
  // refused at once, at no cost, whatever they would have decoded to. A
  // JPEG decoded reduced counts at its reduced size, a picture scaled to
  // cover a wanted size at the size it is scaled to.
  void picturesLargerThanTheLimitAreRefusedFromTheirHeader_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("limit");
    // 0 x 0: none.
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<int>("code");
    const qint64 standard = Image::PictureDecodeLimit;
    QTest::newRow("400 megapixels in 50 KB") << ze4test::ZeroPng(20000, 20000) << standard << QSize(0, 0) << 383;
    // 300x200 is 60000 pixels. At 16 bits a channel they count as 120000, over the limit of
    // 100000, while the 8-bit row below stays at 60000 and passes.
    QTest::newRow("16 bits a channel count twice") << ze4test::ZeroPng(300, 200, 16, 6) << qint64(100000) << QSize(0, 0)
                                                   << 383;
    QTest::newRow("8 bits a channel once") << ze4test::ZeroPng(300, 200, 8, 6) << qint64(100000) << QSize(0, 0) << 0;
    // Drawn as stored this is just 65535 pixels. Covering 200x200 scales the width of 1 by 200 and
    // the height with it, to 200x13107000, so the scaled size is what must be refused.
    QTest::newRow("a thin picture covering a box") << ze4test::ZeroPng(1, 65535) << standard << QSize(-200, -200) << 383;
    QTest::newRow("a thumbnail the size of a photo")
        << ze4test::ZeroPng(4000, 3000) << Image::ThumbnailDecodeLimit << QSize(0, 0) << 383;
    // The product equals the limit exactly, which shows that the limit itself is still allowed.
    QTest::newRow("within the limit") << ze4test::ZeroPng(2000, 1000) << qint64(2000 * 1000) << QSize(0, 0) << 0;
    const QByteArray jpeg = Encoded(Halves(400, 300), "JPG");
    // The JPEG can be decoded at a quarter, so 100x75 = 7500 pixels count and just fit. The PNG
    // row with the same wanted size is refused, because its 120000 pixels must be decoded before
    // they can be scaled.
    QTest::newRow("a JPEG decoded at a quarter") << jpeg << qint64(100 * 75) << QSize(100, 75) << 0;
    QTest::newRow("the same JPEG whole") << jpeg << qint64(100 * 75) << QSize(0, 0) << 383;
    QTest::newRow("the same as PNG, fitted") << Encoded(Halves(400, 300), "PNG") << qint64(100 * 75) << QSize(100, 75)
                                             << 383;
  }
  void picturesLargerThanTheLimitAreRefusedFromTheirHeader() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, limit);
    QFETCH(QSize, wanted);
    QFETCH(int, code);
    // Before the check, the largest of these filled gigabytes.
    ze4test::HeapBudget budget(qint64(256) << 20);
    Image image(ImgGeometry(0, 0, 3));
    // The limit has to be set before the load, since the check happens as soon as the header has
    // been read.
    image.SetDecodeLimit(limit);
    const ::Size size(wanted.width(), wanted.height());
    Error e = image.LoadFromBuffer(ByteArray(bytes), &size);
    // Accepted rows leave here: the memory bound of 1 MiB further down concerns refused pictures,
    // for which no pixels may be made.
    if (code == 0) {
      QVERIFY2(e.Check(), qPrintable(e.Detail()));
      QVERIFY(image.IsValid());
      return;
    }
    QVERIFY2(ze4test::FailedWith(e, code), qPrintable(QString(e.Text())));
    QVERIFY(!image.IsValid());
    // Nothing of its size was made.
    QVERIFY2(budget.PeakUse() < (qint64(1) << 20), qPrintable(QString::number(budget.PeakUse())));
  }

  void noMemoryForThePixelsIsAFailure() {
    Image image(ImgGeometry(0, 0, 3));
    Error e;
    {
      // The block ends the guard's life before the checks, so that they run under normal
      // conditions. The error is declared outside to survive it.
      ze4test::OutOfMemory noMemory;
      e = image.LoadFromBuffer(ByteArray(Encoded(Halves(8, 8), "PNG")));
    }
    QVERIFY(ze4test::FailedWith(e, 356));
    QVERIFY(!image.IsValid());
  }

  void loadSpecs() {
    const QByteArray png = Encoded(Halves(12, 6), "PNG");
    // The picture is placed between filler bytes, so it starts at offset 100 and a wrong offset or
    // length reads something that is no picture.
    const QByteArray container = QByteArray(100, 'x') + png + QByteArray(30, 'y');
    const QString path = Write("box.dat", container);
    const QString length = QString::number(png.size());
    Image image(ImgGeometry(0, 0, 3));

    // A spec starts with "::" and separates path, offset and length by the same sign. The next
    // load names the same stretch through arguments and must give the same result.
    QVERIFY(image.Load("::" + path + "::100::" + length).Check());
    QCOMPARE(image.Size(), Size(12, 6));
    QVERIFY(image.Load(path, nullptr, 100, png.size()).Check());
    QCOMPARE(image.Size(), Size(12, 6));
    // Offset 0 reads the container path as a picture file.
    const QString pngPath = Write("plain.png", png);
    // With offset 0 the length is ignored: 55 bytes would be too few for this PNG, yet the whole
    // file loads and the source is the bare path without the spec's other fields.
    QVERIFY(image.Load("::" + pngPath + "::0::55").Check());
    QCOMPARE(image.Source(), String(pngPath));
    QVERIFY(image.Load("::" + pngPath).Check());
    // Offset 100 with length 0 reads nothing.
    QVERIFY(ze4test::FailedWith(image.Load("::" + path + "::100"), 382));
    // A length past the container's end is a short read, not a huge buffer.
    QVERIFY(ze4test::FailedWith(image.Load("::" + path + "::100::2000000000"), 362));
    // The two failed loads above have left the earlier picture in place.
    QCOMPARE(image.Size(), Size(12, 6));
  }

  void enciphered() {
    const QByteArray png = Encoded(Halves(12, 6), "PNG");
    const QString path = PathOf("secret.dat");
    {
      FileEncr file(path, "k3y", 16);
      QVERIFY(file.Open(File::ModeReadWrite | File::ModeReplace).Check());
      QVERIFY(file.Write(QByteArray(64, 'p').constData(), 64).Check());
      QVERIFY(file.Write(png.constData(), png.size()).Check());
      QVERIFY(file.Close().Check());
    }
    // Sixteen bytes from just behind the eight-byte PNG signature must not be found in the file,
    // which proves that it was written enciphered.
    QVERIFY(ze4test::ReadFile(path).indexOf(png.mid(8, 16)) < 0);
    // In a keyed spec the key follows the path, marked by a leading x. Then come the number given
    // to FileEncr as its third argument, the offset 64 behind the filler, and the length.
    const QString spec = QString("::%1::x%2::%3::%4::%5").arg(path, "k3y").arg(16).arg(64).arg(png.size());
    Image image(spec, nullptr, 3);
    QVERIFY(image.IsValid());
    QCOMPARE(image.Size(), Size(12, 6));
  }

  // A picture inside an enciphered container, read through the part's
  // device a chunk at a time: the reads that cross a chunk's end, go back
  // and stop at the part's end give the plain bytes, and the picture
  // decoded from the device equals the one decoded from its bytes.
  void partDeviceReadsTheDecipheredPart() {
    const QByteArray jpeg = Encoded(Noise(1000, 800), "JPG");
    // The picture must be longer than one chunk of 256 KiB, or the reads below would not cross a
    // chunk's end.
    QVERIFY(jpeg.size() > 300 * 1024);
    const QString path = PathOf("device.dat");
    {
      FileEncr file(path, "k3y", 16);
      QVERIFY(file.Open(File::ModeReadWrite | File::ModeReplace).Check());
      QVERIFY(file.Write(QByteArray(100, 'p').constData(), 100).Check());
      QVERIFY(file.Write(jpeg.constData(), jpeg.size()).Check());
      // The bytes behind the picture let the test notice a device that reads on past the end of
      // its part.
      QVERIFY(file.Write("tail", 4).Check());
      QVERIFY(file.Close().Check());
    }
    FileEncr file(path, "k3y", 16);
    QVERIFY(file.Open(File::ModeRead).Check());
    ImagePartDevice device(file, 100, jpeg.size());
    QVERIFY(device.Status().IsOk());
    QCOMPARE(device.size(), qint64(jpeg.size()));
    // Across the first chunk's end, then back into it, then to the end.
    const qint64 chunk = 256 * 1024;
    QVERIFY(device.seek(chunk - 10));
    // Positions in the device count from the start of the part, not of the file. Of these 30 bytes
    // 10 come from the first chunk and 20 from the second.
    QCOMPARE(device.read(30), jpeg.mid(int(chunk - 10), 30));
    QVERIFY(device.seek(5));
    QCOMPARE(device.read(7), jpeg.mid(5, 7));
    QVERIFY(device.seek(jpeg.size() - 3));
    // Only three bytes are left, so a request for 100 returns those three and nothing of the tail.
    QCOMPARE(device.read(100), jpeg.right(3));
    QVERIFY(device.atEnd());
    QVERIFY(device.seek(0));
    QCOMPARE(device.readAll(), jpeg);

    // readAll left the device at its end, so it has to be wound back before the decoder can read
    // the picture from it.
    QVERIFY(device.seek(0));
    Image streamed(ImgGeometry(0, 0, 4));
    const Size wanted(500, 400);
    QVERIFY(streamed.LoadFromDevice(device, &wanted).Check());
    Image buffered(ImgGeometry(0, 0, 4));
    QVERIFY(buffered.LoadFromBuffer(ByteArray(jpeg), &wanted).Check());
    QCOMPARE(streamed.Size(), Size(500, 400));
    ZE4_COMPARE_IMAGES(streamed, buffered, 0);

    // A part that reaches past the file's end is refused before any read.
    ImagePartDevice beyond(file, 100, jpeg.size() + 5);
    // The tail has four bytes and the part claims five beyond the picture, so it reaches one byte
    // past the end of the file.
    QVERIFY(ze4test::FailedWith(beyond.Status(), 362));
    QVERIFY(!beyond.isOpen());
  }

  void aKeyedSpecLeavesNoKeyBehind_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::newRow("missing package") << "nosuch.dat" << 64 << 100;
    // The container holds 200 bytes, far fewer than the stretch asked for.
    QTest::newRow("stretch past the end") << "secret.dat" << 64 << 2000000;
    QTest::newRow("not a picture") << "secret.dat" << 1 << 40;
    QTest::newRow("whole package") << "secret.dat" << 0 << 0;
  }
  // An add-on entry's load text carries the package key; whatever
  // fails, neither the error the player may see nor the image keeps it.
  void aKeyedSpecLeavesNoKeyBehind() {
    QFETCH(QString, file);
    QFETCH(int, offset);
    QFETCH(int, length);
    const QString key = "Qz7kPw2mLx9";
    {
      FileEncr made(PathOf("secret.dat"), key.toLatin1(), 0);
      // The container is written afresh for each row, including the one that names a file which
      // does not exist. It holds nothing but the letter p, so no stretch of it can load as a
      // picture.
      QVERIFY(made.Open(File::ModeReadWrite | File::ModeReplace).Check());
      QVERIFY(made.Write(QByteArray(200, 'p').constData(), 200).Check());
      QVERIFY(made.Close().Check());
    }
    const QString spec = QString("::%1::x%2::0::%3::%4").arg(PathOf(file), key).arg(offset).arg(length);
    Image image(ImgGeometry(0, 0, 3));
    Error e = image.Load(spec);
    // The rows fail for different reasons, so the test asks just for some error and leaves its
    // code open. What matters is that the key is absent from the text, the detail and the image's
    // source.
    QVERIFY(!e.IsOk());
    QVERIFY2(!QString(e.Text()).contains(key), qPrintable(QString(e.Text())));
    QVERIFY(!QString(e.Detail()).contains(key));
    QVERIFY(!QString(image.Source()).contains(key));
    e.MarkSeen();
  }

  void saving() {
    auto image = ze4test::MakeImage(9, 5, 4, 3);
    // Full opacity keeps premultiplied alpha from altering the colours, so that the pictures read
    // back can be compared with the original pixel by pixel.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x) image->PixelAt(x, y)[3] = 255;
    const QString png = PathOf("saved.png");
    // No format is given in the parameters; the suffix of the path decides, as the PNG signature
    // checked next confirms.
    QVERIFY(gImgEngine->SaveFile(png, image.get(), ImgParms()).Check());
    QVERIFY(ze4test::ReadFile(png).startsWith("\x89PNG"));
    Image back(png, nullptr, 4);
    ZE4_COMPARE_IMAGES(back, *image, 0);

    ByteArray bytes;
    QVERIFY(image->WriteBuffer(bytes, ImgParms()).Check());
    QVERIFY(bytes.startsWith("\xFF\xD8"));  // no format, quality 75: JPEG

    Error e = image->WriteBuffer(bytes, ImgParms().WithFormat("nosuchformat"));
    QVERIFY(ze4test::FailedWith(e, 379));
    QVERIFY(e.Detail().startsWith("Qt:"));

    // A picture the writer refuses leaves the file as it was.
    const QString keep = Write("keep.nosuchformat", "old");
    // The suffix names a format Qt has no writer for. The old content must survive, so the target
    // may not be emptied before the writer has accepted the picture.
    QVERIFY(ze4test::FailedWith(gImgEngine->SaveFile(keep, image.get(), ImgParms()), 379));
    QCOMPARE(ze4test::ReadFile(keep), QByteArray("old"));

    const QString at = Write("at.bin", "0123456789");
    {
      File file(at);
      QVERIFY(file.Open(File::ModeReadWrite).Check());
      // Writing starts at offset 4, so "0123" stays in front and the picture replaces what
      // follows. The block ends the file object before the path is read again.
      QVERIFY(image->WriteToFile(file, 4, ImgParms().WithFormat("png")).Check());
    }
    const QByteArray written = ze4test::ReadFile(at);
    QVERIFY(written.startsWith("0123\x89PNG"));
    Image part(ImgGeometry(0, 0, 4));
    File file(at);
    // The file is handed over without being opened by the test. Offset and length leave out the
    // four old bytes in front of the picture.
    QVERIFY(part.LoadPart(file, nullptr, 4, written.size() - 4).Check());
    ZE4_COMPARE_IMAGES(part, *image, 0);
  }

  void formatList() {
    // The second argument goes between the entries and the third before each one. Both calls
    // expect jpg, png and tif first, in this order.
    const String list = gImgEngine->FormatList(true, ";", "*.");
    QVERIFY2(list.startsWith("*.jpg;*.png;*.tif;"), qPrintable(list));
    QVERIFY(gImgEngine->FormatList(false, ",", "").startsWith("jpg,png,tif,"));
  }

  void clipboard() {
    auto image = ze4test::MakeImage(6, 3, 4, 9);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) image->PixelAt(x, y)[3] = 255;
    // The original is destroyed before the comparison, so a second image is built from the same
    // arguments, with the same opaque alpha, to compare against.
    auto copy = ze4test::MakeImage(6, 3, 4, 9);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) copy->PixelAt(x, y)[3] = 255;
    image->ToClipboard();
    image.reset();  // the clipboard keeps its own picture
    Image pasted(ImgGeometry(0, 0, 4));
    QVERIFY(pasted.FromClipboard());
    ZE4_COMPARE_IMAGES(pasted, *copy, 0);
    // An empty clipboard makes FromClipboard return false instead of reporting a picture.
    QGuiApplication::clipboard()->clear();
    QVERIFY(!pasted.FromClipboard());
  }
};

ZE4_TEST(TestImgEngine)
#include "test_ImgEngine.moc"
