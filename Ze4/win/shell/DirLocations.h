#pragma once
// Where the program keeps its common data, and a one-time check that each
// folder it relies on can really be written (a probe file "test.tmp" is made,
// written and removed). A folder that fails is shown to the user once per
// run; a failure found before the translator exists (the settings are opened
// before the language is loaded) waits in the pending list until it can be
// shown. The object also gathers "Dir ..."/"File ..." lines for diagnostics.
//
// The game derives its own class and overrides ReportPending. The first
// object made is the process-wide one (Get).

#include <QtCore/QPair>
#include <QtCore/QVector>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/shell/StdDirs.h"

// A folder with the text id of its role (210 the common data folder, 211 the
// settings folder).
struct FolderEntry {
  FolderEntry() = default;
  FolderEntry(IdNum role, const String& path) : path(path), role(role) {}

  String path;
  IdNum role;
  // Set by ReportFolder when the file it looked for exists.
  bool filePresent = false;
};

class DirLocations {
 public:
  // Text ids of the folder problem message.
  enum : int { ProblemCode = 411, ProblemHint = 412, RoleCommonData = 210, RoleSettings = 211 };
  // The name of the probe file.
  static const char* const ProbeName;

  // What the checks need of the rest of the shell, replaceable for tests.
  // Unset members mean: the application's translator (present or not, and
  // its texts) and the shell's warning box.
  struct Services {
    bool (*hasTranslator)() = nullptr;
    String (*translate)(IdNum id) = nullptr;
    void (*showMessage)(const String& text) = nullptr;
  };
  static Services SetServices(const Services& services);

  explicit DirLocations(const String& settingsFileName);
  virtual ~DirLocations();
  DirLocations(const DirLocations&) = delete;
  DirLocations& operator=(const DirLocations&) = delete;

  // Folder() through the virtual call.
  virtual String DataFolder();
  // The machine's common data folder with the organisation's sub-folder,
  // checked once per process (without being created).
  virtual String Folder();
  // The game shows the pending folders in one message; true: none pending.
  virtual bool ReportPending();

  // The first object made, while it lives.
  static DirLocations* Get();

  // True when the folder can be written. With create, missing levels are
  // made: readable by everybody, never writable by other accounts. A failure
  // is shown at once, or kept pending before the translator exists or while
  // reports are deferred.
  bool CheckFolder(const FolderEntry& folder, bool create);
  // Shows the problem message of the folder once per run: nothing when an
  // already reported path begins with this one (letter case ignored).
  void ReportFolderProblem(const FolderEntry& folder);

  void AddReportLine(const String& key, const String& value);
  void AddReportLine(const String& key, qint64 value);
  // Lines for the folder and for the named file in it.
  void ReportFolder(FolderEntry& folder, const String& fileName);

  // The user's pictures folder built with the parameters.
  String Pictures(StdDirParms& parms) { return PicturesFolder(parms); }

  FolderEntry own;
  String settingsFileName;
  bool deferReports = false;
  bool secondFlag = false;

  const ArrayP<String>& Reported() const { return reported; }
  // A copy taken under the list's lock.
  QVector<FolderEntry> Pending() const;
  const Error& LastError() const { return lastError; }
  const QVector<QPair<String, String>>& ReportLines() const { return reportLines; }

 private:
  bool MayShowNow() const;
  // Makes the probe file, writes one byte and removes it again.
  Error Probe(const String& folder);

  ArrayP<String> reported;
  ArrayR<FolderEntry> pending;
  Error lastError;
  QVector<QPair<String, String>> reportLines;
};
