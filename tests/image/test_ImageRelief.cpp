/*
 * Checks the relief effect at two levels: Operate, which lightens and darkens an area of a picture
 * through three grey masks, and Bevel, which works from a shape given as a mask or taken from the
 * picture's alpha. Single pixels with known results fix the arithmetic, and the 3-channel result
 * then serves as the reference for 4-channel pictures. Other tests check that refused or cancelled
 * calls report their error. The last one bevels equal pieces alone and on several threads and
 * expects identical pictures.
 */
#include <QtTest/QtTest>

#include <thread>
#include <vector>

#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

using ze4test::Bytes;
using ze4test::FailedWith;
using ze4test::ImageFromBytes;
using ze4test::PixelBytes;

namespace {

// A 3 x 3 shape: the top-left 2 x 2 square.
const QVector<int> Square = {255, 255, 0, 255, 255, 0, 0, 0, 0};
// The square bevelled with offset (1, 1), radius 0 (no blur) and strength
// 0.2 on a picture of 100: light only at the top-left corner (117), light and
// shadow along the top and left edges (97), shadow only inside (77), and
// (100 * 255) >> 8 outside the shape.
const QVector<int> SquareBevelled = {117, 97, 99, 97, 77, 99, 99, 99, 99};

// Spreads one value per pixel over three equal colour bytes, followed by the tail. With an empty
// tail, the 9 values of a 3 x 3 shape become the 27 bytes of a 3-channel picture.
QVector<int> Repeat(const QVector<int>& values, const QVector<int>& tail) {
  QVector<int> out;
  for (int v : values) out << v << v << v << tail;
  return out;
}

// A piece as the builder has it: a pattern picture whose alpha is a disc.
std::unique_ptr<Image> Piece(int size, int seed) {
  // The same size and seed must give the same piece, because the thread test builds each piece
  // twice and compares the results.
  auto piece = ze4test::MakeImage(size, size, 4, seed);
  // The radius keeps the disc off the borders. For size 40 it is 17 around (20, 20), so columns 3
  // to 37 are touched and the outer ones stay transparent.
  const int r = size / 2 - 3;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = x - size / 2, dy = y - size / 2;
      // Alpha is either 0 or 255, a hard edge, so any soft transition in the relief comes from the
      // bevel itself.
      piece->PixelAt(x, y)[3] = dx * dx + dy * dy <= r * r ? 255 : 0;
    }
  return piece;
}

// Keeps the arguments in one place, so that pieces bevelled alone and on threads get the same
// treatment. The null mask makes Bevel take the shape from the piece's alpha, and the radius is
// not 0, unlike in the tests with hand-computed squares.
Error BevelPiece(Image& piece) {
  return piece.Bevel(nullptr, piece.GetRect(), Point(3, 3), PointF(0.3f, 0.4f), 4.5f);
}

}  // namespace

// The order of the slots does not matter, as each test builds its own pictures and masks and
// shares only the constants above.
class TestImageRelief : public QObject {
  Q_OBJECT
 private slots:
  // One pixel of a 3- or 4-channel picture through Operate.
  void operatePixel_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("bgr");
    QTest::addColumn<QVector<int>>("pixel");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("light");
    QTest::addColumn<int>("shadow");
    QTest::addColumn<float>("sx");
    QTest::addColumn<float>("sy");
    QTest::addColumn<QVector<int>>("expected");

