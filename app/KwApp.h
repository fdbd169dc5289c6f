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
#include <QtCore/QVector>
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
#include "app/AppSeams.h"
#include "app/CloudAccount.h"
#include "app/SoundSlots.h"
#include "app/graphics/WinId.h"
#include "app/options/GlobalOptions.h"
#include "app/options/UserOptions.h"

class AWindow;
class AddOnTexts;
class DirLocations;
class FolderOps;
class PropsOfIdStore;
class EvnCtlChanged;
class GrMenuItems;
class Image;
class QCursor;
class QSettings;
class WinPos;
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

class Settings;

// The batch maker's running task: the script it works through, one per
// program. It is empty while no task runs; the board, the mini image, the
// background chooser and the puzzle-file writer only look at it.
class MakeTask {
 public:
  MakeTask() = default;
  MakeTask(const MakeTask&) = delete;
  MakeTask& operator=(const MakeTask&) = delete;
  // Back to no task; the script's settings object stays for the run.
  void Clear();

  // No task runs: the pack has no name.
  bool IsEmpty() const { return packName.isEmpty(); }
  // The script's settings (INI) on its path, made on the first call and
  // kept for the rest of the run.
  Settings& Script() const;
  // The key's value in the task's script group; empty when missing.
  String ScriptValue(const String& key) const;
  // The key of puzzle i (-1: the current one); empty outside the list.
  String Key(int i) const;
  // The source picture of puzzle i: in the group's "_Images" folder, else
  // its "_Path" one, the puzzle line's "src" (an absolute one alone), else
  // the key, and ".jpg".
  String PicturePath(int i) const;
  // The file of puzzle i: in the group's "_Path" folder, else in that of
  // its source picture, named after its key, with ".KwzlPuzzle"; empty
  // outside the list.
  String PuzzlePath(int i) const;

  // --- The run of a script ---
  // Loads the script, makes every puzzle and answers the command line's
  // result: the program ends unless exactly one puzzle was made.
  CommandLineResult Run(const String& path);
  // Reads the pack and its puzzle keys; a script without them shows why
  // and loads no puzzle.
  void Load(const String& path);
  // Makes the puzzles in order, stopping at the first that fails; bit 0 of
  // the answer ends the program (and the task) unless one puzzle was made.
  quint32 MakeAll();
  // Makes puzzle i (-1: the current one) through the maker the puzzle
  // creator installs; false when it failed or none is installed.
  bool MakePuzzle(int i);
  // The crop square of the current puzzle on a picture of the size: 168
  // pixels a side times the factor, centred on the puzzle's "Crop" point
  // (fractions of the picture), else on the middle.
  Rect CropRect(const Size& picture, float sizeFactor = 1.0f) const;
  // Writes the background description into puzzle i's line (-1: the
  // current one) and the script to disk.
  void StoreBackground(int i, const String& description);

  // A puzzle line's items: "/" or "-", a name, and for a valued item ":" or
  // "=" and its value, which runs to the next item. In a puzzle's own line
  // quotes are ordinary characters; in the defaults line a quoted value
  // holds what the quotes enclose.
  struct LineItem {
    String name;
    String value;
    bool valued = false;
    int start = 0;
    int end = 0;
  };
  static QVector<LineItem> ParseLine(const String& line, bool quotesGroup);
  // The line with the named item replaced by the text from its start to
  // the end of its value, or the text appended when the item is missing.
  static String ReplaceItem(const String& line, const String& name, const String& text);
  // Puzzle i's own line, and the pack's defaults line.
  String Line(int i) const;
  String DefaultsLine() const;
  // The value of an item of puzzle i's line; an inherited one that is empty
  // there comes from the defaults line.
  String Item(int i, const String& name, bool inherited) const;
  // A switch of puzzle i: in its own line or in the defaults line.
  bool Switch(int i, const String& name) const;
  // The title of puzzle i without the double quotes at either end.
  String Title(int i) const;

  // The maker of one puzzle, filled by the puzzle creator.
  static inline bool (*maker)(MakeTask& task, int i) = nullptr;
  // Where the task's messages go; none: a message box.
  static inline void (*showMessage)(const String& text) = nullptr;
  static void Tell(const String& text);

  String scriptPath;
  // The task runs while it is not empty.
  String packName;
  // The puzzles to make, in making order.
  ArrayP<String> puzzleKeys;
  // The script group that holds the pack.
  String group;
  // The index in puzzleKeys of the puzzle being made.
  int current = 0;
  // The background text the background chooser hands the task for the
  // puzzle being made.
  String text;

  // Above 0 while the batch maker writes a puzzle file: the writer then
  // leaves the catalogue alone.
  static inline int writing = 0;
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

