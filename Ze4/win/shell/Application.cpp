/*
 * Brings the application object up and down and holds the helpers around it. The constructor
 * publishes the object first, lets the game fill in the definition, opens the settings and starts
 * the dispatch timer last; the destructor frees the services in a fixed order and withdraws the
 * object at the end. Publishing hands lower layers plain pointers to members, so Publish and
 * Unpublish have to stay in step. Activation, file-open and clipboard notices from Qt become
 * framework events that are posted rather than handled on the spot.
 */
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/ProgramEntry.h"

#include "Ze4/win/controls/GestRecognizer.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QFileOpenEvent>
#include <QtCore/QThread>
#include <QtGui/QClipboard>
#include <QtGui/QFontInfo>
#include <QtGui/QScreen>
#include <algorithm>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/AppHooks.h"
#include "Ze4/sys/Clock.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/ErrorBox.h"
#include "Ze4/win/shell/PropertyStore.h"
#include "Ze4/win/shell/StdDirs.h"
#include "Ze4/win/shell/TipState.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/window/Window.h"
#include "Ze4/win/controls/cUi.h"
#include "image/ImgEngine.h"

namespace {
// Runs on the ending worker thread, which may only post.
void PostThreadEnded(Thread* thread) {
  if (Application* application = Application::Get())
    PostEvn(new EvnThreadEnded(thread), application);
}

// Holds the first application that claimed it, whereas Application::app follows the one published
// last.
std::atomic<Application*> theSlot{nullptr};
std::atomic<bool> gameStarted{false};
Application::LanguageChooser languageChooser = nullptr;

int ApplicationClassMarker() { return 0; }

// Without a command-line record there is nothing to compare with, and the caller counts as the
// main thread.
bool OnTheMainThread() {
  const CmdLine* record = CmdLine::Current();
  return !record || record->IsMainThread();
}

// Raises a nesting count for one call, on the main thread only.
class NestingGuard {
 public:
  // The decision is stored as a null or non-null pointer, so the destructor lowers the count
  // exactly when the constructor raised it.
  explicit NestingGuard(std::atomic<int>* count) : count(OnTheMainThread() ? count : nullptr) {
    if (this->count) ++*this->count;
  }
  ~NestingGuard() {
    if (count) --*count;
  }

 private:
  std::atomic<int>* count;
};

// The application's own temporary folder goes when the run leaves it empty.
void RemoveEmptyTempFolder() {
  const String own = OwnTempFolder();
  if (own.isEmpty()) return;
  QDir folder(own);
  // Hidden and system entries count as content, while "." and ".." must be left out or no folder
  // would ever look empty.
  if (!folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort)
           .isEmpty())
    return;
  folder.rmdir(own);
}
}  // namespace

std::atomic<Application*> Application::app{nullptr};

Application::AppSlot::AppSlot(Application* application) : application(application) {
  Application* none = nullptr;
  // The exchange succeeds only while the slot is null. An application that comes second forgets
  // itself here, so its destructor leaves the first one's claim alone.
  if (!theSlot.compare_exchange_strong(none, application)) this->application = nullptr;
}

Application::AppSlot::~AppSlot() {
  // A copy is needed because a failed exchange overwrites its expected value with the one it
  // found.
  Application* self = application;
  if (self) theSlot.compare_exchange_strong(self, nullptr);
}

