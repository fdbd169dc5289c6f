/*
 * Checks when a score is posted to the rankings, which player and game it names, and how the reply
 * is taken in. Update decides whether a post is due, from the interval, the kind of update and the
 * opt-outs; Post hands the text to the current client and keeps the request's number; ParseReply
 * and ApplyReply turn the answer into ranking pairs. A recording client keeps the texts and
 * supplies the answers, and a test clock supplies the time. The application is shared between the
 * cases, so options, open game, accounts and machine id have to be put back after use.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Codec.h"
#include "Ze4/win/shell/MachineId.h"
#include "app/CloudAccount.h"
#include "puzzle/files/ScoreRecord.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/GameTestKit.h"
#include "tests/puzzle/ScoreTestKit.h"

using apptest::SettingsWorld;
using scoretest::GridPuzzle;
using scoretest::RecordingClient;
using testclock::ClockScope;

namespace {
// Parameters of an update that reports a change. It may post sooner than a plain periodic update,
// which waits out the whole interval.
ScoreParms Changed() {
  ScoreParms parms;
  parms.changed = true;
  return parms;
}

// The application's machine id as the machine-id thread delivers it.
void GiveMachineId(Application& app, const QByteArray& bytes) {
  auto* record = new MachineId;
  record->id = ByteArray(bytes);
  EvnGotMachineId event(record);
  SendEvn(event, &app);
}

// A game whose score posts through a recording client, on the test clock.
struct PostingGame {
  // The interval is in seconds, while the clock counts milliseconds. The score is declared last
  // and so destroyed first, before the puzzle, the client and the clock it works with.
  explicit PostingGame(int interval = 60) : client(interval) { score.SetPuzzle(&puzzle); }
  SettingsWorld world;
  ClockScope clock;
  RecordingClient client;
  GridPuzzle puzzle{10, 8};
  ScoreRecord score;
};
}  // namespace

class TestScorePosting : public QObject {
  Q_OBJECT

 private slots:
  void postsKeepTheirInterval() {
    PostingGame game(30);
    // Moves well past the 30 seconds, so the first update is free to post.
    game.clock.Advance(60000);
    game.score.Update(Changed());
    QCOMPARE(game.client.texts.size(), 1);
    // The closing check item shows that the text sent is the web form, not the one for the header.
    QVERIFY(game.client.texts[0].contains("[cr]"));
    game.clock.Advance(200);
    game.score.Update(Changed());
    QCOMPARE(game.client.texts.size(), 1);
    // 200 ms after a post is too soon, even for a change. The last post is dated back by 29000
    // instead, so 29200 of the 30000 ms seem to have passed and a plain update is due in 800 ms,
    // not in almost 30 seconds.
    QCOMPARE(game.score.LastPost().Elapsed(), qint64(200 + 29000));
    // 500 ms after the first post, a second change gets through.
    game.clock.Advance(300);
    game.score.Update(Changed());
    QCOMPARE(game.client.texts.size(), 2);
    QCOMPARE(game.score.RequestId(), game.client.lastId);
  }

  void periodicUpdatesWaitForTheInterval() {
    PostingGame game(30);
    // The wait holds before the first post too: nothing goes out at 29999 ms, and the next
    // millisecond completes the interval.
    game.clock.Advance(29999);
    game.score.Update(ScoreParms());
    QCOMPARE(game.client.texts.size(), 0);
    game.clock.Advance(1);
    game.score.Update(ScoreParms());
    QCOMPARE(game.client.texts.size(), 1);
    // The count began again with the post just made, so 29000 ms are not enough.
    game.clock.Advance(29000);
    game.score.Update(ScoreParms());
    QCOMPARE(game.client.texts.size(), 1);
  }

  void optOutsStopEveryPost_data() {
    QTest::addColumn<QString>("optOut");
    QTest::newRow("no rankings") << "rankingOptoutAll";
    QTest::newRow("no web service") << "kwcloudOptout";
    QTest::newRow("this game") << "header";
    QTest::newRow("this update") << "noPost";
    QTest::newRow("score not shown") << "showScore";
  }
  void optOutsStopEveryPost() {
    QFETCH(QString, optOut);
    PostingGame game(30);
    kwtest::FakeGame open;
    ScoreParms parms;
    // A completed and changed game has the strongest reasons to post, so an empty list of texts is
    // due to the opt-out alone.
    parms.completedNow = true;
    parms.changed = true;
    if (optOut == "rankingOptoutAll") game.world.App().User().rankingOptoutAll.SetValue(Value(1));
    if (optOut == "kwcloudOptout") game.world.App().User().kwcloudOptout.SetValue(Value(1));
    if (optOut == "header") game.puzzle.scoreOptOut = true;
    if (optOut == "noPost") parms.noPost = true;
    if (optOut == "showScore") {
      // The option belongs to the open game, so a game has to be set in the application for it to
      // have an effect. The value 1 is the one that turns posting off here.
      open.options.showScore.SetValue(Value(1));
      game.world.App().SetGame(&open);
    }
    // RankingsOn looks at the options and the puzzle and knows nothing of one update's parameters.
    // With noPost it therefore stays true, and Update itself holds the post back.
    QCOMPARE(ScoreRecord::RankingsOn(&game.puzzle), optOut == "noPost");
    game.clock.Advance(60000);
    game.score.Update(parms);
    QCOMPARE(game.client.texts.size(), 0);
  }

  // Qt Test calls this slot after each test function and each table row, also after a failed one,
  // so a changed option cannot leak into the next case.
  void cleanup() {
    // The application's options outlive each test's settings world.
    kwtest::KwTestApp* app = kwtest::Shared();
    app->User().rankingOptoutAll.SetValue(Value(0));
    app->User().kwcloudOptout.SetValue(Value(0));
    // The open game was a local variable of the test, so the application must not keep its
    // address.
    app->SetGame(nullptr);
  }

  void nothingPostsWithoutAPuzzleOrAClient() {
    SettingsWorld world;
    ClockScope clock;
    ScoreRecord score;
    clock.Advance(60000);
    {
      // The client is in use for as long as it lives. Its block ends before the second half, which
      // then has a puzzle but no client.
      RecordingClient client(30);
      score.Update(Changed());
      QCOMPARE(client.texts.size(), 0);
    }
    GridPuzzle puzzle(10, 8);
    score.SetPuzzle(&puzzle);
    score.Update(Changed());
    // No request was made, so the number is still 0.
    QCOMPARE(score.RequestId(), 0);
  }

  void aSynchronousPostHoldsItsReply() {
    PostingGame game;
    // The answer has to be set before the post, since a synchronous post returns with it.
    game.client.answer = "-tmupd:0-Tosprb:5#120";
    ScoreParms parms;
    parms.synchronous = true;
    // Post does not check the interval: the clock has not moved, and the request still goes out.
    ScoreReply reply = game.score.Post(parms);
    QCOMPARE(game.client.synchronous_, QList<bool>{true});
    QCOMPARE(reply.requestId, game.client.lastId);
    QCOMPARE(game.score.RequestId(), game.client.lastId);
    const QList<ScoreRecord::Ranking> list = game.score.ParseReply(reply);
    // The answer holds two items, but tmupd is no ranking, so one entry is left: 5 and 120.
    QCOMPARE(list.size(), 1);
    QCOMPARE(game.score.RankSame().second, 120);
  }

  void theOldestFormIsSavedAnewAfterItsFirstPost() {
    PostingGame game;
    game.score.FromHeaderItem(String(), "/ScNConn:4");
    QVERIFY(game.score.LegacyRead());
    // Reading the old form does not mark the puzzle as modified; the first post does, which gets
    // the header written again in the current form.
    QVERIFY(!(game.puzzle.state & PuzHeader::StModified));
    game.score.Post(ScoreParms());
    QVERIFY(game.puzzle.state & PuzHeader::StModified);
  }

  void repliesGiveTheRankingPairs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<int>>("pairs");
    // The T before a ranking's name is dropped. "osprb" fills the first pair and "o" the second,
    // and the item that starts with X is passed over.
    QTest::newRow("both rankings") << "Tosprb:5#120-To:9#300-Xq:1#2"
                                   << "osprb 5 120, o 9 300" << QList<int>{5, 120, 9, 300};
    // Without "#" and a second number an item is no ranking and changes no pair.
    QTest::newRow("no second value") << "-To:7"
                                     << "" << QList<int>{0, 0, 0, 0};
    QTest::newRow("no value") << "-To-Tosprb:1#2"
                              << "osprb 1 2" << QList<int>{1, 2, 0, 0};
    // Unknown names are still listed but set neither pair. "oz" shows that names are compared
    // whole, not by their first letter.
    QTest::newRow("other names") << "-Tx:1#2-Toz:3#4"
                                 << "x 1 2, oz 3 4" << QList<int>{0, 0, 0, 0};
    QTest::newRow("interval item") << "-tmupd:30-To:4#8"
                                   << "o 4 8" << QList<int>{0, 0, 4, 8};
    // Text in place of numbers reads as 0, and the item stays in the list.
    QTest::newRow("not numbers") << "-To:a#b"
                                 << "o 0 0" << QList<int>{0, 0, 0, 0};
  }
  void repliesGiveTheRankingPairs() {
    QFETCH(QString, text);
    QFETCH(QString, list);
    QFETCH(QList<int>, pairs);
    ScoreRecord score;
    ScoreReply reply;
    reply.text = text;
    QStringList got;
    for (const ScoreRecord::Ranking& r : score.ParseReply(reply))
      got << QString("%1 %2 %3").arg(r.name).arg(r.first).arg(r.second);
    QCOMPARE(got.join(", "), list);
    QCOMPARE((QList<int>{score.RankSame().first, score.RankSame().second, score.RankAll().first,
                         score.RankAll().second}),
             pairs);
    QVERIFY(score.LastError().IsOk());
  }

  void aFailedReplyKeepsTheRankingsAndItsError() {
    ScoreRecord score;
    ScoreReply good;
    good.text = "-To:9#300";
    score.ParseReply(good);
    ScoreReply failed;
    // The failed reply carries a readable ranking on purpose: the error must keep it from
    // replacing the 9 read before.
    failed.text = "-To:1#1";
    failed.error = Error(IdNum(390), String("timed out"));
    score.ParseReply(failed);
    // ParseReply sets this mark on the caller's reply to show that the record has taken the error
    // over.
    QVERIFY(failed.errorTaken);
    QVERIFY(score.LastError().IsCode(IdNum(390)));
    QCOMPARE(score.RankAll().first, 9);
    // The next good reply clears the error.
    score.ParseReply(good);
    QVERIFY(score.LastError().IsOk());
  }

  void onlyTheLastRequestsReplyApplies() {
    PostingGame game;
    game.score.Post(ScoreParms());
    ScoreReply late;
    // A number one below the current request stands for an answer overtaken by a newer post. It is
    // dropped, and the same text with the right number applies.
    late.requestId = game.score.RequestId() - 1;
    late.text = "-To:9#300";
    game.score.ApplyReply(late);
    QCOMPARE(game.score.RankAll().first, 0);
    late.requestId = game.score.RequestId();
    game.score.ApplyReply(late);
    QCOMPARE(game.score.RankAll().first, 9);
    // Reset forgets the rankings along with the game.
    game.score.Reset();
    QCOMPARE(game.score.RankAll().first, 0);
  }

  void theUserCodeComesFromTheAccountOrTheMachine() {
    SettingsWorld world;
    const QByteArray id = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    GiveMachineId(world.App(), id);
    const String machineText = String(QString::fromLatin1(ToBase64Safe(id, true, false)));
    // With no account, AccountName(true) falls back on the machine id as text, while
    // AccountName(false) stays empty.
    QCOMPARE(QString(AccountName(true)), QString(machineText));
    QCOMPARE(QString(AccountName(false)), QString());
    QCOMPARE(QString(UserCode()), QString(DigestText(machineText, 0, -8)));
    QCOMPARE(UserCode().size(), 8);
    world.App().Accounts().Add(CloudAccount(String("anna@example.org"), String()));
    QCOMPARE(QString(AccountName(true)), QString("anna@example.org"));
    // An account takes precedence over the machine id. Its code is cut to 7 characters against 8
    // for a machine, so the length tells the two sources apart.
    QCOMPARE(QString(UserCode()), QString(DigestText("anna@example.org", 1, -7)));
    QCOMPARE(UserCode().size(), 7);
    world.App().Accounts().Clear();
    // An empty id puts the shared application back as it was without a delivered one.
    GiveMachineId(world.App(), QByteArray());
  }

  void theRankingsPageNamesTheGame_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("query");
    QTest::newRow("all games of the puzzle") << ""
                                             << "pz=%2Fid%2Ff&ve=4&us=u1&gm=g12345";
    // Each letter adds one item, in the order of the letters: b gives bw, p gives ps, r gives nr
    // and s gives sh. bw and nr were not set in the record and are written as 0.
    QTest::newRow("same settings") << "bprs"
                                   << "pz=%2Fid%2Ff&bw=0&ps=80&nr=0&sh=J&ve=4&us=u1&gm=g12345";
    // x stands for nothing and is skipped without ending the list.
    QTest::newRow("unknown letters") << "xs"
                                     << "pz=%2Fid%2Ff&sh=J&ve=4&us=u1&gm=g12345";
  }
  void theRankingsPageNamesTheGame() {
    QFETCH(QString, options);
    QFETCH(QString, query);
    GridPuzzle puzzle(10, 8);
    puzzle.title = "Red hat&co";
    ScoreRecord score;
    score.SetPuzzle(&puzzle);
    score.Entry(ScoreRecord::Pz).SetText("/id/f");
    score.Entry(ScoreRecord::Ps).SetNum(80);
    score.Entry(ScoreRecord::Sh).SetText("J");
    score.Entry(ScoreRecord::Ve).SetNum(4);
    score.Entry(ScoreRecord::Us).SetText("u1");
    score.Entry(ScoreRecord::Gm).SetText("g12345");
    const QString link = RankingsLink(score, options);
    // In the title a blank becomes a hyphen and "&" is percent-encoded, as it would otherwise
    // split the query. Comparing the end alone leaves the server's part of the link open.
    QVERIFY2(link.endsWith("/jigsaw-puzzle-score-Red-hat%26co?" + query), qPrintable(link));
  }
};

ZE4_TEST(TestScorePosting)
#include "test_ScorePosting.moc"
