#pragma once
// Holding the calling thread to one processor for a while, so that the
// worker pool, which takes one worker per processor the caller may use,
// runs a job on the caller alone.

#include <sched.h>

namespace proctest {

class OneProcessor {
 public:
  OneProcessor() {
    CPU_ZERO(&before);
    held = sched_getaffinity(0, sizeof(before), &before) == 0;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int k = 0; k < CPU_SETSIZE; ++k)
      if (held && CPU_ISSET(k, &before)) {
        CPU_SET(k, &one);
        break;
      }
    held = held && sched_setaffinity(0, sizeof(one), &one) == 0;
  }
  ~OneProcessor() {
    if (held) sched_setaffinity(0, sizeof(before), &before);
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

  // Whether the thread is held (and is let go at the end).
  bool held = false;

  // The processors the calling thread may use now.
  static int Usable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
  }

 private:
  cpu_set_t before;
};

}  // namespace proctest
