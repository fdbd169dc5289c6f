#pragma once
// The folder and file dialogs the options pages open. Each is a replaceable
// function, so that a test chooses without a real dialog; an empty answer is
// a cancelled dialog.

#include <functional>

#include "Ze4/sys/String.h"

class QWidget;

struct OptionsDialogs {
  // An existing folder, folders only shown, starting in start.
  std::function<String(QWidget* parent, const String& caption, const String& start)> chooseFolder;
  // One existing file of the filter; start is a file or a folder.
  std::function<String(QWidget* parent, const String& caption, const String& start, const String& filter)> chooseFile;

  // The dialogs in use; the real ones until a test puts in its own.
  static OptionsDialogs& Current();
  // Back to the real dialogs.
  static void Reset();
};
