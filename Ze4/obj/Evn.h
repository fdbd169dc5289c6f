#pragma once
// The base of every event, command and query. An event carries its kind, a
// word of flag bits through which senders, receivers, the queue and the
// dispatcher talk to each other, and an optional payload that it owns.
//
// Flag accessors are plain read-modify-writes: one thread at a time changes an
// event's flags (the poster until it is queued, then the main thread).

#include <QtCore/QtGlobal>

#include "Ze4/obj/EvnKind.h"

class Functor;

class Evn {
 public:
  enum Flag : quint32 {
    Handled = 1u << 0,
    Stop = 1u << 1,
    Probe = 1u << 2,
    Dispatching = 1u << 3,
    QueueOwned = 1u << 4,
    KeepPosted = 1u << 5,
    FindTarget = 1u << 6,
    Broadcast = 1u << 7,
    PassOn = 1u << 8,
    Preferred = 1u << 9,
    Posted = 1u << 10,
    Guarded = 1u << 13,
    Delivered = 1u << 14,
    InHandlerChain = 1u << 15,
    PassToBase = 1u << 16,
    Queued = 1u << 17,
    KeepAlive = 1u << 18,
  };

  // The kind of Evn itself, the any-kind: queue searches take it as matching
  // every kind.
  static EvnKind evnKind;

  explicit Evn(quint32 kind);
  Evn();
  // Copies kind and flags; the payload stays with the source.
  Evn(const Evn& other);
  Evn& operator=(const Evn&) = delete;
  virtual ~Evn();

  // Removes every queue record that holds the event, then deletes it.
  virtual void Delete();
  // Called by the dispatcher on each pass over the event while it is not yet due.
  virtual void OnWaiting(int msLeft, int nowMs);
  virtual bool IsGesture() const;

  bool Has(quint32 bits) const { return (flags & bits) != 0; }
  void SetFlag(quint32 bits, bool on = true) { flags = on ? (flags | bits) : (flags & ~bits); }
  void ClearFlag(quint32 bits) { flags &= ~bits; }

  bool IsHandled() const { return Has(Handled); }
  bool IsNotHandled() const { return !Has(Handled); }
  void SetHandled(bool on = true) { SetFlag(Handled, on); }
  void ClearHandled() { ClearFlag(Handled); }

  bool IsStopped() const { return Has(Stop); }
  void SetStopped(bool on = true) { SetFlag(Stop, on); }
  void ClearStopped() { ClearFlag(Stop); }

  bool IsProbing() const { return Has(Probe); }
  void SetProbing(bool on = true) { SetFlag(Probe, on); }
  void ClearProbing() { ClearFlag(Probe); }

  bool IsDispatching() const { return Has(Dispatching); }
  void SetDispatching(bool on = true) { SetFlag(Dispatching, on); }
  void ClearDispatching() { ClearFlag(Dispatching); }

  bool IsQueueOwned() const { return Has(QueueOwned); }
  void SetQueueOwned(bool on = true) { SetFlag(QueueOwned, on); }
  void ClearQueueOwned() { ClearFlag(QueueOwned); }

  bool IsKeepPosted() const { return Has(KeepPosted); }
  void SetKeepPostedFlag(bool on = true) { SetFlag(KeepPosted, on); }
  void ClearKeepPosted() { ClearFlag(KeepPosted); }

  bool IsFindTarget() const { return Has(FindTarget); }
  void SetFindTarget(bool on = true) { SetFlag(FindTarget, on); }
  void ClearFindTarget() { ClearFlag(FindTarget); }

  bool IsBroadcast() const { return Has(Broadcast); }
  void SetBroadcast(bool on = true) { SetFlag(Broadcast, on); }
  void ClearBroadcast() { ClearFlag(Broadcast); }

  bool IsPassOn() const { return Has(PassOn); }
  void SetPassOn(bool on = true) { SetFlag(PassOn, on); }
  void ClearPassOn() { ClearFlag(PassOn); }

  bool IsPreferred() const { return Has(Preferred); }
  void SetPreferred(bool on = true) { SetFlag(Preferred, on); }
  void ClearPreferred() { ClearFlag(Preferred); }

  bool WasPosted() const { return Has(Posted); }
  // The posted bit as the gallery's refresh command tests it.
  bool IsFlag10() const { return Has(Posted); }
  void SetPosted(bool on = true) { SetFlag(Posted, on); }
  void ClearPosted() { ClearFlag(Posted); }

  bool IsGuarded() const { return Has(Guarded); }
  void SetGuarded(bool on = true) { SetFlag(Guarded, on); }
  void ClearGuarded() { ClearFlag(Guarded); }

  bool IsDelivered() const { return Has(Delivered); }
  void SetDelivered(bool on = true) { SetFlag(Delivered, on); }
  void ClearDelivered() { ClearFlag(Delivered); }

  bool IsInHandlerChain() const { return Has(InHandlerChain); }
  void SetInHandlerChain(bool on = true) { SetFlag(InHandlerChain, on); }
  void ClearInHandlerChain() { ClearFlag(InHandlerChain); }

  bool IsPassToBase() const { return Has(PassToBase); }
  void SetPassToBase(bool on = true) { SetFlag(PassToBase, on); }
  void ClearPassToBase() { ClearFlag(PassToBase); }

  bool IsQueued() const { return Has(Queued); }
  void SetQueued(bool on = true) { SetFlag(Queued, on); }
  void ClearQueued() { ClearFlag(Queued); }

  bool IsKeepAlive() const { return Has(KeepAlive); }
  void SetKeepAlive(bool on = true) { SetFlag(KeepAlive, on); }
  void ClearKeepAlive() { ClearFlag(KeepAlive); }

  // Takes ownership of the functor; a payload set before is deleted.
  void SetPayload(Functor* functor);
  // Gives up the payload without deleting it.
  Functor* TakePayload();

  // Destroying an event while the dispatcher delivers it is a program error;
  // the window layer shows it to the user. The default writes a line on
  // standard error. Null restores the default.
  using DispatchingDeathReporter = void (*)(const char* text);
  static void SetDispatchingDeathReporter(DispatchingDeathReporter reporter);

  quint32 kind;
  quint32 flags;
  Functor* payload;
};
