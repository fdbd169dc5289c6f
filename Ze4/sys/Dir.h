#pragma once
// Folders with Error-returning operations, a folder plus a relative name, and
// the options of walks and copies.

#include <QtCore/QDir>
#include <QtCore/QFileDevice>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/String.h"

// Options of walks and copies; all off, null or empty when built.
struct FSParms : public Parameters {
  ProgressReceiver* progress = nullptr;
  qint64 second = 0;
  bool move = false;                 // remove each source file once it is copied
  bool copy = false;                 // copy files
  bool option3 = false;
  bool option4 = false;
  bool inherit = false;              // a new folder gets its parent's permissions
  bool keepOwnPermissions = false;   // folders of a new chain do not inherit
  bool foldersOnly = false;          // searches return folders, not files
  bool recursive = false;            // searches descend into sub-folders
  bool reuseWritableFolder = false;  // UniqueName accepts a writable folder
  bool reuseWritableFile = false;    // UniqueName accepts a writable file
  bool option11 = false;
  ArrayP<String>* results = nullptr;  // searches append absolute paths here
  QFileDevice::Permissions permissions;  // none: leave permissions alone
  String patterns;                    // "|"-separated; empty: all names

  // True when no permissions are asked for or setting them succeeded.
  bool ApplyPermissions(const String& file) const;
  void Notify(const String& text, qint64 value) const;
};

class Dir : public QDir {
 public:
  Dir() = default;
  explicit Dir(const String& path) : QDir(path) {}

  bool Exists() const { return exists(); }
  String AbsolutePath() const { return absolutePath(); }
  bool Cd(const String& name) { return cd(name); }
  void SetPath(const String& path) { setPath(path); }

  // Makes the folder name inside this one; 372 on failure.
  Error MakeDir(const String& name, const FSParms& parms = FSParms());
  // Makes the path with all missing parents; empty means this folder.
  Error MakePath(const String& path = String());
  // Removes this folder when empty: 374 when it lists entries, else 373.
  Error RemoveDir();
  static Error RemoveRecursively(const String& path);
  int EntryCount() const;
  // Removes the empty folders of this tree, and this one when asked.
  Error RemoveEmptyTree(bool removeSelf);
  // Replaces destination with a copy of this folder's tree. A destination
  // that is this folder, lies inside it or holds it is refused with 367,
  // since the copy would remove or endlessly re-copy its own source.
  Error CopyDir(const String& destination);
  // Copies (or moves) every file of this tree into destination, which is not
  // cleared first. A source file is removed only once its copy succeeded;
  // the first failure is the result. A destination inside this tree is
  // refused with 367.
  Error CopyTree(const String& destination, const FSParms& parms);
  // True when this folder is the folder at path or lies below it, by whole
  // path components. A path that does not exist holds nothing.
  bool IsInside(const String& path) const;
  // Writes and removes a probe file.
  bool IsWritable() const;
  // The first of base0.suffix, base1.suffix, ... that is free here.
  String UniqueName(const String& base, const String& suffix, const FSParms& parms = FSParms()) const;
  // The next name of a numbered series such as img0007 (without suffix).
  String NextNumberedName(const String& prefix, const String& suffix, int width,
                          String* lastFound = nullptr) const;
};

// A folder plus a name, which may hold several levels joined by "/".
struct FilePath {
  // An empty folder path is Qt's working folder ".".
  FilePath() = default;
  FilePath(const String& folderPath, const String& name) : folder(folderPath), name(name) {}

  Dir folder;
  String name;

  String FullPath() const;
  void FromPath(const String& fullPath);
  // Makes the chain of folders named by name below folder; 358 when folder
  // does not exist.
  Error MakePath(const FSParms& parms = FSParms()) const;
};
