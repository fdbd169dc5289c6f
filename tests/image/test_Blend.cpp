/*
 * Tests the blending of a base image with a layer image, through the named operations and through
 * BlendByMode, which picks one by id: 1 to 20 are fixed modes, 21 draws one of them at random.
 * Small images with known bytes are blended and the result is compared with numbers worked out
 * beforehand or with another blend. The last argument decides where the result goes: null writes
 * into the base, a pointer to null asks for a new image that the caller then owns, and a pointer
 * to an image writes there. Refused blends must change nothing.
 */
#include <QtTest/QtTest>

#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <set>
#include <thread>

#include "image/Blend.h"
#include "image/Image.h"
#include "image/ImgParms.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

using ze4test::FailedWith;
using ze4test::MakeImage;
using ze4test::PixelBytes;

namespace {
using TwoOp = Error (Image::*)(ImgParms*, Image*, Image**);

// Ties a mode id to two member functions: one for images of 3 or 4 channels, one for images of a
// single channel.
struct ModeOps {
  int id;
  TwoOp colour;
  TwoOp mono;
};

// The test's own list of which named operations belong to which mode id.
const ModeOps modeOps[] = {
    {1, &Image::BlendMultiply, &Image::BlendMonoMultiply},
    {2, &Image::BlendMultiply2, &Image::BlendMonoMultiply2},
    {3, &Image::BlendScreen, &Image::BlendMonoScreen},
    {4, &Image::BlendOverlay, &Image::BlendMonoOverlay},
    {5, &Image::BlendHardLight, &Image::BlendMonoHardLight},
    {6, &Image::BlendSoftLight, &Image::BlendMonoSoftLight},
    {7, &Image::BlendColorDodge, &Image::BlendMonoColorDodge},
    {8, &Image::BlendColorDodge2, &Image::BlendMonoColorDodge2},
    {9, &Image::BlendSoftDodge, &Image::BlendMonoSoftDodge},
    {10, &Image::BlendInterpolate, &Image::BlendMonoInterpolate},
    {11, &Image::BlendColorBurn, &Image::BlendMonoColorBurn},
    {12, &Image::BlendReflect, &Image::BlendMonoReflect},
    {13, &Image::BlendDifference, &Image::BlendMonoDifference},
    {14, &Image::BlendDiffIfBNoZero, &Image::BlendMonoDiffIfBNoZero},
    {15, &Image::BlendDarken, &Image::BlendMonoDarken},
    {16, &Image::BlendLighten, &Image::BlendMonoLighten},
    {17, &Image::BlendHardMix, &Image::BlendMonoHardMix},
    {18, &Image::BlendHardMixSoft, &Image::BlendMonoHardMixSoft},
    {19, &Image::BlendHardMix64, &Image::BlendMonoHardMix64},
    {20, &Image::BlendTest, &Image::BlendMonoTest},
};

// Finds the row by position, not by comparing ids, so modeOps must stay in id order without gaps.
// There is no range check: an id outside 1 to 20, such as the random mode 21, would read outside
// the array.
const ModeOps& OpsOf(int id) { return modeOps[id - 1]; }

// A 1 x 1 image holding the bytes.
std::unique_ptr<Image> Pixel(int channels, const QVector<int>& bytes) {
  std::unique_ptr<Image> image(new Image(ImgGeometry(1, 1, channels)));
  for (int c = 0; c < channels; ++c) image->PixelAt(0, 0)[c] = uchar(bytes[c]);
  return image;
}

// The cast to uchar matters where char is signed: the byte 200 would otherwise come out as -56 and
// match no expected value.
QVector<int> BytesOf(const Image& image) {
  QVector<int> out;
  for (char c : PixelBytes(image)) out.append(uchar(c));
  return out;
}

// The values must be streamed in the order and with the types of the columns declared by the data
// slot: id, a, b, expected.
void AddRow(int id, const char* mode, int a, int b, int expected) {
  QTest::addRow("%s %d %d", mode, a, b) << id << a << b << expected;
}

// Every pair (a, b) of a 64-step grid, a along x and b along y, in one byte.
std::unique_ptr<Image> PairGrid(bool layer) {
  // Integer division spreads 64 steps over the whole byte range: step 1 gives 255 / 63 = 4, step
  // 63 gives 255. One blend of two such grids covers 64 * 64 = 4096 pairs.
  std::unique_ptr<Image> image(new Image(ImgGeometry(64, 64, 1)));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image->PixelAt(x, y)[0] = uchar(((layer ? y : x) * 255) / 63);
  return image;
}

// Blends a big pattern with Interpolate on a thread of its own; the start is
// held until both threads are ready, so that both ask for the table at once.
// Run on a std::thread, whose join ThreadSanitizer sees; QThread::wait ends
// inside Qt, where it does not look.
class InterpolateRun {
 public:
  InterpolateRun(QSemaphore* ready, QSemaphore* go) : ready(ready), go(go) {}
  void Run() {
    // Announces this thread, then blocks until the test has counted both. Blending before the
    // acquire would let one thread finish before the other had started.
    ready->release();
    go->acquire();
    // Writes into a, as no output is given. The Error is kept so that the test can check it on its
    // own thread after the join.
    result = a->BlendInterpolate(nullptr, b.get(), nullptr);
  }
  std::unique_ptr<Image> a = MakeImage(256, 256, 3, 1);
  std::unique_ptr<Image> b = MakeImage(256, 256, 3, 77);
  Error result;

