#pragma once
// The progress window: a small dialog that a long operation on the main
// thread gets as its progress receiver. It shows a message, a bar, an
// optional status line and an optional Cancel button, shows itself at the
// latest two seconds after it was laid out, and lets the application handle
// its events at every refresh so that it stays responsive meanwhile.
//
// The operation owns the window: it builds it, reports to it and deletes it
// when it ends. Nothing else deletes it, not even the user closing it, which
// only counts as a cancel request where the window offers Cancel.

#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/window/Window.h"

class Label;
class ProgressBar;

class WProgress : public Window, public ProgressReceiver {
 public:
  enum : int { kBarId = 253, kMessageId = 254, kStatusId = 255, kCancelId = 131 };

  // The receiver counts in the range (minimum, maximum); (0, 0) leaves the
  // bar alone until a range is set.
  WProgress(Object* parent, int minimum, int maximum);
  ~WProgress() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The message and the options are read by BuildLayout: set them first.
  void SetMessage(const String& text) { message = text; }
  void SetCancelButton(bool on) { cancelButton = on ? 1 : 0; }
  void SetWindowModal(bool on) { windowModal = on ? 1 : 0; }
  void SetPercentageText(bool on) { percentageText = on ? 1 : 0; }
  void SetStatusLine(bool on) { statusLine = on ? 1 : 0; }
  void BuildLayout();
  // Shows the window in the middle of the first screen, its size kept.
  void ShowCentred();

  // Shows the text in the status line at once, the bar as it is; without a
  // status line the text is only kept.
  void SetText(const String& text) override;
  // Shows the window once its delay has passed, moves the bar and lets the
  // application handle what is pending.
  void Refresh() override;

  // Set by Cancel (or a close request when the window has Cancel); the
  // operation polls it and decides.
  bool IsCancelRequested() const { return (cancelRequested & 1) != 0; }

 private:
  String message;
  quint16 cancelButton = 0;
  quint16 windowModal = 0;
  quint16 percentageText = 0;
  quint16 statusLine = 0;
  quint16 cancelRequested = 0;
  quint16 shown = 0;
  TimeMark startTime;
  int delay = 2000;
  ProgressBar* bar = nullptr;
  Label* status = nullptr;
};
