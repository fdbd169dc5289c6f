#pragma once
// The one current puzzle of the running program: its header, and the
// framework object that receives the game's events. The game application
// creates it, empty, and makes it current; it is reused for every game and
// Close empties it between games.
//
// It owns the pieces with their drawing order, the pictures, its random
// generator, the dragged group's sprite, the colour worker and the move
// history. What the windows do for it (repaints, trays, the sprite, sounds)
// goes through the board side (puzzle/model/BoardRoles.h).

#include <QtCore/QtGlobal>
#include <array>
#include <memory>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/RandomGen.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/window/BusyCursor.h"
#include "app/graphics/Bkg.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/PuzHistory.h"
#include "puzzle/model/MoveAnimation.h"

class Image;
class KwImgParms;
class KwParms;
class KwSprite;
class Piece;
class Painter;
struct PrebuiltCut;
class Pieces;
class ProgressReceiver;
class QFont;
class SavedGameWriter;
class ScatterParms;
class SelColor;

// The index of a piece in its puzzle's list of all pieces.
using IdxPiece = qint32;

// Data a shape builder keeps for the whole puzzle while it builds the
// pieces' outlines; the builders derive their own.
class ShapeData {
 public:
  virtual ~ShapeData() = default;
};

// Which pieces the board shows: the filter's flags and its value.
struct PieceFilter {
  quint16 flags = 0;
  quint8 value = 0;
  void Clear() { *this = PieceFilter(); }

  // --- Piece filter and colour order ---
  // The criteria: only the lowest of the first three that is set decides;
  // the two narrowing bits then take pieces out again.
  enum : quint16 {
    kBorder = 0x0001,
    kKnobs = 0x0002,  // the number of knobs equals value
    kMarked = 0x0004,
    kColourGroups = 0x0200,
    kNoFixed = 0x1000,   // no anchored or nailed pieces
    kNoLinked = 0x2000,  // no pieces with a closed link
    kNone = 0x8000,
  };
  bool IsOn() const { return flags != 0; }
  bool Accepts(const Piece& piece) const;
  // --- Board painting ---
  // What the filter shows, as the board's caption names it.
  String Describe() const;
};

// Which filter choices the menus and the filter dialog offer for a puzzle.
class HidePiecesOpts : public Parameters {
 public:
  // The shape types whose choices differ from the defaults.
  enum : int { kShapeStarry = 1, kShapeSteps = 2, kShapeMosaic = 4, kShapePatches = 12 };

  // The context menu and the menu bar offer the dialog's entry.
  bool menuEntry = false;
  // The filter dialog may open.
  bool dialog = true;
  // The dialog offers the knob-count choices.
  bool knobCounts = true;
  // The dialog offers the border choice.
  bool border = false;

  // For the current puzzle (the defaults without one).
  static HidePiecesOpts ForPuzzle();
  static HidePiecesOpts ForShape(int shapeType);
  bool DialogAllowed() const { return dialog; }
};

class Puzzle : public PuzHeader, public Object {
 public:
  // Commands the puzzle answers.
  enum : int { CmdRestoreAtStart = 12436 };
  // Text ids and error codes.
  enum : int { ErrCannotLoad = 13800 };
  // A file's rows and columns, or its picture's size on the board, that no
  // game can be played with: a damaged or crafted file.
  enum : int { ErrBadPieceCount = 13822, ErrBadPictureScale = 13823 };
  // The most pixels the picture may take on the board (a side, all of it):
  // several screens' worth, far beyond any board a game was saved on.
  static constexpr int MaxBoardPictureSide = 16384;
  static constexpr qint64 MaxBoardPicturePixels = qint64(1) << 26;
  // Bits of the state word that the save prompt reads.
  enum : quint32 { StSaveAsked = 0x100 };
  // The game-options flag word's bit that the game start sets.
  enum : quint16 { GameOptionsStarted = 0x10 };

  Puzzle();
  ~Puzzle() override;

