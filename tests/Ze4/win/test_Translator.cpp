/*
 * Checks how texts are kept under an id, found again and turned into what the user sees, first on
 * a bare table and then through the running application. Most lookup tests share the small table
 * that Fill builds, and several rely on the order of its entries. Tests that pass table,
 * parameters and context straight to the function need no application; those that call Tr,
 * HasTexts or IdOfText do so with a test application set up for their own scope. The hooks for
 * error messages and the version word outlive a test, so a guard object puts the old ones back.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/Language.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

const int kGroupX = 'x';

// Writes its arguments into the answer, so a test sees which group and number were asked for:
// group 'x', number 98 gives "missing 120/98", because 'x' is 120.
String MissingAnswer(int group, int number, void*) {
  return QString("missing %1/%2").arg(group).arg(number);
}

// A table of a few texts in three groups.
void Fill(Translator& t) {
  // The order matters: tests expect id 14 at index 4, "Wait" at 6 and the empty text at 9.
  // "Wait..." stands ahead of "Wait", so a search that compared only the beginning would stop at 5
  // and be noticed.
  t.Add("Open", 10);
  t.Add("Press @k_ctrl@+C or @k_alt@+X", 11);
  t.Add("%APPNAME% and %APPNAME%", 12);
  t.Add("APPNAME 100%", 13);
  t.Add("Done.", 14);
  t.Add("Wait...", 15);
  t.Add("Wait", 16);
  // Number 10 is now used three times; the group part of the id alone keeps these two entries
  // apart from "Open".
  t.Add("Item in x", Translator::MakeId(kGroupX, 10));
  t.Add("Short s", Translator::MakeId('s', 10));
  t.Add("", 17);
}

// For one test: the shared application with the given table as its
// translator; without one again afterwards, as it was built.
class TableOnApp {
 public:
  explicit TableOnApp(Translator* table) { fresh.App().SetTranslator(table); }
  // The body runs before the member fresh is destroyed, so the application has let go of the table
  // by then.
  ~TableOnApp() { fresh.App().SetTranslator(nullptr); }
  TableOnApp(const TableOnApp&) = delete;
  TableOnApp& operator=(const TableOnApp&) = delete;

  testapp::TestApp& App() { return fresh.App(); }

 private:
  testapp::FreshApp fresh;
};

// For one test: the shell's hooks as InstallLanguageSupport leaves them;
// the ones before afterwards.
class LanguageSupport {
 public:
  // Two of the old hooks come back as the return value of their setter, so saving them also
  // replaces them for a moment.
  LanguageSupport()
      : templates(SetErrorTemplateSource(nullptr)),
        versionWord(VersionNumber::versionWord),
        loader(Startup().loadTranslator),
        folders(DirLocations::SetServices(DirLocations::Services())) {
    // Saving the folders left default-built services in place; the old ones return first, so that
    // the installation starts from them.
    DirLocations::SetServices(folders);
    InstallLanguageSupport();
  }
  ~LanguageSupport() {
    SetErrorTemplateSource(templates);
    VersionNumber::versionWord = versionWord;
    SetTranslatorLoader(loader);
    DirLocations::SetServices(folders);
    // Read only while an application is built; the test application is.
    Application::SetLanguageChooser(nullptr);
  }
  // A copy would restore the hooks a second time when it is destroyed, over whatever was set in
  // between.
  LanguageSupport(const LanguageSupport&) = delete;
  LanguageSupport& operator=(const LanguageSupport&) = delete;

 private:
  ErrorTemplateFn templates;
  String (*versionWord)();
  Error (*loader)(Application&);
  DirLocations::Services folders;
};

}  // namespace

class TestTranslator : public QObject {
  Q_OBJECT

 private slots:
  void tableFindsTextsByIdAndByText() {
    Translator t;
    Fill(t);
    // The empty text counts as an entry. A missing id or text gives index -1, and TextOfId gives
    // null; a text is found only if it matches whole and in the same case.
    QCOMPARE(t.Count(), 10);
    QCOMPARE(t.IndexOfId(14), 4);
    QCOMPARE(t.IndexOfId(99), -1);
    QVERIFY(t.TextOfId(99) == nullptr);
    QCOMPARE(QString(t.TextOfId(10)), QString("Open"));
    QCOMPARE(t.FindText("Wait"), 6);
    QCOMPARE(t.FindText("wait"), -1);
    QCOMPARE(t.FindText("Wai"), -1);
    QCOMPARE(t.FindText(""), 9);
  }

  void addCutsATextAtItsNul() {
    Translator t;
    // Built from parts because a plain literal would already end at the NUL. Of the five
    // characters only "ab" is kept, and the entry added next must still read back intact.
    t.Add(QString("ab") + QChar(0) + "cd", 5);
    t.Add("next", 6);
    QCOMPARE(t.TextAt(0), String("ab"));
    QCOMPARE(t.TextAt(1), String("next"));
  }

  // The rows vary both the place and the change in length: "Open the puzzle" is 11 characters
  // longer than "Open", while "x" is 22 shorter than the 23 characters of id 12.
  void replaceTextMovesTheLaterTexts_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("longer, first") << 10 << "Open the puzzle";
    QTest::newRow("shorter, middle") << 12 << "x";
    QTest::newRow("empty, last") << 17 << "";
    QTest::newRow("into an empty text") << 17 << "now full";
    QTest::newRow("same length") << 16 << "Stop";
  }
  void replaceTextMovesTheLaterTexts() {
    QFETCH(int, id);
    QFETCH(QString, text);
    Translator t;
    Fill(t);
    // An untouched twin supplies the expected text of the other entries, along with the old offset
    // and pool size.
    Translator before;
    Fill(before);
    QVERIFY(t.ReplaceText(id, text));
    const int at = t.IndexOfId(id);
    for (int i = 0; i < t.Count(); ++i) {
      const String expected = i == at ? String(text) : before.TextAt(i);
      QCOMPARE(t.TextAt(i), expected);
    }
    // The replaced entry keeps its start, whatever its new length; the pool grows or shrinks by
    // exactly the difference.
    QCOMPARE(t.Offsets().at(at), before.Offsets().at(at));
    QCOMPARE(t.Pool().size(), before.Pool().size() + text.size() - before.TextAt(at).size());
  }

  void replaceTextOfAMissingIdChangesNothing() {
    Translator t;
    Fill(t);
    // Held by value, so a change to the table's own pool could not show up in the copy as well.
    const QVector<QChar> pool = t.Pool();
    QVERIFY(!t.ReplaceText(99, "x"));
    QCOMPARE(t.Pool(), pool);
  }

  void lookupGivesTheRawTextAndItsPlace() {
    Translator t;
    Fill(t);
    const QChar* where = nullptr;
    QCOMPARE(LookupText(&t, 0, 11, &where), String("Press @k_ctrl@+C or @k_alt@+X"));
    QVERIFY(where == t.TextOfId(11));
    QCOMPARE(LookupText(&t, kGroupX, 10, &where), String("Item in x"));
    // The pointer still refers to the text of the call before, so finding it null afterwards
    // proves that a miss clears it.
    QCOMPARE(LookupText(&t, 0, 98, &where), String());
    QVERIFY(where == nullptr);
    QCOMPARE(LookupText(nullptr, 0, 10, &where), String());
  }

  void translatesWithTheSubstitutions_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("groupS");
    QTest::addColumn<bool>("period");
    QTest::addColumn<bool>("ellipsis");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    // Built with the same functions that the translation uses, so this row does not depend on the
    // platform's key names.
    const QString keys = "Press " + CtrlKeyName() + "+C or " + AltKeyName() + "+X";
    QTest::newRow("plain") << 10 << 0 << false << false << false << "" << "Open";
    QTest::newRow("number 0, group 0") << 0 << 0 << false << false << false << "" << "";
    QTest::newRow("number 0, group x") << 0 << kGroupX << false << false << false << "" << "";
    // Number 0 means no text at all, so the options add nothing to it; compare the last row, where
    // a missing text still gets its period.
    QTest::newRow("number 0 with options") << 0 << 0 << true << true << true << ":" << "";
    QTest::newRow("key names") << 11 << 0 << false << false << false << "" << keys;
    QTest::newRow("app name twice")
        << 12 << 0 << false << false << false << "" << "Tesselmarquin and Tesselmarquin";
    QTest::newRow("APPNAME without marks stays")
        << 13 << 0 << false << false << false << "" << "APPNAME 100%";
    QTest::newRow("group x") << 10 << kGroupX << false << false << false << "" << "Item in x";
    QTest::newRow("group s option wins") << 10 << kGroupX << true << false << false << ""
                                         << "Short s";
    QTest::newRow("period added") << 10 << 0 << false << true << false << "" << "Open.";
    QTest::newRow("no second period") << 14 << 0 << false << true << false << "" << "Done.";
    QTest::newRow("ellipsis added") << 16 << 0 << false << false << true << "" << "Wait...";
    QTest::newRow("no second ellipsis") << 15 << 0 << false << false << true << "" << "Wait...";
    QTest::newRow("suffix added") << 10 << 0 << false << false << false << ":" << "Open:";
    QTest::newRow("suffix already there")
        << 15 << 0 << false << false << false << "..." << "Wait...";
    // The suffix goes on before the period. The check for an existing period looks at the end of
    // the result, so the colon does not prevent one.
    QTest::newRow("suffix before period") << 10 << 0 << false << true << false << ":"
                                          << "Open:.";
    QTest::newRow("missing text from the application")
        << 98 << kGroupX << false << false << false << "" << "missing 120/98";
    QTest::newRow("missing text gets the options")
        << 98 << 0 << false << true << false << "" << "missing 0/98.";
  }
  void translatesWithTheSubstitutions() {
    QFETCH(int, number);
    QFETCH(int, group);
    QFETCH(bool, groupS);
    QFETCH(bool, period);
    QFETCH(bool, ellipsis);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    Translator t;
    Fill(t);
    TrContext context;
    context.appName = "Tesselmarquin";
    context.missingText = MissingAnswer;
    TrParms parms;
    parms.SetGroup(group).SetGroupS(groupS).SetAddPeriod(period).SetAddEllipsis(ellipsis)
        .SetSuffix(suffix);
    QCOMPARE(TranslateWith(&t, number, parms, context), String(expected));
  }

  // The exact words are pinned here, since the key name row of translatesWithTheSubstitutions
  // would pass with other words too.
  void keyNamesAreThePlatformsOwnWords() {
    // Qt's native text on Linux; the Mac's glyphs would not be words.
    QCOMPARE(CtrlKeyName(), String("Ctrl"));
    QCOMPARE(AltKeyName(), String("Alt"));
  }

  void substitutionsHappenAtEachLookUp() {
    Translator t;
    Fill(t);
    TrContext context;
    context.appName = "First";
    QCOMPARE(TranslateWith(&t, 12, TrParms(), context), String("First and First"));
    context.appName = "Second";
    QCOMPARE(TranslateWith(&t, 12, TrParms(), context), String("Second and Second"));
    // The table still holds the marks after two translations, which is why a changed name takes
    // effect at the next call.
    QCOMPARE(LookupText(&t, 0, 12), String("%APPNAME% and %APPNAME%"));
  }

  void withoutTableOrMissingAnswerTheTextIsEmpty() {
    Translator t;
    Fill(t);
    QCOMPARE(TranslateWith(nullptr, 10, TrParms(), TrContext()), String());
    // Without a function to ask, the missing text is empty, yet the period is still added to it.
    QCOMPARE(TranslateWith(&t, 98, TrParms().SetAddPeriod(), TrContext()), String("."));
  }

  void idOfTextGivesTheNumberInItsGroup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("expected");
    QTest::newRow("group 0") << "Open" << 0 << 10;
    QTest::newRow("group x") << "Item in x" << kGroupX << 10;
    QTest::newRow("group x entry asked in group 0")
        << "Item in x" << 0 << Translator::MakeId(kGroupX, 10);
    // The result is the stored id minus MakeId(group, 0). With 'x' as 120 that base is 2013265920,
    // so "Open" gives 10 - 2013265920 = -2013265910.
    QTest::newRow("group 0 entry asked in group x")
        << "Open" << kGroupX << 10 - Translator::MakeId(kGroupX, 0);
    QTest::newRow("missing, group 0") << "nothing" << 0 << -1;
    // The base is subtracted from the -1 of a failed search as well, so outside group 0 a miss is
    // not reported as -1.
    QTest::newRow("missing, group x") << "nothing" << kGroupX << -1 - Translator::MakeId(kGroupX, 0);
    QTest::newRow("case counts") << "open" << 0 << -1;
  }
  void idOfTextGivesTheNumberInItsGroup() {
    QFETCH(QString, text);
    QFETCH(int, group);
    QFETCH(int, expected);
    Translator t;
    Fill(t);
    QCOMPARE(IdOfTextIn(&t, text, group), expected);
  }

  void trLooksUpInTheApplicationsTranslator() {
    auto* table = new Translator;
    Fill(*table);
    TableOnApp scope(table);
    QCOMPARE(Tr(12), String(QString("%1 and %1").arg(testapp::TestApp::Name)));
    QCOMPARE(Tr(10, 0, ":"), String("Open:"));
    QCOMPARE(TrX(10), String("Item in x"));
    QCOMPARE(Tr(10, TrParms().SetGroupS()), String("Short s"));
    QCOMPARE(Tr(98), String());
    QVERIFY(HasTexts());
    QCOMPARE(IdOfText("Wait", 0), 16);
    QCOMPARE(IdOfTextX("Item in x"), IdNum(10));
    // The name is read from the application at each call, so no new table is needed for the change
    // to show.
    scope.App().appName = "Other";
    QCOMPARE(Tr(12), String("Other and Other"));
  }

  void withoutTextsNothingTranslates() {
    {
      // Three states must behave alike: an application with an empty table, one without a
      // translator, and finally NoApp. The inner block ends the first application before the next
      // one is made.
      TableOnApp empty(new Translator);
      QVERIFY(!HasTexts());
      QCOMPARE(Tr(10), String());
    }
    testapp::FreshApp fresh;
    QVERIFY(!HasTexts());
    QCOMPARE(Tr(10), String());
    QCOMPARE(IdOfText("Open", 0), -1);
    testapp::NoApp none;
    QVERIFY(!HasTexts());
    QCOMPARE(Tr(10), String());
  }

  void errorMessagesAndTheVersionWordAreTranslated() {
    // Declared first so that the hooks are in place before an application is built and are
    // restored only after it is gone.
    LanguageSupport hooks;
    Error missing(357, "a.dat");
    Error untranslated(999, "b.dat");
    missing.MarkSeen();
    untranslated.MarkSeen();
    {
      testapp::FreshApp fresh;
      // No table is set yet, so the message takes its untranslated form. The same Error object
      // gives the translated text further down, because Text() looks it up when called.
      QCOMPARE(missing.Text(), String("Error (preTrInit): a.dat"));
    }
    auto* table = new Translator;
    // The error code serves as the id of its text. %1 takes the error's argument and %APPNAME% the
    // application's name.
    table->Add("Not found: %1 (%APPNAME%)", 357);
    table->Add("Version", 313);
    TableOnApp scope(table);
    QCOMPARE(missing.Text(), String(QString("Not found: a.dat (%1)").arg(testapp::TestApp::Name)));
    // A code without a text keeps the untranslated form.
    QCOMPARE(untranslated.Text(), String("Error (preTrInit): b.dat"));
    VersionParms parms;
    parms.flags = VersionNumber::WithVersionWord;
    QCOMPARE(VersionNumber::ToText(VersionNumber(5, 2, 4, 0), parms), String("Version 5.2.4"));
  }

  // The group sits above the low 24 bits. As a signed 8-bit character 0xff is -1, so the id is 5 -
  // 16777216 = -16777211; 'x' is 120 and gives 2013265920 + 7 = 2013265927.
  void idsOfHighGroupsWrap() {
    // A group above 127 is a negative 8-bit character.
    QCOMPARE(Translator::MakeId(0xff, 5), 5 - (1 << 24));
    QCOMPARE(Translator::MakeId('x', 7), 7 + ('x' << 24));
  }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included here,
// after it.
ZE4_TEST(TestTranslator)
#include "test_Translator.moc"