    // Even where the mask is 0 a byte loses a little: (255 * 255) >> 8 = 254 and (100 * 255) >> 8
    // = 99. Full light and shadow have no effect there.
    QTest::newRow("mask 0 only loses a little") << 3 << false << QVector<int>{255, 100, 0} << 0 << 255
                                                << 255 << 0.2f << 0.5f << QVector<int>{254, 99, 0};
    // Full light at strength 0.2 adds 20, and a full mask then costs 3: 100 + 20 - 3 = 117. The
    // byte 255 is held at 255 before the loss, which gives 252.
    QTest::newRow("lit") << 3 << false << QVector<int>{100, 200, 255} << 255 << 255 << 0 << 0.2f
                         << 0.0f << QVector<int>{117, 217, 252};
    // The second strength belongs to the shadow: 0.5 takes away 50, so 100 - 50 - 3 = 47. Where it
    // is 0, the shadow uses the light's strength instead.
    QTest::newRow("shaded with its own strength")
        << 3 << false << QVector<int>{100, 200, 255} << 255 << 0 << 255 << 0.2f << 0.5f
        << QVector<int>{47, 147, 202};
    QTest::newRow("neither lit nor shaded") << 3 << false << QVector<int>{100, 255, 0} << 255 << 0
                                            << 0 << 0.2f << 0.0f << QVector<int>{97, 252, 0};
    // The loss grows with the mask: 100 drops by 1 at mask 0, by 2 at 128 and by 3 at 255. A byte
    // of 0 stays 0.
    QTest::newRow("half mask") << 3 << false << QVector<int>{100, 255, 0} << 128 << 0 << 0 << 0.2f
                               << 0.0f << QVector<int>{98, 253, 0};
    QTest::newRow("light held at 255, shadow held at 0")
        << 3 << false << QVector<int>{250, 0, 0} << 255 << 255 << 0 << 1.0f << 0.0f
        << QVector<int>{252, 97, 97};
    QTest::newRow("B,G,R,A keeps alpha") << 4 << true << QVector<int>{100, 200, 255, 7} << 255 << 255
                                         << 0 << 0.2f << 0.0f << QVector<int>{117, 217, 252, 7};
    // Without the B,G,R order a 4-channel pixel has its alpha in front, so the colours start at
    // byte 1 and the 7 must stay in byte 0.
    QTest::newRow("A,R,G,B keeps alpha") << 4 << false << QVector<int>{7, 100, 200, 255} << 255 << 255
                                         << 0 << 0.2f << 0.0f << QVector<int>{7, 117, 217, 252};
  }
  void operatePixel() {
    QFETCH(int, channels);
    QFETCH(bool, bgr);
    QFETCH(QVector<int>, pixel);
    QFETCH(int, mask);
    QFETCH(int, light);
    QFETCH(int, shadow);
    QFETCH(float, sx);
    QFETCH(float, sy);
    QFETCH(QVector<int>, expected);
    // Picture and masks are all 1 x 1, so the result depends on one value from each and on the two
    // strengths.
    auto image = ImageFromBytes(1, 1, channels, pixel, bgr);
    auto c = ImageFromBytes(1, 1, 1, {mask});
    auto w = ImageFromBytes(1, 1, 1, {light});
    auto t = ImageFromBytes(1, 1, 1, {shadow});
    QVERIFY(image->Operate(Point(0, 0), *c, *w, *t, PointF(sx, sy)).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes(expected));
  }

  // A 4-channel picture takes its pixels several at a time, a 3-channel one
  // pixel by pixel: the colour bytes come out the same, the alpha byte is
  // untouched, for rows that are not a whole number of blocks, an area off
  // the picture's corner and masks that mix the edge with the inside.
  void operateFourChannelsAsThree_data() {
    QTest::addColumn<bool>("bgr");
    QTest::addColumn<float>("sx");
    QTest::addColumn<float>("sy");
    QTest::newRow("B,G,R,A") << true << 0.2f << 0.5f;
    QTest::newRow("A,R,G,B") << false << 0.2f << 0.5f;
    QTest::newRow("no strength") << true << 0.0f << 0.0f;
    QTest::newRow("shadow takes the light's strength") << true << 1.0f << 0.0f;
    QTest::newRow("saturated") << false << 3.0f << 2.6f;
    QTest::newRow("negative light") << true << -0.5f << 0.3f;
  }
  void operateFourChannelsAsThree() {
    QFETCH(bool, bgr);
    QFETCH(float, sx);
    QFETCH(float, sy);
    auto picture = ze4test::MakeImage(17, 7, 4, 3, bgr);
    auto three = ze4test::MakeImage(17, 7, 3, 0);
    // Index of the first colour byte: 1 when alpha leads, 0 when it comes last. The colours are
    // copied by position, so both pictures hold the same three bytes per pixel in the same order.
    const int first = picture->ChannelOffset(Channel::Alpha) == 0 ? 1 : 0;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 17; ++x)
        for (int b = 0; b < 3; ++b) three->PixelAt(x, y)[b] = picture->PixelAt(x, y)[first + b];
    // Masks of 11 x 4: zero, full, and the values between.
    std::unique_ptr<Image> masks[3];
    // The masks cover x = 2 to 12 and y = 1 to 4 of the 17 x 7 picture, which leaves pixels on
    // every side that Operate must not touch.
    for (int k = 0; k < 3; ++k) {
      masks[k] = ze4test::MakeImage(11, 4, 1, 5 + k);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 11; ++x) {
          uchar& v = masks[k]->PixelAt(x, y)[0];
          // Stepping by 3 modulo 5 brings up all five kinds within any five neighbouring pixels of
          // a row. Two kinds become 0, one becomes 255 and two keep the pattern value. Adding k
          // shifts the kinds, so the three masks differ at the same pixel.
          const int kind = (x * 3 + y * 7 + k) % 5;
          if (kind == 0 || kind == 2) v = 0;
          if (kind == 4) v = 255;
        }
    }
    const QByteArray before = PixelBytes(*picture);
    const PointF strength(sx, sy);
    QVERIFY(picture->Operate(Point(2, 1), *masks[0], *masks[1], *masks[2], strength).IsOk());
    QVERIFY(three->Operate(Point(2, 1), *masks[0], *masks[1], *masks[2], strength).IsOk());
    const QByteArray after = PixelBytes(*picture);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 17; ++x) {
        // Position of the alpha byte in the packed copy. For x = 2, y = 1 the pixel starts at (17
        // + 2) * 4 = 76, so alpha is byte 76 when it leads and byte 79 when it is last.
        const int alpha = (y * 17 + x) * 4 + (first == 1 ? 0 : 3);
        QCOMPARE(after[alpha], before[alpha]);
        for (int b = 0; b < 3; ++b)
          QCOMPARE(int(picture->PixelAt(x, y)[first + b]), int(three->PixelAt(x, y)[b]));
      }
  }

  // The size of the masks sets the area. A 1 x 1 mask at (1, 1) reaches only the last pixel, which
  // drops from 100 to 99 even though the mask is 0.
  void operateWorksOnlyOnTheArea() {
    auto image = ImageFromBytes(2, 2, 3, QVector<int>(12, 100));
    auto zero = ImageFromBytes(1, 1, 1, {0});
    QVERIFY(image->Operate(Point(1, 1), *zero, *zero, *zero, PointF(0.2f, 0)).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes({100, 100, 100, 100, 100, 100, 100, 100, 100, 99, 99, 99}));
  }

  // Masks that do not fit each other or the picture are refused before any
  // byte is touched.
  void operateRefusesWhatDoesNotFit_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("lightWidth");
    QTest::addColumn<int>("maskChannels");
    // The mask is 2 wide in a 2 wide picture, so starting at x = 1 would need column 2, which does
    // not exist.
    QTest::newRow("past the right edge") << 3 << 1 << 0 << 2 << 1;
    QTest::newRow("past the bottom edge") << 3 << 0 << 1 << 2 << 1;
    QTest::newRow("negative point") << 3 << -1 << 0 << 2 << 1;
    // The light is 1 wide and the mask 2. Operate reads them side by side, so it must refuse
    // instead of reading past the narrower one.
    QTest::newRow("light of another size") << 3 << 0 << 0 << 1 << 1;
    QTest::newRow("mask with 3 channels") << 3 << 0 << 0 << 2 << 3;
    QTest::newRow("grey picture") << 1 << 0 << 0 << 2 << 1;
  }
  void operateRefusesWhatDoesNotFit() {
    QFETCH(int, channels);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, lightWidth);
    QFETCH(int, maskChannels);
    auto image = ImageFromBytes(2, 2, channels, QVector<int>(4 * channels, 100));
    const QByteArray before = PixelBytes(*image);
    auto mask = ImageFromBytes(2, 2, maskChannels, {});
    auto light = ImageFromBytes(lightWidth, 2, 1, {});
    auto shadow = ImageFromBytes(2, 2, 1, {});
    QVERIFY(FailedWith(image->Operate(Point(x, y), *mask, *light, *shadow, PointF(0.2f, 0)), Image::ErrUnfit));
    QCOMPARE(PixelBytes(*image), before);
  }

  // The masks of 0 would still turn 100 into 99, so unchanged bytes show that the cancelled call
  // did no work.
  void operateStopsWhenCancelled() {
    auto image = ImageFromBytes(1, 1, 3, {100, 100, 100});
    auto zero = ImageFromBytes(1, 1, 1, {0});
    image->SetCancel(true);
    QVERIFY(FailedWith(image->Operate(Point(0, 0), *zero, *zero, *zero, PointF(0.2f, 0)), Image::ErrCancelled));
    QCOMPARE(PixelBytes(*image), Bytes({100, 100, 100}));
  }

  // With strength 0.2 and no strength of its own for the shadow, light adds 20 and shadow takes
  // 20. That gives 100 + 20 - 3 = 117 in the corner, 100 + 20 - 20 - 3 = 97 along the edges and
  // 100 - 20 - 3 = 77 inside.
  void bevelWithAMask() {
    auto image = ImageFromBytes(3, 3, 3, QVector<int>(27, 100));
    auto mask = ImageFromBytes(3, 3, 1, Square);
    QVERIFY(image->Bevel(mask.get(), image->GetRect(), Point(1, 1), PointF(0.2f, 0), 0).IsOk());
    QCOMPARE(PixelBytes(*image), Bytes(Repeat(SquareBevelled, {})));
  }

  // The same square, now stored as alpha, must give the same colours as the separate mask did, and
  // the alpha bytes must come through unchanged.
  void bevelFromAlpha() {
    QVector<int> bytes;
    for (int a : Square) bytes << 100 << 100 << 100 << a;
    auto image = ImageFromBytes(3, 3, 4, bytes);
    QVERIFY(image->Bevel(nullptr, image->GetRect(), Point(1, 1), PointF(0.2f, 0), 0).IsOk());
    QVector<int> expected;
    for (int i = 0; i < 9; ++i) expected << SquareBevelled[i] << SquareBevelled[i] << SquareBevelled[i] << Square[i];
    QCOMPARE(PixelBytes(*image), Bytes(expected));
  }

  void bevelOfATransparentPictureOnlyLosesALittle() {
    auto image = ImageFromBytes(5, 4, 4, QVector<int>(80, 0));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) image->SetPixel(x, y, Color(255, 100, 0, 0));
    QVERIFY(image->Bevel(nullptr, image->GetRect(), Point(2, 2), PointF(0.3f, 0.4f), 3).IsOk());
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const uchar* p = image->PixelAt(x, y);
        // Every mask value is 0 here, so only the small loss remains: 100 becomes 99, 255 becomes
        // 254 and 0 stays 0. The order is B, G, R, A.
        QCOMPARE(QVector<int>({p[0], p[1], p[2], p[3]}), QVector<int>({0, 99, 254, 0}));
      }
  }

  void bevelRefusesAMaskOfAnotherSize() {
    auto image = ImageFromBytes(3, 3, 3, QVector<int>(27, 100));
    auto mask = ImageFromBytes(2, 3, 1, {});
    QVERIFY(FailedWith(image->Bevel(mask.get(), image->GetRect(), Point(1, 1), PointF(0.2f, 0), 2),
                       Image::ErrUnfit));
    QCOMPARE(PixelBytes(*image), Bytes(QVector<int>(27, 100)));
  }

  // A null mask means that the shape comes from alpha, which a 3-channel picture does not have, so
  // the call must fail without changing a byte.
  void bevelOfAPictureWithoutAlphaNeedsAMask() {
    auto image = ImageFromBytes(3, 3, 3, QVector<int>(27, 100));
    QVERIFY(FailedWith(image->Bevel(nullptr, image->GetRect(), Point(1, 1), PointF(0.2f, 0), 2),
                       Image::ErrUnfit));
    QCOMPARE(PixelBytes(*image), Bytes(QVector<int>(27, 100)));
  }

  // Cancelling a piece shows in the result; nothing is lost silently.
  void bevelPassesOnACancel() {
    auto piece = Piece(16, 1);
    piece->SetCancel(true);
    QVERIFY(FailedWith(BevelPiece(*piece), Image::ErrCancelled));
  }

  // The piece builder bevels on several threads at once; each piece must come
  // out as it does alone.
  void bevelOnManyThreadsMatchesOneThread() {
    const int pieces = 48;
    const int size = 40;
    std::vector<std::unique_ptr<Image>> alone, together;
    for (int i = 0; i < pieces; ++i) {
      alone.push_back(Piece(size, i));
      together.push_back(Piece(size, i));
      QVERIFY(BevelPiece(*alone.back()).IsOk());
    }
    // hardware_concurrency may return 0 when the number is unknown; the minimum of 4 covers that
    // and keeps the work concurrent on small machines.
    const int threads = std::max(4u, std::thread::hardware_concurrency());
    // One counter per worker, so no two threads write to the same element and no lock is needed.
    std::vector<int> failures(threads, 0);
    std::vector<std::thread> workers;
    // The index t is captured by value because the loop goes on changing it while the workers run.
    // The rest is captured by reference and must outlive the join.
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, t] {
        // Each worker takes every threads-th piece, so no piece is shared: with 4 threads, worker
        // 1 bevels pieces 1, 5, 9 and so on.
        for (int i = t; i < pieces; i += threads) {
          Error e = BevelPiece(*together[i]);
          if (!e.Check()) ++failures[t];
        }
      });
    // All workers must be joined before any QCOMPARE. The macro returns from the function on a
    // failure, and destroying a thread that is still joinable ends the program.
    for (std::thread& w : workers) w.join();
    for (int t = 0; t < threads; ++t) QCOMPARE(failures[t], 0);
    for (int i = 0; i < pieces; ++i) ZE4_COMPARE_IMAGES(*together[i], *alone[i], 0);
    // Guards against an empty success: had Bevel changed nothing, both sets would match as well. A
    // fresh piece with seed 0 must therefore differ from the bevelled one.
    QVERIFY(!ze4test::ImageDiff(*alone[0], *Piece(size, 0)).isEmpty());
  }
};

ZE4_TEST(TestImageRelief)
#include "test_ImageRelief.moc"
