// An add-on package as the reader sees it once deciphered: any bytes give a
// package, an embedded part's size never sends the reader back over what it
// read, and the operation ids keep growing.

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "Ze4/sys/File.h"
#include "fuzz/FuzzSupport.h"
#include "gallery/AddOnList.h"

namespace {

QTemporaryDir* addOnFolder = nullptr;
int lastOperationId = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  addOnFolder = new QTemporaryDir;
  const VersionNumber version(5, 0, 0, 0);
  const String language("en");
  AddOnList::SetReadingContext(&version, &language);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QString path = addOnFolder->filePath("in.KwzlAddOn");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  File file(path);
  if (!file.Open(File::ModeRead).Check()) return 0;
  AddOnPackage package;
  AddOnList::ReadAddOnStream(package, file);
  file.Close().MarkSeen();
  // Every section takes a line of at least "[" and its end unit.
  ZE4_FUZZ_CHECK(qint64(package.operations.Count()) * 4 <= qint64(size), "more operations than lines");
  for (int i = 0; i < package.operations.Count(); ++i) {
    const int id = package.operations.At(i)->id.Get();
    ZE4_FUZZ_CHECK(id > lastOperationId && id >= AddOnList::FirstOperationId, "an operation id was given twice");
    lastOperationId = id;
  }
  return 0;
}
