#include <QtTest/QtTest>

#include "net/KwCloud.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"

namespace {
// Every Qt message written while it lives.
class MessageLog {
 public:
  MessageLog() { old = qInstallMessageHandler(&MessageLog::Keep); }
  ~MessageLog() { qInstallMessageHandler(old); }
  static QStringList& Lines() {
    static QStringList lines;
    return lines;
  }

 private:
  static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) { Lines() << text; }
  QtMessageHandler old;
};

// The current puzzle for one test.
class CurrentPuzzle {
 public:
  CurrentPuzzle() { Puzzle::SetCurrent(&puzzle); }
  ~CurrentPuzzle() { Puzzle::SetCurrent(nullptr); }
  Puzzle puzzle;
};
}  // namespace

class TestKwCloud : public QObject {
  Q_OBJECT

 private slots:
  void theClientServesTheScoreWhileItLives() {
    QCOMPARE(ScoreClient::Get(), static_cast<ScoreClient*>(nullptr));
    {
      KwCloud cloud{String()};
      QCOMPARE(ScoreClient::Get(), static_cast<ScoreClient*>(&cloud));
      QCOMPARE(KwCloud::Get(), &cloud);
      QCOMPARE(cloud.PostInterval(), 60);
    }
    QCOMPARE(ScoreClient::Get(), static_cast<ScoreClient*>(nullptr));
    QCOMPARE(KwCloud::Get(), static_cast<KwCloud*>(nullptr));
  }

  void nothingIsSentWithoutAService_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("transport");
    QTest::addColumn<bool>("sent");
    QTest::newRow("no host") << "" << true << false;
    QTest::newRow("no transport") << "api.example.com" << false << false;
    QTest::newRow("both") << "api.example.com" << true << true;
  }
  void nothingIsSentWithoutAService() {
    QFETCH(QString, host);
    QFETCH(bool, transport);
    QFETCH(bool, sent);
    KwCloud cloud(host);
    QList<KwCloud::Request> requests;
    QStringList hosts;
    if (transport) {
      cloud.SetTransport([&](const String& to, const KwCloud::Request& request, ScoreReply& reply) {
        hosts << to;
        requests << request;
        if (request.synchronous) reply.text = "-To:1#2";
      });
    }
    ScoreReply later;
    const qint32 first = cloud.ScoreRequest("[ve]4", false, later);
    QVERIFY(later.error.IsOk());
    ScoreReply now;
    const qint32 second = cloud.ScoreRequest("[ve]4[mo]3", true, now);
    QVERIFY(second > first);
    QCOMPARE(now.requestId, second);
    QCOMPARE(cloud.IsConfigured(), sent);
    QCOMPARE(requests.size(), sent ? 2 : 0);
    if (sent) {
      QCOMPARE(hosts[0], host);
      QCOMPARE(QString(requests[1].command), QString("sq"));
      QCOMPARE(QString(requests[1].entries), QString("sc:[ve]4[mo]3"));
      QCOMPARE(int(requests[1].options), KwCloud::OptGameRequest | KwCloud::OptGameReply);
      QVERIFY(requests[1].synchronous);
      QVERIFY(!requests[0].synchronous);
      QCOMPARE(QString(now.text), QString("-To:1#2"));
      QVERIFY(now.error.IsOk());
    } else {
      // The caller waiting for an answer is told that none comes.
      QVERIFY(now.Failed());
      QVERIFY(now.error.IsCode(IdNum(393)));
      now.error.MarkSeen();
    }
  }

  void scoreRepliesSetTheIntervalAndReachTheScore_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("rankAll");
    QTest::newRow("interval and ranking") << "sq"
                                          << "-tmupd:30-To:9#300" << 30 << 9;
    QTest::newRow("no interval") << "sq"
                                 << "-To:9#300" << 60 << 9;
    QTest::newRow("interval of 0") << "sq"
                                   << "-tmupd:0-To:9#300" << 60 << 9;
    QTest::newRow("a server error") << "sq"
                                    << "-err:busy-tmupd:30-To:9#300" << 60 << 0;
    QTest::newRow("another command") << "th"
                                     << "-tmupd:30-To:9#300" << 60 << 0;
  }
  void scoreRepliesSetTheIntervalAndReachTheScore() {
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(int, interval);
    QFETCH(int, rankAll);
    CurrentPuzzle current;
    KwCloud cloud{String()};
    ScoreReply reply;
    reply.text = text;
    reply.requestId = current.puzzle.score.RequestId();
    cloud.OnReply(command, reply);
    QCOMPARE(cloud.PostInterval(), interval);
    QCOMPARE(current.puzzle.score.RankAll().first, rankAll);
  }

  void noSecretReachesTheLog() {
    MessageLog log;
    MessageLog::Lines().clear();
    KwCloud cloud(String("api.example.com"));
    cloud.SetTransport([](const String&, const KwCloud::Request&, ScoreReply& reply) {
      reply.error = Error(IdNum(390), String("timed out"));
    });
    cloud.SetUserId(String("secret-user"));
    ScoreReply reply;
    cloud.ScoreRequest(String("[us]anna-secret[al]Anna"), true, reply);
    CurrentPuzzle current;
    reply.requestId = current.puzzle.score.RequestId();
    cloud.OnReply(String("sq"), reply);
    QVERIFY(reply.errorTaken);
    const QString all = MessageLog::Lines().join('\n');
    QVERIFY(!all.contains("secret"));
    QVERIFY(!all.contains("Anna"));
  }
};

ZE4_TEST(TestKwCloud)
#include "test_KwCloud.moc"
