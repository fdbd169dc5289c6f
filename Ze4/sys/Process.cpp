/*
 * Runs an external program to its end and collects its output, and opens folders in the desktop's
 * file manager. Both take the program name through PlatformProgram, and a registered hook gets the
 * first chance to show a folder.
 */
#include "Ze4/sys/Process.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <atomic>

namespace {
std::atomic<ShowFolderHook> showFolderHook{nullptr};
}

void SetPlatformShowFolder(ShowFolderHook hook) { showFolderHook.store(hook); }

bool PlatformShowFolder(const String& folder) {
  // Loaded once, so the pointer tested is the one called.
  ShowFolderHook hook = showFolderHook.load();
  return hook ? hook(folder) : false;
}

void ShowInFolder(const String& path) {
  const QFileInfo info(path);
  const String folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  if (!QFileInfo(folder).isDir()) return;
  if (PlatformShowFolder(folder)) return;
  QProcess::startDetached(Process::PlatformProgram("/usr/bin/open"),
                          QStringList{QDir::toNativeSeparators(folder)});
}

String Process::PlatformProgram(const String& program) {
  if (program == QLatin1String("/usr/bin/open")) return String("xdg-open");
  return program;
}

Error Process::Run(const String& program, const ArrayP<String>& arguments, int timeLimitMs) {
  out.clear();
  err.clear();
  QStringList args;
  for (int i = 0; i < arguments.Count(); ++i) args << *arguments.At(i);

  start(PlatformProgram(program), args, QIODevice::ReadWrite);
  // The limit counts for the start and for the run separately.
  bool finished = waitForStarted(timeLimitMs) && waitForFinished(timeLimitMs);
  if (!finished && state() != QProcess::NotRunning) {
    kill();
    // The killed process has to end before its remaining output is read below.
    waitForFinished(-1);
  }
  finished = finished && exitStatus() == QProcess::NormalExit;

  out = String(readAllStandardOutput());
  err = String(readAllStandardError());
  if (!finished) {
    err += program;
    return Error(389, program);
  }
  // The exit code plays no part: text on standard error alone makes a finished run return 354.
  if (!err.isEmpty()) return Error(354, err);
  return Error();
}
