#include <QtTest/QtTest>
#include <array>
#include <thread>

#include "Ze4/sys/RandomGen.h"
#include "puzzle/files/PuzGuidCoder.h"
#include "puzzle/files/PuzHeader.h"
#include "tests/TestRegistry.h"

namespace {

using GuidBlock = std::array<quint8, 32>;

// A message of `length` bytes, none of them zero, drawn from the generator.
QByteArray MessageOf(RandomGen& rng, int length) {
  QByteArray bytes(length, '\0');
  for (int i = 0; i < length; ++i) bytes[i] = char(1 + rng.Int(255));
  return bytes;
}

// Embeds the message with the seed over a block filled from the generator;
// gives what the extraction reads back (empty when it ended early).
QByteArray RoundTrip(RandomGen& rng, quint16 seed, QByteArray message, bool* complete) {
  GuidBlock block{};
  PuzGuidCoder::Scatter(seed, block.data(), int(block.size()), reinterpret_cast<quint8*>(message.data()),
                        message.size(), PuzGuidCoder::Embed, &rng);
  std::array<quint8, PuzGuidCoder::kMessageBuffer> out{};
  int length = -1;
  *complete = PuzGuidCoder::Scatter(0, block.data(), int(block.size()), out.data(), 0, PuzGuidCoder::Extract,
                                    nullptr, &length);
  if (!*complete) return QByteArray();
  return QByteArray(reinterpret_cast<const char*>(out.data()), length);
}

}  // namespace

class TestPuzGuidCoder : public QObject {
  Q_OBJECT

 private slots:
  // Whatever the random fill and the seed, every length that fits comes back.
  void roundTrips_data() {
    QTest::addColumn<int>("length");
    for (int length = 0; length <= PuzGuidCoder::kMaxTextLength; ++length)
      QTest::newRow(qPrintable(QString("%1 bytes").arg(length))) << length;
  }
  void roundTrips() {
    QFETCH(int, length);
    RandomGen rng;
    rng.Seed(quint32(9001 + length));
    for (int round = 0; round < 20; ++round) {
      const quint16 seed = quint16(rng.Int(65536));
      const QByteArray message = MessageOf(rng, length);
      bool complete = false;
      const QByteArray back = RoundTrip(rng, seed, message, &complete);
      QVERIFY2(complete, qPrintable(QString("seed %1").arg(seed)));
      QCOMPARE(back, message);
    }
  }

