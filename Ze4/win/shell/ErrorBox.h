#pragma once
// The application shell's error reporter: an error reported on the main
// thread opens a warning box; one reported on any other thread travels to the
// application as an EvnError, so only the main thread ever opens windows.
//
// The box itself goes through a replaceable function, so tests can answer or
// suppress it instead of opening a real modal box.

#include "Ze4/sys/Error.h"

class EvnError;

using ErrorBoxFn = void (*)(const String& text);

// Shows the message box on the main thread, or posts an EvnError to the
// application from another thread (see ErrorReporter.h for the contract).
void ShellReportError(ErrorData& record, const String& extra);

// The modal warning box; raises the application's dispatch lock while open.
void SysErrorBox(const String& text);
// Installs the function that runs the box (null: the framework's warning
// box, a Qt one before the application exists);
// returns the previous one.
ErrorBoxFn SetErrorBox(ErrorBoxFn box);

// The application's answer to a posted EvnError on the main thread: an error
// that is not ok is shown, the event's text (where it happened) appended.
void ShowPostedError(EvnError& event);

// Called by the application's constructor and destructor: plugs the shell
// reporter in, and puts back whatever was there before.
void InstallShellErrorReporter();
void RemoveShellErrorReporter();
