/*
 * Launches three requests at once and keeps making records on the main thread until all three have
 * answered. The reply to "rd" carries the address of a second server, which replaces the one
 * stored for server 0 while the main thread reads it.
 */
#include <QtTest/QtTest>

#include "net/CloudRequest.h"
#include "tests/TestRegistry.h"
#include "tests/net/NetTestKit.h"

using nettest::Answer;
using nettest::LoopbackServer;

// Requests on their threads change the server table and the common settings
// while the main thread reads them to make new records.
class TestCloudThreads : public QObject {
  Q_OBJECT

 private slots:
  void requestsRunBesideTheMainThread() {
    nettest::NetWorld world;
    nettest::SteppedClock clock;
    nettest::Replies replies;
    LoopbackServer moved([](const QByteArray&) { return Answer::Body(QByteArray("\0-ok:2", 6)); });
    const QByteArray redirect = QByteArray(1, '\0') + "-ok:1-rd:" + moved.Address("/q").toUtf8();
    LoopbackServer home([&](const QByteArray& target) {
      return Answer::Body(target.contains("rd") ? redirect : QByteArray("\0-ok:1", 6));
    });
    Cloud client;
    client.AddServer("0", home.Address("/q"), String());
    for (const char* command : {"tp", "pp", "rd"}) {
      CloudParms parms(0);
      parms.SetCommand(command).SetReceiver(&replies);
      (new CloudRequest(parms))->Launch();
    }
    int made = 0;
    // The condition is run again and again during the wait, and each run makes one more record.
    QVERIFY(nettest::WaitFor([&] {
      CloudParms parms(0);
      made += parms.BaseAddress().isEmpty() ? 0 : 1;
      return replies.got.size() == 3;
    }));
    QVERIFY(made > 0);
    for (CloudParms& done : replies.got) QVERIFY(!done.Failed());
    // Only the "rd" request goes on to the second server.
    QCOMPARE(moved.Count(), 1);
    QCOMPARE(QString(client.ServerAddress(0)), QString(moved.Address("/q")));
  }
};

ZE4_TEST(TestCloudThreads)
#include "test_CloudThreads.moc"
