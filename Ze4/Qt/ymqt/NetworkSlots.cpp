/*
 * Forwards a network reply's signals to the dealer's owner as EvnNetSignal events. Each slot
 * builds its event on the stack and fills in just the fields of its own signal, so the event is
 * valid only while it is being sent. Without an owner the signal is dropped.
 */
#include "Ze4/Qt/ymqt/NetworkSlots.h"

#include "Ze4/Qt/ymqt/BridgeEvents.h"
#include "Ze4/obj/Object.h"

namespace {
void SendToOwner(EvnNetSignal& event, Object* owner) {
  if (owner) SendEvn(event, owner);
}
}  // namespace

NetworkSlots::NetworkSlots(Object* owner, QNetworkReply* reply) : SignalDealer(owner), reply(reply) {
  // A null reply leaves the object unconnected.
  if (!reply) return;
  connect(reply, &QNetworkReply::finished, this, &NetworkSlots::Finished);
  connect(reply, &QNetworkReply::errorOccurred, this, &NetworkSlots::NetError);
  connect(reply, &QNetworkReply::downloadProgress, this, &NetworkSlots::DownloadProgress);
  connect(reply, &QNetworkReply::uploadProgress, this, &NetworkSlots::UploadProgress);
}

void NetworkSlots::Finished() {
  EvnNetSignal event;
  event.finished = 1;
  SendToOwner(event, Owner());
}

void NetworkSlots::NetError(QNetworkReply::NetworkError code) {
  EvnNetSignal event;
  // The three flags stay 0, so a receiver knows a failure by its non-zero error.
  event.error = qint32(code);
  SendToOwner(event, Owner());
}

void NetworkSlots::DownloadProgress(qint64 received, qint64 total) {
  EvnNetSignal event;
  event.download = 1;
  event.done = received;
  // Qt gives -1 here when the size is unknown, and it is passed on unchanged.
  event.total = total;
  SendToOwner(event, Owner());
}

void NetworkSlots::UploadProgress(qint64 sent, qint64 total) {
  EvnNetSignal event;
  event.upload = 1;
  event.done = sent;
  event.total = total;
  SendToOwner(event, Owner());
}
