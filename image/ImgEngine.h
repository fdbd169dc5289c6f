#pragma once
// The one engine through which the image library reaches a picture codec,
// the clipboard and a painter. The program has exactly one, reached through
// gImgEngine; it holds no state, so every thread may call it on images of
// its own.

class Image;
class ImgGeometry;

class ImgEngine {
 public:
  virtual ~ImgEngine() = default;

  // The row alignment in bytes for a new geometry; 0 = none.
  virtual int RowAlignment(int width, int height, int channels) = 0;
  // Runs for every image before its pixels are allocated.
  virtual void AfterAlloc(Image* image, const ImgGeometry& geometry) = 0;
};

extern ImgEngine* gImgEngine;
