/*
 * Checks how language files are written, read, found and installed. Round trips go through
 * WriteDixFile, while DixImage builds the plain bytes by hand, so the reader is also held to a
 * layout that the writer had no part in. Such an image is enciphered by WriteEnciphered and then
 * read with the same key through Read. A failed read must report the right code and leave the
 * table as it was. The last tests cover the folder, the choice of language and the table that
 * LoadTranslator puts into the application.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dix.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/Ze4/win/WinMetaTypes.h"

namespace {

const VersionNumber kVersion(5, 2, 4, 5);

// The plain content of a language file, built field by field, so a test can
// break any field on purpose.
class DixImage {
 public:
  // The byte order chosen here applies to the mark, the numbers and each unit of text.
  explicit DixImage(bool little = true) : little(little) {}

  DixImage& Raw(const QByteArray& bytes) {
    data += bytes;
    return *this;
  }
  // 0x1234 is stored as 34 12 in little-endian and as 12 34 in big-endian order.
  DixImage& U16(quint16 v) {
    char b[2];
    if (little)
      qToLittleEndian<quint16>(v, b);
    else
      qToBigEndian<quint16>(v, b);
    data.append(b, 2);
    return *this;
  }
  DixImage& I32(qint32 v) {
    char b[4];
    if (little)
      qToLittleEndian<qint32>(v, b);
    else
      qToBigEndian<qint32>(v, b);
    // The length is given because the bytes may contain zeros, which would otherwise end the data
    // early.
    data.append(b, 4);
    return *this;
  }
  // Writes one 16-bit unit per character and a zero unit behind them, so "Hi" takes 3 units or 6
  // bytes.
  DixImage& Text(const QString& text) {
    for (QChar c : text) U16(c.unicode());
    return U16(0);
  }
  // Two zero bytes announce big-endian content; they read as 0 in either order, so the reader can
  // test them before it knows which one applies.
  DixImage& Mark() { return Raw(little ? QByteArray("\x01\x00", 2) : QByteArray(2, '\0')); }
  // The filler is not zero, so a reader that took these 16 bytes for ids or offsets would give
  // wrong lookups.
  DixImage& Reserved() { return Raw(QByteArray(16, '\x5a')); }

  QByteArray data;
  bool little;
};

// Two entries, "Hi" (id 7) and "Ümlaut" (id 'x' 3), in the given byte order.
// starts receives the offset at which each field begins.
DixImage GoodImage(bool little, QMap<QString, int>* starts = nullptr) {
  DixImage image(little);
  // Must be called before the field is appended, since it notes the current size as the field's
  // start.
  auto mark = [&](const char* field) {
    if (starts) starts->insert(field, image.data.size());
  };
  const QString second = QString::fromUtf8("\xc3\x9cmlaut");
  mark("mark");
  image.Mark();
  mark("file value");
  image.U16(0x1234);
  mark("version");
  image.Text("5.2.4.5");
  mark("entry count");
  image.Text("2");
  mark("character count");
  // The zero units count too: 3 for "Hi" and 6 + 1 for the second text make 10.
  image.Text(QString::number(3 + second.size() + 1));
  mark("offsets");
  // Offsets count units, not bytes: the second text begins behind the 3 units of "Hi".
  image.I32(0).I32(3);
  mark("first reserved");
  image.Reserved();
  mark("ids");
  image.I32(7).I32(Translator::MakeId('x', 3));
  mark("second reserved");
  image.Reserved();
  mark("pool");
  image.Text("Hi").Text(second);
  // Notes the full length, so that a test can cut the file backwards from its end.
  mark("end");
  return image;
}

// Writes the plain content enciphered with the key, as a language file is.
void WriteEnciphered(const QString& path, const QByteArray& plain, const ByteArray& key) {
  // The cipher works in place, so it is given a copy and the caller's image stays plain.
  QByteArray bytes = plain;
  FileEncr cipher(path, key);
  cipher.Crypt(0, bytes.data(), bytes.size());
  ze4test::WriteFile(path, bytes);
}

Error Read(Translator& table, const QString& path) {
  Error e = ReadDixFile(table, path, DixKey(), kVersion);
  // Marked here because callers only look at the code or the detail of the result.
  e.MarkSeen();
  return e;
}

QString Describe(const Error& e) { return e.IsOk() ? QString("ok") : e.Detail(); }

}  // namespace

class TestDix : public QObject {
  Q_OBJECT

 private:
  // Shared by all tests of the class, so each test uses a file name of its own.
  QTemporaryDir dir;
  QString Path(const QString& name) { return dir.filePath(name); }

 private slots:
  void writtenFilesReadBackWhole_data() {
    QTest::addColumn<bool>("little");
    QTest::addColumn<int>("texts");
    QTest::newRow("little-endian") << true << 3;
    QTest::newRow("big-endian") << false << 3;
    QTest::newRow("empty table") << true << 0;
    QTest::newRow("many texts") << true << 3000;
  }
  void writtenFilesReadBackWhole() {
    QFETCH(bool, little);
    QFETCH(int, texts);
    Translator table;
    // The ids alternate between plain numbers and ones made with 'x'. The euro sign in each text,
    // U+20AC, needs both bytes of its unit, so a wrong byte order would show.
    for (int i = 0; i < texts; ++i)
      table.Add(QString("Text %1 \xe2\x82\xac %APPNAME%").arg(i), i % 2 ? i + 1 : Translator::MakeId('x', i + 1));
    // A negative value shows that the sign survives the 16-bit field.
    table.SetFileValue(-3);
    const QString path = Path("round.dix");
    QVERIFY(WriteDixFile(table, path, DixKey(), kVersion, little).Check());

    Translator back;
    const Error e = Read(back, path);
    QVERIFY2(e.IsOk(), qPrintable(Describe(e)));
    QCOMPARE(back.Ids(), table.Ids());
    QCOMPARE(back.Offsets(), table.Offsets());
    QCOMPARE(back.Pool(), table.Pool());
    QCOMPARE(back.FileValue(), qint16(-3));
  }

  // Looks for plain content in the stored bytes, both the mark at the start and a text in the
  // pool, so a file with only part of it enciphered would fail.
  void theWholeFileIsEnciphered() {
    Translator table;
    table.Add("Hello", 1);
    const QString path = Path("cipher.dix");
    QVERIFY(WriteDixFile(table, path, DixKey(), kVersion).Check());
    QByteArray stored = ze4test::ReadFile(path);
    QVERIFY(!stored.startsWith(QByteArray("\x01\x00", 2)));
    // The length is spelled out because the literal contains zeros: 5 letters of 2 bytes each.
    QVERIFY(!stored.contains(QByteArray("H\0e\0l\0l\0o\0", 10)));
    // The same bytes under another key are not a language file.
    Translator other;
    // A wrong key must end in an error, and nothing of the garbled content may reach the table.
    Error e = ReadDixFile(other, path, ByteArray("another key"), kVersion);
    QVERIFY(!e.Check());
    QCOMPARE(other.Count(), 0);
  }

  void handMadeFilesReadInTheirByteOrder_data() {
    QTest::addColumn<bool>("little");
    QTest::newRow("mark not 0: as stored") << true;
    QTest::newRow("mark 0: every number swapped") << false;
  }
  void handMadeFilesReadInTheirByteOrder() {
    QFETCH(bool, little);
    const QString path = Path("hand.dix");
    WriteEnciphered(path, GoodImage(little).data, DixKey());
    Translator t;
    const Error e = Read(t, path);
    QVERIFY2(e.IsOk(), qPrintable(Describe(e)));
    QCOMPARE(t.Count(), 2);
    // The same value must come out of both images, although its two bytes are stored the other way
    // round in one of them.
    QCOMPARE(t.FileValue(), qint16(0x1234));
    QCOMPARE(LookupText(&t, 0, 7), String("Hi"));
    QCOMPARE(LookupText(&t, 'x', 3), String(QString::fromUtf8("\xc3\x9cmlaut")));
  }

  void anyMarkOtherThan0IsLittleEndian() {
    DixImage image = GoodImage(true);
    // The first byte is 0 and only the second is not, so a reader that looked at one byte would
    // take the file for big-endian.
    image.data[0] = '\0';
    image.data[1] = '\x7f';
    const QString path = Path("mark.dix");
    WriteEnciphered(path, image.data, DixKey());
    Translator t;
    QVERIFY(Read(t, path).IsOk());
    QCOMPARE(LookupText(&t, 0, 7), String("Hi"));
  }

  void versionMustMatchInEveryPart_data() {
    QTest::addColumn<VersionNumber>("fileVersion");
    QTest::newRow("major") << VersionNumber(6, 2, 4, 5);
    QTest::newRow("minor") << VersionNumber(5, 3, 4, 5);
    QTest::newRow("third") << VersionNumber(5, 2, 3, 5);
    QTest::newRow("fourth") << VersionNumber(5, 2, 4, 6);
    QTest::newRow("beta flag") << VersionNumber(5, 2, 4, 5, true, false);
    QTest::newRow("early release flag") << VersionNumber(5, 2, 4, 5, false, true);
  }
  void versionMustMatchInEveryPart() {
    QFETCH(VersionNumber, fileVersion);
    Translator table;
    table.Add("Hi", 7);
    const QString path = Path("version.dix");
    QVERIFY(WriteDixFile(table, path, DixKey(), fileVersion).Check());
    Translator t;
    const Error e = Read(t, path);
    QVERIFY(e.IsCode(DixCodes::Mismatch));
    QCOMPARE(e.Detail(), String("DIX file mismatch"));
    QCOMPARE(t.Count(), 0);
    // The same file is good for a program of its own version.
    QVERIFY(ReadDixFile(t, path, DixKey(), fileVersion).Check());
    // The refused read left the table empty, so the one entry comes from the second read.
    QCOMPARE(t.Count(), 1);
  }

  void versionTextReadsBackToTheSameVersion_data() {
    QTest::addColumn<VersionNumber>("version");
    QTest::newRow("plain") << VersionNumber(5, 2, 4, 5);
    QTest::newRow("build 0") << VersionNumber(5, 2, 4, 0);
    QTest::newRow("beta build") << VersionNumber(5, 2, 4, 1003);
    QTest::newRow("beta flag") << VersionNumber(5, 2, 4, 7, true, false);
    QTest::newRow("early release") << VersionNumber(5, 2, 4, 7, false, true);
    QTest::newRow("both flags") << VersionNumber(5, 2, 4, 7, true, true);
  }
  void versionTextReadsBackToTheSameVersion() {
    QFETCH(VersionNumber, version);
    // The last three rows differ only in their flags, so a text that dropped those would not read
    // back as equal.
    QVERIFY(VersionNumber::FromText(DixVersionText(version)) == version);
  }

  void aCutFileIsAnEndOfFileError_data() {
    QTest::addColumn<QString>("field");
    // Added to the start of the field to get the length that is kept. The version starts at byte
    // 4, so 3 into it leaves 7 bytes: "5" whole and half of the next unit.
    QTest::addColumn<int>("into");
    QTest::newRow("empty file") << "mark" << 0;
    QTest::newRow("in the mark") << "mark" << 1;
    QTest::newRow("before the file value") << "file value" << 0;
    QTest::newRow("in the file value") << "file value" << 1;
    QTest::newRow("before the version") << "version" << 0;
    QTest::newRow("in a version unit") << "version" << 3;
    // Two bytes before the entry count lies the zero unit that ends the version, so here the text
    // is complete but unterminated.
    QTest::newRow("version without its end") << "entry count" << -2;
    QTest::newRow("before the entry count") << "entry count" << 0;
    QTest::newRow("entry count without its end") << "character count" << -2;
    QTest::newRow("before the character count") << "character count" << 0;
    QTest::newRow("in the character count") << "character count" << 1;
    QTest::newRow("before the offsets") << "offsets" << 0;
    QTest::newRow("in the offsets") << "offsets" << 5;
    QTest::newRow("before the first reserved") << "first reserved" << 0;
    QTest::newRow("in the first reserved") << "first reserved" << 15;
    QTest::newRow("before the ids") << "ids" << 0;
    QTest::newRow("in the ids") << "ids" << 7;
    QTest::newRow("before the second reserved") << "second reserved" << 0;
    QTest::newRow("in the second reserved") << "second reserved" << 1;
    QTest::newRow("before the pool") << "pool" << 0;
    QTest::newRow("in the pool") << "pool" << 5;
    QTest::newRow("last unit of the pool missing") << "end" << -2;
    QTest::newRow("last byte missing") << "end" << -1;
  }
  void aCutFileIsAnEndOfFileError() {
    QFETCH(QString, field);
    QFETCH(int, into);
    QMap<QString, int> starts;
    const DixImage image = GoodImage(true, &starts);
    // Catches a misspelt field name, for which the lookup below would quietly insert 0 and cut at
    // the wrong place.
    QVERIFY(starts.contains(field));
    const QString path = Path("cut.dix");
    WriteEnciphered(path, image.data.left(starts[field] + into), DixKey());
    Translator t;
    // An entry from before the read shows that a failure neither adds to the table nor clears it.
    t.Add("kept", 1);
    const Error e = Read(t, path);
    QVERIFY2(e.IsCode(DixCodes::EndOfFile), qPrintable(Describe(e)));
    QCOMPARE(e.Detail(), String(QFileInfo(path).absoluteFilePath()));
    // Nothing of a broken file gets into the table.
    QCOMPARE(t.Count(), 1);
    QCOMPARE(t.TextAt(0), String("kept"));
  }

  // Tries every length from 0 to 97 of the 98-byte big-endian image, so cuts between and inside
  // all fields are covered in the other byte order too.
  void everyShorterFileFails() {
    const QByteArray full = GoodImage(false).data;
    const QString path = Path("prefix.dix");
    for (int n = 0; n < full.size(); ++n) {
      WriteEnciphered(path, full.left(n), DixKey());
      Translator t;
      const Error e = Read(t, path);
      QVERIFY2(e.IsCode(DixCodes::EndOfFile), qPrintable(QString("%1 bytes").arg(n)));
      QCOMPARE(t.Count(), 0);
    }
  }

  void damagedTablesAreRefused_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<int>("code");
    // The counts are passed as text, apart from the real offsets and pool, so they can contradict
    // what the file holds.
    auto image = [](const QString& n, const QString& m, QVector<int> offsets,
                    const QString& pool) {
      DixImage i;
      i.Mark().U16(0).Text("5.2.4.5").Text(n).Text(m);
      for (int o : offsets) i.I32(o);
      i.Reserved();
      for (int k = 0; k < offsets.size(); ++k) i.I32(k + 1);
      i.Reserved();
      // Written unit by unit without a closing zero, unlike Text, so a row can leave the last text
      // unterminated.
      for (QChar c : pool) i.U16(c.unicode());
      return i.data;
    };
    // Four units: a, zero, b, zero. Valid offsets run from 0 to 3, so the offset 4 in the first
    // row is the first one outside.
    const QString ab = QString("a") + QChar(0) + "b" + QChar(0);
    const int damaged = DixCodes::ReadFailed;
    QTest::newRow("offset past the pool") << image("2", "4", {0, 4}, ab) << damaged;
    QTest::newRow("negative offset") << image("2", "4", {0, -1}, ab) << damaged;
    QTest::newRow("pool without final NUL")
        << image("2", "4", {0, 2}, QString("a") + QChar(0) + "bc") << damaged;
    QTest::newRow("entries without a pool") << image("1", "0", {0}, "") << damaged;
    QTest::newRow("negative entry count") << image("-1", "4", {}, ab) << int(DixCodes::NegativeCount);
    QTest::newRow("negative character count")
        << image("0", "-4", {}, "") << int(DixCodes::NegativeCount);
    // The number does not fit into 32 bits. It must be reported as running past the end of the
    // file, not wrap round to a small count.
    QTest::newRow("entry count beyond the file")
        << image("99999999999", "4", {0}, ab) << int(DixCodes::EndOfFile);
    QTest::newRow("character count beyond the file")
        << image("2", "1000000", {0, 2}, ab) << int(DixCodes::EndOfFile);
    DixImage longVersion;
    // The text is properly ended, yet it must be refused as damaged: the reader limits how long a
    // version may be.
    longVersion.Mark().U16(0).Text(QString(5000, '5'));
    QTest::newRow("endless version text") << longVersion.data << damaged;
  }
  void damagedTablesAreRefused() {
    QFETCH(QByteArray, plain);
    QFETCH(int, code);
    const QString path = Path("damaged.dix");
    WriteEnciphered(path, plain, DixKey());
    Translator t;
    const Error e = Read(t, path);
    QVERIFY2(e.IsCode(code), qPrintable(Describe(e)));
    QCOMPARE(t.Count(), 0);
  }

  // Neither "none" nor an empty text is a number. Both count as 0, so no offsets, ids or pool
  // follow and the two reserved blocks complete a valid, empty file.
  void unreadableCountsAreZero() {
    DixImage i;
    i.Mark().U16(0).Text("5.2.4.5").Text("none").Text("").Reserved().Reserved();
    const QString path = Path("zero.dix");
    WriteEnciphered(path, i.data, DixKey());
    Translator t;
    const Error e = Read(t, path);
    QVERIFY2(e.IsOk(), qPrintable(Describe(e)));
    QCOMPARE(t.Count(), 0);
  }

  void aMissingFileIsAMissingFileError() {
    Translator t;
    // No test in this class may write this name, since they all share the folder.
    const Error e = Read(t, Path("nothing.dix"));
    QVERIFY(e.IsCode(357));
  }

  void languageFilesLieInResourcesBesideTheProgramsFolder() {
    // Only the folder is made, not the program in it, so the result must come from the path alone:
    // one level up from game/bin and then into Resources.
    QDir().mkpath(Path("game/bin"));
    TranslatorParms parms;
    parms.exePath = Path("game/bin/Tesselmarquin");
    QCOMPARE(DixFolder(parms), QDir(Path("game")).absolutePath() + "/Resources");
    QCOMPARE(DixFileInfo(parms, "DE5", "es").absoluteFilePath(),
             QDir(Path("game")).absolutePath() + "/Resources/DE5es.dix");
    QCOMPARE(DixFileName("DE5", "en"), String("DE5en.dix"));
  }

  // With exePath empty the folder of the running test program takes its place, again with
  // Resources beside it.
  void withoutAPathTheExecutablesFolderCounts() {
    TranslatorParms parms;
    QDir up(QCoreApplication::applicationDirPath());
    up.cdUp();
    QCOMPARE(DixFolder(parms), up.absolutePath() + "/Resources");
  }

  void readDixTakesTheFirstLanguageWhoseFileExists_data() {
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QString>("present");  // languages with a file
    QTest::addColumn<QString>("expectedTried");
    QTest::addColumn<QString>("expectedText");
    QTest::newRow("preferred present") << "es" << "en,es" << "es" << "text es";
    QTest::newRow("preferred missing, first offered missing, second present")
        << "fr" << "es" << "es" << "text es";
    QTest::newRow("preferred missing, first offered present") << "fr" << "en,es" << "en"
                                                              << "text en";
    // With no file at all, the language reported as tried is the last one offered.
    QTest::newRow("none present") << "fr" << "" << "es" << "";
  }
  void readDixTakesTheFirstLanguageWhoseFileExists() {
    QFETCH(QString, preferred);
    QFETCH(QString, present);
    QFETCH(QString, expectedTried);
    QFETCH(QString, expectedText);
    // A new folder for each row, so files written for one row cannot be found by the next.
    QTemporaryDir game;
    TranslatorParms parms;
    parms.exePath = game.filePath("bin/Tesselmarquin");
    parms.language = preferred;
    // The order of these calls matters: after the preferred language the offered ones are tried as
    // they were added, English before Spanish.
    parms.AddOffered("en", "English");
    parms.AddOffered("es", "Español");
    // Skipping empty parts makes an empty list stand for no files; otherwise it would yield one
    // language with an empty name.
    for (const QString& language : present.split(',', Qt::SkipEmptyParts)) {
      Translator table;
      table.Add("text " + language, 1);
      QDir().mkpath(game.filePath("Resources"));
      QVERIFY(WriteDixFile(table, DixFileInfo(parms, "DE5", language).absoluteFilePath(), DixKey(),
                           kVersion)
                  .Check());
    }
    Translator t;
    String tried;
    Error e = ReadDix(t, parms, "DE5", kVersion, &tried);
    QCOMPARE(tried, String(expectedTried));
    if (expectedText.isEmpty()) {
      QVERIFY(e.IsCode(DixCodes::NoFile));
      QCOMPARE(e.Detail(), String("Could not find any DIX file"));
      e.MarkSeen();
      QCOMPARE(t.Count(), 0);
    } else {
      QVERIFY(e.Check());
      // Each text names its language, so this shows which file was really read and not only which
      // one was reported.
      QCOMPARE(LookupText(&t, 0, 1), String(expectedText));
    }
  }

  void loadTranslatorInstallsANewTableAlsoWhenReadingFails_data() {
    QTest::addColumn<QString>("fileVersion");  // empty: no file
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("texts");
    QTest::newRow("file of the program's version") << "5.2.4.5" << 0 << 1;
    QTest::newRow("no file") << "" << int(DixCodes::NoFile) << 0;
    QTest::newRow("file of another version") << "5.2.4.6" << int(DixCodes::Mismatch) << 0;
  }
  void loadTranslatorInstallsANewTableAlsoWhenReadingFails() {
    QFETCH(QString, fileVersion);
    QFETCH(int, code);
    QFETCH(int, texts);
    QTemporaryDir game;
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    app.version = kVersion;
    app.editionCode = "DE5";
    app.translatorParms.exePath = game.filePath("bin/Tesselmarquin");
    app.translatorParms.language = "es";
    // Must be on before loading, because the log is searched for the language afterwards, in the
    // failing rows too.
    app.Log().SetLogging(true);
    if (!fileVersion.isEmpty()) {
      Translator table;
      table.Add("Hola", 1);
      QDir().mkpath(game.filePath("Resources"));
      QVERIFY(WriteDixFile(table, game.filePath("Resources/DE5es.dix"), DixKey(),
                           VersionNumber::FromText(fileVersion))
                  .Check());
    }
    // The application starts with a table of one entry. In the failing rows a count of 0
    // afterwards proves that a new, empty table replaced it.
    app.SetTranslator(new Translator);
    app.GetTranslator()->Add("old", 1);

    Error e = LoadTranslator(app);
    e.MarkSeen();
    QVERIFY2(e.IsCode(code), qPrintable(Describe(e)));
    QVERIFY(app.GetTranslator() != nullptr);
    QCOMPARE(app.GetTranslator()->Count(), texts);
    if (texts) QCOMPARE(Tr(1), String("Hola"));
    QVERIFY(app.Log().Text().contains("TrLang:es"));

    // The row's folder is removed when game goes out of scope, so the application gives up the
    // table and the path that came from it.
    app.SetTranslator(nullptr);
    app.translatorParms.exePath.clear();
    app.translatorParms.language.clear();
    app.editionCode.clear();
  }
};

// The include that follows brings in the meta-object code, which is needed here because the
// Q_OBJECT class is defined in a source file and not in a header.
ZE4_TEST(TestDix)
#include "test_Dix.moc"
