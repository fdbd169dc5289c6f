#pragma once
// The one engine through which the image library reaches a picture codec,
// the clipboard and a painter. The program has exactly one, reached through
// gImgEngine; it holds no state, so every thread may call it on images of
// its own (the clipboard only from the main thread).

#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class Angle;
class Image;
class ImgGeometry;
class ImgParms;
class Size;

class ImgEngine {
 public:
  virtual ~ImgEngine() = default;

  // The row alignment in bytes for a new geometry; 0 = none.
  virtual int RowAlignment(int width, int height, int channels) = 0;
  // Runs for every image before its pixels are allocated.
  virtual void AfterAlloc(Image* image, const ImgGeometry& geometry) = 0;
  // Appends the file extensions the engine reads.
  virtual void Extensions(ArrayP<String>& list) = 0;
  // A wanted size scales the picture while it is decoded: a positive width
  // fits it inside, a negative one (both sides negated) makes it cover.
  virtual Error LoadFile(const String& path, Image* image, const Size* wanted) = 0;
  virtual Error LoadBuffer(const ByteArray& bytes, Image* image, const Size* wanted) = 0;
  virtual Error SaveFile(const String& path, Image* image, const ImgParms& parms) = 0;
  virtual Error SaveBuffer(ByteArray& bytes, Image* image, const ImgParms& parms) = 0;
  // The formats for reading (or writing), each as prefix + name, joined by
  // the separator; jpg, png and tif come first.
  virtual String FormatList(bool reading, const String& separator, const String& prefix) = 0;
  virtual bool GetClipboard(Image* image) = 0;
  virtual void SetClipboard(Image* image) = 0;
  virtual Error Rotate(Image* destination, Image* source, const Angle& angle, int flags) = 0;
};

extern ImgEngine* gImgEngine;

// Where the image library writes its debug log lines. The application plugs
// its debug log in; null writes nothing.
extern void (*gImgLogLine)(const String& line);
