/*
 * Keeps one process-wide count of holders per canonical path, guarded by a single mutex. Enter
 * adds one and remembers its key, Leave takes it off again under that same key, and RunIfAlone
 * does its work only while the count is exactly one.
 */
#include "puzzle/files/PuzzleFileGuard.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace {

struct Registry {
  QMutex mutex;
  QHash<QString, int> readers;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Two spellings of one file (a link, a relative path) count as one.
QString Canonical(const String& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

void PuzzleFileHold::Enter(const String& path) {
  // Leave locks the same non-recursive mutex, so it must run before the lock below is taken.
  Leave();
  const QString key = Canonical(path);
  if (key.isEmpty()) return;
  Registry& registry = TheRegistry();
  QMutexLocker lock(&registry.mutex);
  ++registry.readers[key];
  held = key;
}

void PuzzleFileHold::Leave() {
  if (held.IsEmpty()) return;
  Registry& registry = TheRegistry();
  QMutexLocker lock(&registry.mutex);
  auto it = registry.readers.find(held);
  if (it != registry.readers.end() && --it.value() <= 0) registry.readers.erase(it);
  held = String();
}

int PuzzleFileHold::OthersHolding() const {
  if (held.IsEmpty()) return 0;
  Registry& registry = TheRegistry();
  QMutexLocker lock(&registry.mutex);
  return registry.readers.value(held, 0) - 1;
}

bool PuzzleFileHold::RunIfAlone(const std::function<void()>& work) const {
  if (held.IsEmpty()) return false;
  Registry& registry = TheRegistry();
  QMutexLocker lock(&registry.mutex);
  if (registry.readers.value(held, 0) != 1) return false;
  // The lock is still held here, so an Enter on another thread waits; work that itself calls Enter
  // or Holders would deadlock.
  work();
  return true;
}

int PuzzleFileHold::Holders(const String& path) {
  const QString key = Canonical(path);
  Registry& registry = TheRegistry();
  QMutexLocker lock(&registry.mutex);
  return registry.readers.value(key, 0);
}
