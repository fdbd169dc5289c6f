#include "Ze4/win/Application.h"

#include "Ze4/obj/AppLink.h"
#include "Ze4/sys/AppHooks.h"

std::atomic<Application*> Application::app{nullptr};

Application::Application() {
  AppLink::terminating = false;
  AppLink::preHandlers = &preHandlers;
  AppLink::application = this;
  app = this;
  AppHooks::ApplicationConstructed();
}

Application::~Application() {
  app = nullptr;
  AppLink::application = nullptr;
  AppLink::preHandlers = nullptr;
  AppHooks::ApplicationDestroyed();
}

Application* Application::Get() { return app.load(); }

bool Application::IsTerminating() { return AppLink::IsTerminating(); }

void Application::SetTerminating(bool on) { AppLink::terminating = on; }

GlobalPreHandler::GlobalPreHandler(Object* object) : object(object) {
  Application* application = Application::Get();
  if (application && object && application->PreHandlers().IndexOf(object) < 0)
    application->PreHandlers().Add(object);
}

GlobalPreHandler::~GlobalPreHandler() {
  Application* application = Application::Get();
  if (!application) return;
  const int index = application->PreHandlers().IndexOf(object);
  if (index >= 0) application->PreHandlers().RemoveAt(index);
}
