#include "gallery/PuzzleFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <QtCore/QSet>

#include "Ze4/sys/File.h"
#include "Ze4/sys/FileFinder.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/StdDirs.h"
#include "app/KwApp.h"
#include "gallery/KwDirLocations.h"
#include "app/options/UserOptions.h"
#include "puzzle/files/SavedGameFiles.h"

namespace {

String AppName() {
  const String name = Application::AppName(Application::Get(), false);
  return name.isEmpty() ? String("Tesselmarquin") : name;
}

// Makes the folder and its missing parents; true when it exists after.
bool MakeFolder(const String& path) { return !path.isEmpty() && QDir().mkpath(path); }

const char* const PuzzleExtensions = "KwzlPuzzle,puz,Kwzl5GiftPuzzle,KwzlGiftPuzzle";

void WalkTree(const QString& folder, ArrayP<String>& files, const String& filter, QSet<QString>& walked) {
  const QString real = QFileInfo(folder).canonicalFilePath();
  if (real.isEmpty() || walked.contains(real)) return;
  walked.insert(real);
  FileFinder here{String(folder)};
  here.FindFiles(filter);
  for (int i = 0; i < here.Count(); ++i) files.Add(here.PathAt(i));
  FileFinder subs{String(folder)};
  subs.FindDirs(String());
  for (int i = 0; i < subs.Count(); ++i) WalkTree(subs.PathAt(i), files, filter, walked);
}

}  // namespace

String GetDirPuzzles(DirLocations* locations) {
  auto* own = dynamic_cast<KwDirLocations*>(locations ? locations : DirLocations::Get());
  if (own) return own->DirPuzzles();
  // Without the game's locations (a tool, a test) a passing object finds
  // the root the same way.
  KwDirLocations passing{String("Tesselmarquin.ini")};
  return passing.DirPuzzles();
}

String GetDirProgramShelves(DirLocations*) {
  StdDirParms parms;
  String documents = DocumentsFolder(parms);
  if (documents.isEmpty()) documents = String(QDir::homePath());
  return String(QDir::cleanPath(documents + "/" + AppName()));
}

String GetDirSecondaryShelves() {
  KwApp* app = KwApp::Get();
  return app ? app->User().secondaryDirShelves.GetString() : String();
}

bool HasSecondaryDirShelves(bool onlySetting) {
  const String folder = GetDirSecondaryShelves();
  if (folder.isEmpty()) return false;
  return onlySetting || QFileInfo(folder).isDir();
}

String GetPuzzleFilePatterns() {
  QStringList patterns;
  for (const QString& extension : QString::fromLatin1(PuzzleExtensions).split(QLatin1Char(',')))
    patterns << QStringLiteral("*.") + extension;
  return String(patterns.join(QLatin1Char('|')));
}

String GetPuzzleFolderFilter(bool withSavedGames) {
  String filter = GetPuzzleFilePatterns() + "|*.sav|" + kShelfFileName;
  if (withSavedGames) filter += "|*.Kwzl5Save";
  return filter;
}

int FindFilesInTree(FileFinder& finder, ArrayP<String>& files, const String& filter) {
  QSet<QString> walked;
  WalkTree(finder.Folder().absolutePath(), files, filter, walked);
  return files.Count();
}

String SavedGamePath(const String& puzzleFolder, const String& fileName, DirLocations* locations) {
  QDir folder(QFileInfo(puzzleFolder).absoluteFilePath());
  if (folder.dirName() == QLatin1String(kPackCacheName)) {
    folder.setPath(QDir(GetDirPuzzles(locations)).filePath(kCacheSavedGamesName));
    MakeFolder(String(folder.path()));
  }
  return String(folder.absoluteFilePath(fileName));
}

bool IsInPlayerShelves(const String& path, DirLocations* locations) {
  const QFileInfo file(path);
  if (file.isSymLink() || !file.isFile()) return false;
  const QString real = file.canonicalFilePath();
  if (real.isEmpty()) return false;
  QStringList roots{GetDirPuzzles(locations), GetDirProgramShelves(locations)};
  if (HasSecondaryDirShelves()) roots << GetDirSecondaryShelves();
  for (const QString& root : roots) {
    const QString folder = QFileInfo(root).canonicalFilePath();
    if (!folder.isEmpty() && real.startsWith(folder + QLatin1Char('/'))) return true;
  }
  return false;
}

// A folder of a fixed name in the temporary location all accounts share
// could be made by anyone, even as a link into the player's files, before
// the start empties it.
String GetDirTemp() { return OwnTempFolder(); }

namespace {

// Where saved games are written: beside their puzzles in the shelves of the
// puzzles folder and of the secondary folder, and wherever the last games
// went.
QStringList SavedGameFolders() {
  QStringList folders;
  for (const String& root : {GetDirPuzzles(), GetDirSecondaryShelves()}) {
    if (root.isEmpty() || !QFileInfo(root).isDir()) continue;
    folders << root;
    for (const QFileInfo& shelf : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
      if (!shelf.isSymLink()) folders << shelf.absoluteFilePath();
  }
  if (KwApp* app = KwApp::Get())
    for (const String& game : {app->User().lastSavedGame.GetString(), app->User().lastAutoSavedGame.GetString()})
      if (!game.isEmpty()) folders << QFileInfo(game).absolutePath();
  folders.removeDuplicates();
  return folders;
}

}  // namespace

void CleanTempFiles() {
  // A save the program was ended in the middle of left its unfinished file
  // beside the game, which stayed whole.
  for (const QString& folder : SavedGameFolders()) {
    File::RemoveLeftTempFilesIn(String(folder), String(QLatin1Char('.') + SavedGameSuffix));
    File::RemoveLeftTempFilesIn(String(folder), String(QLatin1Char('.') + SavedGameBackupSuffix));
  }
  QDir temp(GetDirTemp());
  if (!temp.exists()) return;
  // Only what lies inside the program's own folder goes; the folder stays.
  for (const QFileInfo& entry : temp.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (entry.isDir() && !entry.isSymLink())
      QDir(entry.absoluteFilePath()).removeRecursively();
    else
      QFile::remove(entry.absoluteFilePath());
  }
}

