#pragma once
// The puzzle folders of one test: the data folder and the secondary shelves
// folder in temporary folders of their own, under the game's application.

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "tests/TestFiles.h"
#include "tests/app/AppTestKit.h"

namespace folderstest {

class FolderWorld {
 public:
  FolderWorld() {
    App().Global().dirData.SetValue(Value(String(data.path())));
    App().User().secondaryDirShelves.SetValue(Value(String()));
  }
  ~FolderWorld() {
    App().Global().dirData.SetValue(Value(String()));
    App().User().secondaryDirShelves.SetValue(Value(String()));
  }
  KwApp& App() { return world.App(); }
  QString Data() const { return QDir::cleanPath(data.path()); }
  void UseSecondary(const QString& path) { App().User().secondaryDirShelves.SetValue(Value(String(path))); }
  void UseData(const QString& path) { App().Global().dirData.SetValue(Value(String(path))); }

  apptest::SettingsWorld world;
  QTemporaryDir data;
};

// A shelf folder with its shelf file, holding the title when one is given.
inline QString MakeShelf(const QString& root, const QString& name, const QString& title = QString()) {
  const QString folder = root + "/" + name;
  QDir().mkpath(folder);
  ze4test::WriteFile(folder + "/kwshelf.dat", QByteArray());
  if (!title.isEmpty()) {
    QSettings file(folder + "/kwshelf.dat", QSettings::IniFormat);
    file.setValue("title", title);
  }
  return folder;
}

}  // namespace folderstest