Application::Application(DefinitionFiller fill)
    : appSlot(this),
      hiRes([this](const QString& key, double& value) {
        // The store is looked up on each call, because the settings are opened only later, in the
        // constructor's body. Returning false leaves the value untouched.
        Settings* store = UserSettings();
        if (!store || !store->contains(key)) return false;
        value = store->value(key).toDouble();
        return true;
      }) {
  // Has to come before anything that asks Application::Get(), such as the cUi made below, which
  // registers itself through it.
  Publish();
  if (CmdLine* record = CmdLine::Current()) record->ReadArgs();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screen->setOrientationUpdateMask(Qt::PortraitOrientation | Qt::LandscapeOrientation |
                                     Qt::InvertedPortraitOrientation |
                                     Qt::InvertedLandscapeOrientation);
  orgName = "Orvanix";
  // Runs after the default organisation name is set, so the game may replace it, and before the
  // names, flags and dispatch rate are used.
  if (fill) fill(*this);
  wheelStep = 120;
  clock.reset(new Clock);
  modalTimers.Add(0);
  // The flag is copied once; changing definitionFlags later does not reach the state word.
  if (definitionFlags & DefCommonDataShared) stateWord |= StateCommonDataShared;
  QCoreApplication::setOrganizationName(orgName);
  QCoreApplication::setOrganizationDomain(orgDomain);
  QCoreApplication::setApplicationName(appName);
  ownUi.reset(new cUi);
  gestures.reset(new GestRecognizer);
  // Reported when the constructor returns unless someone looked at it.
  Error opened = OpenSettings(*this);
  // The window icon follows once icons can be looked up by name.
  if (languageChooser) languageChooser(*this);
  // Plug-ins are looked for beside the program only, never in whatever
  // folder the program was started from.
  static bool pluginPathAdded = false;
  // Qt's library path belongs to the process, so a second application object must not add the
  // folder again.
  if (!pluginPathAdded) {
    pluginPathAdded = true;
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + "/plugins");
  }
  timerId = 0;
  StartTimer();
}

Application::~Application() {
  LogLine("App dtor in");
  // The animation driver is freed by its own code before this point, and
  // the help object by the desk's quit when it ran; the pointers are only
  // cleared here.
  animationDriver = nullptr;
  gestures.reset();
  // The counters hold a plain pointer to their store and are destroyed after this body, as part of
  // the base class. Clearing the markers now, before the settings go, also sets the flag that
  // keeps their destructor from writing to the store again.
  if (!appRuns.IsCleared()) appRuns.ClearRunMarkers();
  if (help && Startup().deleteHelp) Startup().deleteHelp();
  help = nullptr;
  translator.reset();
  delete bindings;
  bindings = nullptr;
  delete properties;
  properties = nullptr;
  commonSettings.reset();
  userSettings.reset();
  smallFont.reset();
  mediumFont.reset();
  normalFont.reset();
  messageFont.reset();
  RemoveEmptyTempFolder();
  StopTimer();
  clock.reset();
  // Must precede Unpublish: the cUi destructor finds the application through Application::Get() to
  // take its pointer back.
  ownUi.reset();
  Unpublish();
}

void Application::EndRequested() { QCoreApplication::exit(0); }

void Application::Publish() {
  // Resets what an earlier application in the same process may have left set.
  AppLink::terminating = false;
  AppLink::preHandlers = &preHandlers;
  AppLink::application = static_cast<Object*>(this);
  InputLink::dragState = &drag;
  InputLink::wheelStep = &wheelStep;
  InputLink::stateWord = &stateWord;
  // The picture engine's warnings (formats it cannot read, decoders that
  // gave up) go to the debug log like everyone else's.
  gImgLogLine = [](const String& line) { LogLine(line); };
  // A dying widget must not stay the hovered control or the tip's target.
  AWidget::SetTipForgetter([](AWidget* widget) { ForgetTipWidget(widget); });
  // Set before the thread-end notifier is installed, since that notifier looks the application up
  // and drops the notice when there is none.
  app = this;
  Thread::SetEndNotifier(&PostThreadEnded);
  InstallShellErrorReporter();  // errors: box on the main thread, posted from others
  AppHooks::ApplicationConstructed();
}

void Application::Unpublish() {
  RemoveShellErrorReporter();  // errors: back to the reporter from before
  Thread::SetEndNotifier(nullptr);
  Application* self = this;
  // Clears the pointer only while it still names this object; an application published since then
  // stays reachable.
  app.compare_exchange_strong(self, nullptr);
  InputLink::dragState = nullptr;
  InputLink::wheelStep = nullptr;
  InputLink::stateWord = nullptr;
  gImgLogLine = nullptr;
  AWidget::SetTipForgetter(nullptr);
  AppLink::application = nullptr;
  AppLink::preHandlers = nullptr;
  AppHooks::ApplicationDestroyed();
}

