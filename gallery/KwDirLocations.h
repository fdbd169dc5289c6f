#pragma once
// The game's folder locations: made while the application's identity is
// filled in, so that the check of the settings folder already reports
// through it. The puzzle folders and shelves join it in their own step.

#include "Ze4/win/shell/AppDefinition.h"
#include "Ze4/win/shell/DirLocations.h"

class KwDirLocations : public DirLocations {
 public:
  // Becomes the application's folder locations unless some exist already.
  explicit KwDirLocations(const String& settingsFileName);

  // The root data folder.
  String RootFolder() { return DataFolder(); }

  // The application's seam: folder locations for the identity, with the
  // common settings file named after the application.
  static DirLocations* Make(const AppDefinition& definition);
};
