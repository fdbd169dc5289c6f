/*
 * Writes the enciphered help containers and reads them into the help's lists. Load chooses the
 * language file, opens it and runs ReadRecords, which notes an entry for each record and then
 * hands the structure texts to AddContentsLine, AddIndexLine and TakePopupStyle. The contents and
 * index lists hold positions in the entry list, -1 for a topic without an entry, so they are valid
 * only together with it. The file stays open after loading because ReadEntry fetches page data
 * from it. InstallHelp plugs creation, deletion, language reload and help requests into the shell.
 */
#include "Ze4/help/Help.h"
#include "Ze4/help/WHelp.h"

#include <cstring>

#include "Ze4/obj/EvnHelpInfo.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/StrParser.h"
#include "Ze4/sys/TextScrambler.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dix.h"
#include "Ze4/win/shell/Language.h"
#include "Ze4/win/shell/ProgramEntry.h"

namespace {

enum : int {
  kNegativeSize = 381,  // a size field below 0, or a field too long to store
  kPastEnd = 362,       // a record whose data runs past the end of the file
};
// The largest signed 16-bit value; a field of 32768 bytes would read back with a negative size.
constexpr int kMaxField = 32767;

// The text of a structure entry or a field: UTF-8 up to the first NUL.
String TextOf(const QByteArray& bytes) {
  // The search for the NUL is bounded by the array's size, so bytes without one are taken whole.
  return String(QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size())))));
}

const String& LanguageMark() {
  static const String mark("***");
  return mark;
}

}  // namespace

ByteArray HelpKey() { return UnscrambleLiteralBytes(StoredLiterals::HelpKey); }

Error WriteHelpContainer(const String& path, const QList<HelpSource>& entries, const ByteArray& key) {
  for (const HelpSource& entry : entries) {
    const QByteArray name = entry.name.toUtf8();
    // Sizes count UTF-8 bytes, not characters: a title of 20000 two-byte letters needs 40000 bytes
    // and is refused.
    if (name.size() > kMaxField || entry.title.toUtf8().size() > kMaxField || entry.data.size() > kMaxField)
      return Error(kNegativeSize, path + ": " + entry.name);
  }
  FileEncr out(path, key, 0);
  // The byte order must match the one the Help constructor sets for reading.
  out.SetLittleEndian(false);
  Error e = out.Open(File::ModeReplace);
  if (!e.IsOk()) return e;
  for (const HelpSource& entry : entries) {
    // Each write runs only while e is still good, so e keeps the first failure.
    if (e.IsOk()) e = out.WriteCountedBytes(entry.name.toUtf8());
    if (e.IsOk()) e = out.WriteCountedBytes(entry.title.toUtf8());
    if (e.IsOk()) e = out.WriteCountedBytes(entry.data);
  }
  if (!e.IsOk()) {
    // The temporary file goes; the old container stays.
    out.Remove().MarkSeen();
    return e;
  }
  // Closing can still fail, so its error is the result of the whole call.
  return out.Close();
}

// With "apple" and "Mango" in the list, "banana" stops at "Mango" and goes in at 1, while "mango"
// answers 1 and adds nothing.
int AddSorted(ArrayP<String>& list, const String& text) {
  int i = 0;
  for (; i < list.Count(); ++i) {
    const int order = list[i]->compare(text, Qt::CaseInsensitive);
    if (order == 0) return i;
    if (order > 0) break;
  }
  MutexLocker lock(list.Mutex());
  list.insert(i, new String(text));
  return i;
}

Help::Help(const String& pathTemplate, const String& language, Object* answerer)
    : pathTemplate(pathTemplate),
      language(language.toLower()),
      file(QString(), HelpKey(), 0),
      answerer(answerer) {
  file.SetLittleEndian(false);
  // The object registers itself, and DeleteHelp deletes whatever is registered, so an object that
  // DeleteHelp may meet has to come from new.
  if (Application* app = Application::Get()) app->SetHelpObject(this);
}

