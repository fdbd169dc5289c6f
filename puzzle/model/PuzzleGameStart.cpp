#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtCore/QThread>
#include <cmath>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/KwApp.h"
#include "app/KwImgParms.h"
#include "app/SecoMonsUpdateLock.h"
#include "app/graphics/WinId.h"
#include "puzzle/cut/doer.h"
#include "puzzle/files/ScoreKeeper.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/ColourGrouping.h"
#include "puzzle/model/Concurrentor.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/PlayState.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/TrayWindows.h"

namespace {

bool IsGiftPlayer() {
  const KwApp* app = KwApp::Get();
  return app && app->IsGiftPlayer();
}

// Keeps the progress display and the animations going between the long
// steps, as the pool's waiting callback does while the workers run.
void Pulse(Puzzle& puzzle) { PuzzleWaiting(puzzle.progress).Do(false); }

}  // namespace

void Puzzle::ChooseLevelGrids(const Size& picture) {
  UserOptions* user = UserOptions::Current();
  const Rect image(0, 0, picture.x, picture.y);
  ArrayR<int> counts;
  if (user) counts = user->GetPiecesLevels();
  const int listed = qMin(int(counts.Count()), 5);
  for (int i = 0; i < listed; ++i) KwApp::RowsColsFor(image, String::number(counts.At(i)), rows[i], cols[i]);

  int available = listed;
  if (counts.Count() == 0)
    while (available < 5 && rows[available] != 0) ++available;
  if (level.levelIndex >= available || level.levelIndex < 0) {
    level.levelIndex = 5;
    KwApp::RowsColsFor(image, String::number(customPieces), rows[5], cols[5]);
  }
}

namespace {

// Delivers the posted events while some are due, for at most a second:
// the windows made by the start settle before the game is announced.
void DispatchWhileQueued() {
  Application* app = Application::Get();
  if (!app) return;
  QElapsedTimer spent;
  spent.start();
  while (QueueCount() > 0 && spent.elapsed() < 1000) {
    const int before = QueueCount();
    DispatchPosted(app);
    // Only records not yet due are left: waiting for them is not this step's.
    if (QueueCount() >= before) break;
  }
}

Error RunStart(Puzzle& puzzle) {
  UserOptions* user = UserOptions::Current();
  const bool gift = IsGiftPlayer();
  const bool tryOut = (puzzle.state & PuzHeader::StTryOut) != 0;
  Error result;
  SecoMonsUpdateLock mirrors(0);

  BoardRoles::Game().ClearLastCapturePath();
  puzzle.history.Reset();
  if (!puzzle.history.IsOpen()) puzzle.history.Open();
  BoardRoles::Game().PrepareDeskForGame(!(user && user->hideAcBar.GetBool() && !gift));

  const bool isNew = (puzzle.state & PuzHeader::StSavedGame) == 0;
  if (isNew) {
    puzzle.generatorVersion = Puzzle::CurrentGeneratorVersion;
    puzzle.ChooseLevelGrids(puzzle.workingPicture ? Size(puzzle.workingPicture->Width(), puzzle.workingPicture->Height())
                                                  : Size());
  }
  BoardRoles::Game().LayOutPuzzleArea(!isNew && puzzle.IsKeepPosition());
  Pulse(puzzle);

  if (isNew) {
    puzzle.SetGameOptionsBit(true);
    puzzle.AdoptUserOptions();
    BoardRoles::Game().PlaceMiniImageAtStart();
  }
  if (!puzzle.giftLink.isEmpty()) {
    const float f = puzzle.savedPictureFactor;
    Rect& area = puzzle.giftLinkArea;
    area = Rect(qRound(area.x * f), qRound(area.y * f), qRound(area.width * f), qRound(area.height * f));
  }
  if (!tryOut) PostEvnToAll(new EvnKwNewPuzzle(1), Ticks(), 0);

  Pulse(puzzle);
  if (puzzle.storedSeed != 0)
    puzzle.seed = puzzle.storedSeed;
  else if (isNew && !puzzle.prebuiltCut)
    // Outlines built while the picture was decoded drew from the seed
    // chosen then.
    puzzle.seed = qint32(System::ElapsedMs());
  puzzle.random.Seed(quint32(puzzle.seed));
  BoardRoles::Repaint().InvalidateBoard();

  if (isNew && puzzle.resizeFactor != 1.0f) {
    const float factor = puzzle.resizeFactor;
    puzzle.resizeFactor = 1.0f;
    Puzzle::Resize(&puzzle, KwImgParms(factor)).MarkSeen();
  }
  if (!tryOut && !gift) {
    BoardRoles::Trays().CreateTrays();
    if (puzzle.IsSavedGame()) {
      puzzle.ExchangeTrays(puzzle.savedHeaderText);
      BoardRoles::Trays().ReadTraysState(puzzle.savedHeaderText);
    }
    BoardRoles::Game().SetUpMirrorBoards(user && user->useSecoMons.GetBool());
    BoardRoles::Controls().FocusBoard();
  }
  if (!puzzle.IsSavedGame() && !gift) BoardRoles::Game().EnsureDefaultBackground(puzzle);

  Pulse(puzzle);
  result = puzzle.BuildPieces(1.0f);
  if (!result.IsOk()) return result;
  Pulse(puzzle);

  if (!isNew && std::fabs(puzzle.resizeFactor - 1.0f) > 0.0001f) {
    const float factor = puzzle.resizeFactor;
    puzzle.resizeFactor = 1.0f;
    KwImgParms parms(factor);
    parms.SetKeepPlaces(true);
    Puzzle::Resize(&puzzle, parms).MarkSeen();
  }
  // A saved game whose places cannot be read goes on with the pieces where
  // the building put them; the error reports itself to the player. The
  // file was not read whole: the game's saves go to a name of their own.
  if (!isNew) {
    Error places = puzzle.LoadLocOfSavedPieces();
    if (!places.IsOk()) {
      puzzle.ownSavedGame = String();
      puzzle.UpdateSavePath();
    }
  }
  puzzle.DoBevelPieces().MarkSeen();
  if (gift) puzzle.state |= PuzHeader::StSingleGift;

  Pulse(puzzle);
  if (!puzzle.IsCompleted()) puzzle.StartColourGrouping(isNew);

  if (!isNew) {
    puzzle.ClearCompleted();
    puzzle.CheckCompleted(true);
    puzzle.PlaceAnchoredPieces(false);
    PendProcPieces done(&puzzle);
    for (IdxPiece i = 0; i < puzzle.CountPieces(); ++i) {
      Piece* piece = puzzle.GetPiece(i);
      if (piece->CountLinks() > 0 && !done.IsVisited(i)) piece->ArrangePosConnecteds(nullptr, 0, &done);
      piece->SetFlag(Piece::kToShow, true);
    }
  } else {
    puzzle.ScatterAtStart();
    puzzle.startedOn = DateTime(DateTime::Current());
  }

  Pulse(puzzle);
  ScoreKeeper(puzzle).StartGame();

  DispatchWhileQueued();

  if (!tryOut) {
    puzzle.SetAutosaveReady(true);
    for (IdxPiece i = 0; i < puzzle.CountPieces(); ++i) {
      Piece* piece = puzzle.GetPiece(i);
      if (!piece->HasFlag(Piece::kToShow)) continue;
      BoardRoles::Game().BringIntoView(*piece);
      piece->SetFlag(Piece::kToShow, false);
      Pulse(puzzle);
    }
    CommandToAll(Puzzle::CmdLoadNotice, Puzzle::NoticeReady, 0, String(), 0);
    if (isNew) {
      puzzle.savedTitle = String();
      puzzle.UpdateSavePath();
    }
    PostEvnToAll(new EvnKwNewPuzzle(0), Ticks(1), 0);
    BoardRoles::Play().SetGameInPlay(true);
    BoardRoles::Play().SetDeskPlaying(true);
  }
  BoardRoles::Game().PostBoardCommand(Puzzle::CmdBoardFocus, 0);
  return result;
}

}  // namespace

