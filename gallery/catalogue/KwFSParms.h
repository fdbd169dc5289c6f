#pragma once
// The options and results of the folder operations on puzzle files: the
// listing of a shelf folder (the full paths it fills, whether saved games
// are listed too, newest first or unsorted, how far it got), the installing
// and the unpacking of puzzles. A value record; the references are copied
// as they are and none is owned.

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/String.h"

class KwFSParms : public Parameters {
 public:
  enum Option : int {
    // The installer removes the source after installing it.
    kRemoveSource = 0,
    // Installed as a mystery puzzle: rewritten without its preview.
    kAsMystery = 1,
    // The folder listing lists saved games too.
    kWithSavedGames = 2,
    kCreator1 = 3,
    kCreator2 = 4,
    kShelfDrawing = 5,
    // The catalogue's queries leave the puzzles of packs (":pk:" paths) out.
    kNoCloud = 6,
    // The folder's files by their last change, newest first.
    kByTime = 7,
    kFlag8 = 8,
  };
  enum : int { kFlagCount = 9 };

  KwFSParms() = default;
  KwFSParms(const KwFSParms&) = default;
  KwFSParms& operator=(const KwFSParms&) = default;

  bool Has(int option) const { return option >= 0 && option < kFlagCount && flags[option].IsSet(); }
  KwFSParms& Set(int option, bool on = true) {
    if (option >= 0 && option < kFlagCount) flags[option].Set(on);
    return *this;
  }

  KwFSParms& SetRemoveSource(bool on = true) { return Set(kRemoveSource, on); }
  bool RemoveSource() const { return Has(kRemoveSource); }
  KwFSParms& SetAsMystery(bool on = true) { return Set(kAsMystery, on); }
  bool AsMystery() const { return Has(kAsMystery); }
  KwFSParms& SetWithSavedGames(bool on = true) { return Set(kWithSavedGames, on); }
  bool WithSavedGames() const { return Has(kWithSavedGames); }
  KwFSParms& SetNoCloud(bool on = true) { return Set(kNoCloud, on); }
  bool IsNoCloud() const { return Has(kNoCloud); }
  KwFSParms& SetByTime(bool on = true) { return Set(kByTime, on); }
  bool ByTime() const { return Has(kByTime); }
  KwFSParms& SetSortByTime(bool on = true) { return SetByTime(on); }
  bool SortByTime() const { return ByTime(); }

  // Told the listing's range and, entry by entry, its position; not owned.
  KwFSParms& SetProgress(ProgressReceiver* receiver) {
    progress = receiver;
    return *this;
  }
  ProgressReceiver* Progress() const { return progress; }
  // The installer's byte count; the unpacking adds each file's size.
  KwFSParms& SetByteCounter(qint32* counter) {
    byteCounter = counter;
    return *this;
  }

  ProgressReceiver* progress = nullptr;
  qint32* byteCounter = nullptr;
  Flag32 flags[kFlagCount];
  // The absolute paths found, in listing order.
  ArrayP<String> files;
  String text1;
  String text2;
  String text3;
};
