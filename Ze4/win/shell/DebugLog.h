#pragma once
// The debug log: trace lines kept as one text in the application, newest line
// first, never written to a file and never shown. Writing is switched by the
// log's flag, which nothing in the program sets, so normal runs log nothing.
// Lines are traces of the program's own course: never put a key, a password
// or any other secret into one.

#include <QtCore/QtGlobal>
#include <atomic>

#include "Ze4/sys/String.h"

class Application;

class DebugLog {
 public:
  // The most line ends the text keeps; each write beyond drops the oldest line.
  static constexpr int MaxLineEnds = 5000;
  // The command sent to the application after each write.
  static constexpr int CmdLogWritten = 181;
  // The sub-id of the generic event that carries a timing line.
  static constexpr int GenericTraceTime = 184;

  bool IsLogging() const { return logging.load(); }
  void SetLogging(bool on) { logging = on; }

  // A copy taken under the log lock.
  String Text() const;

 private:
  friend void LogWrite(Application* application, const String& text, String* target);
  String text;
  std::atomic<bool> logging{false};
};

// Writes one line into the application's log when an application exists, it
// is not terminating and its logging flag is set; true when it wrote.
bool LogLine(const String& text);

// Puts the line in front of target (the application's log text when null),
// cutting the oldest line once the text holds more than MaxLineEnds line ends.
void LogWrite(Application* application, const String& text, String* target = nullptr);

// The line a Qt message becomes ("Warning: x (f.cpp:12, g)"); empty for the
// message types that make no line.
String QtMessageLine(QtMsgType type, const QMessageLogContext& context, const QString& message);

// A Qt message handler: logs the message's line and hands the message on to
// the handler that was installed before it. The program does not install it,
// so Qt's own handling stays in force unless a developer calls
// InstallQtMessageLog.
void LogQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
void InstallQtMessageLog();
// Puts back the handler that was installed before InstallQtMessageLog.
void RemoveQtMessageLog();

// Posts a timing line "<now>(<ms since the last trace>)*:\t<text>" to the
// application, which records it among the debug information of the user
// settings. Meant for a developer's timing hunt; nothing calls it normally.
void TraceTime(const char* text);
