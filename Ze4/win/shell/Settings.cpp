/*
 * Opens the program's two settings stores, a common INI file and a per-user one, and gives free
 * functions that read, write, list and remove their entries. Most of these work on any QSettings
 * and join group and key into one path, so entries written by group can also be read by full key.
 * On top of them sit switches whose defaults come from a seed, time stamps, numbered debug entries
 * and a marker file in the documents folder. The marker's answer is cached in the caller's object,
 * while the debug entry counter is shared by the whole process.
 */
#include "Ze4/win/shell/Settings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <atomic>

#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/sys/TextScrambler.h"

namespace {

// An empty group leaves the key at the top level; "defs" and "x" give "defs/x".
String InGroup(const String& group, const String& key) {
  return group.isEmpty() ? key : String(group + "/" + key);
}

// Other accounts may read what we make but never write it.
void DropOtherWrite(const QString& path) {
  QFile::setPermissions(path, QFile::permissions(path) & ~QFileDevice::WriteOther);
}

const char* const TimeFormat = "yyyyMMddHHmmsszzz";

}  // namespace

Settings::Settings(const String& organisation, const String& application, bool userScope,
                   bool iniFormat)
    : QSettings(iniFormat ? QSettings::IniFormat : QSettings::NativeFormat,
                userScope ? QSettings::UserScope : QSettings::SystemScope, organisation,
                application) {
  // With fallbacks on, QSettings would answer a missing key from organisation-wide or system-wide
  // settings, and contains would report keys this store does not hold.
  setFallbacksEnabled(false);
}

Settings::Settings(const String& filePath, bool iniFormat)
    : QSettings(filePath, iniFormat ? QSettings::IniFormat : QSettings::NativeFormat) {
  setFallbacksEnabled(false);
}

Error OpenCommonSettings(const String& commonFolder, const String& appName,
                         std::unique_ptr<Settings>& store) {
  // Keeps the first failure only. The store is created even when an error is returned.
  Error result;
  QDir folder(commonFolder);
  if (!folder.exists()) {
    // Each level made here loses other-write, whatever the umask allows.
    QStringList missing;
    // Must run before mkpath, after which no level is missing any more. With /a present and /a/b/c
    // wanted, it collects /a/b and then /a/b/c.
    for (QString up = folder.absolutePath(); !QFileInfo::exists(up);
         up = QFileInfo(up).absolutePath())
      missing.prepend(up);
    if (folder.mkpath(".")) {
      for (const QString& level : missing) DropOtherWrite(level);
    } else {
      result = Error(372, String(folder.absolutePath()));
    }
  }
  String path(folder.absoluteFilePath(appName + ".ini"));
  store.reset(new Settings(path, true));
  // Only a file made here gets these permissions (owner and group write, others read); an existing
  // file keeps its own.
  if (!QFileInfo::exists(path)) {
    QFile file(path);
    if (file.open(QIODevice::ReadWrite)) {
      file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                          QFileDevice::ReadOther);
      file.close();
    } else if (result.IsOk()) {
      result = Error(372, path);
    }
  }
  return result;
}

std::unique_ptr<Settings> OpenUserSettings(const String& organisation, const String& appName) {
  return std::unique_ptr<Settings>(new Settings(organisation, appName, true, false));
}

Value ReadSettingValue(QSettings& store, const String& key) {
  return Value(store.value(key, QVariant()));
}

Value ReadSetting(QSettings& store, const String& group, const String& key) {
  return ReadSettingValue(store, InGroup(group, key));
}

void WriteSetting(QSettings& store, const String& group, const String& key, const Value& value) {
  store.setValue(InGroup(group, key), value.variant);
}

void SetSettingValue(QSettings& store, const String& key, const QVariant& value) {
  store.setValue(key, value);
}

void RemoveSetting(QSettings& store, const String& key) { store.remove(key); }

void SyncSettings(QSettings& store) { store.sync(); }

bool HasSetting(QSettings& store, const String& group, const String& key) {
  return store.contains(InGroup(group, key));
}

// Takes the lowest free number from 1 up, so gaps are refilled: with 1 and 3 present the new key
// is 2.
String AppendNumberedSetting(QSettings& store, const String& group, const Value& value) {
  int n = 1;
  while (HasSetting(store, group, String(QString::number(n)))) ++n;
  String key(QString::number(n));
  WriteSetting(store, group, key, value);
  return key;
}

// Names come back relative to the group, those in nested groups as "sub/key", and are appended to
// what the list already holds.
void ReadSettingKeys(QSettings& store, const String& group, QStringList& keys) {
  store.beginGroup(group);
  keys += store.allKeys();
  store.endGroup();
}

void ReadSettingGroups(QSettings& store, const String& group, QStringList& groups) {
  store.beginGroup(group);
  groups += store.childGroups();
  store.endGroup();
}

