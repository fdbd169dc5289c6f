#pragma once
// The application object: the one Qt application of the process and a
// framework object at once. It owns the program-wide services (settings,
// translator, dispatch timer, application-wide handlers, fonts, the debug
// log) and carries the product definition the game fills in. The game
// derives its own application class and fills Start and End.

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>
#include <atomic>
#include <memory>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/Dir.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/win/shell/AppDefinition.h"
#include "Ze4/win/shell/DebugLog.h"
#include "Ze4/win/shell/HiRes.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/SharedMemory.h"
#include "Ze4/win/shell/TQApplication.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/VersionNumber.h"
// --- Application event handler ---
#include "Ze4/win/window/CommandBinding.h"
#include "Ze4/win/shell/TipState.h"
#include "Ze4/win/shell/MachineId.h"

class AnimationDriver;
class GestRecognizer;
class AWidget;
class AWindow;
class Clock;
class Dragable;
class CommandBinding;
class Help;
class EvnCommand;
class EvnCtlChanged;
class PropsOfIdStore;
class Window;
class cUi;

class Application : public TQApplication, public AppDefinition {
 public:
  // Bits of the state word.
  enum : quint16 {
    StateCommonDataShared = 1u << 3,
    StateSlowDispatch = 1u << 12,
    // A mouse button went down on a window's frame or title bar and no
    // release was seen; a client-area move clears it too.
    StateNonClientButton = InputLink::MoveClearsBit,
  };

  // The game's part of the product definition, called while the
  // application is built, after the organisation name was set.
  using DefinitionFiller = void (*)(AppDefinition& definition);
  // The start-up choice of the language, called once by the constructor.
  using LanguageChooser = void (*)(Application& application);

  // Publishes itself as the application, fills the definition and opens the
  // settings; the dispatch timer runs when it returns.
  explicit Application(DefinitionFiller fill = nullptr);
  ~Application() override;

  // The live application, or null.
  static Application* Get();
  // The application that took the application slot first and still lives.
  static Application* Slot();

  // Set once the Qt event loop has returned or start-up failed.
  static bool IsTerminating();
  void SetTerminating(bool on = true);

  // --- What the game fills in ---
  // The game's start after the framework's start-up; false ends the program
  // at once.
  virtual bool Start() = 0;
  // The game's end of the run, once, after the event loop.
  virtual void End() = 0;
  // The game's work on each tick of the application timer, after the
  // posted events that were due.
  virtual void Step() = 0;

  // --- Framework operations the game may override ---
  const void* ClassTag() const override;
  IdNum GetId() const override { return IdNum(16); }
  // Writes back the kept properties and syncs both settings files.
  virtual void Flush();
  long Event(Evn& event) override;
  // Called once by the start-up; does nothing here.
  virtual void OnInit() {}
  // The desktop asks the program to end (the session ends, the system shuts
  // down): nobody may be there to answer a question. The game keeps what
  // the player did and quits; here the event loop just quits.
  virtual void EndRequested();
  virtual bool IsCommandAllowed(IdNum command, quint16 options) { return true; }
  // The text of a (group, number) the translator lacks; empty here.
  virtual String MissingText(int group, int number) { return String(); }
  // The HTML form of a tip or help text: short lines kept together, line
  // breaks as <br/>, and, unless it has a <div> of its own, a margin and a
  // font size scaled with the display.
  virtual String HelpHtml(const String& text);
  // Writes "**** Incident:" and the text to the log.
  virtual void Incident(const String& text);
  // Given a parent, a text and a flag, answers the flag; the game shows it.
  virtual bool ShowError(QWidget* parent, const String& text, bool flag) { return flag; }

