// A shelf folder's shelf file: any bytes read as the file give texts, make
// the folder a shelf folder, and a title written over them reads back as
// it was written.

#include <QtCore/QDir>

#include "fuzz/FuzzSupport.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The roots are made where the run keeps its own files.
  ze4fuzz::UseOwnHome();
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString folder = ze4fuzz::TempPath(QStringLiteral("Birds"));
  QDir().mkpath(folder);
  if (!ze4fuzz::WriteInput(folder + QStringLiteral("/kwshelf.dat"), ze4fuzz::Bytes(data, size))) return 0;
  ZE4_FUZZ_CHECK(IsShelfFolder(String(folder)), "a folder with its shelf file is no shelf folder");
  Shelf shelf{String(folder)};
  ZE4_FUZZ_CHECK(shelf.IsFolder() && shelf.GetPath() == String(folder), "the shelf lost its folder");
  ZE4_FUZZ_CHECK(!shelf.GetTitle().isEmpty(), "a shelf without a shown title");
  (void)ReadShelfKey(shelf, String("downloaded")).toInt();
  (void)ReadShelfKey(shelf, String("pack"));
  (void)ReadShelfValue(shelf, String("DeletedPuzzlesApp"), String("harbour"));
  const String title = ze4fuzz::Text(data, size > 40 ? 40 : size);
  WriteShelfKey(shelf, String("title"), title);
  ZE4_FUZZ_CHECK(ReadShelfKey(shelf, String("title")) == title, "a written title reads back changed");
  return 0;
}
