#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "net/Cloud.h"
#include "tests/TestRegistry.h"
#include "tests/net/NetTestKit.h"

namespace {
// Counts the commands that reach it.
class CommandLog : public Object {
 public:
  long Event(Evn& event) override {
    // The command is noted and still passed to the base handler, so the log does not swallow it.
    if (event.kind == EvnCommand::evnKind) commands << int(static_cast<EvnCommand&>(event).cmd.Value());
    return Object::Event(event);
  }
  QList<int> commands;
};

void Activate(Cloud& client) {
  EvnAppActivation activation(1);
  SendEvn(activation, &client);
}
}  // namespace

class TestCloudClient : public QObject {
  Q_OBJECT

 private slots:
  void theCommandIdsAreDrawnApart() {
    const int start = Cloud::StartSessionId().Value();
    const int retry = Cloud::RetryId().Value();
    QVERIFY(start != retry);
    // The two upper bounds differ by one: the start id may be as high as 144848, the retry id only
    // 144847.
    QVERIFY(start >= 13775 && start <= 13775 + 131073);
    QVERIFY(retry >= 13775 && retry <= 13775 + 131072);
  }

  void aSecondClientLeavesTheSlot() {
    Cloud first;
    {
      // The first client made holds the slot; a second one neither takes it over while it lives
      // nor clears it when this scope ends.
      Cloud second;
      QCOMPARE(Cloud::Get(), &first);
    }
    QCOMPARE(Cloud::Get(), &first);
  }

  void onlyTheStartIdSendsTheHandshake_data() {
    QTest::addColumn<bool>("startId");
    QTest::newRow("start-session id") << true;
    QTest::newRow("any other id") << false;
  }
  void onlyTheStartIdSendsTheHandshake() {
    QFETCH(bool, startId);
    nettest::ClientWorld w;
    // The second row sends the retry id, so the case also shows that the client itself does not
    // act on that one.
    CmdCloud command(startId ? Cloud::StartSessionId() : Cloud::RetryId(), CloudParms(0));
    SendEvn(command, &w.client);
    // Any other id is left to the base handler (and the game's client).
    QCOMPARE(!command.IsNotHandled(), startId);
    // Waiting for the session makes sure the handshake has reached the service before its commands
    // are read.
    if (startId) QVERIFY(w.client.WaitForSession(5000).IsOk());
    QCOMPARE(w.service.Commands(), startId ? QStringList{"s1"} : QStringList());
  }

  // The first activation of an open session marks the time; a refresh goes
  // only once more than 10 s have passed since the last mark.
  void activationRefreshesOnlyWhenDue() {
    nettest::ClientWorld w;
    // The session is opened by hand, without a handshake, so any command the service lists comes
    // from an activation.
    w.client.SetSessionOpen(true);
    w.client.SetUserId("uid");
    Activate(w.client);
    QCOMPARE(w.service.Commands(), QStringList());
    // 10001 ms after the mark is just over the limit, so pru goes out and the time is marked
    // again. That is why the activation 5000 ms later sends nothing, although 15001 ms have passed
    // since the first mark.
    w.clock.Advance(10001);
    Activate(w.client);
    QCOMPARE(w.service.Commands(), QStringList{"pru"});
    w.clock.Advance(5000);
    Activate(w.client);
    QCOMPARE(w.service.Commands(), QStringList{"pru"});
    w.client.SetSessionOpen(false);
    // The time alone would make a refresh due, but a closed session sends none.
    w.clock.Advance(20000);
    Activate(w.client);
    QCOMPARE(w.service.Commands(), QStringList{"pru"});
  }

  void theHandshakeOpensTheSessionOrRecordsItsFailure_data() {
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("rightToken");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("sessionId");
    QTest::newRow("opened") << QByteArray("-si:S7-ip:10.1.2.3-cv:5.2.1.0") << false << true << 0 << true << "S7";
    // A reply without si still opens the session; its id is then empty.
    QTest::newRow("no si") << QByteArray("-ip:10.1.2.3-cv:5.2.1.0") << false << true << 0 << true << "";
    // Anyone can compute the token: a wrong one is told, the session opens.
    QTest::newRow("wrong token") << QByteArray("-si:S7-ip:10.1.2.3-cv:5.2.1.0") << false << false << 392 << true << "S7";
    // The items are not used in this row, since the service answers s1 with an error text instead.
    QTest::newRow("failed") << QByteArray() << true << true << 393 << false << "";
  }
  void theHandshakeOpensTheSessionOrRecordsItsFailure() {
    QFETCH(QByteArray, items);
    QFETCH(bool, fails);
    QFETCH(bool, rightToken);
    QFETCH(int, code);
    QFETCH(bool, open);
    QFETCH(QString, sessionId);
    nettest::ClientWorld w;
    // It must exist before the start to receive the session-started command. Declared after the
    // world, it is also gone before the world's destructor dispatches the events that are left.
    CommandLog log;
    w.service.SetRightToken(rightToken);
    if (fails)
      w.service.SetFailing("s1", "down");
    else
      w.service.SetItems("s1", items);
    CloudParms start(0);
    start.SetUserText("player@example.org");
    // The clock stands still: only the outcome ends the wait.
    Error result = w.client.StartAndWait(start, 5000);
    QVERIFY(result.IsCode(IdNum(code)));
    // The same code also reports a wait that ran out of time, so the detail text is what shows
    // that the token was the cause.
    if (code == 392) QVERIFY(QString(result.Detail()).contains("Sesion HandShake"));
    QCOMPARE(w.client.HasSession(), open);
    QCOMPARE(QString(w.client.SessionId()), sessionId);
    if (open) {
      QCOMPARE(QString(w.client.ClientAddress()), QString("10.1.2.3"));
      QCOMPARE(w.client.CurrentVersion(), VersionNumber(5, 2, 1, 0));
      // The command may still be queued when StartAndWait returns, so the events are run until the
      // log has it.
      QVERIFY(nettest::WaitFor([&] { return log.commands.contains(Cloud::CmdSessionStarted); }));
    } else {
      QVERIFY(!log.commands.contains(Cloud::CmdSessionStarted));
    }
  }

