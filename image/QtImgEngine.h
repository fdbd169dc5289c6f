#pragma once
// The image engine over Qt's image classes. Qt's QImage serves as a view over
// an image's own bytes: RGB888 for 3 channels, ARGB32 (B,G,R,A in memory on
// a little-endian machine) for 4, Indexed8 with a grey table for 1.

#include "image/ImgEngine.h"

class QtImgEngine : public ImgEngine {
 public:
  constexpr QtImgEngine() = default;

  int RowAlignment(int width, int height, int channels) override;
  void AfterAlloc(Image* image, const ImgGeometry& geometry) override;
};
