#pragma once
// The game's application object: the one framework application of the
// program. It holds the game-wide state that is neither a window nor a game
// (the options, the identity, the mode flags, the accounts, the save macro)
// and answers the framework's start, end, tick, command check and events.
//
// The object really made is the desk application of board/, which derives
// from it. What the application needs of the subsystems above it (the
// current game, the web client's news, the progress notices, the capture
// window) it reaches through the seams declared here, which those
// subsystems fill; while one is empty the application does without it.

#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <memory>

#include "Ze4/obj/Macro.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "Ze4/win/shell/WebUrl.h"
#include "app/CloudAccount.h"
#include "app/graphics/WinId.h"
#include "app/options/GlobalOptions.h"
#include "app/options/UserOptions.h"

class DirLocations;
class EvnCtlChanged;
class GrMenuItems;
class KwOptions;
class Palette;
class QLabel;
class QWidget;
class Window;
class QSettings;

// The application's mode flags; each word uses bit 0.
class KwAppMode : public Parameters {
 public:
  // A mirror board was made on a further monitor.
  quint32 mirrorBoards = 0;
  // The current game's start-up load does nothing: the desk opened or made
  // a game itself and a load still pending must not replace it.
  quint32 skipStartLoad = 0;
  // The program plays a gift puzzle.
  quint32 giftPlayer = 0;
  // The agreement and welcome step of the start runs.
  quint32 firstStart = 0;
  // The puzzle creator plays the puzzle it made for a try.
  quint32 creatorPreview = 0;
  // --- Command handler ---
  // The command line is being processed: file requests wait meanwhile.
  quint32 deferring = 0;
  bool IsDeferring() const { return (deferring & 1) != 0; }
  // The desk took a document, an image or a clipboard request: the start-up
  // does not open its own.
  void SetDocumentTaken() { skipStartLoad |= 1; }

  // --- Bars ---
  // Whether the command may run or appear in this mode; the flags word says
  // who asks (bits 0x2 and 0x10: a bar building its controls).
  bool Allows(IdNum command, quint16 flags) const;
};

// The batch maker's pending task; empty while none is pending.
class MakeTask {
 public:
  bool IsEmpty() const { return task.isEmpty(); }

  String task;
  String second;
  ArrayP<String> texts;
  QStringList container;
  String text;
  quint32 flags = 0;
};

// What the application asks of the game that is open; the puzzle
// subsystem implements it and registers the game it opens.
class CurrentGame {
 public:
  virtual ~CurrentGame() = default;
  virtual bool IsCompleted() const = 0;
  virtual bool HasPieces() const = 0;
  // The game's own copy of the game options.
  virtual KwOptions& OwnOptions() = 0;
  // The score clock's pause count goes up or down by n.
  virtual void PauseScore(int n) = 0;
  virtual void ResumeScore(int n) = 0;
  virtual Error SavePuz(int flags) = 0;
  // A group (an object), or one piece with its group, to a position.
  virtual void MovePiecesTo(Object* group, const PosInWin& position) = 0;
  virtual void MovePieceTo(int piece, const PosInWin& position, float degrees, int option) = 0;
  // The puzzle header's state word; bit 11 marks a puzzle the creator made.
  virtual quint32 HeaderState() const { return 0; }

  // --- Option changes ---
  // Play is on: the game is neither loading nor re-rendering.
  virtual bool IsPlaying() const { return false; }
  // Anchors every group lying at its solution place, or un-anchors all.
  virtual void SetAnchoring(bool on) { (void)on; }
  // Repaints the band of the completion frame and the board when the frame
  // was drawn, is due, or forced.
  virtual void RepaintCompletionFrame(bool forced) { (void)forced; }
  // Rebuilds the picture and the pieces at factor times the scale.
  virtual void Rerender(float factor) { (void)factor; }
  enum : int { RepaintWholeBoard = 0, RepaintBoardClock = 1 };
  // The puzzle file and the saved-game file of the game.
  virtual String PuzzleFile() const { return String(); }
  virtual String SavedGameFile() const { return String(); }
  // The mini score window follows "showScore"; shown, the score is sent.
  virtual void UpdateMiniScore() {}
  virtual void RepaintBoard(int what) { (void)what; }
};

