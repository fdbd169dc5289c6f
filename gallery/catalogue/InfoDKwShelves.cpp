// The catalogue's shelves as the gallery shows them: the pack shelves in
// the player's order and the puzzle headers of any shelf.

#include "Ze4/sys/ProgressReceiver.h"
#include "app/KwApp.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/itemdb/AttribText.h"
#include "gallery/itemdb/Database.h"
#include "puzzle/files/PuzHeader.h"

namespace {

// Saved games are asked for this many puzzles at a time.
constexpr int SavedGameBatch = 250;

// The order of the pack list by the "sortOwnedPacks" option, its bit 15
// aside.
String PackOrder() {
  KwApp* app = KwApp::Get();
  const int option = app ? app->User().sortOwnedPacks.GetInt() : 32770;
  switch (option & ~0x8000) {
    case 1: return "title ";
    case 2: return "dateUpdated desc";
    case 4: return "dateCreated desc";
    default: return String();
  }
}

}  // namespace

void InfoDKw::ListPackShelves(std::vector<Shelf>& out) {
  DBParms parms;
  parms.SetDatabase(MainDatabase()).Add("type", TypePack).SetOrder(PackOrder());
  arrIDItem packs;
  packs.Select(parms, false);
  for (int i = 0; i < packs.Count(); ++i) {
    Shelf shelf;
    ShelfFromPack(*packs.At(i), shelf);
    out.push_back(shelf);
  }
}

void InfoDKw::ShelfFromPack(IDItem& pack, Shelf& shelf) {
  if (pack.type.Text() != TypePack) return;
  shelf.SetPack(PackId(pack), GetAttribValue(pack, pack.attribs, "npuzzles").toInt());
  shelf.SetTitle(pack.title.Text());
  shelf.uid = pack.uid.ToInt();
}

String InfoDKw::PackId(const IDItem& pack) {
  const String guid = pack.guid.Text();
  return guid.startsWith(QLatin1String(IDPuzzle::PackPrefix)) ? guid.Mid(4) : String();
}

QVector<int> InfoDKw::ShelfItemUids(Shelf& shelf, bool withSavedGames) {
  QVector<int> uids;
  const ArrayR<int> onShelf = GetItemUidsByLabel(LabelShelf, String::number(shelf.GetUid()));
  for (int i = 0; i < onShelf.Count(); ++i) uids << onShelf.At(i);
  if (!withSavedGames) return uids;
  // The games found are walked too, as the list grows.
  for (int i = 0; i < uids.size(); ++i) {
    arrIDItem games;
    GetRelatedItems(-1, RelationChild, uids.at(i), games);
    for (int g = 0; g < games.Count(); ++g) uids << games.At(g)->uid.ToInt();
  }
  return uids;
}

arrIDItem& InfoDKw::FillShelfItems(arrIDItem& items, Shelf& shelf, const KwFSParms& parms) {
  switch (shelf.GetKind()) {
    case Shelf::KindLabel: {
      IDLabel label(0, MainDatabase());
      const int uid = label.LoadByName(currentUser, shelf.GetName());
      if (uid > 0) GetItemsByProp(items, uid);
      break;
    }
    case Shelf::KindSpecial: SpecialShelfContents(items, shelf, parms); break;
    case Shelf::KindPack:
    case Shelf::KindPack2: PackContents(items, shelf, parms); break;
    case Shelf::KindFolder: ItemsOfShelf(items, shelf); break;
    default: break;
  }
  if (parms.WithSavedGames()) AddSavedGames(items);
  return items;
}

void InfoDKw::AddSavedGames(arrIDItem& items) {
  // The games appended are not asked about in turn.
  const int n = items.Count();
  for (int start = 0; start < n; start += SavedGameBatch)
    GetRelatedItemsOfRange(-1, RelationChild, 0, items, items, start, qMin(SavedGameBatch, n - start));
}

Error InfoDKw::GetShelfPuzzles(Shelf& shelf, bool noCloud, ProgressReceiver* progress, ArrayP<PuzHeader>& out) {
  arrIDItem items;
  KwFSParms parms;
  parms.SetWithSavedGames(false).SetNoCloud(noCloud);
  FillShelfItems(items, shelf, parms);
  AddSavedGames(items);
  if (progress) progress->AddFraction(1.0f);
  const int n = items.Count();
  const int step = n / 20 > 1 ? n / 20 : 1;
  for (int i = 0; i < n; ++i) {
    IDPuzzle item;
    item.CopyItem(*items.At(i));
    item.BindTo(MainDatabase());
    auto* header = new PuzHeader;
    // Unexamined: a header that cannot be made is reported, and left out.
    Error filled = item.FillHeader(*header);
    if (filled.IsOk())
      out.Add(header);
    else
      delete header;
    if (progress && i % step == 0) progress->SetFraction(float(i));
  }
  return Error();
}