Help::~Help() {
  // The link is cut on both sides before the delete, so that the closing window does not reach
  // back into a help that is being destroyed.
  if (WHelp* built = window) {
    window = nullptr;
    built->ForgetHelp();
    delete built;
  }
  // A help object registered after this one stays registered.
  if (Application* app = Application::Get())
    if (app->HelpObject() == this) app->SetHelpObject(nullptr);
}

String Help::FilePath(const String& code) const {
  String path = pathTemplate;
  // With the template "DE5***.hl" the code "en" gives "DE5en.hl".
  path.replace(LanguageMark(), code);
  return path;
}

String Help::BaseName() const {
  String base = FileInfo(pathTemplate).CompleteBaseName();
  base.remove(LanguageMark());
  return base;
}

bool Help::IsContentsEntry(const FileInfo& name) const {
  if (name.suffix().compare(QLatin1String("toc"), Qt::CaseInsensitive) != 0) return false;
  const String stem = name.CompleteBaseName();
  // For the template "DE5***.hl" both "toc.toc" and "DE5.toc" are contents.
  return stem.Equals("toc") || stem.Equals(BaseName());
}

int Help::FindEntry(const String& name) const {
  for (int i = 0; i < entries.Count(); ++i)
    if (entries[i]->name == name) return i;
  return -1;
}

const HelpEntry* Help::ContentsEntryAt(int row) const {
  const int i = contentsEntries.At(row);
  return i >= 0 ? entries[i] : nullptr;
}

void Help::TopicsOfKeyword(const String& keyword, ArrayP<String>& names, ArrayP<String>& titles) const {
  for (int i = 0; i < indexKeywords.Count(); ++i) {
    if (indexKeywords[i]->compare(keyword, Qt::CaseInsensitive) != 0) continue;
    // Names and titles grow together, so equal positions belong to one index line. A topic without
    // an entry adds empty strings and is not skipped.
    const int e = indexEntries.At(i);
    names.Add(e >= 0 ? entries[e]->name : String());
    titles.Add(e >= 0 ? entries[e]->title : String());
  }
}

bool Help::Ask(int code, const String& text, String* answer) const {
  QryHelpInfo query{IdNum(code), text};
  // With neither an answerer nor an application nothing is sent, and the result is read from the
  // query as it was built.
  Object* target = answerer ? answerer : static_cast<Object*>(Application::Get());
  if (target) SendEvn(query, target);
  if (answer) *answer = query.text;
  return query.IsStopped();
}

bool Help::IsTopicExcluded(const String& topic) const {
  // The question carries the name without its suffix: "intro.htm" is asked as "intro".
  return Ask(HelpQueryExcluded, FileInfo(topic).CompleteBaseName());
}

// Since the popup style and home topic stay, a container that brings none keeps those of the
// container before it.
void Help::Clear() {
  entries.Clear();
  contentsEntries.RemoveAll();
  contentsLines.Clear();
  indexKeywords.Clear();
  indexEntries.RemoveAll();
  sortedKeywords.Clear();
}

Error Help::SetLanguage(const String& code) {
  Clear();
  language = code.toLower();
  return Load();
}

Error Help::Load() {
  Clear();
  // An error from closing the old container is marked as seen, so it is not shown to the user.
  if (file.IsOpen()) file.Close().MarkSeen();
  file.SetFileName(FilePath(language));
  if (!file.Exists()) {
    // The field changes too, not just the file name, so it names the language that is really used.
    language = "en";
    file.SetFileName(FilePath(language));
  }
  // A missing English container leaves the help empty; nobody here reads the
  // open's failure, so it reaches the user as an unseen error.
  Error opened = file.Open(File::ModeRead);
  if (opened.IsOk()) ReadRecords();
  return Error();
}