// A puzzle's score record as its web page and the ranking opt-outs need
// it; the puzzle subsystem implements it.
class ScoreEntries {
 public:
  virtual ~ScoreEntries() = default;
  // The entry of the two-letter key in its text form, and in its plain form.
  virtual String EntryText(const char* key) const = 0;
  virtual String EntryPlain(const char* key) const = 0;
  // The title under which the score's puzzle is shown.
  virtual String TitleShown() const = 0;
  // The puzzle header's own opt-out flag.
  virtual void SetOptOut(bool on) { (void)on; }
  // Asks the web service to keep this puzzle's (or every puzzle's) scores
  // out of the rankings, or to take them in again.
  virtual void SendOptOut(bool on, bool allPuzzles) { (void)on, (void)allPuzzles; }
  // Updates the score and sends it now.
  virtual void SendNow() {}
};

// An in-app message for the item store, as the new-version notice makes it.
struct InAppMessage {
  String place;
  IdNum textId;
  String parameter;
  qint64 repeatSeconds = 0;
  // One message for the text id, whatever its parameter.
  bool oneKey = false;
  bool keep = false;
};

// The services the subsystems above the application plug in (the program
// entry installs them); each may stay empty.
struct KwAppServices {
  // The progress window's list: whether an entry whose text contains the
  // text is running, and a new self-closing entry with a title and a text.
  bool (*noticeRunning)(const String& text) = nullptr;
  void (*showNotice)(IdNum title, const String& text, int autoCloseMs, bool closeOnClick) = nullptr;
  // The web client's latest program version; false while there is no client.
  bool (*reportedVersion)(VersionNumber* latest) = nullptr;
  // Stores a message in the item store.
  void (*postMessage)(const InAppMessage& message) = nullptr;
  // Opens the capture window.
  void (*openCapture)() = nullptr;
  // The game's folder locations, made while the identity is filled in; the
  // application deletes them with itself.
  DirLocations* (*makeFolderLocations)(const AppDefinition& definition) = nullptr;
  // Shape icons: the image specification of the named entry of the
  // installed add-on package of the kind and name; empty when there is no
  // such package or entry. The specification carries the add-on key, so it
  // is never logged.
  String (*addOnEntrySpec)(const String& kind, const String& name, const String& entry) = nullptr;
  // Diagnostics: the system's version, and the user's puzzles folder.
  void (*osVersion)(int* major, int* minor, int* patch) = nullptr;
  String (*dirPuzzles)() = nullptr;
};

// The add-on packages' texts, filled once the add-on list is read.
class AddOnTexts {
 public:
  virtual ~AddOnTexts() = default;
  // The first package's text of the id; empty when none has one.
  virtual String TextOf(IdNum id) const = 0;
};

// --- Rotation warning ---
// The application's warning window as the application sees it; the board
// makes it and it lives until it is closed.
class WarningWindow {
 public:
  virtual ~WarningWindow() = default;
  virtual IdNum TextId() const = 0;
  // Closes the window (at once or with its fading); it then deletes itself
  // and does not call back.
  virtual void Close(bool atOnce) = 0;
};
// Makes the warning window for the text id and key, at a point on the
// screen, beside a rectangle on the screen (empty for none).
using WarningMaker = WarningWindow* (*)(IdNum textId, const String& key, const Point& at, const Rect& near);

// The program-wide count of open message boxes; never below 0.
int& OpenBoxCount();

class KwApp : public Application, public KwAppMode {
 public:
  // Command ids the application handles or sends.
  enum : int {
    CmdMessageBox = 22,
    CmdNewVersion = 55,
    CmdCloseAll = 164,
    CmdFillSaveMacro = 294,
    TextServerTitle = 90,
    TextNewVersion = 13370,
  };
  // Milliseconds in which one server text is shown once.
  static constexpr qint64 ServerMessageQuietMs = 900000;

