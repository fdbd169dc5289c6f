// Mapping an image's bytes through a tone-curve table.

#include "image/Image.h"

Error Image::Curve(const float* table, int channel, Image** out) {
  if (!table) return UnfitError("Curve");
  // A byte offset past the pixel would read the next pixel, or past the row.
  if (channel >= Format()) return UnfitError("Curve");
  Image* target = nullptr;
  Error result = ResolveFittingOutput(out, target, "Curve");
  if (!result.IsOk()) return result;
  if (Width() <= 0 || Height() <= 0) return result;
  if (!Bits() || !target->Bits()) return NoMemoryError();

  // Every entry held to the byte range once, so the per-byte work is a single
  // lookup; a value outside it (or NaN) must not reach the conversion.
  uchar map[256];
  for (int i = 0; i < 256; ++i) {
    const float v = table[i];
    map[i] = !(v > 0) ? 0 : v < 255 ? uchar(int(v)) : 255;
  }

  const int step = Format();
  int first = channel;
  int count = 1;
  if (channel < 0) {
    first = Format() == 4 && ChannelOffset(Channel::Alpha) == 0 ? 1 : 0;
    count = Format() == 1 ? 1 : 3;
  }
  for (int y = 0; y < Height(); ++y) {
    if (IsCancelled()) return CancelledError();
    const uchar* s = PixelAt(0, y) + first;
    uchar* d = target->PixelAt(0, y) + first;
    for (int x = 0; x < Width(); ++x, s += step, d += step)
      for (int b = 0; b < count; ++b) d[b] = map[s[b]];
  }
  return result;
}
