#pragma once
// What the board windows and the desk's handler reach above the board: the
// board dialogs, the catalogue, the gallery, the options window, the
// utility windows, the installers, the web client and the puzzle creator
// fill these in. Each stays null until its owner fills it, and the board
// then does without, as each line says; app/PendingSeams.cpp names the
// owner of those that nothing fills yet.

#include <QtCore/QList>
#include <QtCore/QtGlobal>
#include <functional>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/shell/ProgramEntry.h"

class Image;
class Puzzle;
class QWidget;
class VersionNumber;
class WPuz;
class Window;

struct BoardSeams {
  // --- Board dialogs ---
  // The scatter dialog over the active board, the tray options of a window
  // (with the command's parameter), and the background chooser over a
  // parent for a window; none: the dialog does not open.
  static inline void (*openScatterDialog)(WPuz& active) = nullptr;
  static inline void (*openTrayOptions)(WPuz& window, qint64 param) = nullptr;
  static inline void (*openBkgChooser)(QWidget* parent, WPuz& window) = nullptr;
  // The piece filter's dialog over the board for the puzzle; none: the
  // dialog does not open (the puzzle's own answer, a notice).
  static inline void (*openFilterDialog)(Puzzle& puzzle) = nullptr;

  // --- Catalogue and options window ---
  // Whether the catalogue database is open; none: it is.
  static inline bool (*catalogueOpen)() = nullptr;
  // --- Gift puzzles ---
  // The gift player's finished gift opens again as a new game (its saved
  // game file stays the puzzle's); none: the command only ends the
  // animations.
  static inline void (*reopenGift)() = nullptr;
  // The number of open scores pages of the options window; none: 0.
  static inline int (*scoresPagesOpen)() = nullptr;

  // --- Utility windows and the puzzle creator ---
  // Opens the diagnostics window (Shift+Ctrl+D); none: nothing opens.
  static inline void (*openDebugInfo)() = nullptr;
  // The crop rectangle of the puzzle being made, in picture coordinates,
  // which the mini image shows; none: the whole picture.
  static inline Rect (*makingCropRect)() = nullptr;
};

// What the handler asks of the desk window, its bars and the subsystems
// above the desk (gallery, options, creator, installers, folders, help)
// and of the game's questions; the web client is the DeskWebService below.
// Each is filled by the part that provides it; while one is empty the
// handler does without it as its comment says. Tests put in fakes.
struct DeskHandlerHooks {
  // The desk window; null while there is none.
  std::function<Window*()> deskWindow;
  std::function<bool()> deskMinimised;  // empty: not minimised
  // Restores the desk from the dock or task bar and makes it the active window.
  std::function<void()> bringDeskForward;
  std::function<void()> toggleActionBar;   // command 12453
  std::function<void()> toggleFullScreen;  // command 12522
  std::function<void()> closeDesk;         // the desk's one close
  // The action bar's text (empty: its default) and the tip of a control.
  std::function<void(const String&)> setBarText;
  std::function<String(IdNum)> barTip;
  // The gallery: shown on a path (empty: where it was), hidden.
  std::function<void(const String&)> showGallery;
  std::function<void()> hideGallery;
  // The load dialog on a path; its answer (empty: 130).
  std::function<int(const String&)> openLoad;
  std::function<void(IdNum)> openOptions;                         // on a page
  std::function<void(QWidget*)> openCreator;                      // a new puzzle, no path
  std::function<void(const Image&, const String&)> openEditDesk;  // an image and its path
  std::function<void(const String&)> installPuzzle;               // puzzle, pack or backup
  std::function<void(const String&)> installAddOn;
  std::function<void()> openFolderReport;
  // An add-on package's minimum program version.
  std::function<Error(const String&, VersionNumber*)> addOnMinVersion;
  std::function<String()> puzzleFolder;  // the user's puzzle folder
  std::function<String()> dataFolder;
  std::function<String()> firstFolder;
  // The quit deletes the help object early, through the shell's start-up
  // seam that the help system fills.
  std::function<void()> deleteHelp = [] {
    if (Startup().deleteHelp) Startup().deleteHelp();
  };
  std::function<void()> openZoomDialog;
  std::function<void(const Image&)> openSaveAs;  // with the puzzle's picture
  // Whether to save the game being played; not OK when the player cancels
  // (empty: saves the game when one is played).
  std::function<Error(bool withCancel)> confirmLeaveGame;
  std::function<Error(const String&)> openGift;
  std::function<String(int)> noticeText;
  std::function<void()> diagnosticsReport;
  std::function<void(float)> resizePuzzle;
  // A question on the desk window: text and button mask; the answer.
  std::function<int(const String&, int)> askBox;
  // The clipboard's picture; false when it holds none.
  std::function<bool(Image&)> clipboardImage;
  // The mini image's display mode (empty: 0).
  std::function<int()> miniImageMode;
  // The current puzzle's picture at most the size.
  std::function<void(Image&, const Size&)> puzzlePicture;
  // The open modal windows, oldest first, which may take a file a second
  // start hands over (empty: the framework's visible modal windows among
  // Qt's top-level widgets).
  std::function<QList<Window*>()> topLevelWindows;
  // The puzzle editor window is open (empty: the desk's editor is shown).
  std::function<bool()> editorOpen;
};

// The web client as the desk's handler reaches it: the web command's
// restart, the session's end at the quit and at the desktop's end, and the
// download page a too new add-on offers. The web client implements it and
// installs it (KwAppDesk::SetWebService).
class DeskWebService {
 public:
  virtual ~DeskWebService() = default;
  // The player turned the web service on.
  virtual bool IsEnabled() = 0;
  // The client is there at all.
  virtual bool Exists() = 0;
  virtual void Restart() = 0;
  virtual void EndSession() = 0;
  // Opens the web page "download".
  virtual void OpenDownloadPage() = 0;
};

// No web client: the service is off, and no page opens.
class NullDeskWebService final : public DeskWebService {
 public:
  bool IsEnabled() override { return false; }
  bool Exists() override { return false; }
  void Restart() override {}
  void EndSession() override {}
  void OpenDownloadPage() override {}
};
