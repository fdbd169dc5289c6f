#pragma once
// The description of one puzzle or one saved game: its files, titles,
// credits, versions, levels, shape, flags, dates, score record and gallery
// item. Every Puzzle is one; the gallery, the catalogue, the folder
// operations and the creator build one alone to read a puzzle without
// playing it, on whatever thread they run. It has no virtual operations.
//
// The header text of slash-prefixed keyed items ("/Tit:", "/rows:") carries
// most members in puzzle files and saved games; ExchangeText reads and
// writes it in one list of steps so that both directions stay alike.

#include <QtCore/QtGlobal>
#include <array>
#include <atomic>
#include <limits>
#include <memory>

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "app/options/KwOptions.h"
#include "image/Image.h"
#include "puzzle/files/IDPuzzle.h"
#include "puzzle/files/PuzzleFileGuard.h"
#include "puzzle/files/ScoreRecord.h"

class KwParms;
class Puzzle;
class StoredLiteral;
class ThumbnailCatalogue;

// The level being played.
class PuzLevel {
 public:
  enum : quint16 { NoRotation = 0x1, ScatterByColour = 0x2, BlackWhite = 0x4, LoadOnly = 0x1000 };

  void Reset() { *this = PuzLevel(); }
  bool IsBlackWhite() const { return (flags & BlackWhite) != 0; }
  // "R" when the pieces cannot be turned, then the shape's letter ("J" for
  // the jigsaw); a shape without a letter adds none.
  String ShortText() const;

  // The shape type (ShapeRecord); -1 none.
  qint32 shape = -1;
  float pieceScale = 1.0f;
  // Which entry of the rows and columns is played, 0 to 5.
  qint32 levelIndex = 0;
  qint32 reserved = 0;
  quint16 flags = 0;
};

// Where the board last showed the current game: the board window fills it
// and applies it again; only the current puzzle's saved-game text carries it.
struct BoardViewRecord {
  static constexpr int Unset = std::numeric_limits<qint32>::min();

  void Reset();
  static bool IsUnset(const Point& p) { return p.x == Unset && p.y == Unset; }

  Point halfSize;
  Point miniImagePos;
  Point solutionPos{Unset, Unset};
  float zoom = -1.0f;
  Point offset;
  Point resolution;
};

// The one record, touched on the main thread only.
BoardViewRecord& TheBoardView();

// The tests of a bare state word.
struct PuzFlags {
  static bool IsCompleted(quint32 state) { return (state & 0x2) != 0; }
};

class PuzHeader {
 public:
  // Option word.
  enum : quint16 {
    OptNoCustom = 0x1,
    OptNoHelps = 0x8,
    OptFullPicture = 0x10,
    OptKeepPosition = 0x20,
    OptResizeAsCanned = 0x40,
    OptUnreadable = 0x200,
    OptByMaker = 0x1000,
  };
  // The gallery's marks in the option word; no file keeps them.
  enum : quint16 { Duplicate = 0x80, Deleted = 0x100, Unreadable = OptUnreadable };
  // State word.
  enum : quint32 {
    StCompleted = 0x2,
    StFilterOn = 0x8,
    StLoading = 0x10,
    StPiecesKept = 0x20,
    StNoSavedThumb = 0x40,
    // The reader found no thumbnail to read.
    NoThumb = StNoSavedThumb,
    StModified = 0x80,
    // The player named the game with the save-as dialog.
    StSavedAs = 0x100,
    StGiftPending = 0x200,
    StSavedGame = 0x400,
    StTryOut = 0x800,
    StRotationWarned = 0x1000,
    StSavedNoThumb = 0x2000,
    StRestoring = 0x8000,
    StAutosaveReported = 0x10000,
    StFlatPieces = 0x20000,
    // The puzzle-file writer could not store the header in the catalogue;
    // the next store that succeeds clears it.
    StCataloguePending = 0x40000,
    StCreatorLevels = 0x100000,
    StSingleGift = 0x200000,
    StCompletedAtLoad = 0x400000,
    StCelebrated = 0x800000,
    StHeaderRead = 0x1000000,
    StCreatorHeader = 0x10000000,
    StWrittenByCreator = 0x20000000,
  };
  // Kind word.
  enum : quint16 { KindGift = 0x40 };
  // Text ids and error codes.
  enum : int {
    TextNoHelps = 12589,
    TextMysteryTitle = 13584,
    ErrPuzzleMissing = 13684,
    TextPuzzleMissing = 13685,
  };
  // The save-format version written into saved games, and the one an older
  // saved game without "/versSav:" counts as.
  static constexpr qint32 SaveFormatVersion = 207;
  static constexpr qint32 OldestSaveVersion = 200;
  static constexpr int LevelSlots = 6;

