#pragma once
// The program-wide options. They are not written at each change: the end
// of the run writes them all (WriteAll).

#include "app/options/Option.h"
#include "app/options/Options.h"

class GlobalOptions : public Options {
 public:
  GlobalOptions() = default;

  Option programLocation{"ProgramLocation", 0, 0, "", *this};
  Option dirData{"DirData", 12562, 0, "", *this};
  Option versionsInstalled{"VersionsInstalled", 0, 0, "", *this};
  Option zu4ShareGallery{"Zu4ShareGallery", 13001, Option::Switch, "1", *this};
  Option zu4DirPuzzles{"Zu4DirPuzzles", 0, 0, "", *this};
};
