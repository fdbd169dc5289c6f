#pragma once
// The parameters of a listing of puzzle files: the list of full paths it
// fills, whether saved games are listed too, and whether the catalogue's
// queries leave the puzzles of packs (paths ":pk:...") out.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Parameters.h"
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
};
