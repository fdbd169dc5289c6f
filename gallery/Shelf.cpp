/*
 * Turns a shelf's naming text into its kind, name, folder and title, keeps the texts of its shelf
 * file, and ties the shelf to its catalogue item and thumbnail. For a folder shelf the constructor
 * settles the folder first, because the title is then read from the shelf file in it. Each write
 * of a shelf file reads it whole, changes one entry and replaces the file; nothing is cached
 * between calls. Loading and saving meet on the guid MakeGuid builds. A new shelf gets its folder,
 * then its shelf file, then its catalogue item.
 */
#include "gallery/Shelf.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPair>
#include <QtCore/QSaveFile>
#include <QtCore/QVector>

#include <cstring>
#include <limits>

#include "Ze4/sys/Dir.h"
#include "Ze4/win/shell/Translator.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/itemdb/AttribText.h"
#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/IDItem.h"
#include "gallery/itemdb/IDRecords.h"
#include "gallery/itemdb/InfoD.h"

namespace {

// The text id CreateShelf puts into its error when it refuses a name.
enum : int { ErrShelfName = 19113 };

const char* const ShelfItemType = "sh";
// Leads a pack's guid and the path of its item. MakeGuid puts it on, while the constructor and
// FillFromPackItem cut it off by its length, so all must use this one text.
const char* const PackGuidPrefix = ":pk:";
const char* const SpecialGuidPrefix = ":sp:";

// Looks at the shape alone: "#P#abc" passes, and so does a text with any other character between
// the two signs. The size test comes first because At(2) needs three characters.
bool HasKindPrefix(const String& text) {
  return text.size() >= 3 && text.At(0) == QLatin1Char('#') && text.At(2) == QLatin1Char('#');
}

// Case counts: 'p' and 'P' are two pack kinds. For an unknown letter the caller's fallback is the
// answer: a folder in the constructor, the kind the shelf already has in SetFromSpec.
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

// Two folders are one when Qt finds their file information equal or their
// canonical paths are equal; on Linux letter case tells folders apart.
bool SameFolder(const String& a, const String& b) {
  // An unset root is an empty text and must match no folder, not even another empty one.
  if (a.isEmpty() || b.isEmpty()) return false;
  const QFileInfo first(a), second(b);
  if (first == second) return true;
  const QString real = first.canonicalFilePath();
  // canonicalFilePath is empty for a path that does not exist; without this test two different
  // missing folders would count as one.
  return !real.isEmpty() && real == second.canonicalFilePath();
}

String ShelfFilePath(const String& folder) { return String(QDir(folder).filePath(kShelfFileName)); }

// The shelf file is INI text as Qt's settings write it. It is read and
// written here as plain texts: a downloaded shelf file could otherwise
// carry typed values ("@Variant(...)") whose decoding trusts their sizes.
using ShelfEntries = QVector<QPair<QString, QString>>;  // "group/key" or "key", text

// The section that holds keys without a group. ReadEntries turns it into the empty group and
// WriteEntries turns it back, so such entries carry their bare key.
const char* const GeneralGroup = "General";

int HexValue(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Undoes EscapeKey: "%20" becomes a blank, "%U0416" the single character U+0416. A backslash
// becomes "/", the divider of nested groups. A "%U" with a non-hex digit among its four places
// gives a null text, and ReadEntries drops such a key. Any other "%" stands for itself.
QString UnescapeKey(const QString& raw) {
  QString key;
  for (int i = 0; i < raw.size(); ++i) {
    const QChar c = raw.at(i);
    if (c == QLatin1Char('\\')) {
      key += QLatin1Char('/');
    } else if (c == QLatin1Char('%') && i + 5 < raw.size() && raw.at(i + 1) == QLatin1Char('U')) {
      int code = 0;
      for (int k = 2; k < 6; ++k) {
        const int digit = HexValue(raw.at(i + k));
        if (digit < 0) return QString();
        code = code * 16 + digit;
      }
      key += QChar(ushort(code));
      // "%U0416" is six characters: five are skipped here and the loop's own step takes the sixth.
      i += 5;
    } else if (c == QLatin1Char('%') && i + 2 < raw.size() && HexValue(raw.at(i + 1)) >= 0 &&
               HexValue(raw.at(i + 2)) >= 0) {
      key += QChar(ushort(HexValue(raw.at(i + 1)) * 16 + HexValue(raw.at(i + 2))));
      i += 2;
    } else {
      key += c;
    }
  }
  return key.trimmed();
}

// Codes whatever is not an ASCII letter, digit, "_", "-" or ".", so a key cannot be taken for a
// comment or a section, nor be cut short by an "=" inside it. U+00E9 gives "%E9" and U+0416 gives
// "%U0416"; the "/" of a nested group gives "%2F", which UnescapeKey turns back.
QString EscapeKey(const QString& key) {
  QString raw;
  for (const QChar c : key) {
    const ushort u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' ||
        u == '.')
      raw += c;
    else if (u < 0x100)
      raw += QString::asprintf("%%%02X", u);
    else
      raw += QString::asprintf("%%U%04X", u);
  }
  return raw;
}

// A value: quoted parts keep their blanks, commas and semicolons; escapes
// as Qt writes them. A value of another type than text (a leading "@"
// other than "@@") reads as no text.
QString UnescapeValue(const QString& line) {
  // Blanks around the raw text are the file's layout; escaped or quoted
  // ones are the value's.
  const QString raw = line.trimmed();
  QString value;
  bool quoted = false;
  for (int i = 0; i < raw.size(); ++i) {
    const QChar c = raw.at(i);
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
    } else if (!quoted && c == QLatin1Char(';')) {
      // An unquoted semicolon starts a comment, so the rest of the line is dropped. EscapeValue
      // puts a value that contains one in quotes.
      break;
    } else if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
      // Steps onto the escaped character, so that an escaped quote joins the value instead of
      // toggling the quoting. A lone backslash at the very end does not get here and is kept as it
      // is.
      const QChar e = raw.at(++i);
      switch (e.unicode()) {
        case 'n': value += QLatin1Char('\n'); break;
        case 'r': value += QLatin1Char('\r'); break;
        case 't': value += QLatin1Char('\t'); break;
        case '0': value += QChar(0); break;
        case 'a': value += QChar(7); break;
        case 'b': value += QChar(8); break;
        case 'f': value += QChar(12); break;
        case 'v': value += QChar(11); break;
        case 'x': {
          // Takes at most four hex digits: "\x00e91" gives U+00E9 followed by a plain "1".
          int code = 0;
          int digits = 0;
          while (i + 1 < raw.size() && HexValue(raw.at(i + 1)) >= 0 && digits < 4) {
            code = code * 16 + HexValue(raw.at(++i));
            ++digits;
          }
          value += QChar(ushort(code));
          break;
        }
        default: value += e;
      }
    } else {
      value += c;
    }
  }
  // Tested on the decoded value, so an "@" that stood inside quotes counts too. "@@home" gives
  // "@home"; EscapeValue had added the first sign.
  if (value.startsWith(QLatin1String("@@"))) return value.mid(1);
  if (value.startsWith(QLatin1Char('@'))) return QString();
  return value;
}

