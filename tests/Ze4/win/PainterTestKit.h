#pragma once
// Pictures for drawing tests: images to paint on, pixels read back as QColor,
// and golden PNGs compared with a tolerance. A failed comparison writes the
// picture that was drawn to <temp>/ze4-golden/<name>.png so that it can be
// looked at; ZE4_UPDATE_GOLDENS=1 writes it over the golden instead.

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

#include "image/Image.h"
#include "Ze4/sys/tRect.h"
#include "image/QtImgEngine.h"

namespace ze4test {

// A transparent 4-channel image to paint on.
inline std::unique_ptr<Image> Canvas(int width, int height) {
  std::unique_ptr<Image> image(new Image(ImgGeometry(width, height, 4)));
  image->SetBgr(true);
  for (int y = 0; y < height; ++y) memset(image->PixelAt(0, y), 0, size_t(width) * 4);
  return image;
}

inline QColor PixelOf(const Image& image, int x, int y) { return QtImgEngine::ConstView(image).pixelColor(x, y); }

// The pixels that hold paint (alpha above zero) outside the rectangle, as
// "x,y" items so that a failure shows where; without a rectangle, all of them.
inline QStringList PaintedPixels(const Image& image, const Rect& except = Rect(0, 0, 0, 0)) {
  const QImage view = QtImgEngine::ConstView(image);
  QStringList painted;
  for (int y = 0; y < view.height(); ++y)
    for (int x = 0; x < view.width(); ++x) {
      const bool excepted =
          except.x <= x && x < except.x + except.width && except.y <= y && y < except.y + except.height;
      if (!excepted && view.pixelColor(x, y).alpha() != 0) painted << QString("%1,%2").arg(x).arg(y);
    }
  return painted;
}

// Empty when the picture matches the golden file within the tolerance: a
// pixel differs when one of its channels is more than tolerance apart, and at
// most maxOff pixels may differ. Otherwise what is wrong.
inline QString CompareGolden(const QImage& drawn, const QString& dataDir, const QString& name, int tolerance = 24,
                             int maxOff = 4) {
  const QImage actual = drawn.convertToFormat(QImage::Format_ARGB32);
  const QString goldenPath = dataDir + "/" + name + ".png";
  if (qEnvironmentVariableIntValue("ZE4_UPDATE_GOLDENS") == 1) {
    QDir().mkpath(dataDir);
    actual.save(goldenPath);
    return QString();
  }
  const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_ARGB32);
  QString problem;
  if (golden.isNull()) {
    problem = "no golden " + goldenPath;
  } else if (golden.size() != actual.size()) {
    problem = QString("size %1x%2, golden %3x%4")
                  .arg(actual.width())
                  .arg(actual.height())
                  .arg(golden.width())
                  .arg(golden.height());
  } else {
    int off = 0;
    QString first;
    for (int y = 0; y < actual.height(); ++y)
      for (int x = 0; x < actual.width(); ++x) {
        const QRgb a = actual.pixel(x, y), g = golden.pixel(x, y);
        const int d = qMax(qMax(qAbs(qRed(a) - qRed(g)), qAbs(qGreen(a) - qGreen(g))),
                           qMax(qAbs(qBlue(a) - qBlue(g)), qAbs(qAlpha(a) - qAlpha(g))));
        if (d <= tolerance) continue;
        if (off++ == 0) first = QString("first at (%1, %2): %3 vs golden %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(QColor::fromRgba(a).name(QColor::HexArgb), QColor::fromRgba(g).name(QColor::HexArgb));
      }
    if (off > maxOff) problem = QString("%1 pixels differ, %2").arg(off).arg(first);
  }
  if (problem.isEmpty()) return problem;
  const QString dir = QDir::tempPath() + "/ze4-golden";
  QDir().mkpath(dir);
  actual.save(dir + "/" + name + ".png");
  return name + ": " + problem + "; drawn picture in " + dir + "/" + name + ".png";
}

}  // namespace ze4test

#define ZE4_COMPARE_GOLDEN(image, name)                                                     \
  do {                                                                                     \
    const QString ze4golden = ze4test::CompareGolden((image), ZE4_TEST_DATA_DIR, (name)); \
    QVERIFY2(ze4golden.isEmpty(), qPrintable(ze4golden));                                  \
  } while (0)
