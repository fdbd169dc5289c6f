/*
 * Drives the game's network client from both ends: finished requests are handed to it as events,
 * and what it sends is read back from the requests that the server inside GameWorld has counted.
 * Each test that needs a client builds its own GameWorld, and the static Get functions point at
 * that client only while it lives. Where a request may still be under way, the test waits for the
 * server's count or for the session before it compares.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/net/GameTestKit.h"

using gametest::CurrentPuzzle;
using gametest::GameWorld;

namespace {
// A finished request as the client gets it back.
void Deliver(KwCloud& client, int server, const char* command, int serial, const QByteArray& reply) {
  // The event goes straight to the client with no server in between, so the client's state can be
  // compared as soon as this returns.
  CloudParms parms(server);
  parms.SetCommand(String(command));
  parms.SetSerial(serial);
  parms.SetReplyText(String(QString::fromUtf8(reply)));
  EvnCloud event(parms);
  client.Event(event);
}

void SessionStarted(KwCloud& client) {
  EvnCommand started(IdNum(99));
  client.Event(started);
}
}  // namespace

class TestKwCloud : public QObject {
  Q_OBJECT

 private slots:
  void theApplicationCodeMarksTestVersions_data() {
    QTest::addColumn<int>("fourth");
    QTest::addColumn<QString>("code");
    // The two rows sit on either side of the limit: a fourth number of 999 keeps the plain code,
    // and 1000 adds "bt".
    QTest::newRow("999") << 999 << "DE5_M";
    QTest::newRow("1000") << 1000 << "DE5_Mbt";
  }
  void theApplicationCodeMarksTestVersions() {
    QFETCH(int, fourth);
    QFETCH(QString, code);
    QCOMPARE(QString(KwCloud::AppCode(VersionNumber(5, 2, 0, fourth))), code);
  }

  void theClientServesTheScoreWhileItLives() {
    {
      // The inner block destroys the world, so the checks after it see both static pointers
      // cleared.
      GameWorld game;
      QCOMPARE(KwCloud::Get(), game.client.get());
      QCOMPARE(ScoreClient::Get(), static_cast<ScoreClient*>(game.client.get()));
      QCOMPARE(game.client->PostInterval(), 60);
    }
    QCOMPARE(KwCloud::Get(), static_cast<KwCloud*>(nullptr));
    QCOMPARE(ScoreClient::Get(), static_cast<ScoreClient*>(nullptr));
  }

  void scoreRepliesSetTheIntervalAndReachTheScore_data() {
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("puzzle");
    QTest::addColumn<bool>("lastPost");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("rankAll");
    // The reply holds an interval and a rank: "-tmupd:90-To:9#300" gives 90 and 9. A zero or
    // absent interval leaves the client at 60, but the rank is still taken.
    QTest::newRow("interval 90") << 1 << "sq" << QByteArray("-tmupd:90-To:9#300") << true << true << 90 << 9;
    QTest::newRow("interval 0") << 1 << "sq" << QByteArray("-tmupd:0-To:9#300") << true << true << 60 << 9;
    QTest::newRow("no interval") << 1 << "sq" << QByteArray("-To:9#300") << true << true << 60 << 9;
    // An error in the reply discards all of it: the interval stays 60 and the rank 0, though both
    // values follow the error text.
    QTest::newRow("server error") << 1 << "sq" << QByteArray("-err:busy-tmupd:90-To:9#300") << true << true << 60 << 0;
    // The interval belongs to the client and the rank to the score, so a missing puzzle or an
    // outdated serial number loses the rank but still sets 90.
    QTest::newRow("no puzzle") << 1 << "sq" << QByteArray("-tmupd:90-To:9#300") << false << true << 90 << 0;
    QTest::newRow("older post") << 1 << "sq" << QByteArray("-tmupd:90-To:9#300") << true << false << 90 << 0;
    // With another server or another command the client takes neither value.
    QTest::newRow("server 0") << 0 << "sq" << QByteArray("-tmupd:90-To:9#300") << true << true << 60 << 0;
    QTest::newRow("other command") << 1 << "oo" << QByteArray("-tmupd:90-To:9#300") << true << true << 60 << 0;
  }
  void scoreRepliesSetTheIntervalAndReachTheScore() {
    QFETCH(int, server);
    QFETCH(QString, command);
    QFETCH(QByteArray, reply);
    QFETCH(bool, puzzle);
    QFETCH(bool, lastPost);
    QFETCH(int, interval);
    QFETCH(int, rankAll);
    GameWorld game;
    CurrentPuzzle current;
    // A post of the score makes its serial number the one the score waits for.
    ScoreParms parms;
    current.puzzle.score.Post(parms);
    const int serial = current.puzzle.score.RequestId();
    QVERIFY(serial > 0);
    // The puzzle object itself stays alive, so its rank can still be checked for having stayed 0.
    if (!puzzle) Puzzle::SetCurrent(nullptr);
    Deliver(*game.client, server, command.toLatin1().constData(), lastPost ? serial : serial - 1, reply);
    QCOMPARE(game.client->ScoreInterval(), interval);
    QCOMPARE(current.puzzle.score.RankAll().first, rankAll);
    // The post made above does go out; the test lets it reach the server before the world is taken
    // down.
    QVERIFY(nettest::WaitFor([&] { return game.Count() == 1; }));
  }

  void theOptInGoesOnceTheSessionStarted_data() {
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("sent");
    QTest::newRow("pending") << true << false << 1;
    QTest::newRow("refused") << true << true << 0;
    QTest::newRow("none pending") << false << false << 0;
  }
  void theOptInGoesOnceTheSessionStarted() {
    QFETCH(bool, pending);
    QFETCH(bool, refused);
    QFETCH(int, sent);
    GameWorld game;
    // This switch sits on the shared application and outlasts the test. It is put back before the
    // first comparison, because a failing QCOMPARE returns at once and would leave it set for
    // later tests.
    testapp::Shared()->refuseCommands = refused;
    game.client->SetOptInPending(pending);
    SessionStarted(*game.client);
    // The second start shows that an opt-in already sent is not sent again: the pending row
    // expects one request from two starts.
    SessionStarted(*game.client);
    testapp::Shared()->refuseCommands = false;
    QCOMPARE(game.Count(), sent);
    // A refused opt-in stays pending; one that was sent clears the flag.
    QCOMPARE(game.client->IsOptInPending(), pending && refused);
    // With no request recorded there is no first query to look at below.
    if (sent == 0) return;
    QCOMPARE(game.ServerOf(0), 0);
    QVERIFY(game.Enciphered(0));
    QCOMPARE(nettest::CommandOf(game.QueriesFrom(0).first()), QString("opto"));
    QCOMPARE(nettest::KeyValueOf(game.QueriesFrom(0).first(), "vl"), QString("0"));
  }

  void theClientEndsItsSessionAsItGoes_data() {
    QTest::addColumn<bool>("session");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("no session") << false << QStringList();
    QTest::newRow("session") << true << QStringList{"s1", "s0"};
  }
  void theClientEndsItsSessionAsItGoes() {
    QFETCH(bool, session);
    QFETCH(QStringList, commands);
    GameWorld game;
    if (session) QVERIFY(game.OpenSession());
    game.client.reset();
    // There is no wait here, so the closing "s0" must have reached the server by the time the
    // client's destructor returns.
    QCOMPARE(game.CommandsFrom(0), commands);
    if (session) QVERIFY(nettest::KeyValueOf(game.QueriesFrom(1).first(), "xt").endsWith(".dtorkwc"));
  }

  void aRestartEndsTheSessionAndAsksForANewOne() {
    GameWorld game;
    QVERIFY(game.OpenSession());
    game.client->Restart();
    // The three requests are the "s1" of OpenSession, then the "s0" and "s1" of the restart. The
    // new session must also be open on the client's side.
    QVERIFY(nettest::WaitFor([&] { return game.Count() == 3 && game.client->HasSession(); }));
    QCOMPARE(game.CommandsFrom(1), (QStringList{"s0", "s1"}));
    for (const QString& query : game.QueriesFrom(1))
      QVERIFY2(nettest::KeyValueOf(query, "xt").endsWith(".restart"), qPrintable(query));
  }

  // Until the machine id is known the start waits for it, asking again every
  // 100 ms; then the session is asked for this machine.
  void aStartWaitsForTheMachineId() {
    Application* app = Application::Get();
    QVERIFY(app);
    GameWorld game;
    // An empty id stands for one that is not known yet.
    gametest::SetMachineId(ByteArray());
    game.client->ApplyParms(CloudParms());
    DispatchPosted(app);
    // One millisecond short of the 100 ms step, so nothing may have been sent yet.
    game.clock.Advance(99);
    DispatchPosted(app);
    QCOMPARE(game.Count(), 0);
    gametest::SetMachineId(ByteArray("machine-17"));
    // 99 + 1 completes the 100 ms. The id was set before this step, so the next look finds it.
    game.clock.Advance(1);
    QVERIFY(nettest::WaitFor([&] { return game.client->HasSession(); }));
    QCOMPARE(game.CommandsFrom(0), QStringList{"s1"});
    QVERIFY(nettest::KeyValueOf(game.QueriesFrom(0).first(), "u").startsWith("*"));
  }
};

ZE4_TEST(TestKwCloud)
#include "test_KwCloud.moc"
