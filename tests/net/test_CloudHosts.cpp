#include <QtTest/QtTest>

#include "net/CloudRequest.h"
#include "tests/TestRegistry.h"
#include "tests/net/NetTestKit.h"

using nettest::Answer;
using nettest::LoopbackServer;

namespace {
QByteArray Ok(const QByteArray& items) { return QByteArray(1, '\0') + items; }

// Two services on two ports: "a" is server "0"'s default host, "b" the host
// it may be moved to; "a" also answers the lookup at "/lookup". The clock
// jumps past the time-out when a service stalls.
struct TwoHosts {
  TwoHosts(LoopbackServer::Script scriptA, LoopbackServer::Script scriptB)
      : a(std::move(scriptA)), b(std::move(scriptB)) {
    for (LoopbackServer* server : {&a, &b})
      server->OnRequest([this, server](const QByteArray& target) {
        if (stalling.contains(QString(server->Address(target.constData()))))
          clock.Advance(CloudParms::DefaultTimeoutMs + 1);
      });
  }
  // Makes the client; its server "0" reads the stored host now.
  void MakeClient(bool withLookup) {
    client = std::make_unique<Cloud>();
    client->AddServer("0", a.Address("/q"), withLookup ? a.Address("/lookup") : String());
  }
  CloudParms Run() {
    CloudParms parms(0);
    parms.SetCommand("tp");
    return nettest::RunRequest(parms, true, replies);
  }
  QString Stored() { return world.Common().value("host_0").toString(); }
  void Store(const QString& host) {
    world.Common().setValue("host_0", QString(CloudServer::EncipherHost(host)));
  }

  nettest::NetWorld world;
  nettest::SteppedClock clock;
  nettest::Replies replies;
  QStringList stalling;
  LoopbackServer a;
  LoopbackServer b;
  std::unique_ptr<Cloud> client;
};

Answer StallOr(const QByteArray& target, const QByteArray& path, const Answer& answer) {
  return target.startsWith(path) ? answer : Answer::Of(Answer::Stall);
}
}  // namespace

class TestCloudHosts : public QObject {
  Q_OBJECT

 private slots:
  // "rd" "*" clears the stored host, and the request runs once more at the
  // default address.
  void aRedirectToStarGoesBackToTheDefault() {
    TwoHosts hosts([](const QByteArray&) { return Answer::Body(Ok("-ok:2")); },
                   [](const QByteArray&) { return Answer::Body(Ok("-ok:1-rd:*")); });
    hosts.Store(hosts.b.Address("/q"));
    hosts.MakeClient(false);
    QCOMPARE(QString(hosts.client->ServerAddress(0)), QString(hosts.b.Address("/q")));
    CloudParms done = hosts.Run();
    QVERIFY(!done.Failed());
    QCOMPARE(QString(done.ReplyText()), QString("-ok:2"));
    QCOMPARE(hosts.b.Count(), 1);
    QCOMPARE(hosts.a.Count(), 1);
    QCOMPARE(hosts.Stored(), QString());
    QCOMPARE(QString(hosts.client->ServerAddress(0)), QString(hosts.a.Address("/q")));
  }

  // A new host is stored enciphered, used at once and at the next start.
  void aRedirectMovesTheServer() {
    QByteArray moveTo;
    TwoHosts hosts([&](const QByteArray&) { return Answer::Body(Ok("-rd:" + moveTo)); },
                   [](const QByteArray&) { return Answer::Body(Ok("-ok:1")); });
    moveTo = hosts.b.Address("/q").toUtf8();
    hosts.MakeClient(false);
    CloudParms done = hosts.Run();
    QVERIFY(!done.Failed());
    QCOMPARE(QString(done.ReplyText()), QString("-ok:1"));
    QCOMPARE(hosts.b.Queries(), QStringList{"tp,"});
    QVERIFY(!hosts.Stored().isEmpty());
    QVERIFY(!hosts.Stored().contains("127.0.0.1"));
    QCOMPARE(QString(CloudServer::DecipherHost(hosts.Stored())), QString(moveTo));
    const CloudServer nextStart("0", hosts.a.Address("/q"), String());
    QCOMPARE(QString(nextStart.CurrentAddress()), QString(moveTo));
  }