QString EscapeValue(const QString& value) {
  QString raw = value.startsWith(QLatin1Char('@')) ? QStringLiteral("@") : QString();
  // Set after a "\x" escape, so that a hex digit right behind it is escaped as well: U+00E9 and
  // "1" give "\x00e9\x0031". A reader that takes every hex digit in a row would otherwise draw the
  // "1" into the first character.
  bool afterHex = false;
  for (const QChar c : value) {
    const ushort u = c.unicode();
    const bool hexDigit = HexValue(c) >= 0;
    if (u == '\\' || u == '"') {
      raw += QLatin1Char('\\');
      raw += c;
    } else if (u == '\n') {
      raw += QLatin1String("\\n");
    } else if (u == '\r') {
      raw += QLatin1String("\\r");
    } else if (u == '\t') {
      raw += QLatin1String("\\t");
    } else if (u < 0x20 || u >= 0x7f || (afterHex && hexDigit)) {
      raw += QString::asprintf("\\x%04x", u);
      afterHex = true;
      continue;
    } else {
      raw += c;
    }
    afterHex = false;
  }
  // Blanks at the ends and separators keep their meaning inside quotes.
  if (raw != raw.trimmed() || raw.contains(QLatin1Char(',')) || raw.contains(QLatin1Char(';')) ||
      raw.contains(QLatin1Char('=')))
    raw = QLatin1Char('"') + raw + QLatin1Char('"');
  return raw;
}

