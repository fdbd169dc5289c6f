/*
 * Pins down how PuzHeader makes, stores and classifies the 12-byte puzzle id. IdOf builds a fresh
 * header for each call, so two ids differ only through the arguments given. The remaining tests
 * cover the title used for hidden mysteries, the place of the id within its block, and the three
 * states an id can have.
 */
#include <QtTest/QtTest>

#include "puzzle/files/PuzHeader.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/PuzzleTestKit.h"

using kwtest::FreshKwApp;

namespace {

ByteArray IdOf(const QByteArray& picture, const QString& title, quint16 kind = 0, qint32 shape = 2) {
  PuzHeader header;
  header.title = title;
  header.kind = kind;
  header.level.shape = shape;
  return header.MakeId(picture.constData(), picture.size());
}

}  // namespace

class TestPuzzleId : public QObject {
  Q_OBJECT

 private slots:
  void idFollowsPictureTitleAndGiftShape() {
    FreshKwApp fresh;
    const QByteArray picture("\x89PNG pixels", 11);
    const ByteArray id = IdOf(picture, "Lake");
    QCOMPARE(id.size(), 12);
    QCOMPARE(IdOf(picture, "Lake"), id);
    QByteArray changed = picture;
    // Index 5 is the "p" of "pixels", so a single changed picture byte must give another id.
    changed[5] = 'q';
    QVERIFY(IdOf(changed, "Lake") != id);
    QVERIFY(IdOf(picture, "Lakes") != id);
    // The shape counts for gift puzzles only.
    QCOMPARE(IdOf(picture, "Lake", 0, 7), id);
    const ByteArray gift = IdOf(picture, "Lake", PuzHeader::KindGift, 2);
    QVERIFY(gift != id);
    QVERIFY(IdOf(picture, "Lake", PuzHeader::KindGift, 7) != gift);
    // Only the low byte of the shape is added.
    QCOMPARE(IdOf(picture, "Lake", PuzHeader::KindGift, 2 + 256), gift);
    // The start of a SHA-1 of the bytes and the UTF-8 title.
    const QByteArray whole = QCryptographicHash::hash(picture + QString("Lake").toUtf8(), QCryptographicHash::Sha1);
    // SHA-1 gives 20 bytes, of which the id keeps the first 12.
    QCOMPARE(QByteArray(id), whole.left(12));
  }

  // A hidden mystery title is digested as the caption shown instead.
  void mysteryIdFollowsTheCaptionShown() {
    puztest::Texts texts({{PuzHeader::TextMysteryTitle, "Secret"}});
    const QByteArray picture("pixels");
    PuzHeader header;
    header.title = "Lake";
    header.mystery = true;
    const ByteArray shown = header.MakeId(picture.constData(), picture.size());
    // The mystery flag alone leaves the id unchanged; the title gives way only once the option
    // below is on.
    QCOMPARE(shown, IdOf(picture, "Lake"));
    texts.App().User().noTitInMystery.SetValue(Value(1));
    const ByteArray hidden = header.MakeId(picture.constData(), picture.size());
    // Reset before the comparison, so that a failing one does not leave the option on.
    texts.App().User().noTitInMystery.SetValue(Value(0));
    QCOMPARE(hidden, IdOf(picture, "Secret"));
  }

  void storeAndReadTouchOnlyTheIdBytes() {
    PuzHeader::IdBlock block;
    // A filler that is neither zero nor part of the id shows any byte written by mistake.
    block.fill(0xEE);
    const QByteArray id("0123456789AB");
    PuzHeader::StoreId(block, id);
    quint8 marker = 0;
    QCOMPARE(QByteArray(PuzHeader::ReadId(block, &marker)), id);
    QCOMPARE(int(marker), 1);
    for (int i : {0, 5, 6, 7, 8, 18, 31}) QCOMPARE(int(block[size_t(i)]), 0xEE);
    // The id is split: its first 4 bytes go to block bytes 1 to 4, the other 8 to bytes 9 to 16.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&block[1]), 4), QByteArray("0123"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&block[9]), 8), QByteArray("456789AB"));
  }

  void idState_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("state");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("all zero") << QByteArray(12, '\0') << 0;
    QByteArray edges(12, '\x11');
    // In these rows an id with any byte set is state 1 when bytes 4 to 7 are all zero, otherwise
    // 2.
    for (int i = 4; i < 8; ++i) edges[i] = 0;
    QTest::newRow("bytes 4 to 7 zero") << edges << 1;
    QByteArray one(12, '\0');
    // Byte 6 lies within 4 to 7, so this one byte is enough for state 2.
    one[6] = 1;
    QTest::newRow("one middle byte") << one << 2;
    QByteArray marked(12, '\0');
    marked[0] = char(0xFF);
    QTest::newRow("replaced block") << marked << 1;
  }
  void idState() {
    QFETCH(QByteArray, id);
    QFETCH(int, state);
    QCOMPARE(PuzHeader::IdState(id), state);
    PuzHeader header;
    // The member function must agree with the static one on the header's own id.
    header.puzzleId = id;
    QCOMPARE(header.IdState(), state);
  }
};

ZE4_TEST(TestPuzzleId)
#include "test_PuzzleId.moc"
