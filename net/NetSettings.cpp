/*
 * Looks up the web client's settings and judges which addresses it may use. Text() is the base of
 * the named getters: it takes the lock, reads the store and falls back when there is no store or
 * no value. Nothing is cached, so a changed setting holds from the next call on. The two address
 * checks share the loopback exception and read no settings.
 */
#include "net/NetSettings.h"

#include <QtCore/QSettings>
#include <QtNetwork/QHostAddress>

#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/sys/TextScrambler.h"
#include "Ze4/win/shell/Application.h"

namespace {
// These are 1 GiB, 4 GiB and 8 MiB. The conversion to qint64 comes before the shift, because 4 <<
// 30 does not fit a 32-bit int.
constexpr qint64 DefaultMaxEntry = qint64(1) << 30;
constexpr qint64 DefaultMaxTotal = qint64(4) << 30;
constexpr qint64 DefaultMaxText = qint64(8) << 20;

ByteArray KeyOf(const char* key, const StoredLiteral& builtIn) {
  const String text = NetSettings::Text(key, String());
  // An empty stored key counts as not set, so a blank entry cannot switch the built-in key off.
  if (!text.isEmpty()) return text.toUtf8();
  return UnscrambleLiteralBytes(builtIn);
}

bool IsLoopback(const QUrl& url) {
  const QString host = url.host();
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}
}  // namespace

namespace NetSettings {

QMutex& Lock() {
  // Recursive because Text() takes the lock itself: a caller already holding it around several
  // settings can still call the getters.
  static QMutex lock(QMutex::Recursive);
  return lock;
}

QSettings* CommonSettings() {
  Application* app = Application::Get();
  return app ? app->CommonSettings() : nullptr;
}

String Text(const char* key, const String& fallback) {
  QMutexLocker locker(&Lock());
  QSettings* store = CommonSettings();
  if (!store) return fallback;
  const QVariant value = store->value(QLatin1String("Net/") + QLatin1String(key));
  return value.isValid() ? String(value.toString()) : fallback;
}

qint64 Number(const char* key, qint64 fallback) {
  bool ok = false;
  const qint64 value = QString(Text(key, String())).toLongLong(&ok);
  // A missing value arrives as empty text, which fails to parse, so missing, malformed and
  // negative values share the fallback. For example "-5" gives the fallback, but "0" is accepted
  // as 0.
  return ok && value >= 0 ? value : fallback;
}

String ServerAddress(int index) {
  if (index == 0) return Text("server0", String(TM_NET_SERVER0));
  if (index == 1) return Text("server1", String(TM_NET_SERVER1));
  return String();
}

String LookupAddress(int index) {
  if (index == 0) return Text("lookup0", String(TM_NET_LOOKUP0));
  if (index == 1) return Text("lookup1", String(TM_NET_LOOKUP1));
  return String();
}

ByteArray QueryKey() { return KeyOf("queryKey", StoredLiterals::CloudQueryKey); }
ByteArray ReplyKey() { return KeyOf("replyKey", StoredLiterals::CloudReplyKey); }
ByteArray HostKey() { return KeyOf("hostKey", StoredLiterals::CloudHostKey); }

String CaCertificates() { return Text("caCertificates", String()); }

qint64 MaxEntryBytes() { return Number("maxEntryBytes", DefaultMaxEntry); }
qint64 MaxTotalBytes() { return Number("maxTotalBytes", DefaultMaxTotal); }
qint64 MaxTextBytes() { return Number("maxTextBytes", DefaultMaxText); }

bool IsSendable(const QUrl& url, String* why) {
  String reason;
  const QString host = url.host();
  // The host is tested before the scheme, so an unconfigured ".invalid" address is reported as
  // such even with plain http, not as an insecure one.
  if (!url.isValid() || host.isEmpty())
    reason = "no server address";
  else if (host.endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive) ||
           host.compare(QLatin1String("invalid"), Qt::CaseInsensitive) == 0)
    reason = "no web service is configured";
  else if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 &&
           !(url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
             IsLoopback(url)))
    reason = "not a secure address";
  // Written on success too, then with an empty text, so an old reason does not linger.
  if (why) *why = reason;
  return reason.isEmpty();
}

bool IsAcceptableHost(const String& address) {
  const QUrl url(address, QUrl::TolerantMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) return true;
  return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && IsLoopback(url);
}

}  // namespace NetSettings
