// The shelves list of the gallery: one kind of shelf at a time (the display
// mode), registered in the catalogue, narrowed by the filter text, and the
// selection of a shelf, which may switch the mode first.

#include <QtCore/QVariant>
#include <vector>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/ListBox.h"
#include "app/options/UserOptions.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/itemdb/DBParms.h"
#include "gallery/itemdb/IDRecords.h"
#include "gallery/model/BaseGallery.h"
#include "gallery/model/ShelfDrawing.h"

namespace {

// The special shelves' text ids.
enum : int {
  ShelfListInProgress = 13306,
  ShelfListNeverStarted = 13307,
  ShelfListNoCategory = 13308,
  ShelfListAll = 13313,
};

// Nesting of SelectShelf: only the outer call switches the mode.
int shelfSelectNesting = 0;

struct ShelfSelectDepth {
  ShelfSelectDepth() { ++shelfSelectNesting; }
  ~ShelfSelectDepth() { --shelfSelectNesting; }
};

// The same shelf of a list: its naming text without case, its folder marks.
bool SameListedShelf(const Shelf& a, const Shelf& b) {
  return a.GetSpec().compare(b.GetSpec(), Qt::CaseInsensitive) == 0 && a.InProgramData() == b.InProgramData() &&
         a.InSecondary() == b.InSecondary();
}

bool SameShelfList(const std::vector<Shelf>& a, const arrShelf& b) {
  if (int(a.size()) != b.Count()) return false;
  for (int i = 0; i < b.Count(); ++i)
    if (!SameListedShelf(a[size_t(i)], b[i])) return false;
  return true;
}

// The category labels, by name; a name "#" letter "#" ... keeps the kind of
// its letter.
void AppendCategoryShelves(InfoDKw& catalogue, arrShelf& list) {
  IDLabel rows(0, catalogue.MainDatabase());
  DBParms which;
  which.SetSql("SELECT * FROM IDLabel WHERE type LIKE 'C%' ORDER BY name");
  Error selected = rows.Select(which);
  if (!selected.Check()) return;
  while (rows.Next() != 0) {
    const String name = rows.name.Text();
    const bool prefixed = name.length() >= 3 && name.at(0) == QLatin1Char('#') && name.at(2) == QLatin1Char('#');
    if (prefixed) {
      Shelf shelf;
      shelf.SetFromSpec(name);
      list.Append(shelf);
    } else {
      list.Append(Shelf::Label(name));
    }
  }
  rows.CloseQuery();
}

}  // namespace

int BaseGallery::GetDisplayMode() {
  if (!InfoDKw::Get()) return Shelf::KindFolder;
  UserOptions* options = UserOptions::Current();
  return options ? options->viewInGallery.GetInt() : Shelf::KindFolder;
}

void BaseGallery::SetDisplayMode(int kind) {
  if (kind == GetDisplayMode()) return;
  if (UserOptions* options = UserOptions::Current()) options->viewInGallery.SetValue(Value(kind));
  GalleryParms fresh;
  BuildShelfList(fresh);
}

void BaseGallery::BuildShelfList(GalleryParms& parms) {
  const String filter = HasChild(IdNum(IdShelfFilter)) ? GetChildText(IdNum(IdShelfFilter)) : String();
  std::vector<Shelf> old;
  for (int i = 0; i < shelves.shelves.Count(); ++i) old.push_back(shelves.shelves[i]);
  arrShelf list;
  int count = 0;
  InfoDKw* catalogue = InfoDKw::Get();
  switch (GetDisplayMode()) {
    case Shelf::KindFolder: {
      GalleryParms collect;
      collect.SetNoGiftShelf(parms.pickedShelf != nullptr);
      FolderOps::Get().CollectAllShelves(list, collect);
      ++count;
      break;
    }
    case Shelf::KindLabel:
      if (catalogue) AppendCategoryShelves(*catalogue, list);
      list.Append(Shelf::Special(ShelfListNoCategory));
      break;
    case Shelf::KindPack2:
      // The catalogue lists its packs in the player's pack order.
      if (catalogue) {
        std::vector<Shelf> packs;
        catalogue->ListPackShelves(packs);
        for (const Shelf& pack : packs) list.Append(pack);
      }
      break;
    case Shelf::KindSpecial:
      list.Append(Shelf::Special(ShelfListInProgress));
      list.Append(Shelf::Special(ShelfListNeverStarted));
      list.Append(Shelf::Special(ShelfListNoCategory));
      ++count;
      list.Append(Shelf::Special(ShelfListAll));
      break;
    default:
      break;
  }
  if (parms.SkipIfSame() && SameShelfList(old, list)) return;
  if (count > 0 && catalogue) {
    for (int i = 0; i < list.Count(); ++i) {
      Error stored = list[i].SaveToDb();
      // The shelf stays listed; the player hears of it once per run.
      if (!stored.IsOk()) stored.ReportOnce("creatingDb");
    }
  }
  if (!filter.isEmpty()) {
    std::vector<Shelf> all = list.TakeShelves();
    for (size_t i = all.size(); i-- > 0;)
      if (!all[i].GetTitle().contains(filter, Qt::CaseInsensitive)) all.erase(all.begin() + long(i));
    for (const Shelf& shelf : all) list.Append(shelf);
  }
  ShelfThumbRequestArmed.store(1);
  shelves.SetShelves(list);
  if (shelvesList) shelvesList->SetModel(&shelves);
  if (puzzlesList) {
    // The loader reads the items: it ends before they go.
    thumbs.StopRun(true);
    puzzlesList->Clear();
  }
  if (parms.shelf.IsEmpty() && parms.index < 0) {
    PostCommand(this, IdNum(CmdShelfRemoved));
    return;
  }
  SelectShelf(parms);
}

void BaseGallery::SelectShelf(GalleryParms& parms) {
  ShelfSelectDepth depth;
  if (shelfSelectNesting == 1 && !parms.shelf.IsEmpty()) SetDisplayMode(parms.shelf.GetKind());
  int row = parms.index;
  if (row < 0) {
    for (int i = 0; i < shelves.shelves.Count() && row < 0; ++i)
      if (SameListedShelf(shelves.shelves[i], parms.shelf)) row = i;
  }
  if (row < 0 || !shelvesList) return;
  shelvesList->SetValue(QVariant(row), ValueSetOpts(!parms.Silent()));
}
