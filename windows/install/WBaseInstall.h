#pragma once
// The installers' common base: a frameless dialog over the desk window
// with a soft gradient, the fonts and colours of its texts, and the end
// of an installer, which opens the gallery when nothing was installed.
//
// WInstallPuz brings a puzzle file, or the puzzles of a pack or backup
// file, onto a shelf of the player's choice and into the catalogue;
// WInstallPlugin copies an add-on package into the global data folder.
// Both run modal from their constructors and delete themselves on close.

#include <QtGui/QFont>
#include <functional>
#include <memory>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"

class Evn;
class EvnCommand;
class Shelf;

// What the installers reach above their own folder: the gallery opened as
// a shelf chooser, which fills the shelf with the player's choice and
// leaves it empty on cancel.
struct InstallSeams {
  static inline std::function<void(Shelf&)> chooseShelf;
};

class WBaseInstall : public Window {
 public:
  enum : int { kRule = 237, kVersionWord = 313, kOk = 130, kCancel = 131, kHelp = 169, kInstallerOpens = 13586 };

  ~WBaseInstall() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  bool IsInstalled() const { return (flags & 1) != 0; }
  void SetInstalled() { flags |= 1; }
  // Closes the installer with the result; when nothing was installed the
  // gallery opens after it.
  void Finish(int result);

  // Opens the gallery on the path (empty: where it was), or, until there
  // is a gallery, has the start's stand-in open a puzzle.
  static void ShowGallery(const String& path);
  // The program's version as the installers show it: the application's
  // name, the word "Version" and the number.
  static String VersionText();

 protected:
  WBaseInstall();
  // Adds the version label, bottom aligned, to the current layout.
  void AddVersionLabel();
  // Adds the buttons, 32 pixels high, to the current layout: the install
  // button (the default, in the font when one is given), Cancel and, when
  // asked, Help.
  void AddInstallButtons(int installId, QFont* font, bool withHelp);

  std::unique_ptr<QFont> titleFont;
  std::unique_ptr<QFont> textFont;
  std::unique_ptr<QFont> smallFont;
  Color textColor = Color(0, 0, 0, 255);
  Color titleColor = Color(0, 0, 0, 255);
  quint16 flags = 0;
};

// Marks the command handled when the application's command filter lets it
// run, as a window asks; a refused one stays unhandled and gives false.
bool WindowCommandAllowed(EvnCommand& command);

// The gallery's answer to an installed add-on: every registered object
// gets the event in turn, each under a guard, so one that deletes itself
// meanwhile does not break the walk.
void BroadcastEvnGuarded(Evn& event);
