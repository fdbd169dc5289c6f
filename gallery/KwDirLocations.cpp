#include "gallery/KwDirLocations.h"

KwDirLocations::KwDirLocations(const String& settingsFileName) : DirLocations(settingsFileName) {}

DirLocations* KwDirLocations::Make(const AppDefinition& definition) {
  return new KwDirLocations(definition.appName + String(".ini"));
}
