/*
 * Sends requests to a loopback server and checks the finished record: how replies are framed,
 * which code a failure gets, what the query looks like, and what ends up on disk. Most tests build
 * a Service from a script that returns an Answer, fill a record through Command and pass it to
 * Run, which gives the record back. That record keeps two errors apart, TransportError for the
 * exchange and ServerError for what the reply said. Time-outs are brought about by advancing a
 * stepped clock, not by sleeping. Slots ending in _data fill the table that the slot of the same
 * name fetches its row from.
 */
#include <QtNetwork/QNetworkReply>
#include <QtTest/QtTest>

#include "Ze4/Qt/ymqt/BridgeEvents.h"
#include "Ze4/obj/AppLink.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "net/CloudRequest.h"
#include "net/PackageReader.h"
#include "tests/TestRegistry.h"
#include "tests/net/NetTestKit.h"

using nettest::Answer;
using nettest::LoopbackServer;

namespace {
// Atomic, so a report counts correctly from whichever thread it comes. The counter is shared by
// the whole file, and a test that uses it sets it to 0 first.
std::atomic<int> reportedErrors{0};
void CountReport(ErrorData& record, const String&) {
  record.SetFlag(ErrorData::Reported);
  ++reportedErrors;
}

// One test's service: the loopback server as server "0" of a client of its
// own, the clock stepped by the test, and the receiver of the replies.
struct Service {
  explicit Service(LoopbackServer::Script script, const char* lookup = nullptr)
      : server(std::move(script)) {
    // The server is already built when this body runs, so its address can be asked for. Without a
    // lookup path the second address is an empty string.
    client.AddServer("0", server.Address("/q"), lookup ? server.Address(lookup) : String());
  }

  // Runs the request on a thread of its own or on this one; the finished
  // record as it reached the receiver.
  CloudParms Run(const CloudParms& parms, bool threaded) {
    return nettest::RunRequest(parms, threaded, replies);
  }
  static CloudParms Command(const char* command) {
    // The 0 picks the server that the constructor registers under "0", so the tests make their
    // Service before they call this.
    CloudParms parms(0);
    parms.SetCommand(command);
    return parms;
  }

  // The order of these members matters: they are built from top to bottom and destroyed from
  // bottom to top. The world and the clock are there before the client and outlive it, and the
  // server, declared last, goes first.
  nettest::NetWorld world;
  nettest::SteppedClock clock;
  Cloud client;
  nettest::Replies replies;
  LoopbackServer server;
};

// Trimmed so that comparisons do not depend on white space around the detail.
QString DetailOf(Error& error) { return QString(error.Detail()).trimmed(); }

class Progress : public ProgressReceiver {
 public:
  explicit Progress(std::function<void()> each) : each(std::move(each)) {}
  void Refresh() override { each(); }
  std::function<void()> each;
};

// Calls its function only when the download has grown since the last call:
// the reader reports progress for every arrival, an empty one as well, and
// a trickle that moved the clock on for each report would count one pause
// twice.
class ArrivalProgress : public ProgressReceiver {
 public:
  explicit ArrivalProgress(std::function<void()> each) : each(std::move(each)) {}
  void Refresh() override {
    // A report with an unchanged value returns here, and so does a first report of 0, because seen
    // starts at 0. After a value of 2, another 2 is ignored and a 3 calls the function.
    if (Value() <= seen) return;
    // Stored before the call, so a Refresh that comes in while each() runs does not count the same
    // arrival again.
    seen = Value();
    each();
  }
  std::function<void()> each;
  float seen = 0;
};
}  // namespace

class TestCloudRequest : public QObject {
  Q_OBJECT

