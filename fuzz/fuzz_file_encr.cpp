// Enciphered files from any bytes. The input gives a key (up to 15 bytes), a
// plain prefix and read sizes, then the stored bytes. What the reader gives
// must not depend on how the reads are cut or where they start, writing it
// back through the cipher must store the very bytes read, and the typed reads
// through the cipher must see what a plain file of the deciphered bytes holds.

#include <QtCore/QFile>

#include "Ze4/sys/FileEncr.h"
#include "fuzz/FuzzSupport.h"

namespace {

QByteArray ReadInPieces(File& file, qint64 start, int piece) {
  QByteArray out;
  if (!file.Seek(start).Check()) return out;
  while (!file.AtEnd()) {
    QByteArray chunk(piece, '\0');
    qint64 got = 0;
    Error e = file.Read(chunk.data(), piece, &got);
    e.MarkSeen();
    if (got <= 0) break;
    out += chunk.left(int(got));
  }
  return out;
}

// A few typed reads; the texts they give, joined.
QString TypedReads(File& file) {
  QString out;
  qint32 number = 0;
  if (file.ReadInt32(number).Check()) out += QString::number(number);
  String text;
  if (file.ReadString(text).Check()) out += text;
  ByteArray bytes;
  if (file.ReadCountedBytes(bytes).Check()) out += QString::fromLatin1(bytes.toHex());
  if (file.ReadText16(text, 0).Check()) out += text;
  ByteArray until;
  if (file.ReadBytesUntil(until, '\n').Check()) out += QString::fromLatin1(until.toHex());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t head = in.Byte();
  const int keyLength = head & 0x0f;
  QByteArray key;
  for (int i = 0; i < keyLength; ++i) key.append(char(in.Byte()));
  const qint32 plainPrefix = (head >> 4) == 15 ? qint32(in.Byte()) * 97 : (head >> 4);
  const int piece = 1 + in.Byte() % 64;
  const qint64 start = in.Byte();
  const QByteArray stored = in.RestBytes();

  const QString path = ze4fuzz::TempPath("stored.bin");
  const QString copyPath = ze4fuzz::TempPath("again.bin");
  const QString plainPath = ze4fuzz::TempPath("plain.bin");
  if (!ze4fuzz::WriteInput(path, stored)) return 0;

  QByteArray plain;
  {
    FileEncr file(path, key, plainPrefix);
    if (!file.Open(File::ModeRead).Check()) return 0;
    plain = ReadInPieces(file, 0, stored.size() + 1);
    ZE4_FUZZ_CHECK(plain.size() == stored.size(), "every stored byte is read");
    ZE4_FUZZ_CHECK(ReadInPieces(file, 0, piece) == plain, "reads cut in pieces give the same bytes");
    if (start <= stored.size())
      ZE4_FUZZ_CHECK(ReadInPieces(file, start, piece) == plain.mid(int(start)),
                     "a read after a seek gives the same bytes");
    QByteArray buffer = stored;
    file.Crypt(0, buffer.data(), buffer.size());
    ZE4_FUZZ_CHECK(buffer == plain, "Crypt deciphers as Read does");
    file.Crypt(0, buffer.data(), buffer.size());
    ZE4_FUZZ_CHECK(buffer == stored, "Crypt twice gives the bytes back");
    if (plainPrefix > 0)
      ZE4_FUZZ_CHECK(plain.left(plainPrefix) == stored.left(plainPrefix), "the plain prefix is stored as it is");
    file.Close().MarkSeen();
  }

  // Writing what was read stores the bytes of the input again, in one write
  // (the writer's own chunking) or in pieces.
  for (int pieces = 0; pieces < 2; ++pieces) {
    {
      FileEncr out(copyPath, key, plainPrefix);
      ZE4_FUZZ_CHECK(out.Open(File::ModeReplace).Check(), "the copy opens");
      if (pieces == 0) {
        ZE4_FUZZ_CHECK(out.Write(plain.constData(), plain.size()).Check(), "one write");
      } else {
        for (int at = 0; at < plain.size(); at += piece)
          ZE4_FUZZ_CHECK(out.Write(plain.constData() + at, qMin(piece, plain.size() - at)).Check(), "a piece");
      }
      ZE4_FUZZ_CHECK(out.Close().Check(), "the copy closes");
    }
    QFile raw(copyPath);
    ZE4_FUZZ_CHECK(raw.open(QIODevice::ReadOnly), "the copy reads");
    ZE4_FUZZ_CHECK(raw.readAll() == stored, "writing the bytes read stores the input");
  }

  // Typed reads through the cipher see the deciphered bytes.
  if (!ze4fuzz::WriteInput(plainPath, plain)) return 0;
  FileEncr enciphered(path, key, plainPrefix);
  File plainFile(plainPath);
  const bool little = head & 0x10;
  enciphered.SetLittleEndian(little);
  plainFile.SetLittleEndian(little);
  if (!enciphered.Open(File::ModeRead).Check() || !plainFile.Open(File::ModeRead).Check()) return 0;
  ZE4_FUZZ_CHECK(TypedReads(enciphered) == TypedReads(plainFile), "typed reads through the cipher");
  ZE4_FUZZ_CHECK(enciphered.Crc32(0, -1) == plainFile.Crc32(0, -1), "checksum through the cipher");
  return 0;
}
