#pragma once
// The game's folder locations: made while the application's identity is
// filled in, so that the check of the settings folder already reports
// through it. The start of play asks it to check the folders once more and
// to show those still unusable in one message.

#include "Ze4/sys/Error.h"
#include "Ze4/win/shell/AppDefinition.h"
#include "Ze4/win/shell/DirLocations.h"

class KwDirLocations : public DirLocations {
 public:
  // Becomes the application's folder locations unless some exist already.
  explicit KwDirLocations(const String& settingsFileName);

  // The root data folder.
  String RootFolder() { return DataFolder(); }

  // Folders that could not be made usable are shown in one message box
  // (text 411, each folder on its own line, then text 412) and the answer
  // is false; true when every folder is usable.
  bool CheckFolders();
  // The folder problem recorded last; success when none.
  Error ErrorRecord() const;

  // The message of the unusable folders, as CheckFolders shows it.
  static String ProblemText(const QVector<FolderEntry>& folders);
  // Where the message goes; null: the framework's message box. Returns the
  // one before.
  using ProblemBox = void (*)(const String& text);
  static ProblemBox SetProblemBox(ProblemBox box);

  // The application's seam: folder locations for the identity, with the
  // common settings file named after the application.
  static DirLocations* Make(const AppDefinition& definition);
  // The registered folder locations' check and error record, for the seams
  // of the start.
  static bool CheckRegistered();
  static Error RegisteredError();

 private:
  Error record;
};
