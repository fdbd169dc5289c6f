#pragma once
// Watches one network reply and turns its signals into EvnNetSignal events
// for the owner (the request that made the reply).

#include <QtNetwork/QNetworkReply>

#include "Ze4/obj/SignalDealer.h"

class NetworkSlots : public SignalDealer {
  Q_OBJECT

 public:
  // Connects the reply's finished, error and progress signals. The reply
  // stays its maker's; the connections go with whichever dies first.
  NetworkSlots(Object* owner, QNetworkReply* reply);

  QNetworkReply* Reply() const { return reply; }

 public slots:
  void Finished();
  void NetError(QNetworkReply::NetworkError code);
  void DownloadProgress(qint64 received, qint64 total);
  void UploadProgress(qint64 sent, qint64 total);

 private:
  QNetworkReply* reply;
};