  explicit PuzHeader(const String& fileName = String());
  ~PuzHeader();
  PuzHeader(const PuzHeader&) = delete;
  PuzHeader& operator=(const PuzHeader&) = delete;

  // Back to the empty state between games; the id, the versions, the game
  // options and the score record survive and are overwritten by the next read.
  void Clear();

  // A saved-game suffix ("Kwzl5Save", "KwzlSave", "sav", any case) makes name
  // the saved-game file; anything else, a name without a suffix included,
  // is the puzzle file.
  void SetFile(const String& name);
  // The file the game lives in: the saved game when set, else the puzzle.
  String GetFilePath() const;
  static bool IsSavedGame(const PuzHeader* header);
  bool IsSavedGame() const { return IsSavedGame(this); }
  // The path's suffix is a saved game's, as SetFile tells them.
  static bool IsSavedGameFile(const String& path);

  bool IsCompleted() const { return (state & StCompleted) != 0; }
  bool IsUnreadable() const { return (options & Unreadable) != 0; }
  void SetUnreadable(bool on) { SetMark(Unreadable, on); }
  bool IsDeleted() const { return (options & Deleted) != 0; }
  void SetDeleted(bool on) { SetMark(Deleted, on); }
  bool IsDuplicate() const { return (options & Duplicate) != 0; }
  void SetDuplicate(bool on) { SetMark(Duplicate, on); }
  void ClearDuplicate() { SetMark(Duplicate, false); }
  void SetMark(quint16 mark, bool on) { options = on ? quint16(options | mark) : quint16(options & ~mark); }
  // The pieces are kept and rebuilt for a new picture size.
  bool IsResizing() const { return (state & StPiecesKept) != 0; }
  bool IsMystery() const { return mystery; }
  // The puzzle's scores stay out of the rankings.
  bool IsRankingOptOut() const { return scoreOptOut; }
  bool IsNoRotable() const { return (level.flags & PuzLevel::NoRotation) != 0; }
  bool IsKeepPosition() const { return (options & OptKeepPosition) != 0; }
  bool IsGift() const { return (kind & KindGift) != 0; }
  bool IsInPack() const;
  // Its catalogue item belongs to a pack (an "@Pack" property): a pack's
  // puzzle, whether downloaded into a shelf or still in the pack. Asks the
  // catalogue by the file path; false without a catalogue or an item.
  bool IsPackMember();
  void SetModified(bool on);
  void SetSavedAs(bool on) { state = on ? (state | StSavedAs) : (state & ~quint32(StSavedAs)); }
  bool IsSavedAs() const { return (state & StSavedAs) != 0; }
  // Closes the puzzle file and the saved-game file where they are open.
  void CloseFiles();
  // The game start marks a game ready for the automatic save.
  void SetAutosaveReady(bool on) { autosaveReady = on ? quint8(autosaveReady | 1) : quint8(autosaveReady & ~1); }
  bool IsAutosaveReady() const { return (autosaveReady & 1) != 0; }

  int GetLevelIndex() const { return level.levelIndex; }
  // Level -1 is the current level index; a level outside 0..5 gives 0.
  int GetRows(int levelIx) const;
  int GetCols(int levelIx) const;
  int GetNumLevels() const;
  int GetPiecesOfLevel(int levelIx) const;
  bool CanUseHelps(bool warn) const;
  // The links made: the score counts both sides of every link.
  int GetNumConnections() const;
  // The links a grid of the rows and columns has (-1: the current level's).
  int ConnectionsPossible(int rows = -1, int cols = -1) const;
  // The connections (-1: those made) x 100 / the links possible for the
  // rows and columns; 0 when none are possible.
  float GetPercentDone(int rows = -1, int cols = -1, int connections = -1) const;

