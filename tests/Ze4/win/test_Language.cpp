#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/win/Dix.h"
#include "Ze4/win/Language.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"

namespace {

QString Codes(const TranslatorParms& parms) {
  QStringList codes;
  for (int i = 0; i < parms.offered.Count(); ++i) codes << parms.offered.At(i).code;
  return codes.join(',');
}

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
    QTest::newRow("other code unchanged") << "de" << "de";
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
    QTest::newRow("odd item left out") << "en,English,es" << "en" << "English" << "0";
    QTest::newRow("empty text") << "" << "" << "" << "";
  }
  void setLanguagesReadsPairs() {
    QFETCH(QString, text);
    QFETCH(QString, codes);
    QFETCH(QString, names);
    QFETCH(QString, marks);
    TranslatorParms parms;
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
    QTest::newRow("system language moves first and wins")
        << "" << "en,es" << "es_ES" << "" << "es,en" << "es";
    QTest::newRow("setting in capitals wins") << "" << "en,es" << "es_ES" << "EN" << "es,en"
                                              << "en";
    QTest::newRow("setting without a file: the system wins")
        << "" << "en,es" << "es_ES" << "fr" << "es,en" << "es";
    QTest::newRow("system language first already") << "" << "en,es" << "en_GB" << "" << "en,es"
                                                    << "en";
    QTest::newRow("system language not offered: first entry")
        << "" << "en,es" << "de_DE" << "" << "en,es" << "en";
    QTest::newRow("two neighbours without files removed")
        << "en,English,fr,Français,de,Deutsch,es,Español" << "en,es" << "de_DE" << ""
        << "en,es" << "en";
    QTest::newRow("first entry without file: its code stays when nothing else fits")
        << "fr,Français,es,Español" << "es" << "de_DE" << "" << "es" << "fr";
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
    ze4test::WriteFile(DixFileInfo(parms, "XX1", "es").absoluteFilePath());
    ze4test::WriteFile(DixFileInfo(parms, "DE5", "en").absoluteFilePath());
    ChooseLanguageFrom(parms, "DE5", "es_ES", "");
    QCOMPARE(Codes(parms), QString("en"));
    QCOMPARE(QString(parms.language), QString("en"));
  }
};

ZE4_TEST(TestLanguage)
#include "test_Language.moc"
