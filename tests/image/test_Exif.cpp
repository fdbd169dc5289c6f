/*
 * Feeds hand-built JPEG byte streams to the Exif orientation reader and checks the number it
 * finds, where 0 stands for no usable orientation. Builders put together a TIFF block, wrap it in
 * an Exif segment and place that between JPEG markers, and one helper runs the reader over the
 * result. Many cases are damaged on purpose: wrong offsets, oversized counts, cut files and
 * directories that link to themselves. The reader must end on each of them without reading outside
 * the data.
 */
#include <QtCore/QBuffer>
#include <QtTest/QtTest>

#include "image/Exif.h"
#include "tests/TestRegistry.h"
#include "tests/image/ExifTestKit.h"

using ze4test::ExifSegment;
using ze4test::MarkersWith;
using ze4test::Segment;
using ze4test::TiffBuilder;

namespace {
// The array is taken by value because QBuffer needs one it may modify. The result of the read call
// is not looked at: orientation starts at 0 and keeps that value unless the reader stores
// something.
int OrientationOf(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  buffer.seek(bytes.size() / 2);  // the reader starts from the start itself
  int orientation = 0;
  ReadExifOrientation(&buffer, &orientation);
  return orientation;
}

// A first directory without orientation that links to an Exif directory
// holding it, `depth` links deep.
QByteArray NestedTiff(int depth, int orientation) {
  TiffBuilder t(false);
  for (int level = 0; level < depth; ++level) {
    t.U16(1);
    // An entry is 12 bytes: tag, type, count and then the value at offset 8, which is where the
    // link gets patched in. In the first level the directory starts at 8, so the link is at 18 and
    // the next directory at 26.
    const int link = t.Pos() + 8;
    t.Entry(34665, 4, 1, 0).U32(0);
    t.PatchU32(link, quint32(t.Pos()));
  }
  t.U16(1).Entry(274, 3, 1, quint32(orientation)).U32(0);
  return t.bytes;
}
}  // namespace

class TestExif : public QObject {
  Q_OBJECT