  // The current puzzle; null while there is none.
  static Puzzle* Current();
  static void SetCurrent(Puzzle* puzzle);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // --- The game's life ---
  // Empties the puzzle between games. full: the player leaves the game from
  // the user interface; false when another game is about to be loaded and
  // in the destructor.
  void Close(bool full);
  // The start-up restore of the game in progress when the program last ended.
  void RestoreAtStart();
  // A saved game that may be reopened without the player choosing it: it
  // exists, reads, is not completed and has no password. Otherwise why, when
  // given, says so to the player (nothing for an empty path).
  static bool IsResumable(const String& savedGame, Error* why = nullptr);
  // Why the game the player left was not taken up at start; each text names
  // the file (%1) and says that a new game starts beside it.
  enum : int {
    TextPassedOverTitle = 19230,
    ErrResumeMissing = 19231,
    ErrResumeDamaged = 19232,
    ErrResumePassword = 19233,
    ErrResumeCompleted = 19234,
    ErrResumeCrashed = 19235,
    ErrResumeNotWritable = 19236,
  };
  // Loads a puzzle or a saved game into the puzzle, at the level given or
  // the one the file names.
  static Error LoadPuz(Puzzle* puzzle, const String& fileName, PuzLevel* level = nullptr);
  // Creates every piece of the current level's grid and, for the Bezier
  // shape types, builds their outlines and cuts their images (CreatePieces.cpp).
  // While resizing the pieces are kept and their outlines rescaled by scale.
  Error CreatePieces(float scale = 0.0f);

  // --- Pieces and the drawing order ---
  // The size of the list of all pieces.
  int CountPieces() const { return pieces.Count(); }
  // The piece of the index; null for an index outside the list.
  Piece* GetPiece(IdxPiece index) const {
    return index >= 0 && index < pieces.Count() ? pieces.At(index) : nullptr;
  }
  // The piece drawn at a slot (0 on top); null for a slot outside the order.
  Piece* GetPieceInOrder(int slot) const;
  // Gives the piece the slot and names it there. The invariant holds again
  // only once the caller has moved the piece that held the slot.
  void SetOrderSlot(IdxPiece index, int slot);
  // The drawing order: the piece indices, slot 0 on top.
  ArrayR<IdxPiece>& Order() { return order; }
  const ArrayR<IdxPiece>& Order() const { return order; }
  // The list of all pieces; it owns them.
  ArrayP<Piece>& AllPieces() { return pieces; }
  const ArrayP<Piece>& AllPieces() const { return pieces; }

  // Grid look-ups on the current level's grid.
  IdxPiece IndexAt(int row, int column) const;
  int VertexIndex(int row, int column) const;
  int CountBorderPieces() const;
  bool IsFrameDone() const;

  // Progress for the mini score window.
  float GetPercentLinked() const;
  int CountAnchored() const;
  // "canAnchor" is set and the puzzle is not completed.
  bool IsAnchoringOn() const;

  // Play is on: the puzzle exists, has pieces, and is neither loading
  // (0x10) nor rebuilding its pieces (0x20).
  static bool IsPlaying(const Puzzle* puzzle);
  bool IsPlaying() const { return IsPlaying(this); }

  // --- Small operations ---
  // Renames the saved game after its title or player changed; the file, if
  // there is one, follows the new name. unused has no effect.
  Error RenameSavedGame(const String& newTitle, const String& newPlayer, const String& unused = String());
  // The game's own title and player name as the player edited them: the
  // saved game, when there is one, follows the new name and is written
  // anew (through a temporary file) with the new texts.
  Error SetTexts(const String& newTitle, const String& newPlayer);
  // The saved-game path for this puzzle and the current player, in the
  // saved-games folder: a name no other file has (the game's own file
  // aside), cut to what the file system takes.
  void UpdateSavePath();
  // A save may write the path: no file is there, or the game's own, and its
  // name leaves room for the temporary file beside it.
  bool MaySaveTo(const String& path) const;
  // The saved-game path of this title and player that UpdateSavePath tries
  // n-th: 1 the plain name, then the name with " 2", " 3" after it.
  String SavePathNumbered(int n) const;
  // The file name a game of the name and player is saved under: the name,
  // then " by " and the player when there is one, with each of
  // \ / : * ? " < > | and "." made "_", then ".Kwzl5Save".
  static String SavedGameFileName(const String& name, const String& player);
  // Where a game of the name and player is saved: that file name in the
  // folder of the puzzle file (of the saved game while there is none), which
  // the folders' seam may move elsewhere.
  String SavedGamePath(const String& name, const String& player) const;
  // The longest saved-game file name in UTF-8 bytes: a file system's 255
  // less what the save's temporary name (13) and the backup's "BK" add.
  static constexpr int SaveNameMaxBytes = 255 - 13 - 2;

