#pragma once
// Pack files for the tests: entries laid out as the unpacking reads them,
// enciphered under a test key that the pack key takes for the scope's life.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"

namespace packtest {

inline const QByteArray& TestKey() {
  static const QByteArray key("TestPackKy");
  return key;
}

class KeyScope {
 public:
  KeyScope() { StoredLiterals::PackKey.SetPlain(ByteArray(TestKey())); }
  ~KeyScope() { StoredLiterals::PackKey.Restore(); }
};

struct Entry {
  QByteArray name;
  QByteArray data;
  // Stored instead of the data's size when set.
  bool wrongSize = false;
  qint32 storedSize = 0;
};

// The deciphered layout: a leading byte, the entries, and the ending 0
// unless left out.
inline QByteArray PlainPack(const QList<Entry>& entries, bool terminated = true) {
  QByteArray out(1, char(0x2A));
  for (const Entry& entry : entries) {
    out.append(char(quint8(entry.name.size())));
    out.append(entry.name);
    const quint32 size = quint32(entry.wrongSize ? entry.storedSize : qint32(entry.data.size()));
    for (int i = 0; i < 4; ++i) out.append(char((size >> (8 * i)) & 0xFF));
    out.append(entry.data);
  }
  if (terminated) out.append(char(0));
  return out;
}

// Writes the plain layout enciphered as packs are stored: the first byte
// plain, every later one under the key.
inline bool WritePack(const QString& path, const QByteArray& plain, const QByteArray& key = TestKey()) {
  QFile::remove(path);
  FileEncr file(path, key, 1);
  if (!file.Open(File::ModeReplace).Check()) return false;
  bool ok = file.Write(plain.constData(), plain.size()).Check();
  return file.Close().Check() && ok;
}

}  // namespace packtest
