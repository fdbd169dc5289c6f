// The agreement's texts and its two windows: the gift section and the
// conditional span of the agreement text, the agreement window's answers
// and what it stores, the gift mode, and the notices window's text and
// links.

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/shell/WebUrl.h"
#include "tests/TestRegistry.h"
#include "tests/windows/install/InstallTestKit.h"
#include "windows/FirstStart.h"
#include "windows/install/AgreementText.h"
#include "windows/install/WEula.h"

namespace {

// One text holds every form of the markup: the version line, a conditional span, the Qt5 and Web
// notices nested in ThirdParty, and the gift section last. A test that needs one form also checks
// that the others stay out.
const QString kAgreement = QStringLiteral(
    "@@@vers: 7\nThe agreement.\n@ifgift{Kept in both forms.}\nThirdParty{{{\nQt5{{{\nQt notices\n}}}Qt5\n"
    "Web{{{\nWeb notices\n}}}Web\n}}}ThirdParty\nAgree to play.\ngift{{{ The heading\nThe gift terms.\n}}}gift");

// The ids from 262 on are the windows' own labels and the second notice. 13552 serves twice: it is
// a label in the normal form and the window title in the gift mode.
QList<QPair<int, QString>> WindowTexts() {
  return {{kAgreementTextId, kAgreement}, {262, "Title"},     {13552, "Heading"},    {13554, "Intro"},
          {13555, "Gift intro"},          {13556, "I agree"}, {13557, "I decline"}, {327, "Second notice"}};
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data fills the rows its namesake
// is run with, once per row. The scopes for texts and settings are locals, so no row sees what
// another one stored.
class TestAgreement : public QObject {
  Q_OBJECT

 private slots:
  void theMarkupOfTheText_data() {
    // Each row is a text, the kind asked for and the exact result. In these rows kind 2 gives the
    // agreement with the Qt5 notices, 3 those notices alone, 4 the agreement with the Web notices
    // instead, and 100 the gift terms.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    const QString both = "Agreement\ngift{{{ Heading\nTerms\n}}}gift";
    // The cut falls right at the mark, so the line break before it stays in the result.
    QTest::newRow("the agreement ends before the gift") << both << 2 << "Agreement\n";
    // What follows the mark on its own line is the heading and goes; the line breaks around the
    // terms are trimmed too.
    QTest::newRow("the gift terms without their heading") << both << 100 << "Terms";
    // A mark at position 0 has no agreement before it and does not count as a section: both kinds
    // get the text back unchanged, braces included.
    QTest::newRow("a gift mark at the very start: whole") << "gift{{{ H\nT}}}gift" << 2 << "gift{{{ H\nT}}}gift";
    QTest::newRow("a gift mark at the very start, gift form") << "gift{{{ H\nT}}}gift" << 100
                                                              << "gift{{{ H\nT}}}gift";
    // Without an end mark the section runs to the end of the text, and the two trailing spaces are
    // trimmed.
    QTest::newRow("no end mark: to the end") << "A\ngift{{{ H\nTo the end  " << 100 << "To the end";
    QTest::newRow("the rest of the mark's line goes") << "A gift{{{ line\nsecond\nthird}}}gift" << 100
                                                      << "second\nthird";
    // Only the mark is matched without regard to case; the words inside the braces keep theirs.
    QTest::newRow("a span in other letter case") << "Before @IfGift{kept words}\nAfter" << 2
                                                 << "Before kept words\nAfter";
    // The second span stays as literal text, so a language text can use just one.
    QTest::newRow("only the first span") << "@ifgift{a}\n@ifgift{b}" << 2 << "a\n@ifgift{b}";
    QTest::newRow("a span in the gift terms") << "A\ngift{{{ H\nYou @IFGIFT{may play}\n}}}gift" << 100
                                              << "You may play";
    // The whole ThirdParty block is replaced by the one notice chosen from it. The spaces on
    // either side belong to the agreement, hence "Agreement Q tail" with single spaces.
    const QString notices = "Agreement ThirdParty{{{\nQt5{{{Q}}}Qt5 Web{{{W}}}Web\n}}}ThirdParty tail";
    QTest::newRow("the notices in their place") << notices << 2 << "Agreement Q tail";
    QTest::newRow("the notices alone") << notices << 3 << "Q";
    QTest::newRow("the web's notices") << notices << 4 << "Agreement W tail";
    QTest::newRow("the gift form has no notices") << notices + "\ngift{{{ H\nX}}}gift" << 100 << "X";
  }
  void theMarkupOfTheText() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, shown);
    // ApplyGiftMarkup rewrites its argument in place, so it works on a copy of the row's text.
    String resolved(text);
    ApplyGiftMarkup(resolved, kind);
    QCOMPARE(QString(resolved), shown);
  }

