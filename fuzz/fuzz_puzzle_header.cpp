// Puzzle files as they come from disk: any bytes read without harm, nothing
// is written back, the reader lets go of the file, and a header that reads
// holds a picture range inside the file.

#include "fuzz/FuzzSupport.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = ze4fuzz::TempPath("input.KwzlPuzzle");
  const QByteArray bytes = ze4fuzz::Bytes(data, size);
  if (!ze4fuzz::WriteInput(path, bytes)) return 0;

  KwParms parms;
  parms.Set(KwParms::kNoUpdate);
  PuzHeader header(path);
  Error read = header.LoadHeader(parms);
  ZE4_FUZZ_CHECK(!header.puzzleReader.IsOpen(), "the reader lets go of the file");
  ZE4_FUZZ_CHECK(PuzzleFileHold::Holders(path) == 0, "no reader is counted");
  if (!read.IsOk()) {
    read.MarkSeen();
    ZE4_FUZZ_CHECK(header.options & PuzHeader::OptUnreadable, "a failed read marks the header");
    return 0;
  }
  ZE4_FUZZ_CHECK(header.pictureOffset >= 0 && header.pictureLength >= 0, "no negative picture range");
  ZE4_FUZZ_CHECK(qint64(header.pictureOffset) + header.pictureLength <= qint64(size), "the picture lies inside the file");
  ZE4_FUZZ_CHECK(header.puzzleId.size() == 12, "an id of 12 bytes");
  QFile file(path);
  ZE4_FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == bytes, "nothing is written back");
  return 0;
}
