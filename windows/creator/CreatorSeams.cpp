/*
 * Connects the creator to the catalogue database and the labels window through function pointers.
 * Install fills four of them, after which the dialog and the puzzle-file writer reach the
 * catalogue without including it. Every catalogue call asks for the open catalogue anew, so it may
 * open or close in between.
 */
#include "windows/creator/CreatorSeams.h"

#include "gallery/catalogue/InfoDKw.h"
#include "gallery/model/WLabels.h"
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
  // The old item goes first, so the path does not end up with two. A failed deletion does not keep
  // the new item from being stored.
  if (old.LoadByPath(header.puzzleFile, false)) old.Delete().MarkSeen();
  return InfoDKw::StoreHeaderItem(header);
}

bool EditLabels(AWindow* parent, const Rect& over, ArrayP<String>& labels) {
  WLabelsParms parms;
  parms.SetAnchor(RectF(float(over.x), float(over.y), float(over.width), float(over.height)));
  parms.labels = labels;
  // The caller's list is assigned only on the result 130; otherwise it stays as it was.
  if (WLabels::Run(parent, parms) != 130) return false;
  labels = parms.labels;
  return true;
}

}  // namespace

void CreatorSeams::Install() {
  editLabels = EditLabels;
  catalogueOpen = CatalogueIsOpen;
  isCatalogued = HoldsFile;
  storeNewItem = StoreNewItem;
}
