#pragma once

// The memory segment that tells one running copy of the program from a second
// start. Constructed without a key: nothing is attached until the check runs.
class SharedMemory {
 public:
  SharedMemory() = default;
  ~SharedMemory() = default;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
};
