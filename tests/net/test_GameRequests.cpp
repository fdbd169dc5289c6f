/*
 * Checks the requests a game makes: the command and keys of each, their order, the server they go
 * to, and when a session has to be opened first. Each test makes a GameWorld, whose service logs
 * the queries it receives, runs a request through KwCloudParms or the client, and then reads the
 * log by position. Position matters because a handshake, "s1", may stand in the log before the
 * request itself.
 */
#include <QtTest/QtTest>

#include "tests/TestRegistry.h"
#include "tests/net/GameTestKit.h"

using gametest::CurrentPuzzle;
using gametest::GameWorld;

namespace {
// Runs the game's request of the name on a fresh record for server 0.
void RunGameRequest(GameWorld& game, const QString& name, const QString& folder) {
  KwCloudParms parms(KwCloud::Server0);
  parms.SetItemId(String("PZalps"));
  if (name == "tp") {
    parms.SetPackageFolder(String(folder));
    parms.RequestThumbnails();
  } else if (name == "pp") {
    parms.RequestPack();
  } else if (name == "dnpz") {
    // Replaces the item set above, since a puzzle is named by its pack and its own name.
    parms.SetItemId(String("PZalps/f12"));
    parms.SetPackage(true);
    parms.SetDownloadFile(String(folder + "/f12.puz"));
    parms.RequestPuzzle();
  } else if (name == "nsy") {
    parms.SetAlias(String(), String("bob"), false);
  } else if (name == "nsy undo") {
    parms.SetAlias(String("carla"), String("bob"), true);
  } else if (name == "ad") {
    parms.AssignAddress(String("carla"), String("carla@example.org"));
  } else if (name == "opto") {
    parms.SetOptOut(1);
  } else if (name == "sq") {
    // Scores and ranking opt-outs go through the client, which makes its own record; parms is not
    // sent in these branches.
    game.client->PostScore(String("[ve]4[us]anna"), true);
  } else if (name == "oo all") {
    game.client->SetRankingOptOut(String("anna"), String("g7"), String("p9"), true, false);
  } else if (name == "oo one") {
    game.client->SetRankingOptOut(String("anna"), String("g7"), String("p9"), false, true);
  }
  parms.Failed(true);
}
}  // namespace

class TestGameRequests : public QObject {
  Q_OBJECT

 private slots:
  // Each request, sent while a session is open: its command, its keys in the
  // order they go, its server and whether its query goes enciphered.
  void everyRequestHasItsShape_data() {
    // The keys are listed in the order they are sent, and the comparison is exact, so a key that
    // is added, lost or moved fails the row.
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("server");
    QTest::addColumn<bool>("enciphered");
    QTest::newRow("tp") << "tp" << "tp" << QStringList{"pk", "xtn", "u"} << 0 << false;
    QTest::newRow("pp") << "pp" << "pp" << QStringList{"pk", "u"} << 0 << false;
    QTest::newRow("dnpz") << "dnpz" << "dnpz" << QStringList{"pz", "tk", "si", "u"} << 0 << true;
    QTest::newRow("nsy") << "nsy" << "nsy" << QStringList{"u", "sy"} << 0 << false;
    QTest::newRow("nsy undo") << "nsy undo" << "nsy" << QStringList{"u", "sy", "undo"} << 0 << false;
    QTest::newRow("ad") << "ad" << "ad" << QStringList{"u", "nw"} << 0 << true;
    QTest::newRow("opto") << "opto" << "opto" << QStringList{"u", "vl"} << 0 << true;
    QTest::newRow("sq") << "sq" << "sq" << QStringList{"sc", "u"} << 1 << true;
    // Opting out of all rankings names no game or puzzle, although both are passed in; the row
    // below sends them as "gm" and "pz".
    QTest::newRow("oo all") << "oo all" << "oo" << QStringList{"v", "us", "u"} << 1 << false;
    QTest::newRow("oo one") << "oo one" << "oo" << QStringList{"v", "us", "gm", "pz", "u"} << 1 << false;
  }
  void everyRequestHasItsShape() {
    QFETCH(QString, request);
    QFETCH(QString, command);
    QFETCH(QStringList, keys);
    QFETCH(int, server);
    QFETCH(bool, enciphered);
    QTemporaryDir folder;
    GameWorld game;
    QVERIFY(game.OpenSession());
    // Opening the session has already put its handshake in the log, so the request is looked for
    // from this position on.
    const int before = game.Count();
    RunGameRequest(game, request, folder.path());
    // "ad" for a named user is followed by the refresh of its answer's "res".
    QVERIFY(game.Count() > before);
    const QString query = game.QueriesFrom(before).first();
    QCOMPARE(nettest::CommandOf(query), command);
    QCOMPARE(nettest::KeyNamesOf(query), keys);
    QCOMPARE(game.ServerOf(before), server);
    QCOMPARE(game.Enciphered(before), enciphered);
    // The session's user is the one named wherever no other is.
    if (keys.contains("u") && !request.contains("undo") && request != "ad")
      QCOMPARE(nettest::KeyValueOf(query, "u"), QString(game.client->UserId()));
  }

