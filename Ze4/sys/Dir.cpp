/*
 * Wraps QDir so that making, removing and copying folders answers with an Error code, and adds
 * path tests and searches for free names. Recursive work goes through a fresh Dir for each
 * sub-folder, while CopyTree hands plain files to File::CopyFile. Both copies resolve links and
 * compare the two paths before they change anything on the disk. UniqueName and NextNumberedName
 * only look names up; making the file is left to the caller.
 */
#include "Ze4/sys/Dir.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QThread>

#include "Ze4/sys/File.h"
#include "Ze4/sys/FileFinder.h"
#include "Ze4/sys/FileInfo.h"

namespace {

// a and b with exactly one "/" between them.
String JoinPath(const QString& a, const QString& b) {
  return String::JoinWith(String(a), String(b), QChar('/'));
}

// The canonical form of a path that may not exist yet: its nearest existing
// ancestor resolved, the missing rest appended as written.
String ResolvedPath(const String& path) {
  // Climbs towards the root, moving each missing name from probe to the front of rest. If /a/link
  // points to /b, which has no entry new, /a/link/new/x stops with probe /a/link and rest new/x,
  // and the answer is /b/new/x.
  QString rest;
  QString probe = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  for (;;) {
    const QString canonical = QFileInfo(probe).canonicalFilePath();
    if (!canonical.isEmpty()) return String(rest.isEmpty() ? canonical : JoinPath(canonical, rest));
    const QFileInfo info(probe);
    const QString parent = info.absolutePath();
    // The root is its own parent; without this stop a root that cannot be resolved would loop for
    // ever.
    if (parent == probe) return String(probe + rest);
    rest = rest.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + rest;
    probe = parent;
  }
}

// True when inner is outer or lies below it, by whole path components.
bool IsWithin(const String& inner, const String& outer) {
  if (inner.isEmpty() || outer.isEmpty()) return false;
  if (inner == outer) return true;
  // The closing slash keeps /a/bc from counting as inside /a/b. The root already ends in one, and
  // a second would match nothing.
  const QString prefix = outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/');
  return inner.startsWith(prefix);
}

}  // namespace

bool FSParms::ApplyPermissions(const String& file) const {
  if (permissions == QFileDevice::Permissions()) return true;
  return QFile::setPermissions(file, permissions);
}

void FSParms::Notify(const String& text, qint64 value) const {
  if (progress) progress->SetFractionText(float(value), text);
}

Error Dir::MakeDir(const String& name, const FSParms& parms) {
  if (!mkdir(name)) return Error(372, String(absolutePath() + "-->" + name));
  const QFileDevice::Permissions parent = QFile::permissions(absolutePath());
  const QString made = absoluteFilePath(name);
  // The new folder takes the parent's exact set once it lacks one of the parent's bits: made as
  // 755 below a 775 parent, it becomes 775. One that has them all is left alone.
  if ((QFile::permissions(made) & parent) != parent && parms.inherit) QFile::setPermissions(made, parent);
  return Error();
}

Error Dir::MakePath(const String& path) {
  const String target = path.isEmpty() ? AbsolutePath() : path;
  if (!mkpath(target)) return Error(372, target);
  return Error();
}

Error Dir::RemoveDir() {
  const String path = absolutePath();
  if (rmdir(path)) return Error();
  return Error(EntryCount() > 0 ? 374 : 373, path);
}

Error Dir::RemoveRecursively(const String& path) {
  // Qt goes on after a failed entry, so 373 can leave the tree partly removed. A missing path
  // counts as success.
  if (!QDir(path).removeRecursively()) return Error(373, path);
  return Error();
}

int Dir::EntryCount() const { return entryList(QDir::NoFilter, QDir::NoSort).size(); }

Error Dir::RemoveEmptyTree(bool removeSelf) {
  Error result;
  FileFinder finder(absolutePath());
  finder.FindDirs(String());
  for (int i = 0; i < finder.Count(); ++i) {
    // Children go first, so a folder that held only empty folders is itself empty when its own
    // turn comes. A folder with a file in it stays, because rmdir refuses it.
    result = Dir(finder.PathAt(i)).RemoveEmptyTree(true);
  }
  if (removeSelf) result = RemoveDir();
  return result;
}

