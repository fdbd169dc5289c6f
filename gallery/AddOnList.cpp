/*
 * Reads enciphered add-on packages into a list and answers lookups by name, id and key press.
 * Reload works out two folders and hands them to LoadFrom, which reads each package through
 * ReadAddOn, ReadAddOnStream and ApplyManifestLine, then decides whether to keep it. Reading
 * depends on the program's version and language, which SetReadingContext can override for the
 * whole process. A lookup walks the packages in load order, so the first match wins, and the id
 * counter outlives a reload.
 */
#include "gallery/AddOnList.h"

#include <QtCore/QRegularExpression>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/FileFinder.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/sys/TextScrambler.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/Language.h"
#include "app/MacroOpers.h"
#include "gallery/KwDirLocations.h"

namespace {

// Ids are handed out for the whole run, so a reload never gives an old id
// to another operation.
int addOnIdCounter = 0;

// The flags, not the values, tell whether an override is in force, so an empty language can be set
// as well.
bool readingVersionSet = false;
VersionNumber readingVersion;
bool readingLanguageSet = false;
String readingLanguage;

bool NeedsNewerProgram(const AddOnPackage& package) {
  return VersionNumber::IsNewerThan(package.minVersion, AddOnList::ProgramVersion());
}

qint32 DecimalOf(const String& text) { return qint32(text.trimmed().toInt()); }

// Applies one trimmed, non-empty manifest line to the package.
void ApplyManifestLine(AddOnPackage& package, const String& line) {
  if (line.startsWith(QLatin1Char('['))) {
    auto* operation = new AddOnOperation;
    // The first operation of the run gets 13772, the next 13773, and an id stays used up even when
    // its package is dropped later.
    operation->id = IdNum(AddOnList::FirstOperationId + addOnIdCounter++);
    // For "[Shoot]", 7 characters long, mid(1, 5) leaves "Shoot"; a lone "[" gets an empty name.
    operation->name = line.size() >= 2 ? String(line.mid(1, line.size() - 2)) : String();
    package.operations.Add(operation);
    package.current = operation;
  }
  static const QRegularExpression separators(QStringLiteral("[=:]"));
  const int at = line.indexOf(separators);
  // A plain section line has no separator and ends here, with its operation already open for the
  // lines that follow.
  if (at < 0) return;
  if (line.StartsWithNoCase(String("debug"))) return;
  const String key(line.left(at).trimmed());
  QString rest = line.mid(at + 1);
  // The value stops at a second separator: "Fill=2:9" splits into the key "Fill" and the value
  // "2".
  const int next = rest.indexOf(separators);
  const String value((next < 0 ? rest : rest.left(next)).trimmed());
  auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };

  if (is("Version")) {
    package.version = DecimalOf(value);
  } else if (is("MinVersion")) {
    package.minVersion = VersionNumber::FromText(value);
  } else if (is("Pack")) {
    package.pack = value;
  } else if (is("Group")) {
    package.group = value;
  } else if (is("IdInGroup")) {
    package.idInGroup = value;
  } else if (is("id")) {
    package.id = value;
  } else if (is("Fill")) {
    package.fill = DecimalOf(value);
  } else if (is("file")) {
    // The embedded part is stepped over by the reader.
  } else if (!package.current) {
    // The keys below belong to an operation.
  } else if (is("Opers")) {
    for (const QString& part : value.split(QLatin1Char(';'))) {
      if (part.trimmed().compare(QLatin1String("NewWCapture"), Qt::CaseInsensitive) == 0)
        package.current->macro.AddNew(int(MacroOperNewWCapture.Value()));
    }
  } else if (is("key")) {
    // Packages are written with the portable names; the native form is
    // what a package made on this machine's own menus would hold.
    QKeySequence sequence = QKeySequence::fromString(value, QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0] == Qt::Key_unknown)
      sequence = QKeySequence::fromString(value, QKeySequence::NativeText);
    package.current->shortcut = sequence;
  } else if (key.startsWith(QLatin1Char('_'))) {
    // The three characters after the underscore are the language, so "_eng=Shapes" sets the
    // caption only when the program's language matches "eng".
    if (SameLanguage(String(key.mid(1, 3)), AddOnList::ProgramLanguage())) package.current->caption = value;
  }
}

}  // namespace

