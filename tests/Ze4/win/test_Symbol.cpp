/*
 * Checks the drawing of named symbols: built-in signs, pictures and glyphs from the resources, and
 * glyph files from a folder. The pictures and glyphs are packed by Qt's resource compiler when the
 * tests start and registered for as long as they run. Most tests draw on a transparent image, so
 * any pixel that is not transparent comes from the symbol. Because the pen width depends on the
 * screen's pixel size, tests that rely on it fix that size first.
 */
#include <QtCore/QLibraryInfo>
#include <QtCore/QProcess>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/cUi.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/PainterTestKit.h"

namespace {

// A bare path element without an svg root around it; the tests expect it to be drawn as it stands.
const char* const ArrowFile = "<path d=\"M 5,9 0,4 H 3 V 0 h 4 v 4 h 3 z\"/>";

// Screens with a known pixel size, put back afterwards.
class MmPerPixel {
 public:
  // The old values are read in the initializer list, before the body overwrites them. Inside the
  // body "mm" is the parameter and hides the member of the same name.
  explicit MmPerPixel(float mm) : mm(RelDim::MmPerPixel()), diagonal(RelDim::DiagonalPixels()) {
    RelDim::SetStaticValues(mm, 1000);
  }
  // Here "mm" is the member, so the value found at construction goes back.
  ~MmPerPixel() { RelDim::SetStaticValues(mm, diagonal); }

 private:
  float mm, diagonal;
};

// A new QImage has undefined content, so the fill is needed before anything is drawn or compared.
QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

bool IsBlank(const QImage& image) { return image == Blank(image.width(), image.height()); }

}  // namespace

class TestSymbol : public QObject {
  Q_OBJECT

  QTemporaryDir resourceDir;
  // Stays empty if the resource compiler is missing, and cleanupTestCase() then has nothing to
  // unregister.
  QString resourceFile;

  // Draws one symbol on its own transparent picture.
  QImage Drawn(const QSize& size, const RectF& q, const QString& symbol, bool* drew = nullptr) {
    QImage image = Blank(size.width(), size.height());
    cUi ui;
    Painter painter(image);
    const bool result = ui.DrawSymbol(painter, q, String(symbol), Color(30, 60, 200));
    if (drew) *drew = result;
    return image;
  }

