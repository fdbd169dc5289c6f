#pragma once
// Runs an external program and captures what it writes.

#include <QtCore/QProcess>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class Process : public QProcess {
 public:
  enum : int { DefaultTimeLimitMs = 60000 };

  Process() : QProcess(nullptr) {}

  // Runs the program with the arguments, each passed as it stands: no shell
  // and no splitting at blanks. 354 with the error output as detail when the
  // program wrote any; 389 with the program as detail when it could not
  // start, crashed or outran the time limit (then it is killed). A negative
  // limit waits without one.
  Error Run(const String& program, const ArrayP<String>& arguments,
            int timeLimitMs = DefaultTimeLimitMs);

  const String& Out() const { return out; }
  const String& Err() const { return err; }

  // The program this platform runs for a program name the code uses:
  // "/usr/bin/open" becomes the desktop's opener.
  static String PlatformProgram(const String& program);

 private:
  String out;
  String err;
};

// The platform layer may show a folder itself; it answers true when it did.
// Until one is installed, the answer is false.
using ShowFolderHook = bool (*)(const String& folder);
void SetPlatformShowFolder(ShowFolderHook hook);
bool PlatformShowFolder(const String& folder);

// Opens the folder of the path (the path itself when it is a folder) in the
// system's file browser; nothing when that folder does not exist.
void ShowInFolder(const String& path);