  // --- Start, tick and close ---
  // The state word's bits the application reads.
  enum : quint32 {
    StCompleted = 0x2,
    StFiltered = 0x8,
    StLoading = 0x10,
    StChanged = 0x80,
    StSavedAs = 0x100,
    StGiftMessage = 0x200,
    StFromSavedGame = 0x400,
    StChangedMore = 0x2000,
  };
  // The object the game's commands are posted to (the start-up load).
  virtual Object* Target() { return nullptr; }
  // Loads a puzzle file with the shape code and level index.
  virtual Error LoadFile(const String& path, int shapeCode, int levelIndex) {
    return (void)shapeCode, (void)levelIndex, Error(IdNum(ErrCannotLoadGame), path);
  }
  enum : int { ErrCannotLoadGame = 19116 };
  virtual bool IsPlaying() const { return false; }
  virtual void ClearStateBits(quint32 bits) { (void)bits; }
  // The game counts as changed: it is saved when it closes.
  virtual void MarkChanged() {}
  // The two gift texts (0, 1): taken moves the text out of the game.
  virtual String GiftText(int which) const { return (void)which, String(); }
  virtual String TakeGiftText(int which) { return (void)which, String(); }
  virtual qint64 GiftTimerMs() const { return 0; }
  // The piece-filter timer: running, its milliseconds, stopping it.
  virtual bool FilterTimerRunning() const { return false; }
  virtual qint64 FilterTimerMs() const { return 0; }
  virtual void StopFilterTimer() {}
  virtual bool GroupDragged() const { return false; }
  // Updates the score record and, with the board visible, its display.
  virtual void RefreshScore() {}
  virtual bool ScoreChanged() const { return false; }
  virtual void FinishScore() {}
  // Closes the game; keep: its set-up stays.
  virtual void CloseGame(bool keep) { (void)keep; }
  // --- Option changes ---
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

// What one reading of the command line tells the start: bit 0 of the quit
// word ends the program before its event loop.
struct CommandLineResult {
  quint32 quit = 0;
  bool Quits() const { return (quit & 1) != 0; }
  void SetQuit(bool on) { quit = on ? (quit | 1u) : (quit & ~1u); }
};

// The first start's record as the start's dialogs see it: whether the
// agreement and the welcome are due, and the windows that ask and install.
// The installers fill it in from the common settings.
class FirstStartRecord {
 public:
  virtual ~FirstStartRecord() = default;
  // Set: the agreement and the welcome are shown whatever was stored.
  bool force = false;
  virtual bool AgreementDue() const = 0;
  virtual bool WelcomeDue() const = 0;
  // The agreement window; the id of the player's answer.
  virtual int AskAgreement() = 0;
  virtual void ShowWelcome() = 0;
  // Copies the stock puzzles into the player's puzzles folder.
  virtual Error InstallStockPuzzles() = 0;
};

// The question asked before a game closes: a title, the message, the key
// of the kept answer, and whether it offers the two choices "save" and
// "don't save" (else only OK).
struct CloseQuestion {
  IdNum title;
  IdNum message;
  String key;
  bool twoChoices = false;
  // Out: the kept answer was given, or the don't-ask box was ticked.
  bool dontAsk = false;
};

// The add-on packages' texts, filled once the add-on list is read.
class AddOnTexts {
 public:
  virtual ~AddOnTexts() = default;
  // The first package's text of the id; empty when none has one.
  virtual String TextOf(IdNum id) const = 0;
  // Whether one of the packages holds the key.
  virtual bool HasKey(const String& key) const { return (void)key, false; }
  // Runs the operation a pressed key stands for; true when one ran.
  virtual bool HandleAddOnKey(Evn& event) const { return (void)event, false; }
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
    // The join at the end of a flight: the puzzle passes it on, and the
    // link sound plays.
    CmdLinkSound = 12454,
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
  // The host of the maker's web service, as the build sets it.
  static String ServiceHost();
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
  // Steps the desk's animators unless a pop-up menu is open, then looks
  // after the game in play (gift texts, the piece-filter question, the
  // score once a second).
  virtual void OnTick();

