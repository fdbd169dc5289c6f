#pragma once
// The standard folders: the machine's common data folder and the user's
// documents, pictures, temporary, desktop and cache folders, each with the
// program's own sub-folder made on demand.
//
// On Linux the folders come from QStandardPaths (the XDG locations):
// documents, pictures, desktop: XDG_DOCUMENTS_DIR, XDG_PICTURES_DIR,
// XDG_DESKTOP_DIR; temporary: TMPDIR or /tmp; cache: XDG_CACHE_HOME (with
// Qt's organisation/application folders). The common data folder, whether
// the application keeps its common data in the application support folder
// or in the one all users share, is the user's data folder (XDG_DATA_HOME,
// else ~/.local/share): an ordinary account can write no machine-wide one.

#include <QtCore/QStandardPaths>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Dir.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"


// The machine-wide folder for the program's common data, with the
// sub-folder of the parameters as the name. A creation failure is reported
// as an unseen error, not returned.
FilePath CommonDataFolder(StdDirParms parms = StdDirParms());

// The first platform location of the kind, with the program's sub-folder;
// empty when the platform offers none. Collected locations go to the
// parameters' list.
String StandardFolder(QStandardPaths::StandardLocation location, StdDirParms& parms);
String DocumentsFolder(StdDirParms& parms);
String PicturesFolder(StdDirParms& parms);
String TempFolder(StdDirParms& parms);
String DesktopFolder(StdDirParms& parms);
String CacheFolder(StdDirParms& parms);
// The program's own temporary folder, which no other account may enter: the
// folder of the application's name in the account's runtime folder
// (XDG_RUNTIME_DIR, else Qt's /tmp/runtime-<user>; kept for the account
// alone), made when missing. Where the system offers no usable runtime folder, a folder made
// for this run under the temporary location, with a name nobody can guess,
// that only the account may enter and that goes when the program ends.
String OwnTempFolder();

// Sets the path's name to the sub-folder the parameters ask for and creates
// what they ask. Only a failure to create the folder itself is returned.
Error ResolveStdDir(const StdDirParms& parms, FilePath& path);
