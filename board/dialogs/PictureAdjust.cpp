#include "board/dialogs/PictureAdjust.h"

#include <cmath>
#include <initializer_list>
#include <memory>

#include "app/KwImgParms.h"
#include "image/Image.h"
#include "image/ImgParms.h"
#include "image/Spline.h"

namespace {

// The lightness channel of an HSL image.
constexpr int kLightness = 2;

arrFloat Points(std::initializer_list<float> values) {
  arrFloat points;
  for (const float v : values) points.Add(v);
  return points;
}

// A tone curve through the points applied to the lightness.
void Bend(Image& image, const arrFloat& points) {
  const std::unique_ptr<float[]> table(CurveTable(points, false, 0, 255));
  if (table) image.Curve(table.get(), kLightness).MarkSeen();
}

// Not 0, and a value that is not a number counts as not 0.
bool Set(float v) { return v != 0.0f || std::isnan(v); }

}  // namespace

void AdjustPicture(const KwImgParms& parms, Image& image) {
  const float s = parms.saturation;
  const float b = parms.brightness;
  const float c = parms.contrast;
  if (!Set(s) && !Set(b) && !Set(c)) return;
  if (!image.ToHsl().IsOk()) return;
  if (Set(s)) {
    ImgParms saturate;
    saturate.satFactor = s >= 0 ? 3 * s : s;
    saturate.satCurve = Points({0, 0.6f, 25.5f, 0.4f, 86.7f, 1, 170.85f, 1, 229.5f, 0.6f, 255, 0.6f});
    image.SaturateSimple(saturate).MarkSeen();
  }
  if (Set(b)) Bend(image, Points({0, 0, 32, 32 + 16 * b, 128, 128 + 128 * b, 225, 225 + 15 * b, 255, 255}));
  if (Set(c)) Bend(image, Points({0, 0, 64, 64 - 32 * c, 128, 128, 192, 192 + 32 * c, 255, 255}));
  image.ToHSL().MarkSeen();
}
