/*
 * Checks how a font size is held and scaled, and how it and the other font parameters reach a
 * QFont and come back from one. A size lives in one of two units, pixels or points, where 0 means
 * that the unit is not in use. Most tests set a FontSize or FontParms, apply it and read the QFont
 * back; the last ones look up installed families and measure texts.
 */
#include <QtGui/QFontInfo>
#include <QtTest/QtTest>

#include "Ze4/win/controls/Font.h"
#include "tests/TestRegistry.h"

// Fonts of the platform stand in for the program's own, so these tests check
// the size and style rules, never glyph pixels.
class TestFont : public QObject {
  Q_OBJECT

 private slots:
  void sizeSettersKeepOneValue_data() {
    QTest::addColumn<bool>("inPixels");
    QTest::addColumn<float>("given");
    QTest::addColumn<float>("pixels");
    QTest::addColumn<float>("points");
    QTest::addColumn<float>("value");
    QTest::newRow("pixels") << true << 12.5f << 12.5f << 0.0f << 12.5f;
    QTest::newRow("points") << false << 9.0f << 0.0f << 9.0f << 9.0f;
    // A negative size becomes 0 and still clears the other unit, so the result is a null size.
    QTest::newRow("negative pixels") << true << -3.0f << 0.0f << 0.0f << 0.0f;
    QTest::newRow("negative points") << false << -3.0f << 0.0f << 0.0f << 0.0f;
  }
  void sizeSettersKeepOneValue() {
    QFETCH(bool, inPixels);
    QFETCH(float, given);
    QFETCH(float, pixels);
    QFETCH(float, points);
    QFETCH(float, value);
    FontSize size;
    // Both units start out filled, so a setter that forgot to clear the other one would show:
    // Points(9) has to leave pixels at 0, not 7.
    size.SetBoth(7, 8);
    if (inPixels)
      size.Set(given);
    else
      size.Points(given);
    QCOMPARE(size.pixels, pixels);
    QCOMPARE(size.points, points);
    QCOMPARE(size.Value(), value);
    QCOMPARE(size.IsNull(), value == 0);
  }

  void scalingMovesPixelsByAtLeastOne_data() {
    QTest::addColumn<float>("pixels");
    QTest::addColumn<float>("points");
    QTest::addColumn<float>("factor");
    QTest::addColumn<float>("wantPixels");
    QTest::addColumn<float>("wantPoints");
    QTest::newRow("pixels halved") << 20.0f << 0.0f << 0.5f << 10.0f << 0.0f;
    // A factor other than 1 has to have a visible effect. 20 * 0.99 is 19.8, less than a pixel
    // away, so the size goes a whole pixel down to 19; in the next row 20.2 becomes 21.
    QTest::newRow("small shrink takes a pixel") << 20.0f << 0.0f << 0.99f << 19.0f << 0.0f;
    QTest::newRow("small growth adds a pixel") << 20.0f << 0.0f << 1.01f << 21.0f << 0.0f;
    // The whole-pixel step takes 1 to 0, which leaves a null size.
    QTest::newRow("last pixel goes to 0") << 1.0f << 0.0f << 0.9f << 0.0f << 0.0f;
    // Points have no smallest step and are just multiplied: 10 * 0.5 is 5.
    QTest::newRow("points multiply") << 0.0f << 10.0f << 0.5f << 0.0f << 5.0f;
    QTest::newRow("null stays null") << 0.0f << 0.0f << 0.5f << 0.0f << 0.0f;
  }
  void scalingMovesPixelsByAtLeastOne() {
    QFETCH(float, pixels);
    QFETCH(float, points);
    QFETCH(float, factor);
    QFETCH(float, wantPixels);
    QFETCH(float, wantPoints);
    FontSize size;
    size.SetBoth(pixels, points).Scale(factor);
    QCOMPARE(size.pixels, wantPixels);
    QCOMPARE(size.points, wantPoints);
  }

  void setFontSizeUsesPixelsOrScaledPoints_data() {
    QTest::addColumn<float>("pixels");
    QTest::addColumn<float>("points");
    QTest::addColumn<int>("wantPixelSize");  // -1: a point size is set
    QTest::newRow("pixels truncated") << 13.9f << 0.0f << 13;
    QTest::newRow("pixels win over points") << 11.0f << 30.0f << 11;
    QTest::newRow("points") << 0.0f << 10.0f << -1;
    // Truncating 0.5 would give 0, and QFont refuses a pixel size of 0 or less, so the smallest
    // size handed over is 1.
    QTest::newRow("below one pixel stays drawable") << 0.5f << 0.0f << 1;
  }
  void setFontSizeUsesPixelsOrScaledPoints() {
    QFETCH(float, pixels);
    QFETCH(float, points);
    QFETCH(int, wantPixelSize);
    QFont font;
    FontSize size;
    size.SetBoth(pixels, points);
    SetFontSize(font, size);
    if (wantPixelSize >= 0) {
      QCOMPARE(font.pixelSize(), wantPixelSize);
    } else {
      // QFont answers -1 for the pixel size of a font that was sized in points.
      QCOMPARE(font.pixelSize(), -1);
      // Points are multiplied by FontFactor() on their way into the font, while pixels are not.
      // The tolerance takes up the rounding of the float arithmetic.
      QVERIFY(qAbs(font.pointSizeF() - points * FontFactor()) < 0.01);
    }
  }

