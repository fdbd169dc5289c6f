#pragma once
// The folder report: the program's working folders, whether each exists,
// a button that opens each one that does, and a copy of the list as text
// for the clipboard. It runs modally from its constructor.

#include <functional>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Dir.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"

class DirLocations;

class WVerifyInstaller : public Window {
 public:
  enum : int { IdCopy = 144, IdClose = 130, IdFirstOpen = 10000 };

  // Builds the window without a parent; unless told not to show it, runs
  // it modally until it is closed.
  explicit WVerifyInstaller(bool dontShow = false);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The rows' keys and folders, in the report's order.
  static void FolderTable(ArrayP<String>& keys, ArrayP<String>& paths);
  // The desk's folder report command opens the window.
  static void Install();

  // Where the "Open" buttons send their folder; null: the system's file
  // browser. Tests put in their own.
  static inline std::function<void(const String& folder)> openFolder;

  // Two line feeds, the key, ":", the path, a blank and 1 or 0 per row.
  String report;
  ArrayP<String> paths;
};

// The marker function behind WVerifyInstaller's ClassTag.
int WVerifyInstallerClassMarker();

// The application's temporary folder: "Temp" in the general folder.
Dir GetTempAppDir(DirLocations* locations = nullptr);
