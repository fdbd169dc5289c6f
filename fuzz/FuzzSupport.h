#pragma once
// What several fuzz targets share: one Qt application on the offscreen
// platform, made once before the first input, with the framework's error
// reports and Qt's log output silenced so that only sanitizer reports and
// crashes reach the fuzzer's output; and helpers that turn the fuzzer's bytes
// into the framework's types.
//
// A target includes this header once, in its only source file:
//   extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
//     ze4fuzz::InitGui(argc, argv);   // or InitCore for targets without Qt GUI
//     return 0;
//   }

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/sys/LsanSuppressions.h"
#include "Ze4/sys/String.h"

namespace ze4fuzz {

// A failing Error is the reader's normal answer to bad input: it is marked as
// reported so it never asks for a box, and nothing is printed.
inline void SilentReport(ErrorData& record, const String&) { record.SetFlag(ErrorData::Reported); }

inline void SilentMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  // A fatal message ends the run as Qt would, and the fuzzer keeps the input.
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "qFatal: %s\n", text.toLocal8Bit().constData());
    std::abort();
  }
}

inline void Silence() {
  SetErrorReporter(SilentReport);
  if (qEnvironmentVariableIsEmpty("ZE4_FUZZ_VERBOSE")) qInstallMessageHandler(SilentMessages);
}

// The argument vector handed to Qt must outlive the application.
inline char** QtArgs(int* argc) {
  static char name[] = "fuzz";
  static char* args[] = {name, nullptr};
  *argc = 1;
  return args;
}

// The application is never destroyed: the fuzzer leaves through exit(), after
// which Qt's own globals are gone and a destructor run then would crash. A
// static pointer keeps it reachable, so it is no leak either.
//
// A QCoreApplication for readers that need only the core library.
inline void InitCore(int*, char***) {
  static int qtArgc = 0;
  static char** qtArgv = QtArgs(&qtArgc);
  static QCoreApplication* app = nullptr;
  if (app) return;
  app = new QCoreApplication(qtArgc, qtArgv);
  Silence();
}

// A QGuiApplication on the offscreen platform: fonts, images and painting work
// without a display.
inline void InitGui(int*, char***) {
  static int qtArgc = 0;
  static char** qtArgv = QtArgs(&qtArgc);
  static QGuiApplication* app = nullptr;
  if (app) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app = new QGuiApplication(qtArgc, qtArgv);
  Silence();
}

// The fuzz bytes as raw bytes (copied: the fuzzer's buffer is read-only).
inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

// The fuzz bytes read as UTF-8; invalid sequences become replacement characters.
inline String Text(const uint8_t* data, size_t size) {
  return String(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size)));
}

// The fuzz bytes read as UTF-16 (pairs of bytes, little-endian), which reaches
// every code unit including lone surrogates and NUL.
inline String Utf16Text(const uint8_t* data, size_t size) {
  QString s;
  s.reserve(static_cast<int>(size / 2));
  for (size_t i = 0; i + 1 < size; i += 2) s.append(QChar(ushort(data[i] | (data[i + 1] << 8))));
  return String(s);
}

// Takes bytes from the front of the input, for targets that need a few control
// values before the text they read.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data(data), size(size) {}
  bool Empty() const { return size == 0; }
  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // The rest as UTF-8 text.
  String RestText() const { return Text(data, size); }
  QByteArray RestBytes() const { return Bytes(data, size); }
  const uint8_t* Data() const { return data; }
  size_t Size() const { return size; }

 private:
  const uint8_t* data;
  size_t size;
};

// A check of the target's own: a broken round trip is a finding like a crash.
// A path for the named file in a folder of the run's own, removed at the end.
inline QString TempPath(const QString& name) {
  static QTemporaryDir folder;
  return folder.filePath(name);
}

// Points the home and the XDG data and configuration folders into the run's
// own folder, for targets whose readers find or make the program's folders.
inline void UseOwnHome() {
  const QString home = TempPath(QStringLiteral("home"));
  QDir().mkpath(home);
  qputenv("HOME", QFile::encodeName(home));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
}

// Writes the bytes as the whole file; false when they could not all be written.
inline bool WriteInput(const QString& path, const QByteArray& bytes) {
  QFile raw(path);
  if (!raw.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return raw.write(bytes) == bytes.size();
}

#define ZE4_FUZZ_CHECK(cond, what)                                              \
  do {                                                                         \
    if (!(cond)) {                                                             \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
      std::abort();                                                            \
    }                                                                          \
  } while (0)

}  // namespace ze4fuzz
