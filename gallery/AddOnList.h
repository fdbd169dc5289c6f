#pragma once
// The installed add-on packages ("*.KwzlAddOn"): those of the root data
// folder first, then those of the player's puzzles folder. This build reads
// no packages, so a reload leaves the list empty and no text is found.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "app/KwApp.h"

class DirLocations;

class AddOnPackage {
 public:
  String path;
  String kind;
  String name;
};

class AddOnList : public AddOnTexts {
 public:
  static constexpr const char* kSuffix = "KwzlAddOn";

  // Reads the packages again from the folders of the locations (null: the
  // application's).
  Error Reload(DirLocations* locations = nullptr);
  int Count() const { return packages.Count(); }
  const AddOnPackage& At(int index) const { return *packages.At(index); }
  // The first package's text of the id; empty when none has one.
  String TextOf(IdNum id) const override;
  // Whether one of the packages holds the key.
  bool HasKey(const String& key) const override;

 private:
  ArrayP<AddOnPackage> packages;
};
