#pragma once
// Status of an operation that can fail. An empty Error (or one whose record
// holds code 0) is success; a failure points to a record shared by every copy.
//
// A failure nobody looked at is not lost: when the last copy of an unseen
// record goes away, the record reports itself (ErrorReporter.h). Check() or
// MarkSeen() marks a result as looked at. Code 353 is a cancellation by the
// user: a failure for the caller, never shown.
//
// The reference count is atomic, so copies may live and die on different
// threads; code, flags and detail are not guarded and must not be changed on
// two threads at once.

#include <QtCore/QAtomicInt>

#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"

class ErrorData {
 public:
  enum : quint16 { Seen = 0x1, Reported = 0x2 };
  enum : int { CancelledCode = 353 };

  ErrorData(IdNum code, const String& detail) : ref(0), code(code), flags(0), detail(detail) {}
  ErrorData(const ErrorData&) = delete;
  ErrorData& operator=(const ErrorData&) = delete;

  IdNum Code() const { return code; }
  const String& Detail() const { return detail; }
  bool HasFlag(quint16 flag) const { return (flags & flag) != 0; }
  // Flags only ever gain bits.
  void SetFlag(quint16 flag) { flags = quint16(flags | flag); }

  // Non-zero code, neither seen nor reported, not a cancellation.
  bool IsDue() const;
  void ReportIfDue();
  // Reports the old content when due, then replaces code and detail; the flags
  // stay, so a record already seen or reported stays so for the new code.
  void Reset(IdNum newCode, const String& newDetail);

 private:
  friend class Error;
  QAtomicInt ref;
  IdNum code;
  quint16 flags;
  String detail;
};

class Error {
 public:
  Error() : d(nullptr) {}
  Error(IdNum code, const String& detail);
  Error(const Error& other);
  ~Error();
  Error& operator=(const Error& other);

  Error& Set(IdNum code, const String& detail);
  bool IsOk() const { return !d || d->code.Is(0); }
  // The normal way to consume a result: IsOk, and the record counts as seen.
  bool Check();
  Error& MarkSeen();
  bool IsCode(IdNum code) const { return d ? d->code == code : code.Is(0); }
  // Code 353: the user cancelled.
  bool IsCancelled() const { return IsCode(ErrorData::CancelledCode); }
  // The user's message; ask IsOk first, a record of code 0 still has one.
  String Text() const;
  String Detail() const { return d ? d->detail : String(); }
  void SetDetail(const String& detail);
  // Reports at once, whatever the flags say.
  void Report(const String& extra) const;
  // Reports at once a failure nobody looked at and nobody reported yet, and
  // marks it seen: for a caller that drops a result while a copy of it may
  // live on elsewhere and so keep it from reporting itself.
  Error& ReportIfDue();
  // Lets each kind of error (by key, or by detail when the key is empty) reach
  // the user once per run; later ones of the same key are marked seen.
  Error& ReportOnce(const String& key);

 private:
  void Release();
  ErrorData* d;
};

// Keys already let through by Error::ReportOnce; owns its Strings. Readers
// that may run beside a failing thread hold its Mutex().
extern ArrayP<String> ReportedErrorKeys;

// Raising a failure where there is nothing to say but that something went
// wrong. Nothing is thrown: the answer is a failure whose detail is the 8-bit
// text "err". Returned, it travels up like any result; left as a statement of
// its own, nobody looks at it and it reaches the user at once.
enum : int { RaisedErrorCode = 351 };
Error ThrowError();
