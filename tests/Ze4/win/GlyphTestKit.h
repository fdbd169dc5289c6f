/*
 * Compares a drawn image with its stored PNG pixel by pixel and hands back the verdict as text,
 * empty for success, which the macro turns into a test failure.
 */
#pragma once
// Golden pictures of glyphs and symbols, compared with a small tolerance. A
// failed comparison writes the drawn picture to <temp>/ze4-golden/<name>.png;
// ZE4_UPDATE_GOLDENS=1 writes it over the golden instead.

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

namespace ze4test {

inline QString GlyphGolden(const QImage& drawn, const QString& name, int tolerance = 24, int maxOff = 4) {
  const QImage actual = drawn.convertToFormat(QImage::Format_ARGB32);
  const QString goldenPath = QString(ZE4_TEST_DATA_DIR) + "/" + name + ".png";
  // An update run returns before any comparison, so it reports no mismatch.
  if (qEnvironmentVariableIntValue("ZE4_UPDATE_GOLDENS") == 1) {
    QDir().mkpath(ZE4_TEST_DATA_DIR);
    actual.save(goldenPath);
    return QString();
  }
  const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_ARGB32);
  QString problem;
  // A file that can't be loaded gives a null image; sizes must agree before the loop, which reads
  // both images at the same coordinates.
  if (golden.isNull()) problem = "no golden " + goldenPath;
  else if (golden.size() != actual.size()) problem = "size differs from the golden";
  else {
    int off = 0;
    for (int y = 0; y < actual.height(); ++y)
      for (int x = 0; x < actual.width(); ++x) {
        const QRgb a = actual.pixel(x, y), g = golden.pixel(x, y);
        // The largest channel difference counts, not the sum: at tolerance 24, differences of 10,
        // 24, 3 and 0 pass, while a single 25 marks the pixel.
        const int d = qMax(qMax(qAbs(qRed(a) - qRed(g)), qAbs(qGreen(a) - qGreen(g))),
                           qMax(qAbs(qBlue(a) - qBlue(g)), qAbs(qAlpha(a) - qAlpha(g))));
        if (d > tolerance) ++off;
      }
    if (off > maxOff) problem = QString("%1 pixels differ").arg(off);
  }
  if (problem.isEmpty()) return problem;
  const QString dir = QDir::tempPath() + "/ze4-golden";
  QDir().mkpath(dir);
  actual.save(dir + "/" + name + ".png");
  return name + ": " + problem + "; drawn picture in " + dir + "/" + name + ".png";
}

}  // namespace ze4test

// QVERIFY2 returns from the enclosing function on failure, so use this directly in a test
// function.
#define ZE4_GLYPH_GOLDEN(image, name)                                 \
  do {                                                                \
    const QString ze4golden = ze4test::GlyphGolden((image), (name));  \
    QVERIFY2(ze4golden.isEmpty(), qPrintable(ze4golden));             \
  } while (0)