void Help::ReadRecords() {
  // A damaged record ends the reading: a negative size would move the reader
  // backwards, and what follows a bad field cannot be trusted. The entries
  // read before it stay, and the failure reaches the user once, unseen.
  // The structure entries are taken apart once the whole directory is
  // known, so that their topics find pages written after them.
  struct Structure {
    int kind;  // 0 contents, 1 index, 2 style sheet
    String text;
  };
  QList<Structure> structure;
  while (!file.AtEnd()) {
    ByteArray name, title;
    Error e = file.ReadCountedBytes(name);
    if (e.IsOk()) e = file.ReadCountedBytes(title);
    qint16 size = 0;
    if (e.IsOk()) e = file.ReadInt16(size);
    if (!e.IsOk()) break;
    if (size < 0) {
      // The error is made and dropped without a look at it, which is how it comes to the user as
      // an unseen error.
      Error(kNegativeSize, file.AbsoluteFilePath());
      break;
    }
    const qint64 position = file.Pos();
    // Data may end exactly at the end of the file: 20 bytes from position 100 fit a file of 120
    // bytes, but not one of 119.
    if (position + size > file.Size()) {
      Error(kPastEnd, file.AbsoluteFilePath());
      break;
    }
    auto* entry = new HelpEntry;
    entry->name = TextOf(name);
    entry->title = TextOf(title);
    entry->position = qint32(position);
    entry->size = size;
    // The entry is added before its data is read, so it stays even if that read fails.
    entries.Add(entry);

    const FileInfo kind(entry->name);
    // A name without a dot is its own suffix, so an entry called just "ix" is an index like
    // "DE5.ix". A bare "toc" is not contents, because IsContentsEntry looks at the real suffix.
    const String suffix = entry->name.contains(QLatin1Char('.')) ? String(kind.suffix()) : entry->name;
    const bool contents = IsContentsEntry(kind);
    const bool index = !contents && suffix.Equals("ix");
    const bool css = !contents && !index && suffix.Equals("css");
    if (contents || index || css) {
      ByteArray data;
      // Reading the data leaves the file at the next record, as the seek does for the other
      // entries.
      if (!file.ReadBytes(data, size).IsOk()) break;
      structure.append({contents ? 0 : index ? 1 : 2, TextOf(data)});
    } else if (!file.Seek(position + size).IsOk()) {
      break;
    }
  }
  for (const Structure& one : structure) {
    if (one.kind == 2) {
      TakePopupStyle(one.text);
      continue;
    }
    // Empty parts are skipped, so the pair of carriage return and line feed gives no extra line.
    for (const QString& line : one.text.split(QRegExp("[\r\n]"), Qt::SkipEmptyParts)) {
      if (one.kind == 0)
        AddContentsLine(String(line));
      else
        AddIndexLine(String(line));
    }
  }
}

void Help::AddContentsLine(const String& given) {
  const String line = given.trimmed();
  if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) return;
  StrParser parser(line);
  const String caption = parser.GetToken(";");
  const String topic = parser.GetToken();
  const String marker = parser.GetToken();
  // An excluded topic adds no line and cannot become the home topic either.
  if (IsTopicExcluded(topic)) return;
  const int i = FindEntry(topic);
  // The number of leading asterisks is the depth of the line.
  int level = 0;
  while (level < caption.size() && caption.At(level) == QLatin1Char('*')) ++level;
  String text = caption.mid(level).trimmed();
  // A line without caption shows its page's title, and without a page the
  // topic's own name, so that no line of the contents is blank.
  if (text.isEmpty()) text = i >= 0 ? entries[i]->title : topic;
  // "**Printing" has level 2 and gets 5 spaces, then " -" and "Printing". A line of level 0 gets
  // one space and no dash.
  String shown(2 * level + 1, QLatin1Char(' '));
  if (level > 0) shown += " -";
  shown += text;
  // Both lists must grow together, since ContentsEntryAt uses a row of the contents as the
  // position in this one.
  contentsEntries.Add(i);
  contentsLines.Add(shown);
  // The line's own topic opens for an empty request.
  if (marker == QLatin1String("home")) homeTopic = topic;
}

