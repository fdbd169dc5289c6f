#pragma once
// The generic item store: the main database (labels, items, properties,
// relations, message items, blobs) and the thumbnail database beside it,
// the worker threads that run against them, and the objects that watch for
// in-app messages. It knows no game words; the catalogue derives from it,
// chooses the file and sets the root folder.
//
// The first store made is the published one (Get) until it goes; a second
// made meanwhile leaves it alone. Construction, destruction, events and the
// watchers belong to the main thread; workers reach the databases through
// the database layer's lock.

#include <QtCore/QVector>

#include "Ze4/obj/Object.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/Singleton.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/Thread.h"
#include "gallery/itemdb/DBParms.h"
#include "gallery/itemdb/IDItem.h"
#include "gallery/itemdb/IDMessage.h"
#include "gallery/itemdb/IDRecords.h"

class Database;
class Image;
class ObjInInfoD;

// The store's workers: they join when they start and leave when they go.
// The group does not own them: their owner deletes them, after the store
// has asked them to stop and waited.
class InfoDThreads {
 public:
  void Join(Thread* thread);
  void Leave(Thread* thread);
  int Count() const;
  // Asks every thread to stop, then with wait waits for each without limit;
  // the number of threads in the group.
  int StopAll(bool wait);

 private:
  mutable QMutex mutex{QMutex::Recursive};
  QVector<Thread*> threads;
};

// A worker of the store: a member of its group from Start to destruction.
class InfoDThread : public Thread {
 public:
  InfoDThread(InfoDThreads& group, LockTag name = "");
  ~InfoDThread() override;
  void Start(QThread::Priority priority = QThread::InheritPriority) override;

 private:
  InfoDThreads& group;
  bool joined = false;
};

class InfoD : public Object, public Incrementable {
 public:
  // Opens the main file of parms (with its delete-first flag) and the
  // thumbnail file beside it (emptied with the thumbnail delete-first
  // flag); every failure goes to parms.error, which the caller tests.
  explicit InfoD(DBParms& parms);
  ~InfoD() override;

  // The published store, or null.
  static InfoD* Get();

  const void* ClassTag() const override;
  // Command 21: registers (non-zero parameter) or unregisters the object in
  // param2 as a watcher of the context in the text.
  long Event(Evn& event) override;
  void Step(int amount, const String& name) override {}
  // A new record of the store's item class, owned by the caller.
  virtual IDItem* NewItem();

  int StopThreads(bool wait);
  InfoDThreads& Threads() { return threads; }

  Database* MainDatabase() const { return mainDb; }
  Database* ThumbDatabase() const { return thumbDb; }

  // The folder ":c:" stands for in stored paths: the platform's cache folder.
  static String StdFolder(StdDirParms& parms);
  // The thumbnail file of a main file: its base name + "Thumbs" + "." + its
  // suffix, in its folder; a shared in-memory database for ":memory:".
  static String ThumbFileName(const String& mainFile);

  // --- Blobs ---
  static void BlobToImage(IDGenericBlob& blob, Image& image);
  static Error SaveImageBlob(IDGenericBlob& blob, const String& type, int uidItem, Image& image,
                             const String& guidObj, int quality);

  // --- Paths: ":r:" the root folder, ":c:" the cache folder ---
  String CompactPath(const String& path) const;
  String ExpandPath(const String& path) const;

  // --- Queries of the main database ---
  arrIDItem& GetItemsByLabel(arrIDItem& items, const String& labelName, const String& value = String());
  arrIDItem& GetItemsByProp(arrIDItem& items, int uidLabel, const String& value = String());
  ArrayR<int> GetItemUidsByLabel(const String& labelName, const String& value = String());
  ArrayR<int> GetItemUidsByProp(int uidLabel, const String& value = String());
  // Items related to an item: with first -1 those at the uid1 end of the
  // relations to second (with "c": its children), else those at the uid2
  // end of the relations from first (its parents). A comparand text of the
  // program's own making replaces "=" second (or first). The rows appended.
  int GetRelatedItems(int first, const String& code, int second, arrIDItem& out,
                      const String& comparand = String());
  // The same for the uids of items[start .. start + count - 1] (count below
  // 0: to the end); out may be items.
  int GetRelatedItemsOfRange(int first, const String& code, int second, arrIDItem& items, arrIDItem& out,
                             int start, int count);
  Error DeleteLabel(const String& type, const String& name);
  // The uid of the item of the guid, -1 when none.
  int GetUidByGuid(const String& guid);
  int GetUidByGuid(ObjInInfoD& object);

  // --- In-app messages ---
  // False when an equal message is stored already.
  bool StoreMessage(IDMsgParms& parms);
  arrIDItem& SelectMessages(arrIDItem& items, IDMsgParms& parms);
  // Delivers the pending messages of the context to the recipient.
  void ShowMessages(Object* recipient, const String& context);
  void WatchMessages(Object* object, const String& context);
  void UnwatchMessages(Object* object, const String& context);
  // The first watcher of the id (0: any) and context, -1 when none.
  int FindWatcher(IdNum id, const String& context) const;
  int WatcherCount() const { return watchers.size(); }

  // The user whose labels are looked up by name.
  int currentUser = 0;
  // The folder ":r:" stands for; empty for an in-memory store.
  String rootFolder;

 private:
  struct Watcher {
    Object* object;
    IdNum id;
    String context;
  };

  Error OpenThumbs(const DBParms& parms, DBParms& sink);

  Singleton<InfoD> publication;
  Database* mainDb = nullptr;
  Database* thumbDb = nullptr;
  InfoDThreads threads;
  QVector<Watcher> watchers;
};

// The name of an id in the item database's texts (group "x"), empty for 0;
// and the id of a name, 0 when no text has it.
String IdName(IdNum id);
IdNum IdFromName(const String& name);