Application* Application::Get() { return app.load(); }

Application* Application::Slot() { return theSlot.load(); }

bool Application::IsTerminating() { return AppLink::IsTerminating(); }

void Application::SetTerminating(bool on) { AppLink::terminating = on; }

const void* Application::ClassTag() const {
  // The address of the marker function serves as the tag; its return value is never used.
  return reinterpret_cast<const void*>(&ApplicationClassMarker);
}

// Has to be called before the application is built, because the constructor is what runs the
// chooser.
void Application::SetLanguageChooser(LanguageChooser choose) { languageChooser = choose; }

String Application::AppName(const Application* application, bool withNumber) {
  if (!application) return String();
  String name = application->appName;
  if (withNumber) {
    name += " ";
    name += String::FromInt(application->version.major);
  }
  return name;
}

void Application::SetTranslator(Translator* replacement) {
  // Resetting a unique_ptr to the pointer it already holds would delete the translator and leave
  // the pointer dangling.
  if (replacement == translator.get()) return;
  translator.reset(replacement);
}

void Application::Flush() {
  // Comes first so that whatever it puts into the settings stores is covered by the syncs below.
  if (properties) properties->SaveChanged();
  if (commonSettings) commonSettings->sync();
  if (userSettings) userSettings->sync();
}

void Application::Incident(const String& text) {
  String line("**** Incident:");
  line += text;
  LogLine(line);
}

// --- Qt events and the dispatch timer ---

bool Application::event(QEvent* event) {
  if (event->type() == QEvent::FileOpen) {
    auto* open = static_cast<QFileOpenEvent*>(event);
    // The path is copied into the posted event, because the Qt event does not outlive this call.
    PostEvn(new EvnSysOpenFile(String(open->file())), static_cast<Object*>(this));
    return false;
  }
  // Activation never consumes the Qt event.
  if (event->type() == QEvent::ApplicationActivate) {
    active = true;
    if (!IsTerminating()) PostEvnToAll(new EvnAppActivation(1), Ticks(0), 0);
    // Changes counted in the background are announced together: three copies made elsewhere give
    // one event, carrying the time of the last.
    if (clipboardChanges > 0) {
      clipboardChanges = 0;
      auto* changed = new EvnClipboard(false);
      changed->changedAt = clipboardChangedAt;
      PostEvn(changed, static_cast<Object*>(this));
    }
  } else if (event->type() == QEvent::ApplicationDeactivate) {
    active = false;
    if (!IsTerminating()) PostEvnToAll(new EvnAppActivation(0), Ticks(0), 0);
  }
  return QApplication::event(event);
}

// Integer division: a rate of 100 gives 10 ms and 300 gives 3 ms. A rate above 1000 gives 0, which
// Qt treats as firing whenever no other events wait; a rate of 0 or less falls back to one second.
int Application::TimerInterval() const { return dispatchRate > 0 ? 1000 / dispatchRate : 1000; }

void Application::StartTimer() {
  // A second startTimer would overwrite the id of the first timer, which would then keep firing
  // with no way to stop it.
  if (timerId != 0) return;
  timerId = startTimer(TimerInterval());
}

void Application::StopTimer() {
  if (timerId == 0) return;
  killTimer(timerId);
  timerId = 0;
}

void Application::ProcessEventsGuarded(QEventLoop::ProcessEventsFlags flags) {
  NestingGuard guard(&qtEventNesting);
  QCoreApplication::processEvents(flags);
}