  // The names of other users go as their user keys; the answer to "ad" below
  // 10 has the session refreshed.
  void accountRequestsNameTheirUsers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("commands");
    // A result below 10 is followed by a "pru" request. That includes 0, which is what a reply
    // without "res" gives, as the row "named, none" shows.
    QTest::newRow("named, 5") << "carla" << QByteArray("-res:5") << 5 << QStringList{"ad", "pru"};
    QTest::newRow("named, 10") << "carla" << QByteArray("-res:10") << 10 << QStringList{"ad"};
    QTest::newRow("named, none") << "carla" << QByteArray("-ok:1") << 0 << QStringList{"ad", "pru"};
    // With no name given the session's own user is meant, so the session is opened first and "s1"
    // comes before "ad".
    QTest::newRow("own, 11") << "" << QByteArray("-res:11") << 11 << QStringList{"s1", "ad"};
  }
  void accountRequestsNameTheirUsers() {
    QFETCH(QString, name);
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(QStringList, commands);
    GameWorld game;
    game.service.SetItems("ad", reply);
    KwCloudParms parms;
    QCOMPARE(parms.AssignAddress(String(name), String("carla@example.org")), result);
    QCOMPARE(game.CommandsFrom(0), commands);
    // The position of "ad" is 0 or 1, depending on whether a handshake came first.
    const QString sent = game.QueriesFrom(commands.indexOf("ad")).first();
    // A given name is turned into its user key the same way the request does it; an empty one
    // means the client's own user.
    const String user = name.isEmpty() ? game.client->UserId() : Cloud::UserIdOf(String(name));
    QCOMPARE(nettest::KeyValueOf(sent, "u"), QString(user));
    // The new address is sent as a user key too, not as readable text.
    QCOMPARE(nettest::KeyValueOf(sent, "nw"), QString(Cloud::UserIdOf(String("carla@example.org"))));
  }

  void theOwnAliasGoesUnderTheSessionsUser() {
    GameWorld game;
    QVERIFY(game.OpenSession());
    KwCloudParms parms;
    // A key left over from earlier use of the record must not be sent along: only "u" and "sy" are
    // expected below.
    parms.SetKey(String("stale"), String("1"));
    parms.SetAlias(String(), String("bob"), false);
    // Position 0 is the handshake from OpenSession.
    const QString sent = game.QueriesFrom(1).first();
    QCOMPARE(nettest::KeyNamesOf(sent), (QStringList{"u", "sy"}));
    QCOMPARE(nettest::KeyValueOf(sent, "u"), QString(game.client->UserId()));
  }

  // A pack asked for while no session opens within 5 s: nothing goes but the
  // handshake, and the pack's record carries 392.
  void aPackWaitsForTheSessionAtMostFiveSeconds() {
    GameWorld game;
    game.service.SetStalling("s1");
    // The clock passes the 5 s as soon as the handshake arrives, and the stalled "s1" never gets
    // an answer.
    game.service.server.OnRequest([&](const QByteArray&) { game.clock.Advance(5001); });
    KwCloudParms parms;
    parms.SetItemId(String("PZalps"));
    parms.RequestPack();
    QVERIFY(parms.Failed());
    QVERIFY(parms.TransportError().IsCode(IdNum(392)));
    parms.Failed(true);
    QCOMPARE(game.CommandsFrom(0), QStringList{"s1"});
  }

  void aScorePostThatDoesNotWaitReturnsAtOnce() {
    GameWorld game;
    game.service.SetItems("sq", "-tmupd:45-To:3#40");
    const KwCloudParms posted = game.client->PostScore(String("[ve]4"), false);
    QVERIFY(posted.Serial() > 0);
    // The post was returned before its reply came, so this record has a number but no text. The
    // new interval reaches the client later, which is what the wait below is for.
    QVERIFY(posted.ReplyText().isEmpty());
    QVERIFY(nettest::WaitFor([&] { return game.client->ScoreInterval() == 45; }));
    QCOMPARE(game.ServerOf(0), 1);
  }

  // A post that waits gets its rankings from its own record; the client's
  // hand-over of the reply comes before the score knows the post's number.
  void aWaitingScorePostTakesItsRankingsItself() {
    GameWorld game;
    CurrentPuzzle current;
    game.service.SetItems("sq", "-tmupd:45-To:3#40");
    ScoreParms parms;
    parms.synchronous = true;
    ScoreReply reply = current.puzzle.score.Post(parms);
    QCOMPARE(game.client->ScoreInterval(), 45);
    // The reply does hold a ranking, "-To:3#40", but at hand-over the score could not yet match it
    // to its post, so nothing is stored here. The caller finds it in the returned reply.
    QCOMPARE(current.puzzle.score.RankAll().first, 0);
    // Once Post has returned, the score does know the number, and it is the one in the reply.
    QCOMPARE(reply.requestId, current.puzzle.score.RequestId());
    QVERIFY(QString(reply.text).contains("-To:3#40"));
  }
};

ZE4_TEST(TestGameRequests)
#include "test_GameRequests.moc"