  // The language text gives the number and each form; the desk's notices
  // ask for them by kind.
  void theFormsOfTheAgreement() {
    installtest::Texts texts(WindowTexts());
    // AgreementText hands the number back through this argument; the 7 comes from the "@@@vers: 7"
    // line, which AgreementNumber reads as well.
    int version = 0;
    const QString shown = QString(AgreementText(version, false, AgreementKinds::Shown));
    for (const char* part : {"The agreement.", "Kept in both forms.", "Qt notices", "Agree to play."})
      QVERIFY2(shown.contains(part), part);
    for (const char* part : {"@ifgift", "{{{", "Web notices", "gift terms"}) QVERIFY2(!shown.contains(part), part);
    QCOMPARE(version, 7);
    QCOMPARE(AgreementNumber(), 7);
    QCOMPARE(QString(AgreementText(version, true, AgreementKinds::Shown)), QString("The gift terms."));
    QCOMPARE(QString(AgreementText(version, false, AgreementKinds::Notices)).trimmed(), QString("Qt notices"));
    // The hooks are shared by the whole process, so the former one is kept here and put back at
    // the end of the test.
    const auto kept = KwAppDesk::Hooks().noticeText;
    WEula::Install();
    QVERIFY(KwAppDesk::Hooks().noticeText(4).contains("Web notices"));
    QCOMPARE(QString(KwAppDesk::Hooks().noticeText(100)), QString("The gift terms."));
    KwAppDesk::Hooks().noticeText = kept;
  }

  // Agreeing stores the number under "wl", and the same number asks no
  // more; disagreeing stores nothing; a close by other means leaves the
  // caller's answer.
  void theAgreementAnswers_data() {
    // Button 0 stands for closing the window without an answer. The -1 expected there is the value
    // the caller's variable starts with, so that row shows it was left untouched.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("agree") << int(WEula::kAgree) << int(WEula::kAgree) << "7";
    QTest::newRow("disagree") << int(WEula::kDisagree) << int(WEula::kDisagree) << "";
    QTest::newRow("closed by its frame") << 0 << -1 << "";
  }
  void theAgreementAnswers() {
    QFETCH(int, button);
    QFETCH(int, answer);
    QFETCH(QString, stored);
    installtest::Texts texts(WindowTexts());
    installtest::CommonStore common;
    int given = -1;
    bool found = false;
    // Starts as true so that the check below cannot pass unless the callback really looked at the
    // window.
    bool chooser = true;
    QStringList labels;
    // Set up before the window is made, because the checks follow directly after it. The callback
    // writes to locals by reference, so they must outlive the window.
    utiltest::WhileOpen<WEula>(
        [&](WEula* window) {
          chooser = window->findChild<QComboBox*>() != nullptr;
          labels = utiltest::LabelTexts(window);
          if (button)
            SendCommand(window, IdNum(button));
          else
            window->close();
        },
        &found);
    new WEula(nullptr, given, false);
    utiltest::Sweep();
    QVERIFY(found);
    QVERIFY(!utiltest::OpenWindow<WEula>());
    QVERIFY2(!chooser, "one language offers no choice");
    QVERIFY(labels.contains("Heading"));
    QCOMPARE(given, answer);
    QCOMPARE(QString(ReadSettingText(common.Store(), String("wl"))), stored);
    // With "7" stored the number matches the text and nothing is asked; with nothing stored the
    // agreement is still needed.
    StartRecord record;
    QCOMPARE(record.NeedsAgreement(), stored.isEmpty());
    // A new agreement asks again.
    if (!stored.isEmpty()) {
      // 6 differs from the text's 7, which is enough to ask again.
      SetSettingValue(common.Store(), String("wl"), QString("6"));
      QVERIFY(StartRecord().NeedsAgreement());
    }
  }

  // Any global change, not only the window's own language choice, shows
  // the window again.
  void aGlobalChangeAsksAgain() {
    installtest::Texts texts(WindowTexts());
    installtest::CommonStore common;
    int given = 0;
    utiltest::WhileOpen<WEula>([](WEula* window) {
      EvnChangeGlobal change(IdNum(4711));
      SendEvn(change, window);
    });
    new WEula(nullptr, given, false);
    utiltest::Sweep();
    QCOMPARE(given, int(WEula::kShowAgain));
    // Asking again is not agreeing, so no number may be stored.
    QVERIFY(ReadSettingText(common.Store(), String("wl")).isEmpty());
  }

