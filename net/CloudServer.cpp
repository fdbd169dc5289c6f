/*
 * Keeps the address in use for one server and remembers a host the service has moved it to.
 * SetHost checks a new host, stores it enciphered and calls LoadHost, which reads it back and
 * falls back to the default address if the stored text is no use. SetHost holds the lock while
 * LoadHost takes it again, so the lock must be one that a thread can take twice.
 */
#include "net/CloudServer.h"

#include <QtCore/QSettings>

#include "Ze4/sys/Codec.h"
#include "net/NetSettings.h"

CloudServer::CloudServer(const String& name, const String& defaultAddress,
                         const String& lookupAddress)
    : name(name), defaultAddress(defaultAddress), lookupAddress(lookupAddress) {
  if (!defaultAddress.isEmpty()) LoadHost();
}

String CloudServer::Name() const {
  QMutexLocker locker(&NetSettings::Lock());
  return name;
}

String CloudServer::DefaultAddress() const {
  QMutexLocker locker(&NetSettings::Lock());
  return defaultAddress;
}

String CloudServer::CurrentAddress() const {
  QMutexLocker locker(&NetSettings::Lock());
  return currentAddress;
}

String CloudServer::LookupAddress() const {
  QMutexLocker locker(&NetSettings::Lock());
  return lookupAddress;
}

String CloudServer::EncipherHost(const String& host) {
  Rc4State state;
  return String(Rc4Encrypt(&state, host.toUtf8(), NetSettings::HostKey(), true));
}

String CloudServer::DecipherHost(const String& stored) {
  Rc4State state;
  return String(Rc4Decrypt(&state, stored.toLatin1(), NetSettings::HostKey(), true));
}

void CloudServer::LoadHost() {
  QMutexLocker locker(&NetSettings::Lock());
  currentAddress = defaultAddress;
  QSettings* store = NetSettings::CommonSettings();
  if (!store) return;
  const String stored = String(store->value(SettingKey()).toString());
  if (stored.isEmpty()) return;
  const String host = DecipherHost(stored);
  // RC4 does not notice a wrong key or damaged text, it just yields junk, so the result must look
  // like an address before it is used.
  if (host.startsWith(QLatin1String("http"), Qt::CaseInsensitive) &&
      NetSettings::IsAcceptableHost(host))
    currentAddress = host;
}

bool CloudServer::SetHost(const String& given) {
  QMutexLocker locker(&NetSettings::Lock());
  const bool tried = triedHosts.Find(given) >= 0;
  const String text = given == QLatin1String("*") ? String() : given;
  if (!text.isEmpty() && text != defaultAddress && !NetSettings::IsAcceptableHost(text))
    return false;
  QSettings* store = NetSettings::CommonSettings();
  // A host taken before in this run is not written again, but the reload still happens and the
  // answer is still true.
  if (!tried && !text.isEmpty()) {
    if (store) store->setValue(SettingKey(), QString(EncipherHost(text)));
    triedHosts.Add(text);
  } else if (text.isEmpty() || text == defaultAddress) {
    if (store) store->setValue(SettingKey(), QString());
  }
  if (store) store->sync();
  LoadHost();
  return true;
}
