/*
 * Exercises the ImgParms record and the float array it carries, without drawing anything: what a
 * fresh record answers, how the chained setters change it, which rectangle stands for the whole
 * image, and how far a copy is independent of its source. Each case builds its own records and
 * images, so the cases share no state.
 */
#include <QtTest/QtTest>

#include "image/Image.h"
#include "image/ImgParms.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"

class TestImgParms : public QObject {
  Q_OBJECT

 private slots:
  void freshParametersTakeWholeImages() {
    ImgParms parms;
    Image dst(ImgGeometry(20, 10, 3));
    Image src(ImgGeometry(7, 3, 4));
    QCOMPARE(parms.DstRect(dst), Rect(0, 0, 20, 10));
    QCOMPARE(parms.SrcRect(src), Rect(0, 0, 7, 3));
    QVERIFY(!parms.smooth);
    QCOMPARE(parms.quality, 75);
    QVERIFY(parms.format.isEmpty());
    QCOMPARE(parms.sharpChannel, -1);
    QCOMPARE(parms.sharpAmount, 1.0f);
    QCOMPARE(parms.satFactor, 1.0f);
    QVERIFY(parms.Accept(true));

    parms.SetDst(Rect(1, 0, 18, 10)).SetSrc(Rect(2, 1, 3, 2)).SetSmooth(true).SetQuality(90);
    QCOMPARE(parms.DstRect(dst), Rect(1, 0, 18, 10));
    QCOMPARE(parms.SrcRect(src), Rect(2, 1, 3, 2));
    QVERIFY(parms.smooth);
    QCOMPARE(parms.quality, 90);
  }

  void onlyAnAllZeroRectangleIsNull_data() {
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<bool>("whole");
    // Only this row makes DstRect answer the image's full extent, 4 x 4. Each of the other two has
    // a nonzero field, so it comes back unchanged although it covers no pixels.
    QTest::newRow("all zero") << Rect(0, 0, 0, 0) << true;
    QTest::newRow("empty at 5,5") << Rect(5, 5, 0, 0) << false;
    QTest::newRow("width only") << Rect(0, 0, 3, 0) << false;
  }
  void onlyAnAllZeroRectangleIsNull() {
    QFETCH(Rect, rect);
    QFETCH(bool, whole);
    Image image(ImgGeometry(4, 4, 1));
    ImgParms parms;
    parms.SetDst(rect);
    QCOMPARE(parms.DstRect(image), whole ? Rect(0, 0, 4, 4) : rect);
  }

  void withFormatChangesTheRecordAndItsCopy() {
    ImgParms parms;
    ImgParms copy = parms.WithFormat("png");
    QCOMPARE(QByteArray(parms.format), QByteArray("png"));
    QCOMPARE(QByteArray(copy.format), QByteArray("png"));
  }

  void copiesHaveTheirOwnArrays() {
    ImgParms parms;
    parms.sharpCurve.Add(1.0f);
    ImgParms copy(parms);
    // The source already holds one value when it is copied, so a shared array would show here as a
    // source count of 2.
    copy.sharpCurve.Add(2.0f);
    copy.colorStops.Add(3.0f);
    QCOMPARE(parms.sharpCurve.Count(), 1);
    QCOMPARE(parms.colorStops.Count(), 0);
    QCOMPARE(copy.sharpCurve.Count(), 2);
  }

  void floatArrays() {
    arrFloat values;
    QCOMPARE(values.Add(0.5f), 0);
    // Adds 1 to 15 after the 0.5, which makes 16 entries; the next Add therefore returns 16, the
    // index of the value it stored.
    for (int i = 1; i < 16; ++i) values.Add(float(i));
    QCOMPARE(values.Add(16.0f), 16);
    QCOMPARE(values.Count(), 17);
    QCOMPARE(values[0], 0.5f);
    QCOMPARE(values[16], 16.0f);
    // With 17 entries the valid indexes are 0 to 16; reading on either side of them gives 0.
    QCOMPARE(values[17], 0.0f);
    QCOMPARE(values[-1], 0.0f);
  }
};

ZE4_TEST(TestImgParms)
#include "test_ImgParms.moc"
