#pragma once
// One test's world for the game's settings: the shared test application
// with INI files of its own as the user and the common settings, written
// beforehand when the test gives their text, and a fixed defaults seed. A
// watcher hears the change notices that reach the application. Everything
// goes back when the scope ends.

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#if defined(ZE4_TEST_KWAPP)
#include "tests/app/KwTestApp.h"
#elif defined(ZE4_TEST_DESK_WORLD)
// The game's settings under the desk's application (the areas above the desk).
#include "tests/board/DeskTestApp.h"
#else
#include "tests/Ze4/win/TestApp.h"
#endif

namespace apptest {

#if defined(ZE4_TEST_KWAPP)
using FreshWorldApp = kwtest::FreshKwApp;
using WorldApp = kwtest::KwTestApp;
#elif defined(ZE4_TEST_DESK_WORLD)
using FreshWorldApp = testapp::FreshOf<desktest::DeskTestApp>;
using WorldApp = desktest::DeskTestApp;
#else
using FreshWorldApp = testapp::FreshApp;
using WorldApp = testapp::TestApp;
#endif

class SettingsWorld : public Object {
 public:
  explicit SettingsWorld(qint32 seed = 0, const QByteArray& userIni = QByteArray())
      : registration(this) {
    if (!userIni.isEmpty()) {
      QFile file(dir.filePath("user.ini"));
      if (file.open(QIODevice::WriteOnly)) file.write(userIni);
    }
    user.reset(new Settings(dir.filePath("user.ini"), true));
    common.reset(new Settings(dir.filePath("common.ini"), true));
    std::swap(user, App().UserSettingsSlot());
    std::swap(common, App().CommonSettingsSlot());
    oldSeed = App().defaultsSeed;
    App().defaultsSeed = seed;
  }
  ~SettingsWorld() override {
    App().defaultsSeed = oldSeed;
    std::swap(user, App().UserSettingsSlot());
    std::swap(common, App().CommonSettingsSlot());
  }
  SettingsWorld(const SettingsWorld&) = delete;
  SettingsWorld& operator=(const SettingsWorld&) = delete;

  // An object that keeps the ids of the change notices sent to it.
  class Listener : public Object {
   public:
    long Event(Evn& event) override {
      if (event.kind != EvnCtlChanged::evnKind) return 0;
      heard << static_cast<EvnCtlChanged&>(event).id.Get();
      return 1;
    }
    QList<int> heard;
  };

  void HandlerEvent(Evn& event) override {
    if (event.kind != EvnCtlChanged::evnKind) return;
    auto& changed = static_cast<EvnCtlChanged&>(event);
    if (!changed.control) changes << changed.id.Get();
  }

  WorldApp& App() { return fresh.App(); }
  QSettings& User() { return *App().UserSettings(); }
  QSettings& Common() { return *App().CommonSettings(); }

  // What a later run finds in the user's file: only what reached the disk.
  // Settings objects of one process share what they hold of a file, synced
  // or not, so the file is read through a copy under a name of its own.
  QVariant FileValue(const QString& key) const { return OnDisk()->value(key); }
  bool FileHas(const QString& key) const { return OnDisk()->contains(key); }
  QStringList FileKeys() const { return OnDisk()->allKeys(); }
  QStringList FileGroupKeys(const QString& group) const {
    std::unique_ptr<QSettings> file = OnDisk();
    file->beginGroup(group);
    return file->childKeys();
  }
  QStringList CommonKeys() const {
    QSettings file(dir.filePath("common.ini"), QSettings::IniFormat);
    return file.allKeys();
  }

  FreshWorldApp fresh;
  QTemporaryDir dir;
  QList<int> changes;

 private:
  GlobalPreHandler registration;
  std::unique_ptr<Settings> user;
  std::unique_ptr<Settings> common;
  qint32 oldSeed = 0;

  std::unique_ptr<QSettings> OnDisk() const {
    const QString copy = dir.filePath(QString("disk%1.ini").arg(++copies));
    QFile::copy(dir.filePath("user.ini"), copy);
    return std::unique_ptr<QSettings>(new QSettings(copy, QSettings::IniFormat));
  }
  mutable int copies = 0;
};

}  // namespace apptest
