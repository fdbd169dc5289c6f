#pragma once
// One masked mix: the source rectangle blended into the destination at a
// point, pixel by pixel, by a mask (the smaller of two masks when a second is
// given). The caller fills the record and keeps its images alive while Run
// works.

#include "Ze4/sys/tRect.h"
#include "image/Image.h"

class ImgMaskedMix {
 public:
  Image* dst = nullptr;
  Point dstAt;
  Image* src = nullptr;
  Rect srcRect;
  Image* mask = nullptr;
  Rect maskRect;
  Channel maskChannel = Channel::Alpha;
  // May stay null.
  Image* mask2 = nullptr;
  Rect mask2Rect;
  Channel mask2Channel = Channel::Alpha;

  // Each colour byte d of the destination becomes (d (255 - g) + s g) >> 8,
  // s the source's byte and g the mask's. The point and the rectangles are
  // clipped to their images and written back, the masks moved with the
  // source so that each source pixel keeps its own mask pixel. A record
  // without destination, source or mask, or a mask without the channel,
  // mixes nothing.
  void Run();
};