// A file that cannot be opened reads as no entries, which is how WriteShelfValue starts a new one.
// Comments and blank lines are not kept, so they are gone once the entries are written back.
ShelfEntries ReadEntries(const String& file) {
  ShelfEntries entries;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return entries;
  const QString text = QString::fromUtf8(in.read(1 << 20));
  QString group;
  for (QString line : text.split(QLatin1Char('\n'))) {
    // Also takes off the carriage return of a CRLF line. Blanks at the ends of a value survive
    // because EscapeValue quotes them.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      const int end = line.indexOf(QLatin1Char(']'));
      // Without a closing bracket the length is -1, and the rest of the line is the group's name.
      group = UnescapeKey(line.mid(1, end < 0 ? -1 : end - 1));
      if (group.compare(QLatin1String(GeneralGroup), Qt::CaseInsensitive) == 0) group.clear();
      continue;
    }
    const int equals = line.indexOf(QLatin1Char('='));
    // A line without "=" gives -1 and a line that begins with it gives 0; neither has a key, so
    // both are passed over.
    if (equals <= 0) continue;
    const QString key = UnescapeKey(line.left(equals));
    if (key.isEmpty()) continue;
    const QString full = group.isEmpty() ? key : group + QLatin1Char('/') + key;
    const QString value = UnescapeValue(line.mid(equals + 1));
    // A key met twice keeps its first place and takes its last value. Each full name thus occurs
    // once in the list, and a search may stop at the first match.
    bool replaced = false;
    for (auto& entry : entries)
      if (entry.first == full) entry.second = value, replaced = true;
    if (!replaced) entries.append(qMakePair(full, value));
  }
  return entries;
}

// The whole file goes to a temporary beside it and replaces it whole.
void WriteEntries(const String& file, const ShelfEntries& entries) {
  // The empty group leads, so keys without a group come first in the file; the other groups follow
  // in the order they are first met.
  QStringList groups{QString()};
  for (const auto& entry : entries) {
    const int slash = entry.first.lastIndexOf(QLatin1Char('/'));
    const QString group = slash < 0 ? QString() : entry.first.left(slash);
    if (!groups.contains(group)) groups << group;
  }
  QString text;
  for (const QString& group : groups) {
    QString lines;
    for (const auto& entry : entries) {
      // Must cut at the same slash as the loop that gathered the groups, or an entry would match
      // none of them and be lost: "a/b/key" is "key" in group "a/b".
      const int slash = entry.first.lastIndexOf(QLatin1Char('/'));
      if ((slash < 0 ? QString() : entry.first.left(slash)) != group) continue;
      lines += EscapeKey(entry.first.mid(slash + 1)) + QLatin1Char('=') + EscapeValue(entry.second) + QLatin1Char('\n');
    }
    if (lines.isEmpty()) continue;
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += QLatin1Char('[') + (group.isEmpty() ? QString::fromLatin1(GeneralGroup) : EscapeKey(group)) +
            QLatin1String("]\n") + lines;
  }
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return;
  out.write(text.toUtf8());
  // After a failed write, commit drops the temporary and the old file stays.
  out.commit();
}

// Must build names just as ReadEntries does, since entries are found by their whole name: an empty
// group and "title" give "title", "a" and "b" give "a/b".
String EntryKey(const String& group, const String& key) { return group.isEmpty() ? key : group + "/" + key; }

// Null while there is no store or no main database; callers test for that and do without the
// catalogue.
Database* MainDb() {
  InfoD* store = InfoD::Get();
  return store ? store->MainDatabase() : nullptr;
}

}  // namespace

