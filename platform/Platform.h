#pragma once
// Small services of the operating system.

#include <QtCore/QStringList>

#include "Ze4/sys/String.h"

namespace Platform {

// The running system's version (on Linux the kernel release); a part that
// cannot be read is 0. Null pointers are skipped.
void OsVersion(int* major, int* minor, int* patch);
// The version a kernel release text such as "6.1.0-13-amd64" gives: the
// leading digits of each of its first three dot-separated parts.
void VersionOfRelease(const QString& release, int* major, int* minor, int* patch);
// Keeps the system awake or lets it sleep. Linux offers no call for it
// here, so nothing happens; the last request is remembered.
void SetWakeLock(bool on);
bool WakeLockRequested();
// Opens the folder in the desktop's file browser through Qt's desktop
// services; false when the desktop could not, and the framework then tries
// its own way.
bool ShowInFolder(const String& folder);
// The desktop's mail program with a new message: subject, body and the
// file attached. It stands in for the system's mail link, which cannot
// carry an attachment on Linux: the program and its arguments, each
// passed as it stands (no shell, no quoting by hand).
QStringList MailCommand(const String& subject, const String& body, const String& attachment);
// Starts that command detached; false when the mail program could not be
// started.
bool OpenMail(const String& subject, const String& body, const String& attachment);
// Plugs the show-in-folder hook into the framework; the program entry
// calls it once.
void InstallHooks();

}  // namespace Platform
