#include "Ze4/win/shell/FsWatcher.h"

#include "Ze4/obj/Object.h"

EvnKind EvnDirectoryChanged::evnKind;

FsWatcher::FsWatcher(Object* owner, const String& path, bool isFile)
    : QFileSystemWatcher(nullptr), owner(owner) {
  if (!path.isEmpty()) addPath(path);
  if (!owner) return;
  // The owner's signal receiver is the context, so a dying owner takes the
  // connection with it and no change reaches a freed object.
  auto announce = [this](const QString& changed) { Announce(changed); };
  const QMetaObject::Connection made =
      isFile ? connect(this, &QFileSystemWatcher::fileChanged, &owner->dealer, announce)
             : connect(this, &QFileSystemWatcher::directoryChanged, &owner->dealer, announce);
  connected = bool(made);
}

void FsWatcher::Announce(const QString& path) {
  if (silence != 0 || !owner) return;
  EvnDirectoryChanged event{String(path)};
  SendEvn(event, owner);
}

void FsWatcher::Clear() {
  const QStringList watched = directories() + files();
  for (const QString& path : watched) removePath(path);
}
