/*
 * Checks reading, writing and building dates and times against fixed expected values. The tests
 * get "now" from a replaceable source, which init pins to one moment and cleanup takes away again,
 * so results don't depend on the real clock. Most tests come in pairs: the function ending in
 * _data fills a table, and its partner runs once per row with the columns fetched by name. Tests
 * that depend on the time zone hold a ZoneScope, and must make their local QDateTime values after
 * it.
 */
#include <QtTest/QtTest>
#include <cstdlib>
#include <ctime>

#include "Ze4/sys/DateTime.h"
#include "tests/TestRegistry.h"

namespace {
// Puts the process in a time zone for one test and restores the old one.
// POSIX zone texts need no zone database: "XYZ-5:30" is five and a half hours
// east of UTC (the sign counts westward); a zone name has at least three letters.
class ZoneScope {
 public:
  // The old text is copied into oldTz before setenv runs, because the pointer from getenv may no
  // longer be valid once the variable changes. tzset then makes the C library take up the new
  // zone.
  explicit ZoneScope(const char* tz) {
    const char* old = std::getenv("TZ");
    hadOld = old != nullptr;
    if (hadOld) oldTz = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  // A variable that was not set before is removed, not set to an empty text: an empty TZ means
  // UTC, an absent one the system's own zone.
  ~ZoneScope() {
    if (hadOld)
      setenv("TZ", oldTz.constData(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool hadOld = false;
  QByteArray oldTz;
};

// Made afresh on each call: a local QDateTime keeps the zone offset of the
// moment it was made, and the zone tests change the zone after start-up.
QDateTime Now() { return QDateTime(QDate(2026, 12, 15), QTime(4, 30, 15, 250)); }
}  // namespace

class TestDateTime : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each row too, so a test that swaps the source cannot affect the next one.
  void init() { DateTime::SetNowSource(Now); }
  void cleanup() { DateTime::SetNowSource(nullptr); }

  void nowComesFromTheSource() {
    QVERIFY(DateTime(false).IsNull());
    const DateTime now(true);
    QVERIFY(!now.IsNull());
    QCOMPARE(QDateTime(now), Now());
    // Made before the source is swapped, so SetNow has to ask the source at the time of the call:
    // 04:30:15.250 plus 60 seconds gives 04:31:15.250.
    DateTime later;
    DateTime::SetNowSource([] { return Now().addSecs(60); });
    later.SetNow();
    QCOMPARE(QDateTime(later), Now().addSecs(60));
    QCOMPARE(QTime(Time()), QTime(4, 31, 15, 250));
    // Without a source of its own, "now" must still be a real moment and not null.
    DateTime::SetNowSource(nullptr);
    QVERIFY(!DateTime(true).IsNull());
  }

  void writesPatterns_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QString>("expected");
    // Small parts show the padding: month 3 must come out as "03" and millisecond 10 as "010".
    const QDateTime v(QDate(2027, 3, 5), QTime(7, 8, 9, 10));
    QTest::newRow("default 17 digits") << v << "yyyyMMddHHmmsszzz"
                                       << "20270305070809010";
    QTest::newRow("date only") << v << "yyyyMMdd"
                               << "20270305";
    QTest::newRow("separated") << v << "yyyy-MM-dd HH:mm"
                               << "2027-03-05 07:08";
    QTest::newRow("afternoon 24h")
        << QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59, 999)) << "yyyyMMddHHmmsszzz"
        << "20260131235959999";
  }
  void writesPatterns() {
    QFETCH(QDateTime, value);
    QFETCH(QString, fmt);
    QFETCH(QString, expected);
    const DateTime d(value);
    // The format can be passed as a C string or as a String; both must give the same text.
    QCOMPARE(QString(d.ToString(fmt.toUtf8().constData())), expected);
    QCOMPARE(QString(d.ToString(String(fmt))), expected);
  }

