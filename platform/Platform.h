#pragma once
// Small services of the operating system.

namespace Platform {

// The running system's version (on Linux the kernel release); a part that
// cannot be read is 0. Null pointers are skipped.
void OsVersion(int* major, int* minor, int* patch);
// Keeps the system awake or lets it sleep. Linux offers no call for it
// here, so nothing happens; the last request is remembered.
void SetWakeLock(bool on);
bool WakeLockRequested();

}  // namespace Platform
