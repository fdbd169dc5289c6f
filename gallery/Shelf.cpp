#include "gallery/Shelf.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include "Ze4/win/shell/Translator.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/IDItem.h"
#include "gallery/itemdb/IDRecords.h"
#include "gallery/itemdb/InfoD.h"

namespace {

const char* const ShelfItemType = "sh";
const char* const PackGuidPrefix = ":pk:";
const char* const SpecialGuidPrefix = ":sp:";

bool HasKindPrefix(const String& text) {
  return text.size() >= 3 && text.At(0) == QLatin1Char('#') && text.At(2) == QLatin1Char('#');
}

int KindOfLetter(QChar letter, int otherwise) {
  switch (letter.unicode()) {
    case 'f': return Shelf::KindFolder;
    case 'l': return Shelf::KindLabel;
    case 'p': return Shelf::KindPack;
    case 'P': return Shelf::KindPack2;
    case 's': return Shelf::KindSpecial;
    default: return otherwise;
  }
}

bool SameFolder(const String& a, const String& b) {
  return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

Database* MainDb() {
  InfoD* store = InfoD::Get();
  return store ? store->MainDatabase() : nullptr;
}

}  // namespace

Shelf::Shelf(const String& text, int shelfKind) : name(text), kind(shelfKind) {
  if (HasKindPrefix(text)) {
    kind = KindFolder;
    SetFromSpec(text);
    return;
  }
  if (name.endsWith(QLatin1Char(MarkProgramData))) {
    inProgramData = true;
    name.chop(1);
  } else if (name.endsWith(QLatin1Char(MarkSecondary))) {
    inSecondary = true;
    name.chop(1);
  }
}

Shelf Shelf::OfFile(const String& path) {
  const QFileInfo info(path);
  const String dir = info.isDir() ? String(info.absoluteFilePath()) : String(info.absolutePath());
  Shelf shelf;
  shelf.kind = KindFolder;
  shelf.folder = dir;
  shelf.name = String(QFileInfo(dir).fileName());
  const String parent = String(QFileInfo(dir).absolutePath());
  if (SameFolder(parent, GetDirShelvesProgramData()) && !SameFolder(parent, GetDirPuzzles()))
    shelf.inProgramData = true;
  else if (SameFolder(parent, GetDirShelvesSecondary()))
    shelf.inSecondary = true;
  return shelf;
}

Shelf Shelf::Label(const String& text) {
  Shelf shelf;
  shelf.SetFromSpec(text);
  shelf.kind = KindLabel;
  return shelf;
}

Shelf Shelf::Special(int textId) {
  Shelf shelf;
  shelf.SetFromSpec(String::number(textId));
  shelf.kind = KindSpecial;
  return shelf;
}

Shelf Shelf::Pack(const String& packId, int puzzles) {
  Shelf shelf;
  shelf.SetPack(packId, puzzles);
  return shelf;
}

void Shelf::SetFromSpec(const String& text) {
  if (HasKindPrefix(text)) {
    kind = KindOfLetter(text.At(1), kind);
    name = text.Mid(3);
  } else {
    name = text;
  }
}

void Shelf::SetPack(const String& packId, int puzzles) {
  kind = KindPack2;
  name = packId;
  packText = packId;
  packPuzzles = puzzles;
}

char Shelf::KindLetter() const {
  switch (kind) {
    case KindFolder: return 'f';
    case KindLabel: return 'l';
    case KindPack: return 'p';
    case KindPack2: return 'P';
    case KindSpecial: return 's';
    default: return 0;
  }
}

String Shelf::GetSpec() const {
  if (inProgramData) return name + QLatin1Char(MarkProgramData);
  if (inSecondary) return name + QLatin1Char(MarkSecondary);
  const char letter = KindLetter();
  if (kind == KindFolder || letter == 0) return name;
  const String prefix = String(QString(QStringLiteral("#%1#")).arg(QLatin1Char(letter)));
  return name.startsWith(prefix) ? name : prefix + name;
}

String Shelf::GetPath() const {
  if (!folder.isEmpty()) return folder;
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

String Shelf::GetTitle() const {
  if (!ownTitle.isEmpty()) return ownTitle;
  if (name == GiftShelfName) return Tr(IdNum(TextGiftShelf));
  if (inProgramData) return String(QString(QLatin1Char(MarkProgramData)) + name);
  if (inSecondary) return String(QString(QLatin1Char(MarkSecondary)) + name);
  if (kind == KindFolder) {
    const String dir = GetPath();
    const QString file = QDir(dir).filePath(kShelfFileName);
    if (!dir.isEmpty() && QFileInfo::exists(file)) {
      QSettings settings(file, QSettings::IniFormat);
      settings.setFallbacksEnabled(false);
      const String title = String(settings.value(QStringLiteral("title")).toString());
      if (!title.isEmpty()) return title;
    }
  }
  return name;
}

bool Shelf::SameAs(const Shelf& other) const {
  return name.compare(other.name, Qt::CaseInsensitive) == 0 && inProgramData == other.inProgramData &&
         inSecondary == other.inSecondary;
}

int Shelf::SpecialId() const {
  bool number = false;
  const int id = (HasKindPrefix(name) ? name.Mid(3) : name).toInt(&number);
  return number ? id : 0;
}

String Shelf::MakeGuid() {
  switch (kind) {
    case KindPack:
    case KindPack2: return PackGuidPrefix + name;
    case KindSpecial: return SpecialGuid();
    case KindFolder: {
      String text = IDItem::CompactPath(GetPath());
      text.replace(QLatin1Char('\''), QLatin1Char('_'));
      return text;
    }
    default: return String();
  }
}

String Shelf::SpecialGuid() const {
  const int id = name.toInt();
  int textId = id;
  int number = -1;
  if (id > 13308 && id < 26618) {
    textId = TextSpecialCategories;
    number = id - 13308;
  }
  String text = Tr(IdNum(textId));
  if (number >= 0) text.replace(QLatin1String("_x_"), "_" + String::number(number) + "_");
  return SpecialGuidPrefix + text;
}

bool Shelf::LoadFromDb() {
  Database* db = MainDb();
  if (!db) return false;
  IDItem item(0, db);
  DBParms parms;
  parms.Add("guid", MakeGuid()).SetUidsOnly();
  const int found = item.SelectFirst(parms);
  uid = found > 0 ? found : 0;
  return found > 0;
}

Error Shelf::SaveToDb() {
  Database* db = MainDb();
  if (!db) return Error(405, String("No catalogue") + "\n" + "shelf");
  const String itemGuid = MakeGuid();
  if (itemGuid.isEmpty()) return Error();
  IDItem item(0, db);
  const String shown = GetTitle();
  Error result;
  if (item.LoadByGuid(itemGuid, false)) {
    // A title that only repeats the name is stored empty.
    const String stored = shown == name ? String() : shown;
    if (item.title.Text() != stored) {
      item.title = stored;
      DBParms own;
      result = item.Update(own);
    }
  } else {
    item.guid = itemGuid;
    item.type = ShelfItemType;
    item.title = shown;
    item.path = IDItem::CompactPath(GetPath());
    result = item.Save();
  }
  if (result.IsOk()) uid = item.uid.ToInt();
  return result;
}

int Shelf::ThumbKey() {
  switch (kind) {
    case KindLabel: {
      Database* db = MainDb();
      if (!db) return -1;
      IDLabel label(0, db);
      return label.LoadByName(InfoD::Get()->currentUser, name);
    }
    case KindFolder:
    case KindPack:
    case KindPack2: return GetUid();
    case KindSpecial: {
      const int known = GetUid();
      if (known < 1) {
        Error saved = SaveToDb();
        saved.MarkSeen();
      }
      return known;
    }
    default: return 1;
  }
}

void Shelf::DropThumb() {
  InfoD* store = InfoD::Get();
  if (!store || !store->ThumbDatabase()) return;
  const int key = ThumbKey();
  if (key < 1) return;
  if (deleteThumbs) {
    // Unexamined: a failed delete reaches the report.
    Error deleted = deleteThumbs(*this);
    return;
  }
  IDThumb thumbs;
  thumbs.SetDatabase(store->ThumbDatabase());
  // Unexamined: a failed delete reaches the report.
  Error deleted = thumbs.DeleteOfItem(key);
}