  struct BkgPlace {
    String name;
    IdNum textId;
  };
  struct TextureName {
    String name;
    int number = 0;
  };
  // The file-format numbers of puzzle files and saved games.
  struct FileFormats {
    quint16 first = 0, second = 0, third = 0;
    VersionNumber version;
    quint16 fourth = 0, fifth = 0;
  };
  struct ServerMessage {
    String text;
    qint64 shownAt = 0;
  };

  ~KwApp() override;

  // The game's application, or null.
  static KwApp* Get();
  static void DefineApp(AppDefinition& definition);
  static void SetServices(const KwAppServices& services);
  static const KwAppServices& Services();

  // The text height of "Aj" in the menu font; replaceable, since fonts
  // differ between machines. Null puts the measuring back.
  using MenuTextHeight = float (*)();
  static void SetMenuTextHeight(MenuTextHeight measure);
  // The menus' style sheet text, from the menu font's height; installs the
  // style that sizes small icons to that font.
  static String GetStyle();

  // --- The framework's operations ---
  const void* ClassTag() const override;
  bool Start() override;
  void End() override;
  void Step() override { OnTick(); }
  // Steps the desk's animators unless a pop-up menu is open.
  virtual void OnTick();
  long Event(Evn& event) override;
  bool IsCommandAllowed(IdNum command, quint16 options) override { return IsAllowed(command, options); }
  virtual bool IsAllowed(IdNum command, quint16 flags);
  virtual String AddOnText(Object* owner, IdNum id);
  using Application::ShowError;
  // An error the web service returned: shown unless quiet, then marked seen.
  virtual void ShowError(const Error& error, bool force, bool quiet);
  // The parent window of dialogs, and the desk's own state.
  virtual QWidget* DialogParent() = 0;
  virtual Error DeskStatus() = 0;
  // The desk's gallery window; null here.
  virtual Window* GetGallery() { return nullptr; }
  // The graphic menu with the two rotation buttons, which the desk owns;
  // null while there is none.
  void SetRotateMenu(GrMenuItems* menu) { rotateMenu = menu; }
  GrMenuItems* RotateMenu() const { return rotateMenu; }
  // Empties the rotate menu and adds the turn-left and turn-right buttons.
  void FillRotateMenu();

  // --- Services ---
  void ShowServerMessage(const String& text, bool force);
  // Every object gets the close command.
  static void CloseAll();
  bool AnimationsOn();
  bool IsGiftPlayer() const { return (giftPlayer & 1) != 0; }
  bool RankingAllowed();
  // Rows and columns whose count is near the piece count of the text (at
  // least 4) with pieces near square, for the rectangle's aspect ratio;
  // both at least 1. With an error given, a piece under 10 pixels wide or
  // high sets it (code 13683).
  static void RowsColsFor(const Rect& rect, const String& piecesText, int& rows, int& cols,
                          Error* error = nullptr);
  enum : int { ErrPiecesTooSmall = 13683 };
  // --- Shape choices ---
  // The shape types in the order they are offered; with hide, without the
  // families whose letters "hiddenShapes" holds.
  void ShapeList(ArrayR<int>& list, bool hide);
  // The image specification of the type's icon: the built-in
  // ":/icons/sh_<name>.png", else for a grid family the entry of an
  // installed shape add-on of that name; a built-in name that does not
  // exist leaves the icon empty.
  String ShapeIcon(int type);

  // --- Option changes ---
  // A control of the options window changed, its value already stored: the
  // game in progress follows (the language, the mini image, the completion
  // frame, the board clock, anchoring, the piece borders). Other ids change
  // nothing.
  void ApplyOptionChange(EvnCtlChanged& change);
  void RepaintCompletionFrame(bool forced);

