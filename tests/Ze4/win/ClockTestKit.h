#pragma once
// For one test: the program clock stands still until the test moves it, so
// delays are stepped instead of waited for. The real clock comes back when
// the scope ends.

#include <QtCore/QtGlobal>
#include <memory>

#include "Ze4/sys/System.h"

namespace testclock {

class ClockScope {
 public:
  ClockScope() {
    if (!System::Get()) own = std::make_unique<System>();
    System::Get()->SetClockSource([this] { return nowMs * 1000000; });
  }
  ~ClockScope() { System::Get()->SetClockSource(nullptr); }
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;

  void Advance(qint64 ms) { nowMs += ms; }

 private:
  qint64 nowMs = 5000;
  std::unique_ptr<System> own;
};

}  // namespace testclock
