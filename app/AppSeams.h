#pragma once
// What the application's own pieces (the backgrounds, the textures, the
// window ids, the trays, the warning) reach above the application: the
// board fills these in. Each stays null until its owner fills it, and the
// application then does without, as each line says. The program entry
// plugs in the services (KwApp::SetServices) and the desk its animators;
// app/PendingSeams.cpp names the owner of any seam nothing fills yet.
//
// The catalogue, the item store, the web client and the sound thread are
// roles of their own: each a small interface that its subsystem implements
// and the program entry installs (AppRoles::Install), with a null object
// that answers as if the subsystem were not there while none is installed.

#include <memory>

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class AddOnTexts;
class Object;
class AppDefinition;
class Bkg;
class DirLocations;
class FirstStartRecord;
class Image;
class Tray;
class VersionNumber;
class WarningWindow;
struct CloseQuestion;
struct CommandLineResult;
struct InAppMessage;

// Makes the warning window for the text id and key, at a point on the
// screen, beside a rectangle on the screen (empty for none).
using WarningMaker = WarningWindow* (*)(IdNum textId, const String& key, const Point& at,
                                        const Rect& near);

struct AppSeams {
  // --- Backgrounds ---
  // The repaint of the windows that show a background.
  static inline void (*refreshBkgWindows)(const Bkg& bkg) = nullptr;
  // The settings text under a name; while unset, the entry of the user
  // option "defaultBkg".
  static inline String (*bkgSettingsText)(const String& name) = nullptr;
  // The custom texture stored in the current puzzle's file.
  static inline Error (*loadBagTexture)(const Bkg& bkg, Image** out,
                                        const ::Size& wanted) = nullptr;
  // Stores the encoded texture in the puzzle file at the path.
  static inline Error (*storeBagTexture)(const String& path, const ByteArray& bytes) = nullptr;
  // The main board's size: the wanted size of a source built without one.
  static inline ::Size (*mainBoardSize)() = nullptr;
  // The folder of the global data, filled by the code that knows the
  // program's folders; none while it is unset.
  static inline String (*globalDataFolder)() = nullptr;

  // --- Windows and trays ---
  // The current board's solution frame in its window's coordinates, which
  // WinId::ScreenRect gives for 101 once the board fills it in; until then
  // 101 gives the board's window.
  static inline Rect (*currentFrameRect)() = nullptr;
  // Told of every change of a tray's count; the board rewrites the tray's
  // title with it. None: nothing is told.
  static inline void (*trayCountChanged)(Tray& tray) = nullptr;
  // The warning window's maker, which the board fills; none: no window.
  static inline WarningMaker warningMaker = nullptr;
};

// The services the subsystems above the application plug in (the program
// entry installs them); each may stay empty.
struct KwAppServices {
  // The progress window's list: whether an entry whose text contains the
  // text is running, and a new self-closing entry with a title and a text.
  bool (*noticeRunning)(const String& text) = nullptr;
  void (*showNotice)(IdNum title, const String& text, int autoCloseMs, bool closeOnClick) = nullptr;
  // Opens the capture window.
  void (*openCapture)() = nullptr;
  // The item store, which delivers the in-app messages; null while none.
  Object* (*itemStore)() = nullptr;
  // The game's folder locations, made while the identity is filled in; the
  // application deletes them with itself.
  DirLocations* (*makeFolderLocations)(const AppDefinition& definition) = nullptr;

  // --- Start and end of play: the folders, the backup, the system ---
  Error (*writeBackup)(const String& options, const String& path, const String& name) = nullptr;
  void (*osVersion)(int* major, int* minor, int* patch) = nullptr;
  // The player's puzzles folder (made when missing).
  String (*dirPuzzles)() = nullptr;

  // --- Start and end of play: the folders and the add-ons (the catalogue,
  // the web client and the sound thread are AppRoles) ---
  // Removes leftover files of the program's temporary folders.
  void (*cleanTempFolders)() = nullptr;
  // Checks the program's folders; false once the problem was shown.
  bool (*checkFolders)() = nullptr;
  // The error the folder locations recorded; success when none.
  Error (*folderError)() = nullptr;
  // A freshly read list of the installed add-on packages, which the
  // application then owns.
  AddOnTexts* (*loadAddOns)() = nullptr;
  // The folder of a shelf named by its spec text.
  String (*shelfFolder)(const String& spec) = nullptr;
  // The open gallery lists its shelves again and shows its shelf again
  // after the data folder changed; nothing while no gallery is open.
  void (*refreshGalleryShelf)() = nullptr;
  // Installs a gift file on the gift shelf.
  Error (*openGiftFile)(const String& path, int flag) = nullptr;
  // The end's pause after the last sound; a real sleep when empty.
  void (*sleepMs)(int ms) = nullptr;
  // Shows a gift text of the game in play over the desk window.
  void (*showGiftText)(const String& text) = nullptr;
  // Asks a question in a message box over the dialog parent: the text id,
  // the button set; the answer's id.
  int (*askQuestion)(IdNum text, int buttons) = nullptr;
  // Asks the question before a game closes: fills in whether the answer
  // came from a kept choice or the don't-ask box was ticked.
  int (*askCloseQuestion)(CloseQuestion& question) = nullptr;

