// The diagnostics report: what a player copies out of the debug window when
// reporting a problem. Account names and settings that hold a key are
// shown masked, since the report is meant to be passed on.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Process.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/HiRes.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/StdDirs.h"
#include "Ze4/win/window/DebugWindow.h"
#include "app/KwApp.h"

namespace {

constexpr const char* kMask = "********";

String RectText(const Rect& r) { return String("%1,%2,%3,%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height); }

// Whether the file could be written, made when missing and removed again;
// an existing file is opened for appending and left as it was.
Error ProbeWritable(const String& path) {
  const bool existed = QFileInfo::exists(path);
  QFile file(path);
  if (!file.open(existed ? QIODevice::Append : QIODevice::WriteOnly))
    return Error(IdNum(KwApp::ErrNotWritable), file.errorString());
  file.close();
  if (!existed) file.remove();
  return Error();
}

String FolderProbeFile(const String& folder) { return QDir(folder).filePath(QStringLiteral("nada.tmp")); }

void AppendSettingsSection(WDebug& window, QSettings* settings, const char* title, const char* unwritable) {
  window.AddLine(String(title) + (settings ? SettingsFileName(*settings) : String()));
  if (settings && settings->isWritable()) {
    const String file = SettingsFileName(*settings);
    Error probe = ProbeWritable(file);
    if (!probe.IsOk()) {
      window.AddLine("********UNWRITABLE (2) " + probe.Text());
      probe.MarkSeen();
    } else if (!KwApp::SettingsWriteTest(*settings)) {
      window.AddLine(String("********WRITE FAILED ********"));
    }
  } else {
    window.AddLine(String(unwritable));
  }
  window.AddLine(String());
}

void AppendSettingsValues(WDebug& window, QSettings* settings, const char* title) {
  window.AddLine(String(title));
  if (!settings) return;
  const QStringList keys = settings->allKeys();
  for (const QString& key : keys) {
    const String value = KwApp::IsSecretSetting(key) ? String(kMask) : ReadSettingText(*settings, key);
    window.AddLine(String("%1=%2").arg(key, value));
  }
}

}  // namespace

String KwApp::diagnosticsFileTool = String("file");
int KwApp::diagnosticsToolLimitMs = 10000;

bool KwApp::IsSecretSetting(const String& key) {
  // Account names identify the player; keys, passwords and tokens open
  // something. Either kind stays out of a report that is passed on.
  if (key.startsWith(QLatin1String("Account/"), Qt::CaseInsensitive)) return true;
  const String name = key.section(QLatin1Char('/'), -1).toLower();
  return name.endsWith(QLatin1String("key")) || name.contains(QLatin1String("pass")) ||
         name.contains(QLatin1String("token")) || name.contains(QLatin1String("secret"));
}

bool KwApp::SettingsWriteTest(QSettings& settings) {
  const String file = SettingsFileName(settings);
  const QSettings::Format format = settings.format();
  const int r = Random(65535);
  // The test uses the key "test": a value the player had there goes back
  // afterwards, pass or fail, so the test leaves the settings as they were.
  QVariant before;
  bool had = false;
  {
    QSettings first(file, format);
    had = first.contains(QStringLiteral("test"));
    if (had) before = first.value(QStringLiteral("test"));
    first.setValue(QStringLiteral("test"), r);
    first.sync();
  }
  QThread::msleep(100);
  bool ok = false;
  {
    QSettings second(file, format);
    ok = second.value(QStringLiteral("test")).toInt() == r && second.status() == QSettings::NoError;
    if (had)
      second.setValue(QStringLiteral("test"), before);
    else
      second.remove(QStringLiteral("test"));
    second.sync();
  }
  // The application's own object still holds what it read before.
  settings.sync();
  return ok;
}

void KwApp::ShowDiagnostics() {
  if (!debugWindow) debugWindow = new WDebug(nullptr);
  WDebug& window = *static_cast<WDebug*>(debugWindow.data());
  window.AddHtml(String());

  window.AddLine(String("--- Diagnostics ---"));
  window.AddLine("mid:" + machineId.HexText());
  System* system = System::Get();
  const Rect screen = system ? system->ScreenRect(0) : Rect();
  const Rect available = system ? system->AvailScreenRect(0) : Rect();
  window.AddLine(String("Screen: %1, AvlScrn: %2").arg(RectText(screen), RectText(available)));
  window.AddLine(ScaleHiRes(Scaling()));
  if (Services().osVersion) {
    int major = 0, minor = 0, patch = 0;
    Services().osVersion(&major, &minor, &patch);
    window.AddLine(String("Os vers: %1.%2.%3").arg(major).arg(minor).arg(patch));
  } else {
    window.AddLine(String("Os vers: unknown"));
  }
  const String exe = QCoreApplication::applicationFilePath();
  window.AddLine(String("Exe dir: %1  Current Path:%2 ").arg(QCoreApplication::applicationDirPath(), QDir::homePath()));
  window.AddLine("Exe vers: " + VersionNumber::ToText(version, VersionParms()));

  Process tool;
  ArrayP<String> arguments;
  arguments.Add(exe);
  // The tool lies outside the program; a hung one must not hang the report.
  // A failure reaches the player when the unseen result goes.
  const Error ran = tool.Run(diagnosticsFileTool, arguments, diagnosticsToolLimitMs);
  window.AddLine("Mac file:" + (ran.IsOk() ? tool.Out() : String()));

  DirLocations* locations = DirLocations::Get();
  window.AddLine("FS:DirGlobal: " + (locations ? locations->DataFolder() : String()));
  StdDirParms documents;
  window.AddLine("Sys:UserDocs: " + DocumentsFolder(documents));
  window.AddLine("root: " + QDir::rootPath());
  const String puzzles = Services().dirPuzzles ? Services().dirPuzzles() : String();
  window.AddLine("Puzzles::" + (puzzles.isEmpty() ? String("unknown") : puzzles));
  if (!puzzles.isEmpty()) {
    Error probe = ProbeWritable(FolderProbeFile(puzzles));
    if (!probe.IsOk()) window.AddLine("********UNWRITABLE " + probe.Text());
    probe.MarkSeen();
  }
  window.AddLine(String());
  window.AddLine(String());

  AppendSettingsSection(window, CommonSettings(), "Global settings: ", "********UNWRITABLE ***********");
  AppendSettingsSection(window, UserSettings(), "User settings: ", "********UNWRITABLE********");

  if (game && game->IsPlaying()) {
    window.AddLine(String("---------------- PUZZLE -----------------"));
    window.AddLine("File: " + game->PuzzleFile());
    const String saved = game->SavedGameFile();
    window.AddLine("Save: " + saved);
    Error probe = ProbeWritable(saved);
    if (!probe.IsOk()) window.AddLine("********UNWRITABLE " + probe.Text());
    probe.MarkSeen();
  }

  AppendSettingsValues(window, CommonSettings(), "--- GSetts ---");
  AppendSettingsValues(window, UserSettings(), "--- USetts ---");

  window.show();
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
  window.setFocus();
}
