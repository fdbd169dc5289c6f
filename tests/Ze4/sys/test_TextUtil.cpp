/*
 * Tests three text helpers: escaping characters as HTML entities, recognising an email address,
 * and collecting the matches of a regular expression. The first two run over tables of cases. The
 * last compares whole lists, because the order of matches and groups is part of the result.
 */
#include <QtCore/QRegExp>
#include <QtTest/QtTest>

#include "Ze4/sys/TextUtil.h"
#include "tests/TestRegistry.h"

class TestTextUtil : public QObject {
  Q_OBJECT
 private slots:
  void escapeHtml_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // An ampersand is escaped even where it already starts an entity, so escaping the same text
    // twice changes it twice.
    QTest::newRow("entity escaped again") << "&amp;"
                                          << "&amp;amp;";
    QTest::newRow("accents") << QStringLiteral(u"\u00e1\u00c9\u00f1\u00d1")
                             << "&aacute;&Eacute;&ntilde;&Ntilde;";
    QTest::newRow("copyright and quotes")
        << QStringLiteral(u"\u00a9 \u201cx\u201d") << "&copy; &#8220;x&#8221;";
    // Tags pass through, so the result can still contain markup; only the ampersand between them
    // changes.
    QTest::newRow("angle brackets stay") << "<b>&</b>"
                                         << "<b>&amp;</b>";
    QTest::newRow("other accents stay")
        << QStringLiteral(u"\u00e0\u00fc") << QStringLiteral(u"\u00e0\u00fc");
  }
  void escapeHtml() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // EscapeHtml edits its argument in place, hence the copy.
    String s(text);
    EscapeHtml(s);
    QCOMPARE(s, String(expected));
  }

  void isEmailAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("dot and plus, mixed case") << "Jo.Ann+Puz@Mail.Example.CO" << true;
    QTest::newRow("plain") << "a@b.org" << true;
    QTest::newRow("five-letter ending") << "a@b.games" << false;
    QTest::newRow("no at") << "ab.org" << false;
    QTest::newRow("blank inside") << "a b@c.org" << false;
    // The address must fill the whole text; finding one inside a longer text is not enough.
    QTest::newRow("text before") << "mail a@b.org" << false;
    QTest::newRow("text after") << "a@b.org!" << false;
    QTest::newRow("empty") << "" << false;
  }
  void isEmailAddress() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsEmailAddress(text), expected);
  }

  void capturedTexts() {
    const QStringList got = CapturedTexts(QRegExp("(\\w)=(\\d+)"), "a=1, b=22");
    // The list is flat: for each match the whole text comes first, then its groups, so two groups
    // give three entries per match.
    QCOMPARE(got, (QStringList{"a=1", "a", "1", "b=22", "b", "22"}));
    QVERIFY(CapturedTexts(QRegExp("x"), "abc").isEmpty());
  }

  // A pattern that can match empty text must still end.
  void capturedTextsEmptyMatch() {
    const QStringList got = CapturedTexts(QRegExp("a*"), "ab");
    // The matches are a at 0, an empty one before b at 1, and an empty one at the end at 2. The
    // search has to move on by itself after an empty match, or it would find the same place for
    // ever.
    QCOMPARE(got, (QStringList{"a", "", ""}));
  }
};

ZE4_TEST(TestTextUtil)
#include "test_TextUtil.moc"