  // The puzzle's id text: for a puzzle inside a pack the pack's id in its
  // path, else the text scattered over the second id block (PuzGuidCoder);
  // a pack puzzle's own file carries its pack code there, the stock
  // puzzles "FreePuzzle". Empty when the block holds none.
  String GetGuid() const;
  // The first id block's id as text: for a puzzle inside a pack the pack's
  // id in its path, else the id bytes in lowercase hexadecimal. The
  // catalogue's guid, the duplicate marks and the stored thumbnails use it.
  String GetIdHex() const;
  // The puzzle's name inside its pack; empty for a gift puzzle outside one;
  // else the gallery item's "idFile", or the puzzle file's name.
  String GetIdFile() const;
  // The identity text the score record and the stored thumbnails use.
  String GetIdText(bool withFile) const;

  // A relative "/filePuz:" of a saved game, taken from the saved game's
  // folder: that path, or the same file name beside the saved game;
  // code 13684 when neither exists.
  Error ResolvePuzzleFile(const String& name);

  // --- The header text ---
  // With a source, reads its items into the header and returns empty;
  // without one (String::Omitted()) returns the header's text. full: the
  // saved-game form, else the puzzle-file form.
  String ExchangeText(bool full, bool keepOrigin, const String& source = String::Omitted());
  // Reads a text; a null start date becomes the saved-game file's creation time.
  String FromText(const String& text, bool full);
  String ToText(bool full, bool keepOrigin) { return ExchangeText(full, keepOrigin); }

  // --- Texts for display ---
  String GetTitleShown() const;
  static String GetTitleShown(const PuzHeader& header) { return header.GetTitleShown(); }
  String GetDescription(bool shortForm);
  // May change the first credit line of two of the maker's stock pictures.
  String GetCreditsText();
  bool IsColourOrPattern() const;
  bool IsByMaker() const;
  String GetRotationNote() const;
  static String DateText(const DateTime& date);

  // The picture; replacing it deletes the old one.
  Image* Picture() const { return picture.get(); }
  void SetPicture(std::unique_ptr<Image> image) { picture = std::move(image); }

  // A credit that names creditRenameName is read as creditRenameText; the
  // maker's text that keeps a credit of a colour or pattern puzzle from
  // being counted as a stock-picture credit. Settings; empty by default.
  static String creditRenameName;
  static String creditRenameText;
  static String stockMakerText;

  // --- Reading puzzle files ---
  // The 32-byte id block of a puzzle file: shape, id, scale.
  using IdBlock = std::array<quint8, 32>;
  enum : int {
    // A truncated or malformed puzzle file; the text is its complete base name.
    ErrBadPuzzleFile = 381,
    ErrProgramTooOld = 13682,
  };
  // The cipher start a freshly opened puzzle file is given.
  static constexpr qint32 OpenCipherStart = 1000;
  // The position the reader deciphers from until the kind byte is known:
  // past every field read before it.
  static constexpr qint32 PlainCipherStart = 10000;

  // Reads the header from wherever the game lives: a pack puzzle answers
  // cancelled (353), a thumbnail file, a saved game or a puzzle file are
  // read; any other failure sets the unreadable option bit.
  Error LoadHeader(const KwParms& parms);
  bool IsThumbnailFile() const;
  // The title from the file name ("x_Title_..."), the file as the picture.
  Error ReadThumbnailFile();
  // Points the reader at the puzzle file and opens it; for writing the
  // file starts empty. On failure the text is the path and the file is closed.
  Error OpenPuzzleFile(bool forWriting);
  // Reads a puzzle file up to its picture; under the load-for-play flag the
  // reader stays open for the picture.
  Error ReadPuzzleFile(const KwParms& parms);
  // Mends the shape of files of a few older versions and of unknown shapes.
  bool FixShape(PuzLevel& fixed, bool savedGame);
  // A null start date becomes the saved-game file's creation time, or its
  // last change where the file system keeps no creation time.
  void SetStartDateFromFile();
  // The key a puzzle file's kind byte selects; null when it is not enciphered.
  static const StoredLiteral* KeyForKind(quint8 kindByte);
  // Closes the puzzle file reader and stops counting as its reader.
  void ClosePuzzleReader();