  void ClearLoading() { state &= ~quint32(StLoading); }
  void ClearCompleted() { state &= ~quint32(StCompleted); }
  void ClearMystery() { mystery = false; }
  bool IsModified() const { return (state & StModified) != 0; }
  bool IsSavedWithoutThumb() const { return (state & StSavedNoThumb) != 0; }
  bool IsSaveAsked() const { return (state & StSaveAsked) != 0; }
  bool IsAutosaveFailureReported() const { return (state & StAutosaveReported) != 0; }
  void SetAutosaveFailureReported(bool on) {
    state = on ? (state | StAutosaveReported) : (state & ~quint32(StAutosaveReported));
  }
  void SetGameOptionsBit(bool on) {
    gameOptionsFlags = on ? quint16(gameOptionsFlags | GameOptionsStarted)
                          : quint16(gameOptionsFlags & ~GameOptionsStarted);
  }
  // Copies the user's value of each game option into the puzzle's own.
  void AdoptUserOptions();

  // The pieces linked by the last drop, waiting to be highlighted.
  Pieces& HighlightSet() { return *highlight; }

  // --- Command handler ---
  // How often the player saved this game with the save command.
  int saveCount = 0;
  // How often the player opened a tray, and showed the loupe in this game
  // (the loupe's count starts again with every game loaded).
  int trayOpenings = 0;
  int loupeUses = 0;

  // --- Piece pictures: bevels, glow, merging, black-and-white colouring ---
  // Bevels every piece's display picture in place on worker threads (0 or
  // less: one per core); the first job's failure is returned, the pictures
  // that failed stay as they were.
  Error DoBevelPieces(int threads = 0);
  // Turns the working picture grey, keeping its colours in the colour copy,
  // or gives it its colours back; dropCopy forgets the copy first.
  void SetBlackWhite(bool grey, bool dropCopy);

  // --- Drawing, nails, invalidation, the working image ---
  // Scales the picture to the size the pieces are cut from (a picture at
  // least twice as wide is first halved by the largest power of two that
  // keeps it as wide as the size), then applies the image processing: the
  // parameters given, else the "/ImgProc:" text at the scaling factor.
  Error MakeWorkingImage(const Size& size, const KwImgParms* parms = nullptr);
  // MakeWorkingImage in its two halves. The first, the scaling into out, reads
  // only the picture, so it may run on any thread; sourceWidth receives the
  // width scaled from once the halving is done. The second, on the main
  // thread once out is the working picture, applies the processing to it
  // and reports the scaling's result unless the processing failed.
  static Error ScalePicture(const Image& picture, const Size& size, std::unique_ptr<Image>& out, int* sourceWidth);
  Error FinishWorkingImage(int sourceWidth, const KwImgParms* parms, Error scaled);
  // A new game's rows and columns of each level for a working picture of
  // the size, from "piecesLevel"; then the level index checked.
  void ChooseLevelGrids(const Size& picture);
  // The board window rendered into a new picture of the desk's shape that
  // fits the size; the caller owns it. A picture that could not be made
  // carries the failure.
  Image* CaptureBoard(const Size& size) const;

  // --- Hit-testing, links and the connect test, turning, snapping ---
  // The piece under the parameters' point (window and point), -1 for none.
  IdxPiece PieceAt(const KwParms& parms) const;
  Piece* PieceUnder(const PosInWin& point, bool includeHidden) const;
  // Marks the puzzle completed once every piece has all its links closed;
  // at load, without the celebration.
  void CheckCompleted(bool atLoad);

  // --- Worker pool, arranging connected pieces, move history, the drop ---
  // Brackets of the move history. A drop (kind 4) is journalled only with
  // "canUndoAllMoves" on; an unjournalled drop empties the journal.
  void BeginHistory(int kind);
  void EndHistory(int kind);
  void RecordMove(const Piece& piece);
  void RecordMoves(const Pieces& set);
  // Above 0 while linked pieces are being arranged on the board or in a
  // tray: nailing a group then leaves the drawing order alone.
  qint32 arrangingNesting = 0;