 private:
  QSemaphore* ready;
  QSemaphore* go;
};
}  // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills a
// table, and its namesake then runs once per row, so both names must change together.
class TestBlend : public QObject {
  Q_OBJECT

 private slots:
  // Stands ahead of the slots that also run Interpolate. After them, a table made on first use
  // would already be there and the threads would not compete for it.
  void TwoThreadsInterpolateAtOnce();
  void EveryModeGivesItsBytes_data();
  void EveryModeGivesItsBytes();
  void UnknownModeIdIsRefused_data();
  void UnknownModeIdIsRefused();
  void RandomModeBlendsLikeOneOfTheTwenty();
  void OutputGoesWhereTheConventionSays();
  void BlendLayerMayBeTheOutput();
  void CancelStopsBeforeTheFirstRow();
  void UnfitImagesAreRefused_data();
  void UnfitImagesAreRefused();
};

void TestBlend::TwoThreadsInterpolateAtOnce() {
  QSemaphore ready, go;
  InterpolateRun one(&ready, &go), two(&ready, &go);
  std::thread first([&one] { one.Run(); });
  std::thread second([&two] { two.Run(); });
  ready.acquire(2);
  go.release(2);
  // Both joins come before the first QVERIFY, because a failed check returns at once, and
  // destroying a std::thread that is still joinable ends the program.
  first.join();
  second.join();
  QVERIFY(one.result.Check());
  QVERIFY(two.result.Check());
  // Interpolate is symmetric and both threads blended the same pair of patterns.
  QCOMPARE(PixelBytes(*one.a), PixelBytes(*two.a));
  // Byte 0 of pixel (0, 0): pattern bytes 1 and 77, T[1] + T[77] = 0 + 27.
  QCOMPARE(int(one.a->PixelAt(0, 0)[0]), 27);
}

