// The catalogue's stored thumbnails: those of items and of shelves, and
// those of a pack's puzzles fetched from the web service.

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QMutex>

#include "Ze4/obj/EvnCommand.h"
#include "app/KwApp.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/PackReplies.h"
#include "gallery/itemdb/Database.h"
#include "image/Image.h"
#include "image/ImgEngine.h"
#include "image/ImgParms.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/files/ThumbnailCatalogue.h"

namespace {

// Item and shelf thumbnails share the uidItem column and are told apart by type alone. Item 7 and
// a shelf with ThumbKey 7 keep separate rows because the shelf's type is its kind letter.
const char* const TypeItemThumb = "i";
constexpr int ThumbQuality = 50;
// The code of a request the requester stopped: not shown.
constexpr int ErrRequestStopped = 391;
constexpr int CmdProgress = 189;
constexpr int ParamThumbs = 13563;
constexpr qint64 ShownAgainAfterMs = 15 * 60 * 1000;

// One pack download at a time, for the whole run.
QMutex& DownloadLock() {
  // The mutex is not recursive: a thread that holds it and starts another pack download would wait
  // for itself.
  static QMutex lock;
  return lock;
}

// A failure's text is shown once per quarter of an hour.
void ShowOnce(Error& failure) {
  static QMutex lock;
  static QMap<QString, qint64> shownAt;
  const QString text = failure.Text();
  const qint64 now = ItemDbNowMs();
  {
    // Guards only the map and is released before the failure is shown, so a slow display does not
    // hold up other threads.
    QMutexLocker hold(&lock);
    auto last = shownAt.constFind(text);
    // Kept per text, so a different failure is still shown at once. A text shown at 0 ms is held
    // back at 899999 ms and shown again at 900000 ms; held back calls do not extend the time.
    if (last != shownAt.constEnd() && now - last.value() < ShownAgainAfterMs) return;
    shownAt[text] = now;
  }
  if (KwApp* app = KwApp::Get())
    app->ShowError(failure, true, false);
  else
    failure.ReportIfDue();
}

// Sets out even when the encoding failed, so a caller must look at the error before it uses the
// bytes.
Error EncodeJpeg(Image& image, QByteArray& out) {
  if (!gImgEngine) return Error(405, String("No image engine") + "\n" + "thumb");
  ByteArray bytes;
  ImgParms parms;
  parms.SetQuality(ThumbQuality);
  const Error encoded = gImgEngine->SaveBuffer(bytes, &image, parms);
  out = bytes;
  return encoded;
}

// The puzzle files' side of the thumbnails, through the open catalogue.
class HeaderThumbs final : public ThumbnailCatalogue {
 public:
  bool HasItem(const PuzHeader& header) override { return Uid(header) > 0; }
  Error Store(const PuzHeader& header, const String& key, const ByteArray& jpeg) override {
    InfoDKw* catalogue = InfoDKw::Get();
    if (!catalogue) return Error(IdNum(InfoDKw::ErrNotOpen), header.GetFilePath());
    return catalogue->StoreThumb(Uid(header), jpeg, key);
  }
  // A miss is no error: jpeg is then left as it was, and the caller must tell from its content. An
  // empty source makes GetThumb accept any stored one.
  Error Read(const PuzHeader& header, const String& key, ByteArray& jpeg) override {
    InfoDKw* catalogue = InfoDKw::Get();
    QByteArray bytes;
    // A pack puzzle's thumbnail comes from the web service under its own
    // source text.
    if (catalogue && catalogue->GetThumb(Uid(header), bytes, header.IsInPack() ? String() : key)) jpeg = bytes;
    return Error();
  }
  Error Delete(const PuzHeader& header) override {
    if (InfoDKw* catalogue = InfoDKw::Get()) catalogue->DeleteThumb(Uid(header));
    return Error();
  }
  // Runs the whole download on the calling thread. With neither a stop flag nor an object to
  // notify, it cannot be stopped between files and posts no command at the end.
  Error RequestFromWeb(const PuzHeader& header, const String& packItemId) override {
    InfoDKw* catalogue = InfoDKw::Get();
    if (!catalogue) return Error(IdNum(InfoDKw::ErrNotOpen), header.GetFilePath());
    return catalogue->DownloadPackThumbs(packItemId, nullptr, nullptr);
  }
  // Ignores the key, so it can answer true for a thumbnail that Read refuses because it was stored
  // under another source.
  bool HasThumbnail(const PuzHeader& header, const String&) override {
    InfoDKw* catalogue = InfoDKw::Get();
    return catalogue && catalogue->HasThumb(Uid(header));
  }
  void HandleItem(PuzHeader& header) override {
    if (InfoDKw* catalogue = InfoDKw::Get()) catalogue->RecheckItemOfHeader(header);
  }

