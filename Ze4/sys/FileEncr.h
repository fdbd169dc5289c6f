#pragma once
// A File whose stored bytes are enciphered with a key. The cipher depends on
// nothing but the byte's position in the file, so any range can be read or
// rewritten in place after a seek, and one routine both enciphers and
// deciphers. Each data format supplies its own key (from its settings); an
// empty key stores the bytes as they are.

#include "Ze4/sys/File.h"
#include "Ze4/sys/StoredLiteral.h"

class FileEncr : public File {
 public:
  // Bytes at positions below plainPrefix are stored as they are.
  FileEncr(const QString& path, const QByteArray& key, qint32 plainPrefix = 0);
  FileEncr(const QFileInfo& info, const QByteArray& key, qint32 plainPrefix = 0);
  // Under a key the program keeps scrambled (or its replacement from the
  // settings); the plain key lives only inside this object.
  FileEncr(const QString& path, const StoredLiteral& key, qint32 plainPrefix = 0);
  ~FileEncr() override;

  // Enciphers or deciphers the buffer in place as if its first byte lay at
  // the given file position.
  void Crypt(qint64 position, void* buffer, qint64 length) const;

  // A format whose key and plain prefix are known only once its first fields
  // are read (the kind byte of a puzzle file) sets them on the open file.
  void SetKey(const QByteArray& newKey, qint32 newPlainPrefix);
  void SetKey(const StoredLiteral& newKey, qint32 newPlainPrefix);
  qint32 PlainPrefix() const { return plainPrefix; }

  Error Write(const void* data, qint64 length) override;
  Error Read(void* data, qint64 length, qint64* countRead = nullptr) override;

 private:
  qint32 plainPrefix;
  ByteArray key;
};
