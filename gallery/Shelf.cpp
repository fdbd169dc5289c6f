#include "gallery/Shelf.h"

#include "gallery/PuzzleFolders.h"

Shelf::Shelf(const String& text, int shelfKind) : spec(text), name(text), kind(shelfKind) {
  if (name.endsWith(QLatin1Char(MarkProgramData))) {
    inProgramData = true;
    name.chop(1);
  } else if (name.endsWith(QLatin1Char(MarkSecondary))) {
    inSecondary = true;
    name.chop(1);
  }
}

String Shelf::GetPath() const {
  if (name.isEmpty() || (kind != KindFolder && kind != KindPack2)) return String();
  // A name that would leave its root has no folder.
  if (name.contains(QLatin1Char('/')) || name == "." || name == "..") return String();
  String root;
  if (inProgramData)
    root = GetDirShelvesProgramData();
  else if (inSecondary)
    root = GetDirShelvesSecondary();
  else
    root = GetDirPuzzles();
  if (root.isEmpty()) return String();
  return root + "/" + name;
}
