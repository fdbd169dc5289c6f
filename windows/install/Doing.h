#pragma once
// Running operations: anything the player should know is going on (a
// catalogue rebuild, puzzles moving between shelves, a hint pointing at a
// button, a short notice) is a Doing with a caption, an optional second
// line, an optional progress bar and an optional pointer arrow. Every living
// Doing is listed in the one arrDoing; while one of them is due, the one
// progress window WDoing shows them all, and one with a target rectangle
// gets a WArrow pointing at it.
//
// A maker creates a Doing with new, keeps its id and ends it with
// Doing::Finish(id). Some end by themselves: after their lifetime, on a
// click or Escape (closable ones), at the application's next activation
// change.
//
// Threads: any thread may make, update and finish operations. Off the main
// thread a change is stored under the list's lock and command 53 is posted;
// the list makes and changes every window, bar and arrow on the main thread,
// deletes finished operations there, and the window reads the list under
// its lock.

#include <atomic>
#include <memory>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/Singleton.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/WantsStep.h"

class Painter;
class ProgressBar;
class QFont;
class WArrow;
class WDoing;

class DoingParms : public Parameters {
 public:
  // Shown only once this many ms have passed since the creation.
  DoingParms& SetDelay(int ms) {
    delay = ms;
    return *this;
  }
  // Above 0: ends by itself this long after its start, with a countdown.
  DoingParms& SetLifetime(int ms) {
    lifetime = ms;
    return *this;
  }
  // The caption; empty: the text of the constructor's id.
  DoingParms& SetText(const String& caption) {
    text = caption;
    return *this;
  }
  int delay = 0;
  int lifetime = 0;
  String text;
  // Written by the constructor: the new operation's id.
  int id = 0;
};

class Doing : public ProgressReceiver {
 public:
  // Lists and shows the operation; its id goes into parms.
  Doing(IdNum textId, DoingParms& parms);
  Doing(IdNum textId, DoingParms&& parms) : Doing(textId, parms) {}
  virtual ~Doing();

  // Ends the listed operation of the id; an id not listed is ignored.
  static void Finish(int id);
  // Whether the operation is still listed (no lock taken).
  static bool IsListed(const Doing* doing);

  // Each setter returns the operation; those ending in Start show the
  // change at once.
  Doing& SetCaption(const String& text);
  Doing& SetCaptionId(IdNum textId);
  Doing& SetSubText(const String& text);
  // b = -1: the range 0..a, else a..b; nothing is redrawn.
  Doing& SetRange(int a, int b);
  // The stored value and a refresh, while the operation is listed.
  static void SetFractionIfListed(Doing* doing, float value);
  // The arrow's target on the screen, its preferred side (6 left, 7 above,
  // 8 right, 9 below) and whether it keeps moving.
  Doing& SetTarget(const RectF& target, int side, bool moves);
  Doing& SetClosable(bool on);
  Doing& SetEndOnActivation(bool on);
  Doing& SetActivationGrace(int ms);

  // Brings the display up to date.
  void Start();
  // A Doing ignores the plain fraction setter; its makers call
  // SetFractionIfListed.
  void SetFraction(float value) override {}
  void SetText(const String& text) override { SetSubText(text); }
  void Refresh() override;

  // Draws the entry at the point of the painter's device; the union of what
  // it drew and placed (the bar). Main thread.
  RectF Draw(Painter& painter, const PointF& at);

  int Id() const { return id; }
  IdNum TextId() const { return textId; }
  const String& Caption() const { return caption; }
  const String& SubText() const { return subText; }
  bool IsClosable() const { return closable; }
  bool EndsOnActivation() const { return endOnActivation; }
  bool ArrowMoves() const { return arrowMoves; }
  int Lifetime() const { return lifetime; }
  int ActivationGrace() const { return activationGrace; }
  // Its showAt has passed.
  bool IsDue() const;
  // Ms since the start.
  qint64 Age() const { return started.Elapsed(); }
  ProgressBar* Bar() const { return bar; }
  WArrow* Arrow() const;
  const RectF& Target() const { return target; }
  int Side() const { return side; }
  const RectF& CaptionRect() const { return captionRect; }
  const RectF& SubRect() const { return subRect; }
  // The countdown as drawn, "(ss)"; empty without a lifetime.
  String CountdownText() const;

 private:
  friend class arrDoing;
  friend class WDoing;

  bool endOnActivation = false;
  bool closable = false;
  bool arrowMoves = false;
  IdNum textId;
  int id = 0;
  String caption;
  String subText;
  Color captionColour;
  Color subColour;
  TimeMark showAt;
  TimeMark started;
  int lifetime = 0;
  int activationGrace = 0;
  ProgressBar* bar = nullptr;
  std::unique_ptr<QFont> captionFont;
  std::unique_ptr<QFont> subFont;
  RectF captionRect;
  RectF subRect;
  RectF target;
  int side = 0;
  // The arrow as an object, so that one the arrow's own fade deleted is
  // recognised as gone.
  Object* arrow = nullptr;
};

class arrDoing : public Object, public WantsStep {
 public:
  // The commands of the list and its window.
  enum : int { CmdUpdate = 53, CmdClose = 167, CmdEndAll = 37 };

  arrDoing();
  ~arrDoing() override;

  // The list; made by the first Doing, null before.
  static arrDoing* Get();
  // Every read or change of the list and of a listed operation's fields
  // that another thread may change holds it, through MutexLocker (which
  // ThreadSanitizer is told of). Recursive.
  static QMutex* Lock();

  int Add(Doing* doing);
  int IndexOf(const Doing* doing) const;
  bool Contains(const Doing* doing) const { return IndexOf(doing) >= 0; }
  // On the main thread the operation is deleted at once, elsewhere at the
  // list's next update.
  void Remove(int id);
  void RemoveAll();
  // The first operation whose caption contains the text (case-sensitive).
  Doing* FindByCaption(const String& text);
  int Count() const;
  Doing* At(int index) const;

  // Makes, fades and closes the window as the due operations ask.
  void Update();
  // Lets Qt and the posted events run once, and the animations step.
  void Pump();
  void Step() override;

  long Event(Evn& event) override;
  const void* ClassTag() const override;

  WDoing* Window() const { return window; }
  void ForgetWindow(const WDoing* gone) {
    if (window == gone) window = nullptr;
  }
  // The window is faded out while the application hides the operations.
  bool IsFaded() const { return faded; }

 private:
  // Deletes the operations finished off the main thread.
  void DeleteFinished();
  void Discard(int index);

  ArrayP<Doing> list;
  // Taken out of the list by another thread, deleted by the next update.
  ArrayP<Doing> finished;
  WDoing* window = nullptr;
  bool faded = false;
  int windowNesting = 0;
  int pumpNesting = 0;
  TimeMark lastPump;
  bool pumped = false;
  TimeMark lastStep;
  // The program-wide pointer lives as long as the list.
  Singleton<arrDoing> published;
};

// A hint: an arrow at the screen rectangle from the side (as SetTarget),
// moving to and fro, that goes at the player's next click or Escape and at
// the application's next activation change. The list owns it.
Doing* PointAtTarget(IdNum textId, const RectF& target, int side);

// Plugs the notices into the application's seams: a server text or a
// not-there-yet notice becomes an operation with that caption.
void InstallDoingNotices();
