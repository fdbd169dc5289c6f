// The file names of the web service's reply of a pack's thumbnails ("tp"):
// any name is taken only when it lies right in the folder, and gives a file
// id without "_" or a folder.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "fuzz/FuzzSupport.h"
#include "gallery/catalogue/PackReplies.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return 0;
  const String folder("/tmp/thumbs/Temp");
  const String text = ze4fuzz::Text(data, size);
  // A name as the reply gives it, and the same below the folder.
  for (const String& file : {text, String(folder + "/" + text)}) {
    String fileId;
    if (!PackThumbFileId(file, folder, &fileId)) continue;
    ZE4_FUZZ_CHECK(QDir::cleanPath(QFileInfo(file).absolutePath()) == QString(folder), "a file outside the folder");
    ZE4_FUZZ_CHECK(!fileId.contains(QLatin1Char('_')) && !fileId.contains(QLatin1Char('/')), "a file id of parts");
  }
  return 0;
}
