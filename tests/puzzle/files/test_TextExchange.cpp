// The element operations of the keyed text exchange, each in both
// directions: what writing appends, and what reading the text gives back.

#include <QtTest/QtTest>

#include "Ze4/sys/tPoint.h"
#include "puzzle/files/TextExchange.h"
#include "tests/TestRegistry.h"

namespace {

// Runs one operation in the writing direction and returns what it appended. An exchange with a
// null source and an output text writes; one with a source and a null output reads, as the tests
// below build it.
String Written(const std::function<void(TextExchange&)>& step) {
  String out;
  TextExchange x(nullptr, &out);
  step(x);
  return out;
}

}  // namespace

class TestTextExchange : public QObject {
  Q_OBJECT

 private slots:
  void aStringIsWrittenEscaped_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("omitEmpty");
    QTest::addColumn<QString>("text");
    // A single slash or dash would end the item, so those inside a value are doubled. Colons and
    // equals signs are doubled as well.
    QTest::newRow("separators doubled") << "A-B/C" << false << "/Tit:A--B//C";
    QTest::newRow("name separators doubled") << "a:b=c" << false << "/Tit:a::b==c";
    QTest::newRow("empty, kept") << "" << false << "/Tit:";
    QTest::newRow("empty, left out") << "" << true << "";
  }
  void aStringIsWrittenEscaped() {
    QFETCH(QString, value);
    QFETCH(bool, omitEmpty);
    QFETCH(QString, text);
    String member(value);
    QCOMPARE(QString(Written([&](TextExchange& x) { x.ExchangeString("/Tit:", member, omitEmpty); })), text);
    QCOMPARE(QString(Written([&](TextExchange& x) { x.WriteString("/Tit:", member, omitEmpty); })), text);
    // An item that was left out has nothing to read back.
    if (text.isEmpty()) return;
    // A second item follows, so reading has to pass the doubled slash inside "A--B//C" and still
    // stop at the single one before "next".
    const String source(text + "/next:1");
    TextExchange in(&source, nullptr);
    // The old content must be replaced even by an empty value, as the row with a bare "/Tit:"
    // requires.
    String back("old");
    in.ExchangeString("/Tit:", back, false);
    QCOMPARE(QString(back), value);
    // Reading never writes through the write-only form.
    in.WriteString("/Tit:", String("x"), false);
  }

  void aMissingKeyClearsOnlyWhenAsked_data() {
    QTest::addColumn<bool>("clear");
    QTest::newRow("left as it was") << false;
    QTest::newRow("cleared") << true;
  }
  void aMissingKeyClearsOnlyWhenAsked() {
    QFETCH(bool, clear);
    // None of the three keys asked for below is in this text.
    const String source("/other:5");
    TextExchange x(&source, nullptr);
    // One setting governs strings, ints and floats alike: unset, the members keep "kept", 7 and
    // 2.5; set, they become empty, 0 and 0.
    x.clearMissing = clear;
    String text("kept");
    int number = 7;
    float real = 2.5f;
    x.ExchangeString("/Tit:", text, false);
    x.ExchangeInt("/n:", number, 0);
    x.ExchangeFloat("/f:", real, 0);
    QCOMPARE(QString(text), clear ? QString() : QString("kept"));
    QCOMPARE(number, clear ? 0 : 7);
    QCOMPARE(real, clear ? 0.0f : 2.5f);
  }

  void numbersAreLeftOutByTheirFlags_data() {
    // Bit 1 leaves out the value 0 and bit 2 the value 1, so 3 leaves out both and 0 neither.
    QTest::addColumn<int>("flags");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("floatText");
    QTest::addColumn<QString>("intText");
    QTest::newRow("0 without zero") << 1 << 0.0 << "" << "";
    QTest::newRow("1 without one") << 2 << 1.0 << "" << "";
    QTest::newRow("1 without zero") << 1 << 1.0 << "/k:1.0" << "/k:1";
    QTest::newRow("0 without one") << 2 << 0.0 << "/k:0.0" << "/k:0";
    // The float is neither 0 nor 1 and is written. The int made from it is 0 and is left out.
    QTest::newRow("a half, its whole part 0") << 3 << 0.5 << "/k:0.5" << "";
    // A whole float keeps one decimal, as in "1.0", but the zero of 120 is part of the number and
    // must stay.
    QTest::newRow("no zeros cut from the whole") << 0 << 120.25 << "/k:120.25" << "/k:120";
    QTest::newRow("negative") << 0 << -3.0 << "/k:--3.0" << "/k:--3";
  }
  void numbersAreLeftOutByTheirFlags() {
    QFETCH(int, flags);
    QFETCH(double, value);
    QFETCH(QString, floatText);
    QFETCH(QString, intText);
    float real = float(value);
    int whole = int(value);
    QCOMPARE(QString(Written([&](TextExchange& x) { x.ExchangeFloat("/k:", real, flags); })), floatText);
    QCOMPARE(QString(Written([&](TextExchange& x) { x.ExchangeInt("/k:", whole, flags); })), intText);
    if (floatText.isEmpty()) return;
    // Each item ends where the next one's key starts.
    const String source(floatText + intText.replace("/k:", "/next:"));
    // The replace above changed intText itself, but only its key, so isEmpty() below still tells
    // whether an int was written.
    TextExchange in(&source, nullptr);
    float back = -1.0f;
    in.ExchangeFloat("/k:", back, 0);
    QCOMPARE(back, real);
    // When the int was left out, its key is missing from the source and the -1 must survive the
    // read.
    int wholeBack = -1;
    in.ExchangeInt("/next:", wholeBack, 0);
    QCOMPARE(wholeBack, intText.isEmpty() ? -1 : whole);
  }

  // A point's text holds a "-" that the item's end would otherwise take
  // for the next key.
  void pointsComeBackWhole_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("asValue");
    // ExchangeListEscaped doubles each dash once, ExchangeValue twice: -5 becomes --5 in one and
    // ----5 in the other. Each form must be read by its own operation to get a single sign back.
    QTest::newRow("negative x") << -5 << 3 << "/offset:--5,3" << "/offset:----5,3";
    QTest::newRow("both negative") << -1 << -2 << "/offset:--1,--2" << "/offset:----1,----2";
    QTest::newRow("positive") << 4 << 9 << "/offset:4,9" << "/offset:4,9";
  }
  void pointsComeBackWhole() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, escaped);
    QFETCH(QString, asValue);
    Point point(x, y);
    QCOMPARE(QString(Written([&](TextExchange& e) { e.ExchangeListEscaped("/offset:", point); })), escaped);
    QCOMPARE(QString(Written([&](TextExchange& e) { e.ExchangeValue("/offset:", point, false); })), asValue);
    for (const QString& text : {escaped, asValue}) {
      // The following item makes sure that reading stops at its key and not at a minus sign within
      // the point.
      const String source(text + "/zoom:2");
      TextExchange in(&source, nullptr);
      Point back;
      if (text == escaped)
        in.ExchangeListEscaped("/offset:", back);
      else
        in.ExchangeValue("/offset:", back, false);
      QCOMPARE(back.x, x);
      QCOMPARE(back.y, y);
    }
  }

  // The point 0,0 counts as the null value. Only ExchangeValue with its last argument true drops
  // it; ExchangeList has no such argument and writes it.
  void aNullValueIsLeftOutWhenAsked() {
    Point origin(0, 0);
    QCOMPARE(QString(Written([&](TextExchange& x) { x.ExchangeValue("/p:", origin, true); })), QString());
    QCOMPARE(QString(Written([&](TextExchange& x) { x.ExchangeValue("/p:", origin, false); })), QString("/p:0,0"));
    QCOMPARE(QString(Written([&](TextExchange& x) { x.ExchangeList("/p:", origin); })), QString("/p:0,0"));
  }

  void switchesSetAndClearTheirBits_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after16");
    QTest::addColumn<int>("after8");
    // A switch that is present sets the bits of its mask: 0x10 with 0x6 gives 0x16. The 8-bit form
    // handles only the lowest bit, giving 0x11.
    QTest::newRow("present") << "/Tit:x/NoHelp" << 0x10 << 0x16 << 0x11;
    // An absent switch clears the same bits and leaves the others: 0x17 becomes 0x11 without 0x6,
    // and 0x16 without 0x1.
    QTest::newRow("absent") << "/Tit:x" << 0x17 << 0x11 << 0x16;
    // The doubled slash belongs to the title's value, so the switch counts as absent and its bits
    // are cleared.
    QTest::newRow("only inside a value") << "/Tit:a//NoHelp" << 0x7 << 0x1 << 0x6;
  }
  void switchesSetAndClearTheirBits() {
    QFETCH(QString, source);
    QFETCH(int, before);
    QFETCH(int, after16);
    QFETCH(int, after8);
    const String text(source);
    TextExchange in(&text, nullptr);
    quint16 word = quint16(before);
    in.ExchangeFlag16(word, 0x6, "/NoHelp");
    QCOMPARE(int(word), after16);
    quint8 flag = quint8(before);
    in.ExchangeFlag(flag, "/NoHelp");
    QCOMPARE(int(flag), after8);
  }

  void switchesAreWrittenAlone() {
    // One bit of the mask is enough to write a switch: 0x4 meets 0x6 but not 0x1, so "/bw" is
    // missing from the result.
    quint16 word = 0x4;
    // Only the lowest bit counts for the 8-bit form, so the value 2 writes nothing although it is
    // not zero.
    quint8 on = 1, off = 2;
    QCOMPARE(QString(Written([&](TextExchange& x) {
               x.ExchangeFlag16(word, 0x6, "/NoHelp");
               x.ExchangeFlag16(word, 0x1, "/bw");
               x.ExchangeFlag(on, "/On");
               x.ExchangeFlag(off, "/Off");
             })),
             QString("/NoHelp/On"));
  }
};

ZE4_TEST(TestTextExchange)
#include "test_TextExchange.moc"
