#include <QtTest/QtTest>

#include "image/HslHistogram.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

using ze4test::ImageFromBytes;

namespace {

constexpr int kCells = 16 * 16 * 16;

// Three white, two red and one black pixel (B, G, R, A), and one
// transparent pixel that does not count.
std::unique_ptr<Image> Sample() {
  return ImageFromBytes(7, 1, 4,
                        {255, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255,
                         0, 0, 255, 255, 255, 255, 255, 255, 0, 255, 0, 0});
}

}  // namespace

class TestHslHistogram : public QObject {
  Q_OBJECT

 private slots:
  void cellsRiseByCountWithTiesInCellOrder() {
    auto image = Sample();
    const HslHistogram histogram(*image, 16, 16, 16);
    QCOMPARE(histogram.Count(), kCells);
    QCOMPARE(histogram.Total(), 6);
    // White is the most frequent, then red, then black (cell 0).
    const HslHistogram::Cell white = histogram.Entry(kCells - 1);
    QCOMPARE(white.count, 3);
    QCOMPARE(white.color.lightness, 1.0f);
    QCOMPARE(white.color.saturation, 0.0f);
    const HslHistogram::Cell red = histogram.Entry(kCells - 2);
    QCOMPARE(red.count, 2);
    QCOMPARE(red.color.hue, 0.0f);
    QCOMPARE(red.color.saturation, 1.0f);
    QCOMPARE(red.color.lightness, 8.0f / 15);
    QCOMPARE(histogram.Entry(kCells - 3).count, 1);
    QCOMPARE(histogram.At(kCells - 3).lightness, 0.0f);
    // The empty cells come first, in cell order: cell 1 leads, as cell 0
    // holds the black pixel.
    QCOMPARE(histogram.Entry(0).count, 0);
    QCOMPARE(histogram.At(0).hue, 1.0f / 15);
    QCOMPARE(histogram.At(1).hue, 2.0f / 15);
  }

  void stepsSampleColumnsAndRows() {
    auto image = Sample();
    HslHistogram histogram;
    histogram.Build(*image, 16, 16, 16, 2, 1);
    // Columns 0, 2, 4, 6: white, white, red; the last is transparent.
    QCOMPARE(histogram.Total(), 3);
    QCOMPARE(histogram.Entry(kCells - 1).count, 2);
    QCOMPARE(histogram.Entry(kCells - 2).count, 1);
  }

  void emptyAndBadArgumentsGiveNoCells_data() {
    QTest::addColumn<int>("nH");
    QTest::addColumn<int>("nS");
    QTest::addColumn<int>("nL");
    QTest::newRow("no hue cells") << 0 << 16 << 16;
    QTest::newRow("negative") << 16 << -1 << 16;
    QTest::newRow("more cells than an int counts") << 65536 << 65536 << 2;
  }
  void emptyAndBadArgumentsGiveNoCells() {
    QFETCH(int, nH);
    QFETCH(int, nS);
    QFETCH(int, nL);
    auto image = Sample();
    HslHistogram histogram(*image, 16, 16, 16);
    histogram.Build(*image, nH, nS, nL);
    QCOMPARE(histogram.Count(), 0);
    QCOMPARE(histogram.Total(), 0);
    QCOMPARE(histogram.Entry(0).count, 0);
    QCOMPARE(HslHistogram().Count(), 0);
  }

  void outsideTheOrderIsAnEmptyCell() {
    auto image = Sample();
    const HslHistogram histogram(*image, 4, 4, 4);
    QCOMPARE(histogram.Count(), 64);
    QCOMPARE(histogram.Entry(-1).count, 0);
    QCOMPARE(histogram.Entry(64).count, 0);
  }

  // A second build counts the new picture alone, on the new grid.
  void rebuildStartsAfresh() {
    auto image = Sample();
    HslHistogram histogram(*image, 16, 16, 16);
    histogram.Build(*image, 25, 6, 6);
    QCOMPARE(histogram.Count(), 25 * 6 * 6);
    QCOMPARE(histogram.Total(), 6);
    QCOMPARE(histogram.Entry(25 * 6 * 6 - 1).count, 3);
    QCOMPARE(histogram.Entry(25 * 6 * 6 - 2).count, 2);
    int sum = 0;
    for (int i = 0; i < histogram.Count(); ++i) sum += histogram.Entry(i).count;
    QCOMPARE(sum, 6);
  }

  void cellColoursWrapTheLastHue() {
    // Hue index 15 of 16 is the same hue as index 0.
    const Hsl wrapped = Image::HistoCellColor(15 + 16 * (3 + 16 * 5), 16, 16, 16, false);
    QCOMPARE(wrapped.hue, 0.0f);
    QCOMPARE(wrapped.saturation, 3.0f / 15);
    QCOMPARE(wrapped.lightness, 5.0f / 15);
  }
};

ZE4_TEST(TestHslHistogram)
#include "test_HslHistogram.moc"
