#pragma once
// Animators: short-lived objects that change something on screen over a span
// of time (move, highlight or fly pieces, fade or slide a window). Each one
// enlists in the desk's running list when it is made and leaves it when it
// is deleted; the list steps them on the main thread, on the application's
// timer tick, inside long work and in blocking waits. An animator that is
// done deletes itself inside Step and answers false.

#include <QtCore/QPointer>
#include <QtCore/QVector>
#include <QtCore/QtGlobal>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnKind.h"
#include "app/options/AnimationParms.h"

class AWidget;
class AnimatorList;
class Painter;
class QObject;
class WinKw;

class Animator {
 public:
  // Which animator class an animator is.
  enum : int {
    kHilitePiece = 1,
    kMovePieces = 2,
    kOverlay = 3,
    kOpacity = 4,
    kWindow = 5,
    kSprite = 8,
  };
  // The switches: which word of AnimationParms::flags holds each (bit 0).
  enum Switch : int {
    kStartNow = 0,
    kFadePending = 1,
    kShowAtStart = 3,
    kHideAtEnd = 4,
    kShowOnFirstStep = 5,
    kCloseAtEnd = 6,
    kKeepAtEnd = 7,
  };

  explicit Animator(int kind);
  Animator(int kind, const AnimationParms& parms);
  virtual ~Animator();
  Animator(const Animator&) = delete;
  Animator& operator=(const Animator&) = delete;

  // Whether the animator may be stepped now; one that answers false waits in
  // the list while its clock keeps running.
  virtual bool IsAlive() { return true; }
  // Advances to the present moment; finish asks for the final state. False:
  // the animator has deleted itself and must not be touched again. Every
  // override adds one to steps.
  virtual bool Step(bool finish) = 0;
  // Draws the current frame into a board window being painted; the offset is
  // added to board coordinates.
  virtual void Draw(Painter& painter, WinKw* window, const Rect& area, const Point& offset) {}

  // --- window fades ---
  // The animated value now; a fade answers its opacity. Animators without
  // a value of their own answer their end value.
  virtual float CurrentValue() { return Parms.endValue; }

  // Shows the target when asked, starts the clock after the delay and, with
  // a positive duration, takes that duration.
  void Start(qint64 ms, qint64 delay);
  // Plays the rest within at most ms, blocking, until the animator ends
  // itself; gives up (and logs) after a bounded time.
  void FastForward(qint64 ms);

  // Milliseconds since the start mark; negative while a start delay runs and
  // far below 0 before Start.
  qint64 Elapsed() const;
  // Moves the start mark so that the elapsed time becomes ms.
  void SetElapsed(qint64 ms);
  bool IsOn(Switch which) const { return (Parms.flags[which] & 1) != 0; }
  // The target while it lives; null when there is none or it was deleted.
  Object* Target() const;
  AWidget* TargetWidget() const;
  // The list the animator enlisted in; null when there was no current list.
  AnimatorList* List() const { return list; }

  AnimationParms Parms;
  TimeMark StartMark;
  qint64 Duration = 0;
  int Kind = 0;
  bool Running = false;
  bool RestartOnFirstStep = false;
  bool FlyIn = false;
  bool FinishRequested = false;
  int Steps = 0;

  // The longest a blocking wait lasts before it gives up, in clock
  // milliseconds, and the most rounds it makes whatever the clock does.
  static constexpr qint64 kWaitLimitMs = 10000;
  static constexpr int kWaitRounds = 10000;

 protected:
  // Takes the kind and joins the current list; a new piece move first
  // deletes the piece moves already there, so that one runs at a time.
  void Enlist(int kind);

 private:
  friend class AnimatorList;
  friend void FinishAnimators(AnimatorList& list, qint64 ms, const QVector<int>& excludedKinds);
  friend void WaitForAnimator(AnimatorList& list, Animator* animator, float fraction);
  // The part of the remaining time that fits into ms, and the start mark
  // that plays that part from t0 on.
  qint64 SpanWithin(qint64 ms) const;
  void PlaceInSpan(qint64 span, const TimeMark& t0);

