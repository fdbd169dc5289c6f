#pragma once
// The process singleton: the first object the program makes and the last it
// frees. It carries the program clock, against which every time-out, due time
// and duration is measured, and the program's random generator.

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <functional>
#include <limits>
#include <memory>

#include "Ze4/sys/RandomGen.h"
#include "Ze4/sys/Screens.h"

class Clock;

class System {
 public:
  // Publishes the object as the one System; the clock starts here.
  System();
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  // The live System, or null before the first and after the last one.
  static System* Get();

  // Milliseconds since the System was made, cut to 32 bits: the count wraps
  // after 2^31 ms (about 24.8 days). 0 while no System exists.
  static qint32 ElapsedMs();
  // Nanoseconds of the same clock; 0 while no System exists.
  static quint64 ElapsedNs();

  // Replaces the program clock by a source of nanoseconds since the start,
  // so that tests step time instead of sleeping. An empty source restores
  // the real clock.
  void SetClockSource(std::function<qint64()> nanos);

  // The program's generator. Draws from several threads go through the free
  // functions below, which hold RandomMutex() for each draw.
  RandomGen& Rng() { return rng; }
  QMutex* RandomMutex() { return &rngMutex; }

  // Hover parameters copy this when they are made.
  int HoverDelayMs() const { return hoverDelayMs; }
  void SetHoverDelayMs(int ms) { hoverDelayMs = ms; }

  // The screens' geometry, primary first (see Screens).
  Screens& ScreenList() { return screens; }
  void ScanScreens() { screens.Scan(); }
  int ScreenCount() const { return screens.Count(); }
  Rect ScreenRect(int n) { return screens.ScreenRect(n); }
  Rect AvailScreenRect(int n) { return screens.AvailScreenRect(n); }
  bool FitOnScreens(Rect& rect, float factor) { return screens.FitOnScreens(rect, factor); }
  static void ShowInFolder(const String& path);

  // The two clocks that can be held (n = 0 or 1; null otherwise). Animations
  // take their time from the first.
  Clock* HeldClock(int n = 0) const;

 private:
  qint64 Nanos() const;

  QElapsedTimer clock;
  std::function<qint64()> clockSource;
  RandomGen rng;
  QMutex rngMutex;
  int hoverDelayMs = 1000;
  Screens screens;
  std::unique_ptr<Clock> heldClocks[2];
};

// A reading of the program clock in milliseconds.
class TimeMark {
 public:
  // With no argument the mark is now.
  explicit TimeMark(qint64 ms = std::numeric_limits<qint64>::max())
      : mark(ms == std::numeric_limits<qint64>::max() ? qint64(System::ElapsedMs()) : ms) {}
  // Milliseconds from the mark to now, also across the wrap of the 32-bit
  // count (see MsBetween in Clock.h).
  qint64 Elapsed() const;
  qint64 Ms() const { return mark; }

  // A mark of a moment that has not come yet: the largest 64-bit value.
  static TimeMark Unset() {
    TimeMark unset(0);
    unset.mark = std::numeric_limits<qint64>::max();
    return unset;
  }
  bool IsUnset() const { return mark == std::numeric_limits<qint64>::max(); }

 private:
  qint64 mark;
};

// Nanosecond timing of requests: NanoMark stores the clock, NanosSince the
// nanoseconds from that reading to now.
void NanoMark(quint64& mark);
quint64 NanosSince(quint64 mark);

// Draws from the program's generator. Without a System they draw from a
// process-wide generator in the same initial state.
int Random(int n);  // Int(|n|) with the sign of n
int RandomRange(int a, int b);
double RandomReal(double a, double b);
int RandomSign(bool withZero);
// Reseeds the program's generator (seed 0: the milliseconds since midnight)
// and throws the first (seed mod 100) + 10 values of Random(1000) away.
// Returns the seed used.
quint64 Randomize(quint64 seed);
// A cheap value in 0..n-1 (n >= 1) from the milliseconds of the time of day.
int RandomFromClock(int n);
