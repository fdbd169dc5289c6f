/*
 * Date and time values that take the present moment from one replaceable source. DateTime::Current
 * reads it under a mutex, and both SetNow methods, the default Time and UtcOffsetHours go through
 * Current, so a replaced source governs them together. Text conversion uses Qt's patterns.
 */
#include "Ze4/sys/DateTime.h"

#include <QtCore/QLocale>
#include <QtCore/QMutex>

namespace {
// Tests replace the clock from their own thread while workers may read it.
QMutex& NowMutex() {
  static QMutex mutex;
  return mutex;
}
std::function<QDateTime()>& NowSource() {
  static std::function<QDateTime()> source;
  return source;
}

// A one-character Time format is the separator of a fixed pattern.
QString TimePattern(const char* fmt, const char* separated) {
  const QString format = QString::fromUtf8(fmt ? fmt : "");
  if (format.size() != 1) return format;
  return QString::fromLatin1(separated).arg(format, format);
}
}  // namespace

DateTime::DateTime(bool now) {
  if (now) SetNow();
}

void DateTime::SetNow() { QDateTime::operator=(Current()); }

QDateTime DateTime::Current() {
  QMutexLocker lock(&NowMutex());
  // The source runs with the mutex held, so it must not call Current or SetNowSource, which would
  // deadlock. An empty source means the system clock.
  return NowSource() ? NowSource()() : QDateTime::currentDateTime();
}

void DateTime::SetNowSource(std::function<QDateTime()> source) {
  QMutexLocker lock(&NowMutex());
  NowSource() = std::move(source);
}

String DateTime::ToString(const char* fmt) const {
  return toString(QString::fromUtf8(fmt ? fmt : ""));
}

String DateTime::ToString(const String& pattern) const { return toString(pattern); }

DateTime& DateTime::FromString(const String& text, const char* fmt) {
  QDateTime::operator=(QDateTime::fromString(text, QString::fromUtf8(fmt ? fmt : "")));
  return *this;
}

Time::Time() : QTime(DateTime::Current().time()) {}

void Time::SetNow() { QTime::operator=(DateTime::Current().time()); }

int Time::MsOfDay() const {
  // Qt returns -1 for the parts of an invalid time, which would add up to a negative number. A
  // valid 01:02:03.004 gives 3723004.
  if (!isValid()) return 0;
  return msec() + 1000 * second() + 60000 * minute() + 3600000 * hour();
}

String Time::ToString(const char* fmt) const { return toString(TimePattern(fmt, "hh%1mm%2ss")); }

Time& Time::FromString(const String& text, const char* fmt) {
  QTime::operator=(QTime::fromString(text, TimePattern(fmt, "hh%1mm%2ss.zzz")));
  return *this;
}

String UtcOffsetHours() {
  const QDateTime local = DateTime::Current();
  const QDateTime utc = local.toUTC();
  QDateTime relabelled = local;
  // The clock figures stay and only the zone label changes, so the difference from real UTC is the
  // offset. At 14:00 two hours ahead, UTC is 12:00 and the result "+2"; an offset of 5:30 gives
  // "+5", and 0 has no sign.
  relabelled.setTimeSpec(Qt::UTC);
  const qint64 hours = utc.secsTo(relabelled) / 3600;
  return QString::fromLatin1(hours >= 1 ? "+%1" : "%1").arg(hours);
}

String ToGmtText(const DateTime& moment) {
  // The fixed English locale keeps day and month names from following the system's language.
  return QLocale(QStringLiteral("en"))
             .toString(moment.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) +
         QStringLiteral(" GMT");
}