// The order of the tests decides how a text is read: kind prefix, pack guid, path with a "/", and
// last a plain name. Only the last two can give a folder, so GetPath stays empty for the others.
// An empty text leaves the shelf without kind or name.
Shelf::Shelf(const String& text, int shelfKind) {
  if (text.isEmpty()) return;
  name = text;
  kind = shelfKind;
  if (shelfKind != KindFolder) return;
  if (HasKindPrefix(text)) {
    kind = KindOfLetter(text.At(1), KindFolder);
    name = text.Mid(3);
    // A pack the catalogue knows under this key replaces the kind and name just set; otherwise
    // they stand.
    FillFromPackItem(name);
    return;
  }
  if (text.startsWith(QLatin1String(PackGuidPrefix)) && MainDb()) {
    // ":pk:abc/x.puz" names the pack "abc". The fields are set before the lookup, so the shelf is
    // a pack of that key even when the catalogue has no item for it.
    const String rest = text.Mid(int(std::strlen(PackGuidPrefix)));
    const String key(rest.section(QLatin1Char('/'), 0, 0));
    kind = KindPack2;
    name = key;
    packText = key;
    FillFromPackItem(key);
    return;
  }
  String root;
  if (text.contains(QLatin1Char('/'))) {
    const QFileInfo info(text);
    // A path with a suffix counts as a file unless it is an existing folder: "/p/Cats/a.puz" gives
    // the folder "/p/Cats" and the name "Cats".
    folder = (info.suffix().isEmpty() || info.isDir()) ? String(info.absoluteFilePath()) : String(info.absolutePath());
    folder = String(QDir::cleanPath(folder));
    name = String(QFileInfo(folder).completeBaseName());
    // The puzzles root is a shelf under a fixed name and its own root. For another folder the
    // parent is the root, and comparing that with the other two roots gives the marks.
    if (SameFolder(folder, GetDirPuzzles())) {
      name = RootShelfName;
      root = folder;
    } else {
      root = String(QFileInfo(folder).absolutePath());
    }
    inProgramData = SameFolder(root, GetDirProgramShelves());
    inSecondary = SameFolder(root, GetDirSecondaryShelves());
  } else {
    root = GetDirPuzzles();
    // A mark may stand at either end, and "*" is taken off before "@": "Cats@*" loses both and
    // becomes the program's own "Cats".
    if (name.endsWith(QLatin1Char(MarkProgramData))) {
      name.chop(1);
      inProgramData = true;
    }
    if (name.startsWith(QLatin1Char(MarkProgramData))) {
      name.remove(0, 1);
      inProgramData = true;
    }
    if (inProgramData) root = GetDirProgramShelves();
    if (name.endsWith(QLatin1Char(MarkSecondary))) {
      name.chop(1);
      inSecondary = true;
    }
    if (name.startsWith(QLatin1Char(MarkSecondary))) {
      name.remove(0, 1);
      inSecondary = true;
    }
    // Marked for both, the shelf is one of the program's own, as its
    // naming text then says.
    if (inProgramData)
      inSecondary = false;
    else if (inSecondary)
      root = GetDirSecondaryShelves();
    // "." and ".." would name the root or its parent, not a shelf of it.
    if (root.isEmpty() || name.isEmpty() || name == "." || name == "..")
      folder.clear();
    else
      folder = name == RootShelfName ? root : root + "/" + name;
  }
  // ReadShelfKey goes through GetPath, so the folder must be settled by now. Without a title in
  // the file, title stays empty and GetTitle falls back to the name.
  if (!folder.isEmpty()) {
    const String own = ReadShelfKey(*this, String("title"));
    if (!own.isEmpty()) title = own;
  }
}

// Changes no field until the item is loaded and its type is "pk", so a false answer leaves the
// shelf as it was. The name is taken from the item's path, not from the key.
bool Shelf::FillFromPackItem(const String& key) {
  Database* db = MainDb();
  if (!db) return false;
  IDItem item(0, db);
  if (!item.LoadByGuid(PackGuidPrefix + key, true) || item.type.Text() != "pk") return false;
  const String itemPath = item.path.Text();
  const String prefixed = itemPath.startsWith(QLatin1String(PackGuidPrefix)) ? itemPath.Mid(int(std::strlen(PackGuidPrefix))) : String();
  kind = KindPack2;
  name = prefixed;
  packText = prefixed;
  packPuzzles = GetAttribValue(item, item.attribs, String("npuzzles")).toInt();
  title = item.title.Text();
  uid = item.uid.ToInt();
  return true;
}

// An absolute path contains a "/", so the constructor takes it as a path and works out the name
// and marks itself.
Shelf Shelf::OfFile(const String& path) {
  const QFileInfo info(path);
  return Shelf(String(info.isDir() ? info.absoluteFilePath() : info.absolutePath()));
}

// Filled through SetFromSpec instead of the text constructor, so no folder is looked for. The kind
// is set last to win over a prefix in the text.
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
  // Its name is the text's id; the player reads the text.
  shelf.title = Tr(IdNum(textId));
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

// Does not ask the catalogue; title and uid stay as they were.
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

// The place marks come first: "Cats" in the program's shelves gives "Cats*". A pack "abc" gives
// "#P#abc", and a folder without a mark its bare name.
String Shelf::GetSpec() const {
  if (inProgramData) return name + QLatin1Char(MarkProgramData);
  if (inSecondary) return name + QLatin1Char(MarkSecondary);
  const char letter = KindLetter();
  if (kind == KindFolder || letter == 0) return name;
  return AddKindPrefix(name, QLatin1Char(letter));
}