  // --- Diagnostics ---
  // Writes the report of the program's environment into the debug window
  // (made on first use, then reused) and shows it.
  void ShowDiagnostics();
  // Whether a value written to the settings' file reads back; the settings
  // are left as they were.
  static bool SettingsWriteTest(QSettings& settings);
  // Settings the report shows masked: account names and anything holding
  // a key, a password, a token or a secret.
  static bool IsSecretSetting(const String& key);
  // The system tool the report runs on the executable, and its time limit.
  static String diagnosticsFileTool;
  static int diagnosticsToolLimitMs;
  enum : int { ErrNotWritable = 360 };
  // Made by the first report; the application deletes it with itself.
  QPointer<QWidget> debugWindow;

  // --- Score links ---
  enum : int { kShowScoreChoice = 12519, kOptOutThisPuzzle = 12765, kOptOutAll = 12766 };
  // The page name of the score's web page, its link parameters added to
  // parms: "pz", the entries the selector's letters name ("b" "bw", "p"
  // "ps", "r" "nr", "s" "sh"; others nothing), "ve", "us", "gm", and "so"
  // on a developer's machine. The values are percent-encoded.
  static String ScorePage(const ScoreEntries& score, const String& selector, WwwParms& parms);
  // Opens that page (MakeWebUrl).
  void OpenScorePage(const ScoreEntries& score, const String& selector);
  // Whether the developer marker is present; tests put in theirs.
  static bool (*developerMarker)();
  // The choice of when the mini score window shows (always, once
  // completed, never), in a row of the window being built.
  void AddShowScoreChoice(Object* window);
  // Stores the choice's index into "showScore"; with apply, the game in
  // play shows or hides its mini score window at once.
  void SetShowScore(int index, bool apply);
  // The two opt-out boxes of the scores page; other controls change nothing.
  void OnRankingOptOut(EvnCtlChanged& change, ScoreEntries& score);

  // The game that is open; not owned, null while none is.
  CurrentGame* Game() const { return game; }
  void SetGame(CurrentGame* current) { game = current; }
  void SetAddOnTexts(const AddOnTexts* texts) { addOns = texts; }

  GlobalOptions& Global() { return globalOptions; }
  UserOptions& User() { return userOptions; }
  CloudAccountList& Accounts() { return accounts; }
  Macro& SaveMacro() { return saveMacro; }
  int& PauseCount() { return pauseCount; }
  int& ClipboardHold() { return clipboardHold; }
  int& AnimationsSuspended() { return animationsSuspended; }
  MakeTask& Task() { return makeTask; }
  QMutex& TaskMutex() { return taskMutex; }
  const FileFormats& Formats() const { return formats; }
  const ArrayR<BkgPlace>& BkgPlaces() const { return bkgPlaces; }
  const ArrayR<TextureName>& TextureNames() const { return textureNames; }
  const ArrayR<ServerMessage>& ServerMessages() const { return serverMessages; }
  // The address of the maker's web site as a link whose text is itself.
  String WebLinkHtml() const;

  // --- Rotation warning ---
  // The board's warning balloon: one at a time, with a box by which the
  // player asks not to see it again (kept in the user settings group
  // "dontAsk" under the warning's key). Without a piece rectangle it is
  // placed near no piece. A key the player ticked only beeps, unless Shift
  // is held: then the answer is cleared and the warning shows again.
  void ShowWarning(IdNum textId, const String& key, const Rect& pieceRect = Rect(),
                   WinId pieceWindow = WinId(WinId::kMainBoard));
  // Closes the open warning window, at once or fading; 1 when there was
  // one, else 0.
  int CloseWarning(bool atOnce);
  // The open warning window tells that it has gone.
  void WarningClosed(WarningWindow* window);
  WarningWindow* CurrentWarning() const { return warning; }
  // The warning window's maker, which the board fills; none: no window.
  static WarningMaker warningMaker;
  // The keyboard's modifier bits and the system beep; tests put in theirs.
  static int (*warningModifiers)();
  static void (*warningBeep)();
  static constexpr const char* kDontAskGroup = "dontAsk";
  WarningWindow* warning = nullptr;

