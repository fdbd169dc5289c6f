// The game with the web service (a stand-in on the loopback): a game played
// to its end posts its score, whose rankings the score then shows.

#include <QtTest/QtTest>

#include "board/desk/KwAppDesk.h"
#include "net/KwCloud.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/game/PlayKit.h"
#include "tests/net/NetTestKit.h"

using playkit::FirstStartWorld;
using playkit::Player;

namespace {
// The service's addresses and the test keys in the application's common
// settings while it lives.
class ServiceSettings {
 public:
  explicit ServiceSettings(const nettest::ServiceStandIn& service) {
    common = Application::Get()->CommonSettings();
    common->setValue("Net/server0", QString(service.server.Address("/zero")));
    common->setValue("Net/server1", QString(service.server.Address("/one")));
    common->setValue("Net/queryKey", nettest::QueryKeyText());
    common->setValue("Net/replyKey", nettest::ReplyKeyText());
  }
  // Removing the group deletes every key below it, not just the four set above, and no earlier
  // values are put back.
  ~ServiceSettings() { common->remove("Net"); }
  ServiceSettings(const ServiceSettings&) = delete;
  ServiceSettings& operator=(const ServiceSettings&) = delete;

 private:
  QSettings* common = nullptr;
};
}  // namespace

class TestWebScores : public QObject {
  Q_OBJECT

 private slots:
  void aCompletedGamePostsItsScoreAndTakesItsRankings() {
    nettest::ServiceStandIn service;
    service.SetItems("s1", "-si:sess-17");
    // The numbers come back in the checks below: 90 as the score interval, 7 as the rank among all
    // and 2 as the rank in the narrower list.
    service.SetItems("sq", "-tmupd:90-To:7#120-Tosprb:2#15");
    ServiceSettings settings(service);
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    KwCloud client{CloudParms()};
    CloudParms start;
    start.SetUserText(String("anna"));
    client.ApplyParms(start);
    // The session arrives asynchronously, so the game starts only once the client has it.
    QVERIFY(nettest::WaitFor([&] { return client.HasSession(); }));

    playkit::StartProgram(world, clock);
    WPuz* board = KwAppDesk::Get()->MainBoard();
    QVERIFY(board);
    const QPoint origin = playkit::PictureOrigin(*board);
    {
      Player player(*board, world.puzzle, clock);
      // A failed check inside a helper returns only from that helper, so the loop asks after each
      // piece whether to stop.
      for (int i = 0; i < world.puzzle.CountPieces() && !QTest::currentTestFailed(); ++i)
        player.PlacePiece(i, origin);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(world.puzzle.IsCompleted());
    // The ranking arrives some time after the last piece, so it is waited for; the values after it
    // come from the same reply and are compared at once.
    QVERIFY(nettest::WaitFor([&] { return world.puzzle.score.RankAll().first == 7; }));
    QCOMPARE(world.puzzle.score.RankSame().first, 2);
    QCOMPARE(client.ScoreInterval(), 90);
    const QStringList commands = service.Commands();
    QVERIFY2(commands.contains("sq"), qPrintable(commands.join(' ')));
    KwAppDesk::Get()->EndDeskWindow();
  }
};

ZE4_TEST(TestWebScores)
#include "test_WebScores.moc"
