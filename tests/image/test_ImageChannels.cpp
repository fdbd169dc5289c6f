/*
 * Checks the calls that combine pictures or move their bytes: laying one over another, adding,
 * filling and copying single channels, building alpha from a colour key, turning, flipping and
 * mixing through masks. Nearly all work on one or two pixels with different numbers in each byte,
 * so the expected bytes show which channel, pixel and byte order was used. The offsets and
 * rectangles reach past the edges on purpose, and pixels outside the overlap have to keep their
 * bytes. Status 382 is expected for pictures or arguments that a call can't work with, and 353
 * once the cancel flag is set.
 */
#include <QtTest/QtTest>

#include <cstring>

#include "Ze4/sys/Angle.h"
#include "image/Image.h"
#include "image/ImageMem.h"
#include "image/ImgMaskedMix.h"
#include "image/ImgParms.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

using ze4test::Bytes;
using ze4test::FailedWith;
using ze4test::ImageFromBytes;
using ze4test::PixelBytes;

namespace {

// Every pixel different: x, y and a mix of both, alpha varying too.
void FillPattern(Image& picture) {
  // Writes a fourth byte, so the picture has to have 4 channels. Bytes 0 and 1 hold x and y, which
  // tells the pixels apart as long as neither side is longer than 256.
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      uchar* p = picture.PixelAt(x, y);
      p[0] = uchar(x);
      p[1] = uchar(y);
      p[2] = uchar(x * 7 + y);
      p[3] = uchar(200 + (x + y) % 50);
    }
}

::Size RotatedSize(int width, int height, int degrees) {
  // % keeps the sign in C++, so -90 % 180 is -90; adding 180 and taking % again makes it 90. 270
  // also gives 90, while 0, 180 and 360 give 0 and keep the sides as they are.
  return ((degrees % 180) + 180) % 180 == 90 ? ::Size(height, width) : ::Size(width, height);
}

}  // namespace

// Expected bytes are written in memory order: for a B,G,R,A picture the first number is blue, for
// A,R,G,B it is alpha.
class TestImageChannels : public QObject {
  Q_OBJECT
 private slots:
  void compositeCopy_data() {
    QTest::addColumn<bool>("bgr");
    QTest::addColumn<QVector<int>>("src");
    QTest::addColumn<QVector<int>>("dst");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("opaque source replaces") << true << QVector<int>{10, 20, 30, 255} << QVector<int>{1, 2, 3, 100}
                                            << false << QVector<int>{10, 20, 30, 255};
    // The opaque flag is set here, yet the alpha stays 100: a source pixel of alpha 0 changes
    // nothing at all.
    QTest::newRow("transparent source leaves") << true << QVector<int>{10, 20, 30, 0}
                                               << QVector<int>{1, 2, 3, 100} << true << QVector<int>{1, 2, 3, 100};
    QTest::newRow("over transparent copies as is")
        << true << QVector<int>{10, 20, 30, 40} << QVector<int>{1, 2, 3, 0} << true << QVector<int>{10, 20, 30, 40};
    // The alpha comes to 128 + (255 * 127 >> 8) = 254, one short of opaque. The source's share of
    // the colour is 128 of these 254, so blue goes half-way from 100 to 200 and red half-way down
    // to 49.
    QTest::newRow("half over opaque") << true << QVector<int>{200, 100, 0, 128} << QVector<int>{100, 100, 100, 255}
                                      << false << QVector<int>{150, 100, 49, 254};
    // The flag changes only the alpha of the mixed pixel, from 254 to 255; the colours are those
    // of the row before.
    QTest::newRow("half over opaque, opaque set")
        << true << QVector<int>{200, 100, 0, 128} << QVector<int>{100, 100, 100, 255} << true
        << QVector<int>{150, 100, 49, 255};
    // The lower pixel keeps 100 * 155 >> 8 = 60 of its alpha, which makes 100 + 60 = 160. Red gets
    // 255 * 100 / 160 = 159, and blue the rest, 96.
    QTest::newRow("two partial alphas") << true << QVector<int>{0, 0, 255, 100} << QVector<int>{255, 0, 0, 100}
                                        << false << QVector<int>{96, 0, 159, 160};
    // 255 + 253 would wrap to 252 in a byte.
    QTest::newRow("faint over faint holds at 255")
        << true << QVector<int>{255, 255, 255, 1} << QVector<int>{255, 255, 255, 1} << false
        << QVector<int>{255, 255, 255, 1};
    // The numbers of the half-over-opaque row in the other byte order, to show that alpha is
    // looked up and not taken from byte 3.
    QTest::newRow("A,R,G,B order") << false << QVector<int>{128, 0, 100, 200} << QVector<int>{255, 100, 100, 100}
                                   << false << QVector<int>{254, 49, 100, 150};
  }
  void compositeCopy() {
    QFETCH(bool, bgr);
    QFETCH(QVector<int>, src);
    QFETCH(QVector<int>, dst);
    QFETCH(bool, opaque);
    QFETCH(QVector<int>, expected);
    auto a = ImageFromBytes(1, 1, 4, src, bgr);
    auto d = ImageFromBytes(1, 1, 4, dst, bgr);
    // The picture the method is called on is the source, and d is the one written to.
    QVERIFY(a->Copy(Point(0, 0), *d, nullptr, opaque).Check());
    QCOMPARE(PixelBytes(*d), Bytes(expected));
  }

  void compositeCopyClips() {
    auto a = ImageFromBytes(4, 1, 4, {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255});
    Image d(ImgGeometry(2, 1, 4));
    // Three source pixels fall off the left edge, so the fourth lands at 0. The second destination
    // pixel is not covered and stays zero in spite of the opaque flag.
    QVERIFY(a->Copy(Point(-3, 0), d, nullptr, true).Check());
    QCOMPARE(PixelBytes(d), Bytes({4, 4, 4, 255, 0, 0, 0, 0}));
  }

  void compositeCopyNeedsTwoAlikeAlphaImages() {
    auto rgb = ze4test::MakeImage(2, 2, 3);
    Image d(ImgGeometry(2, 2, 4));
    // Both pictures need 4 channels in the same byte order. The calls don't convert the one into
    // the other, and the zeros below show that nothing was written before the refusal.
    QVERIFY(FailedWith(rgb->Copy(Point(0, 0), d, nullptr, true), 382));
    auto argb = ze4test::MakeImage(2, 2, 4, 0, false);
    QVERIFY(FailedWith(argb->Copy(Point(0, 0), d, nullptr, true), 382));
    QCOMPARE(PixelBytes(d), QByteArray(16, 0));
  }