void ProcessQtEvents(Application* application) {
  if (application)
    application->ProcessEventsGuarded(QEventLoop::ExcludeUserInputEvents);
  else
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- Clipboard ---

void Application::SetGameStarted(bool on) { gameStarted = on; }

bool Application::IsGameStarted() { return gameStarted.load(); }

void Application::OnClipboardChanged() {
  if (IsGameStarted() && !active) {
    ++clipboardChanges;
    clipboardChangedAt = System::ElapsedMs();
    return;
  }
  auto* changed = new EvnClipboard(false);
  changed->changedAt = System::ElapsedMs();
  PostEvn(changed, static_cast<Object*>(this));
}

// Once the count has been taken, event() finds 0 at the next activation and posts no notice for
// those changes.
int Application::TakeClipboardChanges() {
  const int count = clipboardChanges;
  clipboardChanges = 0;
  return count;
}

String ClipboardText() { return String(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); }

void CopyToClipboard(const String& text) {
  QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

// --- Input state and windows ---

int KeyboardModifiers() {
  // Asks the window system for the state of the keys now, not the state as of the last event Qt
  // delivered. The mask drops bits the framework does not use.
  int bits = int(QGuiApplication::queryKeyboardModifiers()) & ModifierMask;
  if ((bits & Qt::MetaModifier) && QGuiApplication::mouseButtons() != Qt::NoButton)
    bits &= ~int(Qt::MetaModifier);
  return bits;
}

int MouseButtons() {
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  int bits = 0;
  if (buttons & Qt::LeftButton) bits |= 0x100;
  if (buttons & Qt::RightButton) bits |= 0x200;
  if (buttons & Qt::MiddleButton) bits |= 0x400;
  return bits;
}

// The cast gives null both when no window is active and when the active one is a plain Qt window.
Window* ActiveWindow() { return dynamic_cast<Window*>(QApplication::activeWindow()); }

Window* FocusWindow() { return dynamic_cast<Window*>(QApplication::focusWidget()); }

AWidget* FindChild(AWidget* widget, IdNum id) {
  QWidget* top = AWidget::ToQWidget(widget);
  if (!top) return nullptr;
  // Searches all levels below the widget but not the widget itself, so passing the widget that
  // carries the id does not find it.
  const QList<QWidget*> below = top->findChildren<QWidget*>();
  for (QWidget* candidate : below) {
    AWidget* framework = dynamic_cast<AWidget*>(candidate);
    if (framework && framework->GetId() == id) return framework;
  }
  return nullptr;
}

// --- Files and texts ---

FileInfo AppFileInfo() { return FileInfo(QCoreApplication::applicationFilePath()); }

String JoinTexts(const QStringList& items, const String& separator, const String& lastSeparator) {
  String joined;
  const int count = items.size();
  for (int i = 0; i < count; ++i) {
    // With ", " and " and ", the items a, b, c give "a, b and c", while a and b alone give "a and
    // b". A single item gets no separator and an empty list gives an empty text.
    if (i > 0) joined += (i == count - 1 && !lastSeparator.isEmpty()) ? lastSeparator : separator;
    joined += items[i];
  }
  return joined;
}

// --- Fonts ---

FontSizePair StepFontSize(FontSizePair size, double factor) {
  if (size.pixel != 0) {
    const double scaled = size.pixel * factor;
    // The one-pixel minimum matters for small sizes: 10 times 1.05 is 10.5 and becomes 11, while 5
    // times 0.9 is 4.5 and becomes 4. Without it, cutting to whole pixels could swallow the step.
    size.pixel = factor < 1 ? std::min(scaled, size.pixel - 1) : std::max(scaled, size.pixel + 1);
  } else {
    size.point *= factor;
  }
  return size;
}

namespace {
std::unique_ptr<QFont> FontOf(const QString& family, FontSizePair size) {
  std::unique_ptr<QFont> font(new QFont(family));
  font->setWeight(50);
  font->setItalic(false);
  // A pixel size wins over a point size, and its fraction is cut off. With neither, the font keeps
  // Qt's default size.
  if (size.pixel != 0)
    font->setPixelSize(int(size.pixel));
  else if (size.point > 0)
    font->setPointSizeF(size.point);
  return font;
}
}  // namespace

// Deletes the old fonts, so pointers obtained earlier from SmallFont() and its siblings are
// invalid afterwards and must be fetched again.
void Application::RebuildFonts() {
  smallFont.reset();
  mediumFont.reset();
  normalFont.reset();
  messageFont.reset();
  const float f = hiRes.FontFactor();
  const QFont standard;
  FontSizePair size;
  // Qt reports -1 for whichever unit the font was not set in; the clamp turns that into 0, which
  // means "not given" in the pair.
  size.pixel = std::max(0, standard.pixelSize());
  size.point = std::max(0.0, standard.pointSizeF());
  FontSizePair scaled = size;
  if (scaled.pixel != 0) scaled.pixel *= f;
  if (scaled.point != 0) scaled.point *= f;
  normalFont = FontOf(standard.family(), scaled);
  // The steps start from the unscaled size, since the factor already contains f. With 10 points
  // and f = 1.5 the three fonts get 15, 13.5 and 12 points.
  mediumFont = FontOf(standard.family(), StepFontSize(size, f * 0.9));
  smallFont = FontOf(standard.family(), StepFontSize(size, f * 0.8));
}

// --- Settings ---

Error OpenSettings(Application& application) {
  Error result;
  const String name = Application::AppName(&application, false);
  // A common store that is already open is kept, whereas the user store below is opened afresh on
  // each call.
  if (!application.CommonSettings()) {
    const FilePath folder = CommonDataFolder(StdDirParms());
    result = OpenCommonSettings(folder.FullPath(), name, application.CommonSettingsSlot());
    // Settings are saved through a new file beside the old one: in a folder
    // the program cannot write, every change is lost without a word. The
    // folder check makes the folder and tells the player, once, among the
    // start's folder problems; the failed opening then says nothing more.
    if (DirLocations* folders = DirLocations::Get())
      if (!folders->CheckFolder(FolderEntry(IdNum(DirLocations::RoleCommonData), folder.FullPath()), true))
        result.MarkSeen();
  }
  application.UserSettingsSlot() = OpenUserSettings(application.orgName, name);
  if (DirLocations* folders = DirLocations::Get()) {
    // The folder is taken from the file the store really uses, because Qt decides where that file
    // lies.
    const String folder(QFileInfo(application.UserSettings()->fileName()).absolutePath());
    folders->CheckFolder(FolderEntry(IdNum(DirLocations::RoleSettings), folder), false);
  }
  // Every object learns that the settings are there.
  PostCommandDelayed(IdNum(235), 0, 0);
  UpdateDefaultsSeed(application);
  return result;
}

// --- Application-wide handlers ---

GlobalPreHandler::GlobalPreHandler(Object* object) : object(object) {
  Application* application = Application::Get();
  // The search keeps an object from being listed twice and so from seeing each event twice.
  if (application && object && application->PreHandlers().IndexOf(object) < 0)
    application->PreHandlers().Add(object);
}

GlobalPreHandler::~GlobalPreHandler() {
  Application* application = Application::Get();
  // The list belongs to the application, so a guard that outlives it has nothing left to undo.
  if (!application) return;
  const int index = application->PreHandlers().IndexOf(object);
  if (index >= 0) application->PreHandlers().RemoveAt(index);
}

// --- Mouse input of windows ---

bool Application::FilterWindowMouse(AWindow* window, EvnMou& mou) {
  // A plain press drops an old mark, so a mark works only for the double click that follows the
  // click in which it was set. Qt sends that double click in place of the second press; here it is
  // turned back into a press and the mark is used up.
  if (mou.action == UsrMouPress) {
    drag.SetButtonMark(mou.code, 0);
  } else if (mou.action == UsrMouDoubleClick && drag.ButtonMark(mou.code)) {
    // The handler of the first click wants the second one as a fresh press.
    drag.SetButtonMark(mou.code, 0);
    mou.action = UsrMouPress;
  }
  // Runs after the rewrite, so the drag code and, through the reference, the caller see the
  // changed action.
  return FilterDragMouse(window, mou);
}