  // --- Desk ---
  // Held while a board window enters or leaves the desk's list and while
  // the list is read for the boards' screen area.
  QMutex& BoardListMutex() { return boardListMutex; }
  // The tray numbers from the front tray to the back one.
  ArrayR<int>& TrayOrder() { return trayOrder; }
  // Key sequences of the menus that run a binding; the desk asks them in
  // order when the binding list has none for a key.
  struct ShortcutHolder {
    int keys = 0;  // Qt key code with the Qt modifier bits
    CommandBinding binding;
  };
  ArrayR<ShortcutHolder>& ShortcutHolders() { return shortcutHolders; }
  QMutex boardListMutex;
  // --- Board windows ---
  // Taken only by the board windows' constructors around their entry into
  // the desk's list, before the list's own mutex.
  QMutex& WindowRegistrationMutex() { return windowRegistrationMutex; }
  QMutex windowRegistrationMutex;
  // The application's busy flags by number (1: a board cross-fade at a
  // change of puzzle runs).
  void SetBusy(int number, bool on) { busyFlags = on ? (busyFlags | (1u << number)) : (busyFlags & ~(1u << number)); }
  bool IsBusy(int number) const { return (busyFlags & (1u << number)) != 0; }
  quint32 busyFlags = 0;
  ArrayR<int> trayOrder;
  ArrayR<ShortcutHolder> shortcutHolders;

  // --- Desk window ---
  // Makes the program's main window; the desk's application fills it in.
  // False when none was made: the start then shows what the program holds.
  virtual bool CreateDeskWindow() { return false; }
  // At the end of play: keeps the main window's placement and deletes it.
  virtual void EndDeskWindow() {}
  // Opens the gallery on the shelf (empty: where it was); nothing while a
  // game is played. The gallery fills it in.
  virtual void ShowGallery(const String& shelf) { Q_UNUSED(shelf); }
  // Not 0 while an opened file is being handed on: the window-state changes
  // that the hand-over causes are not the player's.
  int& FileHandOverCount() { return fileHandOver; }
  int fileHandOver = 0;

  // --- Animators ---
  // The desk's running animators as the application steps and ends them;
  // both stay empty while there is no desk.
  struct AnimatorHooks {
    // One stepping pass, when there is something to step.
    void (*step)() = nullptr;
    // Brings the animators to their end and deletes them, before the end of
    // play takes away the windows they work on.
    void (*end)() = nullptr;
  };
  static void SetAnimatorHooks(const AnimatorHooks& hooks);
  static const AnimatorHooks& Animators();

  // --- Dragging across windows ---
  // Whether the request's rectangle may straddle its own window and the
  // window other (FitGroupAcrossWindows); the same record may be source and
  // target.
  static bool FitAcross(const WinFitRequest& source, WinFitRequest& target, WinId other) {
    return FitGroupAcrossWindows(source, target, other);
  }

  // --- Command handler ---
  // Raised while the command line is processed, and while the puzzle
  // editor is open or a clipboard picture is offered. (An opened file being
  // handed on raises fileHandOver above.)
  int commandLineCount = 0;
  int editorOrOffer = 0;

 protected:
  KwApp();

 private:
  void HandleCommand(EvnCommand& command);
  void HandleActivation(bool active);
  void NoticeNewVersion();
  void FillSaveMacro();

 protected:
  GlobalOptions globalOptions;
  UserOptions userOptions;
  int pauseCount = 0;
  FileFormats formats;
  ArrayR<BkgPlace> bkgPlaces;
  ArrayR<TextureName> textureNames;
  const AddOnTexts* addOns = nullptr;
  CloudAccountList accounts;
  Macro saveMacro;
  int clipboardHold = 0;
  int animationsSuspended = 0;
  QMutex taskMutex;
  MakeTask makeTask;
  ArrayR<ServerMessage> serverMessages;
  int serverSearchStart = 0;
  CurrentGame* game = nullptr;
  GrMenuItems* rotateMenu = nullptr;
  // From the start of play to its end.
  std::unique_ptr<Palette> palette;
  std::unique_ptr<QLabel> statusWindow;

 public:
  // --- Board command handler ---
  // Raised by each board dialog while it runs.
  int boardDialogs = 0;
};