void AddOnPackage::Clear() {
  path.clear();
  id.clear();
  version = 0;
  minVersion = VersionNumber();
  pack.clear();
  group.clear();
  idInGroup.clear();
  fill = 0;
  operations.Clear();
  entries.clear();
  // It points at one of the operations just cleared, so it has to go with them.
  current = nullptr;
}

String AddOnPackage::EntrySpec(const String& entryName) const {
  for (const AddOnEntry& entry : entries) {
    if (entry.name.compare(entryName, Qt::CaseInsensitive) != 0) continue;
    const QString key = UnscrambleLiteral(StoredLiterals::PackageKey);
    // An entry at offset 120 with length 50 ends the text with "::0::120::50".
    return String(QStringLiteral("::%1::x%2::0::%3::%4").arg(path, key).arg(entry.offset).arg(entry.length));
  }
  return String();
}

AddOnList::AddOnList() { packages.reserve(16); }

VersionNumber AddOnList::ProgramVersion() {
  if (readingVersionSet) return readingVersion;
  Application* app = Application::Get();
  return app ? app->version : VersionNumber();
}

String AddOnList::ProgramLanguage() {
  if (readingLanguageSet) return readingLanguage;
  Application* app = Application::Get();
  return app ? app->translatorParms.language : String();
}

// A null pointer drops that override and brings back the application's own value; given values are
// copied, so the caller's need not live on.
void AddOnList::SetReadingContext(const VersionNumber* version, const String* language) {
  readingVersionSet = version != nullptr;
  readingVersion = version ? *version : VersionNumber();
  readingLanguageSet = language != nullptr;
  readingLanguage = language ? *language : String();
}

void AddOnList::ReadAddOnStream(AddOnPackage& package, File& file) {
  qint32 first = 0, start = 0, length = 0;
  file.ReadInt32(first).MarkSeen();
  file.ReadInt32(start).MarkSeen();
  file.ReadInt32(length).MarkSeen();
  if (start < 0 || length < 0 || !file.Seek(start).Check()) return;
  // Added in 64 bits, since two large int32 values could overflow their own type.
  const qint64 end = qint64(start) + qint64(length);
  while (!file.AtEnd() && file.Pos() < end) {
    String line;
    if (!file.ReadText16(line).Check()) return;
    line = String(line.trimmed());
    if (line.isEmpty()) continue;
    // The line is applied first because the version test below reads the minVersion it may have
    // just set.
    ApplyManifestLine(package, line);
    if (line.StartsWithNoCase(String("MinVersion")) && NeedsNewerProgram(package)) return;
    if (line.StartsWithNoCase(String("file:"))) {
      // For "file:board.png,1200" the part after the prefix splits into "board.png" and "1200";
      // without a size ok stays false and reading ends.
      const QStringList parts = line.mid(5).split(QLatin1Char(','));
      bool ok = false;
      const qint64 size = parts.size() >= 2 ? parts.at(1).trimmed().toLongLong(&ok) : 0;
      // A negative size would send the reader back over what it read, and
      // round for ever; a damaged entry ends the manifest.
      if (!ok || size < 0) return;
      // The embedded bytes start right behind the line's text, and the skip moves Pos, so they
      // count towards the manifest's length too.
      const qint64 at = file.Pos();
      if (!file.Seek(at + size).Check()) return;
      package.entries.append({String(parts.at(0).trimmed()), at, size});
    }
  }
}

void AddOnList::ReadAddOn(AddOnPackage& package, const String& path) {
  package.Clear();
  package.path = String(QFileInfo(path).absoluteFilePath());
  FileEncr file(path, StoredLiterals::PackageKey);
  if (!file.Open(File::ModeRead).Check()) return;
  // An early return in there leaves what was read so far in the package, and the file is still
  // closed below.
  ReadAddOnStream(package, file);
  file.Close().MarkSeen();
}

