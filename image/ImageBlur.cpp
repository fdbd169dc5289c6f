// Box blurs, the fractional-radius blur, the cross-fade, unsharp masking and
// the drop shadow.

#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/Image.h"
#include "image/ImgParms.h"
#include "image/Spline.h"

namespace {

struct TableDeleter {
  void operator()(float* table) const { delete[] table; }
};
using Table = std::unique_ptr<float[], TableDeleter>;

// The offset of the first of the three colour bytes: 1 when alpha leads the
// pixel (A,R,G,B), else 0.
int FirstColourByte(const Image& image) {
  return image.Format() == 4 && image.ChannelOffset(Channel::Alpha) == 0 ? 1 : 0;
}

// The byte planes a blur selector names; returns how many.
int SelectedPlanes(const Image& image, int channel, int planes[4]) {
  const int channels = image.Format();
  int count = 0;
  if (channel == -1) {
    for (int k = 0; k < channels; ++k) planes[count++] = k;
  } else if (channel == -2) {
    if (channels == 1) {
      planes[count++] = 0;
    } else {
      const int first = FirstColourByte(image);
      for (int k = first; k < first + 3; ++k) planes[count++] = k;
    }
  } else {
    // Alpha of a 3-channel image, or an id no byte answers to: no plane.
    const int offset = image.ChannelOffset(Channel(channel));
    if (offset >= 0 && offset < channels) planes[count++] = offset;
  }
  return count;
}

// Column sums of one plane: row y of sums holds, for each x, the plane's
// bytes over rows max(0, y - h) to min(height - 1, y + h). Step is an int,
// or std::integral_constant for a plane of one-byte pixels, whose rows the
// compiler then sums many bytes at a time (the masks of the relief).
template <class Step>
void ColumnSums(const uchar* src, int stride, Step step, int width, int height, int h, qint32* sums) {
  std::fill(sums, sums + width, 0);
  for (int r = 0, last = std::min(h, height - 1); r <= last; ++r) {
    const uchar* p = src + qint64(r) * stride;
    for (int x = 0; x < width; ++x) sums[x] += p[qint64(x) * step];
  }
  for (int y = 1; y < height; ++y) {
    qint32* row = sums + qint64(y) * width;
    const qint32* prev = row - width;
    const uchar* leaving = y > h ? src + qint64(y - h - 1) * stride : nullptr;
    const uchar* entering = y < height - h ? src + qint64(y + h) * stride : nullptr;
    if (leaving && entering) {
      for (int x = 0; x < width; ++x) row[x] = prev[x] - leaving[qint64(x) * step] + entering[qint64(x) * step];
    } else if (leaving) {
      for (int x = 0; x < width; ++x) row[x] = prev[x] - leaving[qint64(x) * step];
    } else if (entering) {
      for (int x = 0; x < width; ++x) row[x] = prev[x] + entering[qint64(x) * step];
    } else {
      std::copy(prev, prev + width, row);
    }
  }
}

// The row pass: a running sum of the column sums along each row, divided by
// the number of pixels of the cut box. Sum is wide enough for the largest box
// sum the image can give.
template <class Sum, class Step>
void RowMeans(const qint32* sums, uchar* dst, int stride, Step step, int width, int height, int size) {
  const int h = size / 2;
  for (int y = 0; y < height; ++y) {
    const qint32* row = sums + qint64(y) * width;
    const Sum cy = Sum(size - std::max(0, h - y) - std::max(0, y - (height - h - 1)));
    Sum s = 0;
    for (int x = 0, last = std::min(h, width - 1); x <= last; ++x) s += Sum(row[x]);
    uchar* d = dst + qint64(y) * stride;
    // A division per pixel costs more than the rest of the pass: the mean
    // is the sum plus a half times the box's reciprocal, truncated, which is
    // the integer quotient exactly. The quotient's fraction is at least half
    // a box away from a whole number, and the product's rounding error,
    // under 2^-51 of at most 256, stays far below half of the largest box
    // an image can have.
    const double inner = 1.0 / double(cy * Sum(size));
    const auto mean = [&](int x, double reciprocal) {
      d[qint64(x) * step] = uchar(qint64((double(s) + 0.5) * reciprocal));
    };
    const auto edge = [&](int x) {
      const Sum cx = Sum(size - std::max(0, h - x) - std::max(0, x - (width - h - 1)));
      mean(x, cx == Sum(size) ? inner : 1.0 / double(cy * cx));
      if (x >= h) s -= Sum(row[x - h]);
      if (x < width - h - 1) s += Sum(row[x + h + 1]);
    };
    // Between the edges the box lies whole inside the row, and the running
    // sum loses and gains a column at every step.
    int x = 0;
    for (; x < std::min(h, width); ++x) edge(x);
    for (; x < width - h - 1; ++x) {
      mean(x, inner);
      s -= Sum(row[x - h]);
      s += Sum(row[x + h + 1]);
    }
    for (; x < width; ++x) edge(x);
  }
}

// The box of three on a plane of one-byte pixels, the relief's blur of
// every piece: the means ColumnSums and RowMeans give, each the integer
// quotient of the box's sum inside the image by the count of its pixels
// there, in sixteen-bit sums (at most 9 x 255) divided by a constant, which
// the compiler does many pixels at a time. The output may be the input:
// every column sum is made before a byte is written.
void BoxOfThree(const uchar* src, int srcStride, uchar* dst, int dstStride, int width, int height, quint16* cols) {
  for (int y = 0; y < height; ++y) {
    const uchar* mid = src + qint64(y) * srcStride;
    const uchar* up = y > 0 ? mid - srcStride : nullptr;
    const uchar* down = y + 1 < height ? mid + srcStride : nullptr;
    quint16* out = cols + qint64(y) * width;
    for (int x = 0; x < width; ++x) out[x] = quint16(mid[x]);
    if (up)
      for (int x = 0; x < width; ++x) out[x] = quint16(out[x] + up[x]);
    if (down)
      for (int x = 0; x < width; ++x) out[x] = quint16(out[x] + down[x]);
  }
  const auto row = [&](const quint16* c, uchar* d, auto rows) {
    constexpr int cy = decltype(rows)::value;
    const auto at = [&](int x) {
      const int cx = 1 + (x > 0 ? 1 : 0) + (x + 1 < width ? 1 : 0);
      const int sum = c[x] + (x > 0 ? c[x - 1] : 0) + (x + 1 < width ? c[x + 1] : 0);
      d[x] = uchar(sum / (cx * cy));
    };
    at(0);
    for (int x = 1; x + 1 < width; ++x) d[x] = uchar(quint16(c[x - 1] + c[x] + c[x + 1]) / quint16(3 * cy));
    if (width > 1) at(width - 1);
  };
  for (int y = 0; y < height; ++y) {
    const quint16* c = cols + qint64(y) * width;
    uchar* d = dst + qint64(y) * dstStride;
    const int cy = 1 + (y > 0 ? 1 : 0) + (y + 1 < height ? 1 : 0);
    if (cy == 3)
      row(c, d, std::integral_constant<int, 3>());
    else if (cy == 2)
      row(c, d, std::integral_constant<int, 2>());
    else
      row(c, d, std::integral_constant<int, 1>());
  }
}

// One row of a grey Blend, of two rows that do not overlap. The blend of a
// and b is a + floor((b - a) k / 4096), since keep + k is 4096; with
// b - a scaled by 16 into sixteen bits, the high half of its product with
// k is that floor exactly, eight bytes at a time.
void BlendGreyRow(uchar* __restrict a, const uchar* __restrict b, int width, int keep, int k) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i factor = _mm_set1_epi16(short(k));
  const auto half = [&](__m128i av, __m128i bv) {
    const __m128i diff = _mm_slli_epi16(_mm_sub_epi16(bv, av), 4);
    return _mm_add_epi16(av, _mm_mulhi_epi16(diff, factor));
  };
  for (; x + 16 <= width; x += 16) {
    const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const __m128i low = half(_mm_unpacklo_epi8(av, zero), _mm_unpacklo_epi8(bv, zero));
    const __m128i high = half(_mm_unpackhi_epi8(av, zero), _mm_unpackhi_epi8(bv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < width; ++x) a[x] = uchar((a[x] * keep + b[x] * k) >> 12);
}

// Limits a float to 0..255 before it is cut to an integer; NaN gives 0.
float ByteRange(float v) {
  if (!(v > 0)) return 0;
  return v < 255 ? v : 255;
}

}  // namespace

Error Image::UnfitError(const char* operation) { return Error(ErrUnfit, String(operation)); }

Error Image::ResolveFittingOutput(Image** out, Image*& target, const char* operation) {
  if (out && *out &&
      ((*out)->Width() != Width() || (*out)->Height() != Height() || (*out)->Format() != Format())) {
    target = nullptr;
    return UnfitError(operation);
  }
  return ResolveOutput(out, target);
}

Error Image::FastBlur(int size, int channel, Image** out) {
  Image* target = nullptr;
  Error result = ResolveFittingOutput(out, target, "FastBlur");
  if (!result.IsOk()) return result;
  const int width = Width();
  const int height = Height();
  if (width <= 0 || height <= 0) return result;
  if (!Bits() || !target->Bits()) return NoMemoryError();
  // The box counts below assume 2h + 1 == size.
  if (size < 1) size = 1;
  else if (size % 2 == 0) ++size;

  int planes[4];
  const int planeCount = SelectedPlanes(*this, channel, planes);
  if (planeCount == 0) return result;

  if (size == 3 && Format() == 1) {
    std::unique_ptr<quint16[]> cols(new (std::nothrow) quint16[size_t(width) * size_t(height)]);
    if (!cols) return NoMemoryError();
    BoxOfThree(Bits(), BytesPerLine(), target->Bits(), target->BytesPerLine(), width, height, cols.get());
    return result;
  }

  std::unique_ptr<qint32[]> sums(new (std::nothrow) qint32[size_t(width) * size_t(height)]);
  if (!sums) return NoMemoryError();

  // A box sum is at most 255 per pixel of the box inside the image.
  const quint64 maxSum = 255ull * quint64(std::min(size, width)) * quint64(std::min(size, height));
  const bool narrow = maxSum <= std::numeric_limits<quint32>::max();
  const int step = Format();
  for (int i = 0; i < planeCount; ++i) {
    const int k = planes[i];
    // The whole plane is in the sums before any byte is written, so the
    // output may be this image.
    if (step == 1) {
      const std::integral_constant<int, 1> one;
      ColumnSums(Bits() + k, BytesPerLine(), one, width, height, size / 2, sums.get());
      if (narrow)
        RowMeans<quint32>(sums.get(), target->Bits() + k, target->BytesPerLine(), one, width, height, size);
      else
        RowMeans<quint64>(sums.get(), target->Bits() + k, target->BytesPerLine(), one, width, height, size);
      continue;
    }
    ColumnSums(Bits() + k, BytesPerLine(), step, width, height, size / 2, sums.get());
    if (narrow)
      RowMeans<quint32>(sums.get(), target->Bits() + k, target->BytesPerLine(), step, width, height, size);
    else
      RowMeans<quint64>(sums.get(), target->Bits() + k, target->BytesPerLine(), step, width, height, size);
  }
  return result;
}

Error Image::Blur(int channel, int passes, Image** out, float radius) {
  // Zero, negative and NaN radii blur nothing.
  if (!(radius > 0)) return Error();
  // Above any useful box the size no longer matters: the box is cut to the
  // image anyway, and the cast must stay inside int.
  int n = int(std::min(radius, 1.0e9f));
  if (n % 2 == 0) ++n;
  float fade = 0;
  if (n < 3) {
    n = 3;
    fade = (3 - radius) / 3;
  }
  std::unique_ptr<Image> unblurred;
  if (fade > 0.001f) {
    unblurred.reset(Clone());
    if (!unblurred || !unblurred->IsValid()) return NoMemoryError();
  }
  const bool makesOut = out && !*out;

  Error result = FastBlur(n, channel, out);
  Image* blurred = out ? *out : this;
  if (result.IsOk() && passes == 2) result = blurred->FastBlur(n, channel, nullptr);
  if (result.IsOk() && unblurred) result = blurred->Blend(*unblurred, fade);
  if (!result.IsOk() && makesOut && *out) {
    delete *out;
    *out = nullptr;
  }
  return result;
}

Error Image::Blend(const Image& b, float factor) {
  if (b.Width() != Width() || b.Height() != Height() || b.Format() != Format())
    return UnfitError("Blend");
  if (Width() <= 0 || Height() <= 0) return Error();
  if (!Bits() || !b.Bits()) return NoMemoryError();
  // Factors outside 0..1 would leave the byte range; NaN counts as 0.
  const float f = factor > 0 ? std::min(factor, 1.0f) : 0.0f;
  const qint16 k = qint16(int(f * 4096));
  if (k == 0) return Error();
  if (k == 4096) return b.CopyTo(*this);
  const int keep = 4096 - k;
  const int width = Width();
  if (Format() == 1) {
    for (int y = 0; y < Height(); ++y) {
      uchar* a = PixelAt(0, y);
      const uchar* bb = b.PixelAt(0, y);
      if (a < bb + width && bb < a + width) {
        for (int x = 0; x < width; ++x) a[x] = uchar((a[x] * keep + bb[x] * k) >> 12);
      } else {
        // Rows apart, which the compiler may then take many bytes at a time.
        BlendGreyRow(a, bb, width, keep, k);
      }
    }
    return Error();
  }
  const int step = Format();
  const int first = FirstColourByte(*this);
  for (int y = 0; y < Height(); ++y) {
    uchar* a = PixelAt(0, y) + first;
    const uchar* bb = b.PixelAt(0, y) + first;
    for (int x = 0; x < width; ++x, a += step, bb += step) {
      a[0] = uchar((a[0] * keep + bb[0] * k) >> 12);
      a[1] = uchar((a[1] * keep + bb[1] * k) >> 12);
      a[2] = uchar((a[2] * keep + bb[2] * k) >> 12);
    }
  }
  return Error();
}

Error Image::FastUSM(ImgParms& parms, Image** out) {
  Image* target = nullptr;
  Error result = ResolveFittingOutput(out, target, "FastUSM");
  if (!result.IsOk()) return result;
  if (parms.sharpBox % 2 == 0) ++parms.sharpBox;
  if (parms.sharpBox < 3) parms.sharpBox = 3;
  if (Width() <= 0 || Height() <= 0) return result;
  if (!Bits() || !target->Bits()) return NoMemoryError();

  Image* blurredImage = nullptr;
  result = Blur(parms.sharpChannel, 2, &blurredImage, float(parms.sharpBox));
  std::unique_ptr<Image> blurred(blurredImage);
  if (!result.IsOk()) return result;

  const float m = parms.sharpAmount;
  Table weights;
  Table others;
  if (parms.sharpCurve.Count() > 1) {
    weights.reset(CurveTable(parms.sharpCurve, false, 0, 255));
    if (!weights) return NoMemoryError();
    // The weights index and multiply bytes; a curve with equal x values can
    // give NaN, which must not reach the integer conversion.
    for (int i = 0; i < 256; ++i) weights[i] = ByteRange(weights[i]);
    others.reset(ComplementTable(weights.get(), 256, 255));
    if (!others) return NoMemoryError();
  }

  int planes[3];
  int planeCount = 0;
  if (parms.sharpChannel == -1) {
    const int first = Format() == 1 ? 0 : FirstColourByte(*this);
    planeCount = Format() == 1 ? 1 : 3;
    for (int i = 0; i < planeCount; ++i) planes[i] = first + i;
  } else {
    const int offset = ChannelOffset(Channel(parms.sharpChannel));
    if (offset >= 0 && offset < Format()) planes[planeCount++] = offset;
  }

  const int step = Format();
  for (int i = 0; i < planeCount; ++i) {
    const int k = planes[i];
    for (int y = 0; y < Height(); ++y) {
      if (IsCancelled()) return CancelledError();
      const uchar* o = PixelAt(0, y) + k;
      const uchar* s = blurred->PixelAt(0, y) + k;
      uchar* d = target->PixelAt(0, y) + k;
      for (int x = 0; x < Width(); ++x, o += step, s += step, d += step) {
        int v = int(ByteRange(m * float(*o) + (1 - m) * float(*s)));
        if (weights) v = (int(float(v) * weights[v]) >> 8) + (int(float(*o) * others[v]) >> 8);
        *d = uchar(v);
      }
    }
  }
  return result;
}

Image* Image::NewShadow(const ::Size& size, int blur, const Color& color) {
  const qint64 width = qint64(size.x) + blur;
  const qint64 height = qint64(size.y) + blur;
  if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
      height > std::numeric_limits<int>::max())
    return nullptr;
  std::unique_ptr<Image> shadow(new Image(ImgGeometry(int(width), int(height), 4)));
  if (!shadow->IsValid()) return nullptr;
  {
    QImage view(shadow->Bits(), shadow->Width(), shadow->Height(), shadow->BytesPerLine(),
                QImage::Format_ARGB32);
    QPainter painter(&view);
    const qreal inset = blur / 2.0;
    painter.fillRect(QRectF(inset, inset, size.x, size.y), QColor(color));
  }
  Error blurred = shadow->Blur(-1, 2, nullptr, float(blur / 2 + 1));
  if (!blurred.IsOk()) {
    blurred.MarkSeen();
    return nullptr;
  }
  return shadow.release();
}
