#pragma once
// The framework's body of the program entry: it builds the process-wide
// objects, lets the game create its application, starts it, runs the Qt
// event loop and takes everything down again in a fixed order. The order
// matters: the shut-down drains the posted events after the game has ended
// but while every object still exists.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class Application;
class QObject;
class AppRuns;
class Object;

// What the game's construction answers besides the object: stop is set when
// the program shall end at once.
struct AppCreateRecord {
  bool stop = false;
  bool second = false;
};

// Creates the game's application object; never null.
using AppFactory = Application* (*)(AppCreateRecord& record);

// The start-up steps that belong to later parts of the program. Each is
// skipped while it is not plugged in.
struct StartupHooks {
  // Loads the translator for the application's language.
  Error (*loadTranslator)(Application& application) = nullptr;
  // Creates the help object for the code, the language and the feature names.
  bool (*createHelp)(const String& code, const String& language,
                     const ArrayP<String>& features) = nullptr;
  // Deletes the application's help object; the application's destructor
  // calls it while the object is still there.
  bool (*deleteHelp)() = nullptr;
  // Starts the thread that finds this computer's id and posts it to receiver.
  void (*startMachineIdThread)(Object* receiver) = nullptr;
  // Registers the platform's user defaults of the process (momentum
  // scrolling off).
  void (*registerScrollDefaults)() = nullptr;
  // The key under which one copy of the program runs: a start that finds a
  // copy serving the key hands its command line over to it and ends. Unset
  // or empty: every start runs on its own.
  String (*instanceKey)(const Application& application) = nullptr;
  // Catches the desktop's requests that the program end from the start on
  // and hands those that come while the event loop runs to the
  // application's EndRequested; deleting the answer stops it.
  QObject* (*catchEndRequests)(Application& application) = nullptr;
};
StartupHooks& Startup();
void SetTranslatorLoader(Error (*load)(Application& application));

// The whole run; answers the process exit code: 0 when the game stops during
// construction or its start fails, else the event loop's code.
int RunProgram(int argc, char** argv, AppFactory create);

// The framework's start-up between construction and the game's start.
bool InitApplication(Application& application);
// Runs the Qt event loop; answers its exit code.
int RunApplication(Application& application);
// The run ended cleanly.
void ClearRunMarkers(AppRuns& runs);
// Whether an edition code asks for a help object: not empty, not "TMP***".
bool WantsHelp(const String& editionCode);
