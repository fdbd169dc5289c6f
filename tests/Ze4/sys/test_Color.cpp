/*
 * Checks how Color is written to and read from text, built by its helper types, converted to and
 * from Hsl, and changed by operations such as Mix. Parts reduces a colour to plain ints, so that
 * the tables can state results as numbers. The fmt string picks the text form: empty for hex,
 * otherwise separators between decimal numbers. Many expected values depend on fractions being cut
 * off, not rounded, when they become parts from 0 to 255.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Color.h"
#include "tests/TestRegistry.h"

namespace {
// r, g, b, a of a colour, or {-1} for an invalid one.
QVector<int> Parts(const QColor& c) {
  // An invalid QColor still answers with numbers for its parts, so it needs a mark of its own; -1
  // cannot be a part of a valid colour.
  if (!c.isValid()) return {-1};
  return {c.red(), c.green(), c.blue(), c.alpha()};
}
}  // namespace

class TestColor : public QObject {
  Q_OBJECT
 private slots:
  void writes_data() {
    QTest::addColumn<QVector<int>>("rgba");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QString>("expected");
    // An empty format gives # and two lower-case digits for each part. Alpha is left out when it
    // is 255, since reading text without alpha gives 255 back.
    QTest::newRow("hex opaque") << QVector<int>{255, 128, 0, 255} << ""
                                << "#ff8000";
    QTest::newRow("hex with alpha") << QVector<int>{255, 128, 0, 128} << ""
                                    << "#ff800080";
    QTest::newRow("hex black") << QVector<int>{0, 0, 0, 255} << ""
                               << "#000000";
    QTest::newRow("hex transparent black") << QVector<int>{0, 0, 0, 0} << ""
                                           << "#00000000";
    QTest::newRow("hex small values keep two digits") << QVector<int>{1, 10, 15, 5} << ""
                                                      << "#010a0f05";
    QTest::newRow("comma opaque") << QVector<int>{255, 128, 0, 255} << ","
                                  << "255,128,0";
    QTest::newRow("comma with alpha") << QVector<int>{255, 128, 0, 128} << ","
                                      << "255,128,0,128";
    // The whole format goes between the numbers as one separator, whereas FromString splits at
    // each of its characters.
    QTest::newRow("longer separator") << QVector<int>{1, 2, 3, 4} << "; "
                                      << "1; 2; 3; 4";
    QTest::newRow("separator that looks like a mark") << QVector<int>{1, 2, 3, 255} << "$G"
                                                      << "1$G2$G3";
  }
  void writes() {
    QFETCH(QVector<int>, rgba);
    QFETCH(QString, fmt);
    QFETCH(QString, expected);
    const Color c(rgba[0], rgba[1], rgba[2], rgba[3]);
    QCOMPARE(QString(c.ToString(fmt.toUtf8().constData())), expected);
  }

  void reads_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("#rrggbb") << "#ff8000"
                             << "" << QVector<int>{255, 128, 0, 255};
    QTest::newRow("upper case, no #") << "FF8000"
                                      << "" << QVector<int>{255, 128, 0, 255};
    QTest::newRow("#rrggbbaa") << "#ff800080"
                               << "" << QVector<int>{255, 128, 0, 128};
    QTest::newRow("rrggbbaa") << "ff800080"
                              << "" << QVector<int>{255, 128, 0, 128};
    // Three characters in all are one digit per part, each with F as its low digit: f gives ff =
    // 255, 8 gives 8f = 143, 0 gives 0f = 15. So "000" is not black.
    QTest::newRow("short hex") << "f80"
                               << "" << QVector<int>{255, 143, 15, 255};
    QTest::newRow("short hex zeros") << "000"
                                     << "" << QVector<int>{15, 15, 15, 255};
    // Four characters are read in steps of two; the missing blue reads as 0.
    QTest::newRow("#rgb is not short hex") << "#f80"
                                           << "" << QVector<int>{248, 0, 0, 255};
    // A pair that is no hex number reads as 0 and the rest goes on: zz gives 0, 80 gives 128.
    QTest::newRow("not hex digits") << "#zz8000"
                                    << "" << QVector<int>{0, 128, 0, 255};
    QTest::newRow("text past 16 ignored") << "#1122334455667788"
                                          << "" << QVector<int>{17, 34, 51, 68};
    // Empty text leaves the start value set in reads(), with or without a format.
    QTest::newRow("empty changes nothing") << ""
                                           << "" << QVector<int>{9, 8, 7, 6};
    QTest::newRow("comma list") << "10,20,30"
                                << "," << QVector<int>{10, 20, 30, 255};
    QTest::newRow("comma list with alpha") << "10,20,30,40"
                                           << "," << QVector<int>{10, 20, 30, 40};
    // The empty field is skipped, not read as 0, so 20 is green here.
    QTest::newRow("run of separators is one") << "10,,20,30"
                                              << "," << QVector<int>{10, 20, 30, 255};
    QTest::newRow("every format character separates") << "10;20 30"
                                                      << "; " << QVector<int>{10, 20, 30, 255};
    // A missing colour part becomes 0 but a missing alpha becomes 255; the old values 7 and 6 do
    // not stay.
    QTest::newRow("missing numbers read 0") << "10,20"
                                            << "," << QVector<int>{10, 20, 0, 255};
    QTest::newRow("empty with a format") << ""
                                         << "," << QVector<int>{9, 8, 7, 6};
    // 300 is not limited to 255; the whole colour becomes invalid.
    QTest::newRow("out of range is invalid") << "300,0,0"
                                             << "," << QVector<int>{-1};
  }
  void reads() {
    QFETCH(QString, text);
    QFETCH(QString, fmt);
    QFETCH(QVector<int>, expected);
    // Four different start values show which parts a read left alone.
    Color c(9, 8, 7, 6);
    const Color& back = c.FromString(text, fmt.toUtf8().constData());
    QCOMPARE(&back, &c);
    QCOMPARE(Parts(c), expected);
    // Null also covers 0, 0, 0, 0, so this comparison holds only while no row expects that colour.
    QCOMPARE(c.IsNull(), expected == QVector<int>{-1});
  }

  void roundTrips_data() {
    QTest::addColumn<QString>("fmt");
    QTest::newRow("hex") << "";
    QTest::newRow("comma") << ",";
    QTest::newRow("space") << " ";
  }
  void roundTrips() {
    QFETCH(QString, fmt);
    const QByteArray f = fmt.toUtf8();
    for (const QVector<int>& rgba : {QVector<int>{0, 0, 0, 0}, QVector<int>{255, 255, 255, 255},
                                     QVector<int>{12, 200, 7, 254}, QVector<int>{1, 2, 3, 255}}) {
      const Color c(rgba[0], rgba[1], rgba[2], rgba[3]);
      // Starts at alpha 50, so the opaque colours, whose text has no alpha, come back right only
      // if reading sets 255.
      Color back(50, 50, 50, 50);
      back.FromString(c.ToString(f.constData()), f.constData());
      QCOMPARE(Parts(back), rgba);
    }
  }

  void isNull_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("expected");
    // Null means invalid or all four parts 0. The transparent red row shows that alpha 0 alone is
    // not enough.
    QTest::newRow("transparent black") << QColor(0, 0, 0, 0) << true;
    QTest::newRow("opaque black") << QColor(0, 0, 0, 255) << false;
    QTest::newRow("transparent red") << QColor(1, 0, 0, 0) << false;
    QTest::newRow("invalid") << QColor() << true;
  }
  void isNull() {
    QFETCH(QColor, color);
    QFETCH(bool, expected);
    QCOMPARE(Color(color).IsNull(), expected);
  }

  void constructors_data() {
    QTest::addColumn<QColor>("made");
    QTest::addColumn<QVector<int>>("expected");
    // Qt Test wants values of exactly the column's type, hence the QColor(...) around each one. A
    // default Color is opaque black, unlike a default QColor, which is invalid.
    QTest::newRow("Color default") << QColor(Color()) << QVector<int>{0, 0, 0, 255};
    QTest::newRow("Rgb packed") << QColor(Rgb(0xff8000u)) << QVector<int>{255, 128, 0, 255};
    // Packed as 0xRRGGBB: 12, 34 and 56 are the parts, 7f is ignored, and alpha comes from the
    // second argument.
    QTest::newRow("Rgb packed, high byte dropped")
        << QColor(Rgb(0x7f123456u, 7)) << QVector<int>{0x12, 0x34, 0x56, 7};
    QTest::newRow("Rgb text") << QColor(Rgb("#ff800080")) << QVector<int>{255, 128, 0, 128};
    QTest::newRow("Rgb String") << QColor(Rgb(String("f80"))) << QVector<int>{255, 143, 15, 255};
    QTest::newRow("Rgb empty text") << QColor(Rgb("")) << QVector<int>{0, 0, 0, 255};
    QTest::newRow("Gray") << QColor(Gray(17)) << QVector<int>{17, 17, 17, 255};
    // 0.5 * 255 = 127.5 becomes 127, and 0.999 * 255 = 254.7 becomes 254.
    QTest::newRow("RgbF truncates")
        << QColor(RgbF(1, 0.5f, 0.999f, 0.5f)) << QVector<int>{255, 127, 254, 127};
    // Hue is a fraction of the circle, not degrees: 0.5 is 180 degrees, cyan, and 1.0 is red
    // again.
    QTest::newRow("Hsv cyan") << QColor(Hsv(0.5f, 1, 1)) << QVector<int>{0, 255, 255, 255};
    QTest::newRow("Hsv hue wraps") << QColor(Hsv(1.0f, 1, 1)) << QVector<int>{255, 0, 0, 255};
    QTest::newRow("Hsv alpha") << QColor(Hsv(0, 0, 0, 0.5f)) << QVector<int>{0, 0, 0, 127};
  }
  void constructors() {
    QFETCH(QColor, made);
    QFETCH(QVector<int>, expected);
    QCOMPARE(Parts(made), expected);
  }

  void outOfRangeIsInvalid() {
    QVERIFY(Color(256, 0, 0).IsNull());
    QVERIFY(Color(0, -1, 0).IsNull());
  }

  void hslOfColor_data() {
    QTest::addColumn<QVector<int>>("rgb");
    QTest::addColumn<float>("h");
    QTest::addColumn<float>("s");
    QTest::addColumn<float>("l");
    QTest::addColumn<QVector<int>>("back");  // through SetHsl, which truncates
    QTest::newRow("red") << QVector<int>{255, 0, 0} << 0.0f << 1.0f << 0.5f
                         << QVector<int>{255, 0, 0};
    QTest::newRow("green") << QVector<int>{0, 255, 0} << 0.333333343f << 1.0f << 0.5f
                           << QVector<int>{0, 255, 0};
    QTest::newRow("blue") << QVector<int>{0, 0, 255} << 0.666666687f << 1.0f << 0.5f
                          << QVector<int>{0, 0, 255};
    QTest::newRow("white") << QVector<int>{255, 255, 255} << 0.0f << 0.0f << 1.0f
                           << QVector<int>{255, 255, 255};
    QTest::newRow("grey") << QVector<int>{128, 128, 128} << 0.0f << 0.0f << 0.501960814f
                          << QVector<int>{128, 128, 128};
    QTest::newRow("orange") << QVector<int>{255, 128, 0} << 0.0836601332f << 1.0f << 0.5f
                            << QVector<int>{255, 128, 0};
    // Lightness is (200 + 10) / 510 = 0.412, saturation 190 / 210 = 0.905, and hue (2 + 140 / 190)
    // / 6 = 0.456, green being the largest part. On the way back red and blue lose one to
    // truncation.
    QTest::newRow("sea green") << QVector<int>{10, 200, 150} << 0.456140339f << 0.90476191f
                               << 0.411764711f << QVector<int>{9, 200, 149};
    // Red is largest and blue exceeds green, so the raw hue is (30 - 60) / 60 / 6 = -0.083; adding
    // 1 brings it into range.
    QTest::newRow("wine, hue wraps") << QVector<int>{90, 30, 60} << 0.916666687f << 0.5f
                                     << 0.235294119f << QVector<int>{90, 30, 59};
  }
  void hslOfColor() {
    QFETCH(QVector<int>, rgb);
    QFETCH(float, h);
    QFETCH(float, s);
    QFETCH(float, l);
    QFETCH(QVector<int>, back);
    // The alpha 77 does not survive the way through Hsl: the colour made back is opaque.
    const Hsl hsl(Color(rgb[0], rgb[1], rgb[2], 77));
    // QCOMPARE allows floats a small relative error, but an expected 0 must be met exactly.
    QCOMPARE(hsl.hue, h);
    QCOMPARE(hsl.saturation, s);
    QCOMPARE(hsl.lightness, l);
    back << 255;
    QCOMPARE(Parts(Color(hsl)), back);
  }

  void colorOfHsl_data() {
    QTest::addColumn<float>("h");
    QTest::addColumn<float>("s");
    QTest::addColumn<float>("l");
    QTest::addColumn<QVector<int>>("rgb");
    // The parts lie between 0.25 * 0.5 = 0.125 and 0.25 * 1.5 = 0.375; times 255 and cut, that is
    // 31 and 95.
    QTest::newRow("dark cyan") << 0.5f << 0.5f << 0.25f << QVector<int>{31, 95, 95};
    QTest::newRow("light pink") << 0.9f << 0.3f << 0.8f << QVector<int>{219, 188, 207};
    QTest::newRow("brown") << 0.1f << 0.6f << 0.4f << QVector<int>{163, 114, 40};
    QTest::newRow("grey truncates") << 0.7f << 0.0f << 0.5f << QVector<int>{127, 127, 127};
  }
  void colorOfHsl() {
    QFETCH(float, h);
    QFETCH(float, s);
    QFETCH(float, l);
    QFETCH(QVector<int>, rgb);
    Color c(1, 2, 3, 4);
    c.SetHsl(Hsl(h, s, l));
    rgb << 255;
    QCOMPARE(Parts(c), rgb);
  }

  void clampSaturation_data() {
    QTest::addColumn<float>("s");
    QTest::addColumn<float>("expected");
    QTest::newRow("below") << 0.1f << 0.2f;
    QTest::newRow("inside") << 0.5f << 0.5f;
    QTest::newRow("above") << 0.9f << 0.8f;
  }
  void clampSaturation() {
    QFETCH(float, s);
    QFETCH(float, expected);
    // The arguments are minimum and maximum; hue and lightness must pass through unchanged.
    const Hsl out = Hsl(0.3f, s, 0.6f).ClampSaturation(0.2f, 0.8f);
    QCOMPARE(out.saturation, expected);
    QCOMPARE(out.hue, 0.3f);
    QCOMPARE(out.lightness, 0.6f);
  }

  void operations_data() {
    QTest::addColumn<QColor>("result");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("desaturated red")
        << QColor(Color(255, 0, 0).Desaturated()) << QVector<int>{127, 127, 127, 255};
    // Full blue has lightness 0.5 like red, so both give 127; the alpha 10 is replaced by 255.
    QTest::newRow("desaturated keeps no alpha")
        << QColor(Color(0, 0, 255, 10).Desaturated()) << QVector<int>{127, 127, 127, 255};
    // The alphas differ too, so the mixes show that Mix blends alpha along with the colour.
    const Color black(0, 0, 0, 255), white(255, 255, 255, 0);
    QTest::newRow("mix 0 is this") << QColor(black.Mix(white, 0)) << QVector<int>{0, 0, 0, 255};
    QTest::newRow("mix 1 is other")
        << QColor(black.Mix(white, 1)) << QVector<int>{255, 255, 255, 0};
    QTest::newRow("mix half truncates")
        << QColor(black.Mix(white, 0.5f)) << QVector<int>{127, 127, 127, 127};
    // Each part moves a quarter of the way: 100 + 25 = 125, 0 + 10 = 10, 200 - 50 = 150.
    QTest::newRow("mix quarter") << QColor(
                                        Color(100, 0, 200, 255).Mix(Color(200, 40, 0, 255), 0.25f))
                                 << QVector<int>{125, 10, 150, 255};
    QTest::newRow("scaled value half")
        << QColor(Color(255, 0, 0, 128).ScaledValue(0.5f)) << QVector<int>{127, 0, 0, 128};
    // 128 * 3 = 384 stops at 255 rather than making the colour invalid.
    QTest::newRow("scaled value capped")
        << QColor(Color(128, 0, 0, 255).ScaledValue(3)) << QVector<int>{255, 0, 0, 255};
    QTest::newRow("scaled black stays black")
        << QColor(Color(0, 0, 0, 9).ScaledValue(2)) << QVector<int>{0, 0, 0, 9};
    // 127.5 becomes 128 here, where RgbF and Mix give 127.
    QTest::newRow("alpha from a fraction")
        << QColor(Color(10, 20, 30).SetAlphaF(0.5f)) << QVector<int>{10, 20, 30, 128};
    Color assigned;
    assigned = QColor(1, 2, 3, 4);
    QTest::newRow("assigned a QColor") << QColor(assigned) << QVector<int>{1, 2, 3, 4};
  }
  void operations() {
    QFETCH(QColor, result);
    QFETCH(QVector<int>, expected);
    QCOMPARE(Parts(result), expected);
  }

  // The basic colours are read by name all over the program; each is opaque
  // and none is the unset colour (0, 0, 0, 0).
  void basicColours_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QVector<int>>("rgba");
    QTest::newRow("Black") << QColor(Color::Black) << QVector<int>{0, 0, 0, 255};
    QTest::newRow("White") << QColor(Color::White) << QVector<int>{255, 255, 255, 255};
    QTest::newRow("Gray64") << QColor(Color::Gray64) << QVector<int>{64, 64, 64, 255};
    QTest::newRow("Gray128") << QColor(Color::Gray128) << QVector<int>{128, 128, 128, 255};
    QTest::newRow("Gray192") << QColor(Color::Gray192) << QVector<int>{192, 192, 192, 255};
    QTest::newRow("Gray224") << QColor(Color::Gray224) << QVector<int>{224, 224, 224, 255};
    QTest::newRow("Red") << QColor(Color::Red) << QVector<int>{255, 0, 0, 255};
    QTest::newRow("Green") << QColor(Color::Green) << QVector<int>{0, 255, 0, 255};
    QTest::newRow("Blue") << QColor(Color::Blue) << QVector<int>{0, 0, 255, 255};
    QTest::newRow("Cyan") << QColor(Color::Cyan) << QVector<int>{0, 255, 255, 255};
    QTest::newRow("Yellow") << QColor(Color::Yellow) << QVector<int>{255, 255, 0, 255};
    QTest::newRow("Gold") << QColor(Color::Gold) << QVector<int>{255, 215, 0, 255};
    QTest::newRow("Magenta") << QColor(Color::Magenta) << QVector<int>{255, 0, 255, 255};
    QTest::newRow("Navy") << QColor(Color::Navy) << QVector<int>{0, 0, 128, 255};
    QTest::newRow("DarkGreen") << QColor(Color::DarkGreen) << QVector<int>{0, 128, 0, 255};
    QTest::newRow("Maroon") << QColor(Color::Maroon) << QVector<int>{128, 0, 0, 255};
    QTest::newRow("Olive") << QColor(Color::Olive) << QVector<int>{128, 128, 0, 255};
    QTest::newRow("Teal") << QColor(Color::Teal) << QVector<int>{0, 128, 128, 255};
  }
  void basicColours() {
    QFETCH(QColor, colour);
    // QTEST fetches the column rgba itself and compares it with the first argument.
    QTEST(Parts(colour), "rgba");
    QVERIFY(!Color(colour).IsNull());
  }
};

ZE4_TEST(TestColor)
#include "test_Color.moc"
