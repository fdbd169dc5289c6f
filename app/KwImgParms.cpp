#include "app/KwImgParms.h"

#include <cmath>
#include <initializer_list>
#include <memory>

#include <QtCore/QStringList>

#include "Ze4/sys/System.h"
#include "image/Image.h"
#include "image/Spline.h"

namespace {

KwImgParms::ScaleSource scaleSource = nullptr;

// The lightness channel of an HSL image.
constexpr int kLightness = 2;

arrFloat Points(std::initializer_list<float> values) {
  arrFloat points;
  for (const float v : values) points.Add(v);
  return points;
}

// A tone curve through the points, applied to the lightness.
Error Bend(Image& image, const arrFloat& points) {
  const std::unique_ptr<float[]> table(CurveTable(points, false, 0, 255));
  if (!table) return Image::NoMemoryError();
  return image.Curve(table.get(), kLightness);
}

// Not 0, and a value that is not a number counts as not 0.
bool Set(float v) { return v != 0.0f || std::isnan(v); }

}  // namespace

KwImgParms::KwImgParms(float factor) : factor(factor) {
  if (!(factor > 0)) return;
  const float e = EffectiveScale();
  const int level = e > 1.5f ? 2 : 1;
  const int n = int(32 + std::fabs(e - 1) * 32);
  const int q = n / 32;
  const float t = float(n % 32) / 31 + 0.25f;
  const float y0 = 32 + 92 * t;
  const float y1 = 16 * t;
  const float y2 = 32 * t;
  sharpCurve = Points({0, y2, 128, y0, 192, y1 + (y0 - y1) * 0.2f, 255, y1});
  sharpAmount = n == 0 ? 0.0f : float(q + 2);
  sharpBox = level * 2 + 1;
  satFactor = std::fabs(1 - e) * 0.65f;
  satCurve = Points({0, 0.5f, 25.5f, 0.3f, 86.7f, 1, 170.85f, 1, 229.5f, 0.6f, 255, 0.5f});
}

void KwImgParms::SetBrightness(float percent) {
  brightness = percent / 100;
  adjusted = true;
}

void KwImgParms::SetContrast(float percent) {
  contrast = percent / 100;
  adjusted = true;
}

void KwImgParms::SetSaturation(float percent) {
  saturation = percent / 100;
  adjusted = true;
}

float KwImgParms::EffectiveScale() const {
  if (factor <= 0) return -factor;
  return factor * (scaleSource ? scaleSource() : 1.0f);
}

Error KwImgParms::ApplyAdjustments(Image& image, String* imgProc) const {
  Error result;
  const float s = saturation;
  const float b = brightness;
  const float c = contrast;
  if (Set(s) || Set(b) || Set(c)) {
    result = image.ToHsl();
    if (result.IsOk() && Set(s)) {
      ImgParms saturate;
      saturate.satFactor = s >= 0 ? 3 * s : s;
      saturate.satCurve = Points({0, 0.6f, 25.5f, 0.4f, 86.7f, 1, 170.85f, 1, 229.5f, 0.6f, 255, 0.6f});
      result = image.SaturateSimple(saturate);
    }
    if (result.IsOk() && Set(b))
      result = Bend(image, Points({0, 0, 32, 32 + 16 * b, 128, 128 + 128 * b, 225, 225 + 15 * b, 255, 255}));
    if (result.IsOk() && Set(c))
      result = Bend(image, Points({0, 0, 64, 64 - 32 * c, 128, 128, 192, 192 + 32 * c, 255, 255}));
    // Back to colours whatever failed, so the picture is never left in
    // lightness form.
    Error back = image.ToHSL();
    if (result.IsOk()) result = back;
  }
  if (imgProc) *imgProc = ToText();
  return result;
}

String KwImgParms::ToText() const {
  QStringList items;
  const struct {
    const char* key;
    float value;
  } values[] = {{"b_", brightness}, {"c_", contrast}, {"s_", saturation}};
  for (const auto& v : values) {
    // A value too small for the text's decimals would write as a zero that
    // reads back as no adjustment: it is none.
    const String number = String::FromDouble(-1, v.value);
    if (number.ToFloat() != 0) items << QString(v.key) + number;
  }
  return String(items.join(','));
}

