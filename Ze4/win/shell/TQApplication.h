#pragma once
// The Qt application that is also a framework object: the one QApplication
// of the process. Its Object part receives the Qt connections the
// application makes.

#include <QtWidgets/QApplication>
#include <atomic>

#include "Ze4/obj/Object.h"

class TQApplication : public QApplication, public Object {
 public:
  // Built on the argument count and vector of the command-line record; the
  // record must exist first (a placeholder command line stands in when it
  // does not).
  TQApplication();
  ~TQApplication() override;

  // Above 0 while a guarded processEvents runs.
  int QtEventNesting() const { return qtEventNesting.load(); }

 protected:
  // Called on the main thread for every change of the clipboard.
  virtual void ClipboardChanged() {}

  std::atomic<int> qtEventNesting{0};
};