  // Only https hosts are taken (plain http only on the loopback), from a
  // reply and from the settings alike.
  void onlySecureHostsAreTaken_data() {
    QTest::addColumn<QString>("host");
    QTest::newRow("not an address") << "ftp-less text";
    QTest::newRow("another scheme") << "ftp://192.0.2.1/q";
    QTest::newRow("plain http elsewhere") << "http://192.0.2.1/q";
  }
  void onlySecureHostsAreTaken() {
    QFETCH(QString, host);
    TwoHosts hosts([&](const QByteArray&) { return Answer::Body(Ok("-ok:1-rd:" + host.toUtf8())); },
                   [](const QByteArray&) { return Answer::Body(Ok("-ok:2")); });
    hosts.Store(host);
    hosts.MakeClient(false);
    QCOMPARE(QString(hosts.client->ServerAddress(0)), QString(hosts.a.Address("/q")));
    hosts.world.Common().remove("host_0");
    CloudParms done = hosts.Run();
    QVERIFY(!done.Failed());
    QCOMPARE(QString(done.ReplyText()), QString("-ok:1-rd:" + host));
    QCOMPARE(hosts.a.Count(), 1);
    QCOMPARE(hosts.Stored(), QString());
  }

  // After a transport error the lookup is asked once; the request runs again
  // at the host it names, and ends with 390 when that host stalls too.
  void aLookupFindsTheNewHost_data() {
    QTest::addColumn<bool>("secondStalls");
    QTest::newRow("the new host answers") << false;
    QTest::newRow("the new host stalls too") << true;
  }
  void aLookupFindsTheNewHost() {
    QFETCH(bool, secondStalls);
    QByteArray lookupReply;
    TwoHosts hosts(
        [&](const QByteArray& target) {
          return StallOr(target, "/lookup", Answer::Body(lookupReply));
        },
        [&](const QByteArray&) {
          return secondStalls ? Answer::Of(Answer::Stall) : Answer::Body(Ok("-ok:1"));
        });
    hosts.stalling << hosts.a.Address("/q?tp,");
    if (secondStalls) hosts.stalling << hosts.b.Address("/q?tp,");
    lookupReply = CloudServer::EncipherHost(hosts.b.Address("/q")).toLatin1();
    hosts.MakeClient(true);
    CloudParms done = hosts.Run();
    int lookups = 0;
    for (const QByteArray& target : hosts.a.targets)
      lookups += target.startsWith("/lookup") ? 1 : 0;
    QCOMPARE(lookups, 1);
    QCOMPARE(hosts.b.Count(), 1);
    if (secondStalls) {
      QVERIFY(done.TransportError().IsCode(IdNum(390)));
    } else {
      QVERIFY(!done.Failed());
      QCOMPARE(QString(done.ReplyText()), QString("-ok:1"));
    }
  }

  // Two hosts that keep naming each other: the request runs again at most
  // three times.
  void redirectsAreBounded() {
    QByteArray toA, toB;
    TwoHosts hosts([&](const QByteArray&) { return Answer::Body(Ok("-ok:1-rd:" + toB)); },
                   [&](const QByteArray&) { return Answer::Body(Ok("-ok:1-rd:" + toA)); });
    toA = hosts.a.Address("/q").toUtf8();
    toB = hosts.b.Address("/q").toUtf8();
    hosts.MakeClient(false);
    CloudParms done = hosts.Run();
    QVERIFY(!done.Failed());
    QCOMPARE(hosts.a.Count() + hosts.b.Count(), 1 + int(CloudRequest::MaxReruns));
  }
};

ZE4_TEST(TestCloudHosts)
#include "test_CloudHosts.moc"
