/*
 * Checks what the rest of the picture code builds on: how long a row is, which byte holds which
 * channel, what new, resized and assigned pictures contain, and what is left of them when memory
 * runs out. Qt Test calls a slot once for each row its _data partner adds, and QFETCH reads that
 * row's columns by name. Many tests write through one call and read the raw bytes back through
 * Bits or PixelAt, so a writer and a reader that share a wrong offset can't agree unseen. HeapMem,
 * ImageList and ImgCursor are tested alongside Image.
 */
#include <QtTest/QtTest>
#include <cstring>
#include <memory>

#include "image/Image.h"
#include "image/ImageMem.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

namespace {
// The length is passed along, so zero bytes don't end the copy, and a caller can include the
// padding at the row ends.
QByteArray Bytes(const uchar* p, int n) { return QByteArray(reinterpret_cast<const char*>(p), n); }
}  // namespace

class TestImage : public QObject {
  Q_OBJECT

 private slots:
  // A row takes width * channels bytes, rounded up to a multiple of the alignment: 5 * 1 = 5 gives
  // 8, 3 * 3 = 9 gives 12, and 7 * 4 = 28 stays. Alignment 0 switches the padding off, so 5 * 3 =
  // 15 stays 15.
  void strideIsRoundedUpToTheAlignment_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("stride");
    QTest::newRow("1x3 -> 4") << 1 << 3 << 4 << 4;
    QTest::newRow("5x1 -> 8") << 5 << 1 << 4 << 8;
    QTest::newRow("4x1 exact") << 4 << 1 << 4 << 4;
    QTest::newRow("3x3 -> 12") << 3 << 3 << 4 << 12;
    QTest::newRow("7x4 exact") << 7 << 4 << 4 << 28;
    QTest::newRow("0 wide") << 0 << 3 << 4 << 0;
    QTest::newRow("no alignment") << 5 << 3 << 0 << 15;
  }
  void strideIsRoundedUpToTheAlignment() {
    QFETCH(int, width);
    QFETCH(int, channels);
    QFETCH(int, alignment);
    QFETCH(int, stride);
    ImgGeometry g(width, 2, channels);
    QCOMPARE(g.alignment, 4);
    // The constructor has already worked out a stride for alignment 4, so this call has to work it
    // out anew.
    g.SetAlignment(alignment);
    QCOMPARE(g.stride, stride);
    QCOMPARE(g.BlockSize(), qint64(2) * stride);
    Image image(g);
    QCOMPARE(image.BytesPerLine(), stride);
    if (width > 0) {
      QVERIFY(image.IsValid());
      // Row 1 starts one stride in and column 1 lies one pixel further: 5 x 3 without padding
      // gives 15 + 3 = 18. Only addresses are compared, since in the 1-wide row x = 1 is past the
      // last column.
      QCOMPARE(image.PixelAt(1, 1) - image.Bits(), qptrdiff(stride + channels));
    }
  }

  // An Image made without a geometry already counts as 4 channels in B,G,R order although it has
  // no pixels, while a 0 x 0 one of 3 channels starts in R,G,B order. Neither has a block.
  void emptyImages() {
    Image image;
    QCOMPARE(image.Format(), 4);
    QCOMPARE(image.Size(), Size(0, 0));
    QVERIFY(image.IsBgr());
    QVERIFY(!image.IsValid());
    QVERIFY(!image.Bits());
    Image zero(ImgGeometry(0, 0, 3));
    QVERIFY(!zero.Bits());
    QVERIFY(!zero.IsBgr());
  }

  void newImagesAreZeroFilled_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("bgr");
    QTest::newRow("grey") << 1 << false;
    QTest::newRow("RGB") << 3 << false;
    QTest::newRow("BGRA") << 4 << true;
  }
  void newImagesAreZeroFilled() {
    QFETCH(int, channels);
    QFETCH(bool, bgr);
    Image image(ImgGeometry(5, 3, channels));
    QVERIFY(image.IsValid());
    QCOMPARE(image.IsBgr(), bgr);
    // Compares whole strides, so the padding has to be zero too: the grey row of 5 bytes is
    // checked over 8.
    QCOMPARE(Bytes(image.Bits(), 3 * image.BytesPerLine()), QByteArray(3 * image.BytesPerLine(), '\0'));
  }

  void channelOffsets_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("bgr");
    // Offsets of alpha, red, green, blue, grey, and of an unknown id 7.
    QTest::addColumn<QVector<int>>("offsets");
    // -1 says that there is no such channel, but 0 doesn't prove that there is one: a grey picture
    // answers 0 to each id, and B,G,R,A answers 0 for grey where A,R,G,B answers -1.
    QTest::newRow("grey") << 1 << false << QVector<int>{0, 0, 0, 0, 0, 0};
    QTest::newRow("R,G,B") << 3 << false << QVector<int>{-1, 0, 1, 2, 0, 0};
    QTest::newRow("B,G,R") << 3 << true << QVector<int>{-1, 2, 1, 0, 0, 0};
    QTest::newRow("A,R,G,B") << 4 << false << QVector<int>{0, 1, 2, 3, -1, -1};
    QTest::newRow("B,G,R,A") << 4 << true << QVector<int>{3, 2, 1, 0, 0, 0};
  }
  void channelOffsets() {
    QFETCH(int, channels);
    QFETCH(bool, bgr);
    QFETCH(QVector<int>, offsets);
    Image image(ImgGeometry(1, 1, channels));
    image.SetBgr(bgr);
    const int ids[] = {Channel::Alpha, Channel::Red, Channel::Green, Channel::Blue, Channel::Grey, 7};
    for (int i = 0; i < 6; ++i) QCOMPARE(image.ChannelOffset(Channel(ids[i])), offsets[i]);
  }

  void pixelBytes_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("bgr");
    QTest::addColumn<QByteArray>("setPixel");  // red 1, green 2, blue 3, alpha 4
    QTest::addColumn<QByteArray>("setGrey");   // grey 9
    // The escapes are octal: \11 is 9 and \377 is 255.
    QTest::newRow("R,G,B") << 3 << false << QByteArray("\1\2\3", 3) << QByteArray("\11\11\11", 3);
    QTest::newRow("B,G,R") << 3 << true << QByteArray("\3\2\1", 3) << QByteArray("\11\11\11", 3);
    QTest::newRow("B,G,R,A") << 4 << true << QByteArray("\3\2\1\4", 4) << QByteArray("\11\11\11\377", 4);
    QTest::newRow("A,R,G,B") << 4 << false << QByteArray("\4\1\2\3", 4) << QByteArray("\377\11\11\11", 4);
  }
  void pixelBytes() {
    QFETCH(int, channels);
    QFETCH(bool, bgr);
    QFETCH(QByteArray, setPixel);
    QFETCH(QByteArray, setGrey);
    Image image(ImgGeometry(2, 2, channels));
    image.SetBgr(bgr);
    image.SetPixel(1, 1, Color(1, 2, 3, 4));
    QCOMPARE(Bytes(image.PixelAt(1, 1), channels), setPixel);
    // The colour is expected back with alpha 255, although 4 was written and a picture of 4
    // channels stores it.
    QCOMPARE(image.GetPixel(1, 1), Color(1, 2, 3, 255));
    QCOMPARE(Bytes(image.PixelAt(0, 1), channels), QByteArray(channels, '\0'));
    image.SetGrey(0, 0, 9);
    QCOMPARE(Bytes(image.PixelAt(0, 0), channels), setGrey);
  }

  void greyPixels() {
    Image image(ImgGeometry(1, 1, 1));
    image.SetGrey(0, 0, 77);
    QCOMPARE(image.GetPixel(0, 0), Color(77, 77, 77, 255));
    image.SetPixel(0, 0, Color(200, 200, 200));
    QCOMPARE(int(image.Bits()[0]), 200);
  }

  void newLikeKeepsTheLayout() {
    Image image(ImgGeometry(7, 5, 3));
    // A size of 0 takes over the picture's own, so the width stays 7 while the height becomes 10.
    // A row is 21 bytes, padded to 24.
    std::unique_ptr<Image> taller(image.NewLike(0, 10));
    QCOMPARE(taller->Size(), Size(7, 10));
    QCOMPARE(taller->BytesPerLine(), 24);
    QVERIFY(taller->IsValid());

    auto source = ze4test::MakeImage(6, 4, 4, 1, false);
    source->SetNativeSize(Size(600, 400));
    // NewSameAs takes over size, byte order and native size but not the pixels, which start as
    // zeros. The caller owns the result.
    std::unique_ptr<Image> same(source->NewSameAs());
    QVERIFY(same);
    QCOMPARE(same->Size(), Size(6, 4));
    QVERIFY(!same->IsBgr());
    QCOMPARE(same->NativeSize(), Size(600, 400));
    QCOMPARE(ze4test::PixelBytes(*same), QByteArray(6 * 4 * 4, '\0'));
  }

  void resizeClearsThePicture() {
    auto image = ze4test::MakeImage(3, 3, 3, 5);
    QVERIFY(image->Resize(9, 4));
    QCOMPARE(image->Size(), Size(9, 4));
    QCOMPARE(image->BytesPerLine(), 28);
    QCOMPARE(Bytes(image->Bits(), 4 * 28), QByteArray(4 * 28, '\0'));
    QVERIFY(image->IsValid());
  }

  void resizeReplacesABorrowedBlock() {
    // Declared outside the inner scope so that it outlives the image borrowing it. 64 bytes are
    // just the 4 * 4 * 4 that image needs.
    HeapMem block(64);
    {
      Image image(ImgGeometry(4, 4, 4), &block);
      QCOMPARE(image.Bits(), block.Data());
      image.PixelAt(0, 0)[0] = 42;
      QVERIFY(image.Resize(2, 2));
      // The 2 x 2 picture would fit into the borrowed block, yet Resize has to move to a block of
      // its own.
      QVERIFY(image.Bits() != block.Data());
    }
    // The image is gone by now: neither Resize nor the destructor may have cleared or freed the
    // lender's bytes.
    QCOMPARE(int(block.Data()[0]), 42);
  }

  void assignCopiesGeometryAndPixels() {
    auto other = ze4test::MakeImage(5, 3, 3, 4);
    Image image;  // 4 channels, B,G,R
    QVERIFY(image.Assign(*other).Check());
    QCOMPARE(image.Format(), 3);
    QCOMPARE(image.BytesPerLine(), 16);
    QCOMPARE(ze4test::PixelBytes(image), ze4test::PixelBytes(*other));
    QVERIFY(image.IsBgr());  // the flag is not copied
    QVERIFY(image.IsValid());

    HeapMem block(64);
    {
      Image borrowing(ImgGeometry(4, 4, 4), &block);
      // The copied picture takes 16 * 3 = 48 bytes and would fit into the block, but Assign must
      // not write into memory that is only borrowed.
      QVERIFY(borrowing.Assign(*other).Check());
      QVERIFY(borrowing.Bits() != block.Data());
    }
    QVERIFY(block.Data());
  }

  void imageLists() {
    ImageList list(3);
    QCOMPARE(list.Count(), 3);
    QVERIFY(!list[0] && !list[2]);
    list.Put(1, new Image(ImgGeometry(2, 2, 3)));
    list.Put(2, new Image(ImgGeometry(2, 2, 3)));
    list.Put(2, new Image(ImgGeometry(1, 1, 1)));
    QCOMPARE(list[2]->Format(), 1);
    // Deleting empties the place without closing the gap: the picture at 2 keeps its index and the
    // count stays 3.
    list.DeleteAt(1);
    QVERIFY(!list[1]);
    QVERIFY(list[2]);
    QCOMPARE(list.Count(), 3);
  }

  void allocationFailures() {
    ze4test::FailingProvider failing;
    Image viaProvider(ImgGeometry(4, 4, 3), nullptr, &failing);
    QVERIFY(!viaProvider.IsValid());
    QVERIFY(ze4test::FailedWith(viaProvider.Status(), 356));
    QVERIFY(viaProvider.Status().Detail().isEmpty());

    // A row of more bytes than an int holds is refused before any allocation.
    Image huge(ImgGeometry(1 << 30, 2, 4));
    // 2^30 pixels of 4 bytes make 2^32, which would wrap to 0 in 32 bits; -1 marks the stride as
    // impossible instead.
    QCOMPARE(huge.BytesPerLine(), -1);
    QVERIFY(!huge.IsValid());
    QVERIFY(ze4test::FailedWith(huge.Status(), 356));

    auto image = ze4test::MakeImage(8, 8, 4);
    auto other = ze4test::MakeImage(2, 2, 3);
    // Allocations fail from here to the end of the scope, so both pictures have to be made before
    // this line.
    ze4test::OutOfMemory noMemory;
    QVERIFY(!image->NewSameAs());
    // A failed Resize doesn't keep the old 8 x 8 picture: the image is left at 0 x 0 and invalid.
    QVERIFY(!image->Resize(16, 16));
    QVERIFY(ze4test::FailedWith(image->Status(), 356));
    QVERIFY(!image->IsValid());
    QCOMPARE(image->Size(), Size(0, 0));
    Image* out = nullptr;
    Image* target = nullptr;
    // Uses the second picture, as the first has lost its pixels. On failure neither the output nor
    // the target may point anywhere.
    QVERIFY(ze4test::FailedWith(other->ResolveOutput(&out, target), 356));
    QVERIFY(!out);
    QVERIFY(!target);
  }

  void aSuccessfulResizeMakesTheImageValidAgain() {
    Image image(ImgGeometry(3, 3, 3));
    {
      ze4test::OutOfMemory noMemory;
      QVERIFY(!image.Resize(4, 4));
    }
    // The failure stays in the status after memory is back, until a Resize succeeds.
    QVERIFY(ze4test::FailedWith(image.Status(), 356));
    QVERIFY(image.Resize(4, 4));
    QVERIFY(image.IsValid());
  }

  // Only a caller that asks for it gets pixels without the clear: every
  // other new image is zeros, also right after an uncleared one of its size
  // was filled and freed; without memory both fail alike.
  void newPixelsAreZerosUnlessUnclearedAsked() {
    const ImgGeometry geometry(7, 5, 3);
    for (int round = 0; round < 4; ++round) {
      auto dirty = std::make_unique<Image>(geometry, Image::Uncleared());
      QVERIFY(dirty->IsValid());
      QCOMPARE(dirty->Size(), Size(7, 5));
      QCOMPARE(dirty->BytesPerLine(), 24);
      std::memset(dirty->Bits(), 0xAB, size_t(geometry.BlockSize()));
      // Freed before the next picture is made; otherwise the allocator couldn't hand out the dirty
      // block again, and the check for zeros would show little.
      dirty.reset();
      Image fresh(geometry);
      QCOMPARE(Bytes(fresh.Bits(), int(geometry.BlockSize())), QByteArray(int(geometry.BlockSize()), '\0'));
    }
    HeapMem uncleared(32, false);
    QVERIFY(!uncleared.IsFailed() && uncleared.Data());
    ze4test::OutOfMemory noMemory;
    Image failed(geometry, Image::Uncleared());
    QVERIFY(!failed.IsValid());
    QVERIFY(ze4test::FailedWith(failed.Status(), 356));
  }

  void heapBlocks() {
    HeapMem failed(-5);
    QVERIFY(failed.IsFailed());
    QCOMPARE(failed.Size(), qint64(0));
    QVERIFY(!failed.Data());

    HeapMem block(0);
    QVERIFY(!block.IsFailed());
    QVERIFY(!block.Lock());
    QVERIFY(block.Alloc(10));
    QVERIFY(block.Lock());
    block.Lock();
    // The Lock on the empty block gave nothing and isn't counted: the 2 comes from the calls after
    // Alloc. The refused Alloc below drops them again.
    QCOMPARE(block.LockCount(), 2);
    QVERIFY(!block.Alloc(-1));
    QVERIFY(block.IsFailed());
    QCOMPARE(block.LockCount(), 0);
    QVERIFY(block.Alloc(3));
    QVERIFY(!block.IsFailed());
  }

  void outputParameter() {
    auto image = ze4test::MakeImage(3, 2, 4, 0, false);
    image->SetNativeSize(Size(30, 20));
    Image* target = nullptr;
    QVERIFY(image->ResolveOutput(nullptr, target).IsOk());
    QCOMPARE(target, image.get());

    Image* made = nullptr;
    // A pointer to null asks for a new picture, which the caller then owns. The target is a second
    // pointer to the same picture and must not be deleted as well.
    QVERIFY(image->ResolveOutput(&made, target).IsOk());
    std::unique_ptr<Image> owned(made);
    QVERIFY(made && made != image.get());
    QCOMPARE(target, made);
    QCOMPARE(made->Size(), Size(3, 2));
    QVERIFY(!made->IsBgr());
    QCOMPARE(made->NativeSize(), Size(30, 20));

    Image given(ImgGeometry(3, 2, 4));
    Image* out = &given;
    QVERIFY(image->ResolveOutput(&out, target).IsOk());
    QCOMPARE(target, &given);
    QCOMPARE(out, &given);
  }

  void cursorRows_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("bgr");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QVector<int>>("offsets");  // of p, green, blue inside the pixel
    // Channel -1 stands for the colours: p sits on red, the other two on green and blue. A single
    // channel puts all three pointers on the same byte.
    QTest::newRow("colour R,G,B") << 3 << false << -1 << QVector<int>{0, 1, 2};
    QTest::newRow("colour B,G,R,A") << 4 << true << -1 << QVector<int>{2, 1, 0};
    QTest::newRow("alpha of B,G,R,A") << 4 << true << int(Channel::Alpha) << QVector<int>{3, 3, 3};
    QTest::newRow("blue of R,G,B") << 3 << false << int(Channel::Blue) << QVector<int>{2, 2, 2};
    QTest::newRow("grey") << 1 << false << int(Channel::Grey) << QVector<int>{0, 0, 0};
  }
  void cursorRows() {
    QFETCH(int, channels);
    QFETCH(bool, bgr);
    QFETCH(int, channel);
    QFETCH(QVector<int>, offsets);
    Image image(ImgGeometry(6, 5, channels));
    image.SetBgr(bgr);
    ImgCursor cursor(&image, Rect(1, 2, 4, 3), Channel(channel));
    QCOMPARE(cursor.width, 4);
    QCOMPARE(cursor.height, 3);
    cursor.ToRow(1);
    // ToRow counts from the top of the rectangle: row 1 of a rectangle at (1, 2) is picture row 3,
    // starting at column 1.
    const uchar* pixel = image.PixelAt(1, 3);
    QCOMPARE(cursor.p - pixel, qptrdiff(offsets[0]));
    QCOMPARE(cursor.green - pixel, qptrdiff(offsets[1]));
    QCOMPARE(cursor.blue - pixel, qptrdiff(offsets[2]));
    cursor.Next();
    QCOMPARE(cursor.p - image.PixelAt(2, 3), qptrdiff(offsets[0]));

    ImgCursor empty(nullptr, Rect(0, 0, 1, 1), Channel(channel));
    empty.ToRow(0);
    QVERIFY(!empty.p);
  }
};

// The class with Q_OBJECT stands in a .cpp, so its moc output is included below, after the class
// it refers to.
ZE4_TEST(TestImage)
#include "test_Image.moc"
