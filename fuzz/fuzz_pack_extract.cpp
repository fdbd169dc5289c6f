// A pack as the unpacking reads it: whatever its bytes, every file it makes
// lies directly in the one folder made new for it, each listed file is
// removed again with that folder, and nothing lands beside it.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "fuzz/FuzzSupport.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"

namespace {

QTemporaryDir* root = nullptr;

// Every file and folder under the folder, links too.
int CountUnder(const QString& folder) {
  int n = 0;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  root = new QTemporaryDir;
  // Without the program's folder locations the data folder is the user's
  // data location, which the run keeps in its own folder.
  qputenv("XDG_DATA_HOME", QFile::encodeName(root->filePath("data")));
  QDir().mkpath(root->filePath("data"));
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QString pack = root->filePath("input.pack");
  QFile::remove(pack);
  {
    // The fuzz bytes are the deciphered layout.
    FileEncr file(pack, StoredLiterals::PackKey, 1);
    if (!file.Open(File::ModeReplace).Check()) return 0;
    const QByteArray bytes = ze4fuzz::Bytes(data, size);
    file.Write(bytes.constData(), bytes.size()).MarkSeen();
    if (!file.Close().Check()) return 0;
  }
  const QString temp = FolderOps::Get().GeneralFolder().absoluteFilePath(FolderOps::TempFolderName);
  const int before = CountUnder(root->path());
  QStringList files;
  KwFSParms parms;
  qint32 counted = 0;
  parms.SetByteCounter(&counted);
  FolderOps::Get().UnpackPackFile(String(pack), files, parms).MarkSeen();
  QString folder;
  for (const QString& file : files) {
    const QFileInfo info(file);
    if (folder.isEmpty()) folder = info.absolutePath();
    ZE4_FUZZ_CHECK(info.absolutePath() == folder, "two entries in two folders");
    ZE4_FUZZ_CHECK(QFileInfo(folder).absolutePath() == QFileInfo(temp).absoluteFilePath(),
                   "an entry outside the temporary folder");
    ZE4_FUZZ_CHECK(!info.isSymLink(), "an entry made as a link");
  }
  if (!files.isEmpty()) {
    ZE4_FUZZ_CHECK(CountUnder(folder) <= files.size(), "a file that is not listed");
    FolderOps::Get().RemoveUnpackedFiles(files).MarkSeen();
    ZE4_FUZZ_CHECK(!QFileInfo::exists(folder), "the unpacking folder stayed");
  } else {
    // An unpacking that listed nothing leaves at most its empty folder.
    const QStringList made = QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : made) {
      ZE4_FUZZ_CHECK(CountUnder(QDir(temp).filePath(name)) == 0, "a file that is not listed");
      QDir(temp).rmdir(name);
    }
  }
  ZE4_FUZZ_CHECK(CountUnder(root->path()) <= before + 2, "a file beside the unpacking folder");
  return 0;
}