  // --- Loading and the game start ---
  // The notice posted to every object as command 12445 during a load, and
  // the board's command to take the keyboard focus.
  enum : int {
    CmdLoadNotice = 12445,
    NoticeLoading = 12446,
    NoticeLoadFailed = 12447,
    NoticeReady = 12448,
    CmdBoardFocus = 12443,
  };
  // The version of the piece-cutting rules a new game is cut with.
  static constexpr qint32 CurrentGeneratorVersion = 207;
  // Turns a puzzle whose header has been read into a playable board. Called
  // on another thread it runs on the main thread and waits for the result,
  // so that no window is ever made on a worker.
  Error StartGame();
  // Creates the pieces of the current level and builds their outlines and
  // pictures on the worker pool; the resize passes its factor.
  Error BuildPieces(float scale);
  // Applies the saved game's block of piece records, from the saved-game
  // file's current position.
  Error LoadLocOfSavedPieces();
  // Moves the anchored pieces to their home places ("canAnchor" on), else
  // un-anchors them; with anchorNearOnes also anchors the pieces near home.
  void PlaceAnchoredPieces(bool anchorNearOnes);
  // Applies a header text (full: the saved-game form) and completes the
  // started-on date; returns the exchange's output (empty when reading).
  String ReadState(const String& text, bool full);
  // The state text exchange: with a text reads it, without one
  // (String::Omitted()) returns the puzzle's text.
  String ExchangeState(bool full, bool keepOrigin, const String& text = String::Omitted());
  // Reads the picture from the puzzle file and makes the working picture at
  // the board size for the preview flag and piece scale, times factor.
  Error LoadPicture(bool preview, float pieceScale, float factor);
  // Scatters a new game's pieces over the board, off the puzzle area, the
  // mini image and the trays.
  void ScatterAtStart();
  // Starts the colour-grouping worker; a saved game outside the gift player
  // also takes its scatter-by-colour choice from "scatterByColor".
  void StartColourGrouping(bool isNew);
  // Raises the worker's stop request and waits until it has ended, through
  // the board side that made it; nothing without a worker. The pieces the
  // worker reads may be freed once this returns.
  void StopColourGrouping();
  // Stops a colour grouping that is still reading the pieces' cut images,
  // before they are cut or coloured again; true when one was stopped. The
  // caller hands that back to ResumeColourGrouping once the images are
  // written, which starts the grouping afresh on them.
  bool PauseColourGrouping();
  void ResumeColourGrouping(bool paused);
  void SetScatterByColour(bool on);
  // Re-makes the working picture and the pieces at the parameters' factor
  // and re-places the pieces (left where they are with keep-places); the
  // pieces-kept bit is set while it runs, so play pauses.
  static Error Resize(Puzzle* puzzle, const KwImgParms& parms);
  // The piece count of the custom level (5).
  qint32 customPieces = 0;
  // Pulsed between the long steps of a load and a start; none: not shown.
  ProgressReceiver* progress = nullptr;


  // --- Commands, celebration, frame, automatic save ---
  // The commands the puzzle answers itself; the rest go on to the
  // application.
  enum : int {
    CmdPauseClock = 153,
    CmdAutoSave = 12437,
    CmdRebuildPieces = 12441,
    CmdHiliteLinked = 13084,
    CmdShowCompletedHidden = 13085,
    CmdShowCompletedOther = 13086,
    CmdShowCompleted = 13087,
  };
  // The player aids' commands: the border filter, the filter dialog and
  // the hint.
  enum : int { CmdBorderFilter = 13032, CmdFilterDialog = 13033, CmdShowHint = 13088 };
  // The highlight parameters: the look follows the user's options, or the
  // celebration's; the start delay in milliseconds is in slot32.
  enum : int { kHiliteOptionStyle = 25, kHiliteCelebration = 26 };
  // Sound slots of a pick and of the completion.
  enum : int { kSoundPick = 2, kSoundCompleted = 8 };
  // Milliseconds between automatic saves after a drop.
  static constexpr qint64 AutoSaveIntervalMs = 30000;
  // The error of a failed automatic save, with the saved games' folder.
  enum : int { ErrAutoSaveFailed = 13687 };
  // A completed-picture command that waits for play looks again after this.
  enum : int { kWaitForPlayMs = 100 };

  // The completion sound, the two waves of highlights, the completed-picture
  // command and the mini score window. Runs every time it is called.
  void Celebrate();
  void LightUpPieces();
  void SetCelebrated(bool on) { state = on ? (state | StCelebrated) : (state & ~quint32(StCelebrated)); }
  void SetCompletedAtLoad(bool on) {
    state = on ? (state | StCompletedAtLoad) : (state & ~quint32(StCompletedAtLoad));
  }
  void SetFlatPieces(bool on) { state = on ? (state | StFlatPieces) : (state & ~quint32(StFlatPieces)); }