  void channelSum_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("any");
    QTest::addColumn<int>("expected");
    QTest::newRow("saturates") << 200 << 100 << 255 << false << 255;
    QTest::newRow("nothing") << 0 << 0 << 255 << false << 0;
    QTest::newRow("adds") << 100 << 20 << 255 << false << 120;
    // 100 + 50 = 150 is cut to the limit of 128, as 200 + 100 above is cut to 255.
    QTest::newRow("held at the limit") << 100 << 50 << 128 << false << 128;
    // With the any flag the sum isn't stored: a single 1 in the mask is enough for 255, and only
    // two zeros stay 0.
    QTest::newRow("any: a trace is full") << 1 << 0 << 255 << true << 255;
    QTest::newRow("any: nothing stays nothing") << 0 << 0 << 255 << true << 0;
    QTest::newRow("any: both full") << 255 << 255 << 255 << true << 255;
  }
  void channelSum() {
    QFETCH(int, mask);
    QFETCH(int, value);
    QFETCH(int, limit);
    QFETCH(bool, any);
    QFETCH(int, expected);
    auto m = ImageFromBytes(1, 1, 1, {mask});
    // B,G,R,A: red is byte 2; the other bytes stay.
    auto a = ImageFromBytes(1, 1, 4, {7, 8, value, 9});
    // Here the argument is what gets added, and the picture the method is called on is the one
    // changed, the reverse of the Copy that lays one picture over another.
    QVERIFY(a->Copy(*m, Point(0, 0), limit, any, Channel::Red).Check());
    QCOMPARE(PixelBytes(*a), Bytes({7, 8, expected, 9}));
  }

  void channelSumReadsAlphaAndClips() {
    auto m = ImageFromBytes(2, 1, 4, {0, 0, 0, 10, 99, 99, 99, 20});
    auto a = ImageFromBytes(1, 1, 1, {5});
    // A mask with 4 channels is read by its alpha. The offset of -1 brings its second pixel, 20,
    // onto the only pixel here: 5 + 20 = 25.
    QVERIFY(a->Copy(*m, Point(-1, 0), 255, false, Channel::Grey).Check());
    QCOMPARE(PixelBytes(*a), Bytes({25}));
    auto rgb = ze4test::MakeImage(1, 1, 3);
    // A mask of 3 channels has no alpha to read and is refused; in the next line it is the picture
    // written to that lacks the channel.
    QVERIFY(FailedWith(a->Copy(*rgb, Point(0, 0), 255, false, Channel::Grey), 382));
    QVERIFY(FailedWith(rgb->Copy(*a, Point(0, 0), 255, false, Channel::Alpha), 382));
  }

  // The total counts this picture's own pixels with alpha above 0 inside the overlap, and the
  // result those of them where the other picture isn't 0 either. Aligned, 100, 200 and 30 make a
  // total of 3, and the 0 over the last one leaves 2.
  void countVisiblePoints_data() {
    QTest::addColumn<Point>("at");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total");
    QTest::addColumn<QVector<int>>("alphaAfter");
    QTest::addColumn<Point>("atAfter");
    // A's alpha 0 100 200 30 over the other's grey 77 50 255 0.
    QTest::newRow("aligned") << Point(0, 0) << false << 2 << 3 << QVector<int>{0, 100, 200, 30} << Point(0, 0);
    // Clamping lowers each alpha to the other picture's value: 100 becomes 50 and 30 becomes 0,
    // while 200 under 255 stays.
    QTest::newRow("aligned, clamped") << Point(0, 0) << true << 2 << 3 << QVector<int>{0, 50, 200, 0}
                                      << Point(0, 0);
    // The other picture begins over the third pixel, so 200 and 30 meet 77 and 50. The point is
    // handed in by reference and comes back with its negative x cut to 0.
    QTest::newRow("point left of the other") << Point(-2, 0) << false << 2 << 2 << QVector<int>{0, 100, 200, 30}
                                             << Point(0, 0);
    // Now 0 and 100 meet 255 and 0: one pixel is visible and none is counted. Only these two are
    // clamped, so 200 and 30 outside the overlap stay.
    QTest::newRow("shifted right, clamped") << Point(2, 0) << true << 0 << 1 << QVector<int>{0, 0, 200, 30}
                                            << Point(2, 0);
  }
  void countVisiblePoints() {
    QFETCH(Point, at);
    QFETCH(bool, clamp);
    QFETCH(int, count);
    QFETCH(int, total);
    QFETCH(QVector<int>, alphaAfter);
    QFETCH(Point, atAfter);
    auto a = ImageFromBytes(4, 1, 4, {1, 1, 1, 0, 2, 2, 2, 100, 3, 3, 3, 200, 4, 4, 4, 30});
    auto other = ImageFromBytes(4, 1, 1, {77, 50, 255, 0});
    // Starts at -1, which no count can be, so a call that forgets to set it is noticed.
    int seen = -1;
    QCOMPARE(a->CountVisiblePoints(*other, at, seen, clamp), count);
    QCOMPARE(seen, total);
    QCOMPARE(at.x, atAfter.x);
    for (int x = 0; x < 4; ++x) QCOMPARE(int(a->PixelAt(x, 0)[3]), alphaAfter[x]);
  }

  // In this overload the total is the number of pixels in the rectangle once it is cut to the
  // picture, visible or not.
  void countVisiblePointsInRect_data() {
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total");
    QTest::newRow("whole") << Rect(0, 0, 4, 1) << 3 << 4;
    QTest::newRow("cut at the right") << Rect(1, 0, 10, 10) << 3 << 3;
    // The rectangle covers columns -1 and 0, and only column 0 exists, with alpha 0: none of 1.
    QTest::newRow("cut at the left") << Rect(-1, 0, 2, 1) << 0 << 1;
    QTest::newRow("outside") << Rect(5, 0, 2, 1) << 0 << 0;
    // 2 + INT_MAX doesn't fit in an int, so the right edge must not come from a plain sum. The
    // pixels 200 and 30 are still expected.
    QTest::newRow("reaching the largest int") << Rect(2, 0, INT_MAX, INT_MAX) << 2 << 2;
  }
  void countVisiblePointsInRect() {
    QFETCH(Rect, rect);
    QFETCH(int, count);
    QFETCH(int, total);
    auto a = ImageFromBytes(4, 1, 4, {1, 1, 1, 0, 2, 2, 2, 100, 3, 3, 3, 200, 4, 4, 4, 30});
    int seen = -1;
    QCOMPARE(a->CountVisiblePoints(rect, seen), count);
    QCOMPARE(seen, total);
  }

  void mixSrcAndAlpha_data() {
    QTest::addColumn<Point>("alphaAt");
    QTest::addColumn<QByteArray>("expected");
    // Colours come from the source and alpha from the alpha picture, so the source's own 40 and 80
    // appear nowhere. The first pixel had alpha 0 and takes the 90; the second already had 7 and
    // is expected to end at 255.
    QTest::newRow("aligned") << Point(0, 0) << Bytes({10, 20, 30, 90, 50, 60, 70, 255});
    // Only the alpha image's own pixels are read.
    QTest::newRow("alpha from its second pixel") << Point(1, 0) << Bytes({10, 20, 30, 33, 4, 5, 6, 7});
  }
  void mixSrcAndAlpha() {
    QFETCH(Point, alphaAt);
    QFETCH(QByteArray, expected);
    auto a = ImageFromBytes(2, 1, 4, {1, 2, 3, 0, 4, 5, 6, 7});
    auto src = ImageFromBytes(2, 1, 4, {10, 20, 30, 40, 50, 60, 70, 80});
    auto alpha = ImageFromBytes(2, 1, 4, {0, 0, 0, 90, 0, 0, 0, 33});
    // Each picture has its own starting point. With the alpha picture starting at its second pixel
    // just one pixel is left to mix, and the other keeps 4, 5, 6, 7.
    QVERIFY(a->MixSrcAndAlpha(Point(0, 0), *src, Point(0, 0), *alpha, alphaAt).Check());
    QCOMPARE(PixelBytes(*a), expected);
  }

  void mixSrcAndAlphaSkipsTransparent() {
    auto a = ImageFromBytes(1, 1, 4, {1, 2, 3, 0});
    auto src = ImageFromBytes(1, 1, 4, {10, 20, 30, 40});
    auto alpha = ImageFromBytes(1, 1, 4, {9, 9, 9, 0});
    // Where the alpha picture is 0 the pixel is skipped whole: not even the source's colours are
    // taken over.
    QVERIFY(a->MixSrcAndAlpha(Point(0, 0), *src, Point(0, 0), *alpha, Point(0, 0)).Check());
    QCOMPARE(PixelBytes(*a), Bytes({1, 2, 3, 0}));
    auto rgb = ze4test::MakeImage(1, 1, 3);
    QVERIFY(FailedWith(a->MixSrcAndAlpha(Point(0, 0), *src, Point(0, 0), *rgb, Point(0, 0)), 382));
  }

  void colorizePerValue_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bgr");
    QTest::addColumn<QVector<int>>("own");  // A's bytes
    // 0 leaves the source pointer null below, and the picture's own pixels then supply the values.
    QTest::addColumn<int>("srcChannels");  // 0: A itself
    QTest::addColumn<QVector<int>>("srcBytes");
    QTest::addColumn<QByteArray>("expected");
    // High (255, 128, 0), low (0, 0, 255).
    QTest::newRow("value 255 into R,G,B") << 3 << 0 << QVector<int>{0, 0, 0} << 1 << QVector<int>{255}
                                          << Bytes({254, 127, 0});
    QTest::newRow("value 0 into R,G,B") << 3 << 0 << QVector<int>{0, 0, 0} << 1 << QVector<int>{0} << Bytes({0, 0, 254});
    // The value is the mean (30 + 60 + 90) / 3 = 60. Red is 255 * 60 >> 8 = 59, green 128 * 60 >>
    // 8 = 30, and blue comes from the low colour, 255 * 195 >> 8 = 194. The shift also explains
    // why value 255 reaches 254 and not 255.
    QTest::newRow("mean of a colour source") << 3 << 0 << QVector<int>{0, 0, 0} << 3 << QVector<int>{30, 60, 90}
                                             << Bytes({59, 30, 194});
    // The mean has to be taken before the pixel is written, because source and destination are the
    // same bytes.
    QTest::newRow("itself") << 3 << 0 << QVector<int>{30, 60, 90} << 0 << QVector<int>() << Bytes({59, 30, 194});
    QTest::newRow("B,G,R") << 3 << 1 << QVector<int>{0, 0, 0} << 1 << QVector<int>{255} << Bytes({0, 127, 254});
    QTest::newRow("B,G,R,A keeps alpha") << 4 << 1 << QVector<int>{0, 0, 0, 77} << 1 << QVector<int>{255}
                                         << Bytes({0, 127, 254, 77});
    QTest::newRow("A,R,G,B keeps alpha") << 4 << 0 << QVector<int>{77, 0, 0, 0} << 1 << QVector<int>{255}
                                         << Bytes({77, 254, 127, 0});
  }
  void colorizePerValue() {
    QFETCH(int, channels);
    QFETCH(int, bgr);
    QFETCH(QVector<int>, own);
    QFETCH(int, srcChannels);
    QFETCH(QVector<int>, srcBytes);
    QFETCH(QByteArray, expected);
    auto a = ImageFromBytes(1, 1, channels, own, bgr != 0);
    a->SetBgr(bgr != 0);
    std::unique_ptr<Image> src;
    if (srcChannels) src = ImageFromBytes(1, 1, srcChannels, srcBytes);
    // Alpha isn't touched: the 77 of the two rows with 4 channels has to come through in either
    // byte order.
    QVERIFY(a->ColorizePerValue(Color(255, 128, 0), Color(0, 0, 255), src.get()).Check());
    QCOMPARE(PixelBytes(*a), expected);
  }

  void colorizePerValueEdges() {
    // A source smaller than A colours only the pixels it has.
    auto a = ImageFromBytes(2, 1, 3, {1, 2, 3, 4, 5, 6});
    auto src = ImageFromBytes(1, 1, 1, {255});
    QVERIFY(a->ColorizePerValue(Color(255, 128, 0), Color(0, 0, 255), src.get()).Check());
    QCOMPARE(PixelBytes(*a), Bytes({254, 127, 0, 4, 5, 6}));
    auto grey = ImageFromBytes(2, 1, 1, {1, 2});
    // One channel can't hold two colours, so a grey picture is refused before anything is written.
    QVERIFY(FailedWith(grey->ColorizePerValue(Color(255, 0, 0), Color(0, 0, 0)), 382));
    QCOMPARE(PixelBytes(*grey), Bytes({1, 2}));
    // From here on the picture holds the result of the first call, and the cancelled one has to
    // leave just that.
    a->SetCancel(true);
    QVERIFY(FailedWith(a->ColorizePerValue(Color(0, 0, 0), Color(0, 0, 0)), 353));
    QCOMPARE(PixelBytes(*a), Bytes({254, 127, 0, 4, 5, 6}));
  }

  void fillChannel_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bgr");
    // Given as the plain number of the channel: 0 is alpha, 1 red, 3 blue and 4 grey, as the rows
    // show.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("alpha of B,G,R,A") << 4 << 1 << 0 << Bytes({1, 2, 3, 255, 5, 6, 7, 255});
    QTest::newRow("alpha of A,R,G,B") << 4 << 0 << 0 << Bytes({255, 2, 3, 4, 255, 6, 7, 8});
    QTest::newRow("red of B,G,R,A") << 4 << 1 << 1 << Bytes({1, 2, 255, 4, 5, 6, 255, 8});
    QTest::newRow("blue of R,G,B") << 3 << 0 << 3 << Bytes({1, 2, 255, 4, 5, 255});
    QTest::newRow("grey") << 1 << 0 << 4 << Bytes({255, 255});
  }
  void fillChannel() {
    QFETCH(int, channels);
    QFETCH(int, bgr);
    QFETCH(int, channel);
    QFETCH(QByteArray, expected);
    // The 8 bytes serve each format: 3 channels use the first 6 and grey the first 2.
    auto a = ImageFromBytes(2, 1, channels, {1, 2, 3, 4, 5, 6, 7, 8}, bgr != 0);
    QVERIFY(a->FillChannel(Channel(channel), 255).Check());
    QCOMPARE(PixelBytes(*a), expected);
  }

  void fillChannelErrors() {
    auto rgb = ImageFromBytes(1, 1, 3, {1, 2, 3});
    // A picture of 3 channels has no alpha byte, and the call says so; FastBlur in contrast takes
    // a missing plane for nothing to do.
    QVERIFY(FailedWith(rgb->FillChannel(Channel::Alpha, 9), 382));
    auto argb = ImageFromBytes(1, 1, 4, {1, 2, 3, 4}, false);
    QVERIFY(FailedWith(argb->FillChannel(Channel::Grey, 9), 382));  // no fifth byte
    rgb->SetCancel(true);
    QVERIFY(FailedWith(rgb->FillChannel(Channel::Red, 9), 353));
    QCOMPARE(PixelBytes(*rgb), Bytes({1, 2, 3}));
  }

  void copyChannel_data() {
    QTest::addColumn<Point>("at");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QByteArray>("expected");  // A's alpha bytes
    QTest::newRow("plain") << Point(0, 0) << false << Bytes({0, 200});
    QTest::newRow("inverted") << Point(0, 0) << true << Bytes({255, 55});
    // The point says where the source's first pixel lands. Moved right, its 0 reaches the second
    // pixel and the first keeps its 9; moved left, the 200 reaches the first pixel.
    QTest::newRow("shifted right") << Point(1, 0) << false << Bytes({9, 0});
    QTest::newRow("shifted left") << Point(-1, 0) << true << Bytes({55, 9});
  }
  void copyChannel() {
    QFETCH(Point, at);
    QFETCH(bool, invert);
    QFETCH(QByteArray, expected);
    auto src = ImageFromBytes(2, 1, 1, {0, 200});
    auto a = ImageFromBytes(2, 1, 4, {1, 2, 3, 9, 5, 6, 7, 9});
    // Inverting stores 255 - value, so 0 becomes 255 and 200 becomes 55.
    QVERIFY(a->CopyChannel(at, *src, Channel::Grey, Channel::Alpha, invert).Check());
    QCOMPARE(QByteArray() + char(a->PixelAt(0, 0)[3]) + char(a->PixelAt(1, 0)[3]), expected);
    // One byte beside the alpha is checked too, since a wrong offset could write over a colour
    // without changing the alpha bytes.
    QCOMPARE(int(a->PixelAt(1, 0)[2]), 7);
  }

  void copyChannelErrors() {
    auto rgb = ImageFromBytes(1, 1, 3, {1, 2, 3});
    auto a = ImageFromBytes(1, 1, 4, {1, 2, 3, 4});
    // The channel has to exist on both sides: first the source lacks it, then the destination.
    QVERIFY(FailedWith(a->CopyChannel(*rgb, Channel::Alpha, Channel::Alpha, false), 382));
    QVERIFY(FailedWith(rgb->CopyChannel(*a, Channel::Alpha, Channel::Alpha, false), 382));
    a->SetCancel(true);
    QVERIFY(FailedWith(a->CopyChannel(*rgb, Channel::Red, Channel::Blue, false), 353));
    QCOMPARE(PixelBytes(*a), Bytes({1, 2, 3, 4}));
  }

  void fillWithAlpha_data() {
    QTest::addColumn<int>("alpha");
    QTest::addColumn<QByteArray>("expected");  // B,G,R,A with setAlpha
    // Colour (200, 100, 50) over (10, 20, 30).
    QTest::newRow("alpha 0 leaves") << 0 << Bytes({30, 20, 10, 0});
    QTest::newRow("alpha 255 writes the colour") << 255 << Bytes({50, 100, 200, 255});
    // Half of the way from the old colour to the new: red 10 + 95 = 105, green 20 + 40 = 60 and
    // blue 30 + 10 = 40.
    QTest::newRow("alpha 128 blends") << 128 << Bytes({40, 60, 105, 128});
  }
  void fillWithAlpha() {
    QFETCH(int, alpha);
    QFETCH(QByteArray, expected);
    auto mask = ImageFromBytes(1, 1, 1, {alpha});
    auto a = ImageFromBytes(1, 1, 4, {30, 20, 10, 77});
    // The last argument makes the mask value the picture's new alpha, even when it is 0 and the
    // colours stay: the old 77 is gone in each row.
    QVERIFY(a->FillWithAlpha(Color(200, 100, 50), *mask, Channel::Grey, true).Check());
    QCOMPARE(PixelBytes(*a), expected);
    auto rgb = ImageFromBytes(1, 1, 3, {10, 20, 30});
    QVERIFY(rgb->FillWithAlpha(Color(200, 100, 50), *mask, Channel::Grey, true).Check());
    // Without an alpha byte the flag has nothing to set. The same colours are expected, read
    // backwards because this picture stores R,G,B.
    QCOMPARE(PixelBytes(*rgb), Bytes({expected[2], expected[1], expected[0]}));
  }

  void fillWithAlphaEdges() {
    // A narrower alpha image leaves the pixels it does not cover.
    auto mask = ImageFromBytes(1, 1, 4, {0, 0, 0, 255});
    auto a = ImageFromBytes(2, 1, 3, {1, 2, 3, 4, 5, 6});
    QVERIFY(a->FillWithAlpha(Color(9, 9, 9), *mask, Channel::Alpha, false).Check());
    QCOMPARE(PixelBytes(*a), Bytes({9, 9, 9, 4, 5, 6}));
    // The picture serves as its own mask here and is refused, because 3 channels have no alpha to
    // read.
    QVERIFY(FailedWith(a->FillWithAlpha(Color(9, 9, 9), *a, Channel::Alpha, false), 382));
    a->SetCancel(true);
    QVERIFY(FailedWith(a->FillWithAlpha(Color(0, 0, 0), *mask, Channel::Alpha, false), 353));
    QCOMPARE(PixelBytes(*a), Bytes({9, 9, 9, 4, 5, 6}));
  }

  void copyRgbAndAlphaFrom_data() {
    QTest::addColumn<Color>("key");
    QTest::addColumn<QVector<int>>("mask");  // R, G, B
    QTest::addColumn<int>("alpha");
    QTest::newRow("red: key pixel") << Color(255, 0, 0) << QVector<int>{255, 0, 0} << 255;
    // A key of one full colour gives alpha only where that channel is larger than both others, and
    // then its value becomes the alpha: 200, 100, 50 gives 200, but 200, 200, 0 gives 0.
    QTest::newRow("red: red and green alike") << Color(255, 0, 0) << QVector<int>{200, 200, 0} << 0;
    QTest::newRow("red: red and blue alike") << Color(255, 0, 0) << QVector<int>{200, 0, 200} << 0;
    QTest::newRow("red: black") << Color(255, 0, 0) << QVector<int>{0, 0, 0} << 0;
    QTest::newRow("red: red stands out") << Color(255, 0, 0) << QVector<int>{200, 100, 50} << 200;
    // A key of two full colours takes the smaller of the two channels: 200 and 100 give 100, and a
    // missing green gives 0. Magenta and cyan work alike.
    QTest::newRow("yellow: pair") << Color(255, 255, 0) << QVector<int>{200, 100, 0} << 100;
    QTest::newRow("yellow: green missing") << Color(255, 255, 0) << QVector<int>{200, 0, 0} << 0;
    QTest::newRow("magenta: red and blue") << Color(255, 0, 255) << QVector<int>{50, 0, 70} << 50;
    QTest::newRow("cyan: green and blue") << Color(0, 255, 255) << QVector<int>{0, 90, 80} << 80;
    QTest::newRow("green: stands out") << Color(0, 255, 0) << QVector<int>{10, 90, 20} << 90;
    QTest::newRow("green: like red") << Color(0, 255, 0) << QVector<int>{90, 90, 0} << 0;
    QTest::newRow("blue: stands out") << Color(0, 0, 255) << QVector<int>{1, 2, 3} << 3;
    QTest::newRow("blue: like red") << Color(0, 0, 255) << QVector<int>{3, 2, 3} << 0;
    // A key with no full channel falls through to the rule for blue.
    QTest::newRow("black key reads blue") << Color(0, 0, 0) << QVector<int>{0, 0, 3} << 3;
  }
  void copyRgbAndAlphaFrom() {
    QFETCH(Color, key);
    QFETCH(QVector<int>, mask);
    QFETCH(int, alpha);
    Image a(ImgGeometry(1, 1, 4));
    auto rgb = ImageFromBytes(1, 1, 3, {10, 20, 30});
    auto m = ImageFromBytes(1, 1, 3, mask);
    QVERIFY(a.CopyRgbAndAlphaFrom(*rgb, Rect(0, 0, 1, 1), *m, Rect(0, 0, 1, 1), key).Check());
    // The colours come from the first picture and only the alpha from the second. They are given
    // as R,G,B and stored as B,G,R, so 10, 20, 30 turns round.
    QCOMPARE(PixelBytes(a), Bytes({30, 20, 10, alpha}));
  }

  void copyRgbAndAlphaFromEdges() {
    Image a(ImgGeometry(2, 1, 4));
    auto rgb = ImageFromBytes(2, 1, 3, {1, 2, 3, 4, 5, 6});
    auto m = ImageFromBytes(2, 1, 3, {255, 0, 0, 255, 0, 0});
    // The rectangle reaches past rgb: only its first column is there.
    QVERIFY(a.CopyRgbAndAlphaFrom(*rgb, Rect(1, 0, 2, 1), *m, Rect(0, 0, 2, 1), Color(255, 0, 0)).Check());
    // The second destination pixel has no source column, so it stays zero although the mask has a
    // pixel for it.
    QCOMPARE(PixelBytes(a), Bytes({6, 5, 4, 255, 0, 0, 0, 0}));
    // A B,G,R source gives its colours by their names.
    auto bgr = ImageFromBytes(1, 1, 3, {30, 20, 10});
    bgr->SetBgr(true);
    // Bytes 30, 20, 10 in B,G,R order are the colour (10, 20, 30), so they arrive in the same
    // order. A copy by position instead of by name would swap red and blue.
    QVERIFY(a.CopyRgbAndAlphaFrom(*bgr, Rect(0, 0, 1, 1), *m, Rect(0, 0, 1, 1), Color(255, 0, 0)).Check());
    QCOMPARE(PixelBytes(a).left(4), Bytes({30, 20, 10, 255}));
    // The destination needs 4 channels to take an alpha; below, a grey source is refused because
    // it has no colours to give.
    QVERIFY(FailedWith(rgb->CopyRgbAndAlphaFrom(*rgb, Rect(0, 0, 1, 1), *m, Rect(0, 0, 1, 1), Color(255, 0, 0)),
                       382));
    auto grey = ImageFromBytes(1, 1, 1, {9});
    QVERIFY(FailedWith(a.CopyRgbAndAlphaFrom(*grey, Rect(0, 0, 1, 1), *m, Rect(0, 0, 1, 1), Color(255, 0, 0)), 382));
    a.SetCancel(true);
    QVERIFY(FailedWith(a.CopyRgbAndAlphaFrom(*rgb, Rect(0, 0, 1, 1), *m, Rect(0, 0, 1, 1), Color(255, 0, 0)), 353));
  }

  void rotatingQuadrant_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("dstWidth");
    QTest::addColumn<int>("dstHeight");
    QTest::addColumn<QByteArray>("expected");
    // Source: 2 x 1, pixels p = 1 2 3 4 and q = 5 6 7 8 (the first channels of them).
    QTest::newRow("90: p on top") << 4 << 90 << 1 << 2 << Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    QTest::newRow("270: q on top") << 4 << 270 << 1 << 2 << Bytes({5, 6, 7, 8, 1, 2, 3, 4});
    // A negative angle has to be brought into the range from 0 first: -90 is the same turn as 270.
    QTest::newRow("-90 as 270") << 4 << -90 << 1 << 2 << Bytes({5, 6, 7, 8, 1, 2, 3, 4});
    QTest::newRow("180") << 4 << 180 << 2 << 1 << Bytes({5, 6, 7, 8, 1, 2, 3, 4});
    QTest::newRow("0 copies whole") << 4 << 0 << 2 << 1 << Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    QTest::newRow("3 channels") << 3 << 270 << 1 << 2 << Bytes({4, 5, 6, 1, 2, 3});
    QTest::newRow("grey") << 1 << 90 << 1 << 2 << Bytes({1, 2});
    // One row is room for p only, so q is dropped and the call still succeeds.
    QTest::newRow("destination too small") << 4 << 90 << 1 << 1 << Bytes({1, 2, 3, 4});
  }
  void rotatingQuadrant() {
    QFETCH(int, channels);
    QFETCH(int, degrees);
    QFETCH(int, dstWidth);
    QFETCH(int, dstHeight);
    QFETCH(QByteArray, expected);
    // Without a fourth channel the numbers run on: in R,G,B p is 1 2 3 and q is 4 5 6, in grey
    // they are just 1 and 2.
    const QVector<int> pq = channels == 4 ? QVector<int>{1, 2, 3, 4, 5, 6, 7, 8}
                                          : channels == 3 ? QVector<int>{1, 2, 3, 4, 5, 6} : QVector<int>{1, 2};
    auto a = ImageFromBytes(2, 1, channels, pq);
    Image dst(ImgGeometry(dstWidth, dstHeight, channels));
    QVERIFY(a->CopyToRotatingQuadrant(a->GetRect(), dst, Degree(degrees, true)).Check());
    QCOMPARE(PixelBytes(dst), expected);
  }

  // A picture of many rows, as a piece's is: every pixel lands where the
  // turn puts it, and a destination smaller than the turned picture takes
  // the part that fits and nothing past its edges.
  void rotatingQuadrantOfATallPicture_data() {
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("dstWidth");
    QTest::addColumn<int>("dstHeight");
    QTest::newRow("90") << 90 << 53 << 37;
    QTest::newRow("270") << 270 << 53 << 37;
    QTest::newRow("180") << 180 << 37 << 53;
    QTest::newRow("90 into a smaller one") << 90 << 30 << 20;
    QTest::newRow("270 into a smaller one") << 270 << 30 << 20;
  }
  void rotatingQuadrantOfATallPicture() {
    QFETCH(int, degrees);
    QFETCH(int, dstWidth);
    QFETCH(int, dstHeight);
    const int w = 37, h = 53;
    Image src(ImgGeometry(w, h, 4));
    FillPattern(src);
    Image dst(ImgGeometry(dstWidth, dstHeight, 4));
    // FillPattern gives alphas from 200 to 249, so a pixel the turn misses still shows 7 and can't
    // pass for a copied one.
    dst.FillChannel(Channel::Alpha, 7).MarkSeen();
    QVERIFY(src.CopyToRotatingQuadrant(src.GetRect(), dst, Degree(degrees, true)).Check());
    for (int y = 0; y < dstHeight; ++y)
      for (int x = 0; x < dstWidth; ++x) {
        // The source pixel the turn brings to (x, y).
        int sx = 0, sy = 0;
        // The top left corner takes the source's bottom left pixel: (0, 0) reads (0, 52). The
        // formula uses the full height even for the smaller destination, which therefore gets the
        // top left part of the turned picture.
        if (degrees == 90) {
          sx = y, sy = h - 1 - x;
        } else if (degrees == 270) {
          // The mirror image of the case above: (0, 0) reads the source's top right pixel, (36,
          // 0).
          sx = w - 1 - y, sy = x;
        } else {
          sx = w - 1 - x, sy = h - 1 - y;
        }
        const uchar* got = dst.PixelAt(x, y);
        if (sx < 0 || sx >= w || sy < 0 || sy >= h) {
          QCOMPARE(int(got[3]), 7);
          continue;
        }
        const uchar* want = src.PixelAt(sx, sy);
        // Compares the whole pixel and names both places on failure, which a comparison byte by
        // byte inside two loops wouldn't tell.
        if (std::memcmp(got, want, 4) != 0)
          QFAIL(qPrintable(QString("pixel %1,%2 is not source pixel %3,%4").arg(x).arg(y).arg(sx).arg(sy)));
      }
  }

  // A turn within the picture's own block: every pixel lands where the turn
  // into a second picture puts it, the block stays the same, and the size
  // and the native size follow the turn. The 1-wide and 1-high rows turn
  // a single column or row; odd heights keep a middle row that the half
  // turn reverses in place.
  void turnOwnPixels_data() {
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("90") << 90 << 37 << 53;
    QTest::newRow("270") << 270 << 37 << 53;
    QTest::newRow("-90 as 270") << -90 << 37 << 53;
    QTest::newRow("180, odd height") << 180 << 37 << 53;
    QTest::newRow("180, odd height, even width") << 180 << 6 << 5;
    QTest::newRow("180, even height") << 180 << 6 << 4;
    QTest::newRow("0 leaves it") << 0 << 5 << 3;
    QTest::newRow("360 leaves it") << 360 << 5 << 3;
    QTest::newRow("90 of one row") << 90 << 7 << 1;
    QTest::newRow("270 of one column") << 270 << 1 << 7;
    QTest::newRow("180 of one pixel") << 180 << 1 << 1;
  }
  void turnOwnPixels() {
    QFETCH(int, degrees);
    QFETCH(int, width);
    QFETCH(int, height);
    Image picture(ImgGeometry(width, height, 4));
    FillPattern(picture);
    picture.SetNativeSize(Size(width * 10, height * 10));
    Image expected(ImgGeometry(RotatedSize(width, height, degrees), 4));
    // The copying turn is the model for the one in place. It has to run first, as the picture's
    // old pixels are gone afterwards.
    QVERIFY(picture.CopyToRotatingQuadrant(picture.GetRect(), expected, Degree(degrees, true)).Check());
    const uchar* block = picture.Bits();

    QVERIFY(picture.TurnOwnPixels(Degree(degrees, true)).Check());
    // With 4 channels and rows aligned to 4 bytes there is no padding, so both shapes need the
    // same space: 37 * 4 * 53 = 53 * 4 * 37 = 7844 bytes. That is why the block can stay.
    QCOMPARE(picture.Bits(), block);
    QCOMPARE(picture.Size(), expected.Size());
    QCOMPARE(picture.BytesPerLine(), expected.BytesPerLine());
    QCOMPARE(PixelBytes(picture), PixelBytes(expected));
    const bool quarter = ((degrees % 180) + 180) % 180 == 90;
    // The native size isn't the pixel size but has to swap its sides with it, at quarter turns
    // only.
    QCOMPARE(picture.NativeSize(), quarter ? Size(height * 10, width * 10) : Size(width * 10, height * 10));
  }

  // Turns it cannot make in place leave the picture as it was.
  void turnOwnPixelsRefuses_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("borrowed");
    QTest::addColumn<double>("degrees");
    QTest::newRow("45 degrees") << 4 << 0 << false << 45.0;
    QTest::newRow("not a number") << 4 << 0 << false << double(qQNaN());
    // A half turn keeps the size of the picture, yet 3 channels are refused for it as well.
    QTest::newRow("3 channels") << 3 << 0 << false << 180.0;
    QTest::newRow("grey") << 1 << 0 << false << 90.0;
    // The pixels belong to someone else's block here, and such a picture isn't turned in place.
    QTest::newRow("borrowed block") << 4 << 0 << true << 90.0;
    // Rows of 3 pixels padded to 16 bytes: 5 rows take 80 bytes, the
    // turned 3 rows of 5 pixels would take 96.
    QTest::newRow("turned rows need more bytes") << 4 << 16 << false << 90.0;
  }
  void turnOwnPixelsRefuses() {
    QFETCH(int, channels);
    QFETCH(int, alignment);
    QFETCH(bool, borrowed);
    QFETCH(double, degrees);
    ImgGeometry geometry(3, 5, channels);
    // 0 in the table keeps the alignment the geometry starts with. Passing it on to SetAlignment
    // would switch the padding off instead.
    if (alignment) geometry.SetAlignment(alignment);
    // Made for each row but lent out only when the row asks for it. It stands before the picture
    // so that it is destroyed after it.
    HeapMem block(geometry.BlockSize());
    Image picture(geometry, borrowed ? &block : nullptr);
    QVERIFY(picture.IsValid());
    // A row has at most 12 bytes, fewer than the step of 16 between rows, so no two bytes of the
    // picture are equal and any move shows.
    for (int y = 0; y < 5; ++y)
      for (int i = 0; i < 3 * channels; ++i) picture.PixelAt(0, y)[i] = uchar(y * 16 + i);
    const QByteArray before = PixelBytes(picture);
    QVERIFY(FailedWith(picture.TurnOwnPixels(Degree(degrees, true)), 382));
    QCOMPARE(picture.Size(), Size(3, 5));
    QCOMPARE(PixelBytes(picture), before);
  }

  void rotatingQuadrantOfARectangle() {
    // Rows 1 2 3 / 4 5 6; the rectangle takes 2 3 / 5 6 and part of nothing.
    auto a = ImageFromBytes(3, 2, 1, {1, 2, 3, 4, 5, 6});
    Image dst(ImgGeometry(2, 2, 1));
    QVERIFY(a->CopyToRotatingQuadrant(Rect(1, 0, 5, 2), dst, Degree(90)).Check());
    // The rectangle is cut to the 2 columns that exist. Turned by 90 degrees its left column, 2
    // over 5, becomes the top row read from below: 5 2, and then 6 3.
    QCOMPARE(PixelBytes(dst), Bytes({5, 2, 6, 3}));
    // Only quarter turns map pixels onto pixels. Not-a-number fails each comparison, so it has to
    // be refused as well and not slip through as some turn.
    QVERIFY(FailedWith(a->CopyToRotatingQuadrant(a->GetRect(), dst, Degree(45)), 382));
    QVERIFY(FailedWith(a->CopyToRotatingQuadrant(a->GetRect(), dst, Degree(qQNaN(), true)), 382));
    Image rgb(ImgGeometry(2, 3, 3));
    QVERIFY(FailedWith(a->CopyToRotatingQuadrant(a->GetRect(), rgb, Degree(90)), 382));
  }

  void copyFlipped_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("dstHeight");
    QTest::addColumn<QByteArray>("expected");
    // Source rows (one pixel each): 1 2 3 4 / 5 6 7 8, or their first bytes.
    QTest::newRow("4 channels swap red and blue") << 4 << 2 << Bytes({7, 6, 5, 8, 3, 2, 1, 4});
    QTest::newRow("3 channels as they are") << 3 << 2 << Bytes({5, 6, 7, 1, 2, 3});
    QTest::newRow("grey") << 1 << 2 << Bytes({5, 1});
    // The one row there is room for is the source's last, so the flip starts from the bottom of
    // the source.
    QTest::newRow("shorter destination") << 1 << 1 << Bytes({5});
  }
  void copyFlipped() {
    QFETCH(int, channels);
    QFETCH(int, dstHeight);
    QFETCH(QByteArray, expected);
    const QVector<int> rows = channels == 4 ? QVector<int>{1, 2, 3, 4, 5, 6, 7, 8}
                                            : channels == 3 ? QVector<int>{1, 2, 3, 5, 6, 7} : QVector<int>{1, 5};
    auto a = ImageFromBytes(1, 2, channels, rows);
    Image dst(ImgGeometry(1, dstHeight, channels));
    QVERIFY(a->CopyFlipped(dst).Check());
    QCOMPARE(PixelBytes(dst), expected);
    // A picture with another channel count than the source's: 3 for grey, 1 for the others.
    Image other(ImgGeometry(1, 2, channels == 1 ? 3 : 1));
    QVERIFY(FailedWith(a->CopyFlipped(other), 382));
  }

  void copyFlippedRows_data() {
    QTest::addColumn<Rect>("src");
    QTest::addColumn<QByteArray>("expected");
    // Source rows 1 / 2 / 3 (grey, one pixel each).
    QTest::newRow("all rows") << Rect() << Bytes({3, 2, 1});
    // The first row of the rectangle goes to the destination's last row and the next ones above
    // it: 2 lands at the bottom, 3 over it, and the top row stays 0.
    QTest::newRow("last two rows") << Rect(0, 1, 1, 2) << Bytes({0, 3, 2});
    // Only one of the five rows exists. It still lands at the bottom, not where a full rectangle
    // would have ended.
    QTest::newRow("rows past the bottom") << Rect(0, 2, 1, 5) << Bytes({0, 0, 3});
  }
  void copyFlippedRows() {
    QFETCH(Rect, src);
    QFETCH(QByteArray, expected);
    auto a = ImageFromBytes(1, 3, 1, {1, 2, 3});
    Image dst(ImgGeometry(1, 3, 1));
    // An empty rectangle in the parms stands for the whole source, as the first row shows.
    QVERIFY(a->CopyFlippedRows(dst, ImgParms().SetSrc(src)).Check());
    QCOMPARE(PixelBytes(dst), expected);
  }

  void copyFlippedRowsSwapsRedAndBlue() {
    auto a = ImageFromBytes(1, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    Image dst(ImgGeometry(1, 2, 4));
    QVERIFY(a->CopyFlippedRows(dst, ImgParms()).Check());
    QCOMPARE(PixelBytes(dst), Bytes({7, 6, 5, 8, 3, 2, 1, 4}));
  }

  void maskedMix_data() {
    QTest::addColumn<bool>("second");
    QTest::addColumn<Point>("at");
    QTest::addColumn<QByteArray>("expected");
    // Destination grey 100, source (200, 0, 50), mask 128 then 255.
    QTest::newRow("one mask") << false << Point(0, 0) << Bytes({149, 49, 74, 199, 0, 49});
    // The second mask is 255 and then 0, so the weights are 128 and 0. Weight 0 still runs through
    // the shift, and 100 * 255 >> 8 gives 99, not 100.
    QTest::newRow("smaller of two masks") << true << Point(0, 0) << Bytes({149, 49, 74, 99, 99, 99});
    // The source's second pixel keeps its own mask byte (255).
    QTest::newRow("point left of the destination") << false << Point(-1, 0)
                                                   << Bytes({199, 0, 49, 100, 100, 100});
  }
  void maskedMix() {
    QFETCH(bool, second);
    QFETCH(Point, at);
    QFETCH(QByteArray, expected);
    auto dst = ImageFromBytes(2, 1, 3, QVector<int>(6, 100));
    auto src = ImageFromBytes(2, 1, 3, {200, 0, 50, 200, 0, 50});
    auto mask = ImageFromBytes(2, 1, 1, {128, 255});
    // Has 4 channels and is read by its alpha, while the first mask is grey and needs its channel
    // named.
    auto mask2 = ImageFromBytes(2, 1, 4, {0, 0, 0, 255, 0, 0, 0, 0});
    ImgMaskedMix mix;
    mix.dst = dst.get();
    mix.dstAt = at;
    mix.src = src.get();
    mix.srcRect = Rect(0, 0, 2, 1);
    mix.mask = mask.get();
    mix.maskRect = Rect(0, 0, 2, 1);
    mix.maskChannel = Channel::Grey;
    if (second) {
      mix.mask2 = mask2.get();
      mix.mask2Rect = Rect(0, 0, 2, 1);
    }
    mix.Run();
    QCOMPARE(PixelBytes(*dst), expected);
    // Both rectangles start at x = 0. If Run cuts them for the offset of -1, it has to move both
    // alike, or the source pixels would be weighed with their neighbours' mask bytes.
    QCOMPARE(mix.srcRect.x - mix.maskRect.x, 0);
  }

  // No mask means no mixing, not mixing at full weight. A mask without the channel asked for
  // counts the same, so both runs leave the destination alone.
  void maskedMixWithoutMaskMixesNothing() {
    auto dst = ImageFromBytes(1, 1, 3, {1, 2, 3});
    auto src = ImageFromBytes(1, 1, 3, {9, 9, 9});
    auto rgbMask = ImageFromBytes(1, 1, 3, {255, 255, 255});
    ImgMaskedMix mix;
    mix.dst = dst.get();
    mix.src = src.get();
    mix.srcRect = Rect(0, 0, 1, 1);
    mix.Run();
    // The same mix is run again with a mask added; the other fields keep what was set above.
    mix.mask = rgbMask.get();
    mix.maskRect = Rect(0, 0, 1, 1);  // channel alpha: the mask has none
    mix.Run();
    QCOMPARE(PixelBytes(*dst), Bytes({1, 2, 3}));
  }
};

ZE4_TEST(TestImageChannels)
#include "test_ImageChannels.moc"
