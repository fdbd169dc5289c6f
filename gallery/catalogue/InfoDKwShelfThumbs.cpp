// The catalogue's named counters, the shelf thumbnails they hold back, and
// the clean-up of categories.

#include "Ze4/win/shell/Application.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/itemdb/Database.h"

namespace {

// Posted to every object once a shelf's thumbnails went.
constexpr int CmdShelfThumbsDeleted = 12422;

// The same shelf: kind, name and folder.
bool SameShelf(const Shelf& a, const Shelf& b) {
  return a.GetKind() == b.GetKind() && a.GetName() == b.GetName() && a.GetPath() == b.GetPath();
}

}  // namespace

void InfoDKw::Step(int amount, const String& name) {
  std::vector<Shelf> due;
  {
    QMutexLocker hold(&counterLock);
    int& count = counters[name];
    count += amount;
    if (count != 0) return;
    counters.remove(name);
    if (name != CounterBlockShelfThumbs) return;
    due.swap(queuedShelfThumbs);
  }
  // Outside the lock: each deletion asks again whether the block is held,
  // and a new hold meanwhile queues the shelf anew.
  for (Shelf& shelf : due) {
    // Unexamined: a failure reaches the report.
    Error deleted = DeleteShelfThumbs(shelf);
  }
}

int InfoDKw::Counter(const String& name) const {
  QMutexLocker hold(&counterLock);
  return counters.value(name, 0);
}

QStringList InfoDKw::QueuedShelfThumbs() const {
  QMutexLocker hold(&counterLock);
  QStringList names;
  for (const Shelf& shelf : queuedShelfThumbs) names << shelf.GetName();
  return names;
}

Error InfoDKw::DeleteShelfThumbs(Shelf& shelf) {
  {
    QMutexLocker hold(&counterLock);
    if (counters.contains(CounterBlockShelfThumbs)) {
      for (const Shelf& queued : queuedShelfThumbs)
        if (SameShelf(queued, shelf)) return Error();
      queuedShelfThumbs.push_back(shelf);
      return Error();
    }
  }
  IDThumb thumbs;
  thumbs.SetDatabase(ThumbDatabase());
  DBParms which;
  which.Add("type", String(QString(QChar(shelf.KindLetter())))).AddInt("uidItem", shelf.ThumbKey());
  const Error deleted = thumbs.Delete(which);
  PostCommandDelayed(IdNum(CmdShelfThumbsDeleted), 0, 0);
  return deleted;
}

Error InfoDKw::DeleteCategory(const String& name) {
  Shelf::Label(name).DropThumb();
  return DeleteLabel(LabelTypeCategory, name);
}

Error InfoDKw::PurgeUnusedCategories() {
  IDLabel rows(0, MainDatabase());
  DBParms unused;
  unused.SetSql("SELECT * FROM IDLabel AS LBL WHERE type='C1' AND NOT EXISTS (SELECT * from IDProp WHERE uidLabel=LBL.uid)");
  // Unexamined: a failure reaches the report.
  Error selected = rows.Select(unused);
  QStringList uids;
  while (rows.Next() != 0) uids << QString::number(rows.uid.ToInt());
  rows.CloseQuery();
  if (uids.isEmpty()) return Error();
  IDLabel label(0, MainDatabase());
  DBParms purge;
  purge.SetWhere("type='C1' AND uid IN(" + String(uids.join(",")) + ")");
  return label.Delete(purge);
}
