/*
 * Keeps the list of operations in progress and the one window that reports them, with an optional
 * progress bar and arrow for an operation. Creating an operation or changing its caption calls
 * Start, which updates the list; the update opens the window when an operation falls due, closes
 * it when none is, and pumps events in between. One recursive lock guards the list. Widget work
 * belongs to the application's thread: a call from another thread posts CmdUpdate to the list, and
 * operations finished there wait for that update to be deleted.
 */
#include "windows/install/Doing.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include "Ze4/sys/Clock.h"

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Screens.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/ProgressBar.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "windows/install/DoingWindows.h"
#include "windows/install/WArrow.h"
#include "windows/install/WDoing.h"

namespace {

arrDoing* theList = nullptr;
std::atomic<int> lastId{0};

constexpr int kPollMs = 200;
constexpr int kPumpMs = 200;
constexpr int kStepMs = 500;
constexpr int kFadeMs = 300;
constexpr int kArrowCycleMs = 1500;
constexpr int kReserved = 16;

// The list exists once the first operation has been made; it lives until
// the program ends.
arrDoing& TheList() {
  // The constructor stores the new object in theList through its published member, so the result
  // of new is not needed here.
  if (!theList) new arrDoing;
  return *theList;
}

}  // namespace

bool OnDoingsThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return !application || QThread::currentThread() == application->thread();
}

float DoingMeasure(float factor) {
  Application* application = Application::Get();
  cUi* ui = application ? application->Ui() : nullptr;
  // Without the metrics object a base size of 40 pixels stands in.
  return ui ? ui->Scaled(factor) : 40.0f * factor;
}

Rect DoingScreen() {
  if (System* system = System::Get()) return system->ScreenList().ScreenRect(0);
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? Rect(screen->geometry()) : Rect(0, 0, 1024, 768);
}

// Scans under the queue lock and matches the command whoever its target is; Update uses this to
// avoid queueing another CmdUpdate.
bool IsCommandWaiting(int command) {
  MutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    const QueueRecord* record = QueueRecordAt(i);
    if (record && record->event && record->target && record->event->kind == EvnCommand::evnKind &&
        static_cast<const EvnCommand*>(record->event)->cmd.Get() == command)
      return true;
  }
  return false;
}

// With deleteAtEnd the animation deletes the widget when the fade is done, so the caller must not
// use its pointer after that.
void FadeOpacity(AWidget* widget, float from, float to, int ms, bool deleteAtEnd) {
  if (!widget) return;
  AniParms fade(widget, IdNum(kOpacityProperty));
  fade.From(double(from)).To(double(to)).Duration(ms);
  fade.flags[AniParms::DeleteTarget] = deleteAtEnd;
  StartAnimation(fade, true);
}

bool IsRefusedCommand(Evn& event) {
  if (event.kind != EvnCommand::evnKind) return false;
  Application* application = Application::Get();
  if (!application || application->IsCommandAllowed(static_cast<EvnCommand&>(event).cmd, 0)) return false;
  event.SetHandled(false);
  return true;
}

// --- Doing ---

Doing::Doing(IdNum id, DoingParms& parms) : ProgressReceiver(nullptr), textId(id) {
  caption = parms.text.isEmpty() ? Tr(textId) : parms.text;
  captionColour = Color(0, 0, 0, 255);
  subColour = Color(0, 0, 0, 255);
  showAt = TimeMark(TimeMark().Ms() + parms.delay);
  lifetime = parms.lifetime;
  arrDoing& list = TheList();
  this->id = ++lastId;
  // The id goes back through the parameters, so that a caller can end the operation with Finish
  // without keeping the pointer.
  parms.id = this->id;
  list.Add(this);
  Start();
  MutexLocker lock(arrDoing::Lock());
  started = TimeMark();
}

