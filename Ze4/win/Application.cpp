/*
 * Publishes the application object to the object and input layers and withdraws it again. The
 * constructor points AppLink and InputLink at the object's own members, so those links hold only
 * during its lifetime and the destructor sets them back to null. Ended worker threads reach the
 * application as posted events, and GlobalPreHandler keeps an object in the pre-handler list for a
 * scope.
 */
#include "Ze4/win/Application.h"

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/AppHooks.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/ErrorBox.h"

namespace {
// Runs on the ending worker thread, which may only post.
void PostThreadEnded(Thread* thread) {
  // Null before construction and after destruction; the notice is then dropped.
  if (Application* application = Application::Get())
    PostEvn(new EvnThreadEnded(thread), application);
}
}  // namespace

std::atomic<Application*> Application::app{nullptr};

Application::Application() {
  AppLink::terminating = false;
  AppLink::preHandlers = &preHandlers;
  AppLink::application = this;
  InputLink::dragState = &drag;
  InputLink::wheelStep = &wheelStep;
  InputLink::stateWord = &stateWord;
  app = this;
  // Comes after app is set, because the notifier finds its target through Application::Get.
  Thread::SetEndNotifier(&PostThreadEnded);
  InstallShellErrorReporter();  // errors: box on the main thread, posted from others
  AppHooks::ApplicationConstructed();
}

Application::~Application() {
  RemoveShellErrorReporter();  // errors: back to the reporter from before
  // The notifier goes before the pointer it relies on is cleared.
  Thread::SetEndNotifier(nullptr);
  app = nullptr;
  InputLink::dragState = nullptr;
  InputLink::wheelStep = nullptr;
  InputLink::stateWord = nullptr;
  AppLink::application = nullptr;
  AppLink::preHandlers = nullptr;
  AppHooks::ApplicationDestroyed();
}

Application* Application::Get() { return app.load(); }

bool Application::IsTerminating() { return AppLink::IsTerminating(); }

void Application::SetTerminating(bool on) { AppLink::terminating = on; }

String Application::AppName(const Application* application, bool withNumber) {
  if (!application) return String();
  String name = application->appName;
  if (withNumber) {
    name += " ";
    name += String::FromInt(application->version.major);
  }
  return name;
}

GlobalPreHandler::GlobalPreHandler(Object* object) : object(object) {
  Application* application = Application::Get();
  if (application && object && application->PreHandlers().IndexOf(object) < 0)
    application->PreHandlers().Add(object);
}

GlobalPreHandler::~GlobalPreHandler() {
  Application* application = Application::Get();
  // The application may be gone before this registration ends, and its list with it.
  if (!application) return;
  // Searched anew, since other registrations may have shifted the position.
  const int index = application->PreHandlers().IndexOf(object);
  if (index >= 0) application->PreHandlers().RemoveAt(index);
}