void Help::AddIndexLine(const String& line) {
  // Unlike contents lines, index lines are not trimmed, and a leading "#" does not make them a
  // comment.
  if (line.isEmpty()) return;
  StrParser parser(line);
  const String keyword = parser.GetToken(";");
  const String topic = parser.GetToken();
  if (IsTopicExcluded(topic)) return;
  // Each line is kept here, but the sorted list takes a keyword once: "Print" and "print" for two
  // topics give two index lines and the one sorted keyword "Print". TopicsOfKeyword then finds
  // both topics.
  indexKeywords.Add(keyword);
  indexEntries.Add(FindEntry(topic));
  AddSorted(sortedKeywords, keyword);
}

void Help::TakePopupStyle(const String& css) {
  static const QLatin1String open(".popup{");
  // The brace must follow the name directly; ".popup {" with a space is not found, and the earlier
  // style stays.
  const int at = css.indexOf(open, 0, Qt::CaseInsensitive);
  if (at < 0) return;
  const int from = at + open.size();
  // The style ends at the first closing brace, or at the end of the text if there is none.
  const int close = css.indexOf(QLatin1Char('}'), from);
  String style = css.mid(from, close < 0 ? -1 : close - from);
  static const QLatin1String scale("__scaleHR(");
  const int p = style.indexOf(scale);
  const int q = p < 0 ? -1 : style.indexOf(QLatin1Char(')'), p);
  if (q >= 0) {
    const int numberAt = p + scale.size();
    const float value = String(style.mid(numberAt, q - numberAt)).ToFloat();
    float factor = 1.0f;
    // A factor function that has been set goes before the application's scaling; with neither the
    // factor is 1.
    if (scaleFactor)
      factor = scaleFactor();
    else if (Application* app = Application::Get())
      factor = app->Scaling().Factor();
    // The number and its whole wrapper, closing bracket included, are replaced, and the cast cuts
    // off the fraction: "__scaleHR(13)" at a factor of 1.5 is 19.5 and becomes "19".
    style.replace(p, q - p + 1, QString::number(qint64(value * factor)));
  }
  popupStyle = style.trimmed();
}

Error Help::ReadEntry(int index, ByteArray& data) {
  // The index must name an existing entry; the caller has to sort out the -1 of FindEntry first.
  const HelpEntry& entry = EntryAt(index);
  Error e = file.Seek(entry.position);
  if (!e.IsOk()) return e;
  return file.ReadBytes(data, entry.size);
}

bool InitHelp(const String& nameTemplate, const String& code) {
  Application* app = Application::Get();
  if (!app) return true;
  const String folder = DixFileInfo(app->translatorParms, app->editionCode, "en").AbsolutePath();
  // The pointer need not be kept here: the constructor has registered the object with the
  // application, where DeleteHelp finds it.
  auto* help = new Help(folder + "/" + nameTemplate + ".hl", code);
  help->Load();
  return true;
}

bool DeleteHelp() {
  // The destructor clears the application's pointer, so a second call deletes null, which does
  // nothing.
  if (Application* app = Application::Get()) delete app->HelpObject();
  return true;
}

void InstallHelp() {
  // The first argument, called code here, becomes InitHelp's name template, and the second the
  // language code.
  Startup().createHelp = [](const String& code, const String& language, const ArrayP<String>&) {
    return InitHelp(code, language);
  };
  Startup().deleteHelp = &DeleteHelp;
  ReloadHelpForLanguage = [](const String& code) -> Error {
    Application* app = Application::Get();
    Help* help = app ? app->HelpObject() : nullptr;
    // Without a help object a change of language counts as success.
    return help ? help->SetLanguage(code) : Error();
  };
  AWindow::SetHelpOpener(&ShowApplicationHelp);
}