  // --- Qt events and the dispatch timer ---
  bool event(QEvent* event) override;
  // Starts the timer that drives the dispatcher unless it runs already.
  void StartTimer();
  // Stops it when it runs.
  void StopTimer();
  int TimerId() const { return timerId; }
  // The timer interval in milliseconds for the definition's dispatch rate.
  int TimerInterval() const;
  void SetLoopRunning(bool on) { loopRunning = on; }
  bool IsLoopRunning() const { return loopRunning; }
  void SetStarting(bool on) { starting = on; }
  // QCoreApplication::processEvents with the Qt-event nesting count raised
  // (only on the main thread).
  void ProcessEventsGuarded(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

  // --- Application-wide handlers and dispatch ---
  // Objects that see every sent event before its target and its handlers.
  ObjectList& PreHandlers() { return preHandlers; }
  // While the dispatch lock is above 0 nothing is dispatched (open error
  // boxes raise it).
  int DispatchLock() const { return dispatchLock; }
  void LockDispatch() { ++dispatchLock; }
  void UnlockDispatch() {
    if (dispatchLock > 0) --dispatchLock;
  }
  // Set when one dispatch took more than 15 seconds; never cleared.
  bool IsSlowDispatch() const { return (stateWord & StateSlowDispatch) != 0; }
  void SetSlowDispatch() { stateWord |= StateSlowDispatch; }

  // --- Input state that the input events read and write ---
  DragState& Drag() { return drag; }
  // The wheel delta of one wheel step.
  int WheelStep() const { return wheelStep; }
  void SetWheelStep(int delta) { wheelStep = delta; }
  quint16 StateWord() const { return stateWord; }
  bool IsNonClientButton() const { return (stateWord & StateNonClientButton) != 0; }
  void SetNonClientButton(bool on) {
    stateWord = on ? quint16(stateWord | StateNonClientButton) : quint16(stateWord & ~StateNonClientButton);
  }
  // Key presses, key releases and mouse presses on windows since the last
  // press of Alt; 0 means Alt was pressed and nothing happened since.
  int AltCounter() const { return altCounter; }
  void SetAltCounter(int n) { altCounter = n; }
  void CountInput() { ++altCounter; }
  // The local position of the last left press and the widget that got it
  // (null once that widget is gone).
  Point LastLeftPressPos() const { return lastLeftPressPos; }
  QWidget* LastLeftPressWidget() const { return lastLeftPressWidget.data(); }
  void SetLastLeftPress(const Point& pos, QWidget* widget) {
    lastLeftPressPos = pos;
    lastLeftPressWidget = widget;
  }
  // The next double click of the button reaches the window as a press.
  void MarkDoubleClickAsPress(int button) { drag.SetButtonMark(button, 1); }
  // Releases that a control ignores once, one bit per button index (0 left,
  // 1 right, 2 any other): set when a gesture took over a touch that began
  // as a press, so the control never sees the release of that press.
  quint32 SwallowedReleases() const { return swallowedReleases; }
  // --- Touch ---
  // The recogniser every window's touch samples go to; it lives as long as
  // the application.
  GestRecognizer* Gestures() const { return gestures.get(); }
  // With touch emulation on, every window turns the mouse into touch
  // samples (as a window's own flag does for that window).
  bool TouchEmulation() const { return touchEmulation; }
  void SetTouchEmulation(bool on) { touchEmulation = on; }
  // Bit (index mod 32): the contact of that index is the mouse standing in
  // for a finger, and a pan of it is under way.
  quint32 MouseContacts() const { return mouseContacts; }
  void SetMouseContact(int index, bool on) {
    const quint32 bit = 1u << (unsigned(index) % 32u);
    mouseContacts = on ? (mouseContacts | bit) : (mouseContacts & ~bit);
  }
  void SwallowRelease(int index) { swallowedReleases |= 1u << index; }
  void ClearSwallowedRelease(int index) { swallowedReleases &= ~(1u << index); }
  // Runs before a mouse event goes to a window; it may change the event and
  // answers true when it consumed it.
  bool FilterWindowMouse(AWindow* window, EvnMou& mou);
  // The pointer drags inside the application take the event (true when
  // consumed): the drag of a Dragable first, then the window moved by its
  // body, which takes the moves and lets the left release end it.
  virtual bool FilterDragMouse(AWindow* window, EvnMou& mou);
  // Ends a running drag of a Dragable (the drag record's end): the framework
  // widget that grabs the mouse lets it go, the Dragable is deleted, and the
  // window it was on has its cursor updated and is repainted.
  virtual void EndDragableDrag();
  // --- Pointer drags inside the application ---
  // Takes the Dragable into the drag record, ending a drag that runs, and
  // has the window it is on grab the mouse.
  void StartDragableDrag(Dragable* dragable);
  // A window's move or release during a Dragable drag: hands the mouse grab
  // on to the window under the pointer, moves the Dragable and tells the
  // window with EvnDrag; a window that stops the EvnDrag of a move refuses
  // the Dragable, which drops back where it was. True when it took the event.
  bool TrackDrag(AWindow* window, EvnMou& mou);
  // The same for the move or release of a control, whose owner gets the
  // Dragable and the EvnDrag (it cannot refuse). True when it took the event.
  bool FilterControlMouse(AWidget* control, EvnMou& mou);
  // A left press that the window handled without stopping it starts moving
  // a window made to move with its body.
  void OfferWindowDrag(AWindow* window, const EvnMou& mou);
  // Starts moving the window unless the press (in its coordinates) is on a
  // child other than a label.
  void StartWindowDrag(AWindow* window, const Point& pos);
  // Ends the move when it is this window that moves.
  void EndWindowDrag(AWindow* window);
  bool IsActive() const { return active; }
  void SetActive(bool on) { active = on; }

  // --- Clipboard ---
  // A change while the game runs in the background is only counted; any
  // other change is posted to the application as an EvnClipboard.
  void OnClipboardChanged();
  int UnannouncedClipboardChanges() const { return clipboardChanges; }
  qint32 LastClipboardChange() const { return clipboardChangedAt; }
  // Hands back the count of unannounced changes and sets it to 0.
  int TakeClipboardChanges();
  // Set by the game's Start: from then on changes in the background are
  // only counted.
  static void SetGameStarted(bool on);
  static bool IsGameStarted();

  // --- Services ---
  DebugLog& Log() { return debugLog; }
  // The application name, with number followed by a blank and the program's
  // major version ("Tesselmarquin 5"); empty without an application.
  static String AppName(const Application* application, bool withNumber);
  // The user-interface metrics object that published itself last, or null.
  cUi* Ui() const { return ui; }
  void SetUi(cUi* metrics) { ui = metrics; }
  Settings* UserSettings() const { return userSettings.get(); }
  Settings* CommonSettings() const { return commonSettings.get(); }
  std::unique_ptr<Settings>& UserSettingsSlot() { return userSettings; }
  std::unique_ptr<Settings>& CommonSettingsSlot() { return commonSettings; }
  Translator* GetTranslator() const { return translator.get(); }
  // Takes ownership; the translator before is deleted.
  void SetTranslator(Translator* replacement);
  Clock* AppClock() const { return clock.get(); }
  HiRes& Scaling() { return hiRes; }
  TimeMark& StartMark() { return startMark; }
  SharedMemory& InstanceMemory() { return sharedMemory; }
  Macro& AppMacro() { return macro; }
  // The property store; null until the start-up creates one. The
  // application deletes the store it holds at its end; a store that goes
  // earlier takes itself out.
  PropsOfIdStore* Properties() const { return properties; }
  void SetProperties(PropsOfIdStore* store) { properties = store; }
  // Called when the application's properties are read for the first time.
  virtual void PropertiesLoaded() {}
  // The per-installation default switch of the key (0 or 1): decided once
  // from bit `bit` of the defaults seed, then kept in the group "defs" of the
  // common settings (see Settings.h). 0 without common settings.
  int DefaultSwitch(int bit, const String& key);
  // The number kept under "defs"/key; 0 when absent or without common
  // settings.
  int ReadDefaultSwitch(const String& key);
  // The same as yes or no, and with the bit the property defaults carry.
  bool DefaultFlag(int n, const String& name);
  int DefaultNumber(int n, const String& name);
  // A control whose id is a property id changed: its companions follow and
  // the property takes the control's value.
  void BindControlProperty(EvnCtlChanged& changed);
  // The same for a command that a control sent.
  void CommandFromControl(EvnCommand& command, Object* control);
  Help* HelpObject() const { return help; }
  // The help object announces itself here when it is built and leaves when
  // it is deleted.
  void SetHelpObject(Help* object) { help = object; }
  Window* MainWindow() const { return mainWindow; }
  void SetMainWindow(Window* window) { mainWindow = window; }
  ObjectList& ModalWindows() { return modalWindows; }
  // The windows made with the stay-on-top style, and those of them hidden
  // while the application is inactive; neither list owns its windows.
  ObjectList& StaysOnTop() { return staysOnTop; }
  ObjectList& HiddenStaysOnTop() { return hiddenStaysOnTop; }
  // The window that follows the pointer while its body is dragged, or null.
  AWindow* MovingWindow() const { return movingWindow; }
  void SetMovingWindow(AWindow* window) { movingWindow = window; }
  // The font every new window takes; null leaves new windows Qt's font.
  // Not owned.
  QFont* WindowFont() const { return windowFont; }
  void SetWindowFont(QFont* font) { windowFont = font; }
  ArrayR<int>& ModalTimers() { return modalTimers; }

  // The standard fonts; null while not built (the reader uses its own).
  QFont* SmallFont() const { return smallFont.get(); }
  QFont* MediumFont() const { return mediumFont.get(); }
  QFont* NormalFont() const { return normalFont.get(); }
  QFont* MessageFont() const { return messageFont.get(); }
  // Builds the small, medium and normal fonts from Qt's default font and the
  // scaling's font factor.
  void RebuildFonts();

  static void SetLanguageChooser(LanguageChooser choose);

 protected:
  void timerEvent(QTimerEvent* event) override;
  void ClipboardChanged() override { OnClipboardChanged(); }

  // Makes this the application that the object layer, the input events, the
  // thread-end notices and the error reports reach, or takes that back.
  void Publish();
  void Unpublish();

  // A slot that keeps the first application that took it.
  class AppSlot {
   public:
    explicit AppSlot(Application* application);
    ~AppSlot();
    AppSlot(const AppSlot&) = delete;
    AppSlot& operator=(const AppSlot&) = delete;

   private:
    Application* application;
  };

  AppSlot appSlot;
  TimeMark startMark;
  int timerId = 0;
  TimeMark lastDispatch;
  HiRes hiRes;
  int clipboardChanges = 0;
  qint32 clipboardChangedAt = 0;
  quint16 stateWord = 0;
  bool starting = false;
  bool loopRunning = false;
  bool active = false;
  Window* mainWindow = nullptr;
  DragState drag;
  int wheelStep = 120;
  int altCounter = 0;
  Point lastLeftPressPos;
  QPointer<QWidget> lastLeftPressWidget;
  quint32 swallowedReleases = 0;
  std::unique_ptr<GestRecognizer> gestures;
  bool touchEmulation = false;
  quint32 mouseContacts = 0;
  Point lastPointerPos;
  std::unique_ptr<Settings> commonSettings;
  std::unique_ptr<Settings> userSettings;
  PropsOfIdStore* properties = nullptr;
  std::unique_ptr<Clock> clock;
  // The metrics object made by the constructor, and the one published last.
  std::unique_ptr<cUi> ownUi;
  cUi* ui = nullptr;
  // Filled and freed by the command-binding code.
  ArrayP<CommandBinding>* bindings = nullptr;
  int dispatchLock = 0;
  ObjectList preHandlers;
  std::unique_ptr<Translator> translator;
  // Made and freed by the help system.
  Help* help = nullptr;
  ObjectList modalWindows;
  // The timer driving the dispatcher in each running modal loop.
  ArrayR<int> modalTimers;
  std::unique_ptr<QFont> smallFont;
  std::unique_ptr<QFont> mediumFont;
  std::unique_ptr<QFont> normalFont;
  std::unique_ptr<QFont> messageFont;
  ObjectList staysOnTop;
  ObjectList hiddenStaysOnTop;
  AWindow* movingWindow = nullptr;
  QFont* windowFont = nullptr;
  Macro macro;
  SharedMemory sharedMemory;
  DebugLog debugLog;
  // Owned by the animation code, which deletes it at the application's end.
  AnimationDriver* animationDriver = nullptr;

 private:
  static std::atomic<Application*> app;

  // --- Application event handler ---
 public:
  // The box that offers to open or to copy a web address; it answers 131
  // (cancel), 132 (copy) or anything else (open). Null puts the real box
  // back; returns the box before.
  using UrlBox = int (*)(const String& text);
  static UrlBox SetUrlBox(UrlBox box);
  // The binding that a mouse or key event fires, or null.
  virtual CommandBinding* FindBinding(Evn* event);
  // The binding of the key record, else of the event; a found binding's
  // command goes to the target at once when one is given, and a mouse press
  // that found one marks its button in the drag record.
  virtual CommandBinding* RunBinding(const BindingKey* key, Evn* event, Object* target);
  // The window framework's list of bindings; null while it has made none.
  CommandBindings* Bindings() const { return bindings; }
  // Takes the list; the one before is deleted.
  void SetBindings(CommandBindings* list);
  // This computer's identity, empty until the machine-id thread reports.
  const MachineId& MachineIdRecord() const { return machineId; }

 protected:
  MachineId machineId;

  // --- Timer, tooltips and help ---
 public:
  // The animation code plugs in the step of its driver; the timer calls it
  // on every tick unless the animations run on their own thread.
  using AnimationStepper = void (*)(AnimationDriver* driver, bool finish);
  static void SetAnimationStepper(AnimationStepper stepper);
  AnimationDriver* Animations() const { return animationDriver; }
  void SetAnimations(AnimationDriver* driver) { animationDriver = driver; }
  bool AnimationsOnOwnThread() const { return animationThread; }
  void SetAnimationsOnOwnThread(bool on) { animationThread = on; }

  // Offers what the pointer hovers now to the tooltip state.
  void UpdateHover(const HoverParms& hover);
  // The hover of a menu entry: the widget (or nothing) as target and
  // control, the entry's id; the point is always (0, 0).
  void SetHover(QWidget* widget, IdNum actionId, const PointF& point);
  // The target's answer to QryToolTip, else the id's text of kind 'H', as
  // HelpHtml; empty for "-", for no target and for no text.
  String TipText(const HoverParms& hover);
  TipState& Tips() { return tips; }

  // While topics are pushed, help opens the last one pushed; its owner,
  // when given, is the window the help then opens for when asked without a
  // topic of its own.
  void PushHelpTopic(const String& topic, AWindow* owner = nullptr);
  void PopHelpTopic();
  // The topic on top, or empty.
  String HelpTopic() const;
  // The owner of the topic on top; null when none or none was given.
  AWindow* HelpTopicOwner() const;
  bool HasHelpTopic() const;

  // false hides the visible stay-on-top windows (with their caption labels);
  // true shows and focuses the hidden ones again.
  void ShowStayOnTopWindows(bool show);

  // The framework widget at a screen point, or null.
  static AWidget* WidgetAt(const PointF& screenPoint);
  // The window there, or the window that is the parent of the widget there.
  static Window* WindowAt(const Point& screenPoint);
  // The chosen folder or file; empty when cancelled. A file dialog starts in
  // the start itself when it is a folder, else in its folder.
  static String ChooseFolder(const Dir& start, QWidget* parent, const String& caption);
  static String ChooseFile(const FileInfo& start, QWidget* parent, const String& caption,
                           const String& filter);

  int StartQtTimer(int ms) { return startTimer(ms, Qt::CoarseTimer); }
  void KillQtTimer(int id) { killTimer(id); }

 protected:
  // One heartbeat: animations, posted events, the game's step, the
  // steppers, the tooltip.
  void Tick();

  TipState tips;
  struct HelpContext {
    String topic;
    AWindow* owner = nullptr;
  };
  ArrayP<HelpContext> helpTopics;
  bool animationThread = false;
};

// A scoped registration in the application's pre-handler list.
class GlobalPreHandler {
 public:
  explicit GlobalPreHandler(Object* object);
  ~GlobalPreHandler();
  GlobalPreHandler(const GlobalPreHandler&) = delete;
  GlobalPreHandler& operator=(const GlobalPreHandler&) = delete;

