#pragma once
// The two settings stores and the keyed operations every part reads and
// writes its own keys through. Fallbacks are off, so a missing key is never
// looked up in another scope or in the organisation-wide file.

#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <memory>

#include "Ze4/obj/Value.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/System.h"

class Settings : public QSettings {
 public:
  Settings(const String& organisation, const String& application, bool userScope, bool iniFormat);
  Settings(const String& filePath, bool iniFormat);
};

// The common settings: one INI file for all users of the machine, in the
// given common data folder, named after the application. The folder and the
// file are made when missing; what is made is readable by everybody but
// writable only by its owner and group, so no other account can plant
// settings for the program.
Error OpenCommonSettings(const String& commonFolder, const String& appName,
                         std::unique_ptr<Settings>& store);

// The user settings: per user, in the platform's native store.
std::unique_ptr<Settings> OpenUserSettings(const String& organisation, const String& appName);

// --- Plain access; a key inside a group is "group/key" ---
Value ReadSettingValue(QSettings& store, const String& key);
Value ReadSetting(QSettings& store, const String& group, const String& key);
void WriteSetting(QSettings& store, const String& group, const String& key, const Value& value);
void SetSettingValue(QSettings& store, const String& key, const QVariant& value);
void RemoveSetting(QSettings& store, const String& key);
void SyncSettings(QSettings& store);
bool HasSetting(QSettings& store, const String& group, const String& key);
// Writes the value under the first number n = 1, 2 ... not yet in the group;
// answers n as text.
String AppendNumberedSetting(QSettings& store, const String& group, const Value& value);
void ReadSettingKeys(QSettings& store, const String& group, QStringList& keys);
void ReadSettingGroups(QSettings& store, const String& group, QStringList& groups);
void RemoveGroupKey(QSettings& store, const String& group, const String& key);
// A list of texts comes back joined with ","; a missing key gives "".
String ReadSettingText(QSettings& store, const String& key);
String ReadSettingText(QSettings& store, const String& group, const String& key);
String SettingsFileName(QSettings& store);

// --- Per-installation default switches, kept in the group "defs" ---
// A key "!!!d..." answers the digit d and stores nothing. Otherwise bit `bit`
// of the seed decides (a negative seed inverts the answer); the first answer
// for a key is stored and every later call answers the stored value.
int DefaultSwitch(QSettings& common, qint32 seed, int bit, const String& key);
int ReadDefaultSwitch(QSettings& common, const String& key);

// --- Time stamps in the group "LastTime" ---
void WriteLastTime(QSettings& store, const String& key);
// Milliseconds from the stored moment to now; 0 when missing or unreadable.
TimeMark ReadLastTime(QSettings& store, const String& key);

// --- Debug information in the group "DebugInfo" ---
// The first call in the process clears the group; each call adds "a-b" under
// the next number and syncs.
void RecordDebugInfo(QSettings& store, const String& a, const String& b);
void RecordDebugInfo(QSettings& store, const QByteArray& a, const QByteArray& b);

// --- The developer marker file in the documents folder ---
// The file's name is the stored literal "DeveloperMarkerFile"; it holds a
// number under key "0" that must equal the lock number, and once written the
// machine text under key "1". It is looked up once per process (per record).
struct DeveloperMarker {
  bool lookedUp = false;
  bool present = false;
  String machineText;
};
// The lock number the marker must hold unless a setting gives another.
extern const qint32 DefaultDeveloperLock;
// The lock number in force: the "developerLock" setting of the store when it
// holds a number, else DefaultDeveloperLock.
qint32 DeveloperLockNumber(QSettings* store);
bool HasDeveloperMarker(DeveloperMarker& marker, const String& documentsFolder,
                        qint32 lockNumber = DefaultDeveloperLock);
// When the marker is present, stores the machine text under key "1".
bool WriteDeveloperMachineId(DeveloperMarker& marker, const String& documentsFolder,
                             const String& machineHex, qint32 lockNumber = DefaultDeveloperLock);
