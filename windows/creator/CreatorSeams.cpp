#include "windows/creator/CreatorSeams.h"

#include "gallery/catalogue/InfoDKw.h"
#include "puzzle/files/IDPuzzle.h"
#include "puzzle/files/PuzHeader.h"

namespace {

bool CatalogueIsOpen() { return InfoDKw::Get() != nullptr; }

bool HoldsFile(const String& path) {
  InfoDKw* catalogue = InfoDKw::Get();
  if (!catalogue) return false;
  IDPuzzle item;
  item.BindTo(catalogue->MainDatabase());
  return item.LoadByPath(path, false);
}

// A puzzle written anew replaces whatever item its path had.
Error StoreNewItem(PuzHeader& header, const ArrayP<String>&) {
  InfoDKw* catalogue = InfoDKw::Get();
  if (!catalogue) return Error();
  IDPuzzle old;
  old.BindTo(catalogue->MainDatabase());
  if (old.LoadByPath(header.puzzleFile, false)) old.Delete().MarkSeen();
  return InfoDKw::StoreHeaderItem(header);
}

}  // namespace

void CreatorSeams::Install() {
  catalogueOpen = CatalogueIsOpen;
  isCatalogued = HoldsFile;
  storeNewItem = StoreNewItem;
}
