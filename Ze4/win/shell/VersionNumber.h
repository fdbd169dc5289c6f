#pragma once
// The program's version: four numbers and two release flags. A fourth number
// of 1000 or more stands for a beta build (beta number = fourth - 1000) and
// ranks below every build under 1000 of the same three numbers.

#include <QtGlobal>

#include "Ze4/sys/String.h"

class VersionParms;

class VersionNumber {
 public:
  // Bits of the VersionParms option word that ToText reads.
  enum : quint16 {
    FourthAfterDot = 1 << 1,
    NoFourthInParens = 1 << 2,
    Short = 1 << 5,
    WithName = 1 << 6,
    NoTitleSuffix = 1 << 7,
    WithVersionWord = 1 << 8,
    ZeroFourthInParens = 1 << 9,
    BetaFourth = 1 << 10,
  };

  VersionNumber() = default;
  VersionNumber(qint32 major, qint32 minor, qint32 third, qint32 fourth, bool beta = false,
                bool earlyRelease = false);
  void Set(qint32 major, qint32 minor, qint32 third, qint32 fourth, bool beta = false,
           bool earlyRelease = false);

  // Below 0 when l is older than r, 0 when equal, above 0 when l is newer.
  static int Compare(const VersionNumber& l, const VersionNumber& r);
  static bool IsNewerThan(const VersionNumber& l, const VersionNumber& r) {
    return Compare(l, r) > 0;
  }
  // Target becomes other when other is newer.
  static void RaiseTo(VersionNumber& target, const VersionNumber& other);
  // Target becomes the given values when (major, minor, third, fourth) with
  // both flags clear is newer than it.
  static void RaiseTo(VersionNumber& target, qint32 major, qint32 minor, qint32 third,
                      qint32 fourth, bool beta, bool earlyRelease);

  static String ToText(const VersionNumber& version, const VersionParms& parms);
  static VersionNumber FromText(const String& text);

  // The translator plugs in here to give the word written in front of the
  // number under WithVersionWord; while none is set nothing is written.
  static String (*versionWord)();

  bool operator==(const VersionNumber& o) const {
    return major == o.major && minor == o.minor && third == o.third && fourth == o.fourth &&
           beta == o.beta && earlyRelease == o.earlyRelease;
  }
  bool operator!=(const VersionNumber& o) const { return !(*this == o); }

  qint32 major = 0;
  qint32 minor = 0;
  qint32 third = 0;
  qint32 fourth = 0;
  quint8 beta = 0;
  quint8 earlyRelease = 0;
};
