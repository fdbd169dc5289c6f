/*
 * Tests the client's session handshake against a scripted local service: the request it sends, the
 * reply it reads, the end of the session, and the follow-up requests about users. Most cases build
 * a fresh nettest::ClientWorld, load the service with reply items, drive the client, and compare
 * the queries the service recorded with an exact list. Reply parsing is tested without a start, by
 * handing ReadHandshake a request whose reply text was put in by hand. The machine id and language
 * belong to the one shared Application, so a case that depends on them sets them for its own
 * duration and has them put back.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/shell/MachineId.h"
#include "net/Cloud.h"
#include "tests/TestRegistry.h"
#include "tests/net/NetTestKit.h"

using nettest::KeyNamesOf;
using nettest::KeyValueOf;

namespace {
// Each request the service received as "command:key,key".
QStringList Shapes(const QStringList& queries) {
  QStringList shapes;
  for (const QString& query : queries)
    shapes << nettest::CommandOf(query) + ":" + KeyNamesOf(query).join(',');
  return shapes;
}

// The machine id and the language of the application, as a case sets them.
class AppFacts {
 public:
  // Copies the old machine id and language in the initializer list, before the body changes either
  // of them, so the destructor has the true previous values.
  AppFacts(const QByteArray& machineId, const QString& language)
      : app(*Application::Get()), oldId(app.MachineIdRecord()), oldLanguage(app.translatorParms.language) {
    SetMachineId(machineId);
    app.translatorParms.language = language;
  }
  // Restores the machine id through the same event that set it, carrying a copy of the saved
  // record, so the application takes it in by the same path.
  ~AppFacts() {
    EvnGotMachineId restore(new MachineId(oldId));
    SendEvn(restore, &app);
    app.translatorParms.language = oldLanguage;
  }
  // A copy would run the restoring destructor a second time, possibly in the middle of a case.
  AppFacts(const AppFacts&) = delete;
  AppFacts& operator=(const AppFacts&) = delete;

  void SetMachineId(const QByteArray& bytes) {
    auto* record = new MachineId;
    record->id = ByteArray(bytes);
    EvnGotMachineId got(record);
    SendEvn(got, &app);
  }

 private:
  // Must stay the first member: members are initialized in declaration order, and oldId and
  // oldLanguage are read through this reference.
  Application& app;
  MachineId oldId;
  String oldLanguage;
};

// A handshake reply as the service gives it for the request's "u" and "mi".
String ReplyFor(const CloudParms& request, const QByteArray& items, bool rightToken) {
  // The token is computed from the user id and machine id of this very request, so a reply built
  // for "id1" does not fit a request for "id2". The text "bad" stands for a token that does not
  // match.
  const String token = rightToken ? Cloud::TokenFor(request.GetKey("u"), request.GetKey("mi")) : String("bad");
  return String(QString::fromUtf8(items)) + "-tk:" + token;
}

// A handshake request as it looks once sent, reduced to the two keys ReplyFor needs for the token.
CloudParms SentHandshake(const char* userId) {
  CloudParms parms(0);
  parms.SetCommand("s1").SetKey("u", userId).SetKey("mi", "m1");
  return parms;
}
}  // namespace

class TestCloudHandshake : public QObject {
  Q_OBJECT

 private slots:
  void userIds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("account") << "Player@Example.org" << QString(Cloud::UserIdOf("player@example.org"));
    QTest::newRow("letter case") << "PLAYER@example.ORG" << QString(Cloud::UserIdOf("player@example.org"));
    // A leading "*" stays in front as it is and the id is formed from the rest, so "*Mq3_x~" gives
    // "*" plus the id of "Mq3_x~".
    QTest::newRow("machine") << "*Mq3_x~" << "*" + QString(Cloud::UserIdOf("Mq3_x~"));
  }
  void userIds() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const String id = Cloud::SessionUserIdOf(text);
    QCOMPARE(QString(id), expected);
    // An id has 11 characters; the kept "*" makes it 12.
    QCOMPARE(id.size(), text.startsWith('*') ? 12 : 11);
  }

  // Offsets are whole hours cut toward zero, with a sign unless the result is zero: 19800 / 3600
  // is 5.5 and gives "+5", while -1800 / 3600 is -0.5 and gives "0", not "-0" or "-1".
  void utcOffsets_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("one hour east") << 3600 << "+1";
    QTest::newRow("UTC") << 0 << "0";
    QTest::newRow("five hours west") << -18000 << "-5";
    QTest::newRow("half hours east") << 19800 << "+5";
    QTest::newRow("half an hour west") << -1800 << "0";
  }
  void utcOffsets() {
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(QString(Cloud::UtcOffsetText(seconds)), text);
  }

  void theHandshakeSendsItsKeysInOrder_data() {
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("extra text") << "restart" << QStringList{"u", "ru", "mi", "ap", "vr", "os", "tz", "xt", "lang"};
    // Without extra text the "xt" key is left out altogether instead of being sent empty; the
    // order of the others does not change.
    QTest::newRow("none") << "" << QStringList{"u", "ru", "mi", "ap", "vr", "os", "tz", "lang"};
  }
  void theHandshakeSendsItsKeysInOrder() {
    QFETCH(QString, extra);
    QFETCH(QStringList, keys);
    nettest::ClientWorld w;
    // Has to come before the start, because the handshake picks up the machine id and language at
    // that time. The three bytes are not printable text, so "mi" is compared with their
    // MachineIdText form.
    AppFacts facts(QByteArray("\x01\xfe\x7f", 3), "en");
    w.service.SetItems("s1", "-si:S1");
    w.client.SetAppCode("DE5_M");
    CloudParms start(0);
    start.SetUserText("*machine").SetExtraText(String(extra));
    QVERIFY(w.client.StartAndWait(start, 5000).IsOk());
    QCOMPARE(QString(w.client.SessionId()), QString("S1"));
    const QString query = w.service.Queries().value(0);
    QCOMPARE(KeyNamesOf(query), keys);
    const Application& app = *Application::Get();
    QCOMPARE(KeyValueOf(query, "u"), QString(Cloud::SessionUserIdOf("*machine")));
    // "u" carries the id derived from the user text, while "ru" carries the text itself in a form
    // that decodes back to it.
    QCOMPARE(QString(Cloud::DecodeText(KeyValueOf(query, "ru"))), QString("*machine"));
    QCOMPARE(KeyValueOf(query, "mi"), QString(Cloud::MachineIdText(ByteArray(QByteArray("\x01\xfe\x7f", 3)))));
    QCOMPARE(KeyValueOf(query, "ap"), QString("DE5_M"));
    QCOMPARE(KeyValueOf(query, "vr"), QString(VersionNumber::ToText(app.version, VersionParms())));
    QCOMPARE(KeyValueOf(query, "os"), QString(Cloud::OsVersionText()));
    QCOMPARE(KeyValueOf(query, "tz"), QString(Cloud::LocalUtcOffsetText()));
    // In the row without extra text the key is missing and this compares two empty strings; the
    // key list above is what proves its absence.
    QCOMPARE(KeyValueOf(query, "xt"), extra);
    QCOMPARE(KeyValueOf(query, "lang"), QString("en"));
    QCOMPARE(QString(w.client.UserId()), KeyValueOf(query, "u"));
  }

  // The reply of an earlier handshake is in the client; the next one is
  // read over it.
  void readingTheReply_data() {
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<bool>("rightToken");
    // "read" is what ReadHandshake returns and "code" is the client's last error. They are
    // independent: a wrong token is read and still reports 392, and a redirection notice is not
    // read and reports no error.
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sessionId");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("all") << QByteArray("-si:S2-ip:2.2.2.2-cv:5.1.0.0") << true << true << 0 << "S2" << "2.2.2.2"
                         << "5.1.0.0" << QStringList();
    // The session id, address and version are taken over even though the token does not match; the
    // mismatch shows in the error alone.
    QTest::newRow("wrong token") << QByteArray("-si:S2-ip:2.2.2.2-cv:5.1.0.0") << false << true << 392 << "S2"
                                 << "2.2.2.2" << "5.1.0.0" << QStringList();
    QTest::newRow("empty version") << QByteArray("-si:S2-ip:2.2.2.2-cv:") << true << true << 0 << "S2"
                                   << "2.2.2.2" << "4.0.0.0" << QStringList();
    // With "rdr" the rest of the reply is not used: the address and version stay those of the
    // earlier reply, but the session id is emptied.
    QTest::newRow("redirection notice") << QByteArray("-rdr:1-ip:9.9.9.9-cv:6.0.0.0") << true << false << 0
                                        << "" << "1.1.1.1" << "4.0.0.0" << QStringList();
    // A missing "ip" empties the address, unlike a missing "cv", which keeps the old version. The
    // value "8" makes the client send "wiu".
    QTest::newRow("wu 8") << QByteArray("-si:S2-wu:8") << true << true << 0 << "S2" << "" << "4.0.0.0"
                          << QStringList{"wiu:u,ru"};
    // The value is matched as text, not as a number: "08" sends nothing.
    QTest::newRow("wu 08") << QByteArray("-si:S2-wu:08") << true << true << 0 << "S2" << "" << "4.0.0.0"
                           << QStringList();
  }
  void readingTheReply() {
    QFETCH(QByteArray, items);
    QFETCH(bool, rightToken);
    QFETCH(bool, read);
    QFETCH(int, code);
    QFETCH(QString, sessionId);
    QFETCH(QString, address);
    QFETCH(QString, version);
    QFETCH(QStringList, sent);
    nettest::ClientWorld w;
    CloudParms earlier = SentHandshake("id1");
    // Gives every field a known earlier value, so the rows can tell a field that was kept from one
    // that was replaced or emptied.
    earlier.SetReplyText(ReplyFor(earlier, "-si:S1-ip:1.1.1.1-cv:4.0.0.0", true));
    QVERIFY(w.client.ReadHandshake(earlier));
    const String earlierToken = w.client.SessionToken();

    w.client.SetUserId("id2");
    CloudParms reply = SentHandshake("id2");
    reply.SetReplyText(ReplyFor(reply, items, rightToken));
    QCOMPARE(w.client.ReadHandshake(reply), read);
    QVERIFY(w.client.LastError().IsCode(IdNum(code)));
    if (code) {
      QVERIFY(reply.ServerError().IsCode(IdNum(code)));
      QVERIFY(QString(w.client.LastError().Detail()).contains("Sesion HandShake"));
      w.client.LastError().MarkSeen();
    }
    QCOMPARE(QString(w.client.SessionId()), sessionId);
    QCOMPARE(QString(w.client.ClientAddress()), address);
    // The expected version goes through the same parsing and formatting as the client's, so the
    // comparison does not depend on how ToText writes a version.
    QCOMPARE(QString(VersionNumber::ToText(w.client.CurrentVersion(), VersionParms())),
             QString(VersionNumber::ToText(VersionNumber::FromText(String(version)), VersionParms())));
    // The token changes exactly when the reply was read, in the wrong-token row too.
    QCOMPARE(w.client.SessionToken() == earlierToken, !read);
    QCOMPARE(Shapes(w.service.Queries()), sent);
  }

  // The closing request needs both an open session and a session id; with either one lacking,
  // nothing is sent.
  void endingTheSession_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("sessionId");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("no session") << false << "S9" << QStringList();
    QTest::newRow("no session id") << true << "" << QStringList();
    QTest::newRow("session") << true << "S9" << QStringList{"s0,si:S9,xt:bye,u:id1"};
  }
  void endingTheSession() {
    QFETCH(bool, open);
    QFETCH(QString, sessionId);
    QFETCH(QStringList, sent);
    nettest::ClientWorld w;
    CloudParms handshake = SentHandshake("id1");
    handshake.SetReplyText(ReplyFor(handshake, "-si:" + sessionId.toUtf8(), true));
    // Puts the session id and token into the client without any traffic, so the recorded queries
    // hold nothing but what EndSession sends.
    w.client.ReadHandshake(handshake);
    w.client.SetUserId("id1");
    w.client.SetUserText("player");
    w.client.SetSessionOpen(open);
    CloudParms end(0);
    end.SetExtraText("bye").SetSync(true);
    w.client.EndSession(end);
    QCOMPARE(w.service.Queries(), sent);
    QVERIFY(!w.client.HasSession());
    // An open session is cleared even in the row where it had no id and nothing was sent. The user
    // text outlives the session in every row.
    if (open) {
      QCOMPARE(QString(w.client.SessionId()), QString());
      QCOMPARE(QString(w.client.SessionToken()), QString());
      QCOMPARE(QString(w.client.UserId()), QString());
    }
    QCOMPARE(QString(w.client.UserText()), QString("player"));
  }

  // "nwu" registers the new user, links the old one to it and refreshes the
  // old one; a refresh inside a refresh sends no "ru" and follows no
  // further announcement.
  void aNewUserIsFollowed_data() {
    QTest::addColumn<bool>("handshake");
    QTest::addColumn<bool>("refreshAnnounces");
    QTest::addColumn<QStringList>("sent");
    // The refresh here is not nested in another one, so it still carries "ru".
    QTest::newRow("after the handshake")
        << true << false << QStringList{"s1:u,ru,ap,vr,os,tz", "iku:u,ru", "nsy:u,sy", "pru:u,ru"};
    // The service announces the new user in every "pru" reply, so the nested refresh gets the item
    // again; the list ending after four requests shows that it is not followed twice.
    QTest::newRow("after a refresh")
        << false << true << QStringList{"pru:u,ru", "iku:u,ru", "nsy:u,sy", "pru:u"};
    QTest::newRow("none announced") << false << false << QStringList{"pru:u,ru"};
  }
  void aNewUserIsFollowed() {
    QFETCH(bool, handshake);
    QFETCH(bool, refreshAnnounces);
    QFETCH(QStringList, sent);
    nettest::ClientWorld w;
    // An empty machine id and language drop "mi" and "lang" from the handshake, which is why the
    // expected "s1" shape lacks them.
    AppFacts facts{QByteArray(), QString()};
    w.client.SetAppCode("DE5_M");
    const String announced = Cloud::EncodeText("next@example.org", 1);
    const QByteArray item = "-nwu:" + QString(announced).toUtf8();
    w.service.SetItems("s1", "-si:S1" + item);
    if (refreshAnnounces) w.service.SetItems("pru", item);
    String oldId = "old-id";
    if (handshake) {
      CloudParms start(0);
      start.SetUserText("player");
      QVERIFY(w.client.StartAndWait(start, 5000).IsOk());
      oldId = Cloud::SessionUserIdOf("player");
    } else {
      w.client.SetUserId(oldId);
      w.client.SetUserText("player");
      w.client.SetSessionOpen(true);
      CloudParms result = w.client.SendRefresh(String(), false);
      QVERIFY(!result.Failed());
    }
    const QStringList queries = w.service.Queries();
    QCOMPARE(Shapes(queries), sent);
    // The row without an announcement sends one request, and the checks below index up to the
    // fourth.
    if (sent.size() < 3) return;
    const QString newId = Cloud::UserIdOf("next@example.org");
    // The new user's id is formed from the decoded address, while "ru" passes the announced text
    // on unchanged.
    QCOMPARE(KeyValueOf(queries[1], "u"), newId);
    QCOMPARE(KeyValueOf(queries[1], "ru"), QString(announced));
    QCOMPARE(KeyValueOf(queries[2], "u"), QString(oldId));
    QCOMPARE(KeyValueOf(queries[2], "sy"), newId);
    QCOMPARE(KeyValueOf(queries[3], "u"), QString(oldId));
    // Following the announcement does not switch the client over: it remains on the old user.
    QCOMPARE(QString(w.client.UserId()), QString(oldId));
  }

  void checkingAUser_data() {
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("announces");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("code");
    QTest::newRow("not confirmed") << false << false << false << QStringList{"iku"} << 0;
    QTest::newRow("confirmed") << false << true << false << QStringList{"iku", "pru"} << 0;
    // Confirmation and announcement together lead to one refresh, not two; the second "iku" and
    // the "nsy" belong to the new user and come before it.
    QTest::newRow("confirmed, new user") << false << true << true << QStringList{"iku", "iku", "nsy", "pru"} << 0;
    QTest::newRow("not confirmed, new user") << false << false << true << QStringList{"iku", "iku", "nsy", "pru"} << 0;
    // A failed check ends there with 393 and no follow-up request.
    QTest::newRow("iku fails") << true << true << false << QStringList{"iku"} << 393;
  }
  void checkingAUser() {
    QFETCH(bool, fails);
    QFETCH(bool, confirmed);
    QFETCH(bool, announces);
    QFETCH(QStringList, sent);
    QFETCH(int, code);
    nettest::ClientWorld w;
    const String id = Cloud::UserIdOf("Someone@example.org");
    // The user counts as confirmed when "oupd" names the id that was asked about; "other" does not
    // match it.
    QByteArray items = "-oupd:" + (confirmed ? QString(id).toUtf8() : QByteArray("other"));
    if (announces) items += "-nwu:" + QString(Cloud::EncodeText("next@example.org", 1)).toUtf8();
    if (fails)
      w.service.SetFailing("iku", "no");
    else
      w.service.SetItems("iku", items);
    CloudParms result = w.client.CheckUser("Someone@example.org");
    QVERIFY(result.GetError().IsCode(IdNum(code)));
    result.Failed(true);
    QCOMPARE(w.service.Commands(), sent);
    QCOMPARE(KeyValueOf(w.service.Queries().value(0), "u"), QString(id));
    if (sent.contains("pru")) QCOMPARE(KeyValueOf(w.service.Queries().last(), "u"), QString(id));
  }
};

ZE4_TEST(TestCloudHandshake)
#include "test_CloudHandshake.moc"
