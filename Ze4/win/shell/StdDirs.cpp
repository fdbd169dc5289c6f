#include "Ze4/win/shell/StdDirs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace {
// The Mac's two machine-wide folders, the application support folder and the
// folder all users share, are open to every account there. No machine-wide
// folder here is open to an ordinary account, and the common settings kept
// in one would silently never be saved; so both are the user's own data
// folder (XDG_DATA_HOME, else ~/.local/share).
String CommonDataRoot() {
  return String(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}
}  // namespace

Error ResolveStdDir(const StdDirParms& parms, FilePath& path) {
  bool create = parms.create.IsSet() && !parms.neverCreate.IsSet();
  if (create && !path.folder.Exists()) {
    Error made = path.folder.MakePath();
    if (!made.IsOk()) return made;
  }
  path.name = String();
  if (parms.orgSubFolder.IsSet()) path.name = QCoreApplication::organizationName();
  if (parms.appSubFolder.IsSet()) path.name += QCoreApplication::applicationName();
  if (!parms.subFolder.isEmpty()) {
    path.name = parms.subFolder;
    create = true;
  }
  if (create && !QFileInfo::exists(path.FullPath())) {
    // A failure here reports itself as an unseen error.
    (void)path.MakePath(FSParms());
  }
  return Error();
}

FilePath CommonDataFolder(StdDirParms parms) {
  FilePath path;
  path.folder.SetPath(CommonDataRoot());
  // A failure reports itself as an unseen error.
  ResolveStdDir(parms, path);
  return path;
}

String StandardFolder(QStandardPaths::StandardLocation location, StdDirParms& parms) {
  const QStringList offered = QStandardPaths::standardLocations(location);
  if (parms.collectAll.IsSet())
    for (const QString& one : offered) parms.locations.Add(new String(one));
  if (offered.isEmpty()) return String();
  FilePath path;
  path.folder.SetPath(offered.first());
  ResolveStdDir(parms, path);
  return path.FullPath();
}

String DocumentsFolder(StdDirParms& parms) { return StandardFolder(QStandardPaths::DocumentsLocation, parms); }
String PicturesFolder(StdDirParms& parms) { return StandardFolder(QStandardPaths::PicturesLocation, parms); }
String TempFolder(StdDirParms& parms) { return StandardFolder(QStandardPaths::TempLocation, parms); }
String DesktopFolder(StdDirParms& parms) { return StandardFolder(QStandardPaths::DesktopLocation, parms); }
String CacheFolder(StdDirParms& parms) { return StandardFolder(QStandardPaths::CacheLocation, parms); }

String OwnTempFolder() {
  const QString name =
      QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Ze4") : QCoreApplication::applicationName();
  // Qt checks that the runtime folder belongs to the account and that only
  // the account may enter it, and answers nothing otherwise.
  static const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) {
    const QString path = QDir(runtime).filePath(name);
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) return String(path);
    if (!info.exists() && QDir(runtime).mkdir(name)) return String(path);
  }
  static QTemporaryDir ownRun(QDir(QDir::tempPath()).filePath(name + QStringLiteral("-own-XXXXXX")));
  return ownRun.isValid() ? String(ownRun.path()) : String();
}
