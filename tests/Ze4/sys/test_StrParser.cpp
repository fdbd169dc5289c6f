/*
 * Checks StrParser, a cursor over a text that hands out tokens, named parameters, expression parts
 * and markup tags, together with the String list helpers. Most tables build a parser, call one
 * method until AtEnd() and compare the collected pieces; the position moves with each call, so the
 * order of calls in a slot matters. Behaviour is chosen by StrParseParms option bits passed in the
 * call and by two doubled-separator flags set on the parser. Loops carry a guard count, so a
 * parser that stands still fails a comparison and does not hang.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/StrParser.h"
#include "tests/TestRegistry.h"

using P = StrParseParms;

namespace {
// How a row's parser is built.
enum Mode { Default, Splitter, BackSplitter };
}  // namespace
// Has to stand at global scope and before the first addColumn<Mode>, since it specialises a Qt
// template for the type.
Q_DECLARE_METATYPE(Mode)

class TestStrParser : public QObject {
  Q_OBJECT
 private slots:
  // Rows state the tokens and, where it matters, the token ends. Going forward, an end is the
  // index of the separator that stopped the token, or the text length for the last one. Going
  // backward it is the index of the separator's last character, or -1 once the start of the text
  // is reached.
  void getToken_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<uint>("options");
    QTest::addColumn<int>("parserFlags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QList<int>>("tokenEnds");  // empty: not checked
    const QList<int> any;
    const int dbl = StrParser::DoubledEscape;
    // Keeping doubled separators builds on recognising them, so the rows that need it switch both
    // flags on.
    const int keep = StrParser::DoubledEscape | StrParser::KeepDoubled;

    // The first comma, at 1, ends "a"; the second belongs to the same run and gives no empty
    // token.
    QTest::newRow("run of separators is consumed")
        << Default << "," << 0u << 0 << "a,,b" << QStringList{"a", "b"} << QList<int>{1, 4};
    // Commas at 1 and 2 are taken one by one, so an empty token ends at 2.
    QTest::newRow("one separator only") << Default << "," << uint(P::OneSeparator) << 0 << "a,,b"
                                        << QStringList{"a", "", "b"} << QList<int>{1, 2, 4};
    QTest::newRow("leading separator gives an empty token")
        << Default << "," << 0u << 0 << ",a" << QStringList{"", "a"} << QList<int>{0, 2};
    QTest::newRow("empty text gives nothing")
        << Default << "," << 0u << 0 << "" << QStringList{} << any;
    // Line ends are not gathered into a run as separators are: CR at 1 ends "a" and LF at 2 ends
    // an empty token.
    QTest::newRow("CR LF: empty token at the LF")
        << Default << "," << 0u << 0 << "a\r\nb" << QStringList{"a", "", "b"}
        << QList<int>{1, 2, 4};
    QTest::newRow("line end ends a token")
        << Default << "," << 0u << 0 << "a\nb,c" << QStringList{"a", "b", "c"} << any;
    QTest::newRow("splitter ignores line ends")
        << Splitter << "," << 0u << 0 << "a\nb,c" << QStringList{"a\nb", "c"} << any;
    QTest::newRow("quotes protect separators")
        << Default << "," << 0u << 0 << "'a,b',c" << QStringList{"'a,b'", "c"} << any;
    // Trimming comes first. Only when the blanks are gone do the quotes stand at both ends, where
    // they can be stripped.
    QTest::newRow("trim and strip quotes") << Default << "," << uint(P::TrimQuotes) << 0
                                           << " 'a,b' ,c" << QStringList{"a,b", "c"} << any;
    QTest::newRow("unequal ends keep their quotes") << Default << "," << uint(P::TrimQuotes) << 0
                                                    << "'a'b ,c" << QStringList{"'a'b", "c"} << any;
    // A different quote character replaces the open one instead of closing it. After the double,
    // single and double quote one is still open, so the comma is protected and the token runs to
    // the end at 8.
    QTest::newRow("other quote switches the open quote")
        << Default << "," << 0u << 0 << "\"it's\",x" << QStringList{"\"it's\",x"} << QList<int>{8};
    QTest::newRow("unterminated quote runs to the end")
        << Default << "," << 0u << 0 << "a,'b,c" << QStringList{"a", "'b,c"} << QList<int>{1, 6};
    QTest::newRow("quotes switched off in the call")
        << Default << "," << uint(P::NoQuotes) << 0 << "'a,b'" << QStringList{"'a", "b'"} << any;
    QTest::newRow("splitter has no quotes")
        << Splitter << "," << 0u << 0 << "'a,b'" << QStringList{"'a", "b'"} << any;
    QTest::newRow("brackets group") << Default << "," << uint(P::Brackets) << 0 << "f(a,b),c"
                                    << QStringList{"f(a,b)", "c"} << any;
    QTest::newRow("round brackets switched off")
        << Default << "," << uint(P::Brackets | P::NoRound) << 0 << "f(a,b),c"
        << QStringList{"f(a", "b)", "c"} << any;
    QTest::newRow("square and curly brackets group")
        << Default << "," << uint(P::Brackets) << 0 << "[a,b],{c,d}"
        << QStringList{"[a,b]", "{c,d}"} << any;
    QTest::newRow("square brackets switched off")
        << Default << "," << uint(P::Brackets | P::NoSquare) << 0 << "[a,b],{c,d}"
        << QStringList{"[a", "b]", "{c,d}"} << any;
    QTest::newRow("curly brackets switched off") << Default << "," << uint(P::Brackets | P::NoCurly)
                                                 << 0 << "{c,d}" << QStringList{"{c", "d}"} << any;
    // The ')' in quotes does not close the bracket; the next one does.
    QTest::newRow("quote inside brackets") << Default << "," << uint(P::Brackets) << 0
                                           << "(a,')'),b" << QStringList{"(a,')')", "b"} << any;
    QTest::newRow("unterminated bracket runs to the end")
        << Default << "," << uint(P::Brackets) << 0 << "f(a,b" << QStringList{"f(a,b"}
        << QList<int>{5};
    QTest::newRow("closing bracket ends the token")
        << Default << "," << uint(P::Brackets | P::BracketEnds) << 0 << "(a)(b)"
        << QStringList{"(a)", "(b)"} << QList<int>{3, 6};
    // BracketNotEnds wins when both bits are set.
    QTest::newRow("closing bracket does not end the token")
        << Default << "," << uint(P::Brackets | P::BracketEnds | P::BracketNotEnds) << 0 << "(a)(b)"
        << QStringList{"(a)(b)"} << any;
    QTest::newRow("bracket ends, no step back")
        << Default << "," << uint(P::BracketEnds | P::AfterFound) << 0 << "a,b"
        << QStringList{"a", "b"} << QList<int>{1, 3};
    // The separator that ended one token becomes the first character of the next. As the text
    // opens with a separator, the first token is empty.
    QTest::newRow("prefix character kept") << Default << "#/" << uint(P::WithPrefixChar) << 0
                                           << "#name/7" << QStringList{"", "#name", "/7"} << any;
    QTest::newRow("prefix character is the last of a run")
        << Default << "/" << uint(P::WithPrefixChar) << 0 << "//a" << QStringList{"", "/a"} << any;
    QTest::newRow("grow over leading separators") << Default << "," << uint(P::GrowOverLead) << 0
                                                  << ",,a,b" << QStringList{",,a", "b"} << any;
    // The cleanup that reduces doubled separators also removes the leading ones that were grown
    // over; the next row's option keeps them out of that cleanup.
    QTest::newRow("grown separators removed with doubled escapes")
        << Default << "," << uint(P::GrowOverLead) << dbl << ",a,b" << QStringList{"a", "b"} << any;
    QTest::newRow("grow without recording keeps them")
        << Default << "," << uint(P::GrowOverLeadKeep) << dbl << ",a,b" << QStringList{",a", "b"}
        << any;
    QTest::newRow("doubled separator is an escape")
        << Default << "," << 0u << dbl << "a,,b,c" << QStringList{"a,b", "c"} << any;
    QTest::newRow("doubled separator kept doubled")
        << Default << "," << 0u << keep << "a,,b,c" << QStringList{"a,,b", "c"} << any;
    // The comma at 1 has no second one behind it, so it is a plain separator and the token ends
    // there.
    QTest::newRow("look-ahead past the end reads NUL")
        << Default << "," << 0u << dbl << "a," << QStringList{"a"} << QList<int>{1};
    // Both commas form one escape, so the token keeps a comma and ends at the text length, 3.
    QTest::newRow("escape as the last characters")
        << Default << "," << 0u << dbl << "a,," << QStringList{"a,"} << QList<int>{3};
    QTest::newRow("escape with prefix character")
        << Default << "/" << uint(P::WithPrefixChar) << dbl << "/a//b" << QStringList{"", "/a/b"}
        << any;
    // The separator string counts as a whole here, not as a set of characters, so the single colon
    // in "b:c" splits nothing.
    QTest::newRow("separator text") << Default << "::" << uint(P::SeparatorText) << 0 << "a::b:c::d"
                                    << QStringList{"a", "b:c", "d"} << QList<int>{1, 6, 9};
    QTest::newRow("separator text with one separator only")
        << Default << "::" << uint(P::SeparatorText | P::OneSeparator) << 0 << "a::::b"
        << QStringList{"a", "", "b"} << any;
    QTest::newRow("separator text and a line end")
        << Default << "::" << uint(P::SeparatorText) << 0 << "a\nb::c" << QStringList{"a", "b", "c"}
        << any;
    // A partial match of "ab" on the last character is no separator.
    QTest::newRow("separator text at the very end")
        << Default << "ab" << uint(P::SeparatorText) << 0 << "xa" << QStringList{"xa"} << any;
    QTest::newRow("doubled separator text is an escape")
        << Default << "::" << uint(P::SeparatorText) << dbl << "a::::b::c"
        << QStringList{"a::b", "c"} << any;
    QTest::newRow("separator text: look-ahead past the end")
        << Default << "::" << uint(P::SeparatorText) << dbl << "a::" << QStringList{"a"}
        << QList<int>{1};
    // The separator fills 1 and 2; read from the right, the token stops at its last character, 2.
    QTest::newRow("backward separator text")
        << BackSplitter << "::" << uint(P::SeparatorText) << 0 << "a::b:c"
        << QStringList{"b:c", "a"} << QList<int>{2, -1};
    QTest::newRow("backward splitter") << BackSplitter << "," << 0u << 0 << "a,b,c"
                                       << QStringList{"c", "b", "a"} << QList<int>{3, 1, -1};
    QTest::newRow("backward: token end at the separator")
        << BackSplitter << "\n"
        << 0u << 0 << "a\nb" << QStringList{"b", "a"} << QList<int>{1, -1};
    QTest::newRow("backward: final separator gives an empty token")
        << BackSplitter << "\n"
        << 0u << 0 << "a\nb\n"
        << QStringList{"", "b", "a"} << QList<int>{3, 1, -1};
    QTest::newRow("backward skips a run of separators")
        << BackSplitter << "," << 0u << 0 << "a,,b" << QStringList{"b", "a"} << any;
    QTest::newRow("backward with brackets") << BackSplitter << "," << uint(P::Brackets) << 0
                                            << "x,(a,b)" << QStringList{"(a,b)", "x"} << any;
    // From the right, the doubled comma is met first and reduced to one, and the single comma then
    // splits.
    QTest::newRow("backward doubled escape")
        << BackSplitter << "," << 0u << dbl << "a,b,,c" << QStringList{"b,c", "a"} << any;
    QTest::newRow("backward unterminated bracket runs to the start")
        << BackSplitter << "," << uint(P::Brackets) << 0 << "a,b)" << QStringList{"a,b)"}
        << QList<int>{-1};
    QTest::newRow("backward empty text")
        << BackSplitter << "," << 0u << 0 << "" << QStringList{} << any;
  }
  void getToken() {
    QFETCH(Mode, mode);
    QFETCH(QString, separators);
    QFETCH(uint, options);
    QFETCH(int, parserFlags);
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QFETCH(QList<int>, tokenEnds);

    // A default parser learns its separators from the call, while a splitter also gets them when
    // built and then treats neither line ends nor quotes specially.
    StrParser parser =
        mode == Default ? StrParser(text) : StrParser(text, separators, mode == BackSplitter);
    parser.SetDoubledEscape(parserFlags & StrParser::DoubledEscape)
        .SetKeepDoubled(parserFlags & StrParser::KeepDoubled);
    const StrParseParms call(options);
    QStringList got;
    QList<int> ends;
    // A parser that stops advancing would loop for ever; twice the length is plenty.
    for (int guard = 0; !parser.AtEnd() && guard <= 2 * text.size() + 2; ++guard) {
      got << parser.GetToken(separators, call);
      ends << parser.TokenEnd();
    }
    // A parser that got stuck shows up here as a list with too many tokens.
    QCOMPARE(got, tokens);
    if (!tokenEnds.isEmpty()) QCOMPARE(ends, tokenEnds);
  }

  // Separators given once stay in force: both the call without arguments and the null pointer
  // reuse ";", which is why "b,c" is not split.
  void separatorsStayForLaterCalls() {
    StrParser parser("a;b,c;d");
    QCOMPARE(parser.GetToken(";"), String("a"));
    QCOMPARE(parser.GetToken(), String("b,c"));
    QCOMPARE(parser.GetToken(static_cast<const char*>(nullptr)), String("d"));
    QVERIFY(parser.AtEnd());
    QCOMPARE(parser.TokenEnd(), 7);
    // Asking again at the end gives an empty string and does not move the parser.
    QCOMPARE(parser.GetToken(), String());
    QVERIFY(parser.AtEnd());
  }

  void startPositionAndLastSeparator() {
    StrParser parser("ab, ;cd");
    // The start index skips 'a', so the token begins at 1. LastSeparator() then returns the whole
    // run that was stepped over, not just one character.
    QCOMPARE(parser.GetToken(", ;", P().SetStart(1)), String("b"));
    QCOMPARE(parser.LastSeparator(), String(", ;"));
    QCOMPARE(parser.TokenStart(), 1);
    QCOMPARE(parser.GetToken(), String("cd"));
    // Here separators and direction come from the parameters given at construction, so GetToken()
    // needs no arguments.
    StrParser back("a,b", StrParseParms().SetBackward(true).SetSeparators(","));
    QCOMPARE(back.GetToken(), String("b"));
    QCOMPARE(back.GetToken(), String("a"));
    QVERIFY(back.AtEnd());
  }

  // Each row looks for one name in a text of items such as "/name:value". foundAt is the index of
  // the prefix character, not of the name, and stays -1 when nothing matches.
  void findParm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("foundAt");
    QTest::addColumn<QString>("value");
    QTest::newRow("other prefix") << "-x"
                                  << "x" << true << 0 << "";
    QTest::newRow("with value") << "/x:1"
                                << "x" << true << 0 << "1";
    QTest::newRow("at the end") << "/x"
                                << "x" << true << 0 << "";
    QTest::newRow("longer name") << "/xy"
                                 << "x" << false << -1 << "";
    // A blank after the name is accepted only if a separator follows, as in "/x : 5" below;
    // another word makes it no match.
    QTest::newRow("word after a blank") << "/x y"
                                        << "x" << false << -1 << "";
    QTest::newRow("longer word") << "/Title:X"
                                 << "Tit" << false << -1 << "";
    QTest::newRow("ignores case, trims the value") << "/Tit: My puzzle /Aut:Someone"
                                                   << "tit" << true << 0 << "My puzzle";
    QTest::newRow("second item") << "/Tit: My puzzle /Aut:Someone"
                                 << "Aut" << true << 16 << "Someone";
    // '-' is one of the default prefixes, so it ends an unquoted value even inside a word.
    QTest::newRow("prefix ends the value") << "/Tit:Jean-Paul"
                                           << "Tit" << true << 0 << "Jean";
    // Quotes shield the '/' but stay part of the value.
    QTest::newRow("quotes protect the value") << "/Tit:'A/B'/Aut:X"
                                              << "Tit" << true << 0 << "'A/B'";
    QTest::newRow("after a quoted value") << "/Tit:'A/B'/Aut:X"
                                          << "Aut" << true << 10 << "X";
    QTest::newRow("line end ends the value") << "/Tit:a b\r\n/Aut:c"
                                             << "Tit" << true << 0 << "a b";
    QTest::newRow("no prefix in front: next occurrence") << "xTit:1 /Tit:2"
                                                         << "Tit" << true << 7 << "2";
    QTest::newRow("blank before the separator") << "/x : 5"
                                                << "x" << true << 0 << "5";
    // Only ':' is taken as the separator; the '=' behind it already belongs to the value.
    QTest::newRow("only one separator is stepped over") << "/x:=5"
                                                        << "x" << true << 0 << "=5";
    QTest::newRow("followed by a prefix") << "/a/b:1"
                                          << "a" << true << 0 << "";
    QTest::newRow("U+00FF is an end mark")
        << QString("/x") + QChar(0xFF) << "x" << true << 0 << QString(QChar(0xFF));
    QTest::newRow("name with its prefix") << "a /x=5"
                                          << "/x" << true << 2 << "5";
    // With the separator in the name, "/xy:1" cannot match, and the search goes on to the item at
    // 6.
    QTest::newRow("name with its separator") << "/xy:1 /x:5"
                                             << "x:" << true << 6 << "5";
    QTest::newRow("separator as the name's last character passes") << "/x:5"
                                                                   << "x:" << true << 0 << "5";
    QTest::newRow("missing") << "/a:1"
                             << "b" << false << -1 << "";
    QTest::newRow("empty name") << "/a:1"
                                << "" << false << -1 << "";
    QTest::newRow("empty text") << ""
                                << "a" << false << -1 << "";
  }
  void findParm() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(int, foundAt);
    QFETCH(QString, value);

    StrParser parser(text);
    int at = -1;
    QCOMPARE(parser.FindParm(name, 0, &at), found);
    QCOMPARE(at, foundAt);
    // With flags 0 a successful search leaves the parser on the prefix of the item.
    if (found) QCOMPARE(parser.Position(), foundAt);

    String got("unchanged");
    QCOMPARE(parser.GetParm(name, got), found);
    // On a miss GetParm leaves the caller's string as it was, so a default set beforehand
    // survives.
    QCOMPARE(got, found ? String(value) : String("unchanged"));
    if (found) QCOMPARE(parser.FoundPosition(), foundAt);
  }

  void findParmContinuing() {
    StrParser parser("/xy /x:1");
    // With 0x4 the search gives up after "/xy" is rejected, although "/x:1" follows. A failed
    // search does not move the position.
    QVERIFY(!parser.FindParm("x", 0x4));
    QCOMPARE(parser.Position(), 0);
    int at = -1;
    // With 0x2 the position ends up behind the separator: the prefix is at 4, the name at 5, the
    // colon at 6 and the value at 7.
    QVERIFY(parser.FindParm("x", 0x2, &at));
    QCOMPARE(at, 4);
    QCOMPARE(parser.Position(), 7);
    QVERIFY(!parser.FindParm("x", 0x4));
    QCOMPARE(parser.Position(), 7);
  }

  void ownMarks() {
    // The marks passed here replace the defaults: '-' opens an item and also ends the value before
    // it, so the blank in "two words" is kept.
    StrParser parser("-a:1-b:two words-c", "-", ":", "-");
    QCOMPARE(parser.GetParmValue("b"), String("two words"));
    QCOMPARE(parser.GetParmValue("c"), String());
    QVERIFY(!parser.FindParm("d"));
  }

  // Expression tokens break in front of an operator, which then opens the next token, while a
  // bracketed part stays whole. extra adds separators and kept names characters that must not
  // split.
  void getExprToken_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<uint>("options");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("assignment keeps its value") << "width= 12;"
                                                << ""
                                                << "" << 0u << QStringList{"width= 12"};
    QTest::newRow("operator joins the next operand") << "a+b"
                                                     << ""
                                                     << "" << 0u << QStringList{"a", "+b"};
    QTest::newRow("call is one token") << "f(a, b)+c"
                                       << ""
                                       << "" << 0u << QStringList{"f(a, b)", "+c"};
    // The closing bracket already ends the token, so ';' is left over as a token of its own. In
    // "width= 12;" it is swallowed with the assignment.
    QTest::newRow("bracket ends an assignment") << "x=(1,2);"
                                                << ""
                                                << "" << 0u << QStringList{"x=(1,2)", ";"};
    QTest::newRow("no bracket grouping")
        << "f(a,b)"
        << ""
        << "" << uint(P::NoExprBrackets) << QStringList{"f(a", ",b)"};
    QTest::newRow("kept character") << "a.b+c"
                                    << ""
                                    << "." << 0u << QStringList{"a.b", "+c"};
    // An added separator acts like an operator and stays at the head of the next token.
    QTest::newRow("extra separator") << "a#b"
                                     << "#"
                                     << "" << 0u << QStringList{"a", "#b"};
    QTest::newRow("unterminated bracket runs to the end") << "f(a,b"
                                                          << ""
                                                          << "" << 0u << QStringList{"f(a,b"};
    QTest::newRow("quoted operator") << "'a+b'+c"
                                     << ""
                                     << "" << 0u << QStringList{"'a+b'", "+c"};
  }
  void getExprToken() {
    QFETCH(QString, text);
    QFETCH(QString, extra);
    QFETCH(QString, kept);
    QFETCH(uint, options);
    QFETCH(QStringList, tokens);
    StrParser parser(text);
    const StrParseParms call = StrParseParms(options).SetExtraSeparators(extra).SetKeptChars(kept);
    QStringList got;
    // Each token should use up at least one character, so the text length bounds the number of
    // rounds.
    for (int guard = 0; !parser.AtEnd() && guard <= text.size(); ++guard)
      got << parser.GetExprToken(call);
    QCOMPARE(got, tokens);
  }

  void skipToAndGetUpTo() {
    StrParser parser("aXbYb--cd");
    QCOMPARE(parser.SkipTo("B"), 2);
    QCOMPARE(parser.Position(), 2);
    // The return value is the index of the match, 3, while SetAfterFound puts the position behind
    // it, at 4. Without that option the parser stays on the match. Case is ignored unless asked
    // for.
    QCOMPARE(parser.SkipTo("y", P().SetAfterFound(true)), 3);
    QCOMPARE(parser.Position(), 4);
    QCOMPARE(parser.GetUpTo("--", P().SetAfterFound(true)), String("b"));
    QCOMPARE(parser.Position(), 7);
    // A miss returns -1 and moves the parser to the end, unlike FindParm, which stays where it
    // was.
    QCOMPARE(parser.SkipTo("B", P().SetCaseSensitive(true)), -1);
    QVERIFY(parser.AtEnd());

    StrParser rest("ab--cd");
    QCOMPARE(rest.GetUpTo("--"), String("ab"));
    QCOMPARE(rest.Position(), 2);
    // A missing mark yields the rest of the text. It starts with "--", because the call before
    // stopped in front of its mark.
    QCOMPARE(rest.GetUpTo("zz"), String("--cd"));
    QVERIFY(rest.AtEnd());
  }

  void between() {
    StrParser parser("x(abc)y");
    int from = 0, to = 0;
    // The opening mark is part of the result and the closing one is not; to holds the index of the
    // closing mark.
    QCOMPARE(parser.Between("(", ")", &from, &to), String("(abc"));
    QCOMPARE(from, 1);
    QCOMPARE(to, 5);

    StrParser none("xyz");
    from = 0;
    to = 7;
    QCOMPARE(none.Between("(", ")", &from, &to), String());
    // Without an opening mark only from is written, as -1; to keeps the caller's 7.
    QCOMPARE(from, -1);
    QCOMPARE(to, 7);

    StrParser open("x(abc");
    // Without a closing mark the result runs to the end, and to becomes the text length, 5.
    QCOMPARE(open.Between("(", ")", &from, &to), String("(abc"));
    QCOMPARE(to, 5);
  }

  void reformatParms() {
    StrParser parser("head /Tit:A b/Aut=C\r\n");
    // Names and values are wrapped in the given marks. The text before the first item, the old
    // prefixes and separators and the line end are dropped.
    QCOMPARE(parser.ReformatParms("<", ">", "[", "]"), String("<Tit>[A b]<Aut>[C]"));
    StrParser none("no items");
    QCOMPARE(none.ReformatParms("<", ">", "[", "]"), String());
  }

  void readTag_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("attributes");  // name=value, in name order
    QTest::addColumn<QString>("content");
    QTest::newRow("self-closing with attributes")
        << "<img src=\"a.png\" w='3'/>" << true << "img" << QStringList{"src=a.png", "w=3"} << "";
    QTest::newRow("content") << "<b>bold</b>" << true << "b" << QStringList{} << "bold";
    QTest::newRow("closing tag ignores case")
        << "<b>x</B> tail" << true << "b" << QStringList{} << "x";
    // Content runs from the end of the opening tag to its closing tag, or to the end of the text
    // if there is none.
    QTest::newRow("no closing tag: content to the end")
        << "<p a=1>text" << true << "p" << QStringList{"a=1"} << "text";
    QTest::newRow("later value replaces earlier")
        << "<a x=1 x=2>" << true << "a" << QStringList{"x=2"} << "";
    // A self-closing tag has no content, even with text right behind it.
    QTest::newRow("blank before self-close")
        << "<br />after" << true << "br" << QStringList{} << "";
    QTest::newRow("quoted blank") << "<a t=\"x y\">c</a>" << true << "a" << QStringList{"t=x y"}
                                  << "c";
    QTest::newRow("unterminated quote") << "<a x='1" << true << "a" << QStringList{"x=1"} << "";
    QTest::newRow("unterminated tag") << "<a" << true << "a" << QStringList{} << "";
    QTest::newRow("not at a tag") << "b>" << false << "" << QStringList{} << "";
  }
  void readTag() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QFETCH(QStringList, attributes);
    QFETCH(QString, content);
    StrParser parser(text);
    MarkupTag tag;
    QCOMPARE(parser.ReadTag(tag), ok);
    QCOMPARE(tag.name, String(name));
    QStringList got;
    // The container is walked in key order, so expected attributes must be listed by name and not
    // in the order of the text.
    for (auto it = tag.attributes.cbegin(); it != tag.attributes.cend(); ++it)
      got << it.key() + "=" + it.value();
    QCOMPARE(got, attributes);
    QCOMPARE(tag.content, String(content));
  }

  void markupFind() {
    MarkupTag tag;
    tag.name = "title";
    QVERIFY(tag.Find("<html><TITLE lang=en>My page</title></html>"));
    // The name is both input and result: the search ignores case, and the tag then holds the
    // spelling found in the text. The last search below therefore looks for "TITLE".
    QCOMPARE(tag.name, String("TITLE"));
    QCOMPARE(tag.attributes.value("lang"), String("en"));
    QCOMPARE(tag.content, String("My page"));
    QVERIFY(!tag.Find("<html></html>"));
  }

  void split_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<uint>("options");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("blank item becomes empty") << "a, ,b"
                                              << "," << 0u << QStringList{"a", "", "b"};
    QTest::newRow("no trim") << "a, ,b"
                             << "," << uint(P::NoTrim) << QStringList{"a", " ", "b"};
    QTest::newRow("quotes protect") << "'a,b',c"
                                    << "," << 0u << QStringList{"'a,b'", "c"};
    // Line ends split even though only ';' was given as a separator.
    QTest::newRow("line ends separate") << "a\nb"
                                        << ";" << 0u << QStringList{"a", "b"};
    QTest::newRow("empty text") << ""
                                << "," << 0u << QStringList{};
    QTest::newRow("one separator only")
        << "a,,b"
        << "," << uint(P::OneSeparator) << QStringList{"a", "", "b"};
  }
  void split() {
    QFETCH(QString, text);
    QFETCH(QString, separators);
    QFETCH(uint, options);
    QFETCH(QStringList, items);
    ArrayP<String> out;
    out << new String("kept");
    // Split appends to the list and returns its new length, so the item already there adds one and
    // the new items start at index 1.
    QCOMPARE(String::Split(text, separators, out, options), items.size() + 1);
    QStringList got;
    for (int i = 1; i < out.Count(); ++i) got << *out.At(i);
    QCOMPARE(got, items);
  }

  void splitVariants() {
    ArrayP<String> list("x; y", ";");
    QCOMPARE(list.Count(), 2);
    QCOMPARE(*list.At(1), String("y"));

    QStringList names;
    QCOMPARE(String::SplitToList("a, ,b", ",", names, "[", "]"), 3);
    // The two marks go around each item, and the blank item is not trimmed, unlike with Split.
    QCOMPARE(names, (QStringList{"[a]", "[ ]", "[b]"}));
    QStringList plain;
    QCOMPARE(String::SplitToList("a,,b", ",", plain), 2);
    QCOMPARE(plain, (QStringList{"a", "b"}));

    ArrayR<int> ints;
    // "x" reads as 0 but still takes its place in the list, "0x10" is read as hexadecimal, and the
    // double comma adds no item.
    QCOMPARE(String::SplitToInts("1, 2,x,0x10,,7", ",", ints), 5);
    QCOMPARE(static_cast<const QVector<int>&>(ints), (QVector<int>{1, 2, 0, 16, 7}));
  }

  void inList() {
    String canonical;
    // Case is ignored. On a match, canonical gets the first item of the list and not the one that
    // matched; on a miss it is left alone.
    QVERIFY(String("COLOUR").IsInList("color,colour,col", ",", &canonical));
    QCOMPARE(canonical, String("color"));
    canonical = "untouched";
    QVERIFY(!String("hue").IsInList("color,colour", ",", &canonical));
    QCOMPARE(canonical, String("untouched"));
    // The empty items in front are skipped, so the first real item, "a", is the one returned.
    QVERIFY(String("b").IsInList(",,a;b", ",;", &canonical));
    QCOMPARE(canonical, String("a"));
    QVERIFY(String("jpg").IsOneOf("png jpg", " "));
    // Only whole items count; the beginning of one is no match.
    QVERIFY(!String("jp").IsOneOf("png,jpg"));
    QVERIFY(!String("a,b").IsOneOf("'a,b'"));  // quotes mean nothing in a list
    QVERIFY(String("'a").IsOneOf("'a,b'"));
  }

  // The second names of two setters set the same bits and parse the same.
  void setterSecondNames_data() {
    QTest::addColumn<QString>("setter");
    QTest::addColumn<uint>("bit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("SetFlag0: one separator at a time") << "SetFlag0" << uint(P::OneSeparator) << "a,,b"
                                                        << QStringList{"a", "", "b"};
    QTest::newRow("SetQuotesPlain: quotes are characters") << "SetQuotesPlain" << uint(P::NoQuotes) << "'a,b'"
                                                           << QStringList{"'a", "b'"};
  }
  void setterSecondNames() {
    QFETCH(QString, setter);
    QFETCH(uint, bit);
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    const auto set = [&](StrParseParms& p, bool on) -> StrParseParms& {
      return setter == "SetFlag0" ? p.SetFlag0(on) : p.SetQuotesPlain(on);
    };
    // Starting with another bit set shows that the setter changes only its own, both when switched
    // on and when switched off again.
    StrParseParms parms(P::Brackets);
    // Returning the same object, not a copy, is what makes chained calls work.
    QCOMPARE(&set(parms, true), &parms);
    QCOMPARE(parms.Options(), quint32(P::Brackets | bit));
    StrParser parser(text);
    QStringList got;
    for (int guard = 0; !parser.AtEnd() && guard <= 2 * text.size() + 2; ++guard)
      got << parser.GetToken(",", parms);
    QCOMPARE(got, tokens);
    set(parms, false);
    QCOMPARE(parms.Options(), quint32(P::Brackets));
    QVERIFY(StrParseParms().SetQuotesPlain().Has(P::NoQuotes));
  }

  void parametersAndChainedSetters() {
    StrParseParms parms;
    // The last SetBrackets(false) clears just the brackets bit, so NoRound is the only option
    // left; start and separators are stored beside the bits.
    parms.SetBrackets(true).SetNoRound(true).SetStart(3).SetSeparators(";").SetBrackets(false);
    QCOMPARE(parms.Options(), quint32(P::NoRound));
    StrParseParms copy;
    copy = parms;
    QCOMPARE(copy.Options(), quint32(P::NoRound));
    QCOMPARE(copy.Start(), 3);
    QCOMPARE(copy.Separators(), String(";"));
    // Nothing set the marks on either object, so the copy holds the defaults that the parameter
    // searches above rely on.
    QCOMPARE(copy.SwitchPrefixes(), String("/-"));
    QCOMPARE(copy.NameValueSeparators(), String(":="));
    QCOMPARE(copy.LineEnds(), String("\r\n"));
    // Called through the base class, Accept gives back the value it was passed.
    Parameters& base = copy;
    QVERIFY(base.Accept(true));
    QVERIFY(!base.Accept(false));
  }
};

ZE4_TEST(TestStrParser)
#include "test_StrParser.moc"
