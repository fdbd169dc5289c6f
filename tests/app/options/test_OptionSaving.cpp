#include <QtTest/QtTest>

#include "app/options/GlobalOptions.h"
#include "app/options/UserOptions.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

namespace {
// The user's options as the application holds them: write-through, read.
struct ReadUserOptions {
  explicit ReadUserOptions() {
    options.SetWriteAtOnce();
    options.ReadAll();
  }
  UserOptions options;
};

Option* ByKey(Options& container, const QByteArray& key) {
  for (int i = 0; i < container.Count(); ++i)
    if (container.At(i)->settingsName == key) return static_cast<Option*>(container.At(i));
  return nullptr;
}
}  // namespace

class TestOptionSaving : public QObject {
  Q_OBJECT

 private slots:
  // A value is written when it is no longer the default and not empty, or
  // when its key is already there; a switch as 0 or 1, anything else as
  // text. Each change of a user option is on disk before the setter returns.
  void aChangeIsWrittenByTheRule_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("ini");  // the settings before the start
    QTest::addColumn<QVariant>("set");
    QTest::addColumn<QVariant>("written");  // invalid: no key in the file
    const QByteArray none;
    QTest::newRow("switch on") << QByteArray("hideAcBar") << none << QVariant(1) << QVariant("1");
    QTest::newRow("switch 2 is on")
        << QByteArray("hideAcBar") << none << QVariant(2) << QVariant("1");
    QTest::newRow("switch text is its int")
        << QByteArray("hideAcBar") << none << QVariant("yes") << QVariant("0");
    QTest::newRow("switch back to its default is still written")
        << QByteArray("completedSave") << none << QVariant(1) << QVariant("1");
    QTest::newRow("switch off over a stored on")
        << QByteArray("hideAcBar") << QByteArray("[General]\nhideAcBar=1\n") << QVariant(0)
        << QVariant("0");
    QTest::newRow("text") << QByteArray("bkgImageFile") << none << QVariant("/a/b.png")
                          << QVariant("/a/b.png");
    QTest::newRow("an int goes as text")
        << QByteArray("scatterFlagsCtl") << none << QVariant(5) << QVariant("5");
    QTest::newRow("the default text, chosen")
        << QByteArray("soundVolume") << none << QVariant("50") << QVariant("50");
    QTest::newRow("empty text, key absent")
        << QByteArray("bkgImageFile") << none << QVariant("") << QVariant();
    QTest::newRow("empty text over a stored one")
        << QByteArray("bkgImageFile") << QByteArray("[General]\nbkgImageFile=/x.png\n")
        << QVariant("") << QVariant("");
    QTest::newRow("letter case of the key")
        << QByteArray("LastSavedGame") << none << QVariant("/g.save") << QVariant("/g.save");
  }
  void aChangeIsWrittenByTheRule() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, ini);
    QFETCH(QVariant, set);
    QFETCH(QVariant, written);
    SettingsWorld world(0, ini);
    ReadUserOptions user;
    Option* option = ByKey(user.options, key);
    QVERIFY(option);
    option->SetValue(Value(set));
    QCOMPARE(world.FileHas(key), written.isValid());
    QCOMPARE(world.FileValue(key).toString(), written.toString());
    QVERIFY(!option->Has(PropsOfId::StateDirty));
    QCOMPARE(world.changes, QList<int>{option->id.Get()});
  }

  // A list is a group named by the key, one settings key per entry, and
  // reads back entry by entry; a name without entry reads the option's own
  // value.
  void listsAreGroupsOfEntries() {
    SettingsWorld world(0, "[loadDefaultLevel]\nhex=2\n");
    {
      ReadUserOptions user;
      Option& level = user.options.loadDefaultLevel;
      QCOMPARE(level.ListEntry(String("hex")).variant.toString(), QString("2"));
      QCOMPARE(level.ListEntry(String("classic")).variant.toString(), QString(""));
      QCOMPARE(user.options.loadDefaultNoRotable.ListEntry(String("hex")).variant.toString(),
               QString("-1"));
      level.SetListEntry(String("classic"), Value(4));
      level.SetListEntry(String("hex"), Value(1));
      QCOMPARE(world.FileGroupKeys("loadDefaultLevel"), (QStringList{"classic", "hex"}));
      QCOMPARE(world.FileValue("loadDefaultLevel/classic").toString(), QString("4"));
      QCOMPARE(world.FileValue("loadDefaultLevel/hex").toString(), QString("1"));
      QCOMPARE(world.changes, (QList<int>{0, 0}));
      user.options.defaultBkg.SetListEntry(String("board"), Value("#102030"));
      QCOMPARE(world.FileValue("defaultBkg/board").toString(), QString("#102030"));
    }
    UserOptions next;
    next.ReadAll();
    QCOMPARE(next.loadDefaultLevel.ListEntry(String("classic")).variant.toString(), QString("4"));
    QCOMPARE(next.defaultBkg.ListEntry(String("board")).variant.toString(), QString("#102030"));
  }

  // Without the application's write-through, only the options declared so
  // write at once; the others wait for SaveDirty, which the container also
  // runs when it goes.
  void declaredWriteThroughAloneWritesAtOnce() {
    SettingsWorld world;
    {
      UserOptions user;
      user.ReadAll();
      user.lastSavedGame.SetValue(Value("/g.save"));
      user.piecesPerGiftCreating.SetValue(Value("80"));
      QCOMPARE(world.FileValue("LastSavedGame").toString(), QString("/g.save"));
      QVERIFY(!world.FileHas("piecesPerGiftCreating"));
      QVERIFY(user.piecesPerGiftCreating.Has(PropsOfId::StateDirty));
      user.SaveDirty();
      world.User().sync();
      QCOMPARE(world.FileValue("piecesPerGiftCreating").toString(), QString("80"));
      user.mute.SetValue(Value(1));
    }
    world.User().sync();
    QCOMPARE(world.FileValue("mute").toString(), QString("1"));
  }

  void theApplicationMakesEveryUserOptionWriteThrough() {
    SettingsWorld world;
    UserOptions user;
    user.SetWriteAtOnce();
    for (int i = 0; i < user.Count(); ++i)
      QVERIFY2(user.At(i)->Flag(POIdParms::FlagSaveAtOnce), user.At(i)->settingsName.constData());
    GameOptions game;
    QVERIFY(!game.competition.Flag(POIdParms::FlagSaveAtOnce));
  }

  // Global options wait for the end of the run; a value found in the
  // settings is written back as it was, and one the settings lack is not
  // written at all.
  void globalOptionsAreWrittenByWriteAllOnly() {
    SettingsWorld world(0, "[General]\nVersionsInstalled=5.2.4.5 5.2.3\nZu4DirPuzzles=/p\n");
    GlobalOptions global;
    global.ReadAll();
    global.programLocation.SetValue(Value("/opt/tm/Tesselmarquin"));
    global.zu4ShareGallery.SetValue(Value(0));
    QVERIFY(!world.FileHas("ProgramLocation"));
    QVERIFY(!world.FileHas("Zu4ShareGallery"));
    QCOMPARE(world.changes, (QList<int>{0, 13001}));
    global.WriteAll();
    world.User().sync();
    QCOMPARE(world.FileValue("ProgramLocation").toString(), QString("/opt/tm/Tesselmarquin"));
    QCOMPARE(world.FileValue("Zu4ShareGallery").toString(), QString("0"));
    QCOMPARE(world.FileValue("VersionsInstalled").toString(), QString("5.2.4.5 5.2.3"));
    QCOMPARE(world.FileValue("Zu4DirPuzzles").toString(), QString("/p"));
    QVERIFY(!world.FileHas("DirData"));
    QCOMPARE(world.FileKeys().size(), 4);
  }
};

ZE4_TEST(TestOptionSaving)
#include "test_OptionSaving.moc"
