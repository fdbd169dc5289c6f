#include <QtCore/QFileInfo>
#include <mutex>
#include <set>

#include "image/ImgParms.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/files/ThumbnailCatalogue.h"
#include "puzzle/model/GameEvents.h"

ThumbnailCatalogue* PuzHeader::thumbnailCatalogue = nullptr;
std::atomic<bool> PuzHeader::storeFailureShown{false};

namespace {

const char kPackPrefix[] = ":pk:";

// Pack items whose thumbnails were asked of the web service in this run.
// The gallery's loader and the database's thread ask as well as the main
// thread, so the list has a lock.
std::mutex requestedLock;
std::set<String>& RequestedPackItems() {
  static std::set<String> items;
  return items;
}

// True when the id was not in the list; it is now.
bool FirstRequestOf(const String& id) {
  std::lock_guard<std::mutex> hold(requestedLock);
  return RequestedPackItems().insert(id).second;
}

}  // namespace

String PuzHeader::GetPackItemId() const {
  const String path = GetFilePath();
  if (path.StartsWith(kPackPrefix)) return path.Mid(4).section('/', 0, 0);
  return GetIdHex();
}

Error PuzHeader::StoreThumbnail(const Image& thumbnail) {
  // The encoder takes a picture it may touch; the caller's stays as it is.
  std::unique_ptr<Image> copy(thumbnail.Clone());
  if (!copy || !copy->IsValid()) return Image::NoMemoryError();
  ByteArray jpeg;
  ImgParms parms;
  parms.SetQuality(StoredThumbnailQuality);
  parms.format = "jpg";
  Error e = copy->WriteBuffer(jpeg, parms);
  if (!e.IsOk()) return e;

  if (thumbnailCatalogue) return thumbnailCatalogue->Store(*this, GetIdText(true), jpeg);

  BagFile bag(GetFilePath(), true);
  if (bag.OpenFailed()) {
    Error failed = bag.Status();
    failed.MarkSeen();
    if (!storeFailureShown.exchange(true)) failed.Report(String());
    return failed;
  }
  bag.PutBlob(BagFile::BlobThumbnail, jpeg).MarkSeen();
  e = bag.WriteBag();
  Error closed = bag.Close();
  return e.IsOk() ? closed : e;
}

Image* PuzHeader::ReadStoredThumbnail(Image& thumbnail, Error& error) {
  ByteArray jpeg;
  if (thumbnailCatalogue) {
    if (!thumbnailCatalogue->HasItem(*this)) return nullptr;
    error = thumbnailCatalogue->Read(*this, GetIdText(true), jpeg);
  } else {
    BagFile bag(GetFilePath(), false);
    if (bag.OpenFailed()) return nullptr;
    error = bag.ReadBlob(BagFile::BlobThumbnail, jpeg);
  }
  if (!error.IsOk() || jpeg.isEmpty()) return nullptr;
  error = thumbnail.LoadFromBuffer(jpeg);
  return &thumbnail;
}

Error PuzHeader::DeleteStoredThumbnail() {
  if (thumbnailCatalogue) return thumbnailCatalogue->Delete(*this);
  BagFile bag(GetFilePath(), true);
  if (bag.OpenFailed()) return bag.Status();
  Error e = bag.RemoveBlob(BagFile::BlobThumbnail);
  if (!e.IsOk()) return e;
  return bag.Close();
}

Error PuzHeader::LoadThumbnail(const Size& size, bool rebuild) {
  Error result;
  bool found = false;
  if (!rebuild) {
    picture = std::make_unique<Image>();
    Error read;
    if (ReadStoredThumbnail(*picture, read)) {
      const bool tooSmall =
          picture->Width() < qAbs(size.x) && picture->Height() < qAbs(size.y) && !IsInPack();
      if (read.IsOk() && !tooSmall) found = true;
    }
    // A failed read is answered by a fresh thumbnail, not shown.
    read.MarkSeen();
    if (!found) picture.reset();
  }
  if (!found) {
    if (IsInPack()) {
      const String id = GetPackItemId();
      if (!FirstRequestOf(id)) return Error();
      if (thumbnailCatalogue) {
        Error asked = thumbnailCatalogue->RequestFromWeb(*this, id);
        if (asked.Check() && !thumbnailCatalogue->HasThumbnail(*this, GetIdText(true)))
          thumbnailCatalogue->HandleItem(*this);
      }
    } else if (IsSavedGame()) {
      // The picture lies in the puzzle file, and only the puzzle's own
      // header tells where: a saved game's header may hold no place of it,
      // or one its reader would look for in the saved game's file.
      PuzHeader puzzle(puzzleFile);
      KwParms parms;
      parms.Set(KwParms::kHeaderOnly);
      result = puzzle.LoadHeader(parms);
      if (result.IsOk()) {
        result = puzzle.ReadPicturePart(puzzle.puzzleReader, QFileInfo(puzzleFile).size(), true);
        picture = std::move(puzzle.picture);
      }
      puzzle.CloseFiles();
    } else {
      if (blocksPos < 1) {
        KwParms parms;
        parms.Set(KwParms::kHeaderOnly);
        result = LoadHeader(parms);
      }
      if (result.IsOk()) {
        if (puzzleReader.fileName().isEmpty()) puzzleReader.setFileName(puzzleFile);
        result = ReadPicturePart(puzzleReader, QFileInfo(puzzleFile).size(), false);
        if (puzzleReader.IsOpen()) puzzleReader.Close().MarkSeen();
      }
    }
  }
  if (IsMystery() && Picture()) ObscureThumbnail();
  return result;
}

void PuzHeader::ObscureThumbnail() {
  if (!picture || !picture->IsValid() || picture->Width() <= 0 || picture->Height() <= 0) return;
  const ::Size whole = picture->Size();
  ::Size s = whole;
  s.FitInto(::Size(ObscureDetail, ObscureDetail), nullptr, false);
  s.x = qMax(1, s.x);
  s.y = qMax(1, s.y);
  // The detail from the middle of the picture, at its own scale, keeps the
  // picture's colours but none of its shapes once blown up.
  const Rect middle((whole.x - s.x) / 2, (whole.y - s.y) / 2, s.x, s.y);
  std::unique_ptr<Image> cut(picture->Crop(middle));
  if (!cut) return;
  Image detail(ImgGeometry(s, 3));
  if (!detail.IsValid() || !cut->CopyTo(detail).Check()) return;
  if (!detail.Draw(*picture, ImgParms()).Check()) return;
  thumbnailObscured = true;
}
