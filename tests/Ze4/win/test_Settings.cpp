/*
 * Runs the settings functions against real files in temporary folders, mostly by writing through
 * one store and reading back what is there. initTestCase redirects the QSettings scopes before a
 * test opens a store by organisation and application; other stores are opened by path. The tests
 * share the folder home, so they keep to file names of their own, and data rows that would meet in
 * one file clear it first or carry their tag in the name. The clock source is shared by the
 * process and is reset after each test.
 */
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/sys/TextScrambler.h"
#include "Ze4/win/shell/Settings.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"

class TestSettings : public QObject {
  Q_OBJECT

  QTemporaryDir home;

  QString Path(const QString& name) const { return home.filePath(name); }

 private slots:
  // Every scope the stores could reach lives in the temporary folder, so no
  // test touches the real user's settings.
  void initTestCase() {
    QVERIFY(home.isValid());
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      // setPath affects only QSettings objects made after it, so this has to happen before the
      // first store is opened.
      QSettings::setPath(format, QSettings::UserScope, Path("user"));
      QSettings::setPath(format, QSettings::SystemScope, Path("system"));
    }
  }

  // The clock source set by a test refers to a local variable of that test, so it must be gone
  // before anything else asks for the time. Qt Test calls this after a failed check as well.
  void cleanup() { DateTime::SetNowSource(nullptr); }

  // A value written into a group comes back from a freshly opened store of
  // either form.
  void valuesSurviveReopening_data() {
    QTest::addColumn<bool>("ini");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("native number") << false << QVariant(42) << "42";
    QTest::newRow("native text") << false << QVariant("hello world") << "hello world";
    QTest::newRow("native list") << false << QVariant(QStringList{"a", "b"}) << "a,b";
    QTest::newRow("ini number") << true << QVariant(-7) << "-7";
    QTest::newRow("ini text") << true << QVariant("x=y;z") << "x=y;z";
    QTest::newRow("ini list") << true << QVariant(QStringList{"a", "b"}) << "a,b";
  }
  void valuesSurviveReopening() {
    QFETCH(bool, ini);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    const QString tag = QTest::currentDataTag();
    {
      // The inner scope destroys the first store before the second is opened, so the value has to
      // come from the file. The tag keeps the rows apart: "ini text" gives the application name
      // RoundTripini_text.
      Settings store("Org", String("RoundTrip" + QString(tag).replace(' ', '_')), true, ini);
      WriteSetting(store, "grp", "key", Value(value));
      SyncSettings(store);
      // Shows that the redirection works and that the file is not among the user's real settings.
      QVERIFY2(SettingsFileName(store).startsWith(Path("user")),
               qPrintable(SettingsFileName(store)));
    }
    Settings store("Org", String("RoundTrip" + QString(tag).replace(' ', '_')), true, ini);
    QVERIFY(HasSetting(store, "grp", "key"));
    QCOMPARE(ReadSettingText(store, "grp", "key"), String(text));
    // An INI file gives a number back as text, so both sides are compared as strings: -7 matches
    // "-7".
    QCOMPARE(ReadSetting(store, "grp", "key").variant.toString(), value.toString());
    QVERIFY(ReadSettingValue(store, "grp/missing").IsEmpty());
  }

  // A key that only the organisation-wide or the system-wide file holds stays
  // missing: nothing is looked up in other scopes.
  void missingKeysAreNotLookedUpElsewhere_data() {
    QTest::addColumn<bool>("ini");
    QTest::newRow("native") << false;
    QTest::newRow("ini") << true;
  }
  void missingKeysAreNotLookedUpElsewhere() {
    QFETCH(bool, ini);
    const auto format = ini ? QSettings::IniFormat : QSettings::NativeFormat;
    {
      // Both writers are destroyed at the end of this block, which writes their values to disk
      // before the stores below look for them.
      QSettings orgWide(format, QSettings::UserScope, "FbOrg");
      orgWide.setValue("orgOnly", 1);
      QSettings system(format, QSettings::SystemScope, "FbOrg", "FbApp");
      system.setValue("systemOnly", 2);
    }
    // A plain QSettings would find both, which makes the check meaningful.
    QSettings plain(format, QSettings::UserScope, "FbOrg", "FbApp");
    // QSettings has its fallbacks on by default: it looks in the organisation-wide file and then
    // in the system scope.
    QVERIFY(plain.contains("orgOnly") && plain.contains("systemOnly"));

    Settings store("FbOrg", "FbApp", true, ini);
    QVERIFY(!HasSetting(store, "", "orgOnly"));
    QVERIFY(!HasSetting(store, "", "systemOnly"));
    QCOMPARE(ReadSettingText(store, "orgOnly"), String());
  }

  void numberedEntriesTakeTheFirstFreeNumber_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty group") << QStringList() << "1";
    QTest::newRow("1 and 2") << QStringList{"1", "2"} << "3";
    // The gap row rules out other ways of counting: one more than the number of entries would be 3
    // and overwrite an entry, one more than the highest would be 4.
    QTest::newRow("gap") << QStringList{"1", "3"} << "2";
  }
  void numberedEntriesTakeTheFirstFreeNumber() {
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    Settings store(Path("numbered.ini"), true);
    // The rows share numbered.ini, so entries of the row before must go or they would take up
    // numbers.
    store.remove("");
    for (const QString& key : existing) WriteSetting(store, "list", key, Value("old"));
    QCOMPARE(AppendNumberedSetting(store, "list", Value("new")), String(expected));
    QCOMPARE(ReadSettingText(store, "list", expected), String("new"));
    // Appending must leave the entries that were already there untouched.
    for (const QString& key : existing) QCOMPARE(ReadSettingText(store, "list", key), String("old"));
  }

  void groupsListAndRemoveTheirKeys() {
    Settings store(Path("groups.ini"), true);
    WriteSetting(store, "top", "a", Value(1));
    WriteSetting(store, "top", "b", Value(2));
    WriteSetting(store, "top/inner", "c", Value(3));
    WriteSetting(store, "other", "d", Value(4));

    // The list starts with an entry of its own to show that ReadSettingKeys adds to it and does
    // not replace it. Nested keys come back relative to the group, so top/inner/c is listed as
    // inner/c.
    QStringList keys{"before"};
    ReadSettingKeys(store, "top", keys);
    // Sorted because the comparison should not depend on the order in which the store lists its
    // keys.
    keys.sort();
    QCOMPARE(keys, (QStringList{"a", "b", "before", "inner/c"}));
    QStringList groups;
    ReadSettingGroups(store, "top", groups);
    QCOMPARE(groups, QStringList{"inner"});

    RemoveGroupKey(store, "top", "a");
    QVERIFY(!HasSetting(store, "top", "a"));
    QVERIFY(HasSetting(store, "top", "b"));
    // Given the name of a group, this removes nested groups too, while the sibling group "other"
    // stays.
    RemoveSetting(store, "top");
    QVERIFY(!HasSetting(store, "top/inner", "c"));
    QVERIFY(HasSetting(store, "other", "d"));
    SetSettingValue(store, "plain", QVariant("v"));
    QCOMPARE(ReadSettingText(store, "plain"), String("v"));
  }

  // The created common file and folder may be read by every account but
  // written by no other one.
  void commonSettingsAreNeverWorldWritable() {
    const QString folder = Path("common/data/Maker");
    std::unique_ptr<Settings> common;
    Error result = OpenCommonSettings(folder, "Puzzler", common);
    QVERIFY(result.Check());
    QVERIFY(common);
    const QString file = folder + "/Puzzler.ini";
    QCOMPARE(SettingsFileName(*common), String(file));
    QVERIFY(QFileInfo(file).isFile());
    const auto filePerms = QFile::permissions(file);
    QVERIFY(!(filePerms & QFileDevice::WriteOther));
    QVERIFY(filePerms & QFileDevice::ReadOther);
    QVERIFY(filePerms & QFileDevice::WriteOwner);
    // The folder levels do not exist before the call, so the ones made on the way to the last are
    // checked as well.
    for (const QString& level : {folder, Path("common/data"), Path("common")})
      QVERIFY2(!(QFile::permissions(level) & QFileDevice::WriteOther), qPrintable(level));

    WriteSetting(*common, "defs", "k", Value("1"));
    SyncSettings(*common);
    // Lets go of the first store, so that the second opening has to find the existing file and
    // keep its content.
    common.reset();
    QVERIFY(OpenCommonSettings(folder, "Puzzler", common).Check());
    QCOMPARE(ReadSettingText(*common, "defs", "k"), String("1"));
  }

  void commonSettingsReportAFolderThatCannotBeMade() {
    // A plain file stands where the parent folder would have to be, so making the subfolder fails
    // whatever rights the account has.
    ze4test::WriteFile(Path("blocker"));
    std::unique_ptr<Settings> common;
    Error result = OpenCommonSettings(Path("blocker/sub"), "Puzzler", common);
    QVERIFY(!result.Check());
    // Even on failure the caller gets a store object; only the returned Error tells that the
    // folder could not be made.
    QVERIFY(common);
  }

  void defaultSwitchFollowsTheSeed_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stored");
    // 15 is binary 1111, so bit 2 is set and the answer is 1. For a negative seed the bit is taken
    // from the magnitude and the answer turned round, so -15 gives 0 here and 1 for the clear bit
    // 4.
    QTest::newRow("bit set") << 15 << 2 << "x" << 1 << true;
    QTest::newRow("negative seed inverts") << -15 << 2 << "x" << 0 << true;
    QTest::newRow("bit clear") << 15 << 4 << "x" << 0 << true;
    QTest::newRow("negative, bit clear") << -15 << 4 << "x" << 1 << true;
    // 34 modulo 32 is 2, so this row answers like the first one.
    QTest::newRow("bit modulo 32") << 15 << 34 << "x" << 1 << true;
    // The magnitude of the lowest int, 2 to the power 31, fits only an unsigned number. Its bit 31
    // is set, and the negative sign turns the 1 into 0.
    QTest::newRow("lowest seed") << int(0x80000000) << 31 << "x" << 0 << true;
    // The digit after "!!!" is the answer, whatever the seed says: bit 2 of 15 alone would give 1.
    // Such a key is not stored, and text after the digit does not matter.
    QTest::newRow("forced 0") << 15 << 2 << "!!!0abc" << 0 << false;
    QTest::newRow("forced 1") << 0 << 2 << "!!!1" << 1 << false;
    // With an empty key the seed still decides, bit 0 of 15 being set, but nothing is written.
    QTest::newRow("empty key") << 15 << 0 << "" << 1 << false;
  }
  void defaultSwitchFollowsTheSeed() {
    QFETCH(int, seed);
    QFETCH(int, bit);
    QFETCH(QString, key);
    QFETCH(int, answer);
    QFETCH(bool, stored);
    Settings common(Path("defs.ini"), true);
    // The rows share defs.ini, and a key left by an earlier row would show up in the list of
    // stored keys below.
    common.remove("");
    QCOMPARE(DefaultSwitch(common, seed, bit, key), answer);
    QStringList keys;
    ReadSettingKeys(common, "defs", keys);
    QCOMPARE(keys, stored ? QStringList{key} : QStringList());
    if (stored) QCOMPARE(ReadDefaultSwitch(common, key), answer);
  }

  // Once decided, a switch keeps its value though the seed changes.
  void defaultSwitchKeepsItsFirstAnswer() {
    Settings common(Path("defs-keep.ini"), true);
    QCOMPARE(DefaultSwitch(common, 15, 2, "keep"), 1);
    // On its own the seed -15 gives 0 for bit 2, so the 1 can only come from the stored answer.
    QCOMPARE(DefaultSwitch(common, -15, 2, "keep"), 1);
    QCOMPARE(ReadDefaultSwitch(common, "never"), 0);
  }

  void lastTimeAnswersTheMillisecondsSince() {
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0, 0, 100));
    QDateTime now = start;
    // Captured by reference, so assigning to now below moves the clock that the settings functions
    // see.
    DateTime::SetNowSource([&now] { return now; });
    Settings store(Path("time.ini"), true);
    WriteLastTime(store, "seen");
    // The stamp is date, time and milliseconds without separators: 2026-03-01 10:00:00.100 becomes
    // 20260301, 100000 and 100.
    QCOMPARE(ReadSettingText(store, "LastTime", "seen"), String("20260301100000100"));
    now = start.addMSecs(2750);
    QCOMPARE(ReadLastTime(store, "seen").Ms(), qint64(2750));
    QCOMPARE(ReadLastTime(store, "never").Ms(), qint64(0));
    WriteSetting(store, "LastTime", "garbled", Value("yesterday"));
    // A stamp that cannot be read counts like a missing one and gives 0 instead of an error.
    QCOMPARE(ReadLastTime(store, "garbled").Ms(), qint64(0));
  }

  // The first record of the process replaces what an earlier run left.
  void debugInfoStartsAfreshEachProcess() {
    Settings store(Path("debug.ini"), true);
    WriteSetting(store, "DebugInfo", "7", Value("old"));
    // The numbering belongs to the process, so the keys 0 and 1 expected below require that
    // nothing has recorded debug info earlier in this test process. The old key 7 must disappear
    // with this call.
    RecordDebugInfo(store, String("load"), String("12ms"));
    // The byte array form is read as UTF-8: the bytes c3 a4 become a single character.
    RecordDebugInfo(store, QByteArray("sc\xc3\xa4n"), QByteArray("3"));
    QStringList keys;
    ReadSettingKeys(store, "DebugInfo", keys);
    keys.sort();
    QCOMPARE(keys, (QStringList{"0", "1"}));
    QCOMPARE(ReadSettingText(store, "DebugInfo", "0"), String("load-12ms"));
    QCOMPARE(ReadSettingText(store, "DebugInfo", "1"), String(QString::fromUtf8("sc\xc3\xa4n-3")));
  }

  void developerMarkerNeedsTheLockNumber_data() {
    QTest::addColumn<bool>("writeFile");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("setting");  // empty: no lock setting
    QTest::addColumn<bool>("present");
    QTest::newRow("no file") << false << 0 << "" << false;
    QTest::newRow("wrong number") << true << 1234 << "" << false;
    QTest::newRow("lock number") << true << int(DefaultDeveloperLock) << "" << true;
    QTest::newRow("number of the setting") << true << 1234 << "1234" << true;
    // A readable setting replaces the built-in number and does not add a second valid one, so the
    // built-in number fails here.
    QTest::newRow("built-in number, other setting") << true << int(DefaultDeveloperLock) << "1234"
                                                    << false;
    // "x" is no number, so the lock falls back to DefaultDeveloperLock.
    QTest::newRow("unreadable setting") << true << int(DefaultDeveloperLock) << "x" << true;
  }
  void developerMarkerNeedsTheLockNumber() {
    QFETCH(bool, writeFile);
    QFETCH(int, number);
    QFETCH(QString, setting);
    QFETCH(bool, present);
    QTemporaryDir docs;
    QSettings store(docs.filePath("settings.ini"), QSettings::IniFormat);
    if (!setting.isEmpty()) store.setValue("developerLock", setting);
    const qint32 lock = DeveloperLockNumber(&store);
    const QString path =
        docs.filePath(UnscrambleLiteral(StoredLiterals::DeveloperMarkerFile));
    QVERIFY(!QFileInfo(path).fileName().isEmpty());
    if (writeFile) {
      // The scope ends before the lookup, so the number is on disk by the time the marker is
      // searched for.
      QSettings file(path, QSettings::IniFormat);
      file.setValue("0", number);
    }
    DeveloperMarker marker;
    QCOMPARE(HasDeveloperMarker(marker, docs.path(), lock), present);
    // Looked up once: removing the file later changes nothing.
    QFile::remove(path);
    // The marker object keeps the first answer, so the same object must be passed again for this
    // to hold.
    QCOMPARE(HasDeveloperMarker(marker, docs.path(), lock), present);
  }

  void developerMachineIdIsWrittenOnlyWithTheMarker() {
    QTemporaryDir docs;
    const QString path =
        docs.filePath(UnscrambleLiteral(StoredLiterals::DeveloperMarkerFile));
    DeveloperMarker absent;
    // Without the marker file the call must fail and, as the next check shows, must not create the
    // file itself.
    QVERIFY(!WriteDeveloperMachineId(absent, docs.path(), "ab12"));
    QVERIFY(!QFileInfo::exists(path));
    {
      QSettings file(path, QSettings::IniFormat);
      file.setValue("0", int(DefaultDeveloperLock));
    }
    // A new object is needed, because the one above has already settled that there is no marker.
    DeveloperMarker marker;
    QVERIFY(WriteDeveloperMachineId(marker, docs.path(), "ab12"));
    QCOMPARE(marker.machineText, String("ab12"));
    // The machine id goes under key 1 of the marker file, beside the lock number under key 0.
    QSettings file(path, QSettings::IniFormat);
    QCOMPARE(file.value("1").toString(), QString("ab12"));
  }
};

ZE4_TEST(TestSettings)
#include "test_Settings.moc"