// An empty key removes the whole group, as QSettings defines it.
void RemoveGroupKey(QSettings& store, const String& group, const String& key) {
  store.beginGroup(group);
  store.remove(key);
  store.endGroup();
}

String ReadSettingText(QSettings& store, const String& key) {
  QVariant v = store.value(key);
  // Unquoted INI text with commas, such as a,b, is read as a list; joining restores the text.
  if (v.type() == QVariant::StringList) return String(v.toStringList().join(","));
  return String(v.toString());
}

String ReadSettingText(QSettings& store, const String& group, const String& key) {
  return ReadSettingText(store, InGroup(group, key));
}

String SettingsFileName(QSettings& store) { return String(store.fileName()); }

int DefaultSwitch(QSettings& common, qint32 seed, int bit, const String& key) {
  // A "!!!" key carries its own answer and touches no settings: "!!!1" gives 1, "!!!" alone gives
  // 0.
  if (key.startsWith("!!!")) return key.size() > 3 ? key.mid(3, 1).toInt() : 0;
  // A negative seed inverts every bit of its magnitude. Seed -5 has magnitude 5 (binary 101), so
  // bit 0 gives 0 and bit 1 gives 1.
  bool invert = seed < 0;
  // The magnitude as unsigned, so the lowest seed has one too.
  quint32 m = invert ? quint32(0) - quint32(seed) : quint32(seed);
  int d = (m >> (quint32(bit) % 32u)) & 1u ? 1 : 0;
  if (invert) d = 1 - d;
  if (key.isEmpty()) return d;
  // The first request stores the computed default; from then on the stored value wins, even if the
  // seed changes.
  if (!HasSetting(common, String("defs"), key)) {
    WriteSetting(common, String("defs"), key, Value(QVariant(QString::number(d))));
    return d;
  }
  return ReadDefaultSwitch(common, key);
}

int ReadDefaultSwitch(QSettings& common, const String& key) {
  return common.value(InGroup(String("defs"), key)).toInt();
}

void WriteLastTime(QSettings& store, const String& key) {
  DateTime now(true);
  WriteSetting(store, String("LastTime"), key, Value(QVariant(now.toString(TimeFormat))));
}

TimeMark ReadLastTime(QSettings& store, const String& key) {
  String text = ReadSettingText(store, String("LastTime"), key);
  QDateTime then = QDateTime::fromString(text, TimeFormat);
  // A missing or unreadable stamp gives a zero mark; otherwise the mark is built from the
  // milliseconds elapsed since the stamp.
  if (text.isEmpty() || !then.isValid()) return TimeMark(0);
  return TimeMark(then.msecsTo(DateTime::Current()));
}

namespace {
std::atomic<int> debugInfoCount{0};
}

void RecordDebugInfo(QSettings& store, const String& a, const String& b) {
  // The first entry of a process clears the group left by an earlier run, and numbering restarts
  // at 0.
  if (debugInfoCount.load() == 0) store.remove("DebugInfo");
  int n = debugInfoCount.fetch_add(1);
  WriteSetting(store, String("DebugInfo"), String(QString::number(n)),
               Value(QVariant(QString(a + "-" + b))));
  store.sync();
}

void RecordDebugInfo(QSettings& store, const QByteArray& a, const QByteArray& b) {
  RecordDebugInfo(store, String(QString::fromUtf8(a)), String(QString::fromUtf8(b)));
}

const qint32 DefaultDeveloperLock = 0x5a3c9e17;

qint32 DeveloperLockNumber(QSettings* store) {
  if (!store) return DefaultDeveloperLock;
  bool ok = false;
  // A missing or non-numeric entry leaves ok false, so the default is used, as for a null store.
  const qint32 number = store->value("developerLock").toInt(&ok);
  return ok ? number : DefaultDeveloperLock;
}

namespace {
String MarkerPath(const String& documentsFolder) {
  return String(documentsFolder + "/" + UnscrambleLiteral(StoredLiterals::DeveloperMarkerFile));
}
}  // namespace

bool HasDeveloperMarker(DeveloperMarker& marker, const String& documentsFolder,
                        qint32 lockNumber) {
  // The file is examined once per marker object, and a negative answer is kept too. Later calls
  // ignore a changed file or a different lock number.
  if (marker.lookedUp) return marker.present;
  marker.lookedUp = true;
  marker.present = false;
  String path = MarkerPath(documentsFolder);
  if (!QFileInfo(path).isFile()) return false;
  Settings file(path, true);
  marker.present = file.value("0").toInt() == lockNumber;
  return marker.present;
}

bool WriteDeveloperMachineId(DeveloperMarker& marker, const String& documentsFolder,
                             const String& machineHex, qint32 lockNumber) {
  if (!HasDeveloperMarker(marker, documentsFolder, lockNumber)) return false;
  marker.machineText = machineHex;
  Settings file(MarkerPath(documentsFolder), true);
  file.setValue("1", QString(machineHex));
  file.sync();
  return true;
}
