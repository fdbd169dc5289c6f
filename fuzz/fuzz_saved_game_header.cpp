// Saved games as they come from disk, header only: any bytes read without
// harm, a failed read marks the header, and both files are let go. The
// first byte chooses the layout (even: current, odd: older "sav"); the rest
// is the plain content, enciphered here as the game would store it, so the
// fuzzer works on the fields rather than on the cipher.


#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "fuzz/FuzzSupport.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool old = (data[0] & 1) != 0;
  const QString path = ze4fuzz::TempPath(old ? "input.sav" : "input.Kwzl5Save");
  QByteArray bytes = ze4fuzz::Bytes(data + 1, size - 1);
  FileEncr cipher(QString(), old ? StoredLiterals::PuzzleKeyA : StoredLiterals::SavedGameKey, 0);
  cipher.Crypt(0, bytes.data(), bytes.size());
  if (!ze4fuzz::WriteInput(path, bytes)) return 0;

  KwParms parms;
  parms.Set(KwParms::kNoUpdate);
  parms.Set(KwParms::kHeaderOnly);
  PuzHeader header(path);
  Error read = header.LoadHeader(parms);
  ZE4_FUZZ_CHECK(!header.savedFile.IsOpen(), "the saved game is let go");
  ZE4_FUZZ_CHECK(!header.puzzleReader.IsOpen(), "no puzzle file is held");
  if (!read.IsOk()) {
    read.MarkSeen();
    ZE4_FUZZ_CHECK(header.options & PuzHeader::OptUnreadable, "a failed read marks the header");
    return 0;
  }
  ZE4_FUZZ_CHECK(header.IsSavedGame(), "a saved game stays one");
  QFile file(path);
  ZE4_FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == bytes, "nothing is written back");
  return 0;
}