  // The frame round a completed picture. ignoreDrag: also while a group is
  // dragged and whatever piece 0's rotation.
  bool ShowsCompletedFrame(bool ignoreDrag) const;
  int GetFrameMargin(const Rect& rect) const;
  // The solution area (inner), or the frame's outer rectangle.
  Rect GetFrameRect(bool inner) const;
  bool IsOnFrame(WinId window, const Point& point) const;
  // Paints the frame when the window shows it; the board window calls it
  // from its piece painting.
  void DrawCompletedFrame(WinId window, Painter& painter);
  // Repaints the frame's band, then the whole board, when the frame has
  // been drawn, is shown, or force.
  void RepaintFrame(bool force);
  // Set the first time any frame is drawn.
  static bool& FrameDrawn();

  // Flashes the pieces the last drop linked, one after another, and empties
  // the set.
  void HiliteLinkedPieces();
  // reasons: 1 after a link, 2 after a drop (once the interval has passed),
  // 4 any other request. A failure is reported once per game.
  void AutoSave(int reasons);
  // Rebuilds the pieces at the scale (relative to the picture), or with the
  // parameters given.
  void ResizeTo(const KwImgParms* parms, float scale);

  // --- Saving games ---
  // The save options.
  enum : int { SaveAutomatic = 0x10, SaveExplicit = 0x80 };
  // The error of a saved game that cannot be written: folder "\n" name.
  enum : int { ErrSaveNotWritable = 13663 };
  // The command broadcast after an explicit save.
  enum : int { CmdGameSaved = 12449 };
  // The second number of the version block.
  static constexpr int SaveProgramNumber = 500;
  // The largest side of the board thumbnail stored in a saved game.
  static constexpr int SaveThumbSide = 240;
  // Saves the game into the header's saved-game path on the calling thread.
  Error SavePuz(int options);
  // Writes the whole game into a new file beside the old one and renames it
  // over the old one, so that a save that fails or is cut off leaves the
  // previous game as it was.
  Error WriteGame(int options);
  // Writes the version block, the text, the thumbnail (none: "no picture")
  // and the piece records to the path.
  Error WriteGameFile(const String& path, const Image* thumbnail);
  // The piece count, the record size and every piece's record.
  Error WritePieceRecords(File& file);
  // The saved-game text written before the pieces.
  String StateToText(bool full, bool keepOrigin) { return ExchangeState(full, keepOrigin); }
  // The tray text: with a text reads it, without one returns the trays'.
  String ExchangeTrays(const String& text = String::Omitted());
  String TraysToText() { return ExchangeTrays(); }
  // Whether the board may show the mini image now.
  bool ShowsMiniImage() const;
  // Makes the file a save writes; tests put in one that fails. None: a
  // SavedGameWriter.
  static std::unique_ptr<SavedGameWriter> (*makeSaveFile)(const String& path);
  // Makes the puzzle the application's current game (none: no game), the
  // one its save macro and macro moves reach; SetCurrent calls it.
  static void RegisterAsGame(Puzzle* puzzle);

 private:
  // Plays the slot unless the user option "mute" is on.
  void PlaySoundSlot(int slot);
  // Command 13032: the border filter on or off, or the filter dialog when
  // another filter is set.
  void BorderFilterCommand();
  // Command 13033: the filter dialog, when helps are allowed.
  void OpenFilterDialog();
  void ShowCompletedPicture(int command);
  void RebuildAtSameSize();
  Error CutAndSetUpPieces(float scale);

 public:

  // --- Members ---
  RandomGen random;
  qint32 seed = 0;
  // The seed a puzzle file brings; 0 none.
  qint32 storedSeed = 0;
  std::array<qint32, 8> shapeParms{};
  std::unique_ptr<ShapeData> outlineData;
  // The puzzle picture is the header's; these are the puzzle's own.
  std::unique_ptr<Image> workingPicture;
  std::unique_ptr<Image> colourCopy;
  // Above 0 while the connect test runs.
  qint32 connectNesting = 0;
  std::unique_ptr<Image> buildingImage;
  // The first pass of the cut, built while the picture was decoded; the
  // cut takes it when its inputs are still the same.
  std::unique_ptr<PrebuiltCut> prebuiltCut;
  std::unique_ptr<QFont> boardFont;
  // --- Undo playback ---
  // Takes back the last recorded step of moves: pieces that only moved fly
  // back together, the others jump back.
  void UndoStep(PuzHistory& journal);
  // Consumes the record before the journal's position: a marker's index
  // (negative), else 0. A move that only changed the place goes to the
  // animation when one is given; any other is applied at once.
  int ReadBackMove(PuzHistory& journal, MoveAnimation* animation);