  // --- Start and end of play ---
  // Sound slots played at the start and at the end.
  enum : int { SoundStart = 1, SoundEnd = 10 };
  enum : int { CmdStartLoad = 12436, DelayStartLoadMs = 250, DelayClipboardMs = 200, DelaySaveMacroMs = 100 };
  // A batch task left open by the command line: its made puzzle i (-1 the
  // current one), as the made-puzzles shelf holds it, becomes the game in
  // play. The load's failure is shown to the player by the error itself.
  void LoadTaskPuzzle(int i);
  // The open task's current puzzle made again (the background chooser
  // handed it a background) and put back on the board; false when no task
  // is open or the making failed.
  bool RemakeTaskPuzzle();
  // Plays the slot unless "mute" is on or the slot is switched off.
  void PlaySound(int slot);
  // Whether the slot would sound: "mute" off, the slot not switched off,
  // and its file there.
  bool IsSoundOn(int slot);
  // The sound slots, read from the settings when the application was made.
  SoundSlots& Sounds() { return soundSlots; }
  // Switched-off slots by number (non-zero: off).
  ArrayR<int>& SoundsOff() { return soundSlots.Muted; }
  // The puzzles folder is made, then the folder locations' error record.
  Error FolderStatus();
  // The accounts list from the user settings group "Account".
  void LoadAccounts();
  // A stored account record: the name before the first "/", the flags
  // text after it (empty without one).
  static void SplitAccountRecord(const String& record, String& name, String& flags);
  // Writes the placement under the key (empty: "posBoard") into the
  // settings (null: the user settings) and syncs.
  static void SaveWindowPos(WinPos& placement, const String& key = String(), QSettings* settings = nullptr);
  // The shared pictures and cursors made by the start.
  const Image* PinPicture() const { return pinPicture.get(); }
  const Image* LoupePicture() const { return loupePicture.get(); }
  QCursor* CoverCursor() const { return coverCursor.get(); }
  QCursor* ForbiddenCursor() const { return forbiddenCursor.get(); }
  QCursor* ClosedHandCursor() const { return closedHandCursor.get(); }
  // The add-on list the start read; null before.
  const AddOnTexts* AddOns() const { return addOns; }
  // Whether the start made the cloud client and the sound thread.
  bool HasCloud() const { return cloudMade; }
  bool HasSounds() const { return soundsMade; }
  // The clock's milliseconds of the tick's last score refresh.
  static constexpr qint64 kNoTickMark = -1;
  qint64 scoreTickMark = kNoTickMark;

  // Shows the desk window with its default parameters.
  virtual void ShowDeskWindow() {}
  // The desk application object, to which the first clipboard notice goes.
  virtual Object* DeskObject() { return this; }

  // --- Loading and closing a game ---
  enum : int { ErrCancelled = 353 };
  // Asks whether to save before the game closes (at quit too): code 353
  // when the player cancelled. With closing, a saved game ends its score
  // and closes keeping its set-up.
  Error SaveBeforeClose(CurrentGame* current, bool closing);
  // True when the question before quitting let the program close.
  bool ConfirmClose();
  // The save before the program ends at the desktop's request, where nobody
  // may be there to answer: a game with changes is saved without a
  // question, and a failure is only reported.
  Error SaveAtEnd(CurrentGame* current);

  // --- Active shelf, data folder and small option services ---
  // The shelf spec texts of the last active shelf of any kind, folder
  // shelf, and folder shelf or pack ("Tesselmarquin" when empty).
  String GetActiveEntrySpec();
  String GetActiveShelfSpec();
  String GetActiveShelfOrPackSpec();
  // Stores the shelf: kind 1 folder shelf, 6 pack, any other kind only as
  // the active entry.
  void SetActiveShelfSpec(const String& spec, int kind);
  // Makes the folder the program's data folder; the catalogue and the
  // folder locations follow.
  void SetDataFolder(const String& folder);
  // The one folder-and-file service of the puzzle folders, which the
  // program entry plugs in; it keeps no state, so it serves every thread.
  static FolderOps* Folders() { return folderOps; }
  static void SetFolders(FolderOps* ops) { folderOps = ops; }
  int GetViewInGallery();
  void SetViewInGallery(int view);
  int GhostStepFromOpacity(float opacity);
  float GhostOpacity();
  static constexpr const char* kOwnShelf = "Tesselmarquin";

