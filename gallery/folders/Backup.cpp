#include "gallery/folders/Backup.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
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
#include "gallery/Shelf.h"
#include "gallery/folders/FolderOps.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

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

namespace {

// One file entry of a backup as it is read: where it came from, and its
// content's length; the file stands at the content's first byte.
struct BackupEntry {
  QChar rootDigit;
  String rootPath;
  String shelf;
  String name;
  qint32 size = 0;
  // The root's path and the shelf's name are plain: the folder is one the
  // writer walked, not one beyond it.
  bool folderPlain = false;
  String Folder() const { return shelf.isEmpty() ? rootPath : String(rootPath + "/" + shelf); }
};

// Reads the backup entry by entry; each entry's content is the visitor's to
// read, the walk goes on after it. A visitor's failure ends the walk.
Error WalkBackup(const String& fileName, const std::function<Error(const BackupEntry&, File&)>& visit) {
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
    BackupEntry entry;
    entry.rootDigit = root.at(0);
    entry.rootPath = String(root.mid(1));
    // Only an absolute folder without parent steps is looked into.
    const bool rootPlain =
        QDir::isAbsolutePath(entry.rootPath) && !entry.rootPath.split(QLatin1Char('/')).contains(QLatin1String(".."));
    for (qint32 s = 0; s < shelves; ++s) {
      if (in.AtEnd()) return damaged();
      e = in.ReadText16(entry.shelf);
      if (!e.IsOk()) {
        in.Close().MarkSeen();
        return e;
      }
      qint32 count = 0;
      if (!in.ReadInt32(count).Check()) return damaged();
      entry.folderPlain = rootPlain && IsPlainBackupName(entry.shelf, true);
      for (qint32 n = 0; n < count; ++n) {
        if (in.AtEnd()) return damaged();
        if (!in.ReadText16(entry.name).Check() || !in.ReadInt32(entry.size).Check()) return damaged();
        const qint64 content = in.Pos();
        // Every written entry has content; one that would run backwards or
        // past the end is not a backup this program wrote.
        if (entry.size <= 0 || content + entry.size > fileSize) return damaged();
        e = visit(entry, in);
        if (!e.IsOk()) {
          in.Close().MarkSeen();
          return e;
        }
        if (!in.Seek(content + entry.size).Check()) return damaged();
      }
      String marker;
      in.ReadText16(marker).MarkSeen();
    }
    String marker;
    in.ReadText16(marker).MarkSeen();
  }
  return in.Close();
}

// The shelf file of a restored shelf: the backup's keys join those the
// folder has, the backup's winning; the catalogue's own mark of its
// rebuild stays this profile's.
Error MergeShelfFile(File& in, qint32 size, const String& folder) {
  QTemporaryFile copy(QDir(folder).filePath(QStringLiteral("kwshelf.XXXXXX.tmp")));
  if (!copy.open()) return Error(IdNum(kBackupOpenFailed), String(copy.fileName() + "\n" + copy.errorString()));
  QByteArray content(int(size), '\0');
  Error e = in.Read(content.data(), size);
  if (!e.IsOk()) return e;
  copy.write(content);
  copy.close();
  const QSettings from(copy.fileName(), QSettings::IniFormat);
  QSettings to(QDir(folder).filePath(QLatin1String(kShelfFileName)), QSettings::IniFormat);
  to.setFallbacksEnabled(false);
  for (const QString& key : from.allKeys())
    if (key.compare(QLatin1String("builtDb"), Qt::CaseInsensitive) != 0) to.setValue(key, from.value(key));
  to.sync();
  if (to.status() != QSettings::NoError) return Error(IdNum(kBackupWriteFailed), String(to.fileName()));
  return Error();
}

// The id of the puzzle in the file; empty when it is no readable puzzle.
QByteArray PuzzleIdOf(const String& path) {
  PuzHeader header(path);
  Error read = header.LoadHeader(KwParms().SetHeaderOnly());
  header.CloseFiles();
  const bool ok = read.IsOk();
  read.MarkSeen();
  return ok ? QByteArray(header.puzzleId.constData(), header.puzzleId.size()) : QByteArray();
}

