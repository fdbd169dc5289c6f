// The batch maker's task record: where its script lies, which puzzles it
// makes and where each one's picture and file are.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <cmath>
#include <memory>

#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"

namespace {

// The script's settings object, made on the first use and kept to the
// program's end; a task on another script gets that script's.
std::unique_ptr<Settings>& ScriptStore() {
  static std::unique_ptr<Settings> store;
  return store;
}

const char* const kPuzzleSuffix = ".KwzlPuzzle";
const char* const kPictureSuffix = ".jpg";
enum : int { TextNoPack = 19762, TextNoPuzzles = 19763 };
// A message box with an OK button.
constexpr int kMessageKind = 16;
constexpr int kCropSide = 168;

bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('(') || c == QLatin1Char('_'); }

// An item starts with "/" or "-" at the line's start or after a blank,
// followed by the first character of a name. Written against the value
// before it (the INI reader drops the blank after a quoted value), "/"
// starts one of the line's own items that take a value. "texture" is not
// among them: a background's text holds "/Texture:" itself.
bool ItemStartsAt(const QString& line, int i) {
  if (i < 0 || i + 1 >= line.size()) return false;
  const QChar c = line.at(i);
  if (c != QLatin1Char('/') && c != QLatin1Char('-')) return false;
  if (!IsNameStart(line.at(i + 1))) return false;
  if (i == 0 || line.at(i - 1).isSpace()) return true;
  if (c != QLatin1Char('/')) return false;
  static const char* const joined[] = {"Tit", "src", "Meds", "bkclr", "(c)", "(c2)", "Bk5", "Crop"};
  for (const char* name : joined) {
    const QLatin1String text(name);
    const int after = i + 1 + text.size();
    if (after < line.size() && line.midRef(i + 1, text.size()).compare(text, Qt::CaseInsensitive) == 0 &&
        (line.at(after) == QLatin1Char(':') || line.at(after) == QLatin1Char('=')))
      return true;
  }
  return false;
}

bool SameName(const String& a, const String& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString TrimmedRight(const QString& text) {
  int n = text.size();
  while (n > 0 && text.at(n - 1).isSpace()) --n;
  return text.left(n);
}

}  // namespace

void MakeTask::Tell(const String& text) {
  if (showMessage) {
    showMessage(text);
    return;
  }
  MessageBox box(nullptr, text, kMessageKind);
  box.Exec(false);
}

QVector<MakeTask::LineItem> MakeTask::ParseLine(const String& text, bool quotesGroup) {
  const QString& line = text;
  QVector<LineItem> items;
  const int n = line.size();
  int i = 0;
  while (i < n) {
    if (!ItemStartsAt(line, i)) {
      ++i;
      continue;
    }
    LineItem item;
    item.start = i;
    int j = i + 1;
    while (j < n && !line.at(j).isSpace() && line.at(j) != QLatin1Char(':') && line.at(j) != QLatin1Char('='))
      ++j;
    item.name = String(line.mid(i + 1, j - i - 1));
    item.end = j;
    if (j < n && (line.at(j) == QLatin1Char(':') || line.at(j) == QLatin1Char('='))) {
      item.valued = true;
      const int from = j + 1;
      if (quotesGroup && from < n && line.at(from) == QLatin1Char('"')) {
        const int close = line.indexOf(QLatin1Char('"'), from + 1);
        const int stop = close < 0 ? n : close;
        item.value = String(line.mid(from + 1, stop - from - 1));
        item.end = close < 0 ? n : close + 1;
      } else {
        int next = from;
        while (next < n && !ItemStartsAt(line, next)) ++next;
        const QString value = TrimmedRight(line.mid(from, next - from));
        item.value = String(value);
        item.end = from + value.size();
      }
    }
    items << item;
    i = qMax(item.end, i + 1);
  }
  return items;
}

String MakeTask::ReplaceItem(const String& line, const String& name, const String& text) {
  const QString replacement = QString(text).trimmed();
  for (const LineItem& item : ParseLine(line, false)) {
    if (!SameName(item.name, name)) continue;
    QStringList parts;
    const QString before = TrimmedRight(QString(line).left(item.start));
    const QString after = QString(line).mid(item.end).trimmed();
    for (const QString& part : {before, replacement, after})
      if (!part.isEmpty()) parts << part;
    return String(parts.join(QLatin1Char(' ')));
  }
  if (replacement.isEmpty()) return line;
  const QString kept = TrimmedRight(line);
  return String(kept.isEmpty() ? replacement : kept + QLatin1Char(' ') + replacement);
}

String MakeTask::Line(int i) const {
  const String key = Key(i);
  return key.isEmpty() ? String() : ScriptValue(key);
}

String MakeTask::DefaultsLine() const {
  const String line = ScriptValue("_Default");
  return line.isEmpty() ? ScriptValue("Default") : line;
}

String MakeTask::Item(int i, const String& name, bool inherited) const {
  for (const LineItem& item : ParseLine(Line(i), false))
    if (SameName(item.name, name) && !item.value.isEmpty()) return item.value;
  if (!inherited) return String();
  for (const LineItem& item : ParseLine(DefaultsLine(), true))
    if (SameName(item.name, name) && !item.value.isEmpty()) return item.value;
  return String();
}

bool MakeTask::Switch(int i, const String& name) const {
  for (const String& line : {DefaultsLine(), Line(i)})
    for (const LineItem& item : ParseLine(line, false))
      if (SameName(item.name, name)) return true;
  return false;
}

String MakeTask::Title(int i) const {
  QString title = Item(i, "Tit", false);
  while (title.startsWith(QLatin1Char('"'))) title.remove(0, 1);
  while (title.endsWith(QLatin1Char('"'))) title.chop(1);
  return String(title);
}