Doing::~Doing() {
  delete bar;
  bar = nullptr;
  // The arrow outlives its operation: it fades from its present opacity and the animation deletes
  // it, while the bar goes at once.
  if (WArrow* shown = Arrow()) FadeOpacity(shown, float(shown->windowOpacity()), 0, kFadeMs, true);
  arrow = nullptr;
  if (theList) PostCommand(theList, IdNum(arrDoing::CmdUpdate));
}

void Doing::Finish(int id) {
  if (theList) theList->Remove(id);
}

bool Doing::IsListed(const Doing* doing) { return theList && doing && theList->IndexOf(doing) >= 0; }

Doing& Doing::SetCaption(const String& text) {
  {
    // The lock ends before Start, which may pump events; held across that, it would keep other
    // threads waiting.
    MutexLocker lock(arrDoing::Lock());
    caption = text;
  }
  Start();
  return *this;
}

Doing& Doing::SetCaptionId(IdNum id) { return SetCaption(Tr(id)); }

Doing& Doing::SetSubText(const String& text) {
  {
    MutexLocker lock(arrDoing::Lock());
    subText = text;
  }
  Start();
  return *this;
}

Doing& Doing::SetRange(int a, int b) {
  MutexLocker lock(arrDoing::Lock());
  // A b of -1 makes a the maximum: (50, -1) gives the range 0 to 50.
  if (b == -1)
    ProgressReceiver::SetRange(0, a);
  else
    ProgressReceiver::SetRange(a, b);
  return *this;
}

void Doing::SetFractionIfListed(Doing* doing, float newValue) {
  {
    MutexLocker lock(arrDoing::Lock());
    if (!IsListed(doing)) return;
    doing->value = newValue;
  }
  doing->Refresh();
}

Doing& Doing::SetTarget(const RectF& rect, int preferredSide, bool moves) {
  {
    MutexLocker lock(arrDoing::Lock());
    target = rect;
    side = preferredSide;
    arrowMoves = moves;
  }
  Start();
  return *this;
}

Doing& Doing::SetClosable(bool on) {
  closable = on;
  return *this;
}

Doing& Doing::SetEndOnActivation(bool on) {
  endOnActivation = on;
  return *this;
}

Doing& Doing::SetActivationGrace(int ms) {
  activationGrace = ms;
  return *this;
}

bool Doing::IsDue() const { return MsBetween(showAt.Ms(), TimeMark().Ms()) >= 0; }

WArrow* Doing::Arrow() const {
  // The arrow can be deleted apart from the operation, so the pointer is checked before the cast.
  return arrow && Object::Exists(arrow) ? dynamic_cast<WArrow*>(arrow) : nullptr;
}

String Doing::CountdownText() const {
  if (lifetime <= 0) return String();
  // The extra second rounds up: with a lifetime of 5000 and an age of 1200, 4800 / 1000 gives
  // "(04)". Past the end it stays at "(00)".
  const qint64 left = qMax<qint64>(0, lifetime - Age() + 1000);
  return String("(") + String::FromInt(int(left / 1000)).rightJustified(2, QChar('0')) + ")";
}

void Doing::Start() {
  arrDoing& list = TheList();
  // Window work stays on the main thread: elsewhere the list is asked to
  // update itself.
  if (!OnDoingsThread()) {
    PostCommand(&list, IdNum(arrDoing::CmdUpdate));
    return;
  }
  list.Update();
  // Update may pump events, and one of them can finish and delete this operation, so the list is
  // asked before any member is read.
  if (list.IndexOf(this) < 0) return;
  WDoing* window = list.Window();
  if (!target.IsNull() && !Arrow() && window) {
    auto* made = new WArrow(window, target, side, SizeF());
    arrow = made;
    AniParms motion;
    motion.duration = kArrowCycleMs;
    motion.repeat = -1;
    motion.flags[WArrow::kNoMotion] = !arrowMoves;
    made->Do(motion);
  }
  list.Pump();
}

