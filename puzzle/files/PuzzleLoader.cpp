// The loader: a puzzle file or saved game read into the puzzle, its picture
// decoded and the game started on it.

#include <QtCore/QIODevice>
#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>
#include <climits>
#include <thread>
#include <utility>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/Incrementer.h"
#include "app/KwApp.h"
#include "image/Image.h"
#include "image/ImagePart.h"
#include "image/QtImgEngine.h"
#include "puzzle/cut/CutPasses.h"
#include "puzzle/cut/PictureRead.h"
#include "puzzle/files/PuzzleLoader.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Concurrentor.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/PlayState.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/ScoreDisplay.h"
#include "puzzle/model/TrayWindows.h"

namespace {

constexpr int kLoadFadeMs = 300;
constexpr const char* kAutoBackupPrefix = "__AutoBackup__";
// The board window's command that refreshes it after a load.
constexpr int CmdBoardRefresh = 26;

// Every object hears how the load goes: loading, failed, ready.
void Notice(int value) { CommandToAll(Puzzle::CmdLoadNotice, value, 0, String(), -1); }

// The size to decode a JPEG at, from the header on the device, when it is
// a JPEG that can be reduced for the least size; false otherwise (the
// decode then reads it whole and reports any fault itself). The reader
// parses no more than the header.
bool ReducedJpegSize(QIODevice& device, const std::function<Size(const Size&)>& leastFor, Size& wanted) {
  QImageReader reader(&device, QByteArray());
  if (reader.format() != "jpeg") return false;
  const QSize native = reader.size();
  if (native.width() < 1 || native.height() < 1) return false;
  const Size least = leastFor(Size(native.width(), native.height()));
  if (least.x <= 0 || least.y <= 0) return false;
  const int d = QtImgEngine::ReductionDivisor(native, least);
  if (d <= 1) return false;
  wanted = Size(native.width() / d, native.height() / d);
  return true;
}

// The picture's size on the board for its full size, at the preview flag,
// piece scale and factor.
SizeF OnBoard(const Size& native, bool preview, float pieceScale, float factor) {
  SizeF size = BoardRoles::Geometry().PictureSizeOnBoard(native, preview, pieceScale);
  return SizeF(size.x * factor, size.y * factor);
}

// The size follows factors a saved game brings: one that no board shows
// is damage, refused before a picture of that size is made.
bool FitsABoard(const SizeF& size) {
  return size.x >= 0.5f && size.y >= 0.5f && size.x <= float(Puzzle::MaxBoardPictureSide) &&
         size.y <= float(Puzzle::MaxBoardPictureSide) && double(size.x) * double(size.y) <= double(Puzzle::MaxBoardPicturePixels);
}

// Where the picture lies in the puzzle file: from offset, part bytes; an
// error when the header names no bytes or too many.
Error PictureSpan(Puzzle& p, qint64& offset, qint64& part) {
  offset = qMax<qint64>(0, p.pictureOffset);
  const qint64 length = p.pictureLength > 0 ? p.pictureLength : 0;
  if (p.pictureOffset > 0 && length == 0) return Error(Puzzle::ErrCannotLoad, "Pz:no picture bytes");
  // No length with no offset: the whole file is the picture.
  part = offset == 0 && length == 0 ? p.puzzleReader.Size() : length;
  if (part > qint64(INT_MAX) - 1) return Error(361, p.puzzleReader.AbsoluteFilePath());
  return Error();
}

// The full size of the puzzle's picture from its header, when it is a JPEG
// (the one format decoded reduced); false otherwise. Leaves the puzzle
// file open.
bool JpegSizeFromHeader(Puzzle& p, Size& native) {
  if (p.puzzleReader.fileName().isEmpty()) p.puzzleReader.setFileName(p.puzzleFile);
  if (!p.puzzleReader.IsOpen() && !p.puzzleReader.Open(File::ModeRead).MarkSeen().IsOk()) return false;
  qint64 offset = 0, part = 0;
  if (!PictureSpan(p, offset, part).MarkSeen().IsOk()) return false;
  ImagePartDevice device(p.puzzleReader, offset, part);
  if (!device.Status().IsOk()) return false;
  QImageReader reader(&device, QByteArray());
  if (reader.format() != "jpeg") return false;
  const QSize size = reader.size();
  native = Size(size.width(), size.height());
  return native.x > 0 && native.y > 0;
}

}  // namespace

