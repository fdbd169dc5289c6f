#pragma once
// What the web client's tests share: a web service of their own on the
// loopback (QTcpServer on 127.0.0.1, a port the system picks), scripted per
// test; a clock the tests step from any thread; a receiver of finished
// requests; and the test keys of the wire forms, set in the common settings.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <atomic>
#include <functional>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Codec.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "net/Cloud.h"
#include "net/CloudRequest.h"
#include "tests/app/AppTestKit.h"

namespace nettest {

inline const char* QueryKeyText() { return "test-query-key-17"; }
inline const char* ReplyKeyText() { return "test-reply-key16"; }
inline const char* HostKeyText() { return "test-host-key"; }

// The settings world with the test keys in the common settings.
class NetWorld : public apptest::SettingsWorld {
 public:
  NetWorld() {
    Common().setValue("Net/queryKey", QueryKeyText());
    Common().setValue("Net/replyKey", ReplyKeyText());
    Common().setValue("Net/hostKey", HostKeyText());
  }
};

// The program clock, stood still and stepped by the test from any thread.
class SteppedClock {
 public:
  SteppedClock() {
    if (!System::Get()) own = std::make_unique<System>();
    System::Get()->SetClockSource([this] { return nowMs.load() * 1000000; });
  }
  ~SteppedClock() { System::Get()->SetClockSource(nullptr); }
  SteppedClock(const SteppedClock&) = delete;
  SteppedClock& operator=(const SteppedClock&) = delete;
  void Advance(qint64 ms) { nowMs += ms; }

 private:
  std::atomic<qint64> nowMs{5000};
  std::unique_ptr<System> own;
};

// Runs the Qt events and the posted events of the main thread until the
// condition holds; false after the bound, which only a broken request reaches.
inline bool WaitFor(const std::function<bool()>& condition, int boundMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > boundMs) return false;
    QCoreApplication::processEvents();
    if (Application* app = Application::Get()) DispatchPosted(app);
    QThread::msleep(1);
  }
  return true;
}

// Keeps a copy of every finished request that reaches it.
class Replies : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind != EvnCloud::evnKind) return Object::Event(event);
    got.append(static_cast<EvnCloud&>(event).parms);
    return 1;
  }
  QList<CloudParms> got;
};

// Runs the request on a thread of its own or on this one; the finished
// record as it reached the receiver (an empty one when none came).
inline CloudParms RunRequest(CloudParms parms, bool threaded, Replies& replies) {
  parms.SetReceiver(&replies);
  parms.SetSync(!threaded);
  const int before = replies.got.size();
  if (threaded) {
    (new CloudRequest(parms))->Launch();
  } else {
    CloudRequest request(parms);
    request.Launch();
  }
  if (!WaitFor([&] { return replies.got.size() > before; })) return CloudParms();
  return replies.got.at(before);
}

// One scripted answer of the loopback service.
struct Answer {
  enum Kind { Respond, Stall, Drop, Trickle };
  Kind kind = Respond;
  int status = 200;
  QByteArray body;
  bool withLength = true;
  QList<QPair<QByteArray, QByteArray>> headers;

  static Answer Body(const QByteArray& bytes, bool withLength = true) {
    Answer answer;
    answer.body = bytes;
    answer.withLength = withLength;
    return answer;
  }
  static Answer Of(Kind kind) {
    Answer answer;
    answer.kind = kind;
    return answer;
  }
};

// The web service's stand-in. The script answers each request by its target
// (path and query); every target is kept, and the query in its plain form.
// With a certificate and key the service speaks TLS.
class LoopbackServer : public QTcpServer {
 public:
  using Script = std::function<Answer(const QByteArray& target)>;

  explicit LoopbackServer(Script script) : script(std::move(script)) {
    listen(QHostAddress::LocalHost, 0);
  }
  ~LoopbackServer() override {
    for (QTcpSocket* socket : sockets) socket->abort();
  }

  void SetTls(const QSslCertificate& certificate, const QSslKey& key) {
    tlsCertificate = certificate;
    tlsKey = key;
  }
  // Called on each request as it arrives, before the answer.
  void OnRequest(std::function<void(const QByteArray&)> hook) { onRequest = std::move(hook); }

  String Address(const char* path) const {
    const char* scheme = tlsKey.isNull() ? "http" : "https";
    return String(QString("%1://127.0.0.1:%2%3").arg(scheme).arg(serverPort()).arg(path));
  }
  int Count() const { return targets.size(); }
  // The plain query of each request: "k1," forms deciphered under the test key.
  QStringList Queries() const {
    QStringList queries;
    for (const QByteArray& target : targets) queries << PlainQuery(target);
    return queries;
  }
  static QString PlainQuery(const QByteArray& target) {
    const QString query = QUrl::fromPercentEncoding(target.mid(target.indexOf('?') + 1));
    if (!query.startsWith("k1,")) return query;
    Rc4State state;
    return QString::fromUtf8(
        Rc4Decrypt(&state, query.mid(3).toLatin1(), ByteArray(QueryKeyText()), true));
  }
  // Writes the next bytes of a trickled answer; the last one ends it.
  void SendNext(int count = 1) {
    if (!trickleSocket || tricklePos >= trickleBody.size()) return;
    trickleSocket->write(trickleBody.mid(tricklePos, count));
    tricklePos = qMin(tricklePos + count, trickleBody.size());
    trickleSocket->flush();
    if (tricklePos == trickleBody.size()) trickleSocket->disconnectFromHost();
  }