 private slots:
  // The first byte decides how the rest is read. Zero means reply text follows; another value is
  // the length of an error text, so "\5hello" yields "hello", while "\5hello!" has six characters
  // after a length of 5 and is quoted as unrecognized. Code 0 in a row stands for success.
  void repliesAreFramedByTheirStatusByte_data() {
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");
    for (const bool threaded : {false, true}) {
      const QByteArray mode = threaded ? "threaded, " : "here, ";
      // The size is given because the body starts with a zero byte; built from the bare literal,
      // the array would end there and be empty.
      QTest::newRow(mode + "success")
          << threaded << QByteArray("\0-ok:1", 6) << false << "-ok:1" << 0 << "";
      QTest::newRow(mode + "error text")
          << threaded << QByteArray("\5hello") << false << "" << 393 << "hello";
      QTest::newRow(mode + "error text too long")
          << threaded << QByteArray("\5hello!") << false << "" << 393
          << "Unrecognized response \"hello!\"";
      QTest::newRow(mode + "status alone")
          << threaded << QByteArray("\0", 1) << false << "" << 393 << "empty response";
      QTest::newRow(mode + "no body")
          << threaded << QByteArray() << false << "" << 393 << "empty response";
      // A raw reply is not framed: the leading \5 stays in the text and is no error.
      QTest::newRow(mode + "raw") << threaded << QByteArray("\5hello") << true << "\5hello" << 0
                                  << "";
      // The text stops at the second zero byte, so "-b:2" is dropped. The 11 bytes are the ten
      // written ones and the zero that closes the literal.
      QTest::newRow(mode + "text up to a zero byte")
          << threaded << QByteArray("\0-a:1\0-b:2", 11) << false << "-a:1" << 0 << "";
    }
  }
  void repliesAreFramedByTheirStatusByte() {
    QFETCH(bool, threaded);
    QFETCH(QByteArray, body);
    QFETCH(bool, raw);
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, detail);
    // The script holds body by reference. That works because body is declared before the service
    // and so outlives it.
    Service service([&](const QByteArray&) { return Answer::Body(body); });
    CloudParms parms = Service::Command("cmd");
    parms.SetRawReply(raw);
    CloudParms done = service.Run(parms, threaded);
    QCOMPARE(service.server.Count(), 1);
    QCOMPARE(QString(done.ReplyText()), text);
    QCOMPARE(done.Failed(), code != 0);
    if (code == 0) return;
    // A badly framed reply still arrived, so the failure belongs to the server error and the
    // transport error stays clear.
    QVERIFY(done.ServerError().IsCode(IdNum(code)));
    QVERIFY(done.TransportError().IsOk());
    QCOMPARE(DetailOf(done.ServerError()), detail);
  }

  // Texts and error texts beyond the setting's limit are not taken.
  void aTextBeyondTheLimitIsRefused_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("reply text") << QByteArray(1, '\0') + QByteArray(300, 'x');
    // The length byte 0xff is 255 and exactly 255 characters follow, so the framing is right and
    // only the limit of 200 set below can refuse this text.
    QTest::newRow("error text") << QByteArray(1, '\xff') + QByteArray(255, 'e');
  }
  void aTextBeyondTheLimitIsRefused() {
    QFETCH(QByteArray, body);
    Service service([&](const QByteArray&) { return Answer::Body(body); });
    // Set after the Service has made its world and before the request runs, so that the request
    // meets the lowered limit.
    service.world.Common().setValue("Net/maxTextBytes", 200);
    CloudParms done = service.Run(Service::Command("cmd"), false);
    QVERIFY(done.ServerError().IsCode(IdNum(393)));
    QCOMPARE(QString(done.ReplyText()), QString());
    // The refused text must not come back by way of the error's detail either.
    QVERIFY(!done.GetError().Detail().contains("eee"));
  }

  // Both a body with its length and one that only the closed connection ends.
  void anEncipheredExchangeRoundTrips_data() {
    QTest::addColumn<bool>("withLength");
    QTest::newRow("with length") << true;
    QTest::newRow("without length") << false;
  }
  void anEncipheredExchangeRoundTrips() {
    QFETCH(bool, withLength);
    Rc4State state;
    // Only the text after the status byte is enciphered; the zero in front goes in the clear. The
    // cipher state is fresh and the key is the test kit's reply key.
    const QByteArray reply =
        QByteArray(1, 0) + QByteArray(Rc4Encrypt(&state, ByteArray("-ok:1-si:abc"),
                                                 ByteArray(nettest::ReplyKeyText()), true));
    Service service([&](const QByteArray&) { return Answer::Body(reply, withLength); });
    CloudParms parms = Service::Command("ad");
    parms.SetKey("ap", "tm5").SetKey("v", "5.8").SetCipherLevel(2);
    CloudParms done = service.Run(parms, true);
    QVERIFY(!done.Failed());
    // The raw target shows the mark of an enciphered query, while Queries() below gives the same
    // query in readable form.
    QVERIFY(service.server.targets.at(0).contains("?k1,"));
    // Qt sends a GET again when it sees the server's close before the reply
    // that came with it; a resent request is the same request.
    const QStringList queries = service.server.Queries();
    // Without this check the loop below would pass on an empty list.
    QVERIFY(!queries.isEmpty());
    for (const QString& query : queries) QCOMPARE(query, QString("ad,ap:tm5,v:5.8"));
    QCOMPARE(QString(done.GetReplyValue("si")), QString("abc"));
  }

  // "u" goes last, and only while a session is open; a request's own "u" stays.
  void theUserGoesWithASession_data() {
    QTest::addColumn<bool>("session");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("query");
    // The expected query is the command followed by key:value pairs, joined by commas. Here the
    // session's user is added after "b", whereas in the "own user" row "u:x" keeps the place where
    // the request set it, between "a" and "b".
    QTest::newRow("session") << true << ""
                             << "pp,a:1,b:2,u:uid-7";
    QTest::newRow("no session") << false << ""
                                << "pp,a:1,b:2";
    QTest::newRow("own user") << true << "x"
                              << "pp,a:1,u:x,b:2";
  }
  void theUserGoesWithASession() {
    QFETCH(bool, session);
    QFETCH(QString, own);
    QFETCH(QString, query);
    Service service([](const QByteArray&) { return Answer::Body(QByteArray("\0-ok:1", 6)); });
    service.client.SetSessionOpen(session);
    service.client.SetUserId("uid-7");
    CloudParms parms = Service::Command("pp");
    // Rows without a user of their own still set "u", to an empty text. The expected queries show
    // that it then leaves no "u:" at its place between "a" and "b".
    parms.SetKey("a", "1").SetKey("u", own).SetKey("b", "2");
    QVERIFY(!service.Run(parms, false).Failed());
    QCOMPARE(service.server.Queries(), QStringList{query});
  }

  // The query is the address's query whatever its values hold.
  void valuesCannotCutTheAddress() {
    Service service([](const QByteArray&) { return Answer::Body(QByteArray("\0-ok:1", 6)); });
    CloudParms parms = Service::Command("tp");
    // Unescaped, '#' would end the query of an address, and '?', '%' and '&' have meanings of
    // their own there. The value has to come out at the server exactly as it went in.
    parms.SetKey("t", "a#b?c%d&e");
    QVERIFY(!service.Run(parms, false).Failed());
    QVERIFY(service.server.targets.at(0).startsWith("/q?"));
    QCOMPARE(service.server.Queries(), QStringList{"tp,t:a#b?c%d&e"});
  }

  // Refused before anything goes out: nothing reaches the service.
  void someRequestsAreNeverSent_data() {
    // An empty address keeps the one the record got from server 0, and "-" stands for a record
    // with no address at all.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("command");
    // Commas and colons separate the parts of a query. Sent as it is, "a" with the value "1,b:2"
    // would read as two keys, a:1 and b:2.
    QTest::newRow("a comma in a value") << ""
                                        << "a"
                                        << "1,b:2"
                                        << "tp";
    QTest::newRow("a colon in a key") << ""
                                      << "a:b"
                                      << "1"
                                      << "tp";
    QTest::newRow("a comma in a key") << ""
                                      << "a,b"
                                      << "1"
                                      << "tp";
    QTest::newRow("a comma in the command") << ""
                                            << "a"
                                            << "1"
                                            << "tp,x:1";
    QTest::newRow("the build's host") << "https://play.tesselmarquin.invalid/play.php"
                                      << "a"
                                      << "1"
                                      << "tp";
    // The other tests do use plain http, but to the loopback server; for another host it is
    // refused.
    QTest::newRow("plain http elsewhere") << "http://192.0.2.1/play.php"
                                          << "a"
                                          << "1"
                                          << "tp";
    QTest::newRow("no address") << "-"
                                << "a"
                                << "1"
                                << "tp";
  }
  void someRequestsAreNeverSent() {
    QFETCH(QString, address);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, command);
    Service service([](const QByteArray&) { return Answer::Body(QByteArray("\0-ok:1", 6)); });
    CloudParms parms = Service::Command(command.toLatin1().constData());
    parms.SetKey(key, value);
    if (!address.isEmpty()) parms.SetBaseAddress(address == "-" ? String() : String(address));
    CloudParms done = service.Run(parms, false);
    QVERIFY(done.TransportError().IsCode(IdNum(392)));
    // The 392 alone could also come from a failed exchange. The count of 0 shows that the request
    // never reached the server.
    QCOMPARE(service.server.Count(), 0);
  }

  // A service that says nothing: the time-out counts from the last progress;
  // an interruption or the application's end stops the wait at once.
  void aQuietServiceEndsTheWait_data() {
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("code");
    for (const bool threaded : {false, true}) {
      const QByteArray mode = threaded ? "threaded, " : "here, ";
      QTest::newRow(mode + "time-out") << threaded << "clock" << 390;
      QTest::newRow(mode + "interrupt") << threaded << "interrupt" << 391;
    }
    QTest::newRow("here, the application ends") << false << "end" << 391;
  }
  void aQuietServiceEndsTheWait() {
    QFETCH(bool, threaded);
    QFETCH(QString, how);
    QFETCH(int, code);
    Service service([](const QByteArray&) { return Answer::Of(Answer::Stall); });
    std::atomic<qint32> interrupt{0};
    // The hook acts when the request arrives, so the wait for an answer has begun from the
    // client's side before the clock jumps or the flag is set.
    service.server.OnRequest([&](const QByteArray&) {
      // One millisecond past the default time-out, since this record sets none of its own.
      if (how == "clock") service.clock.Advance(CloudParms::DefaultTimeoutMs + 1);
      if (how == "interrupt") interrupt = 1;
      if (how == "end") AppLink::terminating = true;
    });
    CloudParms parms = Service::Command("cmd");
    parms.SetInterrupt(&interrupt);
    CloudParms done = service.Run(parms, threaded);
    // This flag is global. It is cleared before the checks because a failed QVERIFY returns at
    // once and would leave it set for the tests that follow.
    AppLink::terminating = false;
    QVERIFY(done.TransportError().IsCode(IdNum(code)));
    // An interruption and the application's end share code 391 and the same detail.
    if (code == 391) QCOMPARE(DetailOf(done.TransportError()), QString("interrupted"));
  }

  // A byte every 3 s under a 5 s time-out arrives whole; a pause of more than
  // 5 s after the first byte ends the download with a time-out and no file.
  void aTrickleKeepsTheDownloadAlive_data() {
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("code");
    for (const bool threaded : {false, true}) {
      const QByteArray mode = threaded ? "threaded, " : "here, ";
      // The content has eight bytes and the first comes with the status byte, so seven pauses of 3
      // s lie between the bytes, 21 s in all. That passes a 5 s time-out only if each arrival
      // starts the count again.
      QTest::newRow(mode + "a byte every 3 s") << threaded << 3000 << 0;
      QTest::newRow(mode + "then silence") << threaded << 5001 << 390;
    }
  }
  void aTrickleKeepsTheDownloadAlive() {
    QFETCH(bool, threaded);
    QFETCH(int, pauseMs);
    QFETCH(int, code);
    const QByteArray content = "trickled";
    Answer answer = Answer::Body(QByteArray(1, '\0') + content);
    answer.kind = Answer::Trickle;
    Service service([&](const QByteArray&) { return answer; });
    // Between two bytes the clock moves on by the pause; after a pause
    // longer than the time-out no byte follows.
    auto nextByte = [&] {
      // Refresh may be called on the request's own thread. Queuing the call runs it in the
      // server's thread, and only after Refresh has returned.
      QMetaObject::invokeMethod(
          &service.server,
          [&] {
            // The clock moves before the byte is sent, so the request sees the pause first and the
            // arrival after it.
            service.clock.Advance(pauseMs);
            if (pauseMs < 5000) service.server.SendNext();
          },
          Qt::QueuedConnection);
    };
    // The status byte comes with the first byte of the file.
    service.server.OnRequest([&](const QByteArray&) {
      QMetaObject::invokeMethod(
          &service.server, [&] { service.server.SendNext(2); }, Qt::QueuedConnection);
    });
    ArrivalProgress progress(nextByte);
    QTemporaryDir dir;
    CloudParms parms = Service::Command("dnpz");
    parms.SetPackage(true);
    parms.SetDownloadFile(dir.filePath("puzzle.kwp"));
    // The 5000 here and the one in nextByte belong together: pauses from that length on get no
    // further byte. Change both at once.
    parms.SetTimeout(5000).SetProgress(&progress);
    CloudParms done = service.Run(parms, threaded);
    if (code == 0) {
      Error transport = done.TransportError(), server = done.ServerError();
      QVERIFY2(!done.Failed(), qPrintable(QString("transport %1 %2, server %3 %4")
                                              .arg(QString(transport.Text()))
                                              .arg(DetailOf(transport))
                                              .arg(QString(server.Text()))
                                              .arg(DetailOf(server))));
      // The file must hold the content without the status byte that came in front of it.
      QFile file(dir.filePath("puzzle.kwp"));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), content);
    } else {
      QVERIFY(done.TransportError().IsCode(IdNum(code)));
      QVERIFY(!QFile::exists(dir.filePath("puzzle.kwp")));
    }
    // No half file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), code == 0 ? 1 : 0);
  }

  // A package reply reaches its files whether the reply gives its length or
  // only its end tells where it stops.
  void packagesArriveWithAndWithoutALength_data() {
    QTest::addColumn<bool>("container");
    QTest::addColumn<bool>("withLength");
    QTest::newRow("download, with length") << false << true;
    QTest::newRow("download, without length") << false << false;
    QTest::newRow("container, with length") << true << true;
    QTest::newRow("container, without length") << true << false;
  }
  void packagesArriveWithAndWithoutALength() {
    QFETCH(bool, container);
    QFETCH(bool, withLength);
    QByteArray body(1, '\0');
    if (container) {
      // A container is a name and the number of files, then for each file its name, its size and
      // its bytes. The helpers are the ones that go with the package reader, so the layout is not
      // repeated here.
      AppendPackageName(body, "pk");
      AppendPackageInt(body, 2);
      for (const char* name : {"a.kwp", "sub/b.kwp"}) {
        AppendPackageName(body, name);
        AppendPackageInt(body, 3000);
        body += QByteArray(3000, name[0]);
      }
    } else {
      // A plain download carries no size inside the body. Without a length in the reply, only the
      // closed connection tells that all 70000 bytes are there.
      body += QByteArray(70000, 'd');
    }
    Service service([&](const QByteArray&) { return Answer::Body(body, withLength); });
    QTemporaryDir dir;
    CloudParms parms = Service::Command("pp");
    if (container) {
      parms.SetPackageFolder(dir.filePath("pack"));
    } else {
      parms.SetPackage(true);
      parms.SetDownloadFile(dir.filePath("pack.kwp"));
    }
    CloudParms done = service.Run(parms, true);
    QVERIFY(!done.Failed());
    if (container) {
      // The test makes neither "pack" nor "pack/sub", so the request has to create the folders its
      // files go into.
      QCOMPARE(done.WrittenFiles().Count(), 2);
      QCOMPARE(QFileInfo(dir.filePath("pack/sub/b.kwp")).size(), qint64(3000));
    } else {
      QCOMPARE(QFileInfo(dir.filePath("pack.kwp")).size(), qint64(70000));
    }
  }

  void failuresOfTheExchange_data() {
    QTest::addColumn<bool>("threaded");
    // This column holds two sorts of values: 404 is an HTTP status, anything else is an
    // Answer::Kind. The script tells them apart by comparing with 404.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    for (const bool threaded : {false, true}) {
      const QByteArray mode = threaded ? "threaded, " : "here, ";
      QTest::newRow(mode + "not found") << threaded << 404 << 355;
      QTest::newRow(mode + "dropped") << threaded << int(Answer::Drop) << 392;
    }
  }
  void failuresOfTheExchange() {
    QFETCH(bool, threaded);
    QFETCH(int, kind);
    QFETCH(int, code);
    Service service([&](const QByteArray&) {
      Answer answer = Answer::Body(QByteArray("\0-ok:1", 6));
      if (kind == 404)
        answer.status = 404;
      else
        answer.kind = Answer::Kind(kind);
      return answer;
    });
    CloudParms done = service.Run(Service::Command("cmd"), threaded);
    QVERIFY(done.TransportError().IsCode(IdNum(code)));
    // The 404 answer carries a well-formed "-ok:1" body, yet the failure is the transport's alone
    // and the server error stays clear.
    QVERIFY(done.ServerError().IsOk());
  }

  // A quiet request that fails sends no event and reports nothing.
  void aQuietFailureIsSilent() {
    Service service([](const QByteArray&) {
      Answer answer = Answer::Body("gone");
      answer.status = 404;
      return answer;
    });
    reportedErrors = 0;
    const ReportErrorFn old = SetErrorReporter(&CountReport);
    {
      // The block ends the request and its record before the counters are read, so a report made
      // while they are destroyed would be counted too.
      CloudParms parms = Service::Command("cmd");
      // The receiver is set although the request is quiet; otherwise an empty list of replies
      // would prove nothing.
      parms.SetQuiet(true).SetSync(true).SetReceiver(&service.replies);
      CloudRequest request(parms);
      request.Launch();
      QVERIFY(request.IsFinished());
      QVERIFY(request.Parms().TransportError().IsCode(IdNum(355)));
    }
    nettest::WaitFor([] { return true; });
    // Put back before the comparisons below, which leave the function when they fail.
    SetErrorReporter(old);
    QCOMPARE(service.server.Count(), 1);
    QCOMPARE(service.replies.got.size(), 0);
    QCOMPARE(reportedErrors.load(), 0);
  }

  // Each request takes the next number; the caller's record learns it, a
  // synchronous one gets the whole record back.
  void requestsAreNumbered() {
    nettest::NetWorld world;
    CloudParms first(0), second(0);
    second.SetSync(true).SetCommand("s0");
    // Constructing the request is enough to take a number and write it into the caller's record;
    // neither request is launched. The numbers are consecutive because nothing else makes a
    // request in between.
    CloudRequest a(first);
    CloudRequest b(second);
    QVERIFY(first.Serial() >= CloudRequest::FirstSerial);
    QCOMPARE(second.Serial(), first.Serial() + 1);
    QCOMPARE(a.Parms().Serial(), first.Serial());
    QCOMPARE(b.Parms().Serial(), second.Serial());
  }

  void networkErrorsMapByTable_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    // Code 0 means that the transport error stays clear: a cancelled reply is not recorded as a
    // failure here.
    QTest::newRow("cancelled") << int(QNetworkReply::OperationCanceledError) << "tp" << 0;
    QTest::newRow("not found") << int(QNetworkReply::ContentNotFoundError) << "tp" << 355;
    QTest::newRow("no such host") << int(QNetworkReply::HostNotFoundError) << "tp" << 100;
    // The same network error as in the row above gets another code because of the command: 101 for
    // "s1", 100 for "tp".
    QTest::newRow("no such host, handshake")
        << int(QNetworkReply::HostNotFoundError) << "s1" << 101;
    QTest::newRow("closed") << int(QNetworkReply::RemoteHostClosedError) << "tp" << 392;
    QTest::newRow("tls") << int(QNetworkReply::SslHandshakeFailedError) << "tp" << 392;
    QTest::newRow("refused") << int(QNetworkReply::ConnectionRefusedError) << "tp" << 392;
  }
  void networkErrorsMapByTable() {
    QFETCH(int, error);
    QFETCH(QString, command);
    QFETCH(int, code);
    nettest::NetWorld world;
    CloudParms parms(0);
    parms.SetCommand(command);
    CloudRequest request(parms);
    EvnNetSignal signal;
    signal.error = error;
    // The error is handed straight to a request that was never launched, so the mapping is tested
    // without a network. The result is read right after, so the event must be handled before
    // SendEvn returns.
    SendEvn(signal, &request);
    QCOMPARE(request.Parms().TransportError().IsOk(), code == 0);
    if (code != 0) QVERIFY(request.Parms().TransportError().IsCode(IdNum(code)));
    request.Parms().Failed(true);
  }

  // https through a certificate made now: trusted through the setting it
  // passes; untrusted the exchange fails and is never let through.
  void tlsNeedsATrustedCertificate_data() {
    QTest::addColumn<bool>("trusted");
    QTest::newRow("trusted") << true;
    QTest::newRow("untrusted") << false;
  }
  void tlsNeedsATrustedCertificate() {
    QFETCH(bool, trusted);
    if (!QSslSocket::supportsSsl()) QSKIP("no TLS library");
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    // The certificate is self-signed and names the loopback address as an IP in subjectAltName.
    // The host check can then succeed, which leaves trust as the only difference between the two
    // rows.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                              "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    // If the program is missing, waitForFinished returns false as well, so the test is skipped and
    // not failed.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
      QSKIP("openssl cannot make a certificate here");
    QFile certFile(cert), keyFile(key);
    QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    // The algorithm given here has to match the key type asked for in the command above.
    const QSslKey privateKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    QVERIFY(!certificate.isNull() && !privateKey.isNull());

    nettest::NetWorld world;
    nettest::SteppedClock clock;
    nettest::Replies replies;
    LoopbackServer server([](const QByteArray&) { return Answer::Body(QByteArray("\0-ok:1", 6)); });
    server.SetTls(certificate, privateKey);
    // A self-signed certificate is its own issuer, so naming its file as an authority is enough.
    // The setting has to be there before the request is launched.
    if (trusted) world.Common().setValue("Net/caCertificates", cert);
    CloudParms parms(0);
    parms.SetCommand("tp").SetBaseAddress(server.Address("/q"));
    parms.SetReceiver(&replies);
    // No server is added to this client, because the record already has its address from
    // SetBaseAddress.
    Cloud client;
    (new CloudRequest(parms))->Launch();
    // Launch does not wait here; the finished record comes to the receiver as an event, so the
    // test waits until one is there.
    QVERIFY(nettest::WaitFor([&] { return !replies.got.isEmpty(); }));
    CloudParms& done = replies.got.first();
    if (trusted) {
      QVERIFY(!done.Failed());
      QCOMPARE(QString(done.ReplyText()), QString("-ok:1"));
    } else {
      QVERIFY(done.TransportError().IsCode(IdNum(392)));
    }
  }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated code has to be included
// here, after the class.
ZE4_TEST(TestCloudRequest)
#include "test_CloudRequest.moc"
