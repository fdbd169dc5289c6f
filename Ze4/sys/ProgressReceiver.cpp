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
  minimum = newMinimum;
  maximum = newMaximum;
}

void ProgressReceiver::AddFraction(float step) {
  value += step;
  Refresh();
}
