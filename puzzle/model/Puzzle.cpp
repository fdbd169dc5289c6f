#include "puzzle/model/Puzzle.h"

#include <QtCore/QFileInfo>
#include <QtGui/QFont>
#include <atomic>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Settings.h"
#include "app/KwApp.h"
#include "app/KwImgParms.h"
#include "app/graphics/DeskWindows.h"
#include "image/Image.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/cut/CutPasses.h"
#include "puzzle/files/PuzzleLoader.h"
#include "puzzle/files/SavedGameFiles.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/PlayState.h"
#include "puzzle/model/ScoreDisplay.h"
#include "puzzle/model/SoundsAndNotices.h"

namespace {

std::atomic<Puzzle*> current{nullptr};

int ClassMarker = 0;

const char* const RestartAttemptKey = "LastRestartAttempt";

// The shape type with a name but no piece class.
constexpr int kCandyShape = 14;

// The score's count of the border's open sides asks the pieces.
int ClosedLinksAt(const Puzzle& puzzle, int column, int row) {
  const Piece* piece = puzzle.GetPiece(puzzle.IndexAt(row, column));
  return piece ? piece->CountLinks() : 0;
}

// The scale the current puzzle's pieces show its picture at: the shown
// picture against the picture the game works from.
float CurrentPictureScale() {
  const Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || !puzzle->workingPicture || !puzzle->Picture()) return 1.0f;
  const int working = puzzle->workingPicture->Width();
  if (working <= 0 || puzzle->Picture()->Width() <= 0) return 1.0f;
  return float(puzzle->Picture()->Width()) / float(working);
}

}  // namespace

Puzzle::Puzzle()
    : PuzHeader(String()), Object(), background(WinId(WinId::kMainBoard), Bkg::KeyNoPuzzle), busyCursor(500, false) {
  pieces.SetOwnsItems(true);
  highlight = std::make_unique<Pieces>(this);
  owner = this;
  ScoreRecord::SetClosedLinksAt(ClosedLinksAt);
  KwImgParms::SetScaleSource(CurrentPictureScale);
}

Puzzle::~Puzzle() {
  Close(false);
  Puzzle* self = this;
  if (current.compare_exchange_strong(self, nullptr)) RegisterAsGame(nullptr);
}

Puzzle* Puzzle::Current() { return current.load(); }

void Puzzle::SetCurrent(Puzzle* puzzle) {
  current.store(puzzle);
  RegisterAsGame(puzzle);
}

const void* Puzzle::ClassTag() const { return &ClassMarker; }

// --- The loader and the cut's passes do the work ---

Error Puzzle::LoadPuz(Puzzle* puzzle, const String& fileName, PuzLevel* given) {
  if (!puzzle) return Error(ErrCannotLoad, fileName);
  return PuzzleLoader(*puzzle).Load(fileName, given);
}

Error Puzzle::LoadPicture(bool preview, float pieceScale, float factor) {
  return PuzzleLoader(*this).LoadPicture(preview, pieceScale, factor);
}

Error Puzzle::CreatePieces(float scale) { return CutPasses(*this).Run(scale); }

bool Puzzle::IsBezierShape(int shapeType) { return shapeType >= 10 && shapeType <= 15 && shapeType != kCandyShape; }

IdxPiece Puzzle::IndexAt(int row, int column) const { return row * GetCols(-1) + column; }

int Puzzle::VertexIndex(int row, int column) const { return column + row * (GetCols(-1) + 1); }

bool Puzzle::IsPlaying(const Puzzle* puzzle) {
  if (!puzzle || puzzle->CountPieces() == 0) return false;
  return (puzzle->state & (StLoading | StPiecesKept)) == 0;
}

void Puzzle::Close(bool full) {
  const bool terminating = Application::IsTerminating();

  // The automatic player and the colour worker read the pieces: both stop
  // before anything of the game is freed.
  BoardRoles::Animations().StopAutoPlayer();
  filter.Clear();
  BoardRoles::Geometry().ResetPuzzleArea();
  // The next game lays its frame out anew unless its saved game moves it.
  solutionFrameMoved = false;
  connectNesting = 0;
  generatorVersion = 0;
  pictureProcessing = String();
  BoardRoles::Controls().CloseGraphicMenus();
  history.Reset();
  StopColourGrouping();
  if (full) BoardRoles::Animations().StopPieceAnimations(100);
  BoardRoles::Controls().ReattachLoupe();
  if (sprite) {
    BoardRoles::Sprite().FreeSprite(sprite);
    sprite = nullptr;
  }
  BoardRoles::Controls().CloseAuxWindow();
  outlineData.reset();
  unscaledSize = Size();
  if (!safetyCopyPath.isEmpty()) {
    if (QFileInfo(safetyCopyPath).isFile()) QFile::remove(safetyCopyPath);
    safetyCopyPath = String();
  }
  level.Reset();
  ClearMystery();
  history.Reset();
  puzzleReader.close();
  readerHold.Leave();
  if (!terminating) BoardRoles::Controls().UpdateDeskControls();
  if (full) {
    if (KwApp* app = KwApp::Get()) app->giftPlayer = 0;
    BoardRoles::Controls().RefreshActionBar();
  }
  seed = 0;
  storedSeed = 0;
  shapeParms.fill(0);
  Clear();
  ownSavedGame = String();
  picture.reset();
  workingPicture.reset();
  colourCopy.reset();
  buildingImage.reset();
  prebuiltCut.reset();
  boardFont.reset();
  // A set names pieces by index; none may outlive the pieces it names.
  highlight = std::make_unique<Pieces>(this);
  pieces.Clear();
  order.RemoveAll();
  // The pieces name the grid; it goes after them.
  cellGrid.reset();
  if (DeskWindows* desk = DeskWindows::Current()) desk->trays.Clear();
  BoardRoles::Game().CloseMirrorBoards();
  buildingData.reset();
  BoardRoles::Repaint().InvalidateBoard();
  marks[2] = TimeMark::Unset();
  marks[3] = TimeMark::Unset();
  // The first drop of the next game saves at once.
  lastSave = TimeMark(0);
  seed = System::ElapsedMs();
  background.SetKey(Bkg::KeyNoPuzzle);
  background.Reset(false);
  score.Reset();
  BoardRoles::Score().HideScorePanel();
  if (terminating) {
    // The reset that ends the drop agent is not delivered any more.
    EvnKwDropAgent::EndForGame();
    return;
  }
  PostEvnToAll(new EvnKwResetPuzzle, Ticks(), 0);
  BoardRoles::Controls().UpdateMenuBar();
  BoardRoles::Play().SetDeskPlaying(false);
  BoardRoles::Geometry().RefitBoardFrame();
  BoardRoles::Score().RefreshScoreLine();
}