  // A handshake that neither opens nor fails: the wait ends once the time
  // has passed on the program clock.
  void waitingForASessionEndsAfterItsTime() {
    nettest::ClientWorld w;
    w.service.SetStalling("s1");
    CloudParms start(0);
    w.client.Start(start);
    // The step has to come while the wait is already running, since nothing else moves the clock.
    // The zero timer fires once the wait processes Qt events, and 5001 ms is just past the 5000
    // allowed.
    QTimer::singleShot(0, [&] { w.clock.Advance(5001); });
    Error result = w.client.WaitForSession(5000);
    QVERIFY(result.IsCode(IdNum(392)));
    QVERIFY(!w.client.HasSession());
    result.MarkSeen();
  }

  // Every finished request goes on to its receiver, whatever its command; a
  // quiet one makes no event at all.
  void finishedRequestsReachTheirReceiver_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<int>("events");
    QTest::newRow("tp on its thread") << "tp" << true << false << 1;
    QTest::newRow("tp here") << "tp" << false << false << 1;
    QTest::newRow("pru here") << "pru" << false << false << 1;
    QTest::newRow("quiet") << "tp" << false << true << 0;
  }
  void finishedRequestsReachTheirReceiver() {
    QFETCH(QString, command);
    QFETCH(bool, threaded);
    QFETCH(bool, quiet);
    QFETCH(int, events);
    nettest::ClientWorld w;
    nettest::Replies replies;
    CloudParms parms(0);
    // A sync request is finished when Run returns, so only the threaded row has to wait for its
    // event below.
    parms.SetCommand(String(command)).SetReceiver(&replies).SetQuiet(quiet).SetSync(!threaded);
    const int serial = w.client.Run(parms);
    QVERIFY(serial >= CloudRequest::FirstSerial);
    if (threaded) QVERIFY(nettest::WaitFor([&] { return !replies.got.isEmpty(); }));
    QCOMPARE(replies.got.size(), events);
    QCOMPARE(w.service.Commands(), QStringList{command});
    if (events) {
      // The serial that Run returned comes back in the finished record, which lets a receiver tell
      // its requests apart.
      QCOMPARE(replies.got.first().Serial(), serial);
      QCOMPARE(QString(replies.got.first().ReplyText()), QString("-ok:1"));
    }
  }

  // A client that goes while its request waits for a service that does not
  // answer stops the request and waits for its thread.
  void aClientGoingFreesItsRunningRequests() {
    nettest::NetWorld world;
    nettest::SteppedClock clock;
    nettest::ServiceStandIn service;
    service.SetStalling("tp");
    nettest::Replies replies;
    // Made on the heap, and without ClientWorld, so that the client can go in the middle of the
    // case while the service and the receiver stay.
    auto* client = new Cloud;
    client->AddServer("0", service.Address(), String());
    for (int i = 0; i < 2; ++i) {
      CloudParms parms(0);
      parms.SetCommand("tp").SetReceiver(&replies);
      client->Run(parms);
    }
    // Both requests must have arrived before the delete, or the case would not cover threads that
    // are waiting for an answer.
    QVERIFY(nettest::WaitFor([&] { return service.server.Count() == 2; }));
    QCOMPARE(client->RequestThreads(), 2);
    delete client;
    QVERIFY(!Cloud::Get());
    // A reply posted by a stopped request would be delivered here, and none may come.
    DispatchPosted(Application::Get());
    QCOMPARE(replies.got.size(), 0);
  }

  // At the application's end the client lets its requests go at once and
  // is deleted with the objects whose deletion waits.
  void theApplicationsEndDeletesTheClient() {
    nettest::NetWorld world;
    nettest::SteppedClock clock;
    nettest::ServiceStandIn service;
    service.SetStalling("tp");
    auto* client = new Cloud;
    client->AddServer("0", service.Address(), String());
    CloudParms parms(0);
    parms.SetCommand("tp");
    client->Run(parms);
    QVERIFY(nettest::WaitFor([&] { return service.server.Count() == 1; }));
    EvnTerminatingApp end;
    SendEvn(end, client);
    QCOMPARE(client->RequestThreads(), 0);
    // The event only queues the client for deletion, so the pointer stays valid up to
    // DeletePendingObjects.
    QVERIFY(PendingDeletions().IndexOf(client) >= 0);
    DeletePendingObjects();
    QVERIFY(!Cloud::Get());
  }

  void unfinishedDownloadsAreRemoved() {
    nettest::NetWorld world;
    QTemporaryDir folder;
    const QString present = folder.filePath("download.temp");
    QFile file(present);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    world.Common().setValue("NetDownloadingTemp/a", present);
    // The second entry names a file that does not exist, in a folder that does not either; its key
    // has to go all the same.
    world.Common().setValue("NetDownloadingTemp/b", folder.filePath("gone/download.temp"));
    world.Common().sync();
    // The constructor does the clean-up, so the entries must be in the settings before the client
    // is made.
    Cloud client;
    QVERIFY(!QFile::exists(present));
    world.Common().sync();
    world.Common().beginGroup("NetDownloadingTemp");
    QCOMPARE(world.Common().childKeys(), QStringList());
    world.Common().endGroup();
  }
};

ZE4_TEST(TestCloudClient)
#include "test_CloudClient.moc"
