/*
 * Finds the common data folder and proves by writing a probe file that a folder is usable.
 * CheckFolder is the centre: it first shows problems that had to wait, then creates missing levels
 * if asked, probes, and either reports a failure at once or stores it in the pending list.
 * Reporting goes through the replaceable services, which fall back to the application's translator
 * and the shell's error box. Separately, ReportFolder collects diagnostic lines without probing
 * anything.
 */
#include "Ze4/win/shell/DirLocations.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <atomic>
#include <mutex>

#include "Ze4/sys/File.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/ErrorBox.h"
#include "Ze4/win/shell/Translator.h"

const char* const DirLocations::ProbeName = "test.tmp";

namespace {

std::atomic<DirLocations*> first{nullptr};
// One flag for the process, not per object: the object whose Folder() runs first does the check,
// and a failure lands in its lists.
std::once_flag commonFolderChecked;
DirLocations::Services services;

// Until the shell has its own look-up, the application's table answers.
String Translate(IdNum id) {
  if (services.translate) return services.translate(id);
  const Application* application = Application::Get();
  if (!application || !application->GetTranslator()) return String();
  TrContext context;
  context.appName = Application::AppName(application, false);
  return TranslateWith(application->GetTranslator(), id, TrParms(), context);
}

// Makes the folder with its missing parents. Each level made here loses
// other-write whatever the umask allows, so no other account can plant files
// where the program looks for its own.
Error MakeFolderChain(const String& path) {
  const QString target = QDir(path).absolutePath();
  // Collected before mkpath, since afterwards every level exists and the new ones could not be
  // told apart. With /a present and /a/b/c wanted, the list becomes /a/b, /a/b/c; the permissions
  // of /a stay untouched.
  QStringList missing;
  for (QString up = target; !QFileInfo::exists(up); up = QFileInfo(up).absolutePath()) {
    missing.prepend(up);
    // The parent of a root is the root itself, so a missing drive would keep the loop going
    // forever.
    if (QFileInfo(up).isRoot()) break;
  }
  if (!QDir().mkpath(target)) return Error(372, String(target));
  for (const QString& level : missing)
    QFile::setPermissions(level, QFile::permissions(level) & ~QFileDevice::WriteOther);
  return Error();
}

}  // namespace

DirLocations::Services DirLocations::SetServices(const Services& replacement) {
  // Handing back the old set lets a caller restore it afterwards.
  const Services previous = services;
  services = replacement;
  return previous;
}

DirLocations::DirLocations(const String& settingsFileName) : settingsFileName(settingsFileName) {
  DirLocations* none = nullptr;
  first.compare_exchange_strong(none, this);
}

DirLocations::~DirLocations() {
  DirLocations* self = this;
  // Clears the slot only when this object holds it; destroying a later object leaves the first one
  // registered.
  first.compare_exchange_strong(self, nullptr);
}

DirLocations* DirLocations::Get() { return first.load(); }

String DirLocations::DataFolder() { return Folder(); }

String DirLocations::Folder() {
  StdDirParms parms;
  parms.orgSubFolder.Set(true);
  const String path = CommonDataFolder(parms).FullPath();
  std::call_once(commonFolderChecked,
                 [&] { (void)CheckFolder(FolderEntry(RoleCommonData, path), false); });
  return path;
}

bool DirLocations::ReportPending() { return true; }

bool DirLocations::MayShowNow() const {
  if (deferReports) return false;
  if (services.hasTranslator) return services.hasTranslator();
  const Application* application = Application::Get();
  return application && application->GetTranslator();
}

QVector<FolderEntry> DirLocations::Pending() const {
  // Callers walk the copy, so no lock is held while a message box is open.
  MutexLocker lock(pending.Mutex());
  return QVector<FolderEntry>(pending);
}

Error DirLocations::Probe(const String& folder) {
  const QString path = QDir(folder).absoluteFilePath(QLatin1String(ProbeName));
  // A probe left behind is removed first and the new one made exclusively:
  // in a folder that others can write, a planted link must not lead the
  // probe byte into another file.
  const QFileInfo old(path);
  // exists() follows links and is false for a dangling one, hence the separate isSymLink() test.
  if ((old.exists() || old.isSymLink()) && !QFile::remove(path)) return Error(366, String(path));
  QFile probe(path);
  if (!probe.open(QIODevice::ReadWrite | QIODevice::NewOnly))
    return Error(359, String(path + "\n" + probe.errorString()));
  Error result;
  if (probe.write("1", 1) != 1) result = Error(360, String(path));
  probe.close();
  // Left unchecked on purpose: a probe that cannot be removed reaches the
  // user by itself.
  File(path).Remove();
  return result;
}

bool DirLocations::CheckFolder(const FolderEntry& folder, bool create) {
  if (MayShowNow()) {
    for (const FolderEntry& entry : Pending()) ReportFolderProblem(entry);
  }
  // Reset before the early return: false with an OK LastError() means the folder is missing and
  // creation was not requested.
  lastError = Error();
  if (!create && !QFileInfo(folder.path).isDir()) return false;

  Error failure;
  if (create) failure = MakeFolderChain(folder.path);
  if (failure.IsOk()) failure = Probe(folder.path);
  if (failure.IsOk()) return true;

  failure.MarkSeen();
  if (MayShowNow()) {
    ReportFolderProblem(folder);
  } else {
    MutexLocker lock(pending.Mutex());
    bool known = false;
    // Repeated failures of the same path are queued once; entries stay queued after being shown,
    // and the reported list prevents a second message.
    for (const FolderEntry& entry : pending) known = known || entry.path == folder.path;
    if (!known) pending.Add(folder);
  }
  lastError = failure;
  return false;
}

void DirLocations::ReportFolderProblem(const FolderEntry& folder) {
  // The test runs one way: after "/data/game" was reported, "/data" stays silent, but
  // "/data/game/x" is still shown.
  for (int i = 0; i < reported.Count(); ++i)
    if (reported.At(i)->startsWith(folder.path, Qt::CaseInsensitive)) return;
  Error problem(ProblemCode, String(Translate(ProblemCode) + ":\n\n" + folder.path));
  const String message(problem.Text() + "\n\n" + Translate(ProblemHint));
  if (services.showMessage)
    services.showMessage(message);
  else
    SysErrorBox(message);
  problem.MarkSeen();
  reported.Add(folder.path);
}

void DirLocations::AddReportLine(const String& key, const String& value) {
  reportLines.append(qMakePair(key, value));
}

void DirLocations::AddReportLine(const String& key, qint64 value) {
  AddReportLine(key, String::FromInt(value));
}

void DirLocations::ReportFolder(FolderEntry& folder, const String& fileName) {
  // Cleared first so that a reused entry does not keep an old true when the folder is gone.
  folder.filePresent = false;
  const QDir dir(folder.path);
  if (!dir.exists()) {
    AddReportLine(String("Dir " + folder.path), String("NOT Exists"));
    return;
  }
  AddReportLine(String("Dir " + folder.path), String("Exists"));
  const String file(QDir(dir.absolutePath()).absoluteFilePath(fileName));
  const bool exists = QFileInfo::exists(file);
  AddReportLine(String("File " + file), String(exists ? "Exists" : "NOT Exists"));
  folder.filePresent = exists;
}
