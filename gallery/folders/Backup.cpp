#include "gallery/folders/Backup.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>
#include <QtWidgets/QFileDialog>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Ze4/sys/File.h"
#include "Ze4/sys/FileFinder.h"
#include "Ze4/win/shell/DebugLog.h"
#include "Ze4/win/shell/Translator.h"
#include "app/AppServices.h"
#include "app/KwApp.h"
#include "gallery/PuzzleFolders.h"

namespace {

constexpr qint32 kBackupVersion = 1;
constexpr qint64 kBackupBlock = 65536;
// Sizes are int32 in the format.
constexpr qint64 kBackupMaxFileSize = qint64(1) << 31;
constexpr int kBackupNamesShown = 6;
// The framework's file errors: a file that cannot be opened or written.
constexpr int kBackupOpenFailed = 359;
constexpr int kBackupWriteFailed = 360;
const char* const kEndOfShelf = "\\eosh";
const char* const kEndOfRoot = "\\eog";

// Writes a count of 0 now and the real one once its part is done.
class CountSlot {
 public:
  Error Reserve(File& file) {
    position = file.Pos();
    return file.WriteInt32(0);
  }
  Error Patch(File& file, qint32 value) const {
    const qint64 end = file.Pos();
    Error e = file.Seek(position);
    if (e.IsOk()) e = file.WriteInt32(value);
    if (e.IsOk()) e = file.Seek(end);
    return e;
  }

