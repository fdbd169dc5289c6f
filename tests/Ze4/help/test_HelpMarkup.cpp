/*
 * Checks how help page markup is expanded and how the scanning functions beneath it read a text,
 * mostly as tables of input and exact expected output. The expansion rows share one Help, built in
 * initTestCase over a written folder of entries, a small set of translated texts and an answerer
 * that replies to the page's queries. Expand sends a page through that Help and hands back the
 * result as text. The answerer also notes what it was asked, and init clears those notes before
 * each row or test function. The tests from findFirstOf on call FindFirstOf, ReadOperand and
 * ReadElement directly and do not use the shared Help.
 */
#include <QtTest/QtTest>

#include "Ze4/help/Help.h"
#include "Ze4/help/HelpScan.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/help/HelpTestKit.h"

using helptest::Answerer;
using helptest::Entry;
using helptest::Folder;

namespace {

// The non-breaking spaces belong to the expected markup, so the rows compare the whole span and
// not just the key's name.
QString Cap(const QString& key) { return "<span class='key'>&nbsp;" + key + "&nbsp;</span>"; }
// The name comes from the program's own KeyText, so these rows test how the markup is read and not
// how a key is worded.
QString Keys(int modifiers, int key) { return Cap(KeyText(modifiers, key)); }

// Popups are numbered from 0 in page order. B has no display and C an empty one, so both take
// their link's label from text; C closes itself and has no content.
const char* const kPopups =
    "A<popup display='one'>first</popup>B<popup text=\"two\">sec /*note*/ ond</popup>"
    "C<popup display='' text='three'/>D";

}  // namespace

class TestHelpMarkup : public QObject {
  Q_OBJECT

  Folder folder;
  // Help is given this object's address and asks it while pages expand, so it is declared before
  // help and destroyed after it.
  Answerer answerer;
  std::unique_ptr<Help> help;

  // A popup of -1 asks for the whole page, and with replaces the shared Help for one call. An
  // error comes back as the word "failed", which no row expects, so it shows up as a mismatch.
  QString Expand(const QString& page, int popup = -1, Help* with = nullptr) {
    ByteArray bytes(page.toUtf8());
    // The bytes are rewritten in place. The fixed page name reappears in the popup links, as in
    // popup_0_p.htm.
    Error e = (with ? with : help.get())->ExpandMarkup(bytes, HelpParms().SetPage("p.htm").SetPopup(popup));
    if (!e.Check()) return "failed";
    return QString::fromUtf8(bytes);
  }

 private slots:
  void initTestCase() {
    // The tokens find these texts by number: $5 gives "five", $Click reads 337, $rclick 339 and
    // $r_button 341, and 345 also introduces the related topics.
    auto* texts = new Translator;
    texts->Add("five", 5);
    texts->Add("click", 337);
    texts->Add("right-click", 339);
    texts->Add("right button", 341);
    texts->Add("Print Screen", 342);
    texts->Add("Delete", 344);
    texts->Add("See also", 345);
    Application::Get()->SetTranslator(texts);
    folder.Write("en", {Entry("a.htm", "A title", "<html></html>"),
                        Entry("b.htm", QString(" \u00b7 B title \u00b7 "), "<html></html>")});
    // A name in this list is answered as not defined; other names, such as Here, count as defined.
    answerer.undefined << "Gone";
    answerer.texts.insert(12, "line1\nline2");
    help.reset(new Help(folder.Template(), "en", &answerer));
    help->Load();
    // Shows up only in the row that turns a popup into a page, as the style of its div.
    help->popupStyle = "color: red";
  }
  // The Help goes first, while the texts it uses are still set. The application outlives this
  // class, so its translator is taken back.
  void cleanupTestCase() {
    help.reset();
    Application::Get()->SetTranslator(nullptr);
  }
  void init() { answerer.asked.clear(); }

