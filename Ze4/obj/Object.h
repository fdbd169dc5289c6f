#pragma once
// The root of every framework object that takes part in the event model, the
// registry of live objects, and sending events through handler chains.
//
// Lock order: whoever needs both the registry lock and the queue lock takes
// the registry lock first.
//
// Threads: any thread may make, destroy and send to its own objects; each
// thread's handler chains keep their state (guard list, forwarding marker)
// to that thread. The application's pre-handlers see the main thread's sends
// only. Broadcasting, windows and deletion by the queue stay on the main
// thread; workers post.

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include "Ze4/obj/SignalDealer.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"

class AWidget;
class Evn;
class Object;

// A mutex-guarded list of objects that never deletes its members. Every
// operation takes the list's own mutex; a walk that must not race with
// changes holds Mutex() around it.
class ObjectList : public gArrayP<QVector<Object*>, Object> {
 public:
  ObjectList() = default;
  int Add(Object* object);
  int IndexOf(const Object* object) const;
  int Count() const;
  Object* At(int index) const;
  void RemoveAt(int index, int count = 1);
  // Removes every entry equal to the object; returns how many went.
  int RemoveAll(const Object* object);
};

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // The address of a per-class marker function; equal tags mean equal classes.
  virtual const void* ClassTag() const;
  virtual IdNum GetId() const;
  // Called on a handler for each event sent to an object it is attached to.
  // The default asks the chain to pass the event on to this object's Event.
  virtual void HandlerEvent(Evn& event);
  // Returns nonzero when the event was handled. Object's own body is the
  // default answer of every class that leaves an event to its base.
  virtual long Event(Evn& event);
  virtual AWidget* AsWidget();
  // Applies one animated property value; false when the property is unknown.
  virtual bool SetAniValue(IdNum property, const QVariant& value);

  // True while the pointer is an entry of the registry; quick, whatever the
  // registry's size. A caller that goes on to use the object while another
  // thread may destroy it holds RegistryLock() around both.
  static bool Exists(const Object* object);
  // Takes the object out of the registry (controls are never in it).
  void Unregister();

  void AddHandler(Object* handler, bool unused = false);
  void RemoveHandler(Object* handler, bool unused = false);

  // The program's default answer, which Object::Event hands every event to:
  // it answers the queries and commands that any object may get and passes
  // the rest on to CommonEvent. Null (the default) leaves every event to
  // CommonEvent. Installed once at start, before objects are made.
  using DefaultAnswer = long (*)(Object& object, Evn& event);
  static void SetDefaultAnswer(DefaultAnswer answer);
  // The framework's handling of the events every object understands
  // (requests to delete a held object); nonzero when the event is handled.
  static long CommonEvent(Object& object, Evn& event);

  // The handler chain of one send; nonzero keeps the target's Event from running.
  static int RunHandlers(Evn& event, Object* target);

  // Every registered object in the order of making. A walk holds
  // RegistryLock() throughout; entries are added and removed only through
  // Object, which keeps its quick membership set beside the list.
  static ObjectList& Registry();
  static QMutex* RegistryLock();
  // The calling thread's chain guard list: targets whose chain runs now on
  // this thread, innermost last.
  static ObjectList& ChainGuards();
  // Set to 1 by the default HandlerEvent to have the chain forward the event;
  // one per thread, like the chains.
  static thread_local int forwardMarker;

  SignalDealer dealer;
  // The objects attached to this one, in the order of attaching; not owned.
  ObjectList handlers;

 private:
  // The objects this one is attached to as a handler, so that a dying handler
  // leaves their lists.
  ObjectList attachedTo;
};

// The marker function behind Object's ClassTag.
int ObjectClassMarker();

// First registered object whose GetId equals the id, or null. Holds the
// registry lock over the walk.
Object* FindObjectById(IdNum id);

// Delivers the event now through the target's handler chain and returns the
// target's answer. The caller keeps the event.
long SendEvn(Evn& event, Object* target);
// Delivers like SendEvn and answers 1; for the dispatcher while the
// application terminates.
long SendEvnNoAnswer(Evn& event, Object* target);
