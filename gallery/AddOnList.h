#pragma once
// The installed add-on packages ("*.KwzlAddOn"): those of the general folder
// first, then those of the player's puzzles root. Each package names
// operations in a manifest of "[name]" sections; an operation has a command
// id of its own, a caption in the current language, an optional shortcut
// and a small macro. The capture window finds its shortcuts by name, the
// application the caption of a command id, and the desk runs the operation
// whose shortcut was pressed.
//
// A package file is enciphered under the package key (a setting with a
// built-in default). The deciphered stream holds three int32 (unused, the
// manifest's start, its length in bytes), then the manifest lines as 0-ended
// UTF-16 texts; a "file:name,size" line is followed by that many bytes of an
// embedded part, which the reader steps over.

#include <QtCore/QVector>
#include <QtGui/QKeySequence>

#include "Ze4/obj/Macro.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "app/KwApp.h"

class DirLocations;
class Evn;
class File;

// One "[name]" section of a package.
class AddOnOperation {
 public:
  IdNum id;
  String name;
  Macro macro;
  String caption;
  QKeySequence shortcut;
};

// A file embedded in a package: where its bytes lie in the deciphered
// stream.
struct AddOnEntry {
  String name;
  qint64 offset = 0;
  qint64 length = 0;
};

class AddOnPackage {
 public:
  void Clear();
  // The image load text of the embedded file of that name (letter case
  // ignored): the package, its key and the stretch to decipher; empty when
  // the package embeds no such file. The text carries the package key, so
  // it is never logged.
  String EntrySpec(const String& entryName) const;

  String path;
  String id;
  qint32 version = 0;
  VersionNumber minVersion;
  String pack;
  String group;
  String idInGroup;
  qint32 fill = 0;
  ArrayP<AddOnOperation> operations;
  QVector<AddOnEntry> entries;
  // The section the manifest opened last; null before the first one.
  AddOnOperation* current = nullptr;
};

class AddOnList : public AddOnTexts {
 public:
  static constexpr const char* kSuffix = "KwzlAddOn";
  // Operation ids start here and grow with every operation read in the run,
  // across reloads, so an id never names two operations.
  enum : int { FirstOperationId = 13772 };

  AddOnList();

  // Empties the list and reads the packages again from the general folder,
  // then the player's puzzles root, of the locations (null: the
  // application's). Nothing is reported: unreadable packages, those that
  // need a newer program and repeated ids are left out.
  Error Reload(DirLocations* locations = nullptr);
  void LoadAddOns(DirLocations* locations = nullptr) { Reload(locations).MarkSeen(); }
  // The same from two given folders (either may be empty).
  void LoadFrom(const String& generalFolder, const String& puzzlesRoot);

  // Fills the package from the file; never fails (an unreadable file gives
  // a package without id and operations).
  static void ReadAddOn(AddOnPackage& package, const String& path);
  // The same from the deciphered stream of an open file.
  static void ReadAddOnStream(AddOnPackage& package, File& file);
  // The version and language the manifest is read for; the application's
  // unless a test sets them.
  static VersionNumber ProgramVersion();
  static String ProgramLanguage();
  static void SetReadingContext(const VersionNumber* version, const String* language);

  int Count() const { return packages.Count(); }
  const AddOnPackage& At(int index) const { return *packages.At(index); }
  // The first package of the kind (its group, such as "shps" for piece
  // shapes) and name (its id in the group), letter case counting; null when
  // none is installed.
  const AddOnPackage* Find(const String& kind, const String& name) const;

  // The first operation of that name (letter case counts), packages in load
  // order and operations in manifest order; the "none" operation (id 0)
  // when there is none.
  const AddOnOperation& FindOperationByName(const String& name) const;
  const AddOnOperation& FindOperationById(IdNum id) const;
  // The id of the first operation named by the key; the "none" id 0 when no
  // package has one.
  IdNum IdOfKey(const String& key) const { return FindOperationByName(key).id; }

  // Runs the macro of the first operation whose shortcut is the pressed key
  // with its modifiers, or begins with it; true when one ran. Other events
  // and keys without an operation give false.
  bool HandleAddOnKey(Evn& event) const override;
  bool HandleAddOnKey(const QKeySequence& pressed) const;

  // The caption of the operation with that id; empty when none has it.
  String TextOf(IdNum id) const override;
  // Whether one of the packages has an operation of that name.
  bool HasKey(const String& key) const override;

 private:
  ArrayP<AddOnPackage> packages;
  AddOnOperation none;
};
