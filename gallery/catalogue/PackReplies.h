#pragma once
// The web service's replies about packs, as the catalogue reads them. Both
// come from outside: any text is read, and what does not fit is left out.
//
// "pp", a pack's puzzle list: records separated by "}", each of fields
// separated by "]": the puzzle's file id, then its title (a record of one
// field is titled by its file id).
//
// "dp", the pack descriptions: entries separated by "}", each the offered
// pack text ("name_version"), "=" and its description. A description has
// up to three parts separated by "]": the titles ("/"-separated
// "language:title" items), the number of puzzles, and details
// ("/"-separated "key:value" items: "since" a yyyy-MM-dd date, "vers").

#include <QtCore/QDate>
#include <QtCore/QMap>
#include <QtCore/QVector>

#include "Ze4/sys/String.h"

struct PackPuzzleRecord {
  String fileId;
  String title;
};

// The records with a file id, in order.
QVector<PackPuzzleRecord> ReadPackPuzzleList(const String& reply);

// Each entry's description by its offered text; a later entry of the same
// text replaces an earlier one.
QMap<QString, QString> ReadPackDescriptions(const String& reply);

struct PackDescription {
  // The title in the language, else in "en".
  String title;
  int puzzles = 0;
  // Invalid when the details give none.
  QDate since;
  int version = 0;
};

PackDescription ReadPackDescription(const String& description, const String& language);

// An offered pack text: the name before the first "_", the version after it
// (0 when none).
void SplitOfferedPack(const String& entry, String* name, int* version);

// A file the "tp" reply (the pack's thumbnails) names: taken only when it
// lies right in the folder the thumbnails were unpacked into. Its file id
// is its complete base name up to the first "_".
bool PackThumbFileId(const String& file, const String& folder, String* fileId);
