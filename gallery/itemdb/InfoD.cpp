#include "gallery/itemdb/InfoD.h"

#include <QtCore/QFileInfo>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/StdDirs.h"
#include "Ze4/win/shell/Translator.h"
#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/ObjInInfoD.h"
#include "gallery/itemdb/SQLiteModel.h"
#include "image/Image.h"
#include "image/ImgEngine.h"
#include "image/ImgParms.h"

namespace {

InfoD* published = nullptr;

int InfoDClassMarker() { return 43; }

// The thumbnail table's blob layout: uidItem, type, guidObj, data.
constexpr int kThumbColumns = 4;

// The path with a leading folder replaced by the marker, when the folder
// ends there or at a "/": a folder of another name that only begins alike,
// or differs in case (another folder on this system), stays as it is.
bool ReplaceLeading(String& path, const String& folder, const char* marker) {
  if (folder.IsEmpty() || !path.startsWith(folder)) return false;
  const int n = folder.Length();
  if (path.Length() > n && !folder.endsWith(QLatin1Char('/')) && path.At(n) != QLatin1Char('/')) return false;
  path = String(marker) + path.Mid(n);
  return true;
}

}  // namespace

void InfoDThreads::Join(Thread* thread) {
  QMutexLocker lock(&mutex);
  if (!threads.contains(thread)) threads.append(thread);
}

void InfoDThreads::Leave(Thread* thread) {
  QMutexLocker lock(&mutex);
  threads.removeAll(thread);
}

int InfoDThreads::Count() const {
  QMutexLocker lock(&mutex);
  return threads.size();
}

int InfoDThreads::StopAll(bool wait) {
  QVector<Thread*> asked;
  {
    QMutexLocker lock(&mutex);
    asked = threads;
    for (Thread* thread : asked) thread->Stop(false);
  }
  // Waited for outside the lock: a thread leaves the group as it goes.
  if (wait)
    for (Thread* thread : asked) thread->Wait(-1);
  return asked.size();
}

InfoDThread::InfoDThread(InfoDThreads& group, LockTag name) : Thread(name), group(group) {}

InfoDThread::~InfoDThread() {
  if (joined) group.Leave(this);
}

void InfoDThread::Start(QThread::Priority priority) {
  group.Join(this);
  joined = true;
  Thread::Start(priority);
}

String InfoD::ThumbFileName(const String& mainFile) {
  if (mainFile == ":memory:") return "file:memdb1?mode=memory&cache=shared";
  const QFileInfo info(mainFile);
  return String(info.absolutePath()) + "/" + String(info.completeBaseName()) + "Thumbs" + "." +
         String(info.suffix());
}

InfoD::InfoD(DBParms& parms) : publication(&published, this) {
  SQLiteModel* model = new SQLiteModel(parms);
  if (!parms.error.IsOk()) {
    delete model;
    return;
  }
  mainDb = new Database(model, parms);
  mainDb->AddPrototype(new IDLabel(0, mainDb))
      .AddPrototype(new IDItem(0, mainDb))
      .AddPrototype(new IDProp(0, mainDb))
      .AddPrototype(new IDRelation(0, mainDb))
      .AddPrototype(new IDMessage)
      .AddPrototype(new IDBlob);
  if (parms.error.IsOk()) parms.error = mainDb->Init();
  if (!parms.error.IsOk()) return;

  DBParms thumbParms(parms);
  thumbParms.SetFileName(ThumbFileName(parms.fileName)).SetDeleteFirst(parms.thumbDeleteFirst);
  OpenThumbs(thumbParms, parms);
  if (!parms.error.IsOk() || !thumbDb) return;
  // A table of another layout (3 or 5 columns, say) is no thumbnail table:
  // the file is made afresh. Checked before the tables are made, so that
  // its indexes are never tried on the wrong columns; a missing table is
  // made by the Init below.
  const int columns = thumbDb->ColumnNames("IDThumb").Count();
  if (columns != 0 && columns != kThumbColumns) {
    // Not returned: unexamined, a failed delete reaches the report.
    Error discarded = thumbDb->Model()->DeleteDb(true);
    {
      DBLock lock;
      delete thumbDb;
      thumbDb = nullptr;
    }
    thumbParms.SetDeleteFirst(false);
    OpenThumbs(thumbParms, parms);
  }
  if (parms.error.IsOk() && thumbDb) parms.error = thumbDb->Init();
}