// The pairs take in both ends of the byte range, the middle, and 200 with 100 in both orders,
// which shows whether a mode treats base and layer alike.
void TestBlend::EveryModeGivesItsBytes_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<int>("a");
  QTest::addColumn<int>("b");
  QTest::addColumn<int>("expected");
  // Expected bytes worked out from the formulas, apart from the code.
  AddRow(1, "Multiply", 0, 0, 0);
  // a * b / 256, rounded down: 65025 / 256 = 254, so white loses one step.
  AddRow(1, "Multiply", 255, 255, 254);
  AddRow(1, "Multiply", 0, 255, 0);
  AddRow(1, "Multiply", 255, 0, 0);
  AddRow(1, "Multiply", 128, 128, 64);
  AddRow(1, "Multiply", 200, 100, 78);
  AddRow(1, "Multiply", 100, 200, 78);
  AddRow(1, "Multiply", 30, 40, 4);
  AddRow(2, "Multiply2", 0, 0, 0);
  AddRow(2, "Multiply2", 255, 255, 253);
  AddRow(2, "Multiply2", 0, 255, 0);
  AddRow(2, "Multiply2", 255, 0, 0);
  AddRow(2, "Multiply2", 128, 128, 32);
  // a * b * b / 65536, rounded down once: 2000000 / 65536 = 30. Swapped, it gives 61; rounding
  // after the first product as well would give 60.
  AddRow(2, "Multiply2", 200, 100, 30);
  AddRow(2, "Multiply2", 100, 200, 61);
  AddRow(2, "Multiply2", 30, 40, 0);
  // 255 - (255 - a) * (255 - b) / 256: the product comes to 254, which leaves 1.
  AddRow(3, "Screen", 0, 0, 1);
  AddRow(3, "Screen", 255, 255, 255);
  AddRow(3, "Screen", 0, 255, 255);
  AddRow(3, "Screen", 255, 0, 255);
  AddRow(3, "Screen", 128, 128, 192);
  AddRow(3, "Screen", 200, 100, 222);
  AddRow(3, "Screen", 100, 200, 222);
  AddRow(3, "Screen", 30, 40, 67);
  AddRow(4, "Overlay", 0, 0, 0);
  AddRow(4, "Overlay", 255, 255, 255);
  AddRow(4, "Overlay", 0, 255, 0);
  AddRow(4, "Overlay", 255, 0, 255);
  AddRow(4, "Overlay", 128, 128, 129);
  // The base picks the side. A bright one fits 255 - 2 * 55 * 155 / 256 = 189, the dark one of the
  // next row 2 * 100 * 200 / 256 = 156.
  AddRow(4, "Overlay", 200, 100, 189);
  AddRow(4, "Overlay", 100, 200, 156);
  AddRow(4, "Overlay", 30, 40, 9);
  AddRow(5, "HardLight", 0, 0, 0);
  AddRow(5, "HardLight", 255, 255, 255);
  AddRow(5, "HardLight", 0, 255, 255);
  AddRow(5, "HardLight", 255, 0, 0);
  AddRow(5, "HardLight", 128, 128, 129);
  AddRow(5, "HardLight", 200, 100, 156);
  AddRow(5, "HardLight", 100, 200, 189);
  AddRow(5, "HardLight", 30, 40, 9);
  AddRow(6, "SoftLight", 0, 0, 0);
  AddRow(6, "SoftLight", 255, 255, 254);
  AddRow(6, "SoftLight", 0, 255, 0);
  AddRow(6, "SoftLight", 255, 0, 254);
  AddRow(6, "SoftLight", 128, 128, 127);
  AddRow(6, "SoftLight", 200, 100, 190);
  AddRow(6, "SoftLight", 100, 200, 133);
  AddRow(6, "SoftLight", 30, 40, 11);
  AddRow(7, "ColorDodge", 0, 0, 0);
  AddRow(7, "ColorDodge", 255, 255, 255);
  // A black base stays black even where the divisor 255 - b is 0. ColorDodge2 gives 255 for this
  // same pair.
  AddRow(7, "ColorDodge", 0, 255, 0);
  AddRow(7, "ColorDodge", 255, 0, 255);
  AddRow(7, "ColorDodge", 128, 128, 255);
  AddRow(7, "ColorDodge", 200, 100, 255);
  AddRow(7, "ColorDodge", 100, 200, 255);
  AddRow(7, "ColorDodge", 30, 40, 35);
  AddRow(7, "ColorDodge", 1, 254, 255);
  AddRow(8, "ColorDodge2", 0, 0, 0);
  AddRow(8, "ColorDodge2", 255, 255, 255);
  AddRow(8, "ColorDodge2", 0, 255, 255);
  AddRow(8, "ColorDodge2", 255, 0, 255);
  AddRow(8, "ColorDodge2", 128, 128, 255);
  AddRow(8, "ColorDodge2", 200, 100, 255);
  AddRow(8, "ColorDodge2", 100, 200, 255);
  AddRow(8, "ColorDodge2", 30, 40, 35);
  AddRow(9, "SoftDodge", 0, 0, 0);
  AddRow(9, "SoftDodge", 255, 255, 255);
  AddRow(9, "SoftDodge", 0, 255, 255);
  AddRow(9, "SoftDodge", 255, 0, 128);
  AddRow(9, "SoftDodge", 128, 128, 128);
  AddRow(9, "SoftDodge", 200, 100, 156);
  AddRow(9, "SoftDodge", 100, 200, 185);
  AddRow(9, "SoftDodge", 30, 40, 17);
  AddRow(10, "Interpolate", 0, 0, 0);
  // One white byte adds 128, as the next two rows show, so two of them reach 256 and must be held
  // at 255.
  AddRow(10, "Interpolate", 255, 255, 255);
  AddRow(10, "Interpolate", 0, 255, 128);
  AddRow(10, "Interpolate", 255, 0, 128);
  AddRow(10, "Interpolate", 128, 128, 128);
  AddRow(10, "Interpolate", 200, 100, 157);
  AddRow(10, "Interpolate", 100, 200, 157);
  AddRow(10, "Interpolate", 30, 40, 12);
  AddRow(11, "ColorBurn", 0, 0, 0);
  AddRow(11, "ColorBurn", 255, 255, 255);
  AddRow(11, "ColorBurn", 0, 255, 0);
  AddRow(11, "ColorBurn", 255, 0, 0);
  // 255 - (255 - a) * 256 / b: 127 * 256 / 128 = 254 leaves 1. For 30, 40 the quotient is 1440,
  // and the result is held at 0.
  AddRow(11, "ColorBurn", 128, 128, 1);
  AddRow(11, "ColorBurn", 200, 100, 115);
  AddRow(11, "ColorBurn", 100, 200, 57);
  AddRow(11, "ColorBurn", 30, 40, 0);
  AddRow(11, "ColorBurn", 1, 1, 0);
  AddRow(12, "Reflect", 0, 0, 0);
  AddRow(12, "Reflect", 255, 255, 255);
  AddRow(12, "Reflect", 0, 255, 0);
  AddRow(12, "Reflect", 255, 0, 255);
  AddRow(12, "Reflect", 128, 128, 129);
  // a * a / (255 - b) = 40000 / 155 = 258, held at 255; the next row gives 10000 / 55 = 181.
  AddRow(12, "Reflect", 200, 100, 255);
  AddRow(12, "Reflect", 100, 200, 181);
  AddRow(12, "Reflect", 30, 40, 4);
  AddRow(13, "Difference", 0, 0, 0);
  AddRow(13, "Difference", 255, 255, 0);
  AddRow(13, "Difference", 0, 255, 255);
  AddRow(13, "Difference", 255, 0, 255);
  AddRow(13, "Difference", 128, 128, 0);
  AddRow(13, "Difference", 200, 100, 100);
  AddRow(13, "Difference", 100, 200, 100);
  AddRow(13, "Difference", 30, 40, 10);
  AddRow(14, "DiffIfBNoZero", 0, 0, 0);
  AddRow(14, "DiffIfBNoZero", 255, 255, 0);
  AddRow(14, "DiffIfBNoZero", 0, 255, 255);
  // The layer is only a switch: 0 gives 0, and the rows with b above 0 give 255 - a, so 200, 100
  // becomes 55.
  AddRow(14, "DiffIfBNoZero", 255, 0, 0);
  AddRow(14, "DiffIfBNoZero", 128, 128, 127);
  AddRow(14, "DiffIfBNoZero", 200, 100, 55);
  AddRow(14, "DiffIfBNoZero", 100, 200, 155);
  AddRow(14, "DiffIfBNoZero", 30, 40, 225);
  AddRow(15, "Darken", 0, 0, 0);
  AddRow(15, "Darken", 255, 255, 255);
  AddRow(15, "Darken", 0, 255, 0);
  AddRow(15, "Darken", 255, 0, 0);
  AddRow(15, "Darken", 128, 128, 128);
  AddRow(15, "Darken", 200, 100, 100);
  AddRow(15, "Darken", 100, 200, 100);
  AddRow(15, "Darken", 30, 40, 30);
  AddRow(16, "Lighten", 0, 0, 0);
  AddRow(16, "Lighten", 255, 255, 255);
  AddRow(16, "Lighten", 0, 255, 255);
  AddRow(16, "Lighten", 255, 0, 255);
  AddRow(16, "Lighten", 128, 128, 128);
  AddRow(16, "Lighten", 200, 100, 200);
  AddRow(16, "Lighten", 100, 200, 200);
  AddRow(16, "Lighten", 30, 40, 40);
  AddRow(17, "HardMix", 0, 0, 0);
  AddRow(17, "HardMix", 255, 255, 255);
  AddRow(17, "HardMix", 0, 255, 0);
  AddRow(17, "HardMix", 255, 0, 0);
  // The sum decides: 128 + 128 = 256 gives 255, while 0 + 255 = 255 still gives 0.
  AddRow(17, "HardMix", 128, 128, 255);
  AddRow(17, "HardMix", 200, 100, 255);
  AddRow(17, "HardMix", 100, 200, 255);
  AddRow(17, "HardMix", 30, 40, 0);
  AddRow(17, "HardMix", 255, 1, 255);
  AddRow(18, "HardMixSoft", 0, 0, 0);
  AddRow(18, "HardMixSoft", 255, 255, 255);
  AddRow(18, "HardMixSoft", 0, 255, 100);
  AddRow(18, "HardMixSoft", 255, 0, 100);
  AddRow(18, "HardMixSoft", 128, 128, 205);
  AddRow(18, "HardMixSoft", 200, 100, 233);
  AddRow(18, "HardMixSoft", 100, 200, 233);
  AddRow(18, "HardMixSoft", 30, 40, 15);
  AddRow(19, "HardMix64", 0, 0, 0);
  AddRow(19, "HardMix64", 255, 255, 255);
  AddRow(19, "HardMix64", 0, 255, 64);
  AddRow(19, "HardMix64", 255, 0, 64);
  AddRow(19, "HardMix64", 128, 128, 223);
  AddRow(19, "HardMix64", 200, 100, 241);
  AddRow(19, "HardMix64", 100, 200, 241);
  AddRow(19, "HardMix64", 30, 40, 10);
  AddRow(20, "Test", 0, 0, 0);
  AddRow(20, "Test", 255, 255, 255);
  AddRow(20, "Test", 0, 255, 0);
  AddRow(20, "Test", 255, 0, 255);
  AddRow(20, "Test", 128, 128, 128);
  AddRow(20, "Test", 200, 100, 221);
  AddRow(20, "Test", 100, 200, 78);
  AddRow(20, "Test", 30, 40, 24);
  AddRow(20, "Test", 240, 250, 232);
}