  void zeroSizeKeepsTheFontsSize() {
    QFont font;
    font.setPixelSize(17);
    // A null size sets nothing, so the 17 pixels from before have to survive.
    SetFontSize(font, FontSize());
    QCOMPARE(font.pixelSize(), 17);
  }

  void applyToSetsWhatIsGiven() {
    FontParms fp;
    fp.family = "Liberation Serif";
    fp.SetPixelSize(21);
    // Weights are on the scale of Qt 5, where 50 is normal, 63 demi-bold and 75 bold.
    fp.weight = 75;
    fp.italic = 1;
    fp.stretch = 150;
    fp.fixedPitch = 1;
    fp.kerning = 1;
    QFont font;
    // Kerning is on in a new QFont. Without switching it off first, the check below would pass
    // even if ApplyTo ignored the field.
    font.setKerning(false);
    fp.ApplyTo(font);
    QCOMPARE(font.family(), QString("Liberation Serif"));
    QCOMPARE(font.pixelSize(), 21);
    QCOMPARE(font.weight(), 75);
    QVERIFY(font.italic());
    QCOMPARE(font.stretch(), 150);
    QVERIFY(font.fixedPitch());
    QVERIFY(font.kerning());
  }

  void defaultsLeaveTheFontAlone() {
    QFont font("Some Family");
    font.setItalic(true);
    font.setStretch(120);
    const QFont before = font;
    // Parameters that were never set must not overwrite the font: italic and the stretch of 120
    // stay, and the weight is still the normal 50.
    FontParms().ApplyTo(font);
    QCOMPARE(font.family(), before.family());
    QVERIFY(font.italic());
    QCOMPARE(font.stretch(), 120);
    QCOMPARE(font.weight(), 50);
  }

  void styleHints_data() {
    QTest::addColumn<bool>("serif");
    QTest::addColumn<bool>("sansSerif");
    QTest::addColumn<int>("hint");
    QTest::newRow("none") << false << false << int(QFont::AnyStyle);
    QTest::newRow("serif") << true << false << int(QFont::Serif);
    QTest::newRow("sans serif") << false << true << int(QFont::SansSerif);
    QTest::newRow("both: sans serif wins") << true << true << int(QFont::SansSerif);
  }
  void styleHints() {
    QFETCH(bool, serif);
    QFETCH(bool, sansSerif);
    QFETCH(int, hint);
    FontParms fp;
    fp.serif = serif;
    fp.sansSerif = sansSerif;
    const QFont font = fp.GetFont();
    QCOMPARE(int(font.styleHint()), hint);
    // The strategy is checked only where a hint was asked for.
    if (serif || sansSerif) QCOMPARE(font.styleStrategy(), QFont::PreferDefault);
  }

  void fromFontTakesPixelsElsePoints() {
    QFont inPixels("Family A", 0, 63);
    inPixels.setPixelSize(14);
    FontParms a;
    a.FromFont(inPixels);
    QCOMPARE(a.family, String("Family A"));
    QCOMPARE(a.size.pixels, 14.0f);
    // QFont reports -1 for the unit it does not use, but the size has to hold 0 there, or it would
    // not count as unused.
    QCOMPARE(a.size.points, 0.0f);
    QCOMPARE(a.weight, 63u);

    QFont inPoints("Family B");
    inPoints.setPointSizeF(11.5);
    FontParms b;
    b.FromFont(inPoints);
    QCOMPARE(b.size.pixels, 0.0f);
    QCOMPARE(b.size.points, 11.5f);
  }

  void makeFontTellsWhetherTheFamilyIsInstalled() {
    // The flag starts as the opposite of the expected answer, here and in the second call, so a
    // MakeFont that never wrote it would fail.
    bool exact = true;
    const QFont missing = MakeFont("No Such Family Zq", FontSize().Set(12), 50, true, &exact);
    QVERIFY(!exact);
    // A missing family does not stop the rest: size and italic are still applied to the font.
    QCOMPARE(missing.pixelSize(), 12);
    QVERIFY(missing.italic());

    // Whatever family Qt falls back to is installed, in any spelling of case.
    const QString installed = QFontInfo(QFont()).family();
    exact = false;
    MakeFont(installed.toUpper(), FontSize().Set(12), 50, false, &exact);
    QVERIFY(exact);
  }

  void textMetricsOfEmptyAndLongerTexts() {
    QFont font;
    font.setPixelSize(16);
    // An empty text is exactly 0 wide; other widths depend on the installed font, so they are only
    // compared with each other.
    QCOMPARE(TextWidth(font, String()), 0);
    QVERIFY(TextWidth(font, "ab") > TextWidth(font, "a"));
    QVERIFY(FontHeight(font) > 0);
  }
};

ZE4_TEST(TestFont)
#include "test_Font.moc"