String Shelf::AddKindPrefix(const String& name, QChar letter) {
  const String prefix = String(QString(QStringLiteral("#%1#")).arg(letter));
  return name.startsWith(prefix) ? name : prefix + name;
}

String Shelf::GetPath() const { return folder; }

String Shelf::GetTitle() const {
  if (name == GiftShelfName) return Tr(IdNum(TextGiftShelf));
  if (inProgramData) return String(QString(QLatin1Char(MarkProgramData)) + name);
  if (inSecondary) return String(QString(QLatin1Char(MarkSecondary)) + name);
  return title.isEmpty() ? name : title;
}

// Unlike operator==, this leaves the kind out and compares the marks.
bool Shelf::SameAs(const Shelf& other) const {
  return name.compare(other.name, Qt::CaseInsensitive) == 0 && inProgramData == other.inProgramData &&
         inSecondary == other.inSecondary;
}

int Shelf::SpecialId() const {
  bool number = false;
  const int id = (HasKindPrefix(name) ? name.Mid(3) : name).toInt(&number);
  return number ? id : 0;
}

// LoadFromDb and SaveToDb both find the item by this text, so a change to its form would cut
// shelves off from their stored items. Labels and shelves without a kind have no guid, and
// SaveToDb then stores nothing and reports no error.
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
  // The category shelves share one caption, and the number keeps their guids apart: 13311 gives
  // 13311 - 13308 = 3, so "_x_" becomes "_3_".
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
  // Set to 0 when nothing is found, so that no uid from an earlier load lingers.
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
  // Covers both a found item and a new one; after a failure the shelf keeps the uid it had.
  if (result.IsOk()) uid = item.uid.ToInt();
  return result;
}