  // --- Command line and first start ---
  // The batch maker run on a task file; its result is the command line's.
  CommandLineResult (*runBatchMaker)(const String& path) = nullptr;
  // The welcome window.
  void (*openWelcome)() = nullptr;
  // The first-start record of this machine's common settings.
  std::unique_ptr<FirstStartRecord> (*makeFirstStart)() = nullptr;
  // Until the gallery exists: loads the game to start with into the
  // current game (the last unfinished saved game, or a stock puzzle).
  Error (*loadStartingPuzzle)() = nullptr;

  // Shape icons: the image load text of the named entry of the
  // installed add-on package of the kind and name; empty when there is no
  // such package or entry. That text carries the add-on key, so it
  // is never logged.
  String (*addOnEntrySpec)(const String& kind, const String& name, const String& entry) = nullptr;
};

// The desk's running animators as the application steps and ends them
// (KwApp::SetAnimatorHooks); each stays empty while there is no desk.
struct AnimatorHooks {
  // One stepping pass, when there is something to step.
  void (*step)() = nullptr;
  // Brings the animators to their end and deletes them, before the end of
  // play takes away the windows they work on.
  void (*end)() = nullptr;
  // Whether at least one animator runs.
  bool (*running)() = nullptr;
};

// The catalogue database of the player's puzzles, as the start, the end and
// a change of the data folder open and close it.
class CatalogueDatabase {
 public:
  virtual ~CatalogueDatabase() = default;
  // Opens it in a folder; a failure leaves play to go on without it.
  virtual Error Open(const String& folder) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Forgets the database after an open that failed.
  virtual void Forget() = 0;
};

// No catalogue: nothing opens, and none is open.
class NullCatalogueDatabase final : public CatalogueDatabase {
 public:
  Error Open(const String& folder) override { return (void)folder, Error(); }
  void Close() override {}
  bool IsOpen() const override { return false; }
  void Forget() override {}
};

// The item store's messages to the player (a newer version, say).
class MessageStore {
 public:
  virtual ~MessageStore() = default;
  virtual void Post(const InAppMessage& message) = 0;
};

// No store: a message is not kept.
class NullMessageStore final : public MessageStore {
 public:
  void Post(const InAppMessage& message) override { (void)message; }
};

// The web client as the start and the end of play see it: made at the
// start, deleted at the end, and its session.
class WebClient {
 public:
  virtual ~WebClient() = default;
  virtual void Create() = 0;
  virtual void Delete() = 0;
  virtual bool HasSession() const = 0;
  virtual void EndSession() = 0;
};

// No client: nothing is made, and no session runs.
class NullWebClient final : public WebClient {
 public:
  void Create() override {}
  void Delete() override {}
  bool HasSession() const override { return false; }
  void EndSession() override {}
};

// The program version the web service last reported.
class VersionReport {
 public:
  virtual ~VersionReport() = default;
  // The latest program version; false while none was reported.
  virtual bool Latest(VersionNumber* latest) = 0;
};

// No report: no newer version is ever known.
class NullVersionReport final : public VersionReport {
 public:
  bool Latest(VersionNumber* latest) override { return (void)latest, false; }
};

// The sound thread: started with a QThread priority, stopped within the
// milliseconds, and a slot (or one of its commands) handed to it, which it
// takes at its next wake; only the latest one waiting is taken.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void Start(int priority) = 0;
  virtual void Stop(int waitMs) = 0;
  virtual void Play(int slot) = 0;
  // Plays the slot on the sound thread at once and waits for the answer:
  // false when its file cannot play. A negative volume is the player's
  // setting, else 0 to 1.
  virtual bool PlayNow(int slot, float volume) = 0;
  // Whether a game is in play, which makes the thread wake more often.
  virtual void SetGameInPlay(bool playing) = 0;
};

// No sound thread: nothing is heard, and nothing can play.
class NullSoundOutput final : public SoundOutput {
 public:
  void Start(int priority) override { (void)priority; }
  void Stop(int waitMs) override { (void)waitMs; }
  void Play(int slot) override { (void)slot; }
  bool PlayNow(int slot, float volume) override { return (void)slot, (void)volume, false; }
  void SetGameInPlay(bool playing) override { (void)playing; }
};

// The role's installed object, or its null object (made once, kept to the
// end, so that what a null object remembers lasts as long as the program).
template <typename Null, typename Role>
Role& RoleOrNull(Role* role) {
  static Null null;
  return role ? *role : null;
}

// One object for each of the roles; an empty one leaves its role to the
// null object.
struct AppRoleSet {
  CatalogueDatabase* catalogue = nullptr;
  MessageStore* messages = nullptr;
  WebClient* web = nullptr;
  VersionReport* versions = nullptr;
  SoundOutput* sound = nullptr;
};

// The subsystems' roles as the application reaches them: each accessor
// hands out the object installed for that role, or the role's null object
// while none is installed. Main thread only.
class AppRoles {
 public:
  static CatalogueDatabase& Catalogue();
  static MessageStore& Messages();
  static WebClient& Web();
  static VersionReport& Versions();
  static SoundOutput& Sound();

  // Installs the set in place of the one installed (an empty set: back to
  // the null objects); the caller keeps its objects alive while installed.
  static void Install(const AppRoleSet& roles);
  // The set installed now, for a caller that puts it back later.
  static const AppRoleSet& Installed();
};