  // The puzzle id: the start of a SHA-1 of the picture bytes, the shape for
  // a gift puzzle and the title shown.
  ByteArray MakeId(const void* data, qint64 length) const;
  static void StoreId(IdBlock& block, const ByteArray& id);
  static ByteArray ReadId(const IdBlock& block, quint8* marker = nullptr);
  // 2: a full id; 1: something, but bytes 4 to 7 are 0; 0: nothing.
  static int IdState(const ByteArray& id);
  int IdState() const { return IdState(puzzleId); }

  // The position of the id block in the puzzle file; -1 before a read.
  qint64 idBlockPos = -1;
  // Counts this header as a reader of its puzzle file while that is open.
  PuzzleFileHold readerHold;

  // --- Members ---
  String puzzleFile;
  ByteArray puzzleId;
  FileEncr puzzleReader;
  FileEncr savedFile;
  std::array<quint8, 32> secondBlock{};
  String shortTitle;
  String savedGameFile;
  // The saved-file text ("/FileSav:") itself, for its writers.
  String& SavedFileRef() { return savedGameFile; }
  String title;
  String credit;
  String credit2;
  String puzzleHeaderText;
  String savedHeaderText;
  VersionNumber puzzleProgramVersion;
  VersionNumber savedProgramVersion;
  String savedTitle;
  String player;
  String password;
  VersionNumber minProgramVersion;
  String pictureProcessing;
  String savedGameFileAsRead;
  qint32 savedVersion = 0;
  qint32 generatorVersion = 0;
  quint16 kind = 0;
  quint16 options = 0;
  quint32 state = 0;
  bool scoreOptOut = false;
  bool mystery = false;
  quint8 autosaveReady = 0;
  DateTime createdOn;
  PuzLevel level;
  qint32 fileShape = 0;
  qint32 cipherStart = 0;
  std::array<qint32, LevelSlots> rows{};
  std::array<qint32, LevelSlots> cols{};
  qint16 levelCount = 0;
  GameOptions gameOptions;
  std::unique_ptr<Image> picture;
  qint64 blocksPos = -1;
  qint32 pictureOffset = -1;
  qint32 pictureLength = -1;
  float fileScale = 1.0f;
  float savedPictureFactor = 1.0f;
  float resizeFactor = 1.0f;
  Size recordedSize;
  ScoreRecord score;
  String giftLink;
  Rect giftLinkArea;
  String startMessage;
  String endMessage;
  DateTime startedOn;
  DateTime completedOn;
  qint16 savedGames = 0;
  qint16 completedSavedGames = 0;
  PuzHeader* puzzleOfSavedGame = nullptr;
  // While the gallery shows a shelf: the listed header this one duplicates.
  PuzHeader* duplicateOf = nullptr;
  IDPuzzle galleryItem;
  // A saved game's puzzle in the catalogue: its item's uid (-1 not looked
  // up yet, 0 none) and that item's guid.
  qint32 catalogueFileId = -1;
  String cataloguePath;
  // The puzzle this header is part of; null for a header built alone.
  Puzzle* owner = nullptr;