bool Puzzle::IsResumable(const String& savedGame, Error* why) {
  const auto refuse = [&](int code) {
    if (why) *why = Error(code, String(QFileInfo(savedGame).fileName()));
    return false;
  };
  if (savedGame.isEmpty()) return false;
  const QFileInfo info(savedGame);
  if (!info.exists()) return refuse(ErrResumeMissing);
  if (!info.isFile()) return refuse(ErrResumeDamaged);
  // A finished game or one behind a password is not reopened by itself.
  PuzHeader header;
  header.SetFile(savedGame);
  if (!header.LoadHeader(KwParms().Set(KwParms::kNoUpdate)).Check() || !header.IsSavedGame())
    return refuse(ErrResumeDamaged);
  if (header.IsCompleted()) return refuse(ErrResumeCompleted);
  if (!header.password.isEmpty()) return refuse(ErrResumePassword);
  return true;
}

void Puzzle::RestoreAtStart() {
  KwApp* app = KwApp::Get();
  if (!app || (app->skipStartLoad & 1) != 0) return;
  UserOptions& user = app->User();

  // A backup left by a save that never finished takes the game's name first.
  String candidate = LastAutoSavedGameFile();
  if (!restorePath.isEmpty()) candidate = restorePath;
  // Why the game the player left is not taken up; told once nothing loaded.
  Error why;
  String whyFile;
  if (candidate.isEmpty() && user.continueLastSavedGame.GetBool() && user.autoloadLastPuz.GetBool()) {
    const String last = user.lastSavedGame.GetString();
    if (IsResumable(last, &why))
      candidate = last;
    else
      whyFile = last;
  }

  bool loaded = false;
  const QFileInfo info(candidate);
  Settings* settings = app->UserSettings();
  const String name(info.fileName());
  if (!candidate.isEmpty() && !info.exists()) {
    why = Error(ErrResumeMissing, name);
  } else if (!candidate.isEmpty() && (!info.isFile() || !info.isWritable())) {
    why = Error(info.isFile() ? ErrResumeNotWritable : ErrResumeDamaged, name);
  } else if (!candidate.isEmpty() && settings) {
    // A restore that crashes the program leaves the key set, so the same
    // file is passed over at the next start.
    const String attempt = ReadSettingText(*settings, String(RestartAttemptKey));
    if (attempt != candidate) {
      SetSettingValue(*settings, String(RestartAttemptKey), QString(candidate));
      SyncSettings(*settings);
      state |= StRestoring;
      // The load reads the header itself.
      Error load = LoadPuz(this, candidate);
      loaded = load.Check();
      if (loaded) {
        SetModified(true);
      } else {
        // The header tells a password or damage the player can make sense
        // of; anything else is damage further in.
        Error cause;
        if (IsResumable(candidate, &cause) || cause.IsCode(ErrResumeCompleted)) {
          cause.MarkSeen();
          cause = Error(ErrResumeDamaged, name);
        }
        why = cause;
      }
    } else {
      why = Error(ErrResumeCrashed, name);
    }
    RemoveSetting(*settings, String(RestartAttemptKey));
    SyncSettings(*settings);
  }
  if (!candidate.isEmpty()) whyFile = candidate;
  // The file stays as it is: the game that starts instead never takes its
  // name (see ownSavedGame).
  if (!loaded && !why.IsOk()) TellPassedOver(whyFile, why);
  if (!loaded) BoardRoles::Sounds().ShowGallery();
}

void Puzzle::TellPassedOver(const String& savedGame, Error why) {
  passedOver = savedGame;
  const String text = why.Text();
  why.MarkSeen();
  // A notice, not a box: the start goes on to the game that takes its place.
  if (const auto show = KwApp::Services().showNotice)
    show(IdNum(TextPassedOverTitle), text, 0, true);
  else
    qWarning("%s", qPrintable(text));
}
