/*
 * Holds the state of one puzzle file or saved game and answers from it: which file it is, its
 * rows, columns and pieces, its ids and how much is connected. SetFile sorts a name by suffix into
 * the saved game's or the puzzle's field, and later queries go by those fields, the saved game's
 * path first. Level queries take -1 for the current level. For a path inside a pack the ids are
 * cut from the path instead of coming from the file's data.
 */
#include "puzzle/files/PuzHeader.h"

#include <limits>

#include "Ze4/sys/FileInfo.h"
#include "Ze4/win/shell/Translator.h"
#include "app/options/UserOptions.h"
#include "puzzle/files/PuzGuidCoder.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"
#include "puzzle/model/SoundsAndNotices.h"

namespace {

const char* const PackPrefix = ":pk:";

// The saved-game suffixes. The test is a search in the list, so a tail of a
// listed suffix that ends at its comma ("save") counts as well, as older
// versions let it; an empty suffix is no saved game at all.
bool IsSavedGameSuffix(const String& suffix) {
  // An empty suffix would search for a lone ",", which the list contains, so it has to be refused
  // first.
  if (suffix.IsEmpty()) return false;
  return String("Kwzl5Save,KwzlSave,sav,").ContainsNoCase(suffix + ",");
}

}  // namespace

void BoardViewRecord::Reset() { *this = BoardViewRecord(); }

// All callers share this one record, made at the first call.
BoardViewRecord& TheBoardView() {
  static BoardViewRecord record;
  return record;
}

PuzHeader::PuzHeader(const String& fileName)
    : puzzleReader(QString(), QByteArray()), savedFile(QString(), QByteArray()) {
  // Clear must run before SetFile, as it would wipe the name and the saved-game bit.
  Clear();
  if (fileName.NotEmpty()) SetFile(fileName);
}

PuzHeader::~PuzHeader() { picture.reset(); }

void PuzHeader::Clear() {
  puzzleFile = String();
  savedGameFile = String();
  title = String();
  credit = String();
  credit2 = String();
  puzzleHeaderText = String();
  savedHeaderText = String();
  savedTitle = String();
  player = String();
  password = String();
  savedGameFileAsRead = String();
  kind = 0;
  options = 0;
  state = 0;
  level.Reset();
  rows.fill(0);
  cols.fill(0);
  levelCount = 0;
  picture.reset();
  blocksPos = 0;
  fileScale = 1.0f;
  savedPictureFactor = 1.0f;
  resizeFactor = 1.0f;
  startMessage = String();
  endMessage = String();
  startedOn = DateTime();
  completedOn = DateTime();
  puzzleOfSavedGame = nullptr;
  galleryItem = IDPuzzle();
  // -1 means the puzzle's item has not been found yet; SavedGameGuid looks it up on seeing a
  // negative value.
  catalogueFileId = -1;
  cataloguePath = String();
}

// Setting one name leaves the other in place, so a saved game can carry its puzzle's file as well.
void PuzHeader::SetFile(const String& name) {
  if (IsSavedGameSuffix(FileInfo(name).Suffix())) {
    savedGameFile = name;
    state |= StSavedGame;
  } else {
    puzzleFile = name;
    puzzleReader.SetFileName(name);
    state &= ~quint32(StSavedGame);
  }
}

String PuzHeader::GetFilePath() const {
  return savedGameFile.NotEmpty() ? savedGameFile : puzzleFile;
}

bool PuzHeader::IsSavedGame(const PuzHeader* header) {
  if (!header) return false;
  // Tested first: a try-out never counts as a saved game, even with a saved file's name set.
  if (header->state & StTryOut) return false;
  if (header->savedGameFile.NotEmpty()) return true;
  return (header->state & StSavedGame) != 0;
}

bool PuzHeader::IsSavedGameFile(const String& path) { return IsSavedGameSuffix(FileInfo(path).Suffix()); }

bool PuzHeader::IsInPack() const { return GetFilePath().StartsWith(PackPrefix); }

void PuzHeader::SetModified(bool on) {
  if (on)
    state |= StModified;
  else
    state &= ~quint32(StModified);
}

int PuzHeader::GetRows(int levelIx) const {
  if (levelIx == -1) levelIx = level.levelIndex;
  // The range is checked after -1 was replaced, since the current level's index may itself lie
  // outside the slots; such a level has 0 rows.
  return levelIx >= 0 && levelIx < LevelSlots ? rows[size_t(levelIx)] : 0;
}

int PuzHeader::GetCols(int levelIx) const {
  if (levelIx == -1) levelIx = level.levelIndex;
  return levelIx >= 0 && levelIx < LevelSlots ? cols[size_t(levelIx)] : 0;
}

namespace {

ArrayR<int> PiecesLevels() {
  UserOptions* user = UserOptions::Current();
  return user ? user->GetPiecesLevels() : ArrayR<int>();
}

}  // namespace

