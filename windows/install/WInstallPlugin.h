#pragma once
// The add-on installer: names the package and, on install, copies it into
// the program's global data folder, has the application read its add-ons
// again and tells every window that they changed.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "windows/install/WBaseInstall.h"

class VersionNumber;

class WInstallPlugin : public WBaseInstall {
 public:
  enum : int { kIntro = 13537, kAddOnsChanged = 13540, ErrAddOnUnreadable = 19751 };

  // The desk's add-on requests: the package's needed version and the
  // installer.
  static void Install();

  // Builds the dialog and runs it modal; it has closed and gone when this
  // returns.
  explicit WInstallPlugin(const String& path);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The copy into the global data folder, the new add-on list and the
  // notice to every object; the copy's failure.
  Error InstallPackage();
  // The program version the package needs; an error for a file that is no
  // readable package.
  static Error MinVersion(const String& path, VersionNumber* version);
  // Where installed packages go: the program's global data folder.
  static String GlobalDataFolder();

 private:
  String path;
};
