#include "Ze4/win/Application.h"

// Events the application does not take itself go on to its Object part.
long Application::Event(Evn& event) { return Object::Event(event); }