void AddOnList::LoadFrom(const String& generalFolder, const String& puzzlesRoot) {
  packages.Clear();
  // The general folder comes first, so its package wins when the puzzles root holds one with the
  // same id.
  for (const String& folder : {generalFolder, puzzlesRoot}) {
    if (folder.isEmpty()) continue;
    FileFinder finder(folder);
    finder.FindFiles(String("*.") + kSuffix);
    for (int i = 0; i < finder.Count(); ++i) {
      auto* package = new AddOnPackage;
      ReadAddOn(*package, finder.PathAt(i));
      bool keep = !NeedsNewerProgram(*package);
      // A package is compared with those kept before it, ignoring letter case; a rejected one is
      // deleted here.
      for (int k = 0; keep && k < packages.Count(); ++k)
        if (packages.At(k)->id.compare(package->id, Qt::CaseInsensitive) == 0) keep = false;
      if (keep)
        packages.Add(package);
      else
        delete package;
    }
  }
}

Error AddOnList::Reload(DirLocations* locations) {
  if (!locations) locations = DirLocations::Get();
  String general, root;
  if (locations) {
    general = locations->DataFolder();
    // Only KwDirLocations knows the puzzles folder; with another kind of locations root stays
    // empty and LoadFrom skips it.
    if (auto* own = dynamic_cast<KwDirLocations*>(locations)) root = own->DirPuzzles();
  }
  LoadFrom(general, root);
  return Error();
}

const AddOnPackage* AddOnList::Find(const String& kind, const String& name) const {
  for (int p = 0; p < packages.Count(); ++p) {
    const AddOnPackage& package = *packages.At(p);
    if (package.group == kind && package.idInGroup == name) return &package;
  }
  return nullptr;
}

const AddOnOperation& AddOnList::FindOperationByName(const String& name) const {
  for (int p = 0; p < packages.Count(); ++p) {
    const AddOnPackage& package = *packages.At(p);
    for (int o = 0; o < package.operations.Count(); ++o)
      if (package.operations.At(o)->name == name) return *package.operations.At(o);
  }
  return none;
}

const AddOnOperation& AddOnList::FindOperationById(IdNum id) const {
  for (int p = 0; p < packages.Count(); ++p) {
    const AddOnPackage& package = *packages.At(p);
    for (int o = 0; o < package.operations.Count(); ++o)
      if (package.operations.At(o)->id == id) return *package.operations.At(o);
  }
  return none;
}

bool AddOnList::HandleAddOnKey(Evn& event) const {
  if (event.kind != EvnKey::evnKind) return false;
  auto& key = static_cast<EvnKey&>(event);
  if (!key.IsPress()) return false;
  return HandleAddOnKey(key.KeySequence());
}

bool AddOnList::HandleAddOnKey(const QKeySequence& pressed) const {
  if (pressed.isEmpty()) return false;
  for (int p = 0; p < packages.Count(); ++p) {
    AddOnPackage& package = *packages.At(p);
    for (int o = 0; o < package.operations.Count(); ++o) {
      AddOnOperation& operation = *package.operations.At(o);
      if (operation.shortcut.isEmpty()) continue;
      const QKeySequence::SequenceMatch match = operation.shortcut.matches(pressed);
      // A shortcut of two strokes, such as Ctrl+K, Ctrl+C, already runs on Ctrl+K alone.
      const bool firstKey = operation.shortcut[0] == pressed[0];
      if (match != QKeySequence::ExactMatch && !firstKey) continue;
      operation.macro.Evaluate(Value());
      return true;
    }
  }
  return false;
}

String AddOnList::TextOf(IdNum id) const { return FindOperationById(id).caption; }

// Relies on none carrying id 0, which no read operation has because ids start at 13772.
bool AddOnList::HasKey(const String& key) const { return FindOperationByName(key).id != IdNum(0); }
