// The batch maker's task record: where its script lies, which puzzles it
// makes and where each one's picture and file are.

#include <QtCore/QFileInfo>
#include <memory>

#include "Ze4/sys/StrParser.h"
#include "Ze4/win/shell/Settings.h"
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
// Where a script without picture folders looks for its pictures.
const char* const kDefaultPictureRoot = "d:/puzzles/";

}  // namespace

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
  return String(Script().value(group + "/" + key).toString());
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
  if (folder.isEmpty()) folder = String(kDefaultPictureRoot) + packName;
  StrParser line(ScriptValue(key));
  String source = line.GetParmValue("src");
  if ((source.contains('/') || source.contains('\\')) && source.size() > 1 && source.at(1) == QChar(':'))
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
