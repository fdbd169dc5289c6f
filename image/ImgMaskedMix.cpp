/*
 * Mixes one image into another through one or two masks: the record is checked, one run per axis
 * is clipped against all the images, and cursors then step through them together, row by row.
 */
#include "image/ImgMaskedMix.h"

#include "image/ImageCopyClip.h"

void ImgMaskedMix::Run() {
  if (!dst || !src || !mask) return;
  // Refusing here, ahead of the clipping, leaves the record's point and rectangles untouched.
  if (ChannelByte(*mask, maskChannel) < 0 || (mask2 && ChannelByte(*mask2, mask2Channel) < 0)) return;
  const ::Size de = PixelExtent(*dst), se = PixelExtent(*src), me = PixelExtent(*mask);
  const ::Size m2e = mask2 ? PixelExtent(*mask2) : Size();
  const ClipAxis noAxis{0, INT_MAX};
  const ClipSpan xs = ClipRun(srcRect.width, {{dstAt.x, de.x},
                                              {srcRect.x, se.x},
                                              {maskRect.x, me.x},
                                              mask2 ? ClipAxis{mask2Rect.x, m2e.x} : noAxis});
  const ClipSpan ys = ClipRun(srcRect.height, {{dstAt.y, de.y},
                                               {srcRect.y, se.y},
                                               {maskRect.y, me.y},
                                               mask2 ? ClipAxis{mask2Rect.y, m2e.y} : noAxis});
  const int w = xs.count, h = ys.count;
  // One shift for all keeps the pixels paired: dropping 3 columns moves a source x of 5 to 8.
  dstAt.Set(dstAt.x + xs.first, dstAt.y + ys.first);
  srcRect.Set(srcRect.x + xs.first, srcRect.y + ys.first, w, h);
  maskRect.Set(maskRect.x + xs.first, maskRect.y + ys.first, w, h);
  if (mask2) mask2Rect.Set(mask2Rect.x + xs.first, mask2Rect.y + ys.first, w, h);
  if (w <= 0 || h <= 0) return;

  ImgCursor d(dst, dstAt, Size(w, h), Channel(ImgCursor::ColourChannels));
  ImgCursor s(src, srcRect, Channel(ImgCursor::ColourChannels));
  ImgCursor m(mask, maskRect, maskChannel);
  // Made even without a second mask, so each use stays behind a mask2 test.
  ImgCursor m2(mask2, mask2Rect, mask2Channel);
  for (int r = 0; r < h; ++r) {
    d.ToRow(r);
    s.ToRow(r);
    m.ToRow(r);
    if (mask2) m2.ToRow(r);
    for (int j = 0; j < w; ++j) {
      int g = *m.p;
      if (mask2) g = qMin(g, int(*m2.p));
      // The weights sum to 255 but the shift divides by 256: with g 0, a byte of 200 becomes 51000
      // >> 8 = 199.
      const int n = 255 - g;
      *d.p = uchar((*d.p * n + *s.p * g) >> 8);
      *d.green = uchar((*d.green * n + *s.green * g) >> 8);
      *d.blue = uchar((*d.blue * n + *s.blue * g) >> 8);
      d.Next();
      s.Next();
      m.Next();
      if (mask2) m2.Next();
    }
  }
}
