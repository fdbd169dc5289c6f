// The catalogue's queries: the members of a shelf, the special shelves'
// lists and the shelves that show a puzzle.

#include <QtCore/QSet>

#include "app/KwApp.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/itemdb/Database.h"
#include "puzzle/files/PuzHeader.h"

namespace {

int PropIndex(IDItem& item, const String& labelName, const String& value) {
  for (int i = 0; i < item.props.Count(); ++i) {
    IDProp& prop = *item.props.At(i);
    if (prop.GetLabelName() != labelName) continue;
    if (!value.IsEmpty() && prop.value.Text() != value) continue;
    return i;
  }
  return -1;
}

// The uids the list holds, for appending each item once without a search
// of the whole list per row.
QSet<int> UidsOf(const arrIDItem& items) {
  QSet<int> uids;
  for (int i = 0; i < items.Count(); ++i) uids.insert(items.At(i)->uid.ToInt());
  return uids;
}

void AddIfNew(arrIDItem& out, QSet<int>& uids, IDItem& item) {
  if (uids.contains(item.uid.ToInt())) return;
  uids.insert(item.uid.ToInt());
  IDItem* copy = new IDItem(0, nullptr);
  *copy = item;
  out.Add(copy);
}

}  // namespace

bool IsOnShelf(IDItem& item, Shelf& shelf) {
  return PropIndex(item, InfoDKw::LabelShelf, String::number(shelf.GetUid())) >= 0;
}

void PutOnShelf(IDItem& item, Shelf& shelf) {
  Error set = item.SetProp(InfoDKw::LabelShelf, String::number(shelf.GetUid()));
  set.MarkSeen();
}

String InfoDKw::NoCloudClause(const KwFSParms& parms) {
  return parms.IsNoCloud() ? String(" AND path NOT LIKE ':pk:%' ") : String();
}

arrIDItem& InfoDKw::ItemsOfShelf(arrIDItem& out, Shelf& shelf) {
  return GetItemsByLabel(out, LabelShelf, String::number(shelf.GetUid()));
}

void InfoDKw::SavedGamesInProgress(arrIDItem& out) {
  DBParms parms;
  parms.SetDatabase(MainDatabase()).Add("type", TypeSavedGame).AddPattern("attribs!", "%/cpltd%");
  arrIDItem games;
  games.Select(parms, false);
  if (games.Count() == 0) return;
  // The puzzles of all the games in one statement, each puzzle once.
  arrIDItem puzzles;
  const int found = GetRelatedItemsOfRange(0, RelationChild, -1, games, puzzles, 0, -1);
  QSet<int> uids = UidsOf(out);
  for (int i = 0; i < puzzles.Count(); ++i) AddIfNew(out, uids, *puzzles.At(i));
  // A game whose puzzle the catalogue does not hold adds the empty item.
  if (found < games.Count()) {
    IDPuzzle none;
    AddIfNew(out, uids, none);
  }
}

void InfoDKw::PuzzlesNeverStarted(arrIDItem& out, const KwFSParms& parms) {
  // A saved game's guid is its puzzle's, "|" and more: the range of texts
  // that begin with exactly that ("}" follows "|") finds them by the guid
  // index, and no wildcard or longer guid of another puzzle gets in.
  const QString text = QStringLiteral(
                           "SELECT * FROM IDItem AS A WHERE TYPE='pz' %1 AND  NOT EXISTS (SELECT * FROM IDItem AS B "
                           "WHERE TYPE='ps' AND B.guid >= A.guid || '|' AND B.guid < A.guid || '}' )")
                           .arg(NoCloudClause(parms));
  IDItem rows(0, MainDatabase());
  DBParms select;
  select.SetSql(String(text));
  if (!rows.Select(select).Check()) return;
  QSet<int> uids = UidsOf(out);
  while (rows.Next() != 0) AddIfNew(out, uids, rows);
  rows.CloseQuery();
}

void InfoDKw::PuzzlesWithCategoryCount(int count, arrIDItem& out, const KwFSParms& parms) {
  String where =
      "TYPE='pz' ___NO_CLOUD AND (SELECT COUNT(*) FROM (IDProp INNER JOIN IDLabel ON IDProp.uidLabel=IDLabel.uid AND "
      "IDLabel.type LIKE 'C%') WHERE IDItem.uid=IDProp.uidItem)=___NUM";
  where.ReplaceVar("___NUM", count);
  where.ReplaceVar("___NO_CLOUD", NoCloudClause(parms));
  DBParms select;
  select.SetDatabase(MainDatabase()).SetWhere(where);
  out.Select(select, false);
}

void InfoDKw::AllPuzzles(arrIDItem& out, const KwFSParms& parms) {
  DBParms select;
  select.SetDatabase(MainDatabase()).Add("type", TypePuzzle);
  if (parms.IsNoCloud()) select.AddPattern("path!", ":pk:%");
  out.Select(select, false);
}

void InfoDKw::PackPuzzles(arrIDItem& out) {
  DBParms select;
  select.SetDatabase(MainDatabase()).AddPattern("path", ":pk:%");
  out.Select(select, false);
}

arrIDItem& InfoDKw::SpecialShelfContents(arrIDItem& out, Shelf& shelf, const KwFSParms& parms) {
  const int id = shelf.SpecialId();
  if (id == 13306)
    SavedGamesInProgress(out);
  else if (id == 13307)
    PuzzlesNeverStarted(out, parms);
  else if (id >= 13308 && id <= 13312)
    PuzzlesWithCategoryCount(id - 13308, out, parms);
  else if (id == 13313)
    AllPuzzles(out, parms);
  return out;
}

void InfoDKw::DropShelfThumbsOfPuzzle(PuzHeader& header) {
  IDPuzzle& item = header.galleryItem;
  if (!item.propsLoaded) {
    item.BindTo(MainDatabase());
    item.LoadProps();
  }
  const String pack = item.GetProp(LabelPack);
  if (!pack.IsEmpty()) Shelf::Pack(pack, 0).DropThumb();
  for (int i = 0; i < item.props.Count(); ++i) {
    IDProp& prop = *item.props.At(i);
    if (prop.GetLabelType() == LabelTypeCategory) Shelf::Label(prop.GetLabelName()).DropThumb();
  }
  if (!header.IsInPack()) Shelf::OfFile(header.GetFilePath()).DropThumb();
}