// Holds both routes, by id and by name, to the same expected byte, over images of 4, 3 and 1
// channels.
void TestBlend::EveryModeGivesItsBytes() {
  QFETCH(int, id);
  QFETCH(int, a);
  QFETCH(int, b);
  QFETCH(int, expected);
  const ModeOps& ops = OpsOf(id);

  // 4 channels through the dispatcher, in place: the alpha byte stays.
  auto base4 = Pixel(4, {a, a, a, 77});
  // The alpha bytes differ, so a blend that copied or mixed in the layer's 99 would show.
  auto layer4 = Pixel(4, {b, b, b, 99});
  QVERIFY(base4->BlendByMode(id, nullptr, layer4.get(), nullptr).Check());
  QCOMPARE(BytesOf(*base4), (QVector<int>{expected, expected, expected, 77}));

  // 3 channels by name into a new image; the base stays as it was.
  auto base3 = Pixel(3, {a, a, a});
  auto layer3 = Pixel(3, {b, b, b});
  Image* made = nullptr;
  // The outer parentheses are needed because a call binds tighter than .* does. made is null on
  // entry, which asks for a new image.
  QVERIFY(((*base3).*ops.colour)(nullptr, layer3.get(), &made).Check());
  std::unique_ptr<Image> owned(made);
  QVERIFY(made);
  QCOMPARE(BytesOf(*made), (QVector<int>{expected, expected, expected}));
  QCOMPARE(BytesOf(*base3), (QVector<int>{a, a, a}));

  // 1 channel: the dispatcher picks the mono operation, and so does the name.
  auto base1 = Pixel(1, {a});
  auto layer1 = Pixel(1, {b});
  QVERIFY(base1->BlendByMode(id, nullptr, layer1.get(), nullptr).Check());
  QCOMPARE(BytesOf(*base1), QVector<int>{expected});
  auto again1 = Pixel(1, {a});
  QVERIFY(((*again1).*ops.mono)(nullptr, layer1.get(), nullptr).Check());
  QCOMPARE(BytesOf(*again1), QVector<int>{expected});
}