int Shelf::ThumbKey() {
  switch (kind) {
    case KindLabel: {
      Database* db = MainDb();
      if (!db) return -1;
      IDLabel label(0, db);
      // MainDb() gave a database, so InfoD::Get() is not null here. Labels are looked up for the
      // current user.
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
  // A key below 1 means there is no stored item or label, hence no thumbnail to delete.
  if (key < 1) return;
  // Once plugged in, the catalogue's function does the whole job, and the rows are not touched
  // here.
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

// Uses operator==, so kind and letter case count but the place marks do not.
int IndexOfShelf(const std::vector<Shelf>& shelves, const Shelf& shelf) {
  for (size_t i = 0; i < shelves.size(); ++i)
    if (shelves[i] == shelf) return int(i);
  return -1;
}

String ShelfFileName() { return String(kShelfFileName); }

bool IsShelfFolder(const String& folder) {
  if (folder.isEmpty() || QFileInfo(folder).fileName() == QLatin1String(kTempShelfName)) return false;
  return QFileInfo(ShelfFilePath(folder)).isFile();
}

// Does nothing for a shelf without an existing folder or for an empty key; the folder is never
// made here. The other entries are written back with the values ReadEntries gave them.
void WriteShelfValue(const Shelf& shelf, const String& group, const String& key, const String& value) {
  const String folder = shelf.GetPath();
  if (folder.isEmpty() || key.isEmpty() || !QFileInfo(folder).isDir()) return;
  const String file = ShelfFilePath(folder);
  ShelfEntries entries = ReadEntries(file);
  const QString full = EntryKey(group, key);
  bool replaced = false;
  for (auto& entry : entries)
    if (entry.first == full) entry.second = value, replaced = true;
  if (!replaced) entries.append(qMakePair(full, QString(value)));
  WriteEntries(file, entries);
}

void WriteShelfKey(const Shelf& shelf, const String& key, const String& value) {
  WriteShelfValue(shelf, String(), key, value);
}

// Reads and parses the file anew at each call, so a value just written is seen at once.
String ReadShelfValue(const Shelf& shelf, const String& group, const String& key) {
  const String folder = shelf.GetPath();
  if (folder.isEmpty()) return String();
  const QString full = EntryKey(group, key);
  for (const auto& entry : ReadEntries(ShelfFilePath(folder)))
    if (entry.first == full) return String(entry.second);
  return String();
}

String ReadShelfKey(const Shelf& shelf, const String& key) { return ReadShelfValue(shelf, String(), key); }

bool ShelfFolderExists(const String& text, bool inProgramData, bool inSecondary) {
  Shelf shelf(text);
  // The marks choose the root a named shelf lies in, so the folder asked
  // about is the one in the root the marks give.
  if (shelf.IsFolder() && !text.contains(QLatin1Char('/'))) {
    // GetName has dropped the text's own marks, so the given ones replace them: "Cats@" asked
    // about with inProgramData becomes "Cats*".
    String marked = shelf.GetName();
    if (inProgramData)
      marked += QLatin1Char(Shelf::MarkProgramData);
    else if (inSecondary)
      marked += QLatin1Char(Shelf::MarkSecondary);
    shelf = Shelf(marked);
  }
  shelf.SetInProgramData(inProgramData);
  shelf.SetInSecondary(inSecondary);
  const String folder = shelf.GetPath();
  return !folder.isEmpty() && QFileInfo(folder).isDir() && IsShelfFolder(folder);
}

// The result tells only whether the folder was made; the outcome of the shelf file does not change
// it.
Error CreateShelfFolder(DirLocations* locations, const String& folder) {
  Error made = Dir(folder).MakePath();
  if (made.IsOk()) {
    Error init = InitShelfFile(locations, folder);
    init.MarkSeen();
  }
  return made;
}

Error InitShelfFile(DirLocations*, const String& folder) {
  // SetFolder fills the shelf without the constructor's lookups. In a folder that already has a
  // shelf file, its other entries, such as the title, are kept.
  Shelf shelf;
  shelf.SetFolder(folder);
  WriteShelfKey(shelf, String("downloaded"), String("0"));
  return Error();
}

Error CreateShelf(DirLocations* locations, const String& name, bool inProgramData, bool inSecondary) {
  // The name becomes one folder inside its root and nothing else.
  if (name.isEmpty() || name == "." || name == ".." || name == kTempShelfName || name.contains(QLatin1Char('/')) ||
      name.contains(QLatin1Char('\\')))
    return Error(IdNum(ErrShelfName), name);
  // GetDirPuzzles makes the player's root itself, so only the other two are made here. A failure
  // ends the call before the shelf's folder is tried.
  if (inProgramData) {
    Error made = Dir(GetDirProgramShelves(locations)).MakePath();
    if (!made.IsOk()) return made;
  }
  if (inSecondary) {
    Error made = Dir(GetDirSecondaryShelves()).MakePath();
    if (!made.IsOk()) return made;
  }
  String root;
  if (inProgramData)
    root = GetDirProgramShelves(locations);
  else if (inSecondary)
    root = GetDirSecondaryShelves();
  else
    root = GetDirPuzzles(locations);
  const String folder = root + "/" + name;
  Error result = CreateShelfFolder(locations, folder);
  if (MainDb()) {
    // Built from the full path, so the constructor finds the name and marks by comparing the
    // parent folder with the roots.
    Shelf shelf(folder);
    Error saved = shelf.SaveToDb();
    // Failing to store the item does not change the result, which is that of making the folder.
    saved.MarkSeen();
  }
  return result;
}

// Makes no file: the name is free only at the moment of the check, so the caller should create the
// file soon after.
String UniqueFileName(const String& folder, const String& fileName) {
  const QFileInfo given(fileName);
  QString base = given.completeBaseName();
  const QString suffix = given.suffix();
  int n = 1;
  // Splits off a number in brackets: for "Cat(4)" the scan stops at the "(" at index 3, the number
  // is 4, n becomes 5 and the base "Cat". Empty brackets, or a number too large for an int, stay
  // part of the base.
  if (base.endsWith(QLatin1Char(')'))) {
    int i = base.size() - 2;
    while (i >= 0 && base.at(i).isDigit()) --i;
    if (i >= 0 && i < base.size() - 2 && base.at(i) == QLatin1Char('(')) {
      bool ok = false;
      const int number = base.mid(i + 1, base.size() - i - 2).toInt(&ok);
      if (ok && number < std::numeric_limits<int>::max()) {
        n = number + 1;
        base = base.left(i);
      }
    }
  }
  const QDir dir(folder);
  const QString tail = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  QString candidate = base + tail;
  // With "Cat.puz" taken and n at 1, "Cat(1).puz" is tried next, then "Cat(2).puz". The bound on n
  // keeps ++n from overflowing.
  while (QFileInfo::exists(dir.filePath(candidate)) && n < std::numeric_limits<int>::max()) {
    candidate = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + tail;
    ++n;
  }
  return String(dir.absoluteFilePath(candidate));
}

// Any folder in the given name is cut off, so the result lies in the shelf's own folder. The shelf
// must have one: QDir takes an empty path as the current directory.
String UniqueFileName(const Shelf& shelf, const String& fileName) {
  return UniqueFileName(shelf.GetPath(), String(QFileInfo(fileName).fileName()));
}
