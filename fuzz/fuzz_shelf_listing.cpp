// A shelf folder's shelf file as the shelf listing reads it: any bytes give
// one shelf whose folder is the folder it lies in (the values read name a
// pack and a title, never a place), a saved game's stamp reads without
// harm, and the shelf file alone never keeps the folder from being removed.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "fuzz/FuzzSupport.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/ShelfArray.h"

namespace {

QTemporaryDir* root = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  root = new QTemporaryDir;
  QDir().mkpath(root->filePath("Birds"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString folder = QDir::cleanPath(root->filePath("Birds"));
  {
    QFile file(folder + "/kwshelf.dat");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  FolderOps& ops = FolderOps::Get();
  arrShelf shelves;
  GalleryParms parms;
  ops.CollectShelves(String(root->path()), shelves, parms);
  ZE4_FUZZ_CHECK(shelves.Count() == 1, "the shelf folder is not one shelf");
  ZE4_FUZZ_CHECK(QString(shelves[0].GetPath()) == folder, "a value of the shelf file moved the shelf's folder");
  ZE4_FUZZ_CHECK(parms.giftFolder.isEmpty(), "a shelf file named a gift folder");
  const String stamp = ops.SavedGameStamp(String(folder + "/Owl.Kwzl5Save"), false);
  ZE4_FUZZ_CHECK(stamp.size() < int(size) + 1, "a stamp longer than the file");
  int other = -1;
  ZE4_FUZZ_CHECK(ops.CanDeleteShelfFolder(shelves[0], &other) && other == 0, "the shelf file counted as content");
  return 0;
}
