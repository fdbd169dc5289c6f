#pragma once
// Small services that windows all over the game call: the remembered folder
// of a file dialog, the tests that tell puzzle, pack and backup files apart
// by their extension, and whether the pointer lies over a widget; and the
// key of the program's single running copy.

#include "Ze4/sys/String.h"

class AWidget;
class Application;

// The folder a dialog shows, remembered under its key in the user settings
// group "LastDir"; saved when it goes, if it was changed.
class LastDir {
 public:
  // An empty or unreadable setting gives the default.
  LastDir(const String& key, const String& defaultPath);
  ~LastDir();
  LastDir(const LastDir&) = delete;
  LastDir& operator=(const LastDir&) = delete;

  // An empty path changes nothing.
  void Set(const String& newPath);
  // The default is stored as the empty text, so that a later default wins;
  // a file stands for its folder.
  void Save();

  const String& Path() const { return path; }
  bool IsChanged() const { return changed; }

 private:
  String path;
  String key;
  String defaultPath;
  bool changed = false;
};

// The key of the program's single running copy: one copy runs per player.
// It names the program and the player's settings file, so that two
// accounts, or two profiles of one account, each keep a copy of their own.
String InstanceKey(const Application& application);

// Whether the extension (without its dot) is one of the puzzle file
// extensions, or the pack or backup ones: whole names only, letter case
// ignored, so that "uz" or "Puzzle" name no puzzle.
bool IsPuzzleExt(const String& extension);
bool IsPackOrBackupExt(const String& extension);

// The widget's screen rectangle, right and bottom edges included, holds the
// pointer.
bool IsUnderCursor(const AWidget* widget);