Error Dir::CopyDir(const String& destination) {
  // Resolved while the old destination still exists: a destination that is a link to the source
  // would pass a comparison of the paths as written.
  const String source = ResolvedPath(absolutePath());
  const String target = ResolvedPath(destination);
  if (IsWithin(target, source) || IsWithin(source, target))
    return Error(367, String(absolutePath() + "->" + destination));

  Error result;
  if (QFileInfo(destination).isDir()) {
    result = RemoveRecursively(destination);
    QThread::msleep(100);
  }
  const QFileInfo dest(destination);
  // Makes one level only, so the destination's parent must exist. It also fails while the old
  // folder is still there, which turns a failed removal into 372; MarkSeen keeps the removal's
  // error from being reported beside it.
  if (!QDir(dest.path()).mkdir(dest.fileName())) {
    result.MarkSeen();
    return Error(372, destination);
  }
  const QFileInfoList entries =
      entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QFileInfo& entry : entries) {
    const String from = String(absolutePath() + QLatin1Char('/') + entry.fileName());
    const String to = String(destination + QLatin1Char('/') + entry.fileName());
    if (entry.isDir()) {
      result = Dir(from).CopyDir(to);
      if (!result.IsOk()) return result;
    } else if (entry.isFile()) {
      // QFile::copy refuses an existing target, but the destination folder was made just now. A
      // failure ends the whole copy and leaves what was copied so far.
      if (!QFile::copy(from, to)) return Error(367, String(from + "->" + to));
    } else {
      qDebug() << "Unhandled item" << entry.filePath() << "in CopyDir";
    }
  }
  return result;
}

Error Dir::CopyTree(const String& destination, const FSParms& parms) {
  // A destination that holds this folder is allowed, unlike in CopyDir, since nothing is cleared
  // first.
  if (!destination.isEmpty() && IsWithin(ResolvedPath(destination), ResolvedPath(absolutePath())))
    return Error(367, String(absolutePath() + "->" + destination));

  Error result;
  FileFinder dirs(absolutePath());
  dirs.FindDirs(String());
  for (int i = 0; i < dirs.Count(); ++i) {
    const String sub = JoinPath(QDir(destination).absolutePath(), dirs.NameAt(i));
    Error e = Dir(dirs.PathAt(i)).CopyTree(sub, parms);
    // A failure does not stop the remaining sub-folders. IsOk leaves a later failure unseen, so
    // its record can still report itself when e goes away.
    if (result.IsOk()) result = e;
  }
  if (destination.isEmpty()) return result;
  // Made even when no file follows, so empty folders are carried over; with neither copy nor move
  // set, the bare folder tree is all that results.
  QDir().mkpath(destination);
  FileFinder files(absolutePath());
  files.FindFiles(String());
  for (int i = 0; i < files.Count(); ++i) {
    if (!parms.copy && !parms.move) continue;
    Error copied = File(files.PathAt(i)).CopyFile(JoinPath(destination, files.NameAt(i)));
    if (!copied.IsOk()) {
      // The source stays where it is when its copy failed.
      if (result.IsOk()) result = copied;
      continue;
    }
    // The removal stands before the test of result so that it still runs for each copied file
    // after an earlier failure.
    if (parms.move && !QFile::remove(files.PathAt(i)) && result.IsOk())
      result = Error(373, files.PathAt(i));
  }
  return result;
}

bool Dir::IsInside(const String& path) const {
  return IsWithin(CanonicalPath(CanonicalPath(absolutePath())), CanonicalPath(CanonicalPath(Dir(path).absolutePath())));
}

bool Dir::IsWritable() const {
  if (!exists()) return false;
  // The default options matter: they accept only a free name, so Truncate cannot empty an existing
  // file, and with reuseWritableFolder UniqueName could call back into IsWritable.
  QFile probe(absoluteFilePath(UniqueName("temporary", "tmp")));
  if (!probe.open(QIODevice::ReadWrite | QIODevice::Truncate)) return false;
  const bool written = probe.write("a", 1) == 1;
  probe.close();
  probe.remove();
  return written;
}

