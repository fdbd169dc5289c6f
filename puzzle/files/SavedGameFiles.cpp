#include "puzzle/files/SavedGameFiles.h"

#include <QtCore/QFileInfo>
#include <QtCore/QVariant>

#include "Ze4/sys/File.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"

const char* const SavedGameSuffix = "Kwzl5Save";
const char* const SavedGameBackupSuffix = "Kwzl5SaveBK";

namespace {

// The suffix is what follows the last "." of the file name; a dot in a
// folder name does not start one.
int SuffixStart(const String& path) {
  const int slash = path.lastIndexOf(QChar('/'));
  const int dot = path.lastIndexOf(QChar('.'));
  return dot > slash ? dot + 1 : -1;
}

}  // namespace

String BackupPathOf(const String& path) {
  if (path.isEmpty()) return String();
  return String(path + "BK");
}

bool IsBackupSuffix(const String& suffix) { return suffix.endsWith(QLatin1String("BK"), Qt::CaseInsensitive); }

String LastAutoSavedGameFile() {
  KwApp* app = KwApp::Get();
  if (!app) return String();
  Option& option = app->User().lastAutoSavedGame;
  const String path = option.GetString();
  if (path.isEmpty()) return String();

  const int start = SuffixStart(path);
  const String suffix = start < 0 ? String() : String(path.mid(start));
  String found = path;
  if (!QFileInfo(found).isFile() && !IsBackupSuffix(suffix)) found = BackupPathOf(path);
  if (!QFileInfo(found).isFile()) return String();

  const int foundStart = SuffixStart(found);
  const String foundSuffix = foundStart < 0 ? String() : String(found.mid(foundStart));
  if (!IsBackupSuffix(foundSuffix)) return path;

  // A save that never finished left only its backup: it becomes the game.
  const String plain = String(found.left(found.size() - 2));
  File old(plain);
  Error removed = old.RemoveIfExists();
  Error renamed = removed.IsOk() ? File(found).Rename(plain) : Error();
  // Unlooked-at, a failure reaches the player; the path is returned all the same.
  (void)renamed;
  const String absolute = String(QFileInfo(plain).absoluteFilePath());
  option.SetValue(Value(QVariant(QString(absolute))));
  return absolute;
}