// 0 lies just below the valid ids and 22 just above. 21 is left out because it is the random mode.
void TestBlend::UnknownModeIdIsRefused_data() {
  QTest::addColumn<int>("id");
  QTest::newRow("0") << 0;
  QTest::newRow("22") << 22;
  QTest::newRow("-1") << -1;
  QTest::newRow("404") << 404;
}

void TestBlend::UnknownModeIdIsRefused() {
  QFETCH(int, id);
  auto a = MakeImage(3, 2, 3, 5);
  auto b = MakeImage(3, 2, 3, 9);
  const QByteArray before = PixelBytes(*a);
  Image* out = nullptr;
  const Error result = a->BlendByMode(id, nullptr, b.get(), &out);
  QVERIFY(FailedWith(result, 404));
  QVERIFY(result.Detail().isEmpty());
  // No image may be made for a refused id: out was null and has to stay null.
  QVERIFY(!out);
  QCOMPARE(PixelBytes(*a), before);
}

// Records what each fixed mode makes of one grid, then calls mode 21 until all twenty results have
// turned up.
void TestBlend::RandomModeBlendsLikeOneOfTheTwenty() {
  auto layer = PairGrid(true);
  QVector<QByteArray> byMode;
  for (const ModeOps& ops : modeOps) {
    // Each blend needs a new base because it writes into it; the layer is shared.
    auto base = PairGrid(false);
    QVERIFY(base->BlendByMode(ops.id, nullptr, layer.get(), nullptr).Check());
    byMode.append(PixelBytes(*base));
  }
  std::set<int> seen;
  // The limit keeps a mode that is never drawn from looping forever. With even draws, a given mode
  // is missed 2000 times with chance 0.95 to the power 2000, practically zero.
  for (int i = 0; i < 2000 && seen.size() < 20; ++i) {
    auto base = PairGrid(false);
    QVERIFY(base->BlendByMode(21, nullptr, layer.get(), nullptr).Check());
    // indexOf gives the first match or -1. Two modes with equal output on the grid would share a
    // row, and the count could not reach 20.
    const int row = byMode.indexOf(PixelBytes(*base));
    QVERIFY2(row >= 0, "the random mode blended like no mode");
    seen.insert(row);
  }
  QCOMPARE(int(seen.size()), 20);
}