  QList<QByteArray> targets;

 protected:
  void incomingConnection(qintptr descriptor) override {
    QTcpSocket* socket = nullptr;
    if (tlsKey.isNull()) {
      socket = new QTcpSocket(this);
      socket->setSocketDescriptor(descriptor);
    } else {
      auto* tls = new QSslSocket(this);
      tls->setSocketDescriptor(descriptor);
      tls->setLocalCertificate(tlsCertificate);
      tls->setPrivateKey(tlsKey);
      tls->startServerEncryption();
      socket = tls;
    }
    sockets << socket;
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
  }

 private:
  void Read(QTcpSocket* socket) {
    QByteArray& got = pendingBytes[socket];
    got += socket->readAll();
    const int end = got.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> line = got.left(got.indexOf("\r\n")).split(' ');
    got.clear();
    const QByteArray target = line.value(1);
    targets << target;
    if (onRequest) onRequest(target);
    const Answer answer = script(target);
    if (answer.kind == Answer::Stall) return;
    if (answer.kind == Answer::Drop) {
      socket->abort();
      return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) +
                      (answer.status == 200 ? " OK" : " Not Found") + "\r\nConnection: close\r\n";
    for (const auto& header : answer.headers) head += header.first + ": " + header.second + "\r\n";
    if (answer.withLength)
      head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "\r\n";
    if (answer.kind == Answer::Trickle) {
      socket->write(head);
      trickleSocket = socket;
      trickleBody = answer.body;
      tricklePos = 0;
      return;
    }
    socket->write(head + answer.body);
    socket->disconnectFromHost();
  }

  Script script;
  std::function<void(const QByteArray&)> onRequest;
  QList<QTcpSocket*> sockets;
  QHash<QTcpSocket*, QByteArray> pendingBytes;
  QSslCertificate tlsCertificate;
  QSslKey tlsKey;
  QTcpSocket* trickleSocket = nullptr;
  QByteArray trickleBody;
  int tricklePos = 0;
};

// A plain query's parts: the command, the key names in order, one value.
inline QString CommandOf(const QString& query) { return query.section(',', 0, 0); }
inline QStringList KeyNamesOf(const QString& query) {
  QStringList names;
  for (const QString& entry : query.split(',').mid(1)) names << entry.section(':', 0, 0);
  return names;
}
inline QString KeyValueOf(const QString& query, const QString& key) {
  for (const QString& entry : query.split(',').mid(1))
    if (entry.section(':', 0, 0) == key) return entry.section(':', 1);
  return QString();
}

// A successful reply of the items, in the cipher's text form under the test
// reply key when the request asked for an enciphered reply.
inline QByteArray ReplyBody(const QByteArray& items, bool enciphered) {
  if (!enciphered) return QByteArray(1, '\0') + items;
  Rc4State state;
  return QByteArray(1, '\0') + QByteArray(Rc4Encrypt(&state, items, ByteArray(ReplyKeyText()), true));
}

// The web service as the session needs it: each command answers its own
// items (by default "-ok:1"), or a server error text, or not at all. The
// handshake's reply carries a token, right or wrong, unless its items give
// one; "s1", "ad" and "sq" answer enciphered.
class ServiceStandIn {
 public:
  ServiceStandIn() : server([this](const QByteArray& target) { return Respond(target); }) {}

  void SetItems(const QString& command, const QByteArray& items) { itemsOf[command] = items; }
  void SetFailing(const QString& command, const QByteArray& errorText) { failing[command] = errorText; }
  void SetStalling(const QString& command) { stalling << command; }
  void SetRightToken(bool right) { rightToken = right; }
  String Address() const { return server.Address("/q"); }

  // The plain queries received, and their commands, in order.
  QStringList Queries() const { return server.Queries(); }
  QStringList Commands() const {
    QStringList commands;
    for (const QString& query : server.Queries()) commands << CommandOf(query);
    return commands;
  }

  LoopbackServer server;

 private:
  nettest::Answer Respond(const QByteArray& target) {
    const QString query = LoopbackServer::PlainQuery(target);
    const QString command = CommandOf(query);
    if (stalling.contains(command)) return Answer::Of(Answer::Stall);
    if (failing.contains(command)) {
      const QByteArray text = failing.value(command);
      return Answer::Body(QByteArray(1, char(text.size())) + text);
    }
    QByteArray items = itemsOf.value(command, QByteArray("-ok:1"));
    if (command == "s1" && !items.contains("-tk:")) {
      const String token = rightToken ? Cloud::TokenFor(KeyValueOf(query, "u"), KeyValueOf(query, "mi"))
                                      : String("wrong");
      items += "-tk:" + QString(token).toUtf8();
    }
    const bool enciphered = command == "s1" || command == "ad" || command == "sq";
    return Answer::Body(ReplyBody(items, enciphered));
  }

  QHash<QString, QByteArray> itemsOf;
  QHash<QString, QByteArray> failing;
  QStringList stalling;
  bool rightToken = true;
};

// A client of the stand-in service as its server "0", on the clock the test
// steps.
struct ClientWorld {
  ClientWorld() { client.AddServer("0", service.Address(), String()); }
  // The session-started command goes to every object: none of it is left
  // for the next case, whose objects would get it.
  ~ClientWorld() { DispatchPosted(Application::Get()); }

  NetWorld world;
  SteppedClock clock;
  ServiceStandIn service;
  Cloud client;
};

}  // namespace nettest
