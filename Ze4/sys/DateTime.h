#pragma once
// Calendar time and time of day with the framework's text forms. Records keep
// their moments as 17-digit "yyyyMMddHHmmsszzz" texts (the default form).

#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <functional>

#include "Ze4/sys/String.h"
#include "Ze4/sys/Stringable.h"

class DateTime : public Stringable, public QDateTime {
 public:
  // Null; with now set, the current local date and time.
  explicit DateTime(bool now = false);
  DateTime(const QDateTime& other) : QDateTime(other) {}
  DateTime(const DateTime& other) : Stringable(), QDateTime(other) {}
  ~DateTime() = default;
  DateTime& operator=(const DateTime& other) {
    QDateTime::operator=(other);
    return *this;
  }

  void SetDateTime(const QDate& date, const QTime& time) {
    setDate(date);
    setTime(time);
  }
  void SetNow();

  // The format is a Qt date-time pattern, used as it is.
  String ToString(const char* fmt) const override;
  DateTime& FromString(const String& text, const char* fmt) override;
  bool IsNull() const override { return isNull() || !isValid(); }
  const char* DefaultFmt() const override { return "yyyyMMddHHmmsszzz"; }
  String ToString(const String& pattern) const;

  // What the program takes as the current local date and time. Tests set a
  // fixed moment here instead of waiting for one; an empty source restores
  // the system clock. Time's "now" reads the same source.
  static QDateTime Current();
  static void SetNowSource(std::function<QDateTime()> source);
};

class Time : public Stringable, public QTime {
 public:
  // The current time of day.
  Time();
  Time(const QTime& other) : QTime(other) {}
  Time(const Time& other) : Stringable(), QTime(other) {}
  // A combination that is no time of day gives the null time.
  Time(int hours, int minutes, int seconds, int ms) : QTime(hours, minutes, seconds, ms) {}
  Time& operator=(const Time& other) {
    QTime::operator=(other);
    return *this;
  }

  void SetNow();
  // Milliseconds since midnight; 0 for the null time.
  int MsOfDay() const;

  // A one-character format is a separator: written "hh:mm:ss", read
  // "hh:mm:ss.zzz" (the read form needs the milliseconds). Any other format
  // is a Qt time pattern.
  String ToString(const char* fmt) const override;
  Time& FromString(const String& text, const char* fmt) override;
  bool IsNull() const override { return isNull() || !isValid(); }
  const char* DefaultFmt() const override { return ":"; }
};

// The local zone's offset from UTC now, in whole hours truncated toward zero,
// daylight saving included: "0", "+1", "-8"; "+5" at UTC+5:30.
String UtcOffsetHours();
// The moment in UTC as an English RFC 1123 date: "Sun, 13 Dec 2026 21:15:28 GMT".
String ToGmtText(const DateTime& moment);
