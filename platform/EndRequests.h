#pragma once
// The desktop's requests that the program end: the termination signal of a
// logout or a shut-down, and the hang-up of a closed terminal. Left to the
// system they end the process at once and lose the moves since the last
// automatic save; caught here, each reaches the application's EndRequested
// on the main thread, which saves and quits as the Quit command does.

class Application;
class QObject;

namespace Platform {

// Catches the requests from now on and hands each to the application while
// its event loop runs; one that comes while the start still runs (before any
// game was played) ends the program as the system would. Deleting the
// answer gives the signals back to the system.
QObject* CatchEndRequests(Application& application);

}  // namespace Platform