Error PuzzleLoader::Load(const String& fileName, PuzLevel* given) {
  Puzzle& p = puzzle;
  const bool loadOnly = given && (given->flags & PuzLevel::LoadOnly) != 0;
  KwApp* app = KwApp::Get();
  // A load that never ends is what the next start finds in the run record.
  Incrementer running(app ? &app->appRuns : nullptr, "LoadPuz");

  // The board fades out before a new game, but not for the reload at
  // program start, nor when the pieces stay.
  if (!(p.state & Puzzle::StRestoring) && !loadOnly && app && app->AnimationsOn()) BoardRoles::Play().FadeBoard(kLoadFadeMs);
  // Between the long steps the progress shows and due animations step.
  auto progressPoint = [&p] { PuzzleWaiting(p.progress).Do(false); };
  progressPoint();

  p.state |= Puzzle::StLoading;
  p.Close(false);
  // Closing empties the state word: the half-loaded game must not play.
  p.state |= Puzzle::StLoading;
  p.background.SetKey(Bkg::KeyPuzzle);
  p.loupeUses = 0;
  p.SetFile(fileName);
  progressPoint();
  KwParms parms;
  parms.Set(KwParms::kLoadForPlay);
  Error error = p.LoadHeader(parms);
  if (!error.IsOk()) {
    p.ClearLoading();
    return error;
  }

  p.ReadState(p.puzzleHeaderText, false);
  if (!loadOnly) BoardRoles::Game().ReplaceMiniImage();
  if (p.IsSavedGame()) {
    p.ReadState(p.savedHeaderText, true);
    p.SetStartDateFromFile();
    p.FixShape(p.level, true);
    // The factors scale the picture on the board: one that no board could
    // show is damage, refused before anything of that size is made.
    for (const auto& [factor, name] : {std::pair<float, const char*>(p.savedPictureFactor, "picture factor"),
                                       std::pair<float, const char*>(p.resizeFactor, "resize factor")}) {
      if (!(factor > 0.0f && factor <= float(Puzzle::MaxBoardPictureSide))) {
        p.ClosePuzzleReader();
        p.ClearLoading();
        return Error(Puzzle::ErrBadPictureScale, String(name) + " " + String::FromDouble(-1, double(factor)));
      }
    }
  }
  Notice(Puzzle::NoticeLoading);
  if (!loadOnly && !p.IsSavedGame()) p.galleryItem.Clear();
  if (given) {
    p.level = *given;
    p.level.flags = quint16(p.level.flags & ~PuzLevel::LoadOnly);
    // A custom level carries its piece count; the grid is made from it
    // when the game starts.
    if (given->levelIndex == 5) p.customPieces = given->reserved;
  }
  if (loadOnly) {
    p.ClosePuzzleReader();
    p.ClearLoading();
    return Error();
  }

  progressPoint();
  error = LoadPictureBesideCut(p.level.pieceScale);
  // The picture was all the game reads of the puzzle file: other readers
  // and the id's writer need not wait for the game.
  p.ClosePuzzleReader();
  if (!error.IsOk()) {
    Notice(Puzzle::NoticeLoadFailed);
    return error;
  }
  progressPoint();
  if (p.workingPicture && (p.workingPicture->Width() <= 0 || p.workingPicture->Height() <= 0))
    p.workingPicture = std::make_unique<Image>(ImgGeometry(800, 600, 3));

  const bool plain = !p.IsSavedGame();
  // The file the game was read from is the one its saves replace, unless
  // the start cannot read its pieces' places.
  const bool backup =
      !plain && QFileInfo(p.savedGameFile).completeBaseName().startsWith(QLatin1String(kAutoBackupPrefix));
  if (!plain && !backup) p.ownSavedGame = p.savedGameFile;
  error = p.StartGame();
  if (!error.IsOk()) {
    p.ownSavedGame = String();
    Notice(Puzzle::NoticeLoadFailed);
    return error;
  }
  BoardRoles::Trays().RelayoutTrays();
  progressPoint();
  // An automatic backup is only where the game was rescued from: the next
  // save goes to a name of the game's own, computed here and never the
  // path the file's text names ("/FileSav:"), which could name any file.
  if (backup) p.UpdateSavePath();
  p.CloseFiles();
  p.ClearLoading();
  BoardRoles::Score().RefreshScoreLine();
  BoardRoles::Controls().FocusBoard();
  BoardRoles::Repaint().RunPendingWindowEvents();
  BoardRoles::Repaint().UpdateMirrorBoards(Rect());
  BoardRoles::Game().PostBoardCommand(CmdBoardRefresh, 0);
  BoardRoles::Controls().FocusBoard();
  return Error();
}

