#include <QtTest/QtTest>

#include "net/Cloud.h"
#include "net/KwCloud.h"
#include "tests/TestRegistry.h"

class TestCloudSession : public QObject {
  Q_OBJECT

 private slots:
  // Without a client there is no session, and ending one sends nothing.
  void noClientNoSession() {
    QVERIFY(!KwCloud::Get());
    QVERIFY(!Cloud::HasAppSession());
    Cloud::EndAppSession();
  }

  void theClientLivesFromStartToEnd() {
    Cloud::CreateClient();
    KwCloud* client = KwCloud::Get();
    QVERIFY(client);
    Cloud::CreateClient();
    QCOMPARE(KwCloud::Get(), client);
    // No transport is plugged in: nothing can be sent, no session opens.
    QVERIFY(!client->IsConfigured());
    QVERIFY(!Cloud::HasAppSession());
    Cloud::DeleteClient();
    QVERIFY(!KwCloud::Get());
  }

  void endingASessionSendsOnlyWhenConfigured_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("transport");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("sent");
    QTest::newRow("configured, open") << "api.example.com" << true << true << 1;
    QTest::newRow("configured, closed") << "api.example.com" << true << false << 0;
    QTest::newRow("no host") << "" << true << true << 0;
    QTest::newRow("no transport") << "api.example.com" << false << true << 0;
  }
  void endingASessionSendsOnlyWhenConfigured() {
    QFETCH(QString, host);
    QFETCH(bool, transport);
    QFETCH(bool, open);
    QFETCH(int, sent);
    KwCloud client{String(host)};
    QStringList requests;
    if (transport)
      client.SetTransport([&](const String&, const KwCloud::Request& request, ScoreReply&) {
        requests << QString(request.command) + " " + QString(request.entries);
      });
    client.SetSessionOpen(open);
    QCOMPARE(Cloud::HasAppSession(), open);
    client.EndSession(String("(d"));
    QVERIFY(!Cloud::HasAppSession());
    QCOMPARE(requests.size(), sent);
    if (sent) QCOMPARE(requests.first(), QString("es xt:(d"));
  }
};

ZE4_TEST(TestCloudSession)
#include "test_CloudSession.moc"
