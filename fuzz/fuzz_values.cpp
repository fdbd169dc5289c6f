// The text forms of the framework's value types. The first byte chooses the
// type and a format, the rest is the text. Reading never fails badly, and
// what was read survives writing and reading again: text -> value -> text ->
// value gives the same value (for floats, whose text keeps six decimals, the
// second text reads back to itself).

#include <cmath>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Value.h"
#include "Ze4/sys/Angle.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/shell/VersionNumber.h"

namespace {
// Separators a number's own text never holds.
const char* const kFormats[8] = {",", ";", " ", ", ", "x", "/", "|", "\t"};

void Fail(const char* what, const String& text, const String& again) {
  std::fprintf(stderr, "%s: [%s] gave [%s]\n", what, text.toUtf8().constData(), again.toUtf8().constData());
  ZE4_FUZZ_CHECK(false, what);
}

// Reads text into a fresh T, writes it and reads that again: both values must
// write the same text. For int types the values themselves must be equal.
template <class T>
void RoundTrip(const String& text, const char* fmt, const char* what, bool exact) {
  T first;
  first.FromString(text, fmt);
  const String written = first.ToString(fmt);
  T second;
  second.FromString(written, fmt);
  const String again = second.ToString(fmt);
  T third;
  third.FromString(again, fmt);
  if (exact && again != written) Fail(what, written, again);
  if (third.ToString(fmt) != again) Fail(what, written, again);
  (void)first.IsNull();
}

void Colours(const String& text, uint8_t mode) {
  Color hex(0, 0, 0, 255);
  hex.FromString(text, "");
  if (hex.isValid()) {
    Color back(0, 0, 0, 255);
    back.FromString(hex.ToString(""), "");
    if (back.rgba() != hex.rgba() || !back.isValid()) Fail("colour hex round trip", text, hex.ToString(""));
  }
  const char* fmt = kFormats[mode & 7];
  Color dec(0, 0, 0, 255);
  dec.FromString(text, fmt);
  if (dec.isValid()) {
    Color back(0, 0, 0, 255);
    back.FromString(dec.ToString(fmt), fmt);
    if (back.rgba() != dec.rgba() || !back.isValid()) Fail("colour decimal round trip", text, dec.ToString(fmt));
    // The other operations on a read colour.
    const ::Hsl hsl(dec);
    Color again(hsl);
    (void)again.ScaledValue(float(mode) / 64);
    (void)dec.Mix(hex, float(mode) / 255);
    (void)dec.Desaturated();
  }
}

void Angles(const String& text) {
  const double v = text.ToDouble();
  Degree d(v, true);
  Radian r(v, true);
  if (std::isfinite(d.Value(true))) {
    Degree n = d;
    n.Normalize();
    if (!(n.Value(true) >= 0 && n.Value(true) < 360)) Fail("degrees normalised into a circle", text, String::FromDouble(9, n.Value(true)));
    Degree s = d;
    s.NormalizeSigned();
    if (!(s.Value(true) > -180 && s.Value(true) <= 180)) Fail("signed degrees into a half circle", text, String::FromDouble(9, s.Value(true)));
    Degree p = d;
    p.MakePositive();
    if (!(p.Value(true) >= 0)) Fail("positive degrees", text, String::FromDouble(9, p.Value(true)));
  }
  if (std::isfinite(r.Value(false))) {
    Radian n = r;
    n.Normalize();
    if (!(n.Value(false) >= 0 && n.Value(false) < n.FullCircle())) Fail("radians normalised into a circle", text, String::FromDouble(9, n.Value(false)));
    Radian p = r;
    p.MakePositive();
    if (!(p.Value(false) >= 0)) Fail("positive radians", text, String::FromDouble(9, p.Value(false)));
  }
  (void)(Degree(v) + r);
  (void)(Degree(v) - r);
}

void Dates(const String& text, uint8_t mode) {
  // The pattern is the text before the first "|", the moment the rest.
  const int bar = text.indexOf(QLatin1Char('|'));
  const String pattern = bar < 0 ? String("yyyyMMddHHmmsszzz") : String(text.left(bar));
  const String moment = bar < 0 ? text : String(text.mid(bar + 1));
  const QByteArray fmt = pattern.toUtf8();
  DateTime d;
  d.FromString(moment, fmt.constData());
  (void)d.ToString(fmt.constData());
  if (!d.IsNull()) {
    (void)ToGmtText(d);
    const int year = d.date().year();
    if (year >= 1 && year <= 9999) {
      const String written = d.ToString(d.DefaultFmt());
      DateTime back;
      back.FromString(written, d.DefaultFmt());
      if (back != d) Fail("date round trip", moment, written);
    }
  }
  Time t;
  const char* tfmt = (mode & 1) ? ":" : fmt.constData();
  t.FromString(moment, tfmt);
  (void)t.ToString(tfmt);
  const int ms = t.MsOfDay();
  if (!(ms >= 0 && ms < 86400000)) Fail("time of day", moment, String::FromInt(ms));
}

void Versions(const String& text, uint8_t mode) {
  const VersionNumber v = VersionNumber::FromText(text);
  VersionParms parms;
  parms.flags = quint16(mode << 1) & ~VersionNumber::WithName;
  (void)VersionNumber::ToText(v, parms);
  // Version numbers are never negative; early release is written only
  // without the beta mark.
  if (v.major >= 0 && v.minor >= 0 && v.third >= 0 && v.fourth >= 0 && !(v.beta && v.earlyRelease)) {
    for (quint16 flags : {quint16(VersionNumber::FourthAfterDot), quint16(0),
                          quint16(VersionNumber::ZeroFourthInParens)}) {
      VersionParms p;
      p.flags = flags;
      const String written = VersionNumber::ToText(v, p);
      if (VersionNumber::FromText(written) != v) Fail("version round trip", text, written);
    }
  }
  // Ordering: a version equals itself, and two compare in opposite ways.
  const VersionNumber w = VersionNumber::FromText(String(text.mid(text.size() / 2)));
  ZE4_FUZZ_CHECK(VersionNumber::Compare(v, v) == 0, "a version equals itself");
  const int a = VersionNumber::Compare(v, w), b = VersionNumber::Compare(w, v);
  ZE4_FUZZ_CHECK((a > 0) == (b < 0) && (a == 0) == (b == 0), "versions compare in opposite ways");
  VersionNumber raised = v;
  VersionNumber::RaiseTo(raised, w);
  ZE4_FUZZ_CHECK(VersionNumber::Compare(raised, v) >= 0 && VersionNumber::Compare(raised, w) >= 0,
                 "raising gives the newer");
}

void Values(const String& text) {
  const Value v = Value::FromString(text);
  (void)v.IsTrue();
  (void)VariantToInt(v.variant);
  const Value n(text.ToDouble());
  const Value i(text.ToInt());
  const Value half = Value::FromString(String(text.mid(text.size() / 2)));
  for (const Value* a : {&v, &n, &i, &half})
    for (const Value* b : {&v, &n, &i, &half}) (void)CompareVariants(a->variant, b->variant);
  Value copy;
  copy = v;
  copy.SetInt(VariantToInt(half.variant));
  ZE4_FUZZ_CHECK(copy.Type() == QVariant::Int, "a value set to a number holds an int");
  (void)ToUpper(text.isEmpty() ? 0 : text.at(0).unicode());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t kind = in.Byte();
  const uint8_t mode = in.Byte();
  const String text = in.RestText();
  if (text.size() > 2048) return 0;
  const char* fmt = kFormats[mode & 7];
  switch (kind % 10) {
    case 0: Colours(text, mode); break;
    case 1: RoundTrip<Point>(text, fmt, "int point round trip", true); break;
    case 2: RoundTrip<PointF>(text, fmt, "float point round trip", false); break;
    case 3: RoundTrip<Rect>(text, fmt, "int rectangle round trip", true); break;
    case 4: RoundTrip<RectF>(text, fmt, "float rectangle round trip", false); break;
    case 5: RoundTrip<arrPointF>(text, fmt, "point list round trip", false); break;
    case 6: Dates(text, mode); break;
    case 7: Versions(text, mode); break;
    case 8: Values(text); break;
    case 9: Angles(text); break;
  }
  return 0;
}