 private:
  Object* object;
};

// QCoreApplication::processEvents with user input held back, nesting counted
// like ProcessEventsGuarded.
void ProcessQtEvents(Application* application);

// Qt's keyboard modifiers as the framework's bits; Meta is dropped while a
// mouse button is down.
int KeyboardModifiers();
// The pressed mouse buttons: left 0x100, right 0x200, middle 0x400.
int MouseButtons();
// The active and the focused window when they are framework windows.
Window* ActiveWindow();
Window* FocusWindow();
// The first framework widget with the id among the widgets under the given
// one, in Qt's order; null when none carries it.
AWidget* FindChild(AWidget* widget, IdNum id);
// The file information of the running program.
FileInfo AppFileInfo();
// The items with the separator between them; between the last two the last
// separator when it is not empty.
String JoinTexts(const QStringList& items, const String& separator, const String& lastSeparator);
// The clipboard's text, and setting it.
String ClipboardText();
void CopyToClipboard(const String& text);

// The font size pair {pixel size, point size} stepped by a factor: a pixel
// size changes by at least one pixel; without one the point size scales.
struct FontSizePair {
  double pixel = 0;
  double point = 0;
};
FontSizePair StepFontSize(FontSizePair size, double factor);

// Opens both settings stores of the application.
Error OpenSettings(Application& application);

// The command with its parameter for every object: with a negative delay
// broadcast at once, otherwise posted to each with the delay (no jitter).
void PostCommandDelayed(IdNum cmd, qint64 param, int delay);
