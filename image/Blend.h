#pragma once
// The per-byte formulas of the blend modes. The two-picture blends (colour and
// mono) and the constant-colour blends of Image all call these same functions,
// so a mode gives the same byte whichever way it is reached.
//
// a is the base byte, b the blend layer's byte (or the constant colour's),
// both 0..255 in ints; every result is 0..255. The order of the tests matters
// where a division follows: each divisor is tested before it is used.

#include "Ze4/sys/Error.h"

// A blend mode id that no row of the blend-mode table holds.
enum : int { ErrNoBlendMode = 404 };

class Image;

// An image an operation cannot work on (a channel count it does not serve, no
// pixels, a partner image smaller than it or laid out otherwise): code
// Image::ErrUnfit with the operation's name and what is wrong.
Error ImageArgError(const char* operation, const String& why);
// True when the image has a pixel block or is empty (0 wide or high).
bool ImageHasPixels(const Image& image);
// Success when other (a blend layer or an output, named by role) has image's
// channel count, at least its size and pixels: the operations step through
// other with image's geometry.
Error CheckFitsImage(const Image& image, const Image& other, const char* operation, const char* role);

namespace BlendByte {

inline int Multiply(int a, int b) { return (a * b) >> 8; }
inline int Multiply2(int a, int b) { return (a * b * b) >> 16; }
inline int Screen(int a, int b) { return 255 - (((255 - a) * (255 - b)) >> 8); }
inline int Overlay(int a, int b) {
  return a < 128 ? (a * b) >> 7 : 255 - (((255 - a) * (255 - b)) >> 7);
}
inline int HardLight(int a, int b) {
  return b < 128 ? (a * b) >> 7 : 255 - (((255 - b) * (255 - a)) >> 7);
}
inline int SoftLight(int a, int b) {
  const int m = (a * b) >> 8;
  const int s = 255 - (((255 - a) * (255 - b)) >> 8);
  return ((255 - a) * m + a * s) >> 8;
}
inline int ColorDodge(int a, int b) {
  if (a == 0) return 0;
  if (b == 255) return 255;
  const int r = (a * 256) / (255 - b);
  return r > 255 ? 255 : r;
}
inline int ColorDodge2(int a, int b) {
  if (b - a > 128) a = b;
  if (b == 255) return 255;
  const int r = (a * 256) / (255 - b);
  return r > 255 ? 255 : r;
}
inline int SoftDodge(int a, int b) {
  if (a + b < 256) {
    if (b == 255) return 255;
    const int r = (a * 128) / (255 - b);
    return r > 255 ? 255 : r;
  }
  // a + b >= 256 makes a at least 1.
  const int r = 255 - ((255 - b) * 128) / a;
  return r < 0 ? 0 : r;
}
// T[i] = round(64 - 64 cos(pi i / 255)): 0 at 0, 64 in the middle, 128 at 255.
// Filled on first use; safe when several threads ask at once.
const int* InterpolationTable();
inline int Interpolate(int a, int b) {
  const int* t = InterpolationTable();
  const int r = t[a] + t[b];
  return r > 255 ? 255 : r;
}
inline int ColorBurn(int a, int b) {
  if (b == 0) return 0;
  const int r = 255 - ((255 - a) * 256) / b;
  return r < 0 ? 0 : r;
}
inline int Reflect(int a, int b) {
  if (a == 0) return 0;
  if (b == 255) return 255;
  const int r = (a * a) / (255 - b);
  return r > 255 ? 255 : r;
}
inline int Difference(int a, int b) { return a > b ? a - b : b - a; }
inline int DiffIfBNoZero(int a, int b) { return b > 0 && a < 255 ? 255 - a : 0; }
inline int Darken(int a, int b) { return a < b ? a : b; }
inline int Lighten(int a, int b) { return a > b ? a : b; }
inline int HardMix(int a, int b) { return a + b > 255 ? 255 : 0; }
inline int HardMixSoft(int a, int b) {
  const int m = a > b ? a : b;
  return (m * 100) / 255 + (a + b > 255 ? 155 : 0);
}
inline int HardMix64(int a, int b) {
  const int m = a > b ? a : b;
  return (m * 64) / 255 + (a + b > 255 ? 191 : 0);
}
// A contrast push toward the base, softened near black and white; the only
// mode in floating point.
int Test(int a, int b);

}  // namespace BlendByte

// The blend-mode ids that Image::BlendByMode knows; any other id but Random is
// not a blend mode.
enum BlendModeId : int {
  BlendModeMultiply = 1,
  BlendModeMultiply2 = 2,
  BlendModeScreen = 3,
  BlendModeOverlay = 4,
  BlendModeHardLight = 5,
  BlendModeSoftLight = 6,
  BlendModeColorDodge = 7,
  BlendModeColorDodge2 = 8,
  BlendModeSoftDodge = 9,
  BlendModeInterpolate = 10,
  BlendModeColorBurn = 11,
  BlendModeReflect = 12,
  BlendModeDifference = 13,
  BlendModeDiffIfBNoZero = 14,
  BlendModeDarken = 15,
  BlendModeLighten = 16,
  BlendModeHardMix = 17,
  BlendModeHardMixSoft = 18,
  BlendModeHardMix64 = 19,
  BlendModeTest = 20,
  // Stands in no row: the dispatcher draws one of the twenty at random.
  BlendModeRandom = 21,
};
