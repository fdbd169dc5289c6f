// Rewriting puzzle files whole, unpacking packs and installing puzzle files
// into a shelf. Every file that replaces another is written completely under
// a name of its own first and takes the old one's place in one rename, so a
// stop at any moment leaves the old file whole.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Translator.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "puzzle/files/HeaderItems.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

// The framework's file error codes met here.
constexpr int kInstallOpenFailed = 359;
constexpr int kInstallWriteFailed = 360;
constexpr int kInstallRemoveFailed = 366;
constexpr int kInstallNotEmpty = 374;
constexpr int kInstallFolderFailed = 375;
// The bytes copied out of a pack at a time.
constexpr qint64 kUnpackChunk = 1 << 20;
// The pause between two installed files: at least this, plus up to the spread.
constexpr int kInstallPauseMs = 120;
constexpr int kInstallPauseSpread = 200;

String InstallFolderOf(const String& path) { return String(QFileInfo(path).absolutePath()); }

// Loads the header and the puzzle's own items of the file into a puzzle of
// the caller's, never the current one. A failure is reported, and the caller
// goes on with what was read.
void LoadForRewrite(Puzzle& puzzle, const String& path) {
  puzzle.SetFile(path);
  Error loaded = puzzle.LoadHeader(KwParms());
  if (loaded.IsOk()) puzzle.ReadState(puzzle.puzzleHeaderText, false);
  loaded.ReportIfDue();
}

// Reserves a free file beside path for a new file: created empty and
// exclusively, so that two writers never share one.
Error ReserveBeside(const String& path, const QString& base, const QString& suffix, String& reserved) {
  const QDir folder(InstallFolderOf(path));
  for (int n = 0; n < 10000; ++n) {
    const QString name = n == 0 ? base + "." + suffix : base + QString::number(n) + "." + suffix;
    QFile probe(folder.filePath(name));
    if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      probe.close();
      reserved = String(probe.fileName());
      return Error();
    }
    if (!probe.exists()) return Error(IdNum(kInstallOpenFailed), String(probe.fileName()));
  }
  return Error(IdNum(kInstallOpenFailed), String(folder.filePath(base + "." + suffix)));
}

// Puts from in to's place in one step; the old file at to stays until then.
Error RenameOver(const String& from, const String& to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return Error();
  const String reason = String(QString::fromLocal8Bit(std::strerror(errno)));
  return Error(IdNum(FolderOps::ErrNotReplaced), reason + "\n" + from + " -> " + to);
}

Error WriteWithWriter(Puzzle& puzzle, FolderOps::RewriteOptions& options) {
  if (!FolderOps::puzzleWriter) return Error(IdNum(FolderOps::ErrNoPuzzleWriter), puzzle.GetFilePath());
  return FolderOps::puzzleWriter(puzzle, options);
}

// A pack entry's name as a plain name of a file in its folder; empty when it
// is none (empty, ".", "..", a separator, a NUL).
QString PlainEntryName(const QByteArray& raw) {
  if (raw.isEmpty() || raw.contains('\0')) return QString();
  const QString name = QString::fromUtf8(raw);
  if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\')) return QString();
  return name;
}

// A folder made new for one unpacking in the temporary folder: never one
// that was there before, so nothing planted in it beforehand is met.
Error MakeUnpackFolder(const QString& parent, QString& made) {
  QDir().mkpath(parent);
  for (int n = 1; n < 100000; ++n) {
    const QString path = QDir(parent).filePath(QStringLiteral("unpack%1.tmp").arg(n));
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0) {
      made = path;
      return Error();
    }
    if (errno != EEXIST) break;
  }
  return Error(IdNum(kInstallFolderFailed), String(parent));
}