 private slots:
  // The built-in icons of these tests: a picture and a glyph under ":/icons/".
  void initTestCase() {
    const QString rcc = QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc";
    // A skip in initTestCase() skips all tests of this class, as they share these resources.
    if (!QFile::exists(rcc)) QSKIP("Qt's resource compiler is not installed");
    QImage dot(10, 10, QImage::Format_ARGB32);
    dot.fill(QColor(0, 200, 0));
    QVERIFY(dot.save(resourceDir.filePath("ze4test-dot.png")));
    ze4test::WriteFile(resourceDir.filePath("ze4test-arrow.svg"), ArrowFile);
    ze4test::WriteFile(resourceDir.filePath("r.qrc"),
                       "<RCC><qresource prefix=\"/icons\"><file>ze4test-dot.png</file>"
                       "<file>ze4test-arrow.svg</file></qresource></RCC>");
    resourceFile = resourceDir.filePath("r.rcc");
    QProcess run;
    run.setWorkingDirectory(resourceDir.path());
    // The relative names are looked up in the working directory set above. The binary form can be
    // registered at run time without being linked in.
    run.start(rcc, {"-binary", "r.qrc", "-o", resourceFile});
    // Fails both when the process cannot start and when it takes longer than 30 seconds; only
    // after this does the exit code mean anything.
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 0);
    QVERIFY(QResource::registerResource(resourceFile));
  }
  void cleanupTestCase() {
    if (!resourceFile.isEmpty()) QResource::unregisterResource(resourceFile);
  }

  // Every symbol kind side by side, 4 pixels to the millimetre.
  void DrawsSymbols() {
    const MmPerPixel screen(0.25f);
    // The last two names come from the registered resources: the glyph is given with its ending,
    // the picture without.
    const QStringList symbols = {"+", "x", "-", "V", "v", "<", ">", "Q", "i", "?", "ze4test-arrow.svg", "ze4test-dot"};
    QImage strip = Blank(40 * symbols.size(), 40);
    cUi ui;
    {
      Painter painter(strip);
      // Each symbol has a cell of 40 pixels with a margin of 4, so the third one starts at x = 84
      // and is 32 wide.
      for (int i = 0; i < symbols.size(); ++i)
        QVERIFY2(ui.DrawSymbol(painter, RectF(40.0f * i + 4, 4, 32, 32), String(symbols[i]), Color(30, 60, 200)),
                 qPrintable(symbols[i]));
    }
    ZE4_COMPARE_GOLDEN(strip, "symbols");
  }

  void SymbolsThatLookAlikeOrNot() {
    const MmPerPixel screen(0.25f);
    const RectF q(2, 2, 28, 28);
    QCOMPARE(Drawn(QSize(32, 32), q, "x"), Drawn(QSize(32, 32), q, "X"));
    QVERIFY(Drawn(QSize(32, 32), q, "V") != Drawn(QSize(32, 32), q, "v"));
  }

  // The pen is the larger of 1 mm and an eighth of the shorter side: counted
  // as the rows that the minus sign covers at its middle.
  void PenWidth_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<float>("mmPerPixel");
    QTest::addColumn<int>("width");
    // 1 mm is 1 / 0.25 = 4 pixels, more than 16 / 8 = 2.
    QTest::newRow("1 mm wins on a small symbol") << QRectF(0, 0, 16, 16) << 0.25f << 4;
    // 60 / 8 = 7.5 pixels, more than the 4 of 1 mm. A band that high around y = 30.5 covers seven
    // rows fully; the alpha limit of 200 leaves out the partly covered rows at its edges.
    QTest::newRow("an eighth of the shorter side") << QRectF(0, 0.5, 100, 60) << 0.25f << 7;
    // 1 mm is a single pixel here, so 16 / 8 = 2 wins.
    QTest::newRow("coarse screen") << QRectF(0, 0, 16, 16) << 1.0f << 2;
  }
  void PenWidth() {
    QFETCH(QRectF, rect);
    QFETCH(float, mmPerPixel);
    QFETCH(int, width);
    const MmPerPixel screen(mmPerPixel);
    const QImage image = Drawn(QSize(110, 70), RectF(rect), "-");
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
      if (image.pixelColor(int(rect.center().x()), y).alpha() > 200) ++rows;
    QCOMPARE(rows, width);
  }

  void NamesWithoutSymbol_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("painted");
    QTest::newRow("unknown name, no picture") << "ze4test-none" << false << false;
    // Symbols are case-sensitive: a lowercase q is looked up as a picture.
    QTest::newRow("lowercase q") << "q" << false << false;
    QTest::newRow("picture of the icons") << "ze4test-dot" << true << true;
    QTest::newRow("glyph of the icons") << "ze4test-arrow.svg" << true << true;
    // Only a missing picture is reported.
    QTest::newRow("missing glyph") << "ze4test-none.svg" << true << false;
  }
  void NamesWithoutSymbol() {
    QFETCH(QString, name);
    QFETCH(bool, result);
    QFETCH(bool, painted);
    // Starts as the opposite of the expected result, so the test also fails if Drawn() never
    // writes it.
    bool drew = !result;
    const QImage image = Drawn(QSize(32, 32), RectF(0, 0, 32, 32), name, &drew);
    QCOMPARE(drew, result);
    QCOMPARE(!IsBlank(image), painted);
  }

  // A glyph name with a folder is read from there; the painter is left as
  // it was found.
  void GlyphFromAFolder() {
    QTemporaryDir dir;
    ze4test::WriteFile(dir.filePath("a.svg"), ArrowFile);
    QImage image = Blank(32, 32);
    cUi ui;
    {
      Painter painter(image);
      QPainter& qp = *painter.Qp();
      // The shifted origin and the unusual pen differ from a painter's defaults, so a drawing that
      // merely reset them would be noticed.
      qp.translate(1, 0);
      const QTransform before = qp.transform();
      const QPen pen(QColor(1, 2, 3), 5);
      qp.setPen(pen);
      QVERIFY(ui.DrawSymbol(painter, RectF(0, 0, 30, 30), String(dir.filePath("a.svg")), Color(200, 0, 0)));
      QCOMPARE(qp.transform(), before);
      QCOMPARE(qp.pen(), pen);
      QVERIFY(!qp.testRenderHint(QPainter::Antialiasing));
    }
    // Read after the painter has ended. The shift by 1 puts the centre of the 30-pixel square near
    // this pixel, well inside the arrow, where the colour is undiluted.
    QCOMPARE(image.pixelColor(16, 16), QColor(200, 0, 0));
  }
};

ZE4_TEST(TestSymbol)
#include "test_Symbol.moc"
