#pragma once
// The parameters of a listing of puzzle files: the list of full paths it
// fills, whether saved games are listed too, and whether the catalogue's
// queries leave the puzzles of packs (paths ":pk:...") out. A folder's
// listing may come newest first and tell a progress receiver how far it got.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/String.h"

class KwFSParms : public Parameters {
 public:
  KwFSParms& SetWithSavedGames(bool on = true) {
    withSavedGames = on;
    return *this;
  }
  KwFSParms& SetNoCloud(bool on = true) {
    noCloud = on;
    return *this;
  }
  bool IsNoCloud() const { return noCloud; }
  bool WithSavedGames() const { return withSavedGames; }

  ArrayP<String> files;

 private:
  bool withSavedGames = false;
  bool noCloud = false;

 public:
  // The folder's files by their last change, newest first.
  KwFSParms& SetSortByTime(bool on = true) {
    sortByTime = on;
    return *this;
  }
  bool SortByTime() const { return sortByTime; }
  // Told the listing's range and, entry by entry, its position; not owned.
  KwFSParms& SetProgress(ProgressReceiver* receiver) {
    progress = receiver;
    return *this;
  }
  ProgressReceiver* Progress() const { return progress; }

 private:
  bool sortByTime = false;
  ProgressReceiver* progress = nullptr;

  // --- Installing and unpacking puzzle files ---
 public:
  enum : quint32 {
    // Each source is removed once it is installed.
    InstallRemovesSource = 0x1,
    // Every file is installed as a mystery puzzle.
    InstallAsMystery = 0x2,
  };
  KwFSParms& SetInstallFlags(quint32 flags) {
    installFlags = flags;
    return *this;
  }
  bool HasInstallFlag(quint32 flag) const { return (installFlags & flag) != 0; }
  // Gets the bytes of every unpacked file added; not owned, may be null.
  KwFSParms& SetByteCounter(qint32* counter) {
    byteCounter = counter;
    return *this;
  }
  qint32* ByteCounter() const { return byteCounter; }

 private:
  quint32 installFlags = 0;
  qint32* byteCounter = nullptr;
  // --- end of installing and unpacking ---
};
