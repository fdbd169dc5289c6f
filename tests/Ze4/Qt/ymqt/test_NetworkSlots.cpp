/*
 * Watches replies with NetworkSlots and checks the EvnNetSignal reports its owner receives.
 * Request copies each report into seen; the tests with an owner let the event loop run until the
 * end is reported, then go through the collected list. The URLs are either data: URLs, whose
 * content is in the URL itself, or have an unknown scheme, so no server is needed.
 */
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QtTest>
#include <memory>
#include <vector>

#include "Ze4/Qt/ymqt/BridgeEvents.h"
#include "Ze4/Qt/ymqt/NetworkSlots.h"
#include "Ze4/obj/Object.h"
#include "tests/TestRegistry.h"

namespace {
// Keeps the network reports that reach it.
class Request : public Object {
 public:
  long Event(Evn& event) override {
    // The kind check makes the downcast valid, and the stored copy stays usable after the event is
    // gone.
    if (event.kind == EvnNetSignal::evnKind) seen.push_back(static_cast<EvnNetSignal&>(event));
    return 0;
  }
  bool Finished() const {
    for (const EvnNetSignal& one : seen)
      if (one.Finished()) return true;
    return false;
  }
  std::vector<EvnNetSignal> seen;
};
}  // namespace

class TestNetworkSlots : public QObject {
  Q_OBJECT

 private slots:
  // A reply that delivers its data reports its download progress and its
  // end, with no error.
  void replyReportsProgressAndEnd() {
    QNetworkAccessManager manager;
    Request request;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl("data:text/plain,hello"))));
    // Declared after the reply, so it is destroyed first and the reply outlives it.
    NetworkSlots watch(&request, reply.get());
    QCOMPARE(watch.Reply(), reply.get());
    QTRY_VERIFY(request.Finished());
    bool progress = false;
    for (const EvnNetSignal& one : request.seen) {
      QCOMPARE(one.error, 0);
      if (one.IsDownload()) {
        progress = true;
        // The content "hello" is 5 bytes long, so done and total are both 5.
        QCOMPARE(one.done, qint64(5));
        QCOMPARE(one.total, qint64(5));
      }
      QVERIFY(!one.IsUpload());
    }
    QVERIFY(progress);
    QVERIFY(request.seen.back().Finished());
  }

  // A reply that fails reports Qt's error code before its end.
  void failingReplyReportsItsError() {
    QNetworkAccessManager manager;
    Request request;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl("nosuchscheme://host/x"))));
    NetworkSlots watch(&request, reply.get());
    QTRY_VERIFY(request.Finished());
    int errors = 0;
    for (const EvnNetSignal& one : request.seen)
      if (one.error != 0) {
        ++errors;
        QCOMPARE(one.error, qint32(QNetworkReply::ProtocolUnknownError));
        QVERIFY(!one.Finished());
      }
    QCOMPARE(errors, 1);
  }

  // Without an owner the reports go nowhere.
  void replyWithoutOwnerReportsToNobody() {
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl("data:,x"))));
    NetworkSlots watch(nullptr, reply.get());
    // Connected after watch was built: Qt runs direct connections in the order they were made, so
    // slots that watch connected to finished have run once the count is 1.
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    QTRY_COMPARE(done.count(), 1);
  }
};

ZE4_TEST(TestNetworkSlots)
#include "test_NetworkSlots.moc"