void KwImgParms::FromText(const String& text) {
  for (const QString& item : text.split(',', Qt::SkipEmptyParts)) {
    const int cut = item.indexOf('_');
    if (cut < 0) continue;
    const QString key = item.left(cut);
    const float value = String(item.mid(cut + 1)).ToFloat();
    if (key == "b")
      brightness = value;
    else if (key == "c")
      contrast = value;
    else if (key == "s")
      saturation = value;
  }
}

void KwImgParms::SetScaleSource(ScaleSource source) { scaleSource = source; }
KwImgParms::ScaleSource KwImgParms::InstalledScaleSource() { return scaleSource; }

namespace {

struct Range {
  float lo, hi;
};
// Per channel: where a segment may start when no value is given, and where
// it may go.
const Range startRanges[DriftingValues::Channels] = {
    {0, 1},       {0.2f, 0.8f}, {0.9f, 0.999999f}, {0, 1}, {0.2f, 0.8f}, {0.85f, 0.99f},
    {0, 1},       {0, 1},       {0.3f, 0.5f},      {0.05f, 0.35f}};
const Range targetRanges[DriftingValues::Channels] = {
    {0, 1},       {0.2f, 0.8f}, {0.9f, 0.999999f}, {0, 1}, {0.2f, 0.8f}, {0.85f, 0.99f},
    {0, 1},       {0, 1},       {0.3f, 0.8f},      {0.05f, 0.8f}};

float Draw(const Range& r) { return float(r.lo + RandomReal(0, 1) * (r.hi - r.lo)); }

}  // namespace

DriftingValues::DriftingValues() {
  for (int t = 0; t < Channels; ++t) Restart(t);
}

void DriftingValues::Restart(int t, float x) {
  if (t < 0 || t >= Channels) return;
  start[t] = x == NoStart ? Draw(startRanges[t]) : x;
  target[t] = Draw(targetRanges[t]);
  startMs[t] = System::ElapsedMs();
  durationMs[t] = baseMs + (extraMs > 0 ? Random(extraMs) : 0);
}

float DriftingValues::Value(int t) {
  if (t < 0 || t >= Channels) return 0;
  // The clock is a wrapping 32-bit count; the difference survives the wrap.
  qint32 elapsed = qint32(quint32(System::ElapsedMs()) - quint32(startMs[t]));
  if (elapsed >= durationMs[t]) {
    Restart(t, target[t]);
    elapsed = 0;
  }
  float v = durationMs[t] > 0 ? start[t] + (target[t] - start[t]) * float(elapsed) / float(durationMs[t])
                              : start[t];
  if (v > 1) v = std::fmod(v, 1.0f);
  while (v < 0) v += 1;
  return v;
}

// ---- Graphic menu descriptions

int IdPositions::IndexOf(IdNum id) {
  const int n = Count();
  for (int k = 0; k < n; ++k) {
    const int i = (cursor + k) % n;
    if (pairs[size_t(i)].id == id) {
      cursor = i;
      return i;
    }
  }
  return -1;
}

const PointF* IdPositions::Find(IdNum id) {
  const int i = IndexOf(id);
  return i >= 0 ? &pairs[size_t(i)].at : nullptr;
}

bool GrMenuItemParms::Flag(int index) const {
  const quint32 words[11] = {flag1, flag2, flag3, flag4, flag5, flag6, flag7, flag8, flag9, flag10, flag11};
  return index >= 0 && index < 11 && (words[index] & 1u) != 0;
}

void GrMenuItemParms::SetFlag(int index, bool on) {
  quint32* words[11] = {&flag1, &flag2, &flag3, &flag4, &flag5, &flag6, &flag7, &flag8, &flag9, &flag10, &flag11};
  if (index < 0 || index >= 11) return;
  *words[index] = on ? (*words[index] | 1u) : (*words[index] & ~1u);
}
