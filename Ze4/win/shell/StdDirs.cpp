#include "Ze4/win/shell/StdDirs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include "Ze4/win/shell/Application.h"

namespace {
// Bit of the application's state word: common data lives in the folder that
// all users share.
constexpr quint16 kCommonDataShared = 1u << 3;

String CommonDataRoot(bool sharedByUsers) {
  if (sharedByUsers) return String("/var/lib");
  // The first entry is the user's own data folder; the system ones follow.
  const QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  return String(data.value(1, QStringLiteral("/usr/local/share")));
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
  const Application* app = Application::Get();
  const bool shared = app && (app->StateWord() & kCommonDataShared);
  FilePath path;
  path.folder.SetPath(CommonDataRoot(shared));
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