Error Puzzle::StartGame() {
  // The start makes windows (trays, the mini score, mirror boards): a
  // caller on another thread waits while the main thread runs it.
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread()) {
    Error result;
    QMetaObject::invokeMethod(
        app, [this, &result] { result = RunStart(*this); }, Qt::BlockingQueuedConnection);
    return result;
  }
  return RunStart(*this);
}

Error Puzzle::BuildPieces(float scale) {
  // A resize cuts the pieces again while the grouping may still be reading
  // the cut images it frees.
  const bool paused = PauseColourGrouping();
  Error result = CutAndSetUpPieces(scale);
  ResumeColourGrouping(paused);
  return result;
}

Error Puzzle::CutAndSetUpPieces(float scale) {
  for (int i = 0; i < CountPieces(); ++i) GetPiece(i)->ReleaseAnchoredImage();
  const bool resizing = IsResizing();
  // A resize keeps the pieces: their outlines are rescaled by the factor and
  // cut again from the working picture, which the resize has already made.
  Error result = CreatePieces(resizing ? scale : 0.0f);
  if (!result.IsOk()) return result;
  Pulse(*this);

  PuzzleWaiting waiting(progress);
  doer setup(this, resizing);
  setup.SetProgress(&waiting);
  result = Concurrentor::RunJobs(setup, CountPieces(), -1, QThread::HighestPriority);
  Pulse(*this);
  return result;
}