// Gives a bare name, not a path, and does not reserve it, so another process can take it first.
// With temporary0.tmp present, the answer is temporary1.tmp.
String Dir::UniqueName(const String& base, const String& suffix, const FSParms& parms) const {
  for (int n = 0;; ++n) {
    const String name = String(base + QString::number(n) + QLatin1Char('.') + suffix);
    const QFileInfo info(absoluteFilePath(name));
    if (!info.exists()) return name;
    if (info.isFile() && parms.reuseWritableFile) {
      QFile file(info.absoluteFilePath());
      // Append opens for writing without truncating, so the test keeps the file's content.
      if (file.open(QIODevice::WriteOnly | QIODevice::Append)) return name;
    } else if (info.isDir() && parms.reuseWritableFolder) {
      if (Dir(info.absoluteFilePath()).IsWritable()) return name;
    }
  }
}

String Dir::NextNumberedName(const String& prefix, const String& suffix, int width,
                             String* lastFound) const {
  const String withSuffix = suffix.isEmpty() ? String() : String(QLatin1Char('.') + suffix);
  FileFinder finder(absolutePath(), String(prefix + QLatin1Char('*') + withSuffix), QDir::Name);
  int number = 1;
  // Takes the last numbered name in name order, which is the highest number only while the digits
  // are equally wide. With img9.png and img10.png it meets 9 first and starts at 10; the loop
  // below finds that taken and moves on to 11.
  for (int i = finder.Count() - 1; i >= 0; --i) {
    const QString base = QFileInfo(finder.NameAt(i)).completeBaseName();
    if (!base.startsWith(prefix, Qt::CaseSensitive)) continue;
    bool ok = false;
    const int found = base.mid(prefix.size()).trimmed().toInt(&ok);
    if (!ok) continue;
    number = found + 1;
    if (lastFound) *lastFound = finder.PathAt(i);
    break;
  }
  for (;;) {
    // Padding never cuts: at width 4, 8 becomes 0008 and 12345 stays whole. Without a suffix, a
    // file with any extension takes the number.
    const String candidate = String(prefix + QString::number(number).rightJustified(width, QLatin1Char('0')));
    const QStringList taken = entryList(
        QStringList{candidate + (suffix.isEmpty() ? QString(".*") : QString(withSuffix))}, QDir::Files);
    if (taken.isEmpty()) return candidate;
    ++number;
  }
}

String FilePath::FullPath() const {
  const String base = folder.AbsolutePath();
  return name.isEmpty() ? base : JoinPath(base, name);
}

// Splits at the last slash, whether or not the path exists: /a/b/c.txt gives folder /a/b and name
// c.txt.
void FilePath::FromPath(const String& fullPath) {
  const QFileInfo info(fullPath);
  folder.SetPath(info.absolutePath());
  name = info.fileName();
}

Error FilePath::MakePath(const FSParms& parms) const {
  if (QFileInfo(FullPath()).isDir()) return Error();
  if (!folder.Exists()) return Error(358, folder.AbsolutePath());
  const bool explicitPermissions = parms.permissions != QFileDevice::Permissions();
  const QFileDevice::Permissions permissions =
      explicitPermissions ? parms.permissions : QFile::permissions(folder.AbsolutePath());
  String current = folder.AbsolutePath();
  const QStringList components = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& component : components) {
    const String next = JoinPath(current, component);
    if (QFileInfo(next).isDir()) {
      if (explicitPermissions) QFile::setPermissions(next, permissions);
    } else {
      // Permissions pass down level by level: for a missing x/y, x looks to the folder and y to x.
      // The caller's own inherit option is not read here.
      FSParms fresh;
      fresh.inherit = !parms.keepOwnPermissions;
      Error made = Dir(current).MakeDir(component, fresh);
      if (!made.IsOk()) return made;
    }
    current = next;
  }
  return Error();
}
