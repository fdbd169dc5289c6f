/*
 * Fails at once, returning the path inside the error and writing nothing.
 */
#include "gallery/Backup.h"

Error WriteBackup(const String& options, const String& path, const String& name) {
  Q_UNUSED(options);
  Q_UNUSED(name);
  return Error(IdNum(ErrBackupUnavailable), path);
}
