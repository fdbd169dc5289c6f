#pragma once
// The game's folder locations: made while the application's identity is
// filled in, so that the check of the settings folder already reports
// through it. They find the player's puzzles root once; the start of play
// asks them to show the folders that could not be written in one message.

#include "Ze4/sys/Error.h"
#include "Ze4/win/shell/AppDefinition.h"
#include "Ze4/win/shell/DirLocations.h"

class KwDirLocations : public DirLocations {
 public:
  // The text id that names the puzzles root in messages.
  enum : int { RolePuzzlesRoot = 12418 };

  // Becomes the application's folder locations unless some exist already.
  explicit KwDirLocations(const String& settingsFileName);

  // The player's puzzles root: "DirData" when it names an existing folder,
  // else "Tesselmarquin/Puzzles" in the machine-wide data folder (checked,
  // reported and made when missing). Found at the first call; later calls
  // answer the same path and make nothing.
  String DirPuzzles();
  // The root as found (empty path before the first DirPuzzles); its
  // filePresent tells whether the default root held its shelf file.
  const FolderEntry& PuzzlesRoot() const { return puzzlesRoot; }

  // The folder when it can be written, else the name inside the global
  // folder (made when missing).
  String WritableDirOr(const String& folder, const String& name);

  // Folders that failed their write test are shown in one message box
  // (text 411, each folder on its own line, then text 412) and the answer
  // is false; true when none failed.
  bool ReportUnwritableFolders();
  bool ReportPending() override { return ReportUnwritableFolders(); }
  // The folder problem recorded last; success when none.
  Error ErrorRecord() const;

  // The message of the unusable folders, as ReportUnwritableFolders shows it.
  static String ProblemText(const QVector<FolderEntry>& folders);
  // Where the message goes; null: the framework's message box. Returns the
  // one before.
  using ProblemBox = void (*)(const String& text);
  static ProblemBox SetProblemBox(ProblemBox box);

  // The application's seam: folder locations for the identity, with the
  // common settings file named after the application.
  static DirLocations* Make(const AppDefinition& definition);
  // The registered folder locations, when they are the game's.
  static KwDirLocations* Registered();
  // The registered folder locations' check and error record, for the seams
  // of the start.
  static bool CheckRegistered();
  static Error RegisteredError();

 private:
  FolderEntry puzzlesRoot;
  bool rootFound = false;
  Error record;
};
