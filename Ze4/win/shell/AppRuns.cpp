/*
 * Keeps run counts and a crash marker in the settings. Start raises the marker and ClearRunMarkers
 * lowers it, so a marker still up at the next Start means the run between never ended cleanly.
 * Step records the current activity in the same store, which lets that next Start tell what was
 * going on.
 */
#include "Ze4/win/shell/AppRuns.h"

#include <QtCore/QStringList>

#include "Ze4/win/shell/Settings.h"

AppRuns::AppRuns(const String& keySuffix) : version("1"), keySuffix(keySuffix) {}

AppRuns::~AppRuns() {
  if (!IsCleared()) ClearRunMarkers();
}

void AppRuns::Start(QSettings* settings) {
  QMutexLocker lock(&mutex);
  store = settings;
  if (!store) return;
  if (ReadSettingText(*store, Key("runv")) != version) {
    store->setValue(Key("runs"), 0u);
    store->setValue(Key("reruns"), 0u);
    store->setValue(Key("running"), 0u);
    store->setValue(Key("runv"), QString(version));
    store->sync();
  }
  crashesSeen = 0;
  // After a version change the marker was just reset to 0, so the old version's crash is not
  // counted.
  int running = store->value(Key("running")).toInt();
  if (running != 0) {
    store->setValue(Key("reruns"), store->value(Key("reruns")).toUInt() + 1u);
    ++crashesSeen;
    previousActivity = ReadSettingText(*store, Key("doing"));
    store->remove(Key("doing"));
  }
  store->setValue(Key("running"), 1u);
  reruns = store->value(Key("reruns")).toInt();
  // Only the part before the first comma counts: "12,3" gives run 13, and an absent value gives
  // run 1.
  runs = ReadSettingText(*store, Key("runs")).section(',', 0, 0).toInt() + 1;
  store->setValue(Key("runs"), quint32(runs));
  store->sync();
}

void AppRuns::ClearRunMarkers() {
  QMutexLocker lock(&mutex);
  if (store) {
    store->setValue(Key("running"), 0u);
    store->remove(Key("doing"));
    store->sync();
  }
  flags |= Cleared;
}

void AppRuns::Step(int amount, const String& name) {
  QMutexLocker lock(&mutex);
  if (amount > 0 && !name.isEmpty())
    doing.Add(new String(name));
  else if (doing.Count() > 0)
    doing.Remove(doing.Count() - 1);
  WriteDoing();
}

// The caller must already hold the mutex; locking this non-recursive mutex here again would
// deadlock Step.
void AppRuns::WriteDoing() {
  if (!store) return;
  QStringList names;
  for (int i = 0; i < doing.Count(); ++i) names << *doing.At(i);
  QString joined = names.join("-");
  if (!joined.isEmpty())
    store->setValue(Key("doing"), joined);
  else
    store->remove(Key("doing"));
  store->sync();
}

void AppRuns::AddRuns(int n) {
  QMutexLocker lock(&mutex);
  runs += n;
  if (store) store->setValue(Key("runs"), quint32(runs));
}
