/*
 * Turns an error record into text and passes it to the installed reporter. Both hooks are atomic
 * pointers, so they can be swapped while other threads report; null selects the built-in
 * behaviour.
 */
#include "Ze4/sys/ErrorReporter.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<ReportErrorFn> reporter{nullptr};
std::atomic<ErrorTemplateFn> templateSource{nullptr};
}  // namespace

void ReportError(ErrorData& record, const String& extra) {
  // Loaded once, so the null test and the call see the same function even during a swap.
  ReportErrorFn fn = reporter.load();
  (fn ? fn : DefaultReportError)(record, extra);
}

ReportErrorFn SetErrorReporter(ReportErrorFn fn) { return reporter.exchange(fn); }

void DefaultReportError(ErrorData& record, const String& extra) {
  String message = ErrorText(record);
  message += extra;
  // One write per report, so reports from several threads do not interleave.
  const QByteArray line = "SysError: " + message.toUtf8() + "\n";
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  std::fflush(stderr);
  // Makes IsDue false, so the record does not report again when its last copy goes away.
  record.SetFlag(ErrorData::Reported);
}

String ErrorText(const ErrorData& record) {
  String templ;
  ErrorTemplateFn source = templateSource.load();
  if (!source || !source(record.Code(), templ)) templ = "Error (preTrInit):";
  if (templ.contains(QLatin1String("%1"))) return String(templ.arg(record.Detail()));
  return String(templ + QLatin1Char(' ') + record.Detail());
}

ErrorTemplateFn SetErrorTemplateSource(ErrorTemplateFn source) {
  return templateSource.exchange(source);
}
