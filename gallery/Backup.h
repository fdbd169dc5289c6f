#pragma once
// The backup of the player's saved games.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

enum : int { ErrBackupUnavailable = 19111 };

// Writes a backup of the saved games; empty options, path and name mean
// the defaults. This build has no backup writer and fails with
// ErrBackupUnavailable.
Error WriteBackup(const String& options = {}, const String& path = {}, const String& name = {});