// The entry's path in the unpacking folder. Joined by hand: QDir would take
// a name that begins with ":" for a path of its own (a resource's), and the
// entry's link would then be made in the working folder.
QString EntryPath(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// Copies count bytes from the pack's position into the entry's file. The
// bytes go to a part file of the folder first, made exclusively; the whole
// file then takes the entry's name as a new link, which is never made over
// anything there and never through a link, so a stop leaves no entry cut
// short under its name.
Error CopyEntry(File& pack, qint64 count, const QString& folder, const QString& name) {
  const QString path = EntryPath(folder, name);
  File out;
  QString part;
  for (int n = 1; part.isEmpty() && n < 100000; ++n) {
    out.SetFileName(String(QDir(folder).filePath(QStringLiteral(".entry%1.part").arg(n))));
    if (out.QFile::open(QIODevice::WriteOnly | QIODevice::NewOnly)) part = out.QFile::fileName();
    else if (!out.QFile::exists()) break;
  }
  if (part.isEmpty()) return Error(IdNum(kInstallOpenFailed), String(path));
  Error result;
  ByteArray buffer;
  qint64 rest = count;
  while (result.IsOk() && rest > 0) {
    const qint64 n = std::min(rest, kUnpackChunk);
    result = pack.ReadBytes(buffer, n);
    if (result.IsOk()) result = out.Write(buffer.constData(), n);
    rest -= n;
  }
  if (result.IsOk() && !out.QFile::flush()) result = Error(IdNum(kInstallWriteFailed), String(part));
  out.QFile::close();
  if (result.IsOk() && ::link(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
    result = Error(IdNum(kInstallOpenFailed), String(path + "\n" + QString::fromLocal8Bit(std::strerror(errno))));
  ::unlink(QFile::encodeName(part).constData());
  return result;
}

}  // namespace

Error FolderOps::RewritePuzzleFile(const String& path, bool mystery, const String& target) const {
  Puzzle puzzle;
  LoadForRewrite(puzzle, path);
  RewriteOptions options;
  options.source = path;
  puzzle.mystery = mystery;
  String written = target;
  const bool inPlace = target.isEmpty();
  if (inPlace) {
    Error reserved = ReserveBeside(path, "tempRenaming", "tmp", written);
    if (!reserved.IsOk()) return reserved;
  }
  puzzle.SetFile(written);
  Error result = WriteWithWriter(puzzle, options);
  if (!inPlace) return result;
  if (!result.IsOk()) {
    File(written).RemoveIfExists().ReportIfDue();
    return result;
  }
  result = RenameOver(written, path);
  if (!result.IsOk()) {
    File(written).RemoveIfExists().ReportIfDue();
    return result;
  }
  puzzle.SetFile(path);
  if (PuzzleSeams::save.updateCatalogueItem) PuzzleSeams::save.updateCatalogueItem(puzzle);
  return result;
}

Error FolderOps::RetitlePuzzleFile(const String& path, const String& newTitle) const {
  String newPath = NewPuzzlePath(newTitle, nullptr);
  // Without an active shelf folder there is nowhere to write (the name
  // would lie at the file system's root).
  if (QFileInfo(newPath).path() == "/" || !QFileInfo(InstallFolderOf(newPath)).isDir())
    return Error(IdNum(kInstallFolderFailed), newPath);
  const bool itself = QFileInfo(newPath) == QFileInfo(path);
  // A file of the new name is never written over, except the one retitled.
  if (!itself && QFileInfo::exists(newPath)) newPath = UniqueFileName(InstallFolderOf(newPath), String(QFileInfo(newPath).fileName()));
  RewriteOptions options;
  options.source = path;
  options.newTitle = newTitle;
  Error reserved = ReserveBeside(path, QFileInfo(path).completeBaseName(), "bkPuz", options.backupPath);
  if (!reserved.IsOk()) return reserved;
  // The writer renames the source onto the reserved name.
  File(options.backupPath).Remove().ReportIfDue();
  const bool newExisted = QFileInfo::exists(newPath);
  Puzzle puzzle;
  LoadForRewrite(puzzle, path);
  puzzle.SetFile(newPath);
  Error result = WriteWithWriter(puzzle, options);
  if (result.IsOk()) {
    // A writer whose rename to the backup failed left the old file in place;
    // the new one is whole, so the old one goes now.
    if (!itself && !QFileInfo::exists(options.backupPath)) File(path).RemoveIfExists().ReportIfDue();
    File(options.backupPath).RemoveIfExists().ReportIfDue();
    puzzle.title = newTitle;
    if (PuzzleSeams::save.hasCatalogue && PuzzleSeams::save.hasCatalogue() && PuzzleSeams::save.updateCatalogueItem)
      PuzzleSeams::save.updateCatalogueItem(puzzle);
    return result;
  }
  if (QFileInfo::exists(options.backupPath)) {
    // Only what this write made goes: a file that was at the new path
    // before stays.
    if (!newExisted && !itself) File(newPath).RemoveIfExists().ReportIfDue();
    RenameOver(options.backupPath, path).ReportIfDue();
  }
  return result;
}

Error FolderOps::UnpackPackFile(const String& packPath, QStringList& files, KwFSParms& parms) const {
  // A pack that does not open leaves no empty folder behind.
  FileEncr pack(QString(packPath), StoredLiterals::PackKey, 1);
  Error opened = pack.Open(File::ModeRead);
  if (!opened.IsOk()) return opened;
  QString folder;
  Error result = MakeUnpackFolder(GeneralFolder().absoluteFilePath(TempFolderName), folder);
  if (!result.IsOk()) return result;
  pack.SetLittleEndian(true);
  const qint64 packSize = pack.Size();
  quint8 leading = 0;
  Error read = pack.ReadByte(leading);
  if (!read.IsOk()) return read;
  for (;;) {
    quint8 length = 0;
    read = pack.ReadByte(length);
    if (!read.IsOk()) return read;
    if (length == 0) return result;
    ByteArray raw;
    read = pack.ReadBytes(raw, length);
    if (!read.IsOk()) return read;
    qint32 size = 0;
    read = pack.ReadInt32(size);
    if (!read.IsOk()) return read;
    const QString name = PlainEntryName(QByteArray(raw.constData(), raw.size()));
    if (name.isEmpty()) return Error(IdNum(ErrPackEntryName), String(QString::fromUtf8(raw.constData(), raw.size())));
    if (size < 0 || qint64(size) > packSize - pack.Pos()) return Error(IdNum(ErrPackDamaged), packPath);
    result = CopyEntry(pack, size, folder, name);
    if (!result.IsOk()) return result;
    files << QFileInfo(EntryPath(folder, name)).absoluteFilePath();
    if (qint32* counter = parms.ByteCounter()) *counter = qint32(quint32(*counter) + quint32(size));
    if (ProgressReceiver* progress = parms.Progress()) progress->SetFractionText(0, Tr(IdNum(TextUnpacking)) + name);
  }
}

Error FolderOps::RemoveUnpackedFiles(const QStringList& files) const {
  QString folder;
  QString suffix;
  for (int i = 0; i < files.size(); ++i) {
    const QFileInfo file(files.at(i));
    if (i == 0) {
      folder = file.absolutePath();
      suffix = file.suffix();
    }
    if (file.exists() || file.isSymLink()) File(String(files.at(i))).Remove().ReportIfDue();
  }
  if (folder.isEmpty()) return Error();
  auto removeFolder = [&folder]() {
    if (QDir().rmdir(folder) || !QFileInfo::exists(folder)) return Error();
    return Error(IdNum(QDir(folder).isEmpty() ? kInstallRemoveFailed : kInstallNotEmpty), String(folder));
  };
  Error removed = removeFolder();
  if (removed.IsCode(IdNum(kInstallNotEmpty)) && !suffix.isEmpty()) {
    removed.MarkSeen();
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QStringList{"*." + suffix}, QDir::Files | QDir::Hidden | QDir::System))
      File(String(dir.filePath(name))).Remove().ReportIfDue();
    removed = removeFolder();
  }
  return removed;
}

