#pragma once
// Where failing errors go. The core library cannot open windows, so the
// reporter is a replaceable function: the application shell installs the one
// that shows a box on the main thread and forwards from other threads. Until
// then the default writes to standard error. Tests install a capturing one.
//
// A reporter must set the record's Reported bit when it shows the error
// itself, or its Seen bit when it hands a copy on, so no record is shown twice.

#include "Ze4/sys/Error.h"

using ReportErrorFn = void (*)(ErrorData& record, const String& extra);
// Gives the translated message template of a code; false while the translator
// has no texts yet.
using ErrorTemplateFn = bool (*)(IdNum code, String& templ);

// Shows or forwards one error through the installed reporter.
void ReportError(ErrorData& record, const String& extra);
// Installs a reporter (null restores the default); returns the previous one.
ReportErrorFn SetErrorReporter(ReportErrorFn reporter);
// Writes the message and the extra text to standard error; sets Reported.
void DefaultReportError(ErrorData& record, const String& extra);

// The message of an error: the translated template with the detail in place
// of its lowest place marker, or the template, a blank and the detail.
String ErrorText(const ErrorData& record);
// Installs the translator's template source (null: none); returns the previous.
ErrorTemplateFn SetErrorTemplateSource(ErrorTemplateFn source);