// The player's own list of piece counts takes precedence. Without one, the filled levels are
// counted up to the first gap: rows 10, 15, 20, 0, 30 give 3.
int PuzHeader::GetNumLevels() const {
  const ArrayR<int> counts = PiecesLevels();
  if (counts.Count() > 0) return counts.Count();
  int n = 0;
  while (n < 5 && rows[size_t(n)] != 0) ++n;
  return n;
}

int PuzHeader::GetPiecesOfLevel(int levelIx) const {
  if (levelIx == -1) levelIx = level.levelIndex;
  const ArrayR<int> counts = PiecesLevels();
  // A saved game skips the player's list, because its board is already cut: its count is rows
  // times columns.
  if (counts.Count() > 0 && !IsSavedGame() && levelIx >= 0 && levelIx < counts.Count())
    return counts.At(levelIx);
  return GetRows(levelIx) * GetCols(levelIx);
}

bool PuzHeader::CanUseHelps(bool warn) const {
  if (!(options & OptNoHelps)) return true;
  if (warn) {
    if (PuzzleSeams::showWarning)
      PuzzleSeams::showWarning(TextNoHelps);
    else
      BoardRoles::Sounds().ShowWarning(TextNoHelps, String(), nullptr);
  }
  return false;
}

// The score's number is halved and the fraction dropped, so 7 gives 3; GetPercentDone keeps the
// half.
int PuzHeader::GetNumConnections() const { return int(double(score.Num(ScoreRecord::Cn)) / 2.0); }

int PuzHeader::ConnectionsPossible(int rows, int cols) const {
  const qint64 r = rows < 0 ? GetRows(-1) : rows;
  const qint64 c = cols < 0 ? GetCols(-1) : cols;
  // Counts the inner edges of the grid: 3 rows by 4 columns give 24 - 4 - 3 = 17. The 64-bit
  // product avoids overflow, and an empty or one-piece board gives 0.
  const qint64 links = 2 * c * r - c - r;
  return links > 0 ? int(qMin<qint64>(links, std::numeric_limits<int>::max())) : 0;
}

float PuzHeader::GetPercentDone(int rows, int cols, int connections) const {
  const int possible = ConnectionsPossible(rows, cols);
  if (possible <= 0) return 0.0f;
  // Negative connections mean the score's own. On a 3 by 4 board a score number of 17 is 8.5 of
  // 17, or 50 percent.
  const double made = connections < 0 ? double(score.Num(ScoreRecord::Cn)) / 2.0 : double(connections);
  return float(made * 100.0 / double(possible));
}

String PuzHeader::GetGuid() const {
  const String path = GetFilePath();
  // The 4 is the length of PackPrefix and must change with it: ":pk:AB/cat" gives "AB".
  if (path.StartsWith(PackPrefix)) return path.Mid(4).section('/', 0, 0);
  return PuzGuidCoder::ReadText(secondBlock.data(), int(secondBlock.size()));
}

String PuzHeader::GetIdHex() const {
  const String path = GetFilePath();
  if (path.StartsWith(PackPrefix)) return path.Mid(4).section('/', 0, 0);
  return String(puzzleId.toHex());
}

String PuzHeader::GetIdFile() const {
  const String path = GetFilePath();
  if (path.StartsWith(PackPrefix)) return path.Mid(4).section('/', 1, 1);
  // A gift outside a pack has no file id, so GetIdText falls back on the bare Base64 id for it.
  if (IsGift()) return String();
  const String idFile = galleryItem.GetAttrib("idFile");
  if (idFile.NotEmpty()) return idFile;
  return FileInfo(puzzleFile).FileName();
}

String PuzHeader::GetIdText(bool withFile) const {
  String text = String(puzzleId.toBase64()).remove(QChar('='));
  if (withFile && (!IsGift() || GetFilePath().StartsWith(PackPrefix))) {
    const String idFile = GetIdFile();
    if (idFile.NotEmpty()) text = "/" + GetIdHex() + "/" + idFile;
  }
  return text;
}

Error PuzHeader::ResolvePuzzleFile(const String& name) {
  const FileInfo saved(savedGameFile);
  const String folder = saved.AbsolutePath();
  // The stored name is tried first, then its bare file name beside the saved game, so the two
  // files can move to another folder together.
  const FileInfo resolved(folder, name);
  if (resolved.Exists()) {
    puzzleFile = resolved.AbsoluteFilePath();
    return Error();
  }
  const FileInfo beside(folder, resolved.FileName());
  if (beside.Exists()) {
    puzzleFile = beside.AbsoluteFilePath();
    return Error();
  }
  // The puzzle file stays as it was: the saved-game reader looks for it
  // again and reports a missing puzzle itself.
  return MissingPuzzleError(resolved.FileName());
}

Error PuzHeader::MissingPuzzleError(const String& puzzleName) const {
  String text = Tr(TextPuzzleMissing);
  text.ReplaceVar("%1", FileInfo(savedGameFile).FileName());
  text.ReplaceVar("%2", puzzleName);
  return Error(ErrPuzzleMissing, text);
}

