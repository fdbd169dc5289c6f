// The picture adjustments the board dialogs install:
// nothing changes at all zeros, brightness lightens, contrast spreads the
// lightness from its middle, a saturation of -1 leaves grey, and the
// installed adjuster is the one KwImgParms applies.

#include <QtTest/QtTest>
#include <memory>

#include "app/KwImgParms.h"
#include "board/dialogs/BoardDialogs.h"
#include "board/dialogs/PictureAdjust.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"

namespace {

// A 4 x 1 picture in B,G,R: dark, mid grey, light and a strong red.
std::unique_ptr<Image> Strip() {
  auto image = std::make_unique<Image>(ImgGeometry(4, 1, 3));
  const uchar pixels[4][3] = {{40, 40, 40}, {128, 128, 128}, {210, 210, 210}, {30, 40, 220}};
  for (int x = 0; x < 4; ++x)
    for (int k = 0; k < 3; ++k) image->PixelAt(x, 0)[k] = pixels[x][k];
  return image;
}

int Byte(const Image& image, int x, int k) { return image.PixelAt(x, 0)[k]; }

int Sum(const Image& image, int x) { return Byte(image, x, 0) + Byte(image, x, 1) + Byte(image, x, 2); }

}  // namespace

class TestPictureAdjust : public QObject {
  Q_OBJECT
 private slots:
  void allZerosLeaveThePicture() {
    auto image = Strip();
    auto before = Strip();
    AdjustPicture(KwImgParms(-1.0f), *image);
    for (int x = 0; x < 4; ++x)
      for (int k = 0; k < 3; ++k) QCOMPARE(Byte(*image, x, k), Byte(*before, x, k));
  }
  void brightnessLightens() {
    auto image = Strip();
    auto before = Strip();
    KwImgParms parms(-1.0f);
    parms.SetBrightness(50);
    AdjustPicture(parms, *image);
    for (int x = 0; x < 3; ++x) QVERIFY2(Sum(*image, x) > Sum(*before, x), qPrintable(QString::number(x)));
  }
  void contrastSpreadsFromTheMiddle() {
    auto image = Strip();
    auto before = Strip();
    KwImgParms parms(-1.0f);
    parms.SetContrast(100);
    AdjustPicture(parms, *image);
    QVERIFY(Sum(*image, 0) < Sum(*before, 0));
    QVERIFY(qAbs(Sum(*image, 1) - Sum(*before, 1)) <= 6);
    QVERIFY(Sum(*image, 2) > Sum(*before, 2));
  }
  void noSaturationLeavesGrey() {
    auto image = Strip();
    KwImgParms parms(-1.0f);
    parms.SetSaturation(-100);
    AdjustPicture(parms, *image);
    QVERIFY(qAbs(Byte(*image, 3, 0) - Byte(*image, 3, 2)) <= 2);
    QVERIFY(qAbs(Byte(*image, 3, 1) - Byte(*image, 3, 2)) <= 2);
  }
  void theDialogsInstallIt() {
    InstallBoardDialogs();
    QVERIFY(KwImgParms::InstalledAdjuster() == &AdjustPicture);
    auto image = Strip();
    auto before = Strip();
    KwImgParms parms(-1.0f);
    parms.SetBrightness(50);
    parms.ApplyAdjustments(*image);
    QVERIFY(Sum(*image, 1) > Sum(*before, 1));
    KwImgParms::SetAdjuster(nullptr);
  }
};

ZE4_TEST(TestPictureAdjust)
#include "test_PictureAdjust.moc"
