#pragma once
// The game's sound slots: for each of the nine sounds the file of the
// player's choice (or none, for the file that ships with the game) and
// whether the slot is silenced. The application object holds one for the
// whole run; the options window edits it and the sound thread asks it for
// a slot's file every time it plays one.
//
// Slots: 0 unnamed, 1 start-up, 2 pick, 3 drop, 4 turn, 5 clash,
// 6 connect, 7 anchor, 8 success. The numbers 10 (stop) and 11 (refresh)
// are commands of the sound thread and name no file.
//
// The settings group "Sounds" keeps one text a slot: the silenced flag in
// decimal, a comma, then the custom path as it stands.

#include <QtCore/QMutex>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"

class AWindow;
class QSettings;

class SoundSlots {
 public:
  enum : int { SlotCount = 9, SlotStart = 1, SlotPick = 2, SlotConnect = 6, SlotSuccess = 8 };
  enum : int { CommandStop = 10, CommandRefresh = 11 };
  // Shown when a chosen file cannot be played.
  enum : int { TextCannotPlay = 12563 };

  // Reads the slots from the settings (none: every slot plays its default).
  explicit SoundSlots(QSettings* settings);
  SoundSlots(const SoundSlots&) = delete;
  SoundSlots& operator=(const SoundSlots&) = delete;

  // Appends the nine slots read from the settings and clears the change
  // count; what the arrays held before goes.
  void Load(QSettings* settings);
  // Writes the nine slots; the change count stays.
  void Save(QSettings& settings) const;

  // The slot's key in the group "Sounds".
  static String SettingKey(int slot);
  // The folder of the shipped sounds: "Resources" beside the executable's
  // folder.
  static String SoundResourcesFolder();
  // Where the shipped sounds are looked for; the resources folder unless a
  // test points elsewhere.
  void SetResourcesFolder(const String& folder);
  String ResourcesFolder() const;

  // The absolute path of the file the slot plays (the default file only,
  // with defaultOnly); empty for a slot outside 0 to 8. Not checked for
  // existence. Safe on any thread.
  String FilePath(int slot, bool defaultOnly);
  // The slot's custom path, as stored; empty for none.
  String CustomPath(int slot) const;
  // Chooses the slot's file; the slot's own default file (however spelled)
  // is stored as none.
  void SetCustomFile(int slot, const String& path);
  // Chooses the slot's file and plays it at once; an empty path goes back
  // to the default without playing. A file that cannot play is reported in
  // a box over the parent, the slot keeps what it had, and the answer is
  // false.
  bool ChangeFile(int slot, const String& path, AWindow* parent);
  // Hands the slot (or a command) to the sound thread, silenced or not.
  static void RequestPlay(int slot);

  // Read and written by the saved game's state text only.
  float GiftVolume = 0.5f;
  // Non-zero: the game does not play the slot. The options window writes
  // these on the main thread; the sound thread never reads them.
  ArrayR<int> Muted;
  int Changes = 0;

 private:
  // Guards the custom paths, which the sound thread trims while the main
  // thread may change them.
  mutable QMutex pathsMutex;
  ArrayP<String> Paths;
  String resourcesFolder;
};