 private:
  static int Uid(const PuzHeader& header) {
    if (!InfoDKw::Get()) return 0;
    const int known = header.galleryItem.uid.ToInt();
    // A uid remembered from an earlier opening is not relied on; the item is then looked up again,
    // and 0 means that there is none.
    if (known > 0 && header.galleryItem.openingOfRow == InfoDKw::Opening()) return known;
    IDPuzzle item;
    item.BindTo(InfoDKw::Get()->MainDatabase());
    return item.LoadForHeader(header) ? item.uid.ToInt() : 0;
  }
};

}  // namespace

void InfoDKw::InstallThumbnails() {
  // Static, because PuzHeader keeps the bare pointer. The object holds no catalogue and asks
  // InfoDKw::Get() on each call, so it stays usable when the catalogue is closed and opened again.
  static HeaderThumbs thumbs;
  PuzHeader::thumbnailCatalogue = &thumbs;
}

Error InfoDKw::StoreThumb(int uid, const QByteArray& bytes, const String& source) {
  Error result;
  DBTransaction transaction(ThumbDatabase(), result);
  if (!result.IsOk()) return result;
  IDThumb thumb;
  thumb.SetDatabase(ThumbDatabase());
  return thumb.Save(TypeItemThumb, uid, bytes, source);
}

// Leaves bytes untouched when it returns false. A source that is given must equal the stored one:
// "a" against a stored "b" counts as no thumbnail, while an empty source takes either.
bool InfoDKw::GetThumb(int uid, QByteArray& bytes, const String& source) {
  IDThumb thumb;
  thumb.SetDatabase(ThumbDatabase());
  DBParms which;
  which.AddInt("uidItem", uid).Add("type", TypeItemThumb);
  if (thumb.SelectFirst(which) == 0) return false;
  if (!source.isEmpty() && source != thumb.guidObj.Text()) return false;
  bytes = thumb.data.Bytes();
  return true;
}

// True says that bytes were found and an engine was there, not that they decoded; callers must
// check the image, as DownloadPackThumbs does with IsValid.
bool InfoDKw::GetThumbImage(int uid, Image& image, const String& source) {
  QByteArray bytes;
  if (!GetThumb(uid, bytes, source) || !gImgEngine) return false;
  Error decoded = gImgEngine->LoadBuffer(ByteArray(bytes), &image, nullptr);
  decoded.MarkSeen();
  return true;
}

bool InfoDKw::HasThumb(int uid) {
  IDThumb thumb;
  thumb.SetDatabase(ThumbDatabase());
  DBParms which;
  // Only the row's existence matters here, so the query asks for uids and not for the image data.
  which.AddInt("uidItem", uid).Add("type", TypeItemThumb).SetUidsOnly();
  return thumb.SelectFirst(which) != 0;
}

bool InfoDKw::DeleteThumb(int uid) {
  DBTransaction transaction(MainDatabase());
  // False means that there was nothing to delete; a failure of the deletion itself still gives
  // true.
  if (!HasThumb(uid)) return false;
  IDThumb thumb;
  thumb.SetDatabase(ThumbDatabase());
  DBParms which;
  which.Add("type", TypeItemThumb).AddInt("uidItem", uid);
  Error deleted = thumb.Delete(which);
  deleted.MarkSeen();
  return true;
}