// Copies the entry's content into a new file of the folder. It takes the
// entry's name when no file has it, or when the file of that name is the
// same puzzle (the backup's version is the one put back); beside any other
// file it takes a free name. The file is named only once it is whole.
Error RestoreFile(File& in, const BackupEntry& entry, const String& folder, String& written) {
  const String named(QDir(folder).filePath(entry.name));
  QTemporaryFile out(QDir(folder).filePath(QStringLiteral("restore.XXXXXX.tmp")));
  out.setAutoRemove(true);
  if (!out.open()) return Error(IdNum(kBackupOpenFailed), String(named + "\n" + out.errorString()));
  QByteArray block(int(std::min<qint64>(kBackupBlock, entry.size)), '\0');
  qint64 rest = entry.size;
  while (rest > 0) {
    const qint64 chunk = std::min<qint64>(rest, block.size());
    Error e = in.Read(block.data(), chunk);
    if (!e.IsOk()) return e;
    if (out.write(block.constData(), chunk) != chunk)
      return Error(IdNum(kBackupWriteFailed), String(named + "\n" + out.errorString()));
    rest -= chunk;
  }
  if (!out.flush()) return Error(IdNum(kBackupWriteFailed), String(named + "\n" + out.errorString()));
  out.close();
  String target = named;
  if (QFileInfo::exists(named)) {
    const bool puzzle = FolderOps::Get().IsPuzzleFile(named);
    const QByteArray id = puzzle ? PuzzleIdOf(named) : QByteArray();
    const bool samePuzzle = !id.isEmpty() && id == PuzzleIdOf(String(out.fileName()));
    if (!samePuzzle) target = UniqueFileName(folder, entry.name);
  }
  if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
    return Error(IdNum(kBackupWriteFailed), String(target + "\n" + QString::fromLocal8Bit(std::strerror(errno))));
  out.setAutoRemove(false);
  written = target;
  return Error();
}

}  // namespace

Error VerifyBackup(BackupRequest& request, const String& fileName, BackupCheck& check) {
  request.value3 = 0;
  return WalkBackup(fileName, [&](const BackupEntry& entry, File& in) {
    LogLine("backup entry: " + entry.name);
    const bool same = entry.folderPlain && IsPlainBackupName(entry.name, false) &&
                      SameAsSource(in, entry.size, entry.Folder() + "/" + entry.name);
    if (!same) check.differing.Add(new String(entry.name));
    ++request.value3;
    return Error();
  });
}

String RestoreRootFolder(QChar digit) {
  if (digit == QLatin1Char('1')) return GetDirProgramShelves();
  if (digit == QLatin1Char('2') && HasSecondaryDirShelves()) return GetDirSecondaryShelves();
  return GetDirPuzzles();
}

Error RestoreBackup(const String& fileName, BackupRestore& outcome) {
  return RestoreBackupTo(fileName, &RestoreRootFolder, outcome);
}

Error RestoreBackupTo(const String& fileName, const std::function<String(QChar)>& rootFolder, BackupRestore& outcome) {
  outcome = BackupRestore();
  QStringList patterns;
  for (const QString& pattern : QString(BackupFilePatterns()).split(QLatin1Char('|'), Qt::SkipEmptyParts))
    patterns << pattern;
  return WalkBackup(fileName, [&](const BackupEntry& entry, File& in) {
    // Only the files a backup holds, each in a shelf folder of its own root:
    // nothing a crafted backup names reaches beyond them.
    if (!IsPlainBackupName(entry.shelf, true) || !IsPlainBackupName(entry.name, false) ||
        !QDir::match(patterns, entry.name)) {
      ++outcome.skipped;
      return Error();
    }
    const String root = rootFolder(entry.rootDigit);
    if (root.isEmpty()) {
      ++outcome.skipped;
      return Error();
    }
    const String folder = entry.shelf.isEmpty() ? root : String(root + "/" + entry.shelf);
    if (!QDir().mkpath(folder)) return Error(IdNum(kBackupOpenFailed), folder);
    if (!outcome.shelves.contains(folder)) outcome.shelves << folder;
    if (entry.name.compare(QLatin1String(kShelfFileName), Qt::CaseInsensitive) == 0)
      return MergeShelfFile(in, entry.size, folder);
    const String existing(QDir(folder).filePath(entry.name));
    const qint64 content = in.Pos();
    if (QFileInfo(existing).isFile() && SameAsSource(in, entry.size, existing)) {
      outcome.present << existing;
      return Error();
    }
    if (!in.Seek(content).Check()) return Error(IdNum(ErrBackupDamaged), fileName);
    String written;
    Error e = RestoreFile(in, entry, folder, written);
    if (e.IsOk()) outcome.restored << written;
    return e;
  });
}
