#include "platform/MachineIdLookup.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "Ze4/win/shell/Settings.h"

const char* const kMachineIdGroup = "MachineId";
const char* const kMachineIdFallbackKey = "standIn";

namespace {
// The file errors' codes: a file that cannot be found or read, one that
// cannot be written.
constexpr int MissingFileCode = 357;
constexpr int UnwritableFileCode = 360;
constexpr int IdBytesCount = 16;

// The 16 bytes of a machine-id text, or none when it is not one: the file
// holds 32 hexadecimal digits and a line end.
QByteArray IdBytes(const QByteArray& content) {
  const QByteArray text = content.trimmed();
  if (text.size() != 2 * IdBytesCount) return QByteArray();
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return QByteArray();
  }
  return QByteArray::fromHex(text);
}

void Digest(MachineId& record, const QByteArray& bytes) {
  record.id = ByteArray(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
}

// The settings file of the look-ups that run outside the machine-id thread;
// read and written under the lock.
QString lookupSettingsFile;
QSettings::Format lookupSettingsFormat = QSettings::IniFormat;
QMutex lookupSettingsLock;

// The application's settings file that keeps the stand-in: the machine's,
// else the user's; false without an application or settings.
bool AppSettingsFile(QString& file, QSettings::Format& format) {
  Application* application = Application::Get();
  if (!application) return false;
  Settings* store = application->CommonSettings() ? application->CommonSettings() : application->UserSettings();
  if (!store) return false;
  file = store->fileName();
  format = store->format();
  return true;
}

Error LookUpInSystemFiles(MachineId& record, bool) {
  QString file;
  QSettings::Format format;
  {
    QMutexLocker lock(&lookupSettingsLock);
    file = lookupSettingsFile;
    format = lookupSettingsFormat;
  }
  if (file.isEmpty()) return LookUpMachineId(record, MachineIdFiles());
  QSettings store(file, format);
  return LookUpMachineId(record, MachineIdFiles(), store);
}

}  // namespace

QStringList MachineIdFiles() {
  return {QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
}

Error LookUpMachineId(MachineId& record, const QStringList& files) {
  if (record.skip) return Error();
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    // A machine-id file is 33 bytes; more is not one.
    const QByteArray bytes = IdBytes(file.read(64));
    if (bytes.isEmpty()) continue;
    Digest(record, bytes);
    return Error();
  }
  return Error(IdNum(MissingFileCode),
               String("no machine id in " + files.join(QStringLiteral(", "))));
}

Error LookUpMachineId(MachineId& record, const QStringList& files, QSettings& store) {
  Error found = LookUpMachineId(record, files);
  if (found.IsOk() || record.skip) return found;
  found.MarkSeen();
  const QString key = QLatin1String(kMachineIdGroup) + QLatin1Char('/') + QLatin1String(kMachineIdFallbackKey);
  QByteArray bytes = IdBytes(store.value(key).toString().toLatin1());
  if (bytes.isEmpty()) {
    bytes.resize(IdBytesCount);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), IdBytesCount / 4);
    store.setValue(key, QString::fromLatin1(bytes.toHex()));
    store.sync();
  }
  Digest(record, bytes);
  // This run has its id all the same; a later one would make another.
  if (store.status() != QSettings::NoError) return Error(IdNum(UnwritableFileCode), String(store.fileName()));
  return Error();
}

ThreadGetMachineId::ThreadGetMachineId(Object* target, bool skip, const QStringList& files,
                                       const QString& settingsFile, QSettings::Format format)
    : Thread("machineId"), target(target), skip(skip), files(files), settingsFile(settingsFile), format(format) {}

void ThreadGetMachineId::Do() {
  auto* record = new MachineId;
  record->skip = skip;
  record->fetched = true;
  // Not looked at: an unseen failure reaches the player by itself.
  Error result;
  if (settingsFile.isEmpty()) {
    result = LookUpMachineId(*record, files);
  } else {
    // A store of this thread's own on the application's file: settings
    // objects may not be shared between threads.
    QSettings store(settingsFile, format);
    result = LookUpMachineId(*record, files, store);
  }
  PostEvn(new EvnGotMachineId(record), target, Ticks(PostDelayMs));
}

void StartMachineIdThread(bool skip, Object* target) {
  QString file;
  QSettings::Format format = QSettings::IniFormat;
  AppSettingsFile(file, format);
  auto* thread = new ThreadGetMachineId(target, skip, MachineIdFiles(), file, format);
  thread->SetNotifyEnd(true);
  thread->Start(QThread::InheritPriority);
}

void InstallMachineIdLookup() {
  MachineId::SetLookup(&LookUpInSystemFiles);
  Startup().startMachineIdThread = [](Object* receiver) {
    {
      QMutexLocker lock(&lookupSettingsLock);
      AppSettingsFile(lookupSettingsFile, lookupSettingsFormat);
    }
    StartMachineIdThread(false, receiver);
  };
}
