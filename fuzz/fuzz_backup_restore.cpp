// A backup file as the restore reads it: any bytes end in an answer, never
// a loop or a read outside the file, and nothing is written outside the
// folders of the roots: no name of the file reaches beyond them.

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "fuzz/FuzzSupport.h"
#include "gallery/folders/Backup.h"

namespace {

QTemporaryDir* work = nullptr;

// Every file below the folder, with its path from it.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  work = new QTemporaryDir;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QString path = work->filePath("in.KwzlBackup");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const QString roots = work->filePath("roots");
  QDir(roots).removeRecursively();
  QDir().mkpath(roots + "/0");
  QDir().mkpath(roots + "/1");
  const QStringList outside = FilesBelow(work->path());
  BackupRestore outcome;
  Error e = RestoreBackupTo(
      String(path), [&roots](QChar digit) { return digit == '1' ? String(roots + "/1") : String(roots + "/0"); },
      outcome);
  e.MarkSeen();
  for (const QString& file : outcome.restored)
    ZE4_FUZZ_CHECK(QDir::cleanPath(file).startsWith(roots + "/"), "a file restored outside the roots");
  QStringList after = FilesBelow(work->path());
  after.erase(std::remove_if(after.begin(), after.end(), [](const QString& f) { return f.startsWith("roots/"); }),
              after.end());
  QStringList before = outside;
  before.erase(std::remove_if(before.begin(), before.end(), [](const QString& f) { return f.startsWith("roots/"); }),
               before.end());
  ZE4_FUZZ_CHECK(after == before, "a file written beside the roots");
  // Each file restored took at least its name, its size and one byte.
  ZE4_FUZZ_CHECK(qint64(outcome.restored.size()) * 5 <= qint64(size), "more files than the backup can hold");
  return 0;
}
