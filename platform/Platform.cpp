/*
 * Turns the kernel release text into three numbers and hands folders and mails to the desktop's
 * own programs through Qt. The only state kept here is the wake-lock flag, which no system call
 * follows.
 */
#include "platform/Platform.h"

#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QSysInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <atomic>

#include "Ze4/sys/Process.h"

namespace {
std::atomic<bool> wakeLock{false};
}  // namespace

namespace Platform {

void OsVersion(int* major, int* minor, int* patch) {
  VersionOfRelease(QSysInfo::kernelVersion(), major, minor, patch);
}

void VersionOfRelease(const QString& release, int* major, int* minor, int* patch) {
  const QStringList parts = release.split(QLatin1Char('.'));
  int* out[3] = {major, minor, patch};
  for (int i = 0; i < 3; ++i) {
    if (!out[i]) continue;
    int value = 0;
    // A release with fewer parts, such as "6.1", leaves the missing ones at 0.
    if (i < parts.size()) {
      const QString& part = parts.at(i);
      // Stopping once the value reaches 100000 keeps it below 1000000, so int cannot overflow:
      // "1234567" is read as far as 123456 and then stored as 100000.
      for (int k = 0; k < part.size() && part.at(k).isDigit() && value < 100000; ++k)
        value = value * 10 + part.at(k).digitValue();
    }
    *out[i] = qMin(value, 100000);
  }
}

void SetWakeLock(bool on) { wakeLock.store(on); }

bool WakeLockRequested() { return wakeLock.load(); }

bool ShowInFolder(const String& folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }

QStringList MailCommand(const String& subject, const String& body, const String& attachment) {
  return QStringList{QStringLiteral("xdg-email"), QStringLiteral("--subject"), subject, QStringLiteral("--body"),
                     body, QStringLiteral("--attach"), attachment};
}

bool OpenMail(const String& subject, const String& body, const String& attachment) {
  QStringList command = MailCommand(subject, body, attachment);
  // MailCommand puts the program first; what remains is the argument list. True from startDetached
  // means the program started, not that a mail was sent.
  const QString program = command.takeFirst();
  return QProcess::startDetached(program, command);
}

void InstallHooks() { SetPlatformShowFolder(&ShowInFolder); }

}  // namespace Platform
