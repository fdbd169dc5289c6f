#include "Ze4/sys/System.h"

#include "Ze4/sys/Process.h"

#include <QtCore/QTime>
#include <atomic>

#include "Ze4/sys/Clock.h"
#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/Mutex.h"

namespace {
std::atomic<System*> theSystem{nullptr};

// Stands in for the program's generator while no System exists (static
// initialisers, tests that make none), so a draw never needs a null check.
struct Fallback {
  RandomGen rng;
  QMutex mutex;
};
Fallback& FallbackRandom() {
  static Fallback fallback;
  return fallback;
}

// Runs f on the program's generator under its lock.
template <class F>
auto Draw(F f) {
  System* system = System::Get();
  QMutex* mutex = system ? system->RandomMutex() : &FallbackRandom().mutex;
  RandomGen& rng = system ? system->Rng() : FallbackRandom().rng;
  MutexLocker lock(mutex, "Random");
  return f(rng);
}
}  // namespace

System::System() {
  clock.start();
  heldClocks[0] = std::make_unique<Clock>();
  heldClocks[1] = std::make_unique<Clock>();
  heldClocks[1]->SetMark(1);
  theSystem.store(this);
}

System::~System() {
  System* self = this;
  theSystem.compare_exchange_strong(self, nullptr);
}

System* System::Get() { return theSystem.load(); }

Clock* System::HeldClock(int n) const { return n == 0 || n == 1 ? heldClocks[n].get() : nullptr; }

qint64 System::Nanos() const { return clockSource ? clockSource() : clock.nsecsElapsed(); }

qint32 System::ElapsedMs() {
  const System* system = Get();
  if (!system) return 0;
  // The low 32 bits, taken as signed: the documented wrap of the program clock.
  return qint32(quint32(quint64(system->Nanos() / 1000000)));
}

quint64 System::ElapsedNs() {
  const System* system = Get();
  return system ? quint64(system->Nanos()) : 0;
}

void System::SetClockSource(std::function<qint64()> nanos) { clockSource = std::move(nanos); }

void NanoMark(quint64& mark) { mark = System::ElapsedNs(); }

quint64 NanosSince(quint64 mark) { return System::ElapsedNs() - mark; }

int Random(int n) {
  return Draw([n](RandomGen& rng) {
    // -n overflows for the smallest int; scale the double instead, which
    // gives the same value as -Int(-n) wherever that fits.
    return n >= 0 ? rng.Int(n) : -int(rng.Uniform() * -double(n));
  });
}

int RandomRange(int a, int b) {
  return Draw([a, b](RandomGen& rng) { return rng.Range(a, b); });
}

double RandomReal(double a, double b) {
  return Draw([a, b](RandomGen& rng) { return rng.Real(a, b); });
}

int RandomSign(bool withZero) {
  return Draw([withZero](RandomGen& rng) { return rng.Sign(withZero); });
}

quint64 Randomize(quint64 seed) {
  if (seed == 0) seed = quint64(Time().MsOfDay());
  Draw([seed](RandomGen& rng) {
    rng.Seed(quint32(seed));
    return 0;
  });
  for (quint64 i = 0, n = seed % 100 + 10; i < n; ++i) Random(1000);
  return seed;
}

int RandomFromClock(int n) {
  if (n < 1) return 0;
  int ms = Time().MsOfDay() % 1000;
  if (n > 1000) ms += Random(n / 1000) * 1000;
  return ms % n;
}

void System::ShowInFolder(const String& path) { ::ShowInFolder(path); }