  void expansion_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("popup");
    QTest::addColumn<QString>("expanded");
    // Conditions, as on this platform: the Mac's blocks stay, the PC's go.
    QTest::newRow("mac then else") << "@ifmac{Mac text}@else{other text}" << -1 << "Mac text";
    QTest::newRow("pc then else") << "@ifpc{PC text}@else{Mac text}" << -1 << "Mac text";
    QTest::newRow("win then else") << "@ifWin{W}@else{M}" << -1 << "M";
    // Only the nearest condition counts: @ifmac was kept, so its @else is dropped, although the
    // @ifpc before it was dropped too.
    QTest::newRow("else answers the nearest") << "@ifpc{a}@ifmac{b}@else{c}" << -1 << "b";
    QTest::newRow("else alone") << "@else{x}y" << -1 << "y";
    QTest::newRow("comment") << "@if0{note}z" << -1 << "z";
    QTest::newRow("words ignore case") << "@IFMAC{x}@IfPc{y}" << -1 << "x";
    QTest::newRow("no web") << "@ifNoWeb{w}" << -1 << "w";
    // The space parts the word from its block, so only the word goes and the braces stay as plain
    // text.
    QTest::newRow("block must follow directly") << "@ifmac {x}" << -1 << " {x}";
    QTest::newRow("nested brackets kept") << "@ifmac{a (b) [c] {d}}e" << -1 << "a (b) [c] {de";
    // The round bracket never closes, so the brace after it does not end the block, which then
    // reaches the end of the page. Here that rest is kept; in the next row it is dropped.
    QTest::newRow("unclosed kept block runs to the end") << "@ifmac{see (a} tail" << -1 << "see (a} tail";
    QTest::newRow("unclosed dropped block takes the rest") << "x @ifpc{see (a} tail" << -1 << "x ";
    QTest::newRow("missing brace drops the rest") << "x @if0{note tail" << -1 << "x ";
    // The scan goes on one character after a replaced span's start.
    QTest::newRow("kept block starting with a directive") << "@ifmac{@K(ctrl+c)}" << -1 << "@K(ctrl+c)";
    // The @ lands at position 6 of the replacement, beyond the point where the scan resumes, so
    // the key is expanded. In the row above it lands at the very start and is passed over.
    QTest::newRow("kept block with a directive inside")
        << "@ifmac{Press @K(ctrl+c)}" << -1 << "Press " + Keys(Qt::ControlModifier, 'c');
    // A dropped block leaves nothing to step over, so the $ that moves to its start must still be
    // found.
    QTest::newRow("dropped block before a directive") << "@ifpc{x}$345" << -1 << "See also";
    QTest::newRow("defined name") << "@ifDef_Here{a}b" << -1 << "ab";
    QTest::newRow("undefined name") << "@ifDef_Gone{a}b" << -1 << "b";
    QTest::newRow("not defined: kept") << "@ifNDef_Gone{a}b" << -1 << "ab";
    QTest::newRow("defined: dropped") << "@ifNDef_Here{a}b" << -1 << "b";
    // The removed word ends at the hyphen, so no block follows it directly and the rest stays as
    // text. The query still carries the whole name, as queriesCarryTheName shows.
    QTest::newRow("name with a separator") << "@ifNDef_Some-Name{x}" << -1 << "-Name{x}";
    // Application texts.
    QTest::newRow("text with line breaks") << "@I(12)" << -1 << "line1<br>line2";
    QTest::newRow("hexadecimal number") << "@I(0xC)." << -1 << "line1<br>line2.";
    QTest::newRow("zero") << "@I(0)x" << -1 << "x";
    QTest::newRow("no number") << "@I(x)y" << -1 << "y";
    QTest::newRow("unanswered") << "[@I(99)]" << -1 << "[]";
    // Dollar tokens.
    QTest::newRow("text id") << "$345" << -1 << "See also";
    QTest::newRow("every dollar starts a token") << "US$5" << -1 << "USfive";
    // The case of the token's first letter decides: text 337 is "click" and $Click makes it
    // "Click", while $rclick below leaves its text as it is.
    QTest::newRow("Click capitalised") << "$Click here" << -1 << "Click here";
    QTest::newRow("rclick as written") << "$rclick." << -1 << "right-click.";
    QTest::newRow("Rclick capitalised") << "$Rclick" << -1 << "Right-click";
    QTest::newRow("right button") << "the $r_button" << -1 << "the right button";
    QTest::newRow("unknown word") << "($NOTHING)" << -1 << "()";
    QTest::newRow("bracket token") << "$(x)y" << -1 << "y";
    QTest::newRow("lone dollar") << "a $ b" << -1 << "a  b";
    QTest::newRow("dollar before a tag") << "$<b>" << -1 << "<b>";
    // A quote inside a token's name opens a quoted stretch that belongs to the name, so without a
    // second quote the name swallows the rest of the page. ReadOperand, by contrast, treats quotes
    // as ordinary.
    QTest::newRow("quote in a name takes the rest") << "$LCLICK's button. End" << -1 << "";
    QTest::newRow("quote closed later") << "$LCLICK's' end" << -1 << " end";
    // gone.htm has no entry and yields no link. The title of b.htm is stored with dots and spaces
    // around it, which the link leaves out.
    QTest::newRow("related topics")
        << "${RELATED:a.htm,b.htm,gone.htm}" << -1
        << "See also: <a class='related' href='a.htm'>A title</a>"
           "See also: <a class='related' href='b.htm'>B title</a>";
    QTest::newRow("related, square brackets") << "$[RELATED:a.htm]" << -1
                                              << "See also: <a class='related' href='a.htm'>A title</a>";
    // Key names.
    QTest::newRow("combination") << "@K(ctrl+shift+F5)" << -1
                                 << Keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F5);
    // The unknown key name counts as key 0, so the cap shows the modifier's part alone.
    QTest::newRow("F10 is no key") << "@K(ctrl+F10)" << -1 << Keys(Qt::ControlModifier, 0);
    // With key 0, KeyText gives just the modifier's part. A modifier standing alone loses the plus
    // sign, while one before an arrow keeps its text unchanged.
    QTest::newRow("modifier alone") << "@K(CTRL)" << -1 << Cap(String(KeyText(Qt::ControlModifier, 0)).StripChars("+"));
    QTest::newRow("arrow") << "@K(l_arrow)" << -1 << Cap("&larr;");
    QTest::newRow("control and arrow") << "@K(ctl+r_arrow)" << -1 << Cap(KeyText(Qt::ControlModifier, 0) + "&rarr;");
    QTest::newRow("named text") << "@K(delete)" << -1 << Cap("Delete");
    QTest::newRow("unknown name") << "[@K(nothing)]" << -1 << "[]";
    QTest::newRow("unbound command") << "[@K($12345)]" << -1 << "[]";
    QTest::newRow("K without bracket") << "@Kx" << -1 << "@Kx";
    // Expansion leaves icon names in the page; they are resolved when the picture is loaded, which
    // the window tests check through IconSource.
    QTest::newRow("icons stay") << "@ico(a) @ico!b @ico_c" << -1 << "@ico(a) @ico!b @ico_c";
    QTest::newRow("other words stay") << "@foo {x}" << -1 << "@foo {x}";
    // Headings, the support address, links.
    QTest::newRow("heading") << "<h1>Title</h1>" << -1 << "<h1>&nbsp;Title</h1>";
    QTest::newRow("address first") << "@ifmac{mail %EMAIL%}@ifpc{%EMAIL%}" << -1 << "mail support@example.com";
    QTest::newRow("links stay") << "<a href='a.htm'>a</a>" << -1 << "<a href='a.htm'>a</a>";
    // Popups.
    QTest::newRow("popups become links")
        << kPopups << -1
        << "A<a href=\"popup_0_p.htm\">one</a><!--first--></popup>B<a href=\"popup_1_p.htm\">two</a>"
           "<!--sec /*note*/ ond--></popup>C<a href=\"popup_2_p.htm\">three</a><!---->D";
    QTest::newRow("second popup as a page")
        << kPopups << 1
        << "<qt type='detail'><HTML><HEAD> <meta http-equiv='Content-Type' content='text/html; charset=utf-8' />"
           "</HEAD><BODY> <div style='color: red'>sec <!--note--> ond</div></body></html>";
    // Only popups 0 to 2 exist. With number 3 the popups are left as written and not turned into
    // links, but the heading is still expanded.
    QTest::newRow("popup out of reach") << QString(kPopups) + "<h1>" << 3 << QString(kPopups) + "<h1>&nbsp;";
  }
  void expansion() {
    QFETCH(QString, page);
    QFETCH(int, popup);
    QFETCH(QString, expanded);
    QCOMPARE(Expand(page, popup), expanded);
  }

  void queriesCarryTheName() {
    // Four directives make three queries, as @I(0) asks nothing. Names go out under 175 and end at
    // the brace or the line break; a text goes out under its own number with an empty name.
    Expand("@ifNDef_Some-Name{x} @ifDef_Gone\n{y} @I(0) @I(12)");
    QCOMPARE(answerer.asked, (QStringList{"175:Some-Name", "175:Gone", "12:"}));
  }

  // The window tests' application answers no query.
  void unansweredApplication() {
    Help alone(folder.Template(), "en");
    // Without an answer a name counts as defined, so a stays and b goes, and the application text
    // is empty.
    QCOMPARE(Expand("@ifDef_X{a}@ifNDef_X{b}[@I(12)]", -1, &alone), QString("a[]"));
  }

  void pageEndsAtNul() {
    // The explicit length keeps the bytes behind the NUL: 5 before it, the NUL, 5 after it and the
    // literal's own end make 12.
    ByteArray bytes(QByteArray("<h1>x\0@if0{", 12));
    QVERIFY(help->ExpandMarkup(bytes, HelpParms()).Check());
    QCOMPARE(QByteArray(bytes), QByteArray("<h1>&nbsp;x"));
  }

  void findFirstOf_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("which");
    // The position counts from the start of the text, not from start, and which is the entry's
    // index in "@ $ < href=": here < at 2 is entry 2.
    QTest::newRow("nearest wins") << "ab<c$d@" << 0 << 2 << 2;
    QTest::newRow("from the start") << "@a$b" << 1 << 2 << 1;
    QTest::newRow("longer entry") << "x href=y" << 0 << 2 << 3;
    QTest::newRow("none") << "plain" << 0 << -1 << -1;
    QTest::newRow("start past the end") << "a@" << 5 << -1 << -1;
  }
  void findFirstOf() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, position);
    QFETCH(int, which);
    const ArrayP<String> list(String("@ $ < href="), String(" "));
    int found = -1;
    QCOMPARE(FindFirstOf(String(text), list, start, &found), position);
    QCOMPARE(found, which);
    // A tie goes to the earlier entry.
    ArrayP<String> tie;
    tie.Add("ab");
    tie.Add("a");
    QCOMPARE(FindFirstOf("xab", tie, 0, &found), 1);
    QCOMPARE(found, 0);
  }

  // The one walk finds what searching each text through the rest finds.
  void findFirstOfAgreesWithSearchingEachText() {
    const ArrayP<String> list(String("@ $ < href="), String(" "));
    // Made of the entries' own characters plus an a and a space, so whole and broken-off matches
    // such as "hre" both turn up.
    const QString alphabet = "@$<hrefa= ";
    // The fixed seed gives the same texts in each run. The generator wraps at 32 bits, and the
    // upper half is used because its low bits repeat after short periods.
    quint32 seed = 12345;
    for (int round = 0; round < 300; ++round) {
      QString text;
      for (int i = 0; i < 40; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += alphabet.at(int((seed >> 16) % uint(alphabet.size())));
      }
      for (int start = 0; start <= text.size(); start += 7) {
        int best = -1, bestWhich = -1;
        for (int k = 0; k < list.Count(); ++k) {
          const int at = text.indexOf(*list[k], start);
          // The strict comparison leaves a tie with the earlier entry, the rule FindFirstOf
          // follows.
          if (at >= 0 && (best < 0 || at < best)) {
            best = at;
            bestWhich = k;
          }
        }
        int which = -1;
        QCOMPARE(FindFirstOf(String(text), list, start, &which), best);
        if (best >= 0) QCOMPARE(which, bestWhich);
      }
    }
  }

  void operands_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("operand");
    QTest::addColumn<bool>("closed");
    QTest::newRow("ends at a separator") << "abc def" << "" << "abc" << true;
    QTest::newRow("ends after the closing bracket") << "a{b c}d" << "" << "a{b c}" << true;
    // The ] has no open partner of its own kind and is ordinary, so only the ) closes the operand,
    // which ends right behind it.
    QTest::newRow("kinds counted apart") << "a(b]c)d" << "" << "a(b]c)" << true;
    QTest::newRow("stray closer is ordinary") << "a)b c" << "" << "a)b" << true;
    QTest::newRow("extra separators") << "$x:y" << ":" << "$x" << true;
    QTest::newRow("open to the end") << "a(b c" << "" << "a(b c" << false;
    QTest::newRow("quotes are ordinary") << "a'b c'" << "" << "a'b" << true;
  }
  void operands() {
    QFETCH(QString, text);
    QFETCH(QString, extra);
    QFETCH(QString, operand);
    QFETCH(bool, closed);
    // Starts as the opposite of what is expected, so a call that leaves the flag untouched fails.
    bool wasClosed = !closed;
    QCOMPARE(QString(ReadOperand(String(text), 0, String(extra), &wasClosed)), operand);
    QCOMPARE(wasClosed, closed);
  }

  void elements() {
    MarkupElement e;
    const String text("<popup display=\"a b\" text=c x>body</POPUP>");
    // The returned position is that of the closing tag, which is left to the caller; that is why
    // </popup> remains behind the links in the popup rows. The tag's case does not matter.
    QCOMPARE(ReadElement(text, 0, e), text.indexOf("</POPUP>"));
    QCOMPARE(QString(e.name), QString("popup"));
    QCOMPARE(QString(e.attributes.value("display")), QString("a b"));
    QCOMPARE(QString(e.attributes.value("text")), QString("c"));
    QVERIFY(e.attributes.contains("x"));
    QCOMPARE(QString(e.content), QString("body"));
    // The element is 14 characters long and closes itself. The same e is used again, so the
    // content "body" of the call before must be cleared.
    QCOMPARE(ReadElement("<popup a='1'/>rest", 0, e), 14);
    QCOMPARE(QString(e.content), QString());
    // Without a closing tag the content runs to the end of the text, 7 + 6 = 13; an unclosed quote
    // below also ends there.
    QCOMPARE(ReadElement("<popup>no end", 0, e), 13);
    QCOMPARE(QString(e.content), QString("no end"));
    QCOMPARE(ReadElement("<popup a='open", 0, e), 14);
    QCOMPARE(ReadElement("x", 0, e), -1);
  }
};

ZE4_TEST(TestHelpMarkup)
#include "test_HelpMarkup.moc"
