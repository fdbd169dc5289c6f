/*
 * Checks the text class String, with PathName, FileName, StrFind and the character comparisons, by
 * feeding in small literals and comparing the results. Qt Test runs each private slot as a test of
 * its own. A slot whose name ends in _data runs before its partner and fills a table, and the
 * partner then runs once per row and fetches the columns by name. Each slot builds its own
 * strings, so no state passes between tests and their order does not matter.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"
#include "tests/TestRegistry.h"

namespace {
// Reports whether an optional parameter was left out or given (even empty).
bool WasOmitted(const String& s = String::Omitted()) { return s.IsOmitted(); }
}  // namespace

// Qt Test finds the tests through the meta-object, so they must stay private slots. Because a
// Q_OBJECT class is defined in a .cpp here, the generated moc code has to be included after the
// class, or its meta-object functions would be missing at link time.
class TestString : public QObject {
  Q_OBJECT
 private slots:
  // Null, "" and the omitted value all count as empty. Only IsOmitted() tells an argument that was
  // left out from one given as an empty string, which is what WasOmitted() relies on.
  void emptyForms() {
    QVERIFY(String(static_cast<const char*>(nullptr)).IsEmpty());
    QVERIFY(String("").IsEmpty());
    QVERIFY(String::Omitted().IsEmpty());
    QVERIFY(String("x").NotEmpty());
    QVERIFY(WasOmitted());
    QVERIFY(!WasOmitted(String()));
    String target("x");
    // The omitted mark does not survive assignment: the target becomes an ordinary empty string.
    // In the concatenation below, an omitted operand adds nothing.
    target = String::Omitted();
    QVERIFY(target.IsEmpty());
    QVERIFY(!target.IsOmitted());
    QCOMPARE(String("a") + String::Omitted() + "b", String("ab"));
  }

  void constructors() {
    // C text is read as UTF-8, so these five bytes become three characters.
    QCOMPARE(String("\xc3\xa9t\xc3\xa9"), String(QStringLiteral(u"\u00e9t\u00e9")));
    // The array holds five bytes, but the text ends at the embedded NUL, leaving "ab". The QString
    // route used for CutAtNul() further down keeps such a NUL.
    QCOMPARE(String(QByteArray("ab\0cd", 5)), String("ab"));
    QCOMPARE(String(qint64(-42)), String("-42"));
    QCOMPARE(String(3, QLatin1Char('z')), String("zzz"));
    PathName p = String::Omitted();
    QVERIFY(p.IsEmpty());
    QCOMPARE(PathName("a/", "b"), PathName("a//b"));
    QCOMPARE(FileName("pic", "png"), FileName("pic.png"));
    // The name and extension are joined by exactly one dot, whether neither or both parts bring
    // one. With an empty extension, as in the next check, no dot is added.
    QCOMPARE(FileName("pic.", ".png"), FileName("pic.png"));
    QCOMPARE(FileName("pic", ""), FileName("pic"));
  }

  // Scanners look one past the end; that read must give NUL, never garbage.
  void indexAtLengthReadsNul() {
    String s("ab");
    QCOMPARE(s.At(1), QChar('b'));
    QCOMPARE(s.At(2), QChar());
    // AtFromEnd() counts back from the last character, so 0 means index length - 1, not the
    // position past the end.
    QCOMPARE(s.AtFromEnd(0), QChar('b'));
    QCOMPARE(s[1], QChar('b'));
    QCOMPARE(s[2], QChar());
    s[0] = QLatin1Char('x');
    QCOMPARE(s, String("xb"));
    s[2] = QLatin1Char('y');  // lands in the scratch slot, not in the text
    QCOMPARE(s, String("xb"));
    // The 'y' written above must be gone: the slot past the end reads NUL again on the next
    // access, otherwise a scanner would run on past the text.
    QCOMPARE(s[2], QChar());
    const String c("q");
    QCOMPARE(c[1], QChar());
    // For an empty string, index 0 already is the position at the length, so the same rule
    // applies.
    QCOMPARE(String().At(0), QChar());
  }

  // Mixed operands on either side must give a String, not fall back to QString's own operators.
  // The static_asserts check this at compile time, so a break there stops the build before a test
  // runs.
  void operatorsKeepFrameworkType() {
    const String s("ab");
    const QString q("q");
    QCOMPARE(s + "x", String("abx"));
    QCOMPARE("x" + s, String("xab"));
    QCOMPARE(s + s, String("abab"));
    QCOMPARE(s + q, String("abq"));
    QCOMPARE(q + s, String("qab"));
    // The two UTF-8 bytes must join as one character. Appending them byte by byte would give two.
    QCOMPARE(s + "\xc3\xa9", String(QStringLiteral(u"ab\u00e9")));
    QVERIFY(s == "ab");
    QVERIFY(!(s == "AB"));
    QVERIFY(s != "x");
    String t("a");
    (t += "b") += QLatin1Char('c');
    // The chain above works on t itself because += returns a reference: "a" becomes "ab", then
    // "abc", and this line makes it "abcab".
    t += s;
    QCOMPARE(t, String("abcab"));
    static_assert(std::is_same<decltype(s + "x"), String>::value, "String + C text");
    static_assert(std::is_same<decltype(q + s), String>::value, "QString + String");
    static_assert(sizeof(String) == sizeof(QString), "String holds no data");
  }

  void charEqualsLatin1() {
    QVERIFY(QChar('a') == 'a');
    // Where char is signed, char(0xe9) is -23. The comparison has to go through the unsigned value
    // 0xe9, or accented Latin-1 characters would never match.
    QVERIFY(QChar(0xe9) == char(0xe9));
    QVERIFY(QChar('a') != 'b');
    // A character beyond Latin-1 must not read as the NUL that ends a scan.
    QVERIFY(!(QChar(0x2026) == '\0'));
    QVERIFY(QChar(0x2026) != '\0');
    // An int operand still compares the full character.
    QVERIFY(!(QChar(0x2026) == 0x26));
  }

  void compareAndSearch() {
    const String s("Hello World");
    // Equals() ignores case, unlike ==, but still compares the whole text, so the prefix "Hello"
    // does not match.
    QVERIFY(s.Equals(String("hello world")));
    QVERIFY(s.Equals("HELLO WORLD"));
    QVERIFY(!s.Equals("Hello"));
    int len = 0;
    // On a match the length of the prefix goes to len: 4 for "Hell" here and 5 for "hELLO" below.
    QVERIFY(s.StartsWith("Hell", &len));
    QCOMPARE(len, 4);
    QVERIFY(!s.StartsWith("hell", &len));
    QCOMPARE(len, 4);
    QVERIFY(s.StartsWithNoCase("hELLO", &len));
    QCOMPARE(len, 5);
    // The second argument limits how much of the suffix counts: with 2, only "xy" of "xyz" has to
    // match.
    QVERIFY(String("abxy").EndsWith("xyz", 2));
    QVERIFY(!String("abxy").EndsWith("xyz"));
    QVERIFY(s.ContainsNoCase("WORLD"));
    QVERIFY(!s.Contains("WORLD"));
    QVERIFY(s.ContainsChar(QLatin1Char('W')));
    // The argument is a set of characters, not a substring. 'W' alone is enough for a hit.
    QVERIFY(s.ContainsAnyOf("xyzW"));
    QVERIFY(!s.ContainsAnyOf("xyz"));
    // The search starts at index 5, so the 'o' at 4 is skipped and the one at 7 is found.
    QCOMPARE(s.IndexOf("o", 5), 7);
    QCOMPARE(s.IndexOf(QChar('z')), -1);
    QCOMPARE(s.IndexOfNoCase("WOR"), 6);
    // Latin-1 ends at U+00FF, so 0xe9 and 0xff pass and U+20AC fails. An embedded NUL is a valid
    // Latin-1 character too.
    QVERIFY(String(QStringLiteral(u"caf\u00e9")).IsLatin1());
    QVERIFY(!String(QStringLiteral(u"\u20ac")).IsLatin1());
    QVERIFY(String(QString::fromLatin1("a\0\xff", 3)).IsLatin1());
    QCOMPARE(StrFind("hello", "ll"), 2);
    QCOMPARE(StrFind("hello", "x"), -1);
    QCOMPARE(StrFind("hello", 'o'), 4);
    // The terminating NUL is not part of the searched text. This differs from strchr(), which
    // would find it at offset 5. Null text also gives -1.
    QCOMPARE(StrFind("hello", '\0'), -1);
    QCOMPARE(StrFind(nullptr, 'o'), -1);
  }

  // Spaces around the number are allowed, and a sign only in front of it. Empty text and a lone
  // sign count as integers, so a true result does not promise that there is a digit to convert.
  void isInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("digits") << " 123 " << true;
    QTest::newRow("signed") << "-7" << true;
    QTest::newRow("plus") << "+7" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("lone sign") << "-" << true;
    QTest::newRow("decimal") << "1.5" << false;
    QTest::newRow("inner sign") << "1-2" << false;
    QTest::newRow("letters") << "12a" << false;
  }
  void isInteger() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(String(text).IsInteger(), expected);
  }

  // A 0x prefix selects hex even when base 10 is passed: "0x1F" is 1 * 16 + 15 = 31. Text that
  // cannot be converted gives 0, so the result alone cannot tell an error from a real zero.
  void toInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("expected");
    QTest::newRow("hex prefix") << "0x1F" << 10 << 31;
    QTest::newRow("hex prefix upper") << "0X1f" << 10 << 31;
    QTest::newRow("real truncated") << "12.9" << 10 << 12;
    // The fraction is cut off, not rounded down, so -12.9 gives -12 and not -13. Real numbers are
    // accepted in base 10 only; the same kind of text in base 16 gives 0.
    QTest::newRow("negative real toward zero") << "-12.9" << 10 << -12;
    QTest::newRow("real in base 16") << "12.9" << 16 << 0;
    QTest::newRow("letters") << "abc" << 10 << 0;
    QTest::newRow("plain") << "-345" << 10 << -345;
    QTest::newRow("base 16") << "ff" << 16 << 255;
    // The value is above the int maximum of 2147483647. Casting such a double straight to int is
    // undefined in C++, so the result has to be limited first.
    QTest::newRow("huge real clamps") << "3000000000.5" << 10 << std::numeric_limits<int>::max();
    QTest::newRow("empty") << "" << 10 << 0;
  }
  void toInt() {
    QFETCH(QString, text);
    QFETCH(int, base);
    QFETCH(int, expected);
    QCOMPARE(String(text).ToInt(base), expected);
  }

  // Text that is not a number gives zero rather than an error. The values used here are exact in
  // binary, so rounding plays no part.
  void toReal() {
    QCOMPARE(String("2.5").ToDouble(), 2.5);
    QCOMPARE(String("x").ToDouble(), 0.0);
    QCOMPARE(String("0.25").ToFloat(), 0.25f);
    QCOMPARE(String("x").ToFloat(), 0.0f);
  }

  // The sign of width picks the fill: positive pads with spaces, negative with zeros. Its size is
  // a minimum, so longer numbers are not cut.
  void fromInt_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces") << qint64(7) << 3 << "  7";
    QTest::newRow("zeros") << qint64(7) << -3 << "007";
    // Zeros are put in front of the finished text, sign included: "-5" has two characters, so
    // width 4 adds two zeros and gives "00-5".
    QTest::newRow("zeros before sign") << qint64(-5) << -4 << "00-5";
    QTest::newRow("wider than width") << qint64(1234) << 2 << "1234";
    QTest::newRow("no width") << qint64(-12) << 0 << "-12";
  }
  void fromInt() {
    QFETCH(qint64, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(String::FromInt(value, width), String(expected));
  }

  // With decimals at -1, up to six decimals are kept and trailing zeros dropped, but one digit
  // stays after the point: 1.000000 becomes "1.0". Zero or more decimals gives exactly that many.
  void fromDouble_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << -1 << 1.0 << "1.0";
    QTest::newRow("half") << -1 << 0.5 << "0.5";
    QTest::newRow("six digits") << -1 << 1.234567 << "1.234567";
    QTest::newRow("twelve") << -1 << 12.0 << "12.0";
    QTest::newRow("third") << -1 << 1.0 / 3 << "0.333333";
    QTest::newRow("negative") << -1 << -0.25 << "-0.25";
    // Dropping zeros must stop at the decimal point. Going on past it would turn 10.0 into 1.
    QTest::newRow("ten keeps integer zero") << -1 << 10.0 << "10.0";
    QTest::newRow("fixed two") << 2 << 1.0 << "1.00";
    QTest::newRow("fixed none") << 0 << 2.4 << "2";
  }
  void fromDouble() {
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(String::FromDouble(decimals, value), String(expected));
  }

  void hex() {
    QCOMPARE(String::Hex(255), String("ff"));
    // The second argument is a minimum digit count filled with zeros. The third, used below, puts
    // 0x in front.
    QCOMPARE(String::Hex(255, 4), String("00ff"));
    QCOMPARE(String::Hex(0xAB, 0, true), String("0xab"));
  }

  void replaceVar_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // "%tab" is special: its value is a column, not replacement text. Two characters stand before
    // it, so column 10 needs eight spaces before "c".
    QTest::newRow("tab pads to column") << "ab%tabc"
                                        << "%tab"
                                        << "10"
                                        << "ab        c";
    // The text is already beyond column 1, so the placeholder is removed and nothing is padded.
    QTest::newRow("tab past column") << "ab%tabc"
                                     << "%tab"
                                     << "1"
                                     << "abc";
    // Only the first "%tab" is handled per call, whereas other placeholders are replaced wherever
    // they occur.
    QTest::newRow("only first tab") << "%tab%tab"
                                    << "%tab"
                                    << "2"
                                    << "  %tab";
    QTest::newRow("no tab") << "abc"
                            << "%tab"
                            << "5"
                            << "abc";
    QTest::newRow("every occurrence") << "$R-$R"
                                      << "$R"
                                      << "9"
                                      << "9-9";
    QTest::newRow("case-sensitive") << "%A%a"
                                    << "%a"
                                    << "x"
                                    << "%Ax";
  }
  void replaceVar() {
    QFETCH(QString, text);
    QFETCH(QString, placeholder);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    String s(text);
    QCOMPARE(s.ReplaceVar(placeholder, String(value)), String(expected));
  }

  void replaceVarNumbers() {
    String s("%N% and %D%");
    // ReplaceVar() changes s and returns it, so calls can be chained. The number after a real
    // value is the decimals count with the meaning it has in FromDouble(), so -1 turns 1.5 into
    // "1.5".
    s.ReplaceVar("%N%", 42).ReplaceVar("%D%", 1.5, -1);
    QCOMPARE(s, String("42 and 1.5"));
    String t("w=%W");
    QCOMPARE(t.ReplaceVar("%W", 2.0, 2), String("w=2.00"));
  }

  // A match counts only if no letter or digit touches it. Punctuation, spaces and both ends of the
  // text are word bounds.
  void replaceWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("by");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole words only") << "ab abc cab ab"
                                      << "ab"
                                      << "X"
                                      << "X abc cab X";
    QTest::newRow("punctuation bounds") << "(ab),ab."
                                        << "ab"
                                        << "cd"
                                        << "(cd),cd.";
    QTest::newRow("digit joins word") << "ab1 1ab"
                                      << "ab"
                                      << "X"
                                      << "ab1 1ab";
    // The search must continue after the inserted text. Two words each become "ab ab", giving
    // four; scanning the replacement again would never end.
    QTest::newRow("replacement holds word") << "ab ab"
                                            << "ab"
                                            << "ab ab"
                                            << "ab ab ab ab";
    QTest::newRow("case-sensitive") << "AB ab"
                                    << "ab"
                                    << "X"
                                    << "AB X";
    // An empty word would match at every position without moving forward, so the text has to be
    // left alone.
    QTest::newRow("empty word") << "ab"
                                << ""
                                << "X"
                                << "ab";
    QTest::newRow("text is word") << "ab"
                                  << "ab"
                                  << ""
                                  << "";
  }
  void replaceWord() {
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, by);
    QFETCH(QString, expected);
    String s(text);
    QCOMPARE(s.ReplaceWord(word, String(by)), String(expected));
  }

  void replaceWordNumbers() {
    String s("n n1 n");
    QCOMPARE(s.ReplaceWord("n", 3), String("3 n1 3"));
    String t("x");
    QCOMPARE(t.ReplaceWord("x", 0.5, -1), String("0.5"));
  }

  // Exactly one separator stands between two non-empty parts, however many of them bring their
  // own. If one part is empty, the other comes back as it is, so "a/" keeps its slash.
  void joinWith_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both have sep") << "a/"
                                   << "/b"
                                   << "/"
                                   << "a/b";
    QTest::newRow("neither") << "a"
                             << "b"
                             << "/"
                             << "a/b";
    QTest::newRow("first has") << "a/"
                               << "b"
                               << "/"
                               << "a/b";
    QTest::newRow("second has") << "a"
                                << "/b"
                                << "/"
                                << "a/b";
    QTest::newRow("first empty") << ""
                                 << "b"
                                 << "/"
                                 << "b";
    QTest::newRow("second empty") << "a/"
                                  << ""
                                  << "/"
                                  << "a/";
    // A separator is matched as a whole, not by single characters: one of the two "::" is dropped.
    QTest::newRow("long sep") << "k::"
                              << "::v"
                              << "::"
                              << "k::v";
  }
  void joinWith() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sep);
    QFETCH(QString, expected);
    QCOMPARE(String::JoinWith(a, b, String(sep)), String(expected));
    // Single-character separators also go through the character overload, which must give the same
    // result. The "::" row skips this.
    if (sep.size() == 1) QCOMPARE(String::JoinWith(a, b, sep.at(0)), String(expected));
  }

  // The one space nearest to a target position is replaced by the break text. The rows fit a
  // target of length / (parts + 1): with 11 characters and parts 2 it is 3, and the space at 2 is
  // nearest.
  void breakAtSpace_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("parts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("space at middle") << "ab cd" << 1 << "ab|cd";
    QTest::newRow("nearest after middle") << "a bcdefg h" << 1 << "a bcdefg|h";
    QTest::newRow("nearest before middle") << "abc d efghij" << 1 << "abc d|efghij";
    // The middle of seven characters is 3, with spaces at 2 and 4. Both are one away, and the
    // later one is taken.
    QTest::newRow("later side wins tie") << "ab c de" << 1 << "ab c|de";
    QTest::newRow("no space") << "abcdef" << 1 << "abcdef";
    QTest::newRow("position 0 never") << " abc" << 1 << " abc";
    QTest::newRow("one third") << "aa bb cc dd" << 2 << "aa|bb cc dd";
    // With -1, parts + 1 would be zero, so this input must return the text unchanged instead of
    // dividing.
    QTest::newRow("negative parts") << "ab cd" << -1 << "ab cd";
    QTest::newRow("empty") << "" << 1 << "";
  }
  void breakAtSpace() {
    QFETCH(QString, text);
    QFETCH(int, parts);
    QFETCH(QString, expected);
    String s(text);
    QCOMPARE(s.BreakAtSpace(parts, "|"), String(expected));
  }

  void stripChars_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quotes both ends") << "''x'"
                                      << "'\"" << 0 << "x";
    QTest::newRow("mixed quotes") << "\"'x'\""
                                  << "'\"" << 0 << "x";
    // Stripping from both ends meets in the middle here and must stop at an empty string.
    QTest::newRow("only set chars") << "''"
                                    << "'\"" << 0 << "";
    // The flags are bits that protect an end: 1 keeps the leading characters, 2 the trailing ones,
    // and 3 both.
    QTest::newRow("keep leading") << "==ab=="
                                  << "=" << 1 << "==ab";
    QTest::newRow("keep trailing") << "==ab=="
                                   << "=" << 2 << "ab==";
    QTest::newRow("keep both") << "==ab=="
                               << "=" << 3 << "==ab==";
    QTest::newRow("inner stays") << " a b "
                                 << " " << 0 << "a b";
  }
  void stripChars() {
    QFETCH(QString, text);
    QFETCH(QString, set);
    QFETCH(int, flags);
    QFETCH(QString, expected);
    String s(text);
    QCOMPARE(s.StripChars(set, flags), String(expected));
  }

  void stripTrailing() {
    String s("YWI==");
    QCOMPARE(s.StripTrailing("="), String("YWI"));
  }

  void editing() {
    String s("key=value=x");
    // Each call works on a temporary copy, so s stays whole for the later checks. The cut is at
    // the first "=", and a missing separator leaves all the text.
    QCOMPARE(String(s).CutAt("="), String("key"));
    QCOMPARE(String(s).CutAt("#"), s);
    String rest("untouched");
    QCOMPARE(String::SplitAt(s, "=", &rest), String("key"));
    QCOMPARE(rest, String("value=x"));
    // Reset before the next call: when the separator is missing, SplitAt() returns the whole text
    // and must leave rest as it was.
    rest = "untouched";
    QCOMPARE(String::SplitAt(s, "#", &rest), s);
    QCOMPARE(rest, String("untouched"));
    QCOMPARE(String("aAa").Replace("a", "b"), String("bAb"));
    QCOMPARE(String("aAa").Replace(String("a"), String("b"), true), String("bbb"));
    // This overload takes a start and a count: from index 1, two characters are swapped for "X".
    QCOMPARE(String("abcd").Replace(1, 2, "X"), String("aXd"));
    QCOMPARE(String("a-b_c").ReplaceChars("-_", " "), String("a b c"));
    // An index equal to the length is valid and appends.
    QCOMPARE(String("abc").Insert(3, "d"), String("abcd"));
    QCOMPARE(String("abc").Insert(0, "d"), String("dabc"));
    QCOMPARE(String(QString::fromLatin1("ab\0cd", 5)).CutAtNul(), String("ab"));
    QCOMPARE(String("7").PadLeft(QLatin1Char('0'), 3), String("007"));
    QCOMPARE(String("7").PadRight(QLatin1Char('.'), 3), String("7.."));
    // The width is a minimum, so text that is already longer is not cut.
    QCOMPARE(String("1234").PadLeft(QLatin1Char('0'), 3), String("1234"));
    QCOMPARE(String("abc").Reversed(), String("cba"));
    QCOMPARE(String("abc").Upper(), String("ABC"));
    QCOMPARE(String("  a b \n").Trim(), String("a b"));
    QCOMPARE(String::Trimmed("\t x "), String("x"));
    QCOMPARE(String("A").MidFrom(0) + String("abcd").Mid(1, 2), String("Abc"));
  }

  void undouble() {
    QCOMPARE(String("a''b").Undouble(QLatin1Char('\'')), String("a'b"));
    QCOMPARE(String("''''").Undouble(QLatin1Char('\'')), String("''"));
    // Pairs are taken from left to right and the output is not looked at again: the first two
    // quotes become one and the third stays, giving two.
    QCOMPARE(String("'''").Undouble(QLatin1Char('\'')), String("''"));
  }

  void encloseAndPrefix() {
    QCOMPARE(String("x").Enclose("\""), String("\"x\""));
    // Each side is checked separately and only the missing mark is added, so text that is already
    // half enclosed does not get a double quote.
    QCOMPARE(String("\"x").Enclose("\""), String("\"x\""));
    QCOMPARE(String("x\"").Enclose("\""), String("\"x\""));
    QCOMPARE(String("x").Prefixed("/"), String("/x"));
    QCOMPARE(String("/x").Prefixed("/"), String("/x"));
  }

  void appendWithSep() {
    String s;
    s.AppendWithSep(" ", "");
    QCOMPARE(s, String(""));
    s.AppendWithSep(" ", "a");
    QCOMPARE(s, String("a"));
    s.AppendWithSep(" ", "b");
    QCOMPARE(s, String("a b"));
    // The separator depends only on whether s already holds text, not on what is appended.
    // Appending "" to "a b" therefore still leaves a trailing comma, while the first call on an
    // empty s added nothing.
    s.AppendWithSep(",", "");
    QCOMPARE(s, String("a b,"));
  }

  void listsOfStrings() {
    ArrayP<String> list;
    // Add() returns the index of the new element, which is 0 for the first.
    QCOMPARE(list.Add("a"), 0);
    list << "b"
         << "c";
    QCOMPARE(list.Join(", "), String("a, b, c"));
  }

  void replaceSwapped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a by b") << "left and LEFT" << false << false << "right and LEFT";
    // With swap set, the two words change roles, but replacement still runs one way only: "right"
    // becomes "left" and the existing "left" stays.
    QTest::newRow("b by a") << "right, left" << true << false << "left, left";
    // The replacement goes in as written and does not take over the case of the match, so LEFT
    // becomes "right".
    QTest::newRow("a by b, any case") << "left and LEFT" << false << true << "right and right";
    QTest::newRow("b by a, any case") << "Right" << true << true << "left";
  }
  void replaceSwapped() {
    QFETCH(QString, text);
    QFETCH(bool, swap);
    QFETCH(bool, ignoreCase);
    String s(text);
    // QTEST fetches the expected column itself and needs the value to have the column's type,
    // hence the conversion to QString.
    QTEST(QString(s.ReplaceSwapped("left", "right", swap, ignoreCase)), "expected");
  }
};

ZE4_TEST(TestString)
#include "test_String.moc"
