#pragma once
// The memory high-water mark of the process, for the benchmarks that report
// what one run needs: reset it, run, read it.

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace benchmem {

// A "Vm...:" line of /proc/self/status, in KiB; -1 when it is missing.
inline long StatusKiB(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  const size_t keyLength = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, keyLength) == 0) {
      value = std::strtol(line + keyLength, nullptr, 10);
      break;
    }
  std::fclose(f);
  return value;
}

inline bool ResetPeak() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool written = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && written;
}

}  // namespace benchmem
