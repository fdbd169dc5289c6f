/*
 * Supplies the options pages with folder and file choosers that forward to Application, held in
 * one set that is created at the first call of Current.
 */
#include "windows/options/OptionsDialogs.h"

#include "Ze4/sys/Dir.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/win/shell/Application.h"

namespace {

OptionsDialogs RealDialogs() {
  OptionsDialogs dialogs;
  dialogs.chooseFolder = [](QWidget* parent, const String& caption, const String& start) {
    return Application::ChooseFolder(Dir(start), parent, caption);
  };
  dialogs.chooseFile = [](QWidget* parent, const String& caption, const String& start, const String& filter) {
    return Application::ChooseFile(FileInfo(start), parent, caption, filter);
  };
  return dialogs;
}

}  // namespace

OptionsDialogs& OptionsDialogs::Current() {
  static OptionsDialogs current = RealDialogs();
  return current;
}

// Assigns into the existing object, so references obtained from Current stay valid.
void OptionsDialogs::Reset() { Current() = RealDialogs(); }