  // The gift mode: titled 13552, no heading label and no chooser, the gift
  // terms in the box, nothing stored.
  void theGiftMode() {
    installtest::Texts texts(WindowTexts());
    installtest::CommonStore common;
    int given = 0;
    QString title;
    QString box;
    QStringList labels;
    utiltest::WhileOpen<WEula>([&](WEula* window) {
      // Title, labels and box are copied while the window is open, since it is gone by the time
      // they are compared.
      title = window->windowTitle();
      labels = utiltest::LabelTexts(window);
      box = QString(window->GetChildText(IdNum(WEula::kTextBox)));
      QVERIFY(!window->findChild<QComboBox*>());
      // Answered with agree on purpose: the same answer stores 7 in the normal form, so the empty
      // "wl" below comes from the gift mode alone.
      SendCommand(window, IdNum(WEula::kAgree));
    });
    new WEula(nullptr, given, true);
    utiltest::Sweep();
    QCOMPARE(title, QString("Heading"));
    QVERIFY(!labels.contains("Heading"));
    QVERIFY(labels.contains("Gift intro"));
    QCOMPARE(box, QString("The gift terms."));
    QCOMPARE(given, int(WEula::kAgree));
    QVERIFY(ReadSettingText(common.Store(), String("wl")).isEmpty());
  }

  // With no game played the notices are two texts with one rule between;
  // only web links open, as they are.
  void theNotices_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("mail") << "mailto:someone@example.org" << QStringList();
    QTest::newRow("a web page") << "https://example.org/a/b.html" << QStringList{"https://example.org/a/b.html"};
    QTest::newRow("a file") << "file:///etc/passwd" << QStringList();
  }
  void theNotices() {
    QFETCH(QString, link);
    QFETCH(QStringList, opened);
    installtest::Texts texts(WindowTexts());
    // Delivers whatever is still queued, so that the addresses checked below come from this window
    // only.
    DispatchPosted(Application::Get(), true);
    QString html;
    utiltest::WhileOpen<WAdditionalLicenses>([&](WAdditionalLicenses* window) {
      html = QString(window->GetChildText(IdNum(WAdditionalLicenses::kNotices)));
      // Plays a click on a link: the command carries the notices control's id and the link as its
      // text.
      EvnCommand command(IdNum(WAdditionalLicenses::kNotices), String(link), 1, 1);
      SendEvn(command, window);
      // Checked inside the callback, before the queue is delivered again. An empty list means the
      // link was dropped.
      QCOMPARE(utiltest::PostedAddresses(), opened);
      SendCommand(window, IdNum(WAdditionalLicenses::kClose));
    });
    new WAdditionalLicenses(nullptr);
    DispatchPosted(Application::Get(), true);
    utiltest::Sweep();
    // One div for the agreement's Qt notices and one for text 327, with the rule between them.
    QCOMPARE(html.count("<div"), 2);
    QCOMPARE(html.count("<hr>"), 1);
    QVERIFY(html.contains("Qt notices"));
    QVERIFY(html.contains("Second notice"));
    QVERIFY(!utiltest::OpenWindow<WAdditionalLicenses>());
  }

  // The record behind the start: due while the stored number is not the
  // current one, or when forced.
  void theStartRecord_data() {
    // An empty "wl" means that the key is never written. Force wins even where the stored 7
    // matches.
    QTest::addColumn<QString>("wl");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("due");
    QTest::newRow("a fresh machine") << "" << false << true;
    QTest::newRow("agreed") << "7" << false << false;
    QTest::newRow("agreed, forced") << "7" << true << true;
    QTest::newRow("an older agreement") << "6" << false << true;
  }
  void theStartRecord() {
    QFETCH(QString, wl);
    QFETCH(bool, force);
    QFETCH(bool, due);
    installtest::Texts texts(WindowTexts());
    installtest::CommonStore common;
    if (!wl.isEmpty()) SetSettingValue(common.Store(), String("wl"), wl);
    FirstStart start(&common.Store());
    start.force = force;
    QCOMPARE(start.AgreementDue(), due);
    // Without a settings store there is no number to compare, and the agreement counts as due.
    QVERIFY(FirstStart(nullptr).AgreementDue());
  }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in this .cpp and not
// in a header.
ZE4_TEST(TestAgreement)
#include "test_Agreement.moc"
