#include "Ze4/win/shell/ErrorBox.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <atomic>
#include <cstdio>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/MessageBox.h"

namespace {

// Without a command-line record every thread would pass for the main one, and
// a box opened on a worker thread brings Qt down; so Qt's own main thread
// decides then, whenever Qt is up.
bool OnMainThread() {
  if (CmdLine* cmdLine = CmdLine::Current()) return cmdLine->IsMainThread();
  QCoreApplication* qt = QCoreApplication::instance();
  return !qt || QThread::currentThread() == qt->thread();
}

// Holds the live application's dispatch lock up while it lives. Takes back
// only from the application it raised, should that one have gone meanwhile.
class DispatchHold {
 public:
  DispatchHold() : application(Application::Get()) {
    if (application) application->LockDispatch();
  }
  ~DispatchHold() {
    if (application && Application::Get() == application) application->UnlockDispatch();
  }
  DispatchHold(const DispatchHold&) = delete;
  DispatchHold& operator=(const DispatchHold&) = delete;

 private:
  Application* application;
};

void WriteToStandardError(const String& text) {
  const QByteArray line = "SysError: " + text.toUtf8() + "\n";
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  std::fflush(stderr);
}

// A box without a QApplication, or off the GUI thread, aborts the program;
// the message then goes to standard error instead. The framework's box runs
// modally only under the application; before it, the Qt box shows the text.
void RealErrorBox(const String& text) {
  QApplication* qt = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!qt || QThread::currentThread() != qt->thread()) {
    WriteToStandardError(text);
    return;
  }
  const int kind = BaseMessageBox::kWarning | BaseMessageBox::kOk;
  const String title(QStringLiteral("Error"));
  if (!Application::Get()) {
    MessageBox box(nullptr, text, kind);
    box.setWindowTitle(title);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.Exec(false);
    return;
  }
  WPrms window;
  window.SetCaption(title).ctlFlags |= WPrms::kBoxOnTop;
  MUBox box(nullptr, IdNum(0), window, WPrms());
  box.BuildLayout(text, kind, String());
  box.Exec(true);
}

std::atomic<ErrorBoxFn> boxFn{nullptr};
ReportErrorFn previousReporter = nullptr;

}  // namespace

void ShellReportError(ErrorData& record, const String& extra) {
  Application* application = Application::Get();
  if (!application || OnMainThread()) {
    String message = ErrorText(record);
    message += extra;
    {
      DispatchHold hold;
      SysErrorBox(message);
    }
    record.SetFlag(ErrorData::Reported);
    return;
  }
  String where = CurrentThreadName();
  if (!where.isEmpty()) where = String(QStringLiteral(" (In ") + where + QLatin1Char(')'));
  auto* event = new EvnError;
  event->error.Set(record.Code(), record.Detail());
  event->text = where;
  record.SetFlag(ErrorData::Seen);
  PostEvn(event, application);
}

void SysErrorBox(const String& text) {
  DispatchHold hold;
  ErrorBoxFn fn = boxFn.load();
  (fn ? fn : RealErrorBox)(text);
}

ErrorBoxFn SetErrorBox(ErrorBoxFn box) { return boxFn.exchange(box); }

void ShowPostedError(EvnError& event) {
  if (!event.error.IsOk()) event.error.Report(event.text);
}

void InstallShellErrorReporter() {
  ReportErrorFn previous = SetErrorReporter(&ShellReportError);
  // A second application keeps the reporter of the first's predecessor.
  if (previous != &ShellReportError) previousReporter = previous;
}

void RemoveShellErrorReporter() {
  SetErrorReporter(previousReporter);
  previousReporter = nullptr;
}
