/*
 * Checks SVG glyphs from single numbers up to painted pixels. The parsing and loading tests turn a
 * QPainterPath into text and compare that, so a failure shows the whole outline. The drawing tests
 * write a small SVG into a temporary folder, paint it through DrawGlyph into a transparent image,
 * then look at pixels or a golden picture. Eviction is tested on a private cache driven by a fake
 * clock, whereas DrawGlyph works with the shared GlyphCache::Program(), whose entries can outlast
 * the test that caused them.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <limits>

#include "Ze4/win/controls/Glyph.h"
#include "Ze4/win/controls/Painter.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/PainterTestKit.h"

namespace {

// Eight significant digits hide binary rounding: 5 + 2.99 prints as 7.99, so expected outlines can
// be written by hand.
QString Num(double v) { return QString::number(v, 'g', 8); }

// The path's elements as text: "M x,y", "L x,y" and "C x,y x,y x,y".
QString PathText(const QPainterPath& path) {
  QStringList out;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QString xy = Num(e.x) + "," + Num(e.y);
    if (e.isMoveTo()) out << "M" + xy;
    else if (e.isLineTo()) out << "L" + xy;
    else if (e.isCurveTo()) {
      // QPainterPath stores a cubic as three consecutive elements: the first control point, marked
      // as the curve, then the second control point and the end point as plain data. All three go
      // into one "C" item, and the index skips the two data elements.
      const QPainterPath::Element a = path.elementAt(i + 1), b = path.elementAt(i + 2);
      out << "C" + xy + " " + Num(a.x) + "," + Num(a.y) + " " + Num(b.x) + "," + Num(b.y);
      i += 2;
    }
  }
  return out.join(' ');
}

// Shared by every user of FakeClock, so a test sets its own start value before the first Tick.
qint32 fakeNow = 0;
qint32 FakeClock() { return fakeNow; }
// The program clock's 32-bit count wraps; so does the fake one.
void Tick() { fakeNow = qint32(quint32(fakeNow) + 1u); }

const char* const ArrowFile = "<svg><path d=\"M 5,9 0,4 H 3 V 0 h 4 v 4 h 3 z\"/></svg>\n";

}  // namespace

// Qt Test runs a slot once for each row that its _data namesake adds, and QFETCH picks the columns
// by name.
class TestGlyph : public QObject {
  Q_OBJECT

 private slots:
  void ReadsNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // The position just after the last character consumed, which is where the next read would
    // start.
    QTest::addColumn<int>("end");
    QTest::newRow("sign splits") << "10-5" << 10.0 << 2;
    QTest::newRow("second point splits") << ".5.5" << 0.5 << 2;
    QTest::newRow("trailing point") << "5." << 5.0 << 2;
    QTest::newRow("exponent") << "1.5e2" << 150.0 << 5;
    QTest::newRow("negative exponent") << "-2E-1," << -0.2 << 5;
    QTest::newRow("plus dropped") << "+7" << 7.0 << 2;
    QTest::newRow("sign alone") << "-x" << 0.0 << 1;
    // The "e" is consumed even though no digits follow: the value stays 1 and reading ends at 2,
    // on the blank.
    QTest::newRow("exponent without digits") << "1e " << 1.0 << 2;
    QTest::newRow("ten characters") << "123456789.5" << 123456789.5 << 11;
    QTest::newRow("long fraction") << "0.000000001" << 1e-9 << 11;
    // Only the first 255 of the 300 nines are read, and the rest are left for the next read.
    QTest::newRow("cut at 255") << QString(300, '9') << 9.999999999999999e254 << 255;
  }
  void ReadsNumbers() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, end);
    int pos = 0;
    const double got = ReadNumber(String(text), pos);
    // The tolerance is relative, so 1e-9 is checked as strictly as 1e254. For an expected 0 it
    // shrinks to nothing and the result must be exactly zero.
    QVERIFY2(qAbs(got - value) <= qAbs(value) * 1e-12, qPrintable(Num(got)));
    QCOMPARE(pos, end);
  }

  void ParsesPathData_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("elements");
    QTest::addColumn<bool>("ok");
    QTest::newRow("pairs after a move are lines")
        << "M 5,9 0,4 H 3 V 0 h 4 v 4 h 3 z" << "M5,9 L0,4 L3,4 L3,0 L7,0 L7,4 L10,4 L5,9" << true;
    // All three points of a relative curve count from where the segment starts, here 5,7.99, and
    // not from the previous control point: -1.99,0.01 gives 3.01,8 and -2,0 gives 3,7.99.
    QTest::newRow("relative from each segment's start")
        << "m 5,5 v 2.99 c 0,0 -1.99,0.01 -2,0" << "M5,5 L5,7.99 C5,7.99 3.01,8 3,7.99" << true;
    QTest::newRow("relative implicit lines") << "m1,1 2,2 3,3" << "M1,1 L3,3 L6,6" << true;
    // A sign or a second point ends a number, so "10-5" is the pair 10,-5 and ".5.5" the pair
    // 0.5,0.5.
    QTest::newRow("numbers without separators") << "M10-5L.5.5" << "M10,-5 L0.5,0.5" << true;
    QTest::newRow("exponents and plus") << "M1.5e2,1E-1 L+4+5" << "M150,0.1 L4,5" << true;
    // An arc makes the parse fail, but what came before it stays in the path; L9,9 after it is not
    // reached.
    QTest::newRow("arc stops, earlier segments stay")
        << "M0,0 L4,0 A 1 1 0 0 1 5 5 L9,9" << "M0,0 L4,0" << false;
    QTest::newRow("closing quote and line breaks") << "M0,0 L4,0\"\r\n" << "M0,0 L4,0" << true;
    // The leading "a" is also the letter of a relative arc, yet with no number after it the parse
    // still succeeds. The second element in LoadsFiles has an id of the same kind.
    QTest::newRow("another attribute before d") << "a\" d=\"M1,2 L3,4\"" << "M1,2 L3,4" << true;
    QTest::newRow("odd number for a line skipped") << "M0,0 L4,0 5" << "M0,0 L4,0" << true;
    // A cubic needs six numbers and has four here. It is dropped whole, without failing, and the
    // line that follows starts from 0,0.
    QTest::newRow("short curve dropped") << "M0,0 C1,1 2,2 L5,5" << "M0,0 L5,5" << true;
    // The missing first control point is the previous second one mirrored about the current point:
    // 2,1 about 2,0 gives 2,-1.
    QTest::newRow("smooth cubic reflects") << "M0,0 C0,1 2,1 2,0 S4,-1 4,0"
                                           << "M0,0 C0,1 2,1 2,0 C2,-1 4,-1 4,0" << true;
    QTest::newRow("smooth cubic alone starts at the point") << "M1,1 S2,2 3,1" << "M1,1 C1,1 2,2 3,1" << true;
    // Qt keeps quadratics as cubics: controls at 2/3 of the way to the control point.
    QTest::newRow("quadratic and smooth quadratic") << "M0,0 Q3,3 6,0 T12,0"
                                                    << "M0,0 C2,2 4,2 6,0 C8,-2 10,-2 12,0" << true;
    // After z the current point is 1,1 again, so l1,1 ends at 2,2. The extra M1,1 is there because
    // Qt begins a new subpath once one is closed.
    QTest::newRow("close returns to the subpath start") << "M1,1 L5,1 z l1,1" << "M1,1 L5,1 L1,1 M1,1 L2,2" << true;
    QTest::newRow("empty") << "" << "" << true;
    QTest::newRow("only blanks and letters") << "  x y " << "" << true;
    QTest::newRow("number first") << "5 5" << "" << false;
    QTest::newRow("sign at the end") << "M1,1 L-" << "M1,1" << true;
  }
  void ParsesPathData() {
    QFETCH(QString, text);
    QFETCH(QString, elements);
    QFETCH(bool, ok);
    QPainterPath path;
    // The path is compared even where false is expected, since a failed parse must leave the
    // segments it had already read.
    QCOMPARE(ParsePathData(String(text), path), ok);
    QCOMPARE(PathText(path), elements);
  }

  void LoadsFiles_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("elements");
    QTest::addColumn<float>("scale");
    QTest::newRow("two elements, one outline")
        << QByteArray("<svg>\n<path d=\"M0,0 L2,0 L2,2z\"/>\n<path id=\"a\" d=\"M5,5 L6,6\"/>\n</svg>")
        << "M0,0 L2,0 L2,2 L0,0 M5,5 L6,6" << 1.0f;
    QTest::newRow("scale on the first line") << QByteArray("scale=.8\n<path d=\"M1,1 L2,2\"/>") << "M1,1 L2,2"
                                             << 0.8f;
    // The scale counts only at the very start of the file; elsewhere the file still loads with its
    // outline, but Scale() is 0.
    QTest::newRow("scale not first draws at size 0") << QByteArray("<svg scale=2><path d=\"M1,1 L2,2\"/>")
                                                     << "M1,1 L2,2" << 0.0f;
    QTest::newRow("element cut short") << QByteArray("<path d=\"M1,1 L2,2") << "M1,1 L2,2" << 1.0f;
    // Without path data loading still succeeds and gives one empty path, unlike a missing file,
    // which gives none.
    QTest::newRow("no path data") << QByteArray("<svg/>") << "" << 1.0f;
  }
  void LoadsFiles() {
    QFETCH(QByteArray, data);
    QFETCH(QString, elements);
    QFETCH(float, scale);
    QTemporaryDir dir;
    ze4test::WriteFile(dir.filePath("g.svg"), data);
    SvgGlyph g(String(dir.filePath("g.svg")), String());
    QVERIFY(g.Status().IsOk());
    QCOMPARE(g.PathCount(), 1);
    QCOMPARE(PathText(*g.PathAt(0)), elements);
    QCOMPARE(g.Scale(), scale);
  }

  void MissingFileFails() {
    SvgGlyph g(String("/nonexistent/ze4/glyph.svg"), String());
    QVERIFY(!Error(g.Status()).Check());
    QCOMPARE(g.PathCount(), 0);
  }

  void CacheDropsLeastRecentlyUsed_data() {
    QTest::addColumn<qint32>("start");
    QTest::newRow("plain") << qint32(1000);
    // The count passes from the largest value to the smallest while the
    // cache fills: the glyphs used before the wrap are still the older ones.
    QTest::newRow("across the clock's wrap") << qint32(std::numeric_limits<qint32>::max() - 50);
  }
  // The cache holds 99 glyphs at most, so the loop fills it exactly and the next new name must
  // push one out.
  void CacheDropsLeastRecentlyUsed() {
    QFETCH(qint32, start);
    GlyphCache cache(&FakeClock);
    fakeNow = start;
    QTemporaryDir dir;
    ze4test::WriteFile(dir.filePath("g.svg"), ArrowFile);
    const String file(dir.filePath("g.svg"));
    GlyphCache::GlyphRef held;
    for (int i = 0; i < 99; ++i) {
      // One tick per insertion gives each glyph its own time of use, which leaves no doubt about
      // which is oldest.
      Tick();
      GlyphCache::GlyphRef g(new SvgGlyph(file, String()));
      // A second reference to n000, kept to show later that eviction drops the cache's reference
      // and not the glyph itself.
      if (i == 0) held = g;
      cache.Insert(String(QString("n%1").arg(i, 3, 10, QChar('0'))), g);
    }
    QCOMPARE(cache.Count(), 99);
    // n000 is the oldest, but used again; n001 is then the least recent.
    Tick();
    // Find counts as a use: it renews the time of n000, which is why the next insertion takes n001
    // instead.
    QVERIFY(cache.Find(String("n000")));
    Tick();
    cache.Insert(String("zz"), GlyphCache::GlyphRef(new SvgGlyph(file, String())));
    QCOMPARE(cache.Count(), 99);
    QVERIFY(cache.Holds(String("n000")));
    QVERIFY(!cache.Holds(String("n001")));
    QVERIFY(cache.Holds(String("zz")));
    // A new name that sorts first and ties on time with others still stays.
    cache.Insert(String("a"), GlyphCache::GlyphRef(new SvgGlyph(file, String())));
    QVERIFY(cache.Holds(String("a")));
    QCOMPARE(cache.Count(), 99);
    // A glyph someone still holds outlives its entry.
    for (int i = 0; i < 120; ++i) {
      // 120 insertions are more than the 99 places, so everything put in earlier is gone,
      // including the renewed n000.
      Tick();
      cache.Insert(String(QString("m%1").arg(i)), GlyphCache::GlyphRef(new SvgGlyph(file, String())));
    }
    QVERIFY(!cache.Holds(String("n000")));
    QCOMPARE(PathText(*held->PathAt(0)).left(4), QString("M5,9"));
  }

  void DrawsIntoRectangle_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("mirrorX");
    QTest::addColumn<QString>("golden");
    QTest::newRow("arrow") << QRectF(2, 2, 20, 20) << 0 << "glyph_arrow";
    QTest::newRow("arrow mirrored") << QRectF(2, 4, 12, 16) << 1 << "glyph_arrow_mirrored";
  }
  void DrawsIntoRectangle() {
    QFETCH(QRectF, rect);
    QFETCH(int, mirrorX);
    QFETCH(QString, golden);
    QTemporaryDir dir;
    ze4test::WriteFile(dir.filePath("arrow.svg"), ArrowFile);
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      // The inner block destroys the painter before the image is compared.
      Painter painter(image);
      QPainter& qp = *painter.Qp();
      // A shifted transform and a green brush differ from both the defaults and the glyph's red,
      // so a state that was reset rather than restored would show up below.
      qp.translate(0.5, 0);
      const QTransform before = qp.transform();
      qp.setBrush(Qt::green);
      GraphicsParms gp;
      gp.rect = RectF(rect);
      gp.mirror = Point(mirrorX, 0);
      gp.colour = Color(200, 0, 0);
      DrawGlyph(painter, String(dir.filePath("arrow.svg")), gp);
      // The painter is left as it was found.
      QCOMPARE(qp.transform(), before);
      QCOMPARE(qp.brush().color(), QColor(Qt::green));
    }
    ZE4_COMPARE_GOLDEN(image, golden);
  }

  // A lower-left triangle in the top-left quarter, mirrored within the
  // whole 24 x 24 picture.
  void MirrorsWithinTheDevice_data() {
    QTest::addColumn<QPoint>("mirror");
    QTest::addColumn<QPoint>("painted");
    QTest::addColumn<QPoint>("empty");
    QTest::newRow("as it is") << QPoint(0, 0) << QPoint(1, 10) << QPoint(10, 1);
    // Mirroring uses the full width of 24, so column 1 becomes 23 - 1 = 22. Mirroring within the
    // 12-pixel rectangle would give column 10 instead.
    QTest::newRow("left to right") << QPoint(1, 0) << QPoint(22, 10) << QPoint(13, 1);
    QTest::newRow("top to bottom") << QPoint(0, 1) << QPoint(1, 13) << QPoint(10, 22);
    QTest::newRow("both") << QPoint(1, 1) << QPoint(22, 13) << QPoint(13, 22);
  }
  void MirrorsWithinTheDevice() {
    QFETCH(QPoint, mirror);
    QFETCH(QPoint, painted);
    QFETCH(QPoint, empty);
    QTemporaryDir dir;
    ze4test::WriteFile(dir.filePath("t.svg"), "<path d=\"M0,0 L0,8 L8,8 z\"/>");
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      Painter painter(image);
      GraphicsParms gp;
      gp.rect = RectF(0, 0, 12, 12);
      gp.mirror = Point(mirror.x(), mirror.y());
      DrawGlyph(painter, String(dir.filePath("t.svg")), gp);
    }
    // Both sample points lie well away from the diagonal, so smoothed edges cannot affect their
    // alpha. Row 10 is also past the outline's own 8 units, which shows that it is enlarged to
    // fill the rectangle.
    QCOMPARE(image.pixelColor(painted).alpha(), 255);
    QCOMPARE(image.pixelColor(empty).alpha(), 0);
  }

  void DrawsNothingForEmptyInput_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<float>("scale");
    QTest::newRow("zero rectangle") << QByteArray(ArrowFile) << QRectF(5, 5, 0, 0) << 1.0f;
    QTest::newRow("zero width") << QByteArray(ArrowFile) << QRectF(5, 5, 0, 10) << 1.0f;
    QTest::newRow("zero scale") << QByteArray(ArrowFile) << QRectF(0, 0, 10, 10) << 0.0f;
    QTest::newRow("empty path") << QByteArray("<path d=\"\"/>") << QRectF(0, 0, 10, 10) << 1.0f;
    QTest::newRow("single point") << QByteArray("<path d=\"M3,3\"/>") << QRectF(0, 0, 10, 10) << 1.0f;
    // Empty data means that no file is written at all.
    QTest::newRow("missing file") << QByteArray() << QRectF(0, 0, 10, 10) << 1.0f;
  }
  // Besides the blank picture, this checks the shared cache: a glyph that loaded is kept under its
  // file path even when the rectangle or scale left nothing to draw.
  void DrawsNothingForEmptyInput() {
    QFETCH(QByteArray, data);
    QFETCH(QRectF, rect);
    QFETCH(float, scale);
    QTemporaryDir dir;
    if (!data.isEmpty()) ze4test::WriteFile(dir.filePath("e.svg"), data);
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      Painter painter(image);
      GraphicsParms gp;
      gp.rect = RectF(rect);
      gp.scale = scale;
      DrawGlyph(painter, String(dir.filePath("e.svg")), gp);
    }
    QImage blank(12, 12, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QCOMPARE(image, blank);
    // A file that failed to load is tried again next time, so it is not kept.
    QCOMPARE(GlyphCache::Program().Holds(String(dir.filePath("e.svg"))), !data.isEmpty());
  }

  void PlainNameIsAResource() {
    QTemporaryDir dir;
    ze4test::WriteFile(dir.filePath("r.svg"), ArrowFile);
    // Places the glyph in the shared cache under the full resource path, so no compiled-in
    // resource is needed. DrawGlyph gets only the bare name and must add ":/resources/" to find
    // it.
    GlyphCache::Program().Insert(String(":/resources/ze4-test-r.svg"),
                                 GlyphCache::GlyphRef(new SvgGlyph(String(dir.filePath("r.svg")), String())));
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      Painter painter(image);
      GraphicsParms gp;
      gp.rect = RectF(0, 0, 12, 12);
      DrawGlyph(painter, String("ze4-test-r.svg"), gp);
    }
    // No colour was set, so the opaque black also pins the default of GraphicsParms.
    QCOMPARE(image.pixelColor(6, 6), QColor(0, 0, 0));
  }
};

ZE4_TEST(TestGlyph)
#include "test_Glyph.moc"