  // --- Reading saved games ---
  enum : int {
    // The player did not give the password; marked as seen.
    ErrNoPassword = 13268,
    // A saved game cut short or spoilt; the text names the file and, when
    // one exists, says that its backup can be opened instead.
    ErrBadSavedGame = 13802,
    TextBadSavedGame = 13803,
    TextBadSavedGameBackup = 13804,
  };
  // Where a saved game is rewritten for a moved puzzle: the new saved-game
  // file under the current key, the new puzzle path and the new title
  // (each may be empty: kept as they are). The gallery builds it.
  struct SavedGameCopy {
    explicit SavedGameCopy(const String& path);
    FileEncr file;
    String puzzlePath;
    String title;
  };
  // Older saved-game suffixes ("KwzlSave", "sav"; case ignored).
  static bool IsOldSavedGameSuffix(const String& suffix);
  // Opens the saved-game file under the key its suffix selects; for writing
  // the file starts empty and a new one gets the process's default
  // permissions.
  Error OpenSavedGame(bool forWriting);
  // Reads the saved game's version block, header text and picture; with a
  // copy target rewrites the saved game into it instead. The file stays
  // open for the piece records.
  Error ReadSavedGame(const KwParms& parms, SavedGameCopy* copyTarget = nullptr);
  // The older layouts: the version block's text, then the strings of the
  // title and the puzzle path.
  Error ReadOldSavedGame(const String& versionBlock);
  // The picture of a saved game (a counted picture at the file's position)
  // or of a puzzle file (at the picture offset); flag: store no thumbnail.
  Error ReadPicturePart(File& file, qint64 size, bool flag);
  // The backup of a damaged saved game, or empty when it has none.
  String SavedGameBackup() const;

  static bool HasSavedGames(const String& path);
  // A saved game looks up its puzzle's item by the puzzle file's path and
  // keeps its uid and guid (see catalogueFileId).
  void FindPuzzleItem();
  // The uid of the header's item in the catalogue (see
  // IDPuzzle::EnsureForHeader); 0 when it has none yet.
  int GetItemUid(const KwParms& parms);
  bool IsCataloguePending() const { return (state & StCataloguePending) != 0; }
  void SetCataloguePending(bool on) {
    state = on ? (state | StCataloguePending) : (state & ~quint32(StCataloguePending));
  }
  // Writes the labels' lines into the game's file as its blob 108. The
  // first failure of a run is also shown to the player.
  static Error WriteLabelLines(PuzHeader& header, const ArrayP<String>& lines);
  static void SetMysteryBit(PuzHeader& header, bool on);
  // Marks the puzzle as a mystery puzzle or not, in its gallery item and,
  // outside a pack, in its file; the picture is read again when shown.
  static Error SetMystery(PuzHeader& header, bool on);
  // Stops at the first failure; saved games and puzzles already marked so
  // are left alone.
  static Error SetMysteryAll(const ArrayP<PuzHeader>& headers, bool on);
  // Set once the failure to open a file for its labels was shown.
  static std::atomic<bool> labelFailureShown;

  // --- Named blobs ---
  // The JPEG quality of a stored thumbnail.
  static constexpr int StoredThumbnailQuality = 50;
  // A mystery picture is obscured by its central detail of at most this
  // many pixels a side, blown up over the whole picture.
  static constexpr int ObscureDetail = 30;
  // Stores the picture as the header's thumbnail: in the catalogue database
  // when there is one, else as blob 105 of the header's file.
  Error StoreThumbnail(const Image& thumbnail);
  // Decodes the stored thumbnail into thumbnail; null when none is stored.
  // The reading's or the decoding's failure goes to error.
  Image* ReadStoredThumbnail(Image& thumbnail, Error& error);
  Error DeleteStoredThumbnail();
  // The stored thumbnail becomes the header's picture when it is large
  // enough; else a pack puzzle's is asked for and another's made afresh.
  Error LoadThumbnail(const Size& size, bool rebuild);
  // Hides a mystery puzzle's picture while keeping its colours.
  void ObscureThumbnail();
  // For a puzzle inside a pack (":pk:" path) its item in the pack, else GetIdHex.
  String GetPackItemId() const;
  bool IsThumbnailObscured() const { return thumbnailObscured; }

  // The catalogue database while it is open; null without one.
  static ThumbnailCatalogue* thumbnailCatalogue;
  // Set once the failure to open a file for storing a thumbnail was shown.
  static std::atomic<bool> storeFailureShown;
  // The header's picture is an obscured mystery picture.
  bool thumbnailObscured = false;

 private:
  Error MissingPuzzleError(const String& puzzleName) const;
};

// The caption of a shelf kind (1, 2, 5, 6, 10) for the gallery's menus;
// empty for any other kind.
String ShelfKindText(int kind);
