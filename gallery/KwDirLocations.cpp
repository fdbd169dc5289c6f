/*
 * Finds the puzzles root once and turns folders that failed their write test into a single
 * warning. DirPuzzles prefers the user's setting and falls back to a folder in the common data
 * folder. ReportUnwritableFolders tests the pending folders again, records an error and passes the
 * text to the installed problem box or to ShowInBox. CheckRegistered and RegisteredError reach
 * this through the registered locations and take their absence as no problem.
 */
#include "gallery/KwDirLocations.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/sys/Dir.h"
#include "Ze4/win/shell/StdDirs.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "gallery/PuzzleFolders.h"

namespace {

KwDirLocations::ProblemBox problemBox = nullptr;

void ShowInBox(const String& text) {
  MessageBox box(nullptr, text, BaseMessageBox::kWarning | BaseMessageBox::kOk);
  box.Exec(false);
}

// A queued folder is listed unless a folder queued before it that exists
// holds it: that one stands for both. A folder that could not even be made
// stands for itself. On Linux paths compare with their letter case.
bool Listed(const QVector<FolderEntry>& queued, const FolderEntry& folder) {
  // The slash at the end keeps a mere common beginning from counting as a parent: "/a/bc" does not
  // lie in "/a/b".
  const QString own = folder.path + QLatin1Char('/');
  for (const FolderEntry& entry : queued) {
    if (entry.path == folder.path) return true;
    if (QFileInfo(entry.path).isDir() && own.startsWith(entry.path + QLatin1Char('/'))) return false;
  }
  return false;
}

bool Usable(const FolderEntry& folder) {
  const QFileInfo info(folder.path);
  return info.isDir() && info.isWritable();
}

String DataDirSetting() {
  KwApp* app = KwApp::Get();
  return app ? app->Global().dirData.GetString() : String();
}

}  // namespace

KwDirLocations::KwDirLocations(const String& settingsFileName) : DirLocations(settingsFileName) {}

String KwDirLocations::DirPuzzles() {
  if (rootFound) return puzzlesRoot.path;
  // Set before the search, so a call made during it returns at once, with the path as it stands,
  // instead of searching again.
  rootFound = true;
  String chosen = DataDirSetting();
  if (!chosen.isEmpty() && !QFileInfo(chosen).isDir()) chosen.clear();
  if (!chosen.isEmpty()) {
    puzzlesRoot = FolderEntry(IdNum(RolePuzzlesRoot), String(QDir(chosen).absolutePath()));
    AddReportLine(String("DirPuzzles"), String("User"));
  } else {
    const String common = CommonDataFolder().FullPath();
    FolderEntry entry(IdNum(RolePuzzlesRoot), String(QDir::cleanPath(common + "/Tesselmarquin/Puzzles")));
    (void)CheckFolder(entry, false);
    ReportFolder(entry, String(kShelfFileName));
    puzzlesRoot = entry;
    AddReportLine(String("DirPuzzles"), String("Documents"));
  }
  // Left unchecked: the folder's later users report their own failures.
  if (!QFileInfo(puzzlesRoot.path).isDir()) QDir().mkpath(puzzlesRoot.path);
  return puzzlesRoot.path;
}

String KwDirLocations::WritableDirOr(const String& folder, const String& name) {
  // An empty folder skips the write test and goes straight to the fallback, which is returned even
  // when it could not be made.
  if (!folder.isEmpty() && Dir(folder).IsWritable()) return folder;
  const String fallback(QDir(DataFolder()).absoluteFilePath(name));
  QDir().mkpath(fallback);
  return fallback;
}

DirLocations* KwDirLocations::Make(const AppDefinition& definition) {
  return new KwDirLocations(definition.appName + String(".ini"));
}

String KwDirLocations::ProblemText(const QVector<FolderEntry>& folders) {
  String text = Tr(IdNum(ProblemCode)) + ":\n";
  for (const FolderEntry& folder : folders)
    if (Listed(folders, folder)) text += "* " + folder.path + "\n\n";
  text += "\n\n" + Tr(IdNum(ProblemHint));
  return text;
}

KwDirLocations::ProblemBox KwDirLocations::SetProblemBox(ProblemBox box) {
  const ProblemBox before = problemBox;
  problemBox = box;
  return before;
}

bool KwDirLocations::ReportUnwritableFolders() {
  // A folder put right since its test failed is no longer one to show.
  QVector<FolderEntry> unusable;
  for (const FolderEntry& folder : Pending())
    if (!Usable(folder)) unusable.append(folder);
  if (unusable.isEmpty()) return true;
  // The record names the first unusable folder, while the message can list several. It stays
  // available to ErrorRecord after the box has closed.
  record = Error(IdNum(ProblemCode), unusable.first().path);
  const String text = ProblemText(unusable);
  (problemBox ? problemBox : &ShowInBox)(text);
  // The message was the report.
  record.MarkSeen();
  return false;
}

// An error of the base class goes before the one recorded here.
Error KwDirLocations::ErrorRecord() const { return !LastError().IsOk() ? LastError() : record; }

KwDirLocations* KwDirLocations::Registered() { return dynamic_cast<KwDirLocations*>(DirLocations::Get()); }

bool KwDirLocations::CheckRegistered() {
  KwDirLocations* locations = Registered();
  // Without the game's locations there is nothing to test, and the answer is true.
  return !locations || locations->ReportUnwritableFolders();
}

Error KwDirLocations::RegisteredError() {
  KwDirLocations* locations = Registered();
  return locations ? locations->ErrorRecord() : Error();
}