  AnimatorList* list = nullptr;
  // Tells this animator from a later one made at the same address.
  quint64 serial = 0;
  bool watchesTarget = false;
  // Watches the target, so that ending never hides or closes a window that
  // was already deleted.
  QPointer<QObject> targetGuard;
};

// Adds nothing: the common base of the game's animators that draw into the
// board or own a window.
class KwAnimator : public Animator {
 public:
  using Animator::Animator;
};

// The live animators in order of creation. It never deletes an animator by
// taking it out; its destructor deletes the ones still in it.
class AnimatorList {
 public:
  AnimatorList();
  ~AnimatorList();
  AnimatorList(const AnimatorList&) = delete;
  AnimatorList& operator=(const AnimatorList&) = delete;

  // The list new animators join: the desk's, set while the desk lives. While
  // one is current the framework's tick, long work and the end of play step
  // and finish its animators.
  static AnimatorList* Current();
  static void SetCurrent(AnimatorList* list);

  int Count() const { return items.Count(); }
  bool IsEmpty() const { return items.Count() == 0; }
  Animator* At(int i) const { return items.At(i); }
  int IndexOf(const Animator* animator) const { return items.IndexOfItem(animator); }
  bool Contains(const Animator* animator) const { return IndexOf(animator) >= 0; }

  // While not 0, StepAnimators does nothing.
  int& Busy() { return busy; }
  // The board draws the animators only while this is 0 and holds it at 1
  // meanwhile, so that a nested paint does not draw them twice.
  int& Drawing() { return drawing; }
  // Draws every running animator whose delay is over, in list order, unless
  // a drawing of them is already under way.
  void DrawRunning(Painter& painter, WinKw* window, const Rect& area, const Point& offset);
  // Deletes every animator still in the list.
  void DeleteAll();
  // Deletes every animator whose target is the object (compared as the
  // most-derived object); the count left. Their target is cleared first,
  // so that a hide or close at their end never reaches an object that is
  // being destroyed.
  int RemoveTarget(Object* target);

  // The most milliseconds one pass spends on steps.
  static constexpr qint64 kPassBudgetMs = 10;

 private:
  friend class Animator;
  friend void StepAnimators(AnimatorList& list);
  friend void WaitForAnimator(AnimatorList& list, Animator* animator, float fraction);
  friend void FinishAnimators(AnimatorList& list, qint64 ms, const QVector<int>& excludedKinds);
  void Add(Animator* animator);
  void Remove(Animator* animator);
  // Walks by index that survive removals: every removal at or before a
  // walking index moves it back by one.
  struct Cursor {
    Cursor(AnimatorList& list, int start);
    ~Cursor();
    AnimatorList& list;
    int at;
  };

  ArrayP<Animator> items;
  int busy = 0;
  int drawing = 0;
  // Where the next pass begins: after this index (-1: at the start), the
  // animator that ran out of the previous pass's time.
  int resumeAfter = -1;
  QVector<int*> cursors;
  quint64 serials = 0;
};

// --- window fades ---
// Posted to an animation's notify target when a fade reaches its end value.
class EvnAnimation : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnAnimation(qint32 state) : Evn(evnKind), State(state) {}
  qint32 State;
};

// One stepping pass over the running animators, within about 10 ms; a pass
// cut short resumes where it stopped. Nothing while the list is busy.
void StepAnimators(AnimatorList& list);
// Blocks until the animator has reached the fraction of its duration or,
// with 1, has left the list; gives up (and logs) after a bounded time.
void WaitForAnimator(AnimatorList& list, Animator* animator, float fraction);
// The index of the first animator other than skip whose kind (when not 0)
// and target (when not null) match; -1 when none.
int FindAnimator(const AnimatorList& list, const Animator* skip, int kind, const Object* target);
// Brings the running animators to their end within about ms before the
// caller changes the board; the kinds given are left alone.
void FinishAnimators(AnimatorList& list, qint64 ms, const QVector<int>& excludedKinds = {});

// The same on the current list; nothing when there is none.
void StepAnimators();
void FinishAnimators(qint64 ms, const QVector<int>& excludedKinds = {});
