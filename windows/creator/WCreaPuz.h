#pragma once
// The first window of the puzzle creator: it explains the ways of making a
// puzzle from a picture and starts two of them, one picture chosen in a
// file dialog and a mystery puzzle from a random unused JPEG under a folder
// the player chooses. The picture found opens the creator's editing desk,
// whose broadcast closes this window. It runs modal from its constructor
// and deletes itself when it closes.
//
// "CreatedMystery.dat" in the puzzles root lists the pictures that mystery
// puzzles were made from, one absolute path a line, oldest first; a
// picture listed there is not picked again.

#include <QtGui/QFont>
#include <functional>
#include <memory>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"

class KwImage;

class WCreaPuz : public Window, public ProgressReceiver {
 public:
  enum : int {
    // Controls and commands.
    IdTitle = 100000,
    CmdClose = 131,
    CmdHelp = 169,
    CmdOpenImage = 13568,
    CmdMystery = 13577,
    CmdCancelSearch = 13578,
    IdStatus = 13579,
    CmdNewDesk = 13585,
    CmdNewInstaller = 13586,
    // Texts.
    TextHeading = 13558,
    TextWayDrop = 13559,
    TextWayClipboard = 13565,
    TextClipboardHow = 13566,
    TextWayFile = 13567,
    TextFileCaption = 13569,
    TextWayMystery = 13575,
    TextStatusIdle = 13576,
    TextSearching = 13580,
    TextFolder = 13581,
    TextAllUsed = 13582,
    TextNoneFound = 13583,
  };
  enum : quint16 { FlagSearching = 0x1 };
  // A picture for a mystery puzzle is larger than this each way.
  static constexpr int kMinMysterySide = 600;
  // The status line follows the walk at most this often.
  static constexpr int kStatusEveryMs = 200;

  // The dialogs the window opens, which tests answer: the picture file to
  // open (empty: none chosen), the folder to search (empty: none) and the
  // warning that no picture was found. Empty ones are the system's.
  struct Dialogs {
    std::function<String(QWidget* parent, const String& caption, const String& folder, const String& filter)> openFile;
    std::function<String(QWidget* parent, const String& caption, const String& folder)> chooseFolder;
    std::function<void(AWindow* parent, const String& text)> warn;
  };
  static Dialogs& Hooks();

  // Fills the desk's creator and editing-desk hooks.
  static void Install();

  // Runs modal; a title stands first on the page, a command is posted to
  // the window before it shows.
  WCreaPuz(Window* parent, const String& title, int command);
  ~WCreaPuz() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;
  void SetFractionText(float value, const String& text) override;
  void Refresh() override;

  // A random picture under the folder not yet used for a mystery puzzle,
  // more than 600 pixels each way, with its path; null when there is none
  // (after a warning) or the search was stopped.
  KwImage* PickRandomImage(const String& folder, String& path);
  // Shows the text on the status line at once.
  void SetStatus(const String& text);
  bool IsSearching() const { return (searchFlags & FlagSearching) != 0; }
  int BusyCount() const { return busy; }

  // The list of pictures used for mystery puzzles.
  static FileInfo CreatedMysteryFile();
  static bool IsMysteryUsed(const String& path);
  // Whether the list file (one path a line, as "CreatedMystery.dat") names
  // the same picture as the path; a list that cannot be read names none.
  static bool IsListed(const String& listFile, const String& path);

 private:
  void Build(const String& title);
  void OpenImage();
  void StartMystery();
  void ResetSearch();
  // Whole folder tree, the folder first; no symbolic link is followed.
  bool CollectFolders(const String& folder, ArrayP<String>& folders);

  std::unique_ptr<QFont> itemFont;
  std::unique_ptr<QFont> headingFont;
  Color itemColor = Color(0, 0, 0, 255);
  int busy = 0;
  quint16 searchFlags = 0;
};

// Appends the path to "CreatedMystery.dat", which it makes when missing.
Error AddCreatedMystery(const String& path);