  ArrayP<Piece> pieces;
  ArrayR<IdxPiece> order;
  Bkg background;
  PieceFilter filter;
  // The dragged group while one is held; the board side frees it.
  KwSprite* sprite = nullptr;

  // --- drag images ---
  // The mini image is drawn as an ellipse.
  bool ellipticMiniImage = false;
  std::unique_ptr<Pieces> highlight;
  // Game start, the border finished with the border filter on, completion,
  // and two more the start and the saved-game writer set.
  std::array<TimeMark, 5> marks;
  PuzHistory history;
  TimeMark lastSave;
  // A copy the saved-game writer keeps while it saves; Close deletes it.
  String safetyCopyPath;
  // A file the writer deletes after a successful save.
  String secondPath;
  // The colour-grouping worker; the board side stops and frees it.
  SelColor* colourWorker = nullptr;
  OPleaseWait busyCursor;
  TimeMark boardMark;
  // When set, the start-up restore takes this path.
  String restorePath;
  // The saved game the start could not take up and has told the player
  // about; the stand-in for the gallery does not try it again.
  String passedOver;
  // Tells the player in a notice, which stays until clicked, why the saved
  // game was not taken up, and remembers it as passed over.
  void TellPassedOver(const String& savedGame, Error why);
  // The saved game this game was read from whole, or last wrote: the only
  // existing file a save may replace. Any other file at the save path
  // belongs to another game, or is one the game could not read.
  String ownSavedGame;
  std::unique_ptr<ShapeData> buildingData;
  quint16 gameOptionsFlags = 0;
  // --- Board windows ---
  // The player moved the solution frame: its corner travels with the game.
  bool solutionFrameMoved = false;

  // --- Player aids ---
  // Brings two pieces together, or the first piece to its place.
  void ShowHint();

  // --- Piece filter and colour order ---
  // Option ids of the change notice the desk application gets.
  enum : int { OptBorderFilter = 13032, OptPieceFilter = 13033 };
  // Makes the filter current and hides every piece it does not accept,
  // showing each accepted piece with its whole group. Hidden pieces keep
  // their places and links.
  void SetPieceFilter(const PieceFilter& newFilter);
  // The colour-group filter on or off; the colour worker applies the groups
  // the player chose.
  void SetColourFilter(bool on);
  // Reorders the piece indices colour group by colour group, after the
  // colour worker has grouped them; false, with the list unchanged, for a
  // try-out, a black-and-white puzzle, with scatter-by-colour off or
  // without a worker.
  bool OrderByColour(ArrayR<IdxPiece>& list, ProgressReceiver* progress);
  // How often the wait for the colour worker looks again, and after how
  // long it shows the busy cursor.
  enum : int { kColourPollMs = 50, kColourBusyMs = 500 };

  // --- Rotation warning ---
  enum : int { TextNoRotation = 13730, TextNoRotationGift = 13731 };
  // True when the puzzle forbids turning pieces: the warning has then been
  // offered next to the piece. False, with nothing done, otherwise.
  bool WarnNoRotation(Piece* piece);

  // --- Re-rendering ---
  // Makes the picture and every piece again at a new scale: the factor is
  // relative when positive, else -factor is the new scale (and the factor
  // becomes the relative one); 0 changes nothing. The pieces go back to
  // their places relative to the new solution frame, unless the caller
  // places them itself. Play pauses meanwhile; failures of the steps are
  // dropped.
  static void Rerender(Puzzle* puzzle, KwImgParms& parms);
  // The working picture's size at scale 1, kept from the first
  // re-rendering of a game on; empty before.
  Size unscaledSize;
  // Anchors every group lying at its solution place (on), or un-anchors
  // every piece (off); every piece is drawn again.
  void SetAnchoring(bool on);

  // --- Piece shapes ---
  // -- cutting --
  // A shape type that has no pieces; text id and error code.
  enum : int { ErrShapeWithoutPieces = 13810 };
  // The colour a cell is painted in on the colour map. Cells of one pass that
  // share a colour lie at least three rows or four columns apart, farther
  // than any piece reaches.
  static Color PieceMaskColour(int row, int column);
  // The shape types whose pieces are PieceBz.
  static bool IsBezierShape(int shapeType);
  // Pulsed between the pieces while they are built; none: no display.
  ProgressReceiver* buildProgress = nullptr;
  // The colour map while the pieces are cut (buildingImage; Close frees it
  // after a failed cut).
  Image* ColourMap() const { return buildingImage.get(); }

