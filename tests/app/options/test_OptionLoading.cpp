/*
 * Feeds settings text to a SettingsWorld, lets option containers read it with ReadAll and compares
 * values and state flags afterwards. The world has to be set up before the containers read, since
 * it supplies the stored text, the application's log and the record of reported changes. One test
 * takes well-formed values, one runs through damaged files, and one uses a small container of its
 * own to reach an option without a key.
 */
#include <QtTest/QtTest>

#include "Ze4/win/shell/DebugLog.h"
#include "app/options/GlobalOptions.h"
#include "app/options/UserOptions.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

namespace {
// Each option is given its container as *this, which is how ReadAll reaches both. The empty first
// argument of the second one is its missing key.
class Keyless : public Options {
 public:
  Option named{"named", 1, 0, "n", *this};
  Option keyless{"", 2, 0, "kept", *this};
};
}  // namespace

class TestOptionLoading : public QObject {
  Q_OBJECT

 private slots:
  // Stored values arrive as the store gives them and count as chosen.
  void storedValuesAreTaken() {
    SettingsWorld world(0x9,
                        "[General]\nsoundVolume=70\nshowScore=2\nkwcloudOptout=1\nDirData=/d\n"
                        "piecesLevel=\"10,20,30\"\n");
    UserOptions user;
    GlobalOptions global;
    global.ReadAll();
    user.ReadAll();
    QCOMPARE(user.soundVolume.GetInt(), 70);
    QCOMPARE(user.showScore.GetInt(), 2);
    QVERIFY(user.kwcloudOptout.GetBool());
    QCOMPARE(user.piecesLevel.GetString(), String("10,20,30"));
    QCOMPARE(global.dirData.GetString(), String("/d"));
    QVERIFY(!user.soundVolume.Has(PropsOfId::StateDefault));
    QVERIFY(user.soundVolume.Has(PropsOfId::StateAssigned));
    // mute is not in the text above, yet it counts as assigned after ReadAll, so this state does
    // not prove that a value was stored.
    QVERIFY(user.mute.Has(PropsOfId::StateAssigned));
    // Loading must not be reported as a change by the user.
    QCOMPARE(world.changes, QList<int>());
  }

  // A damaged file still loads: what cannot be used keeps its default,
  // every other value is kept. A text that is no number stays as it is and
  // reads 0 through the number getters.
  void aDamagedFileLoads_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<int>("asInt");
    QTest::newRow("missing") << QByteArray("[General]\nmute=1\n") << QByteArray("soundVolume")
                             << "50" << 50;
    // The text replaces the default, so the number getter gives 0 and not the default 50.
    QTest::newRow("no number") << QByteArray("[General]\nsoundVolume=loud\n")
                               << QByteArray("soundVolume") << "loud" << 0;
    QTest::newRow("a group where a value belongs")
        << QByteArray("[soundVolume]\nleft=10\n") << QByteArray("soundVolume") << "50" << 50;
    QTest::newRow("a value where a group belongs")
        << QByteArray("[General]\nloadDefaultNoRotable=1\n") << QByteArray("loadDefaultNoRotable")
        << "-1" << -1;
    QTest::newRow("an invalid value") << QByteArray("[General]\nsoundVolume=@Invalid()\n")
                                      << QByteArray("soundVolume") << "50" << 50;
    QTest::newRow("an undecodable value")
        << QByteArray("[General]\nsoundVolume=@Variant(\\0\\0\\0\\x7f\\0)\n")
        << QByteArray("soundVolume") << "50" << 50;
    QTest::newRow("a broken line")
        << QByteArray("[General]\nsoundVolume\n=3\n") << QByteArray("soundVolume") << "50" << 50;
    QTest::newRow("a kind no option holds") << QByteArray("[General]\nsoundVolume=@Rect(1 2 3 4)\n")
                                            << QByteArray("soundVolume") << "50" << 50;
    QTest::newRow("bytes that are no line") << QByteArray("\x01\x02\xff\xfe\n[General]\nmute=1\n")
                                            << QByteArray("soundVolume") << "50" << 50;
    // QSettings splits an unquoted value at its commas into a list. The entries are joined again
    // with bare commas, so the blank before 20 is gone.
    QTest::newRow("a comma text without quotes") << QByteArray("[General]\npiecesLevel=10, 20,30\n")
                                                 << QByteArray("piecesLevel") << "10,20,30" << 0;
  }
  void aDamagedFileLoads() {
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, key);
    QFETCH(QString, asString);
    QFETCH(int, asInt);
    // The valid entry after the damaged text shows that reading goes on past the damage.
    SettingsWorld world(0, ini + "[General]\nghostTransparency=5\n");
    UserOptions user;
    user.ReadAll();
    Option* option = nullptr;
    for (int i = 0; i < user.Count(); ++i)
      if (user.At(i)->settingsName == key) option = static_cast<Option*>(user.At(i));
    QVERIFY(option);
    // A list option is read by entry. No row stores an entry named hex, so the option's own value
    // answers, such as -1 for loadDefaultNoRotable.
    const Value read =
        option->Flag(POIdParms::FlagList) ? option->ListEntry(String("hex")) : option->AsValue();
    QCOMPARE(read.variant.toString(), asString);
    QCOMPARE(option->GetInt(), asInt);
    QCOMPARE(user.ghostTransparency.GetInt(), 5);
  }

  // An option without a key reads nothing and says so in the log.
  void anOptionWithoutKeyIsLogged() {
    SettingsWorld world(0, "[General]\nnamed=stored\n");
    // Logging is switched on before ReadAll, because the message checked below is written during
    // the reading.
    world.App().Log().SetLogging(true);
    Keyless keyless;
    keyless.ReadAll();
    QCOMPARE(keyless.named.GetString(), String("stored"));
    QCOMPARE(keyless.keyless.GetString(), String("kept"));
    // The option without a key keeps both its value and its default state, while its neighbour is
    // read normally.
    QVERIFY(keyless.keyless.Has(PropsOfId::StateDefault));
    QVERIFY(world.App().Log().Text().contains("NameInSettings  unknown (yet)"));
  }
};

ZE4_TEST(TestOptionLoading)
#include "test_OptionLoading.moc"