void Doing::Refresh() {
  if (!OnDoingsThread()) {
    Start();
    return;
  }
  WDoing* window = theList ? theList->Window() : nullptr;
  // The bar is made late, once there is both a range and a window. With the base size of 40 the
  // margin is 14 pixels, so a window 400 wide gets a bar of 372.
  if (maximum > 0 && !bar && window) {
    const float margin = DoingMeasure(0.35f);
    WPrms prms;
    prms.SetFixedSize(int(float(window->width()) - 2 * margin), int(DoingMeasure(0.15f)));
    prms.SetRange(float(minimum), float(maximum));
    bar = new ProgressBar(textId, window, prms);
    bar->setRange(minimum, maximum);
    bar->setAlignment(Qt::Alignment(8));
    bar->show();
  }
  if (window && bar) bar->setValue(int(value));
  Start();
}

// --- arrDoing ---

arrDoing::arrDoing() : WantsStep(false), published(&theList, this) {
  list.SetOwnsItems(false);
  finished.SetOwnsItems(false);
  list.reserve(kReserved);
}

arrDoing::~arrDoing() {
  RemoveAll();
  DeleteFinished();
}

arrDoing* arrDoing::Get() { return theList; }

QMutex* arrDoing::Lock() {
  // Recursive because locked code calls locked code: SetFractionIfListed holds it while IndexOf
  // takes it again.
  static QMutex mutex(QMutex::Recursive);
  return &mutex;
}

const void* arrDoing::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

int arrDoing::Add(Doing* doing) {
  MutexLocker lock(Lock());
  return list.Add(doing);
}

int arrDoing::IndexOf(const Doing* doing) const {
  MutexLocker lock(Lock());
  return list.IndexOfItem(doing);
}

int arrDoing::Count() const {
  MutexLocker lock(Lock());
  return list.Count();
}

Doing* arrDoing::At(int index) const {
  MutexLocker lock(Lock());
  return index >= 0 && index < list.Count() ? list.At(index) : nullptr;
}

// The caller holds the lock. The item leaves the list before it is deleted, so a lookup cannot
// find one that is half destroyed.
void arrDoing::Discard(int index) {
  Doing* doing = list.At(index);
  list.Remove(index);
  if (OnDoingsThread()) {
    delete doing;
  } else {
    // Its bar and arrow are widgets of the main thread: it goes there.
    finished.Add(doing);
    PostCommand(this, IdNum(CmdUpdate));
  }
}

void arrDoing::Remove(int id) {
  MutexLocker lock(Lock());
  for (int i = 0; i < list.Count(); ++i)
    if (list.At(i)->id == id) {
      Discard(i);
      return;
    }
}

void arrDoing::RemoveAll() {
  MutexLocker lock(Lock());
  // Backwards, so that a removal does not shift the items still to come.
  for (int i = list.Count() - 1; i >= 0; --i) Discard(i);
}

void arrDoing::DeleteFinished() {
  MutexLocker lock(Lock());
  while (finished.Count() > 0) {
    Doing* doing = finished.At(finished.Count() - 1);
    finished.Remove(finished.Count() - 1);
    delete doing;
  }
}

Doing* arrDoing::FindByCaption(const String& text) {
  MutexLocker lock(Lock());
  for (int i = 0; i < list.Count(); ++i)
    if (list.At(i)->caption.contains(text)) return list.At(i);
  return nullptr;
}

