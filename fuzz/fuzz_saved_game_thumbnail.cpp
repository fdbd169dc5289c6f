// The thumbnail of a saved game: any bytes in its place, behind a sound
// header, are read as the game reads a saved game for the gallery. The
// thumbnail decodes to a picture of a thumbnail's size or fails, in bounded
// time and memory (a few bytes can announce a picture of gigabytes), a
// failed read lets the files go and the saved game is not written.

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "fuzz/FuzzSupport.h"
#include "image/Image.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

namespace {

void Int16(QByteArray& out, int v) {
  out += char((v >> 8) & 0xFF);
  out += char(v & 0xFF);
}

// A saved game of the current layout up to its thumbnail flag.
QByteArray Header() {
  QByteArray out;
  const QByteArray version = QByteArray("\x02") + "207/500";
  Int16(out, version.size());
  out += version;
  for (QChar c : QString("/Tit:Meadow/rows:2/cols:2/filePuz:Meadow.KwzlPuzzle")) Int16(out, c.unicode());
  Int16(out, 0);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray thumbnail = ze4fuzz::Bytes(data, size);
  QByteArray plain = Header();
  plain += char(1);
  Int16(plain, (thumbnail.size() >> 16) & 0xFFFF);
  Int16(plain, thumbnail.size() & 0xFFFF);
  plain += thumbnail;
  Int16(plain, 0);
  Int16(plain, 11);
  QByteArray bytes = plain;
  FileEncr cipher(QString(), StoredLiterals::SavedGameKey, 0);
  cipher.Crypt(0, bytes.data(), bytes.size());
  const QString path = ze4fuzz::TempPath("input.Kwzl5Save");
  if (!ze4fuzz::WriteInput(path, bytes)) return 0;

  KwParms parms;
  parms.Set(KwParms::kNoUpdate);
  PuzHeader header(path);
  Error read = header.LoadHeader(parms);
  // A read that goes on to the pieces keeps the saved game open for them.
  if (!read.IsOk()) ZE4_FUZZ_CHECK(!header.savedFile.IsOpen(), "a failed read lets the saved game go");
  read.MarkSeen();
  ZE4_FUZZ_CHECK(!header.puzzleReader.IsOpen(), "no puzzle file is held");
  if (const Image* picture = header.Picture())
    if (picture->IsValid())
      ZE4_FUZZ_CHECK(qint64(picture->Width()) * picture->Height() <= Image::ThumbnailDecodeLimit,
                     "a thumbnail keeps to a thumbnail's size");
  header.CloseFiles();
  QFile file(path);
  ZE4_FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == bytes, "nothing is written back");
  return 0;
}