  // --- Tray mini-image flags, anchoring and gift files ---
  bool MiniImageAlwaysInTray(int tray);
  void SetMiniImageAlwaysInTray(int tray, bool on);
  bool CanAnchorNow();
  // Keeps the path as the gift file and installs it on the gift shelf.
  Error OpenGift(const String& path);
  enum : int { ErrNoGiftInstaller = 19117 };
  // Deletes the folder locations and makes them anew (after a change of
  // the data folder).
  void RemakeFolderLocations();
  // The open gallery shows its current shelf again; the gallery fills it in.
  virtual void RefreshGalleryShelf() {
    if (Services().refreshGalleryShelf) Services().refreshGalleryShelf();
  }
  const String& GiftFile() const { return giftFile; }
  void SetGiftFile(const String& path) { giftFile = path; }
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
  // The notice of new items in the catalogue: the command's text is the
  // comma-separated names, "|" and the count of those known before. Shown
  // as a self-closing notice; the command is then answered as handled, so
  // that its message is said. Nothing for a text without names.
  void ShowNewItemsNotice(EvnCommand& command, const String& text);
  // The names of that text: those before the first "|", split at commas,
  // trimmed, the empty ones left out.
  static QStringList NewItemNames(const String& text);
  // The most names the notice lists; the count counts them all.
  enum : int { NewItemsListed = 10 };
  enum : int { TextNewItemsTitle = 19460, TextNewItem = 19461, TextNewItems = 19462, NewItemsNoticeMs = 15000 };
  // After the delay the item store shows the object (the application when
  // none) the in-app messages of the context, now and whenever one comes;
  // nothing while there is no item store.
  void AddMsgContext(const String& context, Object* object, int delayMs);
  // Withdraws the object from the context's messages, a request not yet
  // delivered included.
  void RemoveMsgContext(const String& context, Object* object);
  enum : int { CmdMsgContext = 21 };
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
  // The image load text of the type's icon: the built-in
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
  // game is played. Until the gallery exists, it loads the first stock puzzle when no game
  // is in play; a failed load is shown.
  virtual void ShowGallery(const String& shelf);
  // Not 0 while an opened file is being handed on: the window-state changes
  // that the hand-over causes are not the player's.
  int& FileHandOverCount() { return fileHandOver; }
  int fileHandOver = 0;

  // --- Animators ---
  // The desk's running animators as the application steps and ends them;
  // both stay empty while there is no desk.
  static void SetAnimatorHooks(const AnimatorHooks& hooks);
  static const AnimatorHooks& Animators();

  // --- Dragging across windows ---
  // Whether the request's rectangle may straddle its own window and the
  // window other (FitGroupAcrossWindows); the same record may be source and
  // target.
  static bool FitAcross(const WinFitRequest& source, WinFitRequest& target, WinId other) {
    return FitGroupAcrossWindows(source, target, other);
  }

  // --- Command line ---
  // Program option ids, which controls bound to the options carry too.
  enum : int {
    PropHelp = 169,
    PropLang = 179,
    PropEula = 262,
    PropBlockTracking = 305,
    PropFullScreen = 306,
    PropLockRota = 307,
    PropWakeLock = 308,
    PropAppInfo = 312,
    PropViewInGallery = 12598,
    PropShelfWithGames = 13306,
    PropNeverPlayed = 13307,
    PropNoLabel = 13308,
    PropLabelText = 13309,
    PropAllPuzzles = 13313,
    PropShelfTest = 13314,
  };
  // The answers of the agreement window: agree, and show it once more.
  enum : int { AnswerAgree = 13556, AnswerShowAgain = 178 };
  // The progress entry of the start-up test and its closing delay.
  enum : int { TestSetupDoing = 11, TestSetupCloseMs = 4000 };
  // Adds the program options to the property table, or to the
  // application's own.
  static void RegisterProgramOptions(PropsOfIdStore& table);
  void RegisterProgramOptions();
  // One pass over the program's arguments: the first before any window
  // exists, the second once the desk window is shown.
  virtual CommandLineResult ReadCommandLine(bool firstPass);
  // The same over the given arguments (each is trimmed here).
  CommandLineResult ReadCommandLine(bool firstPass, const QStringList& arguments);
  // The agreement (until it is agreed), the welcome and the installation of
  // the stock puzzles, each as the record says it is due.
  CommandLineResult FirstStartDialogs(FirstStartRecord& record);
  // The arguments after the program's name, from the program's record.
  static QStringList ProgramArguments();
  // How the command line opens a web page; tests record it instead.
  using WebPageOpener = void (*)(Application* application, const String& path, const WwwParms& parms);
  static WebPageOpener webPageOpener;
  // The desk's main window, the target of its close command; null without.
  virtual Object* DeskWindowObject() { return nullptr; }
  // The board window that help opens over; null without.
  virtual AWindow* HelpParent() { return nullptr; }

  // --- Command handler ---
  // Raised while the command line is processed, and while the puzzle
  // editor is open or a clipboard picture is offered. (An opened file being
  // handed on raises fileHandOver above.)
  int commandLineCount = 0;
  int editorOrOffer = 0;

 protected:
  KwApp();

 private:
  static inline FolderOps* folderOps = nullptr;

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
  std::unique_ptr<Image> pinPicture;
  std::unique_ptr<Image> loupePicture;
  std::unique_ptr<QCursor> coverCursor;
  std::unique_ptr<QCursor> forbiddenCursor;
  std::unique_ptr<QCursor> closedHandCursor;
  // The add-on list the start read (addOns points at it).
  std::unique_ptr<AddOnTexts> ownAddOns;
  SoundSlots soundSlots{UserSettings()};
  bool cloudMade = false;
  bool soundsMade = false;
  String giftFile;

 public:
  // --- Board command handler ---
  // Raised by each board dialog while it runs.
  int boardDialogs = 0;
};
