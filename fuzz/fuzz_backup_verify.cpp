// A backup file as the verification reads it: any bytes end in an answer,
// never a loop or a read outside the file; every entry it reads is counted,
// and the names it finds differing are the entries' own names.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "fuzz/FuzzSupport.h"
#include "gallery/folders/Backup.h"

namespace {

QTemporaryDir* backupRoot = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  backupRoot = new QTemporaryDir;
  QDir().mkpath(backupRoot->filePath("root/Cats"));
  QFile puzzle(backupRoot->filePath("root/Cats/a.puz"));
  if (puzzle.open(QIODevice::WriteOnly)) puzzle.write("AAAA");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QString path = backupRoot->filePath("in.KwzlBackup");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  BackupRequest request;
  BackupCheck check;
  Error e = VerifyBackup(request, String(path), check);
  e.MarkSeen();
  ZE4_FUZZ_CHECK(request.value3 >= check.differing.Count(), "more differing names than entries read");
  // Each entry takes at least its size field and one byte of content.
  ZE4_FUZZ_CHECK(qint64(request.value3) * 5 <= qint64(size), "more entries than the file can hold");
  return 0;
}
