#pragma once
// One server of the web service: its name, its built-in address, the address
// requests use now and the address that names its current host. The service
// may move a server to another host ("rd" in a reply, or the lookup); the
// host so learned is kept enciphered in the common settings under "host_"
// and the server's name, and outlives the run. Only https hosts (plain http
// only to the loopback) are taken.
//
// Entries live in the client's table; request threads change them. Every
// operation holds NetSettings::Lock().

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"

class CloudServer {
 public:
  CloudServer(const String& name, const String& defaultAddress, const String& lookupAddress);
  CloudServer(const CloudServer&) = delete;
  CloudServer& operator=(const CloudServer&) = delete;

  String Name() const;
  String DefaultAddress() const;
  String CurrentAddress() const;
  String LookupAddress() const;

  // The current address becomes the default one, or the stored host when
  // one is stored and deciphers to an acceptable address.
  void LoadHost();
  // Stores the host ("*" or the empty text or the default address clear the
  // stored one), unless it was stored already in this run, then reloads.
  // False, with nothing changed, for a host that is not acceptable.
  bool SetHost(const String& text);

  // The cipher's text form of a host under the host key, and back.
  static String EncipherHost(const String& host);
  static String DecipherHost(const String& stored);

 private:
  String SettingKey() const { return "host_" + name; }

  String name;
  String defaultAddress;
  String currentAddress;
  String lookupAddress;
  ArrayP<String> triedHosts;
};
