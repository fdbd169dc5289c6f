#pragma once
// Delivery of posted events on the main thread. Dispatches nest: a receiver
// may open a modal loop that dispatches again, and each record that falls due
// is still delivered once.

class Application;
class Evn;
class Object;

// Delivers every queued record that has fallen due (every record, with
// force), keeps or removes each one after its delivery, and then deletes the
// objects pending deletion. Does nothing while the application's dispatch
// lock is raised. Main thread only.
void DispatchPosted(Application* application, bool force = false);

// The object that handles a find-target event: one of the registered objects
// that mark the probe handled, chosen at random, preferring those that also
// set the preferred flag; null when none does.
Object* ResolveTarget(Evn* event);
