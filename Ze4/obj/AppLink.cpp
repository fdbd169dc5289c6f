/*
 * Storage for application-wide state, constant-initialised so other static constructors can read
 * it.
 */
#include "Ze4/obj/AppLink.h"

std::atomic<Object*> AppLink::application{nullptr};
std::atomic<ObjectList*> AppLink::preHandlers{nullptr};
std::atomic<bool> AppLink::terminating{false};