Error InfoD::OpenThumbs(const DBParms& parms, DBParms& sink) {
  thumbDb = new Database(new SQLiteModel(parms), sink);
  thumbDb->AddPrototype(new IDThumb);
  return sink.error;
}

InfoD::~InfoD() {
  StopThreads(true);
  DBLock lock;
  delete thumbDb;
  thumbDb = nullptr;
  delete mainDb;
  mainDb = nullptr;
}

InfoD* InfoD::Get() { return published; }

const void* InfoD::ClassTag() const { return reinterpret_cast<const void*>(&InfoDClassMarker); }

long InfoD::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    EvnCommand& command = static_cast<EvnCommand&>(event);
    Application* application = Application::Get();
    // Refused: handled nowhere, not even by the base.
    if (application && !application->IsCommandAllowed(command.cmd, 0x80)) return 0;
    if (command.cmd.Is(21)) {
      Object* object = reinterpret_cast<Object*>(command.param2);
      if (Object::Exists(object)) {
        if (command.param != 0)
          WatchMessages(object, command.text);
        else
          UnwatchMessages(object, command.text);
      }
      event.SetHandled();
    }
  } else if (EvnSetVar::Answer(event)) {
    return 1;
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Object::Event(event);
  return 1;
}

IDItem* InfoD::NewItem() { return new IDItem(0, mainDb); }

int InfoD::StopThreads(bool wait) { return threads.StopAll(wait); }

String InfoD::StdFolder(StdDirParms& parms) { return StandardFolder(QStandardPaths::CacheLocation, parms); }

void InfoD::BlobToImage(IDGenericBlob& blob, Image& image) {
  if (!gImgEngine) return;
  // Not returned: bytes that do not decode reach the report.
  Error decoded = gImgEngine->LoadBuffer(ByteArray(blob.data.Bytes()), &image, nullptr);
}

Error InfoD::SaveImageBlob(IDGenericBlob& blob, const String& type, int uidItem, Image& image,
                           const String& guidObj, int quality) {
  if (!gImgEngine) return Error(405, String("No image engine") + "\n" + "blob");
  ByteArray bytes;
  Error encoded = gImgEngine->SaveBuffer(bytes, &image, ImgParms().SetQuality(quality));
  if (!encoded.IsOk()) return encoded;
  return blob.Save(type, uidItem, bytes, guidObj);
}

String InfoD::CompactPath(const String& path) const {
  String result = path;
  if (ReplaceLeading(result, rootFolder, ":r:")) return result;
  StdDirParms parms;
  ReplaceLeading(result, StdFolder(parms), ":c:");
  return result;
}

String InfoD::ExpandPath(const String& path) const {
  // Only the leading marker a compact path begins with: a file name that
  // happens to hold ":r:" stays as it is.
  if (path.startsWith(QLatin1String(":r:"))) return rootFolder + path.Mid(3);
  if (path.startsWith(QLatin1String(":c:"))) {
    StdDirParms parms;
    return StdFolder(parms) + path.Mid(3);
  }
  return path;
}

String IdName(IdNum id) { return id.Is(0) ? String() : TrX(id); }

IdNum IdFromName(const String& name) {
  if (name.IsEmpty()) return IdNum(0);
  const int id = IdOfTextX(name).Get();
  return id > 0 ? IdNum(id) : IdNum(0);
}

int ObjInInfoD::GetUid() {
  if (uid < 0) {
    InfoD* store = InfoD::Get();
    uid = store ? store->GetUidByGuid(MakeGuid()) : -1;
  }
  return uid;
}
