/*
 * Checks how the language of a program is named, chosen and loaded. Older codes are normalised,
 * the offered list is read from a text, and the choice weighs the user's setting, the system's
 * language and the language files that exist. SetLanguage then loads the texts, writes the setting
 * and posts notices. Tests that need the shared application go through GameScope, which gives it a
 * folder with language files and resets its language state at the end.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Dix.h"
#include "Ze4/win/shell/Language.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

QString Codes(const TranslatorParms& parms) {
  QStringList codes;
  for (int i = 0; i < parms.offered.Count(); ++i) codes << parms.offered.At(i).code;
  return codes.join(',');
}

// Queued language-changed notices.
int QueuedLanguageNotices() {
  // The lock is held for the whole walk, and QueueRecordAt ends it by giving null past the last
  // record.
  MutexLocker lock(QueueLock());
  int n = 0;
  for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i) {
    auto* notice = dynamic_cast<EvnChangeGlobal*>(record->event);
    if (notice && notice->id == IdNum(ChangeGlobalLanguage)) ++n;
  }
  return n;
}

// For one test: the shared application as a game of edition DE5 and version
// 5.2.4.5 whose program lies in a folder of its own, with language files
// for the given languages; as it was built again afterwards.
class GameScope {
 public:
  explicit GameScope(const QStringList& languages) {
    Application& app = fresh.App();
    app.version = VersionNumber(5, 2, 4, 5);
    app.editionCode = "DE5";
    // DixFileInfo works out the files' places from these parms, so the path must be set before the
    // loop writes the files.
    app.translatorParms.exePath = game.filePath("bin/Tesselmarquin");
    QDir().mkpath(game.filePath("Resources"));
    for (const QString& language : languages) {
      Translator table;
      // Text 1 names its language, as in "text es", so that Tr(1) tells which file was loaded.
      table.Add("text " + language, 1);
      WriteDixFile(table, DixFileInfo(app.translatorParms, "DE5", language).absoluteFilePath(),
                   DixKey(), app.version)
          .Check();
    }
    RemoveSetting(*app.UserSettings(), "Lang");
  }
  ~GameScope() {
    Application& app = fresh.App();
    // Notices still queued are handled before the translator and the parms are taken away.
    DispatchPosted(&app, true);
    app.SetTranslator(nullptr);
    app.translatorParms = TranslatorParms();
    app.editionCode.clear();
    RemoveSetting(*app.UserSettings(), "Lang");
  }
  GameScope(const GameScope&) = delete;
  GameScope& operator=(const GameScope&) = delete;

  Application& App() { return fresh.App(); }

 private:
  // Declared first and so destroyed last: the application goes while its folder still exists.
  QTemporaryDir game;
  testapp::FreshApp fresh;
};

// For one test: the system's language as given.
class LocaleScope {
 public:
  explicit LocaleScope(const QString& name) : before(QLocale()) { QLocale::setDefault(QLocale(name)); }
  ~LocaleScope() { QLocale::setDefault(before); }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

 private:
  QLocale before;
};

}  // namespace

class TestLanguage : public QObject {
  Q_OBJECT

 private slots:
  void normalizesTheOlderCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("eng") << "eng" << "en";
    QTest::newRow("cas") << "cas" << "es";
    QTest::newRow("CAT in capitals") << "CAT" << "ca";
    QTest::newRow("ENG in capitals") << "ENG" << "en";
    QTest::newRow("other code unchanged") << "de" << "de";
    // Capitals are ignored when an older code is matched, yet a code that matches none keeps its
    // case.
    QTest::newRow("other case kept") << "DE" << "DE";
    QTest::newRow("longer code") << "engl" << "engl";
  }
  void normalizesTheOlderCodes() {
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(NormalizeLanguageCode(code), String(expected));
  }

  void sameLanguageComparesTheNormalisedCodes_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("eng and en") << "eng" << "en" << true;
    QTest::newRow("es and ca") << "es" << "ca" << false;
    QTest::newRow("cas and es") << "cas" << "es" << true;
    // EN is no older code, so normalising leaves it alone and the comparison still sees two
    // spellings.
    QTest::newRow("case counts after normalising") << "EN" << "en" << false;
  }
  void sameLanguageComparesTheNormalisedCodes() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(SameLanguage(a, b), same);
  }

  void languageCodeOfReadsUtf8InLowerCase() {
    QCOMPARE(LanguageCodeOf("EN"), String("en"));
    // The bytes are UTF-8 for É and é: letters outside ASCII are lowered too, which a bytewise
    // conversion would miss.
    QCOMPARE(LanguageCodeOf("\xc3\x89S"), String(QString::fromUtf8("\xc3\xa9s")));
  }

  void setLanguagesReadsPairs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("marks");
    QTest::newRow("default list") << QString::fromUtf8(DefaultLanguages) << "en,es"
                                  << QString::fromUtf8("English,Español") << "00";
    QTest::newRow("codes in lower case") << "EN,English,De,Deutsch" << "en,de"
                                         << "English,Deutsch" << "00";
    QTest::newRow("star sets the mark") << "*fr,Français,en,English" << "fr,en"
                                        << QString::fromUtf8("Français,English") << "10";
    // Three parts make one pair and a code without a name, which is dropped.
    QTest::newRow("odd item left out") << "en,English,es" << "en" << "English" << "0";
    QTest::newRow("empty text") << "" << "" << "" << "";
  }
  void setLanguagesReadsPairs() {
    QFETCH(QString, text);
    QFETCH(QString, codes);
    QFETCH(QString, names);
    QFETCH(QString, marks);
    TranslatorParms parms;
    // No row expects this entry: SetLanguages replaces the list, even for an empty text.
    parms.AddOffered("it", "Italiano");
    SetLanguages(parms, text);
    QStringList gotNames;
    QString gotMarks;
    for (int i = 0; i < parms.offered.Count(); ++i) {
      gotNames << parms.offered.At(i).displayName;
      gotMarks += parms.offered.At(i).mark ? '1' : '0';
    }
    QCOMPARE(Codes(parms), codes);
    QCOMPARE(gotNames.join(','), names);
    QCOMPARE(gotMarks, marks);
  }

  void addingAnEntryAnswersItsIndex() {
    TranslatorParms parms;
    QCOMPARE(parms.AddOffered("en", "English"), 0);
    QCOMPARE(parms.AddOffered("*ES", "Español"), 1);
    QCOMPARE(parms.offered.At(1).code, String("es"));
    QVERIFY(parms.offered.At(1).mark);
    QCOMPARE(FindOfferedLanguage(parms, "Es"), 1);
    QCOMPARE(FindOfferedLanguage(parms, "fr"), -1);
  }

  void choosesFromSettingSystemAndFiles_data() {
    QTest::addColumn<QString>("offered");  // empty: the built-in list
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expectedList");
    QTest::addColumn<QString>("expectedLanguage");
    // The built-in list is en,es. The system's es_ES matches es, which moves to the front; with no
    // setting the front entry is chosen.
    QTest::newRow("system language moves first and wins")
        << "" << "en,es" << "es_ES" << "" << "es,en" << "es";
    // The setting decides the language but not the order: es stays in front while en is chosen.
    QTest::newRow("setting in capitals wins") << "" << "en,es" << "es_ES" << "EN" << "es,en"
                                              << "en";
    QTest::newRow("setting without a file: the system wins")
        << "" << "en,es" << "es_ES" << "fr" << "es,en" << "es";
    QTest::newRow("system language first already") << "" << "en,es" << "en_GB" << "" << "en,es"
                                                    << "en";
    QTest::newRow("system language not offered: first entry")
        << "" << "en,es" << "de_DE" << "" << "en,es" << "en";
    // fr and de stand side by side. Removing fr moves de into its place, so a loop that stepped on
    // at once would miss de.
    QTest::newRow("two neighbours without files removed")
        << "en,English,fr,Français,de,Deutsch,es,Español" << "en,es" << "de_DE" << ""
        << "en,es" << "en";
    // The list loses fr and keeps es, yet the language stays fr, the first entry before the
    // removal; neither the system's de nor a setting matches.
    QTest::newRow("first entry without file: its code stays when nothing else fits")
        << "fr,Français,es,Español" << "es" << "de_DE" << "" << "es" << "fr";
    // Even the setting es does not help without its file: the list ends empty, and the language is
    // en, the first entry of the built-in list.
    QTest::newRow("no file at all") << "" << "" << "es_ES" << "es" << "" << "en";
    QTest::newRow("offered list of the product kept")
        << "de,Deutsch,en,English" << "de,en" << "en_US" << "" << "en,de" << "en";
  }
  void choosesFromSettingSystemAndFiles() {
    QFETCH(QString, offered);
    QFETCH(QString, files);
    QFETCH(QString, locale);
    QFETCH(QString, setting);
    QFETCH(QString, expectedList);
    QFETCH(QString, expectedLanguage);
    QTemporaryDir game;
    TranslatorParms parms;
    parms.exePath = game.filePath("bin/Tesselmarquin");
    if (!offered.isEmpty()) SetLanguages(parms, offered);
    // An empty column must give no file at all, hence SkipEmptyParts; splitting it plainly would
    // give one empty language.
    for (const QString& language : files.split(',', Qt::SkipEmptyParts))
      ze4test::WriteFile(DixFileInfo(parms, "DE5", language).absoluteFilePath());
    ChooseLanguageFrom(parms, "DE5", locale, setting);
    QCOMPARE(Codes(parms), expectedList);
    QCOMPARE(QString(parms.language), expectedLanguage);
  }

  void filesOfAnotherEditionDoNotCount() {
    QTemporaryDir game;
    TranslatorParms parms;
    parms.exePath = game.filePath("bin/Tesselmarquin");
    // Spanish exists for edition XX1 alone, so the system's es_ES finds no file for DE5 and en is
    // left.
    ze4test::WriteFile(DixFileInfo(parms, "XX1", "es").absoluteFilePath());
    ze4test::WriteFile(DixFileInfo(parms, "DE5", "en").absoluteFilePath());
    ChooseLanguageFrom(parms, "DE5", "es_ES", "");
    QCOMPARE(Codes(parms), QString("en"));
    QCOMPARE(QString(parms.language), QString("en"));
  }

  void theApplicationsChoiceReadsTheUserSetting_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no setting: the system's language") << "" << "es";
    QTest::newRow("setting in capitals") << "EN" << "en";
    QTest::newRow("setting without a file") << "fr" << "es";
  }
  // ChooseLanguage takes the system's language from Qt's default locale and the setting from the
  // user settings, where ChooseLanguageFrom is handed both. The order es,en holds for the three
  // rows, as it does not depend on the setting.
  void theApplicationsChoiceReadsTheUserSetting() {
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    GameScope scope({"en", "es"});
    LocaleScope locale("es_ES");
    if (!setting.isEmpty()) SetSettingValue(*scope.App().UserSettings(), "Lang", setting);
    ChooseLanguage(scope.App());
    QCOMPARE(Codes(scope.App().translatorParms), QString("es,en"));
    QCOMPARE(QString(scope.App().translatorParms.language), expected);
  }

  void setLanguageLoadsTheLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("loadOnly");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("switch") << "es" << false << 0 << "text es";
    QTest::newRow("load only") << "es" << true << 0 << "text es";
    QTest::newRow("language without file: the offered one")
        << "fr" << false << 0 << "text en";
    QTest::newRow("no file at all") << "de" << false << int(DixCodes::NoFile) << "";
  }
  // An empty expected text stands for the case without any file: then neither language files nor
  // an offered entry are set up.
  void setLanguageLoadsTheLanguage() {
    QFETCH(QString, code);
    QFETCH(bool, loadOnly);
    QFETCH(int, error);
    QFETCH(QString, text);
    GameScope scope(text.isEmpty() ? QStringList() : QStringList{"en", "es"});
    Application& app = scope.App();
    if (!text.isEmpty()) app.translatorParms.AddOffered("en", "English");
    // Empties the queue, so that the count at the end holds the notices of this call alone.
    DispatchPosted(&app, true);
    int objects = 0;
    // The registry can hold empty places; one notice is expected for each object found in it.
    for (int i = 0; i < Object::Registry().Count(); ++i)
      if (Object::Registry().At(i)) ++objects;

    Error e = SetLanguage(app, code, loadOnly);
    e.MarkSeen();
    QVERIFY(e.IsCode(error));
    // The requested code is kept even when the text comes from another file: fr gives "text en"
    // but stays fr.
    QCOMPARE(QString(app.translatorParms.language), code);
    QVERIFY(app.GetTranslator() != nullptr);
    QCOMPARE(Tr(1), String(text));
    // The setting is written and the change announced even when loading failed.
    QCOMPARE(ReadSettingText(*app.UserSettings(), "Lang"), String(loadOnly ? "" : code));
    QCOMPARE(QueuedLanguageNotices(), loadOnly ? 0 : objects);
  }
};

ZE4_TEST(TestLanguage)
#include "test_Language.moc"
