// Settings files from any bytes: the INI store the common settings and the
// developer marker use, and the keyed reads over it. Every key read is
// written into a fresh store, and that store's file read again must give the
// same keys with the same texts.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/sys/TextScrambler.h"
#include "Ze4/win/shell/Settings.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Keys of letters, digits and a few marks in groups. Qt's INI format has
// quirks of its own for other keys (a backslash reads as a group separator,
// an empty key is dropped), which are Qt's and not the program's.
bool PlainKey(const QString& key) {
  static const QRegularExpression plain("^[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*$");
  return plain.match(key).hasMatch();
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Qt keeps parsed INI files by path and may not notice a file rewritten
  // within the same second: every input gets names of its own.
  static int run = 0;
  ++run;
  const QString path = ze4fuzz::TempPath(QString("in%1.ini").arg(run));
  const QString copyPath = ze4fuzz::TempPath(QString("copy%1.ini").arg(run));
  const QByteArray bytes = ze4fuzz::Bytes(data, size);
  if (!ze4fuzz::WriteInput(path, bytes)) return 0;

  QStringList keys;
  QStringList texts;
  {
    Settings store{String(path), true};
    for (const QString& key : store.allKeys()) {
      ReadSettingValue(store, String(key));
      if (PlainKey(key)) keys << key;
    }
    keys.sort();
    for (const QString& key : keys) texts << ReadSettingText(store, String(key));
    QStringList groups;
    ReadSettingGroups(store, String(), groups);
    for (const QString& group : groups) {
      QStringList inGroup;
      ReadSettingKeys(store, String(group), inGroup);
    }
    QStringList times;
    ReadSettingKeys(store, String("LastTime"), times);
    for (const QString& key : times) ReadLastTime(store, String(key));
    QStringList switches;
    ReadSettingKeys(store, String("defs"), switches);
    for (const QString& key : switches) ReadDefaultSwitch(store, String(key));
    DeveloperLockNumber(&store);

    Settings copy{String(copyPath), true};
    for (const QString& key : keys) copy.setValue(key, store.value(key));
    copy.sync();
    ZE4_FUZZ_CHECK(copy.status() == QSettings::NoError, "the copy is written");
  }
  {
    Settings again{String(copyPath), true};
    QStringList keysAgain;
    for (const QString& key : again.allKeys())
      if (PlainKey(key)) keysAgain << key;
    keysAgain.sort();
    ZE4_FUZZ_CHECK(keysAgain == keys, "the copy has the same keys");
    for (int i = 0; i < keys.size(); ++i)
      ZE4_FUZZ_CHECK(ReadSettingText(again, String(keys[i])) == texts[i], "the copy has the same texts");
  }

  // The same bytes as the developer marker file.
  const QString documents = ze4fuzz::TempPath(QString("docs%1").arg(run));
  QDir().mkpath(documents);
  ze4fuzz::WriteInput(documents + "/" + UnscrambleLiteral(StoredLiterals::DeveloperMarkerFile), bytes);
  DeveloperMarker marker;
  HasDeveloperMarker(marker, String(documents));
  QDir(documents).removeRecursively();
  QFile::remove(path);
  QFile::remove(copyPath);
  return 0;
}