Error Puzzle::LoadLocOfSavedPieces() {
  const int n = CountPieces();
  qint16 count = 0;
  qint16 recordSize = 0;
  // The count is the writer's; the block follows the puzzle's own pieces.
  savedFile.ReadInt16(count).MarkSeen();
  savedFile.ReadInt16(recordSize).MarkSeen();
  const int version = savedVersion;
  const int own = Piece::RecordSize(version);
  // A smaller record would make every piece read the next one's bytes.
  if (recordSize < own)
    return Error(Piece::ErrBadRecords, String("piece record of %1 bytes, %2 needed").arg(recordSize).arg(own));

  const qint64 wanted = qint64(recordSize) * n;
  const qint64 left = savedFile.Size() - savedFile.Pos();
  if (left < wanted)
    return Error(Piece::ErrBadRecords, String("%1 piece records expected, %2 bytes found").arg(n).arg(left));
  ByteArray block;
  Error error = savedFile.ReadBytes(block, wanted);
  if (!error.IsOk()) return error;
  // Records longer than this version's carry fields of a later one: only
  // their leading part is read.
  if (recordSize != own) {
    ByteArray packed;
    for (int i = 0; i < n; ++i) packed.append(block.mid(i * recordSize, own));
    block = packed;
  }

  Error result = Piece::ReadStates(*this, block, 0, version);
  if (!result.IsOk()) return result;

  const bool gift = IsGiftPlayer();
  const int screens = qGuiApp ? QGuiApplication::screens().size() : 1;
  for (IdxPiece i = 0; i < n; ++i) {
    Piece* piece = GetPiece(i);
    if (gift && piece->window.IsTray()) piece->window = WinId(WinId::kMainBoard);
    if (level.IsBlackWhite() && piece->CountLinks() > 0) piece->ColourIn();
    KwParms render;
    render.Set(KwParms::kNoBevel);
    render.angle = Degree(piece->rotation, true);
    render.window = piece->window;
    render.point = PointF(float(piece->homeRect.CenterX()), float(piece->homeRect.CenterY()));
    piece->Rotate(render).MarkSeen();

    if (piece->window.IsTray()) continue;
    const int id = piece->window.Value();
    if (id < -1 && -id - 1 >= screens) continue;
    PosInWin place(piece->rect.TopLeft(), piece->window);
    if (id < -1 && !piece->window.GetWindow()) place = PosInWin(Point(0, 0), WinId(WinId::kMainBoard));
    // The board's own id stands for the current board and the desk too.
    place.ConvertTo(WinId(WinId::kMainBoard));
    piece->MoveTo(place);
  }
  return result;
}

void Puzzle::PlaceAnchoredPieces(bool anchorNearOnes) {
  UserOptions* user = UserOptions::Current();
  const bool allowed = !user || user->canAnchor.GetBool();
  for (IdxPiece i = 0; i < CountPieces(); ++i) {
    Piece* piece = GetPiece(i);
    if (piece->IsAnchored()) {
      if (allowed)
        piece->MoveTo(PosInWin(piece->GetHomePos(), WinId(WinId::kMainBoard)));
      else
        piece->SetAnchored(false);
    } else if (allowed && anchorNearOnes && piece->IsNearHome(Point(0, 0))) {
      piece->SetAnchored(true);
      piece->MoveTo(PosInWin(piece->GetHomePos(), WinId(WinId::kMainBoard)));
    }
  }
}

void Puzzle::ScatterAtStart() {
  ScatterParms parms;
  parms.window = WinId(WinId::kMainBoard);
  parms.SetAtStart(true);
  parms.options[ScatterParms::kOffPuzzleArea].Set(true);
  parms.options[ScatterParms::kOffMiniImage].Set(true);
  parms.options[ScatterParms::kOffTrays].Set(true);
  Scatter(parms);
}

void Puzzle::StartColourGrouping(bool isNew) {
  StopColourGrouping();
  colourWorker = BoardRoles::Colours().StartColourWorker(*this);
  if (!isNew && !IsGiftPlayer()) {
    UserOptions* user = UserOptions::Current();
    SetScatterByColour(user && user->scatterByColor.GetString().ToInt(10) != 0);
  }
}

void Puzzle::StopColourGrouping() {
  if (!colourWorker) return;
  BoardRoles::Colours().StopColourWorker(colourWorker);
  colourWorker = nullptr;
}

bool Puzzle::PauseColourGrouping() {
  if (!colourWorker) return false;
  if (BoardRoles::Colours().IsColourGroupingReady(*colourWorker)) {
    // An ended grouping keeps its groups; the ordering reads the new pictures.
    BoardRoles::Colours().PicturesChanging(*colourWorker);
    return false;
  }
  StopColourGrouping();
  return true;
}

void Puzzle::ResumeColourGrouping(bool paused) {
  if (paused && !colourWorker) colourWorker = BoardRoles::Colours().StartColourWorker(*this);
}

void Puzzle::SetScatterByColour(bool on) {
  level.flags = on ? quint16(level.flags | PuzLevel::ScatterByColour) : quint16(level.flags & ~PuzLevel::ScatterByColour);
  if (on) score.SetScatterByColour();
}