Error ReadPuzzlePicture(Puzzle& p, const std::function<Size(const Size& native)>& leastFor,
                        std::unique_ptr<Image>& out) {
  out = std::make_unique<Image>();
  if (p.pictureOffset > 0 && p.pictureLength <= 0) return Error(Puzzle::ErrCannotLoad, "Pz:no picture bytes");
  if (p.puzzleReader.fileName().isEmpty()) p.puzzleReader.setFileName(p.puzzleFile);
  const bool wasOpen = p.puzzleReader.IsOpen();
  if (!wasOpen) {
    Error opened = p.puzzleReader.Open(File::ModeRead);
    if (!opened.IsOk()) return opened;
  }
  qint64 offset = 0, part = 0;
  Error result = PictureSpan(p, offset, part);
  if (result.IsOk()) {
    // The picture's bytes are read and deciphered a chunk at a time as the
    // decoder takes them, never all at once: the size to decode at comes
    // from the header among them, read first.
    ImagePartDevice device(p.puzzleReader, offset, part);
    result = device.Status();
    if (result.IsOk()) {
      Size wanted;
      const bool reduced = leastFor && ReducedJpegSize(device, leastFor, wanted);
      device.seek(0);
      result = out->LoadFromDevice(device, reduced ? &wanted : nullptr);
      // A picture read from inside the file has no name of its own.
      if (!result.IsOk() && result.Detail().isEmpty()) result.SetDetail(p.puzzleFile);
    }
  }
  if (!wasOpen && p.puzzleReader.IsOpen()) p.puzzleReader.close();
  return result;
}

bool PictureTooReducedFor(const Puzzle& p, const Size& size) {
  const Image* picture = p.Picture();
  if (!picture || !picture->IsValid() || size.x <= 0 || size.y <= 0) return false;
  const Size native = picture->NativeSize();
  if (native.x <= picture->Width()) return false;
  const int d = QtImgEngine::ReductionDivisor(QSize(native.x, native.y), size);
  return native.x / d > picture->Width();
}

Error PuzzleLoader::LoadPicture(bool preview, float pieceScale, float factor) {
  Puzzle& p = puzzle;
  p.picture.reset();
  // The size on the board comes from the picture's full size, so a
  // reduced decode gives the same working size as a full one.
  Error result = ReadPuzzlePicture(
      p,
      [&](const Size& native) {
        const SizeF size = OnBoard(native, preview, pieceScale, factor);
        return FitsABoard(size) ? Size(qRound(size.x), qRound(size.y)) : Size();
      },
      p.picture);
  if (!result.IsOk()) return result;

  const Size native = p.picture->NativeSize().x > 0 ? p.picture->NativeSize() : Size(p.picture->Width(), p.picture->Height());
  const SizeF size = OnBoard(native, preview, pieceScale, factor);
  if (!FitsABoard(size)) {
    // NaN and infinity print as themselves; the text names what is wrong.
    return Error(Puzzle::ErrBadPictureScale,
                 QString("%1 x %2 pixels").arg(double(size.x), 0, 'f', 0).arg(double(size.y), 0, 'f', 0));
  }
  p.workingPicture.reset();
  PuzzleWaiting(p.progress).Do(false);
  result = p.MakeWorkingImage(Size(qRound(size.x), qRound(size.y)));
  PuzzleWaiting(p.progress).Do(false);
  return result;
}

Error PuzzleLoader::LoadPictureBesideCut(float pieceScale) {
  Puzzle& p = puzzle;
  // The working size comes from the JPEG's header before a pixel is
  // decoded; any other picture, or a size no board shows, goes the plain
  // way, which reports what is wrong.
  Size native;
  if (!Puzzle::IsBezierShape(p.level.shape) || !JpegSizeFromHeader(p, native)) return LoadPicture(false, pieceScale, 1.0f);
  const SizeF onBoard = OnBoard(native, false, pieceScale, 1.0f);
  if (!FitsABoard(onBoard)) return LoadPicture(false, pieceScale, 1.0f);
  const Size working(qRound(onBoard.x), qRound(onBoard.y));
  p.picture.reset();
  p.workingPicture.reset();

  // The decode and the scaling read only the puzzle file, which stays open
  // until they end, and write only their own images; meanwhile the passes
  // of the cut that need no pixels are built here.
  std::unique_ptr<Image> decoded;
  std::unique_ptr<Image> scaled;
  Error decodedResult;
  Error scaledResult;
  int sourceWidth = 0;
  Concurrentor::PrepareHeap();
  std::thread decoder([&] {
    decodedResult = ReadPuzzlePicture(p, [working](const Size&) { return working; }, decoded);
    if (decodedResult.IsOk()) scaledResult = Puzzle::ScalePicture(*decoded, working, scaled, &sourceWidth);
  });
  CutPasses(p).Prebuild(working);
  decoder.join();

  p.picture = std::move(decoded);
  PuzzleWaiting(p.progress).Do(false);
  Error result = decodedResult.IsOk() ? scaledResult : decodedResult;
  if (scaled) {
    p.workingPicture = std::move(scaled);
    result = p.FinishWorkingImage(sourceWidth, nullptr, scaledResult);
  }
  PuzzleWaiting(p.progress).Do(false);
  if (!result.IsOk()) p.prebuiltCut.reset();
  return result;
}