 private:
  qint64 position = 0;
};

String DefaultBackupFolder() {
  const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
  return pictures.isEmpty() ? String() : String(pictures.first());
}

String BackupAccountName() {
  if (TheBackupHooks().account) return TheBackupHooks().account();
  KwApp* app = KwApp::Get();
  return app ? app->Accounts().CurrentName() : String();
}

QDateTime BackupNow() { return TheBackupHooks().now ? TheBackupHooks().now() : QDateTime::currentDateTime(); }

// A name that stands for one entry of one folder: no separator, no parent,
// nothing that could reach beyond the folder.
bool IsPlainBackupName(const String& name, bool emptyAllowed) {
  if (name.isEmpty()) return emptyAllowed;
  if (name == "." || name == "..") return false;
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The writing of one backup into an open file.
class BackupWriter {
 public:
  BackupWriter(File& out, BackupRequest& request) : out(out), request(request) {}

  Error Write(const QVector<BackupRoot>& roots) {
    Error e = out.WriteInt32(kBackupVersion);
    if (e.IsOk()) e = out.WriteText16(String(BackupNow().toString(QStringLiteral("yyyyMMddHHmmsszzz"))));
    if (e.IsOk()) e = out.WriteText16(BackupAccountName());
    CountSlot total, rootCount;
    if (e.IsOk()) e = total.Reserve(out);
    if (e.IsOk()) e = rootCount.Reserve(out);
    for (const BackupRoot& root : roots) {
      if (!e.IsOk()) break;
      e = WriteRoot(root);
    }
    if (e.IsOk()) e = total.Patch(out, entries);
    if (e.IsOk()) e = rootCount.Patch(out, qint32(roots.size()));
    return e;
  }

  qint32 entries = 0;
  qint32 emptyLeftOut = 0;

 private:
  Error WriteRoot(const BackupRoot& root) {
    request.list1.Add(new String(root.path));
    Error e = out.WriteText16(String(QString(root.digit) + root.path));
    CountSlot shelfCount;
    if (e.IsOk()) e = shelfCount.Reserve(out);
    QStringList shelves;
    if (root.digit == QLatin1Char('0')) shelves << QString();
    FileFinder finder(root.path);
    finder.FindDirs(String());
    for (int i = 0; i < finder.Count(); ++i) shelves << finder.NameAt(i);
    for (const QString& shelf : shelves) {
      if (!e.IsOk()) break;
      e = WriteShelf(root.path, String(shelf));
    }
    if (e.IsOk()) e = out.WriteText16(String(kEndOfRoot));
    if (e.IsOk()) e = shelfCount.Patch(out, qint32(shelves.size()));
    return e;
  }

  Error WriteShelf(const String& rootPath, const String& shelf) {
    const String folder = shelf.isEmpty() ? rootPath : String(rootPath + "/" + shelf);
    Error e = out.WriteText16(shelf);
    CountSlot entryCount;
    if (e.IsOk()) e = entryCount.Reserve(out);
    qint32 count = 0;
    FileFinder finder(folder);
    finder.FindFiles(BackupFilePatterns());
    for (int i = 0; i < finder.Count() && e.IsOk(); ++i) {
      bool written = false;
      e = WriteEntry(finder.PathAt(i), String(finder.NameAt(i)), written);
      if (written) ++count;
    }
    if (e.IsOk()) e = out.WriteText16(String(kEndOfShelf));
    if (e.IsOk()) e = entryCount.Patch(out, count);
    return e;
  }

  Error WriteEntry(const String& path, const String& name, bool& written) {
    File source(path);
    Error e = source.Open(File::ModeRead);
    if (!e.IsOk()) return e;
    const qint64 size = source.Size();
    if (size == 0) {
      ++emptyLeftOut;
      return source.Close();
    }
    if (size >= kBackupMaxFileSize) {
      source.Close().MarkSeen();
      return Error(IdNum(ErrBackupFileTooLarge), path);
    }
    e = out.WriteText16(name);
    if (e.IsOk()) e = out.WriteInt32(qint32(size));
    if (e.IsOk()) e = source.CopyTo(out, out.Pos(), size, 0);
    // CopyTo leaves the destination where its copy ended, but say so: the
    // next entry follows this one.
    if (e.IsOk()) e = out.Seek(out.Size());
    source.Close().MarkSeen();
    if (!e.IsOk()) return e;
    ++entries;
    written = true;
    return e;
  }

  File& out;
  BackupRequest& request;
};

// Compares length bytes of the backup from its position with the whole
// source file, block by block.
bool SameAsSource(File& backup, qint64 length, const String& sourcePath) {
  File source(sourcePath);
  if (!QFileInfo(sourcePath).isFile() || !source.Open(File::ModeRead).Check()) return false;
  bool same = source.Size() == length;
  QByteArray mine(int(std::min(kBackupBlock, std::max<qint64>(length, 1))), '\0');
  QByteArray theirs(mine.size(), '\0');
  qint64 rest = length;
  while (same && rest > 0) {
    const qint64 chunk = std::min<qint64>(rest, mine.size());
    if (!backup.Read(mine.data(), chunk).Check() || !source.Read(theirs.data(), chunk).Check()) {
      same = false;
      break;
    }
    same = std::memcmp(mine.constData(), theirs.constData(), size_t(chunk)) == 0;
    rest -= chunk;
  }
  source.Close().MarkSeen();
  return same;
}

}  // namespace

BackupHooks& TheBackupHooks() {
  static BackupHooks hooks;
  return hooks;
}

String BackupFilePatterns() {
  return GetPuzzleFilePatterns() + "|*.sav|" + kShelfFileName + "|*.Kwzl5Save";
}

QVector<BackupRoot> BackupRoots() {
  QVector<BackupRoot> roots;
  roots.append({QLatin1Char('0'), GetDirPuzzles()});
  const String programShelves = GetDirProgramShelves();
  if (!programShelves.isEmpty()) roots.append({QLatin1Char('1'), programShelves});
  if (HasSecondaryDirShelves()) roots.append({QLatin1Char('2'), GetDirSecondaryShelves()});
  return roots;
}

Error WriteBackup(BackupRequest& request, const String&, const String&) {
  const QVector<BackupRoot> roots = BackupRoots();
  LastDir remembered(String("backupPuzzles"), DefaultBackupFolder());
  const String caption = Tr(IdNum(TextBackupCaption));
  const String filter = String("*.") + kBackupSuffix;
  const String fileName = TheBackupHooks().askFileName
                              ? TheBackupHooks().askFileName(caption, remembered.Path())
                              : String(QFileDialog::getSaveFileName(nullptr, caption, remembered.Path(), filter));
  if (fileName.isEmpty()) return Error();
  return WriteBackupTo(request, fileName, roots);
}

Error WriteBackupTo(BackupRequest& request, const String& fileName, const QVector<BackupRoot>& roots) {
  request.text = fileName;
  request.list1.Clear();
  request.list2.Clear();
  request.value1 = request.value2 = request.value3 = 0;

  // The old backup of that name stays whole until the new one is complete
  // and checked: the new one is made under a free name beside it.
  const QFileInfo target(fileName);
  QTemporaryFile temporary(target.absolutePath() + "/" + target.fileName() + ".XXXXXX.tmp");
  temporary.setAutoRemove(false);
  if (!temporary.open())
    return Error(IdNum(kBackupOpenFailed), String(target.absoluteFilePath() + "\n" + temporary.errorString()));
  const String temporaryPath(temporary.fileName());
  temporary.close();
  auto discard = [&temporaryPath](Error e) {
    QFile::remove(temporaryPath);
    return e;
  };

  File out(temporaryPath);
  Error e = out.Open(File::ModeReadWrite);
  if (!e.IsOk()) return discard(e);
  BackupWriter writer(out, request);
  e = writer.Write(roots);
  request.value1 = writer.entries;
  request.value2 = writer.emptyLeftOut;
  // The new file must be on the disk before it takes the old one's place.
  if (e.IsOk()) out.flush();
  if (e.IsOk() && File::syncDescriptor && File::syncDescriptor(out.handle()) != 0)
    e = Error(IdNum(kBackupWriteFailed), String(temporaryPath + "\n" + QString::fromLocal8Bit(std::strerror(errno))));
  Error closed = out.Close();
  if (e.IsOk()) e = closed;
  if (!e.IsOk()) return discard(e);

  BackupRequest readBack;
  BackupCheck check;
  Error verified = VerifyBackup(readBack, temporaryPath, check);
  if (!verified.IsOk()) return discard(verified);
  request.value3 = readBack.value3;
  for (int i = 0; i < check.differing.Count(); ++i) request.list2.Add(new String(*check.differing.At(i)));
  Error outcome = BackupOutcome(check, writer.entries, readBack.value3);
  if (!outcome.IsOk()) return discard(outcome);

  // One rename puts the checked file in the old one's place.
  if (std::rename(QFile::encodeName(temporaryPath).constData(),
                  QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
    const String reason(QString::fromLocal8Bit(std::strerror(errno)));
    return discard(Error(IdNum(kBackupWriteFailed), String(target.absoluteFilePath() + "\n" + reason)));
  }
  return Error();
}

Error BackupOutcome(const BackupCheck& check, qint32 written, qint32 read) {
  if (check.differing.Count() > 0) {
    String names;
    for (int i = 0; i < std::min(kBackupNamesShown, check.differing.Count()); ++i)
      names += "\n" + *check.differing.At(i);
    return Error(IdNum(ErrBackupDiffers), names);
  }
  if (read != written) return Error(IdNum(ErrBackupCountDiffers), String());
  return Error();
}

Error VerifyBackup(BackupRequest& request, const String& fileName, BackupCheck& check) {
  request.value3 = 0;
  File in(fileName);
  Error e = in.Open(File::ModeRead);
  if (!e.IsOk()) return e;
  const qint64 fileSize = in.Size();
  auto damaged = [&]() {
    in.Close().MarkSeen();
    return Error(IdNum(ErrBackupDamaged), fileName);
  };

  qint32 version = 0, total = 0, roots = 0;
  e = in.ReadInt32(version);
  if (!e.IsOk()) {
    in.Close().MarkSeen();
    return e;
  }
  String stamp, account;
  if (!in.ReadText16(stamp).Check() || !in.ReadText16(account).Check() || !in.ReadInt32(total).Check() ||
      !in.ReadInt32(roots).Check())
    return damaged();

  for (qint32 r = 0; r < roots; ++r) {
    if (in.AtEnd()) return damaged();
    String root;
    qint32 shelves = 0;
    if (!in.ReadText16(root).Check() || root.isEmpty() || !in.ReadInt32(shelves).Check()) return damaged();
    const String rootPath(root.mid(1));
    // Only an absolute folder without parent steps is looked into.
    const bool rootPlain = QDir::isAbsolutePath(rootPath) && !rootPath.split(QLatin1Char('/')).contains(QLatin1String(".."));
    for (qint32 s = 0; s < shelves; ++s) {
      if (in.AtEnd()) return damaged();
      String shelf;
      e = in.ReadText16(shelf);
      if (!e.IsOk()) {
        in.Close().MarkSeen();
        return e;
      }
      qint32 count = 0;
      if (!in.ReadInt32(count).Check()) return damaged();
      const bool shelfPlain = rootPlain && IsPlainBackupName(shelf, true);
      const String folder = shelf.isEmpty() ? rootPath : String(rootPath + "/" + shelf);
      for (qint32 n = 0; n < count; ++n) {
        if (in.AtEnd()) return damaged();
        String name;
        qint32 size = 0;
        if (!in.ReadText16(name).Check() || !in.ReadInt32(size).Check()) return damaged();
        const qint64 content = in.Pos();
        // Every written entry has content; one that would run backwards or
        // past the end is not a backup this program wrote.
        if (size <= 0 || content + size > fileSize) return damaged();
        const qint64 after = content + size;
        LogLine("backup entry: " + name);
        const bool same = shelfPlain && IsPlainBackupName(name, false) && SameAsSource(in, size, folder + "/" + name);
        if (!same) check.differing.Add(new String(name));
        ++request.value3;
        if (!in.Seek(after).Check()) return damaged();
      }
      String marker;
      in.ReadText16(marker).MarkSeen();
    }
    String marker;
    in.ReadText16(marker).MarkSeen();
  }
  return in.Close();
}
