#pragma once
// A watcher of one folder or file that tells a framework object about
// changes, and the event it sends.

#include <QtCore/QFileSystemWatcher>

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/String.h"

class Object;

// Sent at once to a watcher's owner when the watched folder or file changed.
class EvnDirectoryChanged : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnDirectoryChanged(const String& path) : Evn(evnKind), path(path) {}

  String path;
};

class FsWatcher : public QFileSystemWatcher {
 public:
  // Watches path (when not empty) and reports its changes to owner (when
  // given): file changes when isFile, else folder changes. Connected() says
  // whether the report channel was made.
  FsWatcher(Object* owner, const String& path, bool isFile);

  bool Connected() const { return connected; }
  Object* Owner() const { return owner; }

  // While the silence word is not 0 changes are not announced.
  quint64 Silence() const { return silence; }
  void SetSilence(quint64 word) { silence = word; }

  // Stops watching every folder and file.
  void Clear();

 private:
  void Announce(const QString& path);

  Object* owner;
  quint64 silence = 0;
  bool connected = false;
};
