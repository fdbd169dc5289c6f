// The search's exclusion file, as the player may have written it: every
// folder read is an absolute path without a comment mark, never empty, and
// there are never more folders than lines.

#include <QtCore/QDir>

#include "fuzz/FuzzSupport.h"
#include "gallery/folders/SearcherPuzzles.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  ArrayP<String> folders;
  SearcherPuzzlesParms::ParseExclusions(bytes, folders);
  ZE4_FUZZ_CHECK(folders.Count() <= bytes.count('\n') + 1, "no more folders than lines");
  for (int i = 0; i < folders.Count(); ++i) {
    const String& folder = *folders.At(i);
    ZE4_FUZZ_CHECK(!folder.isEmpty(), "no empty folder");
    ZE4_FUZZ_CHECK(!folder.contains(QLatin1Char('#')), "no comment in a folder");
    ZE4_FUZZ_CHECK(QDir::isAbsolutePath(folder), "every folder is absolute");
  }
  return 0;
}
