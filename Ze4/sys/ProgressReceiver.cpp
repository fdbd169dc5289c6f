/*
 * Stores what a running operation reports and has the subclass show each new value, text or count
 * through Refresh, while SetRange and Reset only store and wait for the next Refresh.
 */
#include "Ze4/sys/ProgressReceiver.h"

void ProgressReceiver::SetFraction(float fraction) {
  value = fraction;
  Refresh();
}

void ProgressReceiver::SetFractionText(float fraction, const String& newText) {
  value = fraction;
  text = newText;
  Refresh();
}

void ProgressReceiver::SetText(const String& newText) {
  text = newText;
  Refresh();
}

void ProgressReceiver::SetRange(int newMinimum, int newMaximum) {
  if (newMaximum == -1) {
    minimum = 0;
    maximum = newMinimum;
    return;
  }
  minimum = newMinimum;
  maximum = newMaximum;
}

void ProgressReceiver::AddCount(int n) {
  count += n;
  Refresh();
}

void ProgressReceiver::Reset() {
  value = 0;
  count = 0;
  text.clear();
  // Only kStopRequested goes; the range stays too.
  flags = quint16(flags & ~1u);
}

void ProgressReceiver::AddFraction(float step) {
  value += step;
  Refresh();
}
