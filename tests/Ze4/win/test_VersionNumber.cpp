/*
 * Checks how version numbers are written as text, read back, ordered, and raised to a newer one.
 * Most tests are tables of rows: Qt Test runs the _data function first and then the test once for
 * each row. Small helpers build a version and write it with a set of flags, and a printer lets
 * QCOMPARE show both versions when they differ. Only the tests that involve the application's name
 * need a test application. The rule behind many rows is that a beta ranks below the release with
 * the same numbers.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/Ze4/win/WinMetaTypes.h"

namespace {
VersionNumber V(int major, int minor, int third, int fourth, bool beta = false,
                bool early = false) {
  return VersionNumber(major, minor, third, fourth, beta, early);
}

String Text(const VersionNumber& v, int flags) {
  VersionParms parms;
  // Callers combine the flags as int, which is also the type of the data column; the field holds
  // 16 bits.
  parms.flags = quint16(flags);
  return VersionNumber::ToText(v, parms);
}

// Qt Test frees the returned string with delete[], so it must be a copy from qstrdup. The UTF-8
// buffer itself lives only until the end of this statement.
char* Describe(const VersionNumber& v) {
  return qstrdup(QString("%1.%2.%3 build %4%5%6")
                     .arg(v.major)
                     .arg(v.minor)
                     .arg(v.third)
                     .arg(v.fourth)
                     .arg(v.beta ? " beta" : "")
                     .arg(v.earlyRelease ? " early" : "")
                     .toUtf8()
                     .constData());
}
}  // namespace

namespace QTest {
// The specialization has to be seen before the first QCOMPARE on versions, so it stands ahead of
// the test class.
template <>
char* toString(const VersionNumber& v) {
  return Describe(v);
}
}  // namespace QTest

class TestVersionNumber : public QObject {
  Q_OBJECT

 private slots:
  void writesTheVersionAsText_data() {
    QTest::addColumn<VersionNumber>("version");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    // Held as int because the type streamed into a row must be exactly that of its column; the
    // casts further down serve the same end.
    const int dot = VersionNumber::FourthAfterDot;
    const int noParens = VersionNumber::NoFourthInParens;
    const int shortForm = VersionNumber::Short;
    // A build is padded to three digits in parentheses, so 7 becomes (007), but not after a dot.
    // Build 0 disappears unless a flag asks for it.
    QTest::newRow("build 0 is left out") << V(5, 2, 4, 0) << 0 << "5.2.4";
    QTest::newRow("build in parentheses") << V(5, 2, 4, 7) << 0 << "5.2.4(007)";
    QTest::newRow("no parentheses") << V(5, 2, 4, 7) << noParens << "5.2.4";
    QTest::newRow("build after a dot") << V(5, 2, 4, 7) << dot << "5.2.4.7";
    QTest::newRow("zero build after a dot") << V(5, 2, 4, 0) << dot << "5.2.4.0";
    QTest::newRow("zero build in parentheses")
        << V(5, 2, 4, 0) << int(VersionNumber::ZeroFourthInParens) << "5.2.4(000)";
    // The short form drops the third number and the build but keeps the beta flag.
    QTest::newRow("short beta") << V(5, 2, 4, 7, true) << shortForm << "5.2beta";
    QTest::newRow("beta flag before the build") << V(5, 2, 4, 7, true) << 0 << "5.2.4beta(007)";
    QTest::newRow("early release") << V(5, 2, 4, 0, false, true) << 0 << "5.2.4early rel";
    // A build such as 1003 stands for a beta build: 1003 - 1000 gives "beta3". That reading needs
    // its flag; without it the plain number is printed, as the next row shows.
    QTest::newRow("beta build") << V(5, 2, 4, 1003) << int(VersionNumber::BetaFourth)
                                << "5.2.4 beta3";
    QTest::newRow("beta build without its option") << V(5, 2, 4, 1003) << 0 << "5.2.4(1003)";
    QTest::newRow("beta build in short form")
        << V(5, 2, 4, 1003) << (VersionNumber::BetaFourth | shortForm) << "5.2 beta3";
  }
  void writesTheVersionAsText() {
    QFETCH(VersionNumber, version);
    QFETCH(int, flags);
    QFETCH(QString, text);
    QCOMPARE(QString(Text(version, flags)), text);
  }

  // The name, its title suffix and the version word come in front of the number.
  void beginsWithTheApplicationName_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    const int name = VersionNumber::WithName;
    const int word = VersionNumber::WithVersionWord;
    QTest::newRow("name") << "" << name << "Tesselmarquin 5.2.4";
    QTest::newRow("name and suffix") << "Deluxe" << name << "Tesselmarquin Deluxe 5.2.4";
    QTest::newRow("suffix left out") << "Deluxe" << (name | VersionNumber::NoTitleSuffix)
                                     << "Tesselmarquin 5.2.4";
    // With both flags the order is name, word, number; a title suffix would follow the name
    // directly.
    QTest::newRow("name and word") << "" << (name | word) << "Tesselmarquin Version 5.2.4";
    QTest::newRow("word only") << "Deluxe" << word << "Version 5.2.4";
  }
  void beginsWithTheApplicationName() {
    QFETCH(QString, suffix);
    QFETCH(int, flags);
    QFETCH(QString, text);
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    app.appName = "Tesselmarquin";
    app.titleSuffix = suffix;
    // A captureless lambda converts to the plain function pointer that the hook holds.
    VersionNumber::versionWord = [] { return String("Version"); };
    const String written = Text(V(5, 2, 4, 0), flags);
    // Cleared before the comparison, because a failing QCOMPARE returns at once and would leave
    // the hook set for later tests.
    VersionNumber::versionWord = nullptr;
    QCOMPARE(QString(written), text);
  }

  void namesTheApplication() {
    // A null application gives an empty name, even when the version is asked for. With one, true
    // adds the major number only, so 5.2.4 build 5 contributes just "5".
    QCOMPARE(QString(Application::AppName(nullptr, true)), QString());
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    app.appName = "Tesselmarquin";
    app.version = V(5, 2, 4, 5);
    QCOMPARE(QString(Application::AppName(&app, false)), QString("Tesselmarquin"));
    QCOMPARE(QString(Application::AppName(&app, true)), QString("Tesselmarquin 5"));
  }

  void readsTheVersionFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<VersionNumber>("version");
    // Numbers that are not given stay 0, so an empty text reads as version 0 and "5.2" has third
    // number 0.
    QTest::newRow("empty") << "" << V(0, 0, 0, 0);
    QTest::newRow("three numbers") << "5.2.4" << V(5, 2, 4, 0);
    QTest::newRow("beta") << "5.2.4beta" << V(5, 2, 4, 0, true);
    QTest::newRow("build after a dot") << "5.2.4.17" << V(5, 2, 4, 17);
    QTest::newRow("build in parentheses") << "5.2.4(17)" << V(5, 2, 4, 17);
    QTest::newRow("build in brackets") << "5.2.4[17]" << V(5, 2, 4, 17);
    QTest::newRow("padded build") << "5.2.4(007)" << V(5, 2, 4, 7);
    QTest::newRow("early release") << "5.2.4early rel" << V(5, 2, 4, 0, false, true);
    // The beta mark counts when it follows the third number. After a build, as in the next row, it
    // merely ends the digits and the flag stays false.
    QTest::newRow("beta and build") << "5.2.4beta(007)" << V(5, 2, 4, 7, true);
    QTest::newRow("build ends at a beta mark") << "5.2.4.17beta" << V(5, 2, 4, 17);
    QTest::newRow("two numbers") << "5.2" << V(5, 2, 0, 0);
  }
  void readsTheVersionFromText() {
    QFETCH(QString, text);
    QFETCH(VersionNumber, version);
    QCOMPARE(VersionNumber::FromText(text), version);
  }

  void ordersVersions_data() {
    QTest::addColumn<VersionNumber>("l");
    QTest::addColumn<VersionNumber>("r");
    QTest::addColumn<int>("order");  // the sign of Compare
    QTest::newRow("minor wins over build") << V(5, 7, 0, 3) << V(5, 6, 9, 0) << 1;
    QTest::newRow("major") << V(4, 9, 9, 9) << V(5, 0, 0, 0) << -1;
    QTest::newRow("build") << V(5, 7, 0, 3) << V(5, 7, 0, 2) << 1;
    // Numerically 1001 is above 2, but a beta build ranks below any release build, even build 0 as
    // in the next row.
    QTest::newRow("beta build below release build") << V(5, 7, 0, 1001) << V(5, 7, 0, 2) << -1;
    QTest::newRow("release build above beta build") << V(5, 7, 0, 0) << V(5, 7, 0, 1005) << 1;
    QTest::newRow("two beta builds") << V(5, 7, 0, 1002) << V(5, 7, 0, 1001) << 1;
    QTest::newRow("beta flag is older") << V(5, 7, 0, 0, true) << V(5, 7, 0, 0) << -1;
    QTest::newRow("early release is older") << V(5, 7, 0, 0) << V(5, 7, 0, 0, false, true) << 1;
    QTest::newRow("equal") << V(5, 7, 0, 3, true) << V(5, 7, 0, 3, true) << 0;
    // Plain subtraction would overflow here; wrapped to 32 bits the result would be 1, turning the
    // order round.
    QTest::newRow("extremes do not overflow")
        << V(std::numeric_limits<int>::min(), 0, 0, 0) << V(std::numeric_limits<int>::max(), 0, 0, 0)
        << -1;
  }
  void ordersVersions() {
    QFETCH(VersionNumber, l);
    QFETCH(VersionNumber, r);
    QFETCH(int, order);
    const int c = VersionNumber::Compare(l, r);
    // Compare may return more than 1 or less than -1, so it is reduced to its sign before it meets
    // the column.
    QCOMPARE((c > 0) - (c < 0), order);
    QCOMPARE(VersionNumber::IsNewerThan(l, r), order > 0);
  }

  // Pins the size of the result as well: 9 - 7 gives 2 for the minor number, but where a beta
  // decides it is -1, not a difference such as 1001 - 2.
  void compareGivesTheRuleValues() {
    QCOMPARE(VersionNumber::Compare(V(5, 7, 0, 1001), V(5, 7, 0, 2)), -1);
    QCOMPARE(VersionNumber::Compare(V(5, 7, 0, 0, true), V(5, 7, 0, 0)), -1);
    QCOMPARE(VersionNumber::Compare(V(5, 9, 0, 0), V(5, 7, 0, 0)), 2);
  }

  void raisesToANewerVersion_data() {
    QTest::addColumn<VersionNumber>("target");
    QTest::addColumn<VersionNumber>("given");
    QTest::addColumn<VersionNumber>("result");
    // The flags travel with the numbers, so a newer beta makes the target a beta too.
    QTest::newRow("newer takes over with its flags")
        << V(5, 6, 0, 0) << V(5, 7, 0, 3, true) << V(5, 7, 0, 3, true);
    QTest::newRow("older leaves the target") << V(5, 7, 0, 3) << V(5, 6, 0, 0) << V(5, 7, 0, 3);
    QTest::newRow("equal leaves the target")
        << V(5, 7, 0, 3) << V(5, 7, 0, 3, false, true) << V(5, 7, 0, 3);
  }
  void raisesToANewerVersion() {
    QFETCH(VersionNumber, target);
    QFETCH(VersionNumber, given);
    QFETCH(VersionNumber, result);
    VersionNumber byValues = target;
    // RaiseTo changes its first argument in place and leaves it alone unless the given version is
    // newer.
    VersionNumber::RaiseTo(byValues, given.major, given.minor, given.third, given.fourth,
                           given.beta, given.earlyRelease);
    QCOMPARE(byValues, result);
  }

  // The record form compares the flags too: a released build lifts its beta.
  void raisesToARecordWithItsFlags() {
    VersionNumber target = V(5, 7, 0, 3, true);
    VersionNumber::RaiseTo(target, V(5, 7, 0, 3));
    QCOMPARE(target, V(5, 7, 0, 3));
    // Continues from the release reached above: offering the beta of the same numbers again must
    // not lower it.
    VersionNumber::RaiseTo(target, V(5, 7, 0, 3, true));
    QCOMPARE(target, V(5, 7, 0, 3));
  }
};

ZE4_TEST(TestVersionNumber)
#include "test_VersionNumber.moc"
