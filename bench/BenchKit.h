#pragma once
// For the benchmarks: the memory high-water mark of the process (reset it,
// run, read it), an offscreen application for the code that needs one, and
// a camera-sized picture with detail everywhere.

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Ze4/sys/CmdLine.h"

namespace benchkit {

// An offscreen application unless one runs already. It can hold widgets, so
// that every benchmark of one run can share it, the board's among them.
inline std::unique_ptr<QGuiApplication> MakeApp() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "ze4_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return nullptr;
  return std::make_unique<QApplication>(argc, argv);
}

// A picture with detail everywhere, so that a decoder has real work.
inline QImage CameraLikePicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) row[x] = qRgb((x * 255) / width, (y * 255) / height, (x ^ y) & 0xFF);
  }
  return picture;
}

// A "Vm...:" line of /proc/self/status, in KiB; -1 when it is missing.
inline long StatusKiB(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  const size_t keyLength = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, keyLength) == 0) {
      value = std::strtol(line + keyLength, nullptr, 10);
      break;
    }
  std::fclose(f);
  return value;
}

inline bool ResetPeak() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool written = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && written;
}

// The memory high-water mark of one measured stretch: made just before the
// work, it hands what malloc keeps back and resets the kernel's mark.
class PeakMeter {
 public:
  PeakMeter() {
    malloc_trim(0);
    marked = ResetPeak();
    before = StatusKiB("VmRSS:");
  }
  // The mark since the meter was made, in MiB; -1 when the kernel gives none.
  double PeakMiB() const {
    const long peak = StatusKiB("VmHWM:");
    return marked && peak >= 0 ? double(peak) / 1024.0 : -1;
  }
  // The same above the resident size at the start: what the work needed.
  double GrowthMiB() const {
    const long peak = StatusKiB("VmHWM:");
    return marked && before >= 0 && peak >= 0 ? double(peak - before) / 1024.0 : -1;
  }
  double BeforeMiB() const { return before < 0 ? -1 : double(before) / 1024.0; }

 private:
  bool marked = false;
  long before = -1;
};

// The command line of an offscreen desk application made next, its
// settings and data kept in the folder.
inline std::unique_ptr<CmdLine> DeskCommandLine(const QTemporaryDir& root) {
  for (const char* key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"})
    qputenv(key, QFile::encodeName(root.filePath(QString::fromLatin1(key))));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "ze4_bench";
  static char* argv[] = {name, nullptr};
  return std::make_unique<CmdLine>(argc, argv);
}

}  // namespace benchkit