void arrDoing::Update() {
  if (!OnDoingsThread()) {
    PostCommand(this, IdNum(CmdUpdate));
    return;
  }
  DeleteFinished();
  int due = 0;
  {
    MutexLocker lock(Lock());
    for (int i = 0; i < list.Count(); ++i)
      if (list.At(i)->IsDue()) ++due;
  }
  if (due > 0 && !window) {
    ++windowNesting;
    // The pointer is assigned only after the constructor returns. The counter stops an Update that
    // runs inside that constructor from making a second window.
    if (windowNesting <= 1) window = new WDoing;
    --windowNesting;
  } else if (!window && !Application::IsTerminating()) {
    // While no window is open the list looks at itself again in a while,
    // even when it is empty.
    RetimePostedCommand(this, IdNum(CmdUpdate), kPollMs);
  }
  if (due == 0 && window) {
    // The close is only posted; the pointer is cleared now, so an operation that falls due later
    // gets a new window.
    PostCommand(window, IdNum(CmdClose));
    window = nullptr;
  }
  if (!window) return;
  // While a box is open the window and its arrows step aside. The faded flag keeps the fade from
  // starting again, and tells the block below to bring them back.
  if (OpenBoxCount() > 0 && !faded) {
    FadeOpacity(window, float(window->windowOpacity()), 0, kFadeMs, false);
    faded = true;
    MutexLocker lock(Lock());
    for (int i = 0; i < list.Count(); ++i)
      if (WArrow* arrow = list.At(i)->Arrow()) arrow->Hide();
    return;
  }
  if (faded && OpenBoxCount() == 0) {
    FadeOpacity(window, float(window->windowOpacity()), 1.0f, kFadeMs, false);
    faded = false;
    MutexLocker lock(Lock());
    for (int i = 0; i < list.Count(); ++i)
      if (WArrow* arrow = list.At(i)->Arrow()) arrow->Show();
  }
  window->update();
  // Pumps at most once in kPumpMs. The time is marked after the call, so the interval counts from
  // the end of the pumping.
  if (!pumped || lastPump.Elapsed() > kPumpMs) {
    pumped = true;
    Pump();
    lastPump = TimeMark();
  }
  // Pumping can run a nested Update that clears the pointer, hence the second test.
  if (window && !IsCommandWaiting(CmdUpdate)) PostCommand(window, IdNum(CmdUpdate));
}

void arrDoing::Pump() {
  ++pumpNesting;
  // Posted commands can lead back here through Update or Start; the counter makes such a nested
  // call do nothing. Pumping here lets the window move on while a long operation holds the thread.
  if (pumpNesting <= 1 && OnDoingsThread()) {
    if (Application* application = Application::Get()) {
      application->ProcessEventsGuarded();
      DispatchPosted(application, false);
      if (AnimationDriver* driver = application->Animations()) driver->StepAll(false);
    }
  }
  --pumpNesting;
}

void arrDoing::Step() {
  if (lastStep.Elapsed() > kStepMs) {
    Update();
    lastStep = TimeMark();
  }
}

long arrDoing::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    // Refused and unknown commands both return 0 without reaching Object::Event; only other kinds
    // of event can get there.
    if (IsRefusedCommand(event)) return 0;
    if (command.cmd.Get() == CmdUpdate) {
      event.SetHandled();
      Update();
      return 1;
    }
    return 0;
  }
  if (EvnSetVar::Answer(event)) return 1;
  return Object::Event(event);
}

// --- Notices ---

Doing* PointAtTarget(IdNum textId, const RectF& target, int side) {
  DoingParms parms;
  auto* doing = new Doing(textId, parms);
  doing->SetClosable(true).SetEndOnActivation(true);
  // Shows it with its arrow.
  doing->SetTarget(target, side, true);
  return doing;
}

namespace {

// Asks Get and not TheList, so that the question does not create the list. The text may be just a
// part of a running caption.
bool NoticeRunning(const String& text) { return arrDoing::Get() && arrDoing::Get()->FindByCaption(text) != nullptr; }

void ShowNotice(IdNum title, const String& text, int lifetimeMs, bool closable) {
  // The list owns the operation from its start.
  DoingParms parms;
  parms.SetLifetime(lifetimeMs).SetText(text);
  (new Doing(title, parms))->SetClosable(closable);
}

}  // namespace

void InstallDoingNotices() {
  // Made here, on the main thread, before any worker may make an operation.
  TheList();
  // The services are fetched, changed in two places and put back, so the others stay as they were.
  KwAppServices services = KwApp::Services();
  services.noticeRunning = &NoticeRunning;
  services.showNotice = &ShowNotice;
  KwApp::SetServices(services);
}