  // --- Grid shapes ---
  // The cells of a grid-cut type (0 to 9): made by the first build of the
  // pieces, kept by a rebuild at another size, freed by Close.
  std::unique_ptr<class CellGrid> cellGrid;
  // The shape types whose pieces are PieceZu4.
  static bool IsGridShape(int shapeType) { return shapeType >= 0 && shapeType <= 9; }

  // --- Sprite of the dragged group ---
  // Picks the piece with its group into the puzzle's sprite: the group goes
  // to the top of the drawing order, loses its anchors, and the pointer
  // (any window) holds it where it touched the piece. An earlier sprite is
  // freed. The desk makes the sprite; without one nothing is carried.
  void PickPiece(IdxPiece pieceIndex, const PosInWin& pointer, double angle, bool detached);
  // The same for a given set (taken), held by its first piece; nothing when
  // a sprite is already carried.
  void PickPieces(Pieces* set, const PosInWin& pointer);
  // Posts the drop of the carried group to every object.
  void PostDrop();
  // When the sprite was made.
  TimeMark spritePicked;

  // --- Touch and keyboard moves ---
  // The piece nearest the screen point in the direction (1 left, 2 up,
  // 4 right, 8 down) among those on the point's line that no minimised
  // window holds and the set does not exclude (none: no exclusion); out is
  // where the line enters its body, in its window. Null when none lies
  // there or the line misses its body.
  Piece* NearestPieceInDirection(int direction, const PointF& screenPoint, const Pieces* excluded, PointF& out) const;

  // --- Scatter and sending to a window ---
  // Lays the loose pieces the parameters choose out on free cells of their
  // window, through the desk: 1 when it ran or had nothing to move, 0 for
  // a minimised tray or when no grid fits (nothing moved then, though the
  // undo step may already hold the pieces). Without a desk 0.
  int Scatter(const ScatterParms& parms);
  // Moves the piece's group to a free place of the target window, flying
  // there with animate; without a desk nothing moves.
  void SendToWindow(Piece& piece, WinId target, bool animate);
  // How often the player scattered in this game (the start's scatter is
  // not counted).
  qint32 scatterCount = 0;

  // --- Picture scale ---
  // The picture factor that shows a picture of the size at 26 % of the
  // board's area and never larger than the board; a limit of (0, 0) means
  // the current board window's size. 1 without a board or a picture.
  float FitPictureFactor(const Size& picture, const Size& limit) const;
  // Sets the factors for a starting game and returns the play size for the
  // requested resize factor; sizeOnly only computes the picture factor
  // afresh and answers the source size times it. The source is the
  // picture's own size, or the given one while it is being decoded.
  Size PlaySize(float requested, bool sizeOnly);
  Size PlaySize(float requested, bool sizeOnly, const Size& source);
  // The range the resize and load dialogs offer for a picture of the size
  // (0: the play picture's own): the smallest factor and the factor that
  // fits the desk window.
  void ResizeLimits(float width, float height, float& smallest, float& fitting) const;
  // The zoom range for a picture of the size at factor 1: the smallest
  // factor keeps the picture at least half the screen (at most 240 pixels)
  // and 10 pixels a piece across each way, and is never above 1; the
  // largest fits the picture into the desk window.
  void ZoomLimits(const Size& atFactorOne, float& smallest, float& largest) const;
  // Makes the picture and the pieces again with the parameters (none: the
  // ratio of factor to the resize factor), unless neither the factor nor
  // the picture changes; adjustments given become the game's own. The mini
  // image then shows the picture at its own size again.
  void ApplyPictureParms(const KwImgParms* parms, float factor);
  // The smallest zoom factor of a picture of the size at factor 1.
  float SmallestFactor(float width, float height) const;
  // The further reduction of a saved game whose desk window is smaller
  // than the one it was played in.
  float displayFactor = 1.0f;

  // --- Mini image switch ---
  // Shows the board's mini image when it is hidden now and hides it when
  // it shows: the game's option takes the other value, the current board
  // repaints it, and the application hears both of its commands' states.
  void SetMiniImageHidden(bool hiddenNow);
};