// Tries the three kinds of output on one pair of images. The case without an output comes last
// because it overwrites a, which the other two read.
void TestBlend::OutputGoesWhereTheConventionSays() {
  auto a = MakeImage(5, 3, 4, 10);
  auto b = MakeImage(5, 3, 4, 90);
  const QByteArray original = PixelBytes(*a);

  // A new output: the base is untouched, byte 3 of the new image is never written.
  Image* made = nullptr;
  QVERIFY(a->BlendDifference(nullptr, b.get(), &made).Check());
  std::unique_ptr<Image> owned(made);
  QVERIFY(made);
  QCOMPARE(made->Width(), 5);
  QCOMPARE(made->Height(), 3);
  QCOMPARE(made->Format(), 4);
  QCOMPARE(made->IsBgr(), a->IsBgr());
  QCOMPARE(PixelBytes(*a), original);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      QCOMPARE(int(made->PixelAt(x, y)[3]), 0);
      QCOMPARE(int(made->PixelAt(x, y)[1]), qAbs(int(a->PixelAt(x, y)[1]) - int(b->PixelAt(x, y)[1])));
    }

  // A given output, larger than the base: only the base's area is written.
  auto given = MakeImage(7, 4, 4, 0);
  const QByteArray givenBefore = PixelBytes(*given);
  Image* target = given.get();
  QVERIFY(a->BlendDifference(nullptr, b.get(), &target).Check());
  QCOMPARE(target, given.get());
  for (int x = 0; x < 5; ++x) {
    for (int k = 0; k < 3; ++k) QCOMPARE(int(given->PixelAt(x, 1)[k]), int(made->PixelAt(x, 1)[k]));
    // Index into the packed copy: row 1 starts at 7 * 4 = 28, so x = 2 has its alpha at 28 + 8 + 3
    // = 39.
    QCOMPARE(int(given->PixelAt(x, 1)[3]), int(uchar(givenBefore[7 * 4 + x * 4 + 3])));
  }
  QCOMPARE(int(given->PixelAt(5, 0)[0]), int(uchar(givenBefore[5 * 4])));
  QCOMPARE(int(given->PixelAt(0, 3)[0]), int(uchar(givenBefore[3 * 7 * 4])));

  // No output: the base itself holds the result, alpha kept.
  QVERIFY(a->BlendDifference(nullptr, b.get(), nullptr).Check());
  for (int x = 0; x < 5; ++x) {
    QCOMPARE(int(a->PixelAt(x, 2)[0]), int(made->PixelAt(x, 2)[0]));
    QCOMPARE(int(a->PixelAt(x, 2)[3]), int(uchar(original[2 * 5 * 4 + x * 4 + 3])));
  }
}

