#include <QtTest/QtTest>

#include "tests/TestRegistry.h"
#include "tests/net/GameTestKit.h"

using gametest::CurrentPuzzle;
using gametest::GameWorld;

// Score posts on their own threads while the main thread makes new ones and
// takes the replies of the earlier ones.
class TestGameThreads : public QObject {
  Q_OBJECT

 private slots:
  void aScoreReplyArrivesWhileTheNextPostStarts() {
    GameWorld game;
    CurrentPuzzle current;
    game.service.SetItems("sq", "-tmupd:45-To:3#40");
    int started = 0;
    // The second post starts while the first one's answer is on its way.
    game.service.server.OnRequest([&](const QByteArray&) {
      if (started++ == 0) current.puzzle.score.Post(ScoreParms());
    });
    current.puzzle.score.Post(ScoreParms());
    const int first = current.puzzle.score.RequestId();
    QVERIFY(nettest::WaitFor([&] { return game.Count() == 2 && current.puzzle.score.RankAll().first == 3; }));
    QVERIFY(current.puzzle.score.RequestId() > first);
    QCOMPARE(game.client->ScoreInterval(), 45);
    QCOMPARE(game.CommandsFrom(0), (QStringList{"sq", "sq"}));
  }
};

ZE4_TEST(TestGameThreads)
#include "test_GameThreads.moc"
