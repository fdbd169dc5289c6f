#include "Ze4/sys/Error.h"

#include "Ze4/sys/AppHooks.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/ErrorReporter.h"

ArrayP<String> ReportedErrorKeys;

bool ErrorData::IsDue() const {
  return !code.Is(0) && !HasFlag(Seen) && !HasFlag(Reported) && !code.Is(CancelledCode);
}

void ErrorData::ReportIfDue() {
  if (IsDue()) ReportError(*this, String());
}

void ErrorData::Reset(IdNum newCode, const String& newDetail) {
  ReportIfDue();
  code = newCode;
  detail = newDetail;
}

Error::Error(IdNum code, const String& detail) : d(new ErrorData(code, detail)) { d->ref.ref(); }

Error::Error(const Error& other) : d(other.d) {
  if (d) d->ref.ref();
}

Error::~Error() { Release(); }

void Error::Release() {
  ErrorData* old = d;
  d = nullptr;
  if (!old || old->ref.deref()) return;
  if (AppHooks::MayReportDyingErrors()) old->ReportIfDue();
  delete old;
}

Error& Error::operator=(const Error& other) {
  if (d == other.d) return *this;
  if (other.d) {
    other.d->ref.ref();
    ErrorData* keep = other.d;
    Release();
    d = keep;
  } else {
    Set(0, String());
  }
  return *this;
}

Error& Error::Set(IdNum code, const String& detail) {
  if (d)
    d->Reset(code, detail);
  else
    *this = Error(code, detail);
  return *this;
}

bool Error::Check() {
  if (d) d->SetFlag(ErrorData::Seen);
  return IsOk();
}

Error& Error::MarkSeen() {
  if (d) d->SetFlag(ErrorData::Seen);
  return *this;
}

String Error::Text() const { return d ? ErrorText(*d) : String(); }

void Error::SetDetail(const String& detail) {
  if (d)
    d->detail = detail;
  else
    *this = Error(0, detail);
}

void Error::Report(const String& extra) const {
  if (d) ReportError(*d, extra);
}

Error& Error::ReportIfDue() {
  if (d) {
    d->ReportIfDue();
    d->SetFlag(ErrorData::Seen);
  }
  return *this;
}

Error& Error::ReportOnce(const String& key) {
  // A success must not use up the key, or the first real failure of that kind
  // would be silenced.
  if (IsOk()) return *this;
  const String k = key.isEmpty() ? Detail() : key;
  // Looked up and added as one step: threads that fail alike at once must
  // still let the key through only once, and an unlocked lookup would read
  // the list while another thread's append moves it.
  MutexLocker lock(ReportedErrorKeys.Mutex(), "Error::ReportOnce");
  if (ReportedErrorKeys.Find(k) < 0)
    ReportedErrorKeys.Add(k);
  else
    MarkSeen();
  return *this;
}

Error ThrowError() { return Error(RaisedErrorCode, String("err")); }