Error FolderOps::InstallPuzzleFiles(const QStringList& sources, const Shelf& shelf, KwFSParms& parms,
                                    QStringList* installed) const {
  const QDir folder(shelf.GetPath());
  if (shelf.GetPath().isEmpty() || !folder.exists()) return Error(IdNum(kInstallFolderFailed), shelf.GetPath());
  Error result;
  for (int index = 0; index < sources.size(); ++index) {
    const String source(sources.at(index));
    const qint64 started = System::ElapsedMs();
    PuzHeader header(source);
    result = header.LoadHeader(KwParms().SetHeaderOnly());
    header.CloseFiles();
    if (!result.IsOk()) return result;
    String samePuzzleFile;
    const String existing = FindPuzzleByTitle(header.title, &shelf);
    if (!existing.isEmpty()) {
      PuzHeader there(existing);
      Error readThere = there.LoadHeader(KwParms().SetHeaderOnly());
      there.CloseFiles();
      // The file found under the title's name may hold another title: it is
      // then no puzzle of this title, and the clash below numbers the copy.
      const bool otherTitle = readThere.IsOk() && there.title != header.title;
      if (otherTitle) {
        readThere.MarkSeen();
      } else if (!readThere.IsOk() || there.puzzleId == header.puzzleId) {
        readThere.MarkSeen();
        samePuzzleFile = existing;
      } else {
        if (sameTitleMessage)
          sameTitleMessage(header.title + "\n" + Tr(IdNum(TextSameTitleOnShelf)));
        else
          Error(IdNum(TextSameTitleOnShelf), header.title).Report(String());
        return Error(IdNum(ErrorData::CancelledCode), header.title);
      }
    }
    const QFileInfo sourceInfo(source);
    QString name = sourceInfo.fileName();
    if (sourceInfo.suffix().compare("puz", Qt::CaseInsensitive) == 0)
      name = sourceInfo.completeBaseName() + "." + PuzzleSuffix;
    // The clash is looked for under the name the file gets, so that no
    // other puzzle's file is written over.
    String target(folder.filePath(name));
    const bool clash = QFileInfo::exists(target) &&
                       QFileInfo(target).absoluteFilePath().compare(QFileInfo(samePuzzleFile).absoluteFilePath(),
                                                                    Qt::CaseInsensitive) != 0;
    if (clash) target = UniqueFileName(shelf, String(name));
    if (parms.AsMystery()) {
      result = RewritePuzzleFile(source, true, target);
    } else {
      File from(source);
      result = from.CopyFile(target);
    }
    if (ProgressReceiver* progress = parms.Progress())
      progress->SetFractionText(float(index), String(QFileInfo(target).fileName()));
    if (!result.IsOk()) return result;
    if (parms.RemoveSource()) File(source).Remove().ReportIfDue();
    if (installed) *installed << QFileInfo(target).absoluteFilePath();
    const qint64 pause = kInstallPauseMs + Random(kInstallPauseSpread) - (System::ElapsedMs() - started);
    if (pause > 0) {
      if (installPause)
        installPause(int(pause));
      else
        QThread::msleep(quint64(pause));
    }
  }
  return result;
}

bool FolderOps::IsSamePuzzle(const String& firstPath, const String& secondPath, QStringList* info) const {
  Puzzle first;
  Puzzle second;
  LoadForRewrite(first, firstPath);
  LoadForRewrite(second, secondPath);
  if (info) {
    *info << second.title << HeaderItems(first.puzzleHeaderText).Value("/Creat:")
          << HeaderItems(second.puzzleHeaderText).Value("/Creat:");
  }
  return first.title == second.title;
}