 private slots:
  void readsTheOrientation_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("orientation");
    for (int o = 1; o <= 8; ++o) {
      QTest::addRow("II %d", o) << MarkersWith(ExifSegment(ze4test::OrientationTiff(o, false))) << o;
      QTest::addRow("MM %d", o) << MarkersWith(ExifSegment(ze4test::OrientationTiff(o, true))) << o;
    }
    QTest::newRow("9 is no orientation") << MarkersWith(ExifSegment(ze4test::OrientationTiff(9))) << 0;
    {
      TiffBuilder t(true);
      t.U16(1).Entry(274, 8, 1, 0xFFFF).U32(0);  // signed 16 bits: -1
      QTest::newRow("negative") << MarkersWith(ExifSegment(t.bytes)) << 0;
    }
    {
      TiffBuilder t(false);
      t.U16(1).Entry(274, 4, 1, 6).U32(0);
      QTest::newRow("32-bit value") << MarkersWith(ExifSegment(t.bytes)) << 6;
    }
    {
      TiffBuilder t(false);
      t.U16(1).Entry(274, 1, 1, 3).U32(0);
      QTest::newRow("byte value") << MarkersWith(ExifSegment(t.bytes)) << 3;
    }
    {
      TiffBuilder t(true);
      t.U16(1);
      const int at = t.Pos() + 8;
      // A rational takes 8 bytes and cannot fit in the 4-byte value field, so the field holds an
      // offset, patched below to where 12 and 2 are written.
      t.Entry(274, 5, 1, 0).U32(0);
      t.PatchU32(at, quint32(t.Pos()));
      t.U32(12).U32(2);  // 12 / 2
      QTest::newRow("rational value elsewhere") << MarkersWith(ExifSegment(t.bytes)) << 6;
    }
    {
      TiffBuilder t(true);
      t.U16(1).Entry(274, 5, 1, 60000).U32(0);
      QTest::newRow("value outside the block") << MarkersWith(ExifSegment(t.bytes)) << 0;
    }
    {
      TiffBuilder t(false);
      // At 2 bytes each, 70000 values need 140000 bytes, more than a JPEG segment can hold.
      t.U16(1).Entry(274, 3, 70000, 6).U32(0);
      QTest::newRow("too many values") << MarkersWith(ExifSegment(t.bytes)) << 0;
    }
    {
      TiffBuilder t(false);
      t.U16(2).Entry(274, 3, 1, 8).Entry(274, 3, 1, 3).U32(0);
      QTest::newRow("first tag wins") << MarkersWith(ExifSegment(t.bytes)) << 8;
    }
    {
      TiffBuilder t(false);
      // The search ends at the first orientation tag even if its value is invalid, so the valid 3
      // behind it must not be used.
      t.U16(2).Entry(274, 3, 1, 9).Entry(274, 3, 1, 3).U32(0);
      QTest::newRow("bad first tag, second ignored") << MarkersWith(ExifSegment(t.bytes)) << 0;
    }
    QTest::newRow("Exif sub-directory, MM") << MarkersWith(ExifSegment(NestedTiff(1, 6))) << 6;
    QTest::newRow("four links deep") << MarkersWith(ExifSegment(NestedTiff(4, 5))) << 5;
    // Four links are followed and the fifth is not, which bounds the depth of the walk.
    QTest::newRow("five links deep") << MarkersWith(ExifSegment(NestedTiff(5, 5))) << 0;
    {
      TiffBuilder t(false);
      t.U16(1).Entry(34665, 4, 1, 90000).U32(0);
      QTest::newRow("sub-directory outside the block") << MarkersWith(ExifSegment(t.bytes)) << 0;
    }
    {
      TiffBuilder t(false);
      // The segment itself is whole, so the entries that are really there still count, and the one
      // present gives 6.
      t.U16(40).Entry(274, 3, 1, 6);  // claims 40 entries, holds one
      QTest::newRow("directory past the segment's end") << MarkersWith(ExifSegment(t.bytes)) << 6;
    }
    {
      QByteArray tiff = ze4test::OrientationTiff(6);
      tiff[0] = 'X';
      QTest::newRow("unknown byte order") << MarkersWith(ExifSegment(tiff)) << 0;
    }
    {
      TiffBuilder t(false);
      // Offset 4 would place the directory inside the 8-byte header.
      t.PatchU32(4, 4);  // first directory offset below 8
      t.U16(1).Entry(274, 3, 1, 6).U32(0);
      QTest::newRow("first directory too near") << MarkersWith(ExifSegment(t.bytes)) << 0;
    }
    // XMP uses the same marker, 0xE1, as Exif, so the reader has to check how the segment begins
    // and move on if it is another kind.
    const QByteArray xmp = Segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>");
    QTest::newRow("XMP first") << MarkersWith(xmp + Segment(0xE0, "JFIF\0") + ExifSegment(ze4test::OrientationTiff(8)))
                               << 8;
    // Compressed image data follows the start of scan, so the search for segments must stop there.
    QTest::newRow("after the start of scan")
        << (QByteArray("\xFF\xD8", 2) + Segment(0xDA, QByteArray(4, '\0')) + ExifSegment(ze4test::OrientationTiff(6)))
        << 0;
    QTest::newRow("not a JPEG") << (QByteArray("\x89PNG\r\n\x1a\n") + ExifSegment(ze4test::OrientationTiff(6))) << 0;
    QTest::newRow("empty") << QByteArray() << 0;
  }
  void readsTheOrientation() {
    QFETCH(QByteArray, file);
    QFETCH(int, orientation);
    QCOMPARE(OrientationOf(file), orientation);
  }

  // Every prefix of a valid file: the reader must stop without reading past
  // the data, whatever the cut.
  void truncatedFilesGiveNoOrientation() {
    const QByteArray whole = MarkersWith(Segment(0xE0, "JFIF\0") + ExifSegment(NestedTiff(2, 6)));
    QCOMPARE(OrientationOf(whole), 6);
    const int exifEnd = whole.indexOf("\xFF\xDA");
    // A cut that removes only the last bytes leaves the orientation entry itself complete, yet 0
    // is expected: a segment shorter than its stated length is rejected as a whole. The cut at
    // exifEnd is left out, since the segment is complete there.
    for (int cut = 0; cut < exifEnd; ++cut) QCOMPARE(OrientationOf(whole.left(cut)), 0);
  }

  void segmentLengthsRunningPastTheEnd() {
    // The literal is split because the E of Exif would otherwise be read as part of the hex
    // escape. The explicit length is needed because of the zero bytes. The segment claims 0xFFF0
    // bytes, and only a few follow.
    QByteArray bytes("\xFF\xD8\xFF\xE1\xFF\xF0" "Exif\0\0II", 14);
    QCOMPARE(OrientationOf(bytes), 0);
    // The stated length includes its own two bytes, so 1 is impossible.
    QCOMPARE(OrientationOf(QByteArray("\xFF\xD8\xFF\xE1\x00\x01", 6)), 0);
    // Nothing but 0xFF follows the start marker, so a reader skipping fill bytes has to stop at
    // the end of the data.
    QCOMPARE(OrientationOf(QByteArray("\xFF\xD8\xFF\xFF\xFF", 5)), 0);
  }

  // Directories that all link back to themselves: a naive walk would visit
  // them without end.
  void selfLinkedDirectoriesEnd() {
    TiffBuilder t(false);
    const int entries = 5000;
    t.U16(entries);
    // The directory starts at offset 8, so each entry links back to it. A depth limit of four
    // alone would still allow 5000 to the fourth power visits, so the total work has to be bounded
    // too. At 12 bytes each, the entries take 60000 bytes and still fit in one segment.
    for (int i = 0; i < entries; ++i) t.Entry(34665, 4, 1, 8);
    t.U32(0);
    QCOMPARE(OrientationOf(MarkersWith(ExifSegment(t.bytes))), 0);
  }
};

ZE4_TEST(TestExif)
#include "test_Exif.moc"
