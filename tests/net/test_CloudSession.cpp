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
    // The start asks for a session; nothing has answered it yet.
    QVERIFY(!Cloud::HasAppSession());
    Cloud::DeleteClient();
    QVERIFY(!KwCloud::Get());
  }
};

ZE4_TEST(TestCloudSession)
#include "test_CloudSession.moc"
