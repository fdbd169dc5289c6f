#pragma once
// The web-service client's settings: the servers' and the lookups' addresses,
// the keys of the wire forms, the certificates to trust besides the system's
// and the size limits of replies. Each is a key of the group "Net" of the
// common settings, where the deployment puts it; without one the build's
// default holds. Request threads and the main thread both read and write the
// common settings and the server table: Lock() guards the two together.

#include <QtCore/QMutex>
#include <QtCore/QUrl>

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/String.h"

class QSettings;

namespace NetSettings {

QMutex& Lock();
// The application's common settings, or null; read and write them only
// while holding Lock().
QSettings* CommonSettings();

// "Net/<key>" of the common settings, else the fallback.
String Text(const char* key, const String& fallback);
qint64 Number(const char* key, qint64 fallback);

// The address of server 0 or 1 and of its host lookup.
String ServerAddress(int index);
String LookupAddress(int index);

// The keys of enciphered queries, of enciphered replies and of stored hosts.
ByteArray QueryKey();
ByteArray ReplyKey();
ByteArray HostKey();

// A file of PEM certificates trusted besides the system's; empty for none.
String CaCertificates();

// The largest entry of a package, the largest reply body and the largest
// text reply (or server error text) a request takes.
qint64 MaxEntryBytes();
qint64 MaxTotalBytes();
qint64 MaxTextBytes();

// Whether a request may go to the address: https to any host, plain http
// only to the loopback, and never to a reserved ".invalid" host (the build's
// defaults) or one without a name. why receives the reason of a refusal.
bool IsSendable(const QUrl& url, String* why = nullptr);
// Whether a host text may become a server's address: https, or plain http to
// the loopback. Reserved hosts may be stored: they are refused when sending.
bool IsAcceptableHost(const String& address);

}  // namespace NetSettings