void MakeTask::Load(const String& path) {
  Clear();
  scriptPath = path;
  Settings& script = Script();
  packName = ReadSettingText(script, String("Main/Pack"));
  if (packName.isEmpty()) {
    Tell(Tr(IdNum(TextNoPack)));
    return;
  }
  group = packName;
  const String list = ReadSettingText(script, String("Main/Puz")).trimmed();
  const String exact = ScriptValue("ExactNamePack");
  if (!exact.isEmpty()) packName = exact;
  if (list == "*") {
    script.beginGroup(group);
    const QStringList keys = script.childKeys();
    script.endGroup();
    for (int k = keys.size() - 1; k >= 0; --k) {
      const String key(keys.at(k));
      const String value = ScriptValue(key);
      if (key.startsWith('#') || value.startsWith('_') || !value.contains("/Tit")) continue;
      puzzleKeys.Add(key);
    }
  } else if (!list.isEmpty()) {
    for (const QString& piece : QString(list).split(QLatin1Char(','))) {
      const QString key = piece.trimmed();
      if (!key.isEmpty()) puzzleKeys.Add(String(key));
    }
  } else {
    Tell(Tr(IdNum(TextNoPuzzles)));
  }
}

quint32 MakeTask::MakeAll() {
  quint32 result = 0;
  for (int i = 0; i < puzzleKeys.Count(); ++i) {
    current = i;
    if (!MakePuzzle(i)) return result | 1u;
  }
  if (puzzleKeys.Count() != 1) {
    packName.clear();
    result |= 1u;
  }
  return result;
}

CommandLineResult MakeTask::Run(const String& path) {
  Load(path);
  CommandLineResult result;
  result.quit = MakeAll();
  return result;
}

bool MakeTask::MakePuzzle(int i) {
  if (i < 0) i = current;
  return maker && maker(*this, i);
}

Rect MakeTask::CropRect(const Size& picture, float sizeFactor) const {
  const double side = double(kCropSide) * double(sizeFactor);
  double cx = 0.5, cy = 0.5;
  if (Switch(-1, "Crop")) {
    const QStringList centre = QString(Item(-1, "Crop", false)).split(QLatin1Char(','));
    cx = centre.value(0).trimmed().toDouble();
    cy = centre.value(1).trimmed().toDouble();
  }
  const int x = int(std::lround(cx * picture.x - side / 2));
  const int y = int(std::lround(cy * picture.y - side / 2));
  const int length = int(std::lround(side));
  return Rect(x, y, length, length);
}

void MakeTask::StoreBackground(int i, const String& description) {
  const String key = Key(i);
  if (key.isEmpty()) return;
  String text = description;
  if (!text.endsWith(' ')) text += " ";
  const String title = Title(i);
  // The settings writer escapes the line's backslashes itself: doubling
  // them here would double them again at every store.
  String edited = ReplaceItem(Line(i), "texture", String());
  edited = ReplaceItem(edited, "Tit", String(" /Tit:\"") + title + "\" ");
  edited = ReplaceItem(edited, "bkclr", String(" /bkclr:") + text);
  String caption;
  for (const LineItem& item : ParseLine(edited, false))
    if (SameName(item.name, "(c)") && !item.value.isEmpty()) caption = item.value;
  if (!caption.isEmpty()) {
    edited = ReplaceItem(edited, "(c)", String());
    edited = String(TrimmedRight(edited) + " /(c):" + caption);
  }
  Settings& script = Script();
  script.setValue(group + "/" + key, QString(edited));
  SyncSettings(script);
}

void MakeTask::Clear() {
  scriptPath.clear();
  packName.clear();
  puzzleKeys.Clear();
  group.clear();
  current = 0;
  text.clear();
}

Settings& MakeTask::Script() const {
  std::unique_ptr<Settings>& store = ScriptStore();
  if (!store || store->fileName() != QFileInfo(scriptPath).absoluteFilePath())
    store = std::make_unique<Settings>(scriptPath, true);
  return *store;
}

String MakeTask::ScriptValue(const String& key) const {
  if (group.isEmpty() || key.isEmpty()) return String();
  // A value with commas reads back as a list; it is the text as written.
  return ReadSettingText(Script(), group + "/" + key);
}

String MakeTask::Key(int i) const {
  if (i < 0) i = current;
  if (i < 0 || i >= puzzleKeys.Count()) return String();
  return *puzzleKeys.At(i);
}

String MakeTask::PicturePath(int i) const {
  const String key = Key(i);
  if (key.isEmpty()) return String();
  String folder = ScriptValue("_Images");
  if (folder.isEmpty()) folder = ScriptValue("_Path");
  // A script without picture folders finds its pictures beside itself.
  if (folder.isEmpty()) folder = String(QFileInfo(scriptPath).absolutePath());
  String source = Item(i, "src", false);
  if (!source.isEmpty() && QFileInfo(QString(source).replace(QLatin1Char('\\'), QLatin1Char('/'))).isAbsolute())
    folder.clear();
  if (source.isEmpty()) source = key;
  String path = folder.isEmpty() ? source + kPictureSuffix : folder + "/" + source + kPictureSuffix;
  path.replace('\\', '/');
  return path;
}

String MakeTask::PuzzlePath(int i) const {
  const String key = Key(i);
  if (key.isEmpty()) return String();
  String folder = ScriptValue("_Path");
  if (folder.isEmpty()) folder = String(QFileInfo(PicturePath(i)).absolutePath());
  return folder + "/" + key + kPuzzleSuffix;
}
