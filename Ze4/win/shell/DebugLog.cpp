#include "Ze4/win/shell/DebugLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QThread>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Clock.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"

namespace {
// Recursive: the command sent after a write may log again on the same thread.
QMutex* LogLock() {
  static QMutex lock(QMutex::Recursive);
  return &lock;
}

QtMessageHandler previousHandler = nullptr;

// A handler that logs may make Qt warn again; that warning goes straight on.
thread_local bool inQtHandler = false;

// A developer aid: a plain integer, racing traces from two threads only blur
// a difference.
qint32 lastTraceMs = 0;
}  // namespace

String DebugLog::Text() const {
  MutexLocker locker(LogLock(), "DebugLog::Text");
  return text;
}

bool LogLine(const String& text) {
  Application* application = Application::Get();
  if (!application || Application::IsTerminating() || !application->Log().IsLogging())
    return false;
  LogWrite(application, text);
  return true;
}

void LogWrite(Application* application, const String& text, String* target) {
  {
    MutexLocker locker(LogLock(), "LogWrite");
    if (!target) {
      if (!application) return;
      target = &application->Log().text;
    }
    String written = text;
    written += "\n";
    written += *target;
    *target = written;
    if (target->count('\n') > DebugLog::MaxLineEnds) {
      // The text ends with a line end until the first cut; that cut takes only
      // the line end, every later one the oldest line and the line end in
      // front of it.
      if (target->endsWith('\n'))
        target->chop(1);
      else
        target->truncate(qMax(0, target->lastIndexOf('\n')));
    }
  }
  // Sending runs handlers: only the thread that owns the application may.
  const QCoreApplication* qt = QCoreApplication::instance();
  if (application && (!qt || QThread::currentThread() == qt->thread()))
    SendCommand(application, DebugLog::CmdLogWritten, 0, 0);
}

String QtMessageLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const char* form = nullptr;
  switch (type) {
    case QtDebugMsg: form = "Debug: %1 (%2:%3, %4)"; break;
    case QtWarningMsg: form = "Warning: %1 (%2:%3, %4)"; break;
    case QtCriticalMsg: form = "Critical: %1 (%2:%3, %4)"; break;
    case QtFatalMsg: form = "Fatal: %1 (%2:%3, %4)"; break;
    default: return String();
  }
  const QString local = QString::fromLocal8Bit(message.toLocal8Bit());
  return String(QString::fromLatin1(form)
                    .arg(local, QString::fromUtf8(context.file ? context.file : ""),
                         QString::number(context.line),
                         QString::fromUtf8(context.function ? context.function : "")));
}

void LogQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!inQtHandler) {
    inQtHandler = true;
    const String line = QtMessageLine(type, context, message);
    if (!line.isEmpty()) LogLine(line);
    inQtHandler = false;
  }
  if (previousHandler) previousHandler(type, context, message);
}

void InstallQtMessageLog() {
  QtMessageHandler previous = qInstallMessageHandler(&LogQtMessage);
  if (previous != &LogQtMessage) previousHandler = previous;
}

void RemoveQtMessageLog() {
  const QtMessageHandler current = qInstallMessageHandler(previousHandler);
  if (current != &LogQtMessage) {
    // Someone installed a handler after ours: leave theirs in place.
    qInstallMessageHandler(current);
    return;
  }
  previousHandler = nullptr;
}

void TraceTime(const char* text) {
  const qint32 now = System::ElapsedMs();
  const String line = String(QString("%1(%2)*:\t%3")
                                 .arg(now)
                                 .arg(MsBetween(lastTraceMs, now))
                                 .arg(QString::fromUtf8(text ? text : "")));
  if (Application* application = Application::Get())
    PostEvn(new EvnGeneric(DebugLog::GenericTraceTime, line), application);
  lastTraceMs = System::ElapsedMs();
}