bool InfoDKw::GetShelfThumb(Shelf& shelf, Image& image) {
  IDThumb thumb;
  thumb.SetDatabase(ThumbDatabase());
  DBParms which;
  which.AddInt("uidItem", shelf.ThumbKey()).Add("type", String(QString(QChar(shelf.KindLetter()))));
  if (thumb.SelectFirst(which) == 0) return false;
  BlobToImage(thumb, image);
  return true;
}

// Encoding comes before saving, and each failure returns before the Commit. The source is empty,
// since GetShelfThumb looks a thumbnail up by key and kind letter only.
Error InfoDKw::StoreShelfThumb(Shelf& shelf, Image& image) {
  Error result;
  DBTransaction transaction(MainDatabase(), result);
  if (!result.IsOk()) return result;
  QByteArray bytes;
  result = EncodeJpeg(image, bytes);
  if (!result.IsOk()) return result;
  IDThumb thumb;
  thumb.SetDatabase(ThumbDatabase());
  result = thumb.Save(String(QString(QChar(shelf.KindLetter()))), shelf.ThumbKey(), bytes, String());
  if (!result.IsOk()) return result;
  return transaction.Commit();
}

// Fetches a pack's thumbnails into the temporary folder, stores each under the item of its puzzle
// unless the stored one is at least as large, and then cleans up. Only a failed request is
// returned as an error; a file that cannot be used is passed over.
Error InfoDKw::DownloadPackThumbs(const String& packCode, Object* notify, const std::atomic<int>* stop) {
  while (!DownloadLock().tryLock(2000)) {
  }
  // Declared only once the lock is held, so that every return from here on releases it, and none
  // releases a lock it never had.
  struct Unlock {
    ~Unlock() { DownloadLock().unlock(); }
  } unlock;
  const QString folder = QDir::cleanPath(GetDirTemp());
  QDir().mkpath(folder);
  CatalogueRequest request;
  request.command = "tp";
  request.text = packCode;
  request.targetFolder = folder;
  Error fetched = CatalogueSeams::Request(request);
  if (!fetched.Check()) {
    if (!fetched.IsCode(ErrRequestStopped)) ShowOnce(fetched);
    return fetched;
  }
  for (const QString& file : request.files) {
    // The reply names the files; only those of the folder are taken or
    // removed, whatever else it names.
    String fileId;
    if (!PackThumbFileId(String(file), String(folder), &fileId)) continue;
    // A stop ends the storing but not the loop, so the remaining files are still removed below.
    if (!stop || stop->load() == 0) {
      IDPuzzle item;
      item.BindTo(MainDatabase());
      // For pack code "cats" and a file "07_big.jpg", the guid is the prefix followed by
      // "cats/07".
      if (item.LoadByGuid(IDPuzzle::PackPrefix + packCode + "/" + fileId, true) && QFileInfo::exists(file)) {
        Image picture(String(file), nullptr, 3);
        // A file that is no picture leaves the item to get a real one later.
        if (picture.Status().IsOk() && picture.IsValid()) {
          const String source = item.PackServerPath();
          Image stored;
          // Equal areas keep the stored picture: 200 x 100 against a new 160 x 125 is 20000 each.
          // A thumbnail from another source is not found here and so gets replaced. The 64-bit
          // product keeps large pictures from overflowing.
          const bool bigger = GetThumbImage(item.uid.ToInt(), stored, source) && stored.IsValid() &&
                              qint64(stored.Width()) * stored.Height() >= qint64(picture.Width()) * picture.Height();
          QByteArray bytes;
          if (!bigger && EncodeJpeg(picture, bytes).Check()) {
            Error saved = StoreThumb(item.uid.ToInt(), bytes, source);
            saved.MarkSeen();
          }
        }
      }
    }
    if (QFileInfo::exists(file)) QFile::remove(file);
  }
  // Removes the folder only when it is empty, so files that were passed over keep it in place.
  QDir().rmdir(folder);
  Shelf pack;
  pack.SetPack(packCode, 0);
  // Done even when no file was stored, and before the command, so that the receiver does not meet
  // the old shelf thumbnail.
  pack.DropThumb();
  if (notify) PostCommand(notify, IdNum(CmdProgress), ParamThumbs);
  return Error();
}
