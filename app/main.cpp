// Program entry of the game. Until the game's own application class exists,
// a small shell application shows what the framework can do so far.

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/sys/LsanSuppressions.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/shell/Language.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "app/ShellApp.h"
#include "image/paint/ImagePaint.h"

int main(int argc, char** argv) {
  // The language choice, the translator loader and the translated error
  // texts plug into the shell before the application exists.
  InstallLanguageSupport();
  // Scaled and converting picture draws go through the painter, and icon
  // descriptions in pictures are drawn by the icon code.
  PlugImagePainter();
  InstallIconHooks();
  // Qt signals of controls, menus, timers and the clipboard become events.
  InstallSignalBridge();
  // The start-up questions of the shell (another copy runs, a folder
  // cannot be written) are asked with the framework's boxes.
  InstallMessageBoxes();
  return RunProgram(argc, argv, &ShellApp::Create);
}
