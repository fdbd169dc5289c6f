/*
 * Turns a puzzle or saved-game file into a running game. LoadPuz closes the previous game, reads
 * the header and its states, settles the level, loads the picture and starts the game, with
 * StLoading set meanwhile so that IsPlaying answers false. A load-only request stops once the
 * level is settled, before any picture is read.
 */
#include "Ze4/obj/EvnCommand.h"
#include "app/options/UserOptions.h"
#include "image/Image.h"
#include "puzzle/BoardSide.h"
#include "puzzle/Concurrentor.h"
#include "puzzle/GameEvents.h"
#include "puzzle/Puzzle.h"

namespace {

// Every object hears how the load goes: loading, failed, ready.
void Notice(int value) { CommandToAll(Puzzle::CmdLoadNotice, value, 0, String(), -1); }

}  // namespace

Error Puzzle::LoadPuz(Puzzle* puzzle, const String& fileName, PuzLevel* given) {
  if (!puzzle) return Error(ErrCannotLoad, fileName);
  Puzzle& p = *puzzle;
  BoardSide& board = BoardSide::Get();
  const bool loadOnly = given && (given->flags & PuzLevel::LoadOnly) != 0;

  p.state |= StLoading;
  p.Close(false);
  // Closing empties the state word: the half-loaded game must not play.
  p.state |= StLoading;
  p.background.SetKey(Bkg::KeyPuzzle);
  p.SetFile(fileName);
  KwParms parms;
  parms.Set(KwParms::kLoadForPlay);
  Error error = p.LoadHeader(parms);
  // A header failure returns before NoticeLoading is sent, so no NoticeLoadFailed goes out for it
  // either.
  if (!error.IsOk()) {
    p.ClearLoading();
    return error;
  }

  p.ReadState(p.puzzleHeaderText, false);
  if (!loadOnly) board.ReplaceMiniImage();
  // The saved game's state is read after the puzzle's own, so the order of these two calls
  // matters.
  if (p.IsSavedGame()) {
    p.ReadState(p.savedHeaderText, true);
    p.SetStartDateFromFile();
    p.FixShape(p.level, true);
  }
  Notice(NoticeLoading);
  if (!loadOnly && !p.IsSavedGame()) p.galleryItem.Clear();
  // The caller's level replaces whatever the headers gave. LoadOnly is masked out because it
  // steers this one call, and loadOnly has already kept its value.
  if (given) {
    p.level = *given;
    p.level.flags = quint16(p.level.flags & ~PuzLevel::LoadOnly);
  }
  if (loadOnly) {
    p.ClosePuzzleReader();
    p.ClearLoading();
    return Error();
  }

  error = p.LoadPicture(false, p.level.pieceScale, 1.0f);
  // The picture was all the game reads of the puzzle file: other readers
  // and the id's writer need not wait for the game.
  p.ClosePuzzleReader();
  if (!error.IsOk()) {
    Notice(NoticeLoadFailed);
    return error;
  }
  // A working picture without area is replaced by one of 800 by 600, so that StartGame has pixels
  // to work with.
  if (p.workingPicture && (p.workingPicture->Width() <= 0 || p.workingPicture->Height() <= 0))
    p.workingPicture = std::make_unique<Image>(ImgGeometry(800, 600, 3));

  error = p.StartGame();
  if (!error.IsOk()) {
    Notice(NoticeLoadFailed);
    return error;
  }
  p.CloseFiles();
  p.ClearLoading();
  return Error();
}

String Puzzle::ReadState(const String& text, bool full) {
  const String result = ExchangeState(full, false, text);
  SetStartDateFromFile();
  return result;
}

Error Puzzle::LoadPicture(bool preview, float pieceScale, float factor) {
  picture.reset();
  picture = std::make_unique<Image>();
  // No length with no offset: the whole file is the picture.
  const qint64 offset = qMax<qint64>(0, pictureOffset);
  const qint64 length = pictureLength > 0 ? pictureLength : 0;
  // A positive offset needs a length: offset 500 with length 0 is refused here, while 0 and 0 go
  // on to LoadPart.
  if (pictureOffset > 0 && length == 0) return Error(ErrCannotLoad, "Pz:no picture bytes");
  if (puzzleReader.fileName().isEmpty()) puzzleReader.setFileName(puzzleFile);
  const bool wasOpen = puzzleReader.IsOpen();
  Error result = picture->LoadPart(puzzleReader, nullptr, offset, length);
  // The reader is left as it was found: closed again only if this call opened it.
  if (!wasOpen && puzzleReader.IsOpen()) puzzleReader.close();
  if (!result.IsOk()) return result;

  // The board chooses the size from the picture's own; factor then scales both sides alike, before
  // rounding to whole pixels.
  SizeF size = BoardSide::Get().PictureSizeOnBoard(Size(picture->Width(), picture->Height()), preview, pieceScale);
  size.x *= factor;
  size.y *= factor;
  workingPicture.reset();
  PuzzleWaiting(progress).Do(false);
  result = MakeWorkingImage(Size(qRound(size.x), qRound(size.y)));
  PuzzleWaiting(progress).Do(false);
  return result;
}
