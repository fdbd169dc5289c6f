/*
 * Keeps the arguments and the main thread's id in one record, reached through a file-local
 * pointer. Text and GetArgs read the stored list, so ReadArgs has to fill it first.
 */
#include "Ze4/sys/CmdLine.h"

#include <QtCore/QCoreApplication>

namespace {
CmdLine* current = nullptr;
}

CmdLine::CmdLine(int argc, char** argv)
    : argCount(argc), argVector(argv), mainThread(QThread::currentThreadId()) {
  // While one record is current, a second neither replaces it nor clears the pointer when
  // destroyed.
  if (!current) current = this;
}

CmdLine::~CmdLine() {
  if (current == this) current = nullptr;
}

CmdLine* CmdLine::Current() { return current; }

void CmdLine::ReadArgs() {
  const QStringList args = QCoreApplication::arguments();
  for (const QString& arg : args) arguments.Add(String(arg));
}

String CmdLine::Text(bool withProgram) const {
  String text;
  const int end = qMin(argCount, arguments.Count());
  for (int i = withProgram ? 0 : 1; i < end; ++i) {
    const String& arg = *arguments.At(i);
    if (arg.startsWith(QLatin1Char('#'))) break;
    text.AppendWithSep(" ", arg);
  }
  return text;
}

int CmdLine::GetArgs(ArrayP<String>& out) const {
  for (int i = 1; i < arguments.Count(); ++i) out.Add(*arguments.At(i));
  return qMax(0, arguments.Count() - 1);
}