// Blends into a new image while b is intact, then again with b as both layer and output. Equal
// bytes mean that no layer byte was overwritten before it was read.
void TestBlend::BlendLayerMayBeTheOutput() {
  auto a = MakeImage(4, 4, 3, 3);
  auto b = MakeImage(4, 4, 3, 200);
  Image* expected = nullptr;
  QVERIFY(a->BlendScreen(nullptr, b.get(), &expected).Check());
  std::unique_ptr<Image> owned(expected);
  Image* intoB = b.get();
  QVERIFY(a->BlendScreen(nullptr, b.get(), &intoB).Check());
  QCOMPARE(PixelBytes(*b), PixelBytes(*expected));
}

// Expects error 353 by name and by id. The flag is set once, so the second call relies on the
// first not clearing it.
void TestBlend::CancelStopsBeforeTheFirstRow() {
  auto a = MakeImage(4, 3, 3, 1);
  auto b = MakeImage(4, 3, 3, 2);
  const QByteArray before = PixelBytes(*a);
  a->SetCancel(true);
  QVERIFY(FailedWith(a->BlendMultiply(nullptr, b.get(), nullptr), 353));
  QCOMPARE(PixelBytes(*a), before);
  Image* made = nullptr;
  QVERIFY(FailedWith(a->BlendByMode(1, nullptr, b.get(), &made), 353));
  // A cancelled blend still hands over its new image, which the caller has to free; its bytes are
  // all 0.
  std::unique_ptr<Image> owned(made);
  QVERIFY(made);
  QCOMPARE(PixelBytes(*made), QByteArray(4 * 3 * 3, '\0'));
}

// Each row breaks one rule against a 4 x 4 base: a size too small, channel counts that differ, or
// an operation of the wrong kind for the channels.
void TestBlend::UnfitImagesAreRefused_data() {
  QTest::addColumn<int>("baseChannels");
  QTest::addColumn<QSize>("layerSize");
  QTest::addColumn<int>("layerChannels");
  QTest::addColumn<QSize>("outSize");  // empty: a new output is asked for
  QTest::addColumn<int>("outChannels");
  QTest::addColumn<bool>("mono");
  QTest::newRow("layer narrower") << 3 << QSize(3, 4) << 3 << QSize() << 0 << false;
  QTest::newRow("layer lower") << 4 << QSize(4, 3) << 4 << QSize() << 0 << false;
  QTest::newRow("layer with other channels") << 4 << QSize(4, 4) << 3 << QSize() << 0 << false;
  QTest::newRow("output smaller") << 3 << QSize(4, 4) << 3 << QSize(4, 2) << 3 << false;
  QTest::newRow("output with other channels") << 3 << QSize(4, 4) << 3 << QSize(4, 4) << 4 << false;
  QTest::newRow("colour operation on grey") << 1 << QSize(4, 4) << 1 << QSize() << 0 << false;
  QTest::newRow("mono operation on colour") << 3 << QSize(4, 4) << 3 << QSize() << 0 << true;
  QTest::newRow("mono layer smaller") << 1 << QSize(2, 4) << 1 << QSize() << 0 << true;
}

void TestBlend::UnfitImagesAreRefused() {
  QFETCH(int, baseChannels);
  QFETCH(QSize, layerSize);
  QFETCH(int, layerChannels);
  QFETCH(QSize, outSize);
  QFETCH(int, outChannels);
  QFETCH(bool, mono);
  auto a = MakeImage(4, 4, baseChannels, 1);
  auto b = MakeImage(layerSize.width(), layerSize.height(), layerChannels, 2);
  std::unique_ptr<Image> given;
  // A default QSize is -1 x -1 and counts as empty; given then stays null, and the call asks for a
  // new image.
  if (!outSize.isEmpty()) given = MakeImage(outSize.width(), outSize.height(), outChannels, 3);
  const QByteArray before = PixelBytes(*a);
  const QByteArray givenBefore = given ? PixelBytes(*given) : QByteArray();
  Image* out = given.get();
  const Error result = mono ? a->BlendMonoMultiply(nullptr, b.get(), &out)
                            : a->BlendMultiply(nullptr, b.get(), &out);
  QVERIFY(FailedWith(result, 382));
  QVERIFY(result.Detail().startsWith(mono ? "BlendMonoMultiply: " : "BlendMultiply: "));
  // Covers both cases: a given output is still the same image, and without one out is still null,
  // so nothing was made that needs freeing.
  QCOMPARE(out, given.get());
  QCOMPARE(PixelBytes(*a), before);
  if (given) QCOMPARE(PixelBytes(*given), givenBefore);
}

ZE4_TEST(TestBlend)
#include "test_Blend.moc"