  void readsPatterns_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QDateTime>("expected");  // invalid: must read as null
    QTest::newRow("default") << "20270305070809010"
                             << "yyyyMMddHHmmsszzz"
                             << QDateTime(QDate(2027, 3, 5), QTime(7, 8, 9, 10));
    // A pattern without time parts sets the time to midnight; the 04:30:15.250 that d held before
    // must not remain.
    QTest::newRow("date is midnight") << "20261213"
                                      << "yyyyMMdd" << QDateTime(QDate(2026, 12, 13), QTime(0, 0));
    QTest::newRow("not digits") << "2026-12-13"
                                << "yyyyMMdd" << QDateTime();
    QTest::newRow("no such month") << "20261313"
                                   << "yyyyMMdd" << QDateTime();
    QTest::newRow("short") << "2026121"
                           << "yyyyMMddHHmmsszzz" << QDateTime();
    QTest::newRow("empty") << ""
                           << "yyyyMMddHHmmsszzz" << QDateTime();
  }
  void readsPatterns() {
    QFETCH(QString, text);
    QFETCH(QString, fmt);
    QFETCH(QDateTime, expected);
    // Starts from a non-null value, so a failed read passes only if it clears the old content.
    DateTime d(true);
    const bool isNull = d.FromString(text, fmt.toUtf8().constData()).IsNull();
    QCOMPARE(isNull, !expected.isValid());
    if (expected.isValid()) QCOMPARE(QDateTime(d), expected);
  }

  void defaultFormRoundTrips() {
    const DateTime d(QDateTime(QDate(2026, 12, 15), QTime(4, 5, 6, 7)));
    DateTime back;
    back.FromString(d.ToString(d.DefaultFmt()), d.DefaultFmt());
    QCOMPARE(QDateTime(back), QDateTime(d));
  }

  void timeWrites_data() {
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QString>("expected");
    // A lone ":" or "." is put between hours, minutes and seconds, and the milliseconds are left
    // out. The longer formats below are patterns, in which brackets stand for themselves.
    QTest::newRow("separator :") << ":"
                                 << "09:05:03";
    QTest::newRow("separator .") << "."
                                 << "09.05.03";
    QTest::newRow("pattern (ss)") << "(ss)"
                                  << "(03)";
    QTest::newRow("pattern HHmmss:zzz") << "HHmmss:zzz"
                                        << "090503:250";
  }
  void timeWrites() {
    QFETCH(QString, fmt);
    QFETCH(QString, expected);
    QCOMPARE(QString(Time(9, 5, 3, 250).ToString(fmt.toUtf8().constData())), expected);
  }

  void timeReads_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QTime>("expected");  // invalid: must read as null
    QTest::newRow("with ms") << "09:05:03.250"
                             << ":" << QTime(9, 5, 3, 250);
    QTest::newRow("last ms of day") << "23:59:59.999"
                                    << ":" << QTime(23, 59, 59, 999);
    // Reading with a separator is stricter than writing with it: "09:05:03", which ToString gives
    // for ":", is refused here because the milliseconds are missing.
    QTest::newRow("ms are required") << "09:05:03"
                                     << ":" << QTime();
    // The separator replaces the colons only; milliseconds still follow a dot.
    QTest::newRow("other separator") << "09-05-03.000"
                                     << "-" << QTime(9, 5, 3);
    QTest::newRow("pattern") << "12h34"
                             << "hh'h'mm" << QTime(12, 34);
    QTest::newRow("garbage") << "noon"
                             << ":" << QTime();
  }
  void timeReads() {
    QFETCH(QString, text);
    QFETCH(QString, fmt);
    QFETCH(QTime, expected);
    Time t(1, 1, 1, 1);
    const bool isNull = t.FromString(text, fmt.toUtf8().constData()).IsNull();
    QCOMPARE(isNull, !expected.isValid());
    if (expected.isValid()) QCOMPARE(QTime(t), expected);
  }

  void timeFromParts_data() {
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("msOfDay");  // -1: the null time
    QTest::newRow("midnight") << 0 << 0 << 0 << 0 << 0;
    // 1 * 3600000 + 2 * 60000 + 3 * 1000 + 456 = 3723456.
    QTest::newRow("01:02:03.456") << 1 << 2 << 3 << 456 << 3723456;
    QTest::newRow("last ms") << 23 << 59 << 59 << 999 << 86399999;
    // Parts out of range give the null time; they are not carried over into the next hour or day.
    QTest::newRow("hour 24") << 24 << 0 << 0 << 0 << -1;
    QTest::newRow("minute 60") << 1 << 60 << 0 << 0 << -1;
  }
  void timeFromParts() {
    QFETCH(int, h);
    QFETCH(int, m);
    QFETCH(int, s);
    QFETCH(int, ms);
    QFETCH(int, msOfDay);
    const Time t(h, m, s, ms);
    QCOMPARE(t.IsNull(), msOfDay < 0);
    // A null time also answers 0, so MsOfDay cannot tell it from midnight; IsNull can.
    QCOMPARE(t.MsOfDay(), qMax(msOfDay, 0));
  }

  void utcOffsetHours_data() {
    QTest::addColumn<QString>("tz");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTC") << "UTC0"
                         << "0";
    QTest::newRow("one hour east") << "XYZ-1"
                                   << "+1";
    QTest::newRow("eight hours west") << "XYZ8"
                                      << "-8";
    QTest::newRow("UTC+5:30") << "XYZ-5:30"
                              << "+5";
    // Half hours are cut towards zero: -3:30 gives "-3", not "-4". An offset of +0:30 becomes a
    // plain "0" without a sign.
    QTest::newRow("UTC-3:30") << "XYZ3:30"
                              << "-3";
    QTest::newRow("UTC+0:30") << "XYZ-0:30"
                              << "0";
    QTest::newRow("UTC+9:45") << "XYZ-9:45"
                              << "+9";
    // In December this zone keeps daylight saving (UTC+13).
    QTest::newRow("daylight saving counts") << "NZST-12NZDT,M9.5.0,M4.1.0/3"
                                            << "+13";
  }
  void utcOffsetHours() {
    QFETCH(QString, tz);
    QFETCH(QString, expected);
    // Must come before the offset is asked for. The Latin-1 bytes last just for this statement,
    // which is enough as setenv copies them.
    ZoneScope zone(tz.toLatin1().constData());
    QCOMPARE(QString(UtcOffsetHours()), expected);
  }

  // 22:45:28 in a zone 1:30 east of UTC is 21:15:28 GMT. The German default locale would show up
  // as foreign day and month names if the text followed it.
  void gmtTextIsEnglishUtc() {
    ZoneScope zone("XYZ-1:30");
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const DateTime local(QDateTime(QDate(2026, 12, 13), QTime(22, 45, 28)));
    const QString text = ToGmtText(local);
    // Put back before the comparison, since a failing QCOMPARE leaves the function at once.
    QLocale::setDefault(old);
    QCOMPARE(text, QString("Sun, 13 Dec 2026 21:15:28 GMT"));
  }
};

ZE4_TEST(TestDateTime)
#include "test_DateTime.moc"
