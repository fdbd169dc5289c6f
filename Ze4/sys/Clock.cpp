#include "Ze4/sys/Clock.h"

namespace {
qint64 ProgramNow() { return qint64(System::ElapsedMs()); }
}  // namespace

// The hold is timed on the crossings of the depth over 0, so a hold begun
// or ended by a step larger than one is timed too, from its own start.
void Clock::Step(int amount, const String& name) {
  const qint32 before = depth;
  depth += amount;
  if (before > 0 && depth <= 0)
    accumulated += MsBetween(start, ProgramNow());
  else if (before <= 0 && depth > 0)
    start = ProgramNow();
}

TimeMark Clock::Now() const { return TimeMark(MsBetween(accumulated, depth > 0 ? start : ProgramNow())); }

// Here rather than beside the class, so that every difference of program
// clock readings goes through the one wrap-safe subtraction.
qint64 TimeMark::Elapsed() const { return MsBetween(mark, System::ElapsedMs()); }