  void theIdTextOfAHeader_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seed");
    QTest::newRow("stock") << "FreePuzzle" << 0x2F61;
    QTest::newRow("pack code") << "PZCOLOR" << 0;
    QTest::newRow("older stock") << "PUZZKW5" << 0xFFFF;
    QTest::newRow("longest") << QString(29, QChar('x')) << 12345;
    QTest::newRow("empty") << "" << 7;
  }
  void theIdTextOfAHeader() {
    QFETCH(QString, text);
    QFETCH(int, seed);
    PuzHeader header(String("/g/Lake.KwzlPuzzle"));
    QVERIFY(PuzGuidCoder::WriteText(String(text), quint16(seed), header.secondBlock.data(),
                                    int(header.secondBlock.size())));
    QCOMPARE(QString(header.GetGuid()), text);
  }

  // A message too long for the block ends where the probe gives up; the
  // reader then finds no text.
  void aTextTooLongIsNoText() {
    GuidBlock block{};
    QVERIFY(!PuzGuidCoder::WriteText(String(QString(30, QChar('y'))), 99, block.data(), int(block.size())));
    QCOMPARE(QString(PuzGuidCoder::ReadText(block.data(), int(block.size()))), QString());
  }

  // A length in the preamble above the block's length + 3 is refused before
  // a bit of the message is read; 30 to 35 runs until the probe gives up.
  void aPreambleLengthTooLarge_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("touched");
    for (int length : {30, 33, 35}) QTest::newRow(qPrintable(QString::number(length))) << length << true;
    for (int length : {36, 100, 255}) QTest::newRow(qPrintable(QString::number(length))) << length << false;
  }
  void aPreambleLengthTooLarge() {
    QFETCH(int, length);
    QFETCH(bool, touched);
    RandomGen rng;
    rng.Seed(quint32(length));
    QByteArray message = MessageOf(rng, length);
    GuidBlock block{};
    QVERIFY(!PuzGuidCoder::Scatter(77, block.data(), int(block.size()), reinterpret_cast<quint8*>(message.data()),
                                   message.size(), PuzGuidCoder::Embed, &rng));
    std::array<quint8, PuzGuidCoder::kMessageBuffer> out;
    out.fill(0xAA);
    QVERIFY(!PuzGuidCoder::Scatter(0, block.data(), int(block.size()), out.data(), 0, PuzGuidCoder::Extract));
    bool changed = false;
    for (quint8 byte : out) changed = changed || byte != 0xAA;
    QCOMPARE(changed, touched);
    QCOMPARE(QString(PuzGuidCoder::ReadText(block.data(), int(block.size()))), QString());
  }

  // The two directions invert the bits: a block of all zero bits reads as
  // all ones, the preamble too (seed 0xFFFF, 255 bytes: a block of 260
  // bytes has the room).
  void allZeroBitsReadAsAllOnes() {
    std::vector<quint8> block(260, 0);
    std::array<quint8, PuzGuidCoder::kMessageBuffer> out{};
    int length = -1;
    QVERIFY(PuzGuidCoder::Scatter(0, block.data(), int(block.size()), out.data(), 0, PuzGuidCoder::Extract, nullptr,
                                  &length));
    QCOMPARE(length, 255);
    for (int i = 0; i < 255; ++i) QCOMPARE(int(out[size_t(i)]), 0xFF);
    // In a puzzle's 32 bytes that length is refused at once.
    GuidBlock zero{};
    QCOMPARE(QString(PuzGuidCoder::ReadText(zero.data(), int(zero.size()))), QString());
  }

  // A text read back is cut at its first zero byte.
  void aZeroByteEndsTheText() {
    QByteArray message("PZA\0rest", 8);
    GuidBlock block{};
    RandomGen rng;
    QVERIFY(PuzGuidCoder::Scatter(5, block.data(), int(block.size()), reinterpret_cast<quint8*>(message.data()),
                                  message.size(), PuzGuidCoder::Embed, &rng));
    QCOMPARE(QString(PuzGuidCoder::ReadText(block.data(), int(block.size()))), QString("PZA"));
  }

  // A pack puzzle's id text comes from its path; its block is not read.
  void aPackPuzzleTakesItsPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("guid");
    QTest::newRow("with item") << ":pk:PZalps/f12.KwzlPuzzle" << "PZalps";
    QTest::newRow("pack alone") << ":pk:PZalps" << "PZalps";
    QTest::newRow("deeper") << ":pk:PZa/b/c" << "PZa";
    QTest::newRow("empty pack") << ":pk:/f12" << "";
  }
  void aPackPuzzleTakesItsPath() {
    QFETCH(QString, path);
    QFETCH(QString, guid);
    PuzHeader header(String{path});
    QVERIFY(PuzGuidCoder::WriteText(String("Other"), 3, header.secondBlock.data(), int(header.secondBlock.size())));
    QCOMPARE(QString(header.GetGuid()), guid);
  }

  // Each call has its own work state: two threads coding at once give what
  // one alone gives.
  void twoThreadsAtOnce() {
    auto work = [](quint32 start, QStringList* out) {
      RandomGen rng;
      rng.Seed(start);
      for (int i = 0; i < 300; ++i) {
        const QString text = QString("PZ%1").arg(i % 997, 0, 36);
        GuidBlock block{};
        PuzGuidCoder::WriteText(String(text), quint16(rng.Int(65536)), block.data(), int(block.size()), &rng);
        *out << QString(PuzGuidCoder::ReadText(block.data(), int(block.size())));
      }
    };
    QStringList alone, first, second;
    work(1, &alone);
    std::thread a(work, 1, &first);
    std::thread b(work, 2, &second);
    a.join();
    b.join();
    QCOMPARE(first, alone);
    QCOMPARE(second.size(), 300);
    for (int i = 0; i < 300; ++i) QCOMPARE(second.at(i), QString("PZ%1").arg(i % 997, 0, 36));
  }
};

ZE4_TEST(TestPuzGuidCoder)
#include "test_PuzGuidCoder.moc"
