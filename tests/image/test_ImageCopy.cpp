/*
 * Runs small pictures through the Image calls that copy, cut, clear, draw, save or turn pixels,
 * and compares the resulting bytes with values worked out by hand. Most tests start from the same
 * six grey bytes, so a wrong row, column or shift shows up as a wrong digit. Table slots supply
 * rows of input and expected bytes, and the slot of the same name without the suffix runs once for
 * each row. Failing calls are checked twice: for their error number or null result, and often for
 * a destination or pointer left as it was.
 */
#include <QtTest/QtTest>

#include "image/Image.h"
#include "image/ImgParms.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

using ze4test::Bytes;
using ze4test::FailedWith;
using ze4test::ImageFromBytes;
using ze4test::PixelBytes;

namespace {

// A 3 x 2 grey source with the bytes 1 to 6, row after row.
std::unique_ptr<Image> Source3x2() { return ImageFromBytes(3, 2, 1, {1, 2, 3, 4, 5, 6}); }
}  // namespace

// Qt Test finds the private slots by name and pairs a test with the slot of the same name plus
// _data, so both must be renamed together. QFETCH looks a column up by its name and type, which
// must match addColumn exactly.
class TestImageCopy : public QObject {
  Q_OBJECT
 private slots:
  void copyClipsToBothImages_data() {
    QTest::addColumn<Point>("at");
    // True passes a null rectangle to Copy, which stands for the entire source; the rect column is
    // then ignored.
    QTest::addColumn<bool>("whole");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<QByteArray>("expected");  // the 4 x 3 destination
    QTest::newRow("whole at origin") << Point(0, 0) << true << Rect()
                                     << Bytes({1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0});
    // Source column 0 would land at x = -1 and is dropped, so each row starts with its second
    // byte: 2 3 and 5 6.
    QTest::newRow("point left of the image") << Point(-1, 0) << true << Rect()
                                             << Bytes({2, 3, 0, 0, 5, 6, 0, 0, 0, 0, 0, 0});
    QTest::newRow("point near the bottom right") << Point(2, 2) << true << Rect()
                                                 << Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2});
    // Clipping the rectangle must move the target by the same amount. One row and one column lie
    // before the source, so byte 1 lands at (1, 1) and not at (0, 0).
    QTest::newRow("rect above and left of the source")
        << Point(0, 0) << false << Rect(-1, -1, 3, 3) << Bytes({0, 0, 0, 0, 0, 1, 2, 0, 0, 4, 5, 0});
    QTest::newRow("rect past the source") << Point(0, 0) << false << Rect(1, 1, 5, 5)
                                          << Bytes({5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    QTest::newRow("point right of the image") << Point(4, 0) << true << Rect() << QByteArray(12, 0);
    // The three columns would land at x = -5 to -3, all outside. Having nothing to copy counts as
    // success, as in the other rows that expect twelve zeros.
    QTest::newRow("point far left") << Point(-5, 0) << true << Rect() << QByteArray(12, 0);
    QTest::newRow("empty rect") << Point(0, 0) << false << Rect(0, 0, 0, 2) << QByteArray(12, 0);
    // Adding the source width to INT_MAX does not fit in an int, so the clipping has to cope
    // without computing that sum as an int.
    QTest::newRow("huge point") << Point(INT_MAX, INT_MAX) << true << Rect() << QByteArray(12, 0);
  }
  void copyClipsToBothImages() {
    QFETCH(Point, at);
    QFETCH(bool, whole);
    QFETCH(Rect, rect);
    QFETCH(QByteArray, expected);
    auto src = Source3x2();
    // The expected bytes rely on a new image starting out as zeros: whatever Copy does not reach
    // must read 0.
    Image dst(ImgGeometry(4, 3, 1));
    QVERIFY(src->Copy(at, dst, whole ? nullptr : &rect).Check());
    QCOMPARE(PixelBytes(dst), expected);
  }

  // With four bytes per pixel, a shift of one pixel must move four bytes. The second source pixel
  // falls off the right edge, and 1 2 3 4 arrives at x = 1.
  void copyMovesWholePixels() {
    auto src = ImageFromBytes(2, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    Image dst(ImgGeometry(2, 1, 4));
    QVERIFY(src->Copy(Point(1, 0), dst).Check());
    QCOMPARE(PixelBytes(dst), Bytes({0, 0, 0, 0, 1, 2, 3, 4}));
  }

  // A grey source does not fit a 3-channel destination: Copy reports 382 and leaves all 3 * 2 * 3
  // = 18 bytes at 0.
  void copyRefusesOtherChannelCounts() {
    auto src = Source3x2();
    Image dst(ImgGeometry(3, 2, 3));
    QVERIFY(FailedWith(src->Copy(Point(0, 0), dst), 382));
    QCOMPARE(PixelBytes(dst), QByteArray(18, 0));
  }

  // The cancel flag sits on the source, the object that does the copying. It is set before the
  // call, so not even the first row may arrive.
  void copyStopsWhenCancelled() {
    auto src = Source3x2();
    src->SetCancel(true);
    Image dst(ImgGeometry(3, 2, 1));
    QVERIFY(FailedWith(src->Copy(Point(0, 0), dst), 353));
    QCOMPARE(PixelBytes(dst), QByteArray(6, 0));
  }

  void copyToAndCloneKeepBytesAndOrder_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("bgr");
    QTest::newRow("grey") << 1 << false;
    QTest::newRow("R,G,B") << 3 << false;
    QTest::newRow("B,G,R") << 3 << true;
    QTest::newRow("B,G,R,A") << 4 << true;
  }
  void copyToAndCloneKeepBytesAndOrder() {
    QFETCH(int, channels);
    QFETCH(bool, bgr);
    auto src = ze4test::MakeImage(5, 3, channels, 11);
    src->SetBgr(bgr);
    Image dst(ImgGeometry(5, 3, channels));
    dst.SetBgr(bgr);
    QVERIFY(src->CopyTo(dst).Check());
    ZE4_COMPARE_IMAGES(dst, *src, 0);
    QVERIFY(src->CopyTo(*src).Check());  // onto itself: nothing moves
    // dst still holds the bytes from the first CopyTo, so it serves as the reference that shows
    // whether copying src onto itself changed it.
    ZE4_COMPARE_IMAGES(dst, *src, 0);
    std::unique_ptr<Image> clone(src->Clone());
    QVERIFY(clone && clone->IsValid());
    ZE4_COMPARE_IMAGES(*clone, *src, 0);
  }

  void crop_data() {
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("inside") << Rect(1, 0, 2, 2) << Bytes({2, 3, 5, 6});
    QTest::newRow("one pixel") << Rect(2, 1, 1, 1) << Bytes({6});
    // The part beyond the source stays 0.
    QTest::newRow("partly outside") << Rect(2, 1, 2, 2) << Bytes({6, 0, 0, 0});
    // Pixels keep their place within the rectangle: x = -1 has no source and gives 0, then x = 0
    // gives 1.
    QTest::newRow("left of the source") << Rect(-1, 0, 2, 1) << Bytes({0, 1});
  }
  void crop() {
    QFETCH(Rect, rect);
    QFETCH(QByteArray, expected);
    // The temporary source is destroyed at the end of this statement, so the part must hold its
    // own bytes to be readable below.
    std::unique_ptr<Image> part(Source3x2()->Crop(rect));
    QVERIFY(part && part->IsValid());
    QCOMPARE(part->Width(), rect.width);
    QCOMPARE(part->Height(), rect.height);
    QCOMPARE(PixelBytes(*part), expected);
  }

  void cropOfAnEmptyRectangleIsNull_data() {
    QTest::addColumn<Rect>("rect");
    QTest::newRow("no width") << Rect(0, 0, 0, 2);
    QTest::newRow("no height") << Rect(0, 0, 2, 0);
    QTest::newRow("negative") << Rect(2, 1, -2, 1);
  }
  // Crop returns null here instead of an image without pixels, so callers have to test the pointer
  // before using it.
  void cropOfAnEmptyRectangleIsNull() {
    QFETCH(Rect, rect);
    QVERIFY(!Source3x2()->Crop(rect));
  }

  void trim_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("background");
    QTest::addColumn<QVector<int>>("marks");  // x, y, value triples written into the channel
    QTest::addColumn<Rect>("box");            // the cut rectangle of the source
    // With no mark, every pixel equals the background and there is no box to find; the result is
    // then the single pixel at the origin.
    QTest::newRow("transparent gives 1 x 1") << 4 << 0 << 0 << QVector<int>() << Rect(0, 0, 1, 1);
    QTest::newRow("one pixel") << 4 << 0 << 0 << QVector<int>{5, 7, 9} << Rect(5, 7, 1, 1);
    // The box includes both marked pixels: x from 1 to 6 gives width 6 - 1 + 1 = 6, y from 2 to 4
    // gives height 3.
    QTest::newRow("two corners") << 1 << 4 << 0 << QVector<int>{1, 2, 3, 6, 4, 1} << Rect(1, 2, 6, 3);
    QTest::newRow("background 255") << 3 << 1 << 255 << QVector<int>{2, 3, 0} << Rect(2, 3, 1, 1);
  }
  void trim() {
    QFETCH(int, channels);
    QFETCH(int, channel);
    QFETCH(int, background);
    QFETCH(QVector<int>, marks);
    QFETCH(Rect, box);
    auto src = ze4test::MakeImage(8, 9, channels, 3);
    const int offset = src->ChannelOffset(Channel(channel));
    // Only the judged channel is filled with the background. Any other channels keep their
    // pattern, so a Trim that looked at them too would find a larger box.
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 8; ++x) src->PixelAt(x, y)[offset] = uchar(background);
    for (int i = 0; i + 2 < marks.size(); i += 3) src->PixelAt(marks[i], marks[i + 1])[offset] = uchar(marks[i + 2]);
    std::unique_ptr<Image> expected(src->Crop(box));
    // The last argument is false because src still belongs to its unique_ptr; with true the source
    // would be deleted twice.
    std::unique_ptr<Image> trimmed(src->Trim(Channel(channel), background, false));
    QVERIFY(trimmed);
    ZE4_COMPARE_IMAGES(*trimmed, *expected, 0);
  }

  void trimDeletesTheSourceWhenAsked() {
    // The sanitizer's leak check sees the source when it is not deleted.
    Image* src = ze4test::MakeImage(4, 4, 4).release();
    std::unique_ptr<Image> trimmed(src->Trim(Channel::Alpha, 0, true));
    QVERIFY(trimmed);
    // Trim takes over the source even when it returns null, which is why grey is released here and
    // not deleted by the test.
    Image* grey = ze4test::MakeImage(4, 4, 3).release();
    QVERIFY(!grey->Trim(Channel::Alpha, 0, true));  // no alpha byte: nothing to trim by
  }

  void clear_data() {
    QTest::addColumn<bool>("whole");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<QByteArray>("expected");  // the 3 x 2 source after clearing
    QTest::newRow("whole") << true << Rect() << QByteArray(6, 0);
    QTest::newRow("inside") << false << Rect(1, 0, 2, 1) << Bytes({1, 0, 0, 4, 5, 6});
    // Only the covered pixels: the rectangle is cut, not moved into the image.
    QTest::newRow("hanging off the right") << false << Rect(2, 1, 5, 5) << Bytes({1, 2, 3, 4, 5, 0});
    // Columns and rows -1 to 0 are covered, of which only pixel (0, 0) exists.
    QTest::newRow("hanging off the top left") << false << Rect(-1, -1, 2, 2) << Bytes({0, 2, 3, 4, 5, 6});
    // All of it, not a part of the aspect of the rectangle.
    QTest::newRow("wide rectangle over all") << false << Rect(-10, 0, 30, 2) << QByteArray(6, 0);
    QTest::newRow("outside") << false << Rect(3, 0, 2, 2) << Bytes({1, 2, 3, 4, 5, 6});
    // Here 1 + INT_MAX does not fit in an int. The rectangle must still reach the right and bottom
    // edges and clear 5 and 6.
    QTest::newRow("reaching the largest int") << false << Rect(1, 1, INT_MAX, INT_MAX) << Bytes({1, 2, 3, 4, 0, 0});
    // A negative width covers nothing; it is not turned round into columns 0 and 1.
    QTest::newRow("negative width") << false << Rect(2, 0, -2, 1) << Bytes({1, 2, 3, 4, 5, 6});
  }
  void clear() {
    QFETCH(bool, whole);
    QFETCH(Rect, rect);
    QFETCH(QByteArray, expected);
    auto image = Source3x2();
    image->Clear(whole ? nullptr : &rect);
    QCOMPARE(PixelBytes(*image), expected);
  }

  // Smoothing is switched on, yet a 2 x 2 area drawn into a 2 x 2 area needs no scaling, so 2 3
  // and 5 6 must arrive unblended.
  void drawOfEqualSizesCopiesExactly() {
    auto src = Source3x2();
    Image dst(ImgGeometry(4, 3, 1));
    QVERIFY(src->Draw(dst, ImgParms().SetSrc(Rect(1, 0, 2, 2)).SetDst(Rect(2, 1, 2, 2)).SetSmooth(true)).Check());
    QCOMPARE(PixelBytes(dst), Bytes({0, 0, 0, 0, 0, 0, 2, 3, 0, 0, 5, 6}));
  }

  void saveWritesAPictureThatReadsBack() {
    QTemporaryDir dir;
    auto src = ze4test::MakeImage(3, 2, 4, 5);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) src->PixelAt(x, y)[3] = 255;  // opaque: PNG keeps the bytes exactly
    // The upper-case ending checks that the file type is recognised whatever the case of the
    // letters.
    const String path(dir.filePath("saved.PNG"));
    QVERIFY(src->Save(path, ImgParms()).Check());
    Image back;
    QVERIFY(back.Load(path).Check());
    ZE4_COMPARE_IMAGES(back, *src, 0);
  }

  void rotatedTurnsThePixels_data() {
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("expected");
    // Source rows: 1 2 3 / 4 5 6.
    QTest::newRow("0") << 0 << 3 << Bytes({1, 2, 3, 4, 5, 6});
    // The left column read from bottom to top becomes the first row: 4 1, then 5 2, then 6 3.
    QTest::newRow("90 clockwise") << 90 << 2 << Bytes({4, 1, 5, 2, 6, 3});
    QTest::newRow("180") << 180 << 3 << Bytes({6, 5, 4, 3, 2, 1});
    QTest::newRow("270") << 270 << 2 << Bytes({3, 6, 2, 5, 1, 4});
    QTest::newRow("-90 as 270") << -90 << 2 << Bytes({3, 6, 2, 5, 1, 4});
    QTest::newRow("450 as 90") << 450 << 2 << Bytes({4, 1, 5, 2, 6, 3});
  }
  void rotatedTurnsThePixels() {
    QFETCH(int, degrees);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);
    auto src = Source3x2();
    src->SetNativeSize(Size(30, 20));
    std::unique_ptr<Image> turned(src->Rotated(degrees));
    QVERIFY(turned && turned->IsValid());
    QCOMPARE(turned->Width(), width);
    QCOMPARE(PixelBytes(*turned), expected);
    // A width of 3 means the sides were not swapped. After a quarter turn the native size must
    // swap along with the pixels, from 30 x 20 to 20 x 30.
    QCOMPARE(turned->NativeSize().Width(), width == 3 ? 30 : 20);
    QCOMPARE(turned->NativeSize().Height(), width == 3 ? 20 : 30);
  }

  // The left pixel ends up on top, so the bytes read the same as before. Turning single bytes
  // instead of whole pixels would mix the triples.
  void rotatedKeepsWholePixelsAndOrder() {
    auto src = ImageFromBytes(2, 1, 3, {1, 2, 3, 4, 5, 6});
    src->SetBgr(true);
    std::unique_ptr<Image> turned(src->Rotated(90));
    QVERIFY(turned && turned->IsValid());
    QVERIFY(turned->IsBgr());
    QCOMPARE(turned->Height(), 2);
    QCOMPARE(PixelBytes(*turned), Bytes({1, 2, 3, 4, 5, 6}));
  }

  // Rotate exchanges the picture behind the caller's pointer, so the test deletes only what the
  // pointer holds at the end. An angle that is not a quarter turn fails and must leave the pointer
  // alone, since the caller still owns that image.
  void rotateReplacesTheImage() {
    Image* image = Source3x2().release();
    QVERIFY(Image::Rotate(&image, 90).Check());
    QCOMPARE(image->Width(), 2);
    QCOMPARE(PixelBytes(*image), Bytes({4, 1, 5, 2, 6, 3}));
    Image* kept = image;
    QVERIFY(FailedWith(Image::Rotate(&image, 45), 382));
    QCOMPARE(image, kept);
    QVERIFY(!image->Rotated(45));
    delete image;
    Image* none = nullptr;
    QVERIFY(FailedWith(Image::Rotate(&none, 90), 356));
  }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file, and it
// has to come after the class.
ZE4_TEST(TestImageCopy)
#include "test_ImageCopy.moc"
