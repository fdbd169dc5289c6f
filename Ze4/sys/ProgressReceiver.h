#pragma once
// The receiver of a long operation's progress: the operation stores a value
// (in units of a range) and a text, and the receiver shows them in its
// Refresh (a busy cursor, a progress window, the list of running
// operations). File copies report through it, so it lives with the core
// library.

#include "Ze4/sys/String.h"

class ProgressReceiver {
 public:
  explicit ProgressReceiver(void* owner = nullptr) : owner(owner) {}
  ProgressReceiver(const ProgressReceiver&) = delete;
  ProgressReceiver& operator=(const ProgressReceiver&) = delete;

  virtual void SetFraction(float value);
  virtual void SetFractionText(float value, const String& text);
  virtual void SetText(const String& text);
  // Shows the stored value and text.
  virtual void Refresh() = 0;

  // Stores the range the value counts in, [0, newMinimum] when newMaximum
  // is -1; nothing is shown anew.
  void SetRange(int newMinimum, int newMaximum);
  // Adds to the count of things found, and shows it.
  void AddCount(int n);
  // Back to nothing done: no value, no count, no text, the first flag clear.
  void Reset();
  int Count() const { return count; }
  void AddFraction(float step);
  // Long loops call it once per step, so that the receiver keeps up.
  void Pulse() { Refresh(); }

  float Value() const { return value; }
  const String& Text() const { return text; }
  int Minimum() const { return minimum; }
  int Maximum() const { return maximum; }

  // A walk that may take long tests the stop request between its steps;
  // whoever shows its progress (a cancel button) raises it.
  void ClearStop() { flags &= quint16(~kStopRequested); }
  ProgressReceiver& SetStop(bool on) {
    flags = on ? quint16(flags | kStopRequested) : quint16(flags & ~kStopRequested);
    return *this;
  }
  bool IsStopped() const { return (flags & kStopRequested) != 0; }

 protected:
  // Receivers are never deleted through this interface.
  ~ProgressReceiver() = default;

  enum : quint16 { kStopRequested = 0x1 };

  void* owner;
  int minimum = 0;
  int maximum = 0;
  float value = 0;
  int count = 0;
  String text;
  quint16 flags = 0;
};
