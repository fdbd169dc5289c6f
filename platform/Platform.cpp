#include "platform/Platform.h"

#include <QtCore/QStringList>
#include <QtCore/QSysInfo>
#include <atomic>

namespace {
std::atomic<bool> wakeLock{false};
}  // namespace

namespace Platform {

void OsVersion(int* major, int* minor, int* patch) {
  // The kernel release reads like "6.1.0-13-amd64": the leading digits of
  // each of its first three dot-separated parts.
  const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
  int* out[3] = {major, minor, patch};
  for (int i = 0; i < 3; ++i) {
    if (!out[i]) continue;
    int value = 0;
    if (i < parts.size()) {
      const QString& part = parts.at(i);
      for (int k = 0; k < part.size() && part.at(k).isDigit() && value < 100000; ++k)
        value = value * 10 + part.at(k).digitValue();
    }
    *out[i] = value;
  }
}

void SetWakeLock(bool on) { wakeLock.store(on); }

bool WakeLockRequested() { return wakeLock.load(); }

}  // namespace Platform
