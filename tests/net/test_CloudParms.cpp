/*
 * Tests the parameter object of a web request by itself, with nothing sent. Its start values come
 * from the application's run counters and the current user options; its keys form the query text,
 * plain or enciphered; reply text, headers and errors are put in by hand and read back. The cases
 * about start values need a SettingsWorld and options made current before the parameters are
 * initialized, and the rest work on a bare CloudParms. Key and reply item names are matched in any
 * letter case, header names exactly.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Codec.h"
#include "app/options/UserOptions.h"
#include "net/Cloud.h"
#include "net/CloudParms.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

namespace {
// The application's run counters at the given values for one test, through
// the counters' own start-up reading; put back afterwards.
class RunCounters {
 public:
  // Reads the old counts before Restart overwrites them, since the destructor feeds them back
  // through the same path.
  RunCounters(AppRuns& runs, int count, int reruns) : runs(runs) {
    oldRuns = runs.Runs();
    oldReruns = runs.Reruns();
    Restart(count, reruns);
  }
  ~RunCounters() { Restart(oldRuns, oldReruns); }

 private:
  // Writes a store that looks like the one left by the previous start and lets the counters read
  // it. Start counts the new start itself, so the store holds one less: for a count of 10 it holds
  // 9, and Runs() then gives 10. The re-runs are stored as they are.
  void Restart(int count, int reruns) {
    // Declared before the settings object so that it is destroyed after it: QSettings may still
    // write its file on destruction, and the directory must exist until then.
    QTemporaryDir dir;
    QSettings store(dir.filePath("runs.ini"), QSettings::IniFormat);
    store.setValue("runv", QString(runs.Version()));
    store.setValue("runs", count - 1);
    store.setValue("reruns", reruns);
    store.setValue("running", 0);
    runs.Start(&store);
    // The counters must not keep a store that goes now.
    runs.Start(nullptr);
  }

  // A reference, so the counters must outlive this object; in a test it is declared after the
  // world that holds them.
  AppRuns& runs;
  int oldRuns = 0;
  int oldReruns = 0;
};
}  // namespace

class TestCloudParms : public QObject {
  Q_OBJECT

 private slots:
  // "(" for the detailed form, "*" for the plain one, the number of starts,
  // the re-runs behind "x" in the detailed form only, the extra text behind
  // ".". The opt-out of the web service clears the detailed flag but leaves
  // the descriptor as asked.
  void requestsStartFromTheGamesParameters_data() {
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("reruns");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("optOut");
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<bool>("detailedFlag");
    QTest::newRow("detailed") << true << 10 << 2 << "abc" << false << "(10x2.abc" << true;
    QTest::newRow("plain") << false << 10 << 2 << "abc" << false << "*10.abc" << false;
    // A zero count writes no "x0", and an empty extra text writes no "." either.
    QTest::newRow("no re-runs") << true << 3 << 0 << "" << false << "(3" << true;
    // Five re-runs are set, yet the plain form does not show them.
    QTest::newRow("plain, no extra") << false << 1 << 5 << "" << false << "*1" << false;
    // The descriptor still opens with "(" although the flag ends up cleared, so the two must not
    // be derived from each other.
    QTest::newRow("opted out") << true << 10 << 2 << "abc" << true << "(10x2.abc" << false;
    QTest::newRow("opted out, plain") << false << 7 << 0 << "e" << true << "*7.e" << false;
  }
  void requestsStartFromTheGamesParameters() {
    QFETCH(bool, detailed);
    QFETCH(int, runs);
    QFETCH(int, reruns);
    QFETCH(QString, extra);
    QFETCH(bool, optOut);
    QFETCH(QString, descriptor);
    QFETCH(bool, detailedFlag);
    // The opt-out goes in as settings text here and reaches the request through ReadAll, so the
    // reading of the option is covered too.
    SettingsWorld world(0, optOut ? "[General]\nkwcloudOptout=1\n" : "");
    RunCounters counters(world.App().appRuns, runs, reruns);
    // Confirms that the counters kept the wanted values after the store was taken away, before the
    // descriptor relies on them.
    QCOMPARE(world.App().appRuns.Runs(), runs);
    QCOMPARE(world.App().appRuns.Reruns(), reruns);
    UserOptions user;
    user.ReadAll();
    UserOptions::SetCurrent(&user);
    // Whatever the parameters held before, the request starts afresh.
    CloudParms parms(5);
    // Set to the opposite of what is asked for so that a stale value would show: the plain rows
    // begin with the flag set and must end with it clear. The kind likewise begins at 5 and must
    // become 0.
    parms.SetDetailed(!detailed);
    if (detailed)
      CloudParms::InitForAppDetailed(parms, String(extra));
    else
      CloudParms::InitForApp(parms, String(extra));
    QCOMPARE(parms.Kind(), 0);
    QCOMPARE(QString(parms.ExtraText()), descriptor);
    QCOMPARE(parms.IsDetailed(), detailedFlag);
    // The options are local to this case and must not stay current after it.
    UserOptions::SetCurrent(nullptr);
  }

  // The run's options are the ones consulted, and only while they exist.
  void theRunsOptionsAreConsulted() {
    SettingsWorld world;
    CloudParms parms;
    {
      UserOptions user;
      UserOptions::SetCurrent(&user);
      // Set after the options became current, and still seen: the value is looked up when the
      // parameters are initialized, not when SetCurrent is called.
      user.kwcloudOptout.SetValue(Value(1));
      CloudParms::InitForAppDetailed(parms, String());
      QVERIFY(!parms.IsDetailed());
    }
    // Nobody cleared the pointer by hand; the end of the block destroyed the options and left none
    // current.
    QVERIFY(!UserOptions::Current());
    CloudParms::InitForAppDetailed(parms, String());
    // The same object had its flag cleared above. With no options to consult, the detailed start
    // sets it again.
    QVERIFY(parms.IsDetailed());
    QVERIFY(parms.IsApplyOnCreation());
  }

  // Each step starts from the entries "a:1", "U:abc", "c:3".
  void keysAreSetReplacedAndRemoved_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("found");
    // An empty value removes the entry, and "u" finds "U".
    QTest::newRow("removing in any case") << "u"
                                          << ""
                                          << "cmd,a:1,c:3"
                                          << "u"
                                          << "";
    // Removing an unknown key neither changes the list nor adds an empty entry.
    QTest::newRow("removing what is not there") << "zz"
                                                << ""
                                                << "cmd,a:1,U:abc,c:3"
                                                << "zz"
                                                << "";
    QTest::newRow("replacing keeps the place") << "U"
                                               << "x"
                                               << "cmd,a:1,U:x,c:3"
                                               << "u"
                                               << "x";
    // The entry keeps its position but takes the spelling of the latest call, so "U:abc" becomes
    // "u:x" between "a" and "c".
    QTest::newRow("the key takes the new letters") << "u"
                                                   << "x"
                                                   << "cmd,a:1,u:x,c:3"
                                                   << "U"
                                                   << "x";
    QTest::newRow("appending") << "d"
                               << "4"
                               << "cmd,a:1,U:abc,c:3,d:4"
                               << "d"
                               << "4";
    // Names are compared over their full length: "ud" is appended as a new entry and "U" keeps its
    // value.
    QTest::newRow("a longer key is another key") << "ud"
                                                 << "1"
                                                 << "cmd,a:1,U:abc,c:3,ud:1"
                                                 << "u"
                                                 << "abc";
  }
  void keysAreSetReplacedAndRemoved() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, query);
    QFETCH(QString, lookup);
    QFETCH(QString, found);
    CloudParms parms(0);
    parms.SetCommand("cmd").SetKey("a", "1").SetKey("U", "abc").SetKey("c", "3");
    parms.SetKey(key, value);
    QCOMPARE(QString(parms.PlainQuery()), query);
    QCOMPARE(QString(parms.GetKey(lookup)), found);
    // Must hold after each kind of change, removal included.
    QVERIFY(parms.HasWellFormedKeys());
  }

  // The reverse of the longer-key row: with just "ud" present, asking for "u" must not match its
  // beginning. An absent key has the index -1 and an empty value.
  void theValueOfAKeyIsItsOwn() {
    CloudParms parms(0);
    parms.SetKey("ud", "1");
    QCOMPARE(QString(parms.GetKey("u")), QString());
    QCOMPARE(parms.IndexOfKey("u"), -1);
    QCOMPARE(parms.IndexOfKey("UD"), 0);
    CloudParms none(0);
    none.SetCommand("s0");
    // The comma after the command stays even when no key follows.
    QCOMPARE(QString(none.PlainQuery()), QString("s0,"));
  }

  // "k1," and the cipher's text form of the query under the query key.
  void anEncipheredQueryRoundTrips() {
    CloudParms parms(0);
    parms.SetCommand("s1").SetKey("ap", "tm").SetKey("ru", Cloud::EncodeText("anna@x", 1));
    // Level 0 sends the query plain, level 1 enciphers the query, and level 2 the reply as well.
    parms.SetCipherLevel(1);
    QVERIFY(parms.IsEncipheredQuery() && !parms.IsEncipheredReply());
    const ByteArray key("query-key-17bytes");
    const String text = parms.QueryText(key);
    QVERIFY(text.startsWith("k1,"));
    // These characters from ordinary Base64 have meanings of their own in a URL, so the text form
    // has to do without them.
    QVERIFY(!text.contains('=') && !text.contains('+') && !text.contains('/'));
    Rc4State state;
    // Skips the three characters of "k1," and deciphers the rest with a fresh state, because RC4
    // has to begin its key stream at the same point as the enciphering did.
    QCOMPARE(QString::fromUtf8(Rc4Decrypt(&state, text.mid(3).toLatin1(), key, true)),
             QString(parms.PlainQuery()));
    parms.SetCipherLevel(0);
    QCOMPARE(QString(parms.QueryText(key)), QString(parms.PlainQuery()));
    parms.SetCipherLevel(2);
    QVERIFY(parms.IsEncipheredQuery() && parms.IsEncipheredReply());
  }

  void replyItemsAreFoundByName_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("second item") << "-ok:1-rd:x"
                                 << "rd"
                                 << "x";
    QTest::newRow("any case") << "-ok:1-rd:x"
                              << "RD"
                              << "x";
    QTest::newRow("first item") << "-ok:1-rd:x"
                                << "ok"
                                << "1";
    QTest::newRow("absent") << "-ok:1-rd:x"
                            << "si"
                            << "";
    // The value ends where the next item, "-tk:", begins, and the blanks on both sides are
    // dropped.
    QTest::newRow("blanks trimmed") << "-si: abc -tk:9"
                                    << "si"
                                    << "abc";
    // The first colon ends the name; the later ones, after "https" and before the port, belong to
    // the value.
    QTest::newRow("an address") << "-rd:https://h.example:8443/play.php"
                                << "rd"
                                << "https://h.example:8443/play.php";
  }
  void replyItemsAreFoundByName() {
    QFETCH(QString, reply);
    QFETCH(QString, name);
    QFETCH(QString, value);
    CloudParms parms(0);
    parms.SetReplyText(reply);
    QCOMPARE(QString(parms.GetReplyValue(name)), value);
  }

  // Exact names, searched from the last hit on and around once.
  void headersAreFoundFromTheLastHit() {
    CloudParms parms(0);
    parms.AddReplyHeader("Content-Type", "text/plain");
    parms.AddReplyHeader("file_size", "12");
    parms.AddReplyHeader("X", "1");
    // This hit is the second header, so finding "Content-Type" next requires the search to wrap
    // around to the start. The miss on "FILE_SIZE" goes around once and ends, and "X" is still
    // found after it.
    QCOMPARE(QString(parms.ReplyHeader("file_size")), QString("12"));
    QCOMPARE(QString(parms.ReplyHeader("Content-Type")), QString("text/plain"));
    QCOMPARE(QString(parms.ReplyHeader("FILE_SIZE")), QString());
    QCOMPARE(QString(parms.ReplyHeader("X")), QString("1"));
  }

  // The transport error comes first; with neither there is no failure. The
  // server's text is taken as it stands only at the announced length.
  void errorsOfTheExchange_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("asIs");
    QTest::addColumn<QString>("detail");
    QTest::newRow("announced length") << 3 << false << "abc";
    // "abc" has 3 characters but 4 were announced, so the text is quoted inside a message instead
    // of being shown as the server's own.
    QTest::newRow("another length") << 4 << false << "Unrecognized response \"abc\"";
    // The same mismatch is ignored when the caller asks for the text as it is.
    QTest::newRow("as it is") << 4 << true << "abc";
  }
  void errorsOfTheExchange() {
    QFETCH(int, length);
    QFETCH(bool, asIs);
    QFETCH(QString, detail);
    CloudParms parms(0);
    QVERIFY(!parms.Failed());
    QVERIFY(parms.GetError().IsOk());
    parms.SetErrorTextLength(length);
    parms.SetServerError(393, "abc", asIs);
    QCOMPARE(QString(parms.GetError().Detail()).trimmed(), detail);
    CloudParms copy = parms;
    // The copy now holds both errors, 393 from the server and the time-out, and GetError must give
    // the time-out's 390.
    copy.SetTimedOut();
    QVERIFY(copy.Failed());
    QVERIFY(copy.GetError().IsCode(IdNum(390)));
    // The copy shares the record: seen through one, seen through both.
    QVERIFY(copy.Failed(true));
    copy.ServerError().MarkSeen();
    // Marking an error as seen does not erase its code.
    QVERIFY(parms.ServerError().IsCode(IdNum(393)));
  }
};

ZE4_TEST(TestCloudParms)
#include "test_CloudParms.moc"
