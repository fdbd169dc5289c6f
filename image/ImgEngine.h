#pragma once
// The one engine through which the image library reaches a picture codec,
// the clipboard and a painter. The program has exactly one, reached through
// gImgEngine; it holds no state, so every thread may call it on images of
// its own (the clipboard only from the main thread).

#include <QtCore/QIODevice>
#include <atomic>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class Angle;
class Painter;
class Point;
class Rect;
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
  // The picture on an open device, from where it stands; an engine that
  // cannot read a device itself decodes all its bytes as a buffer.
  virtual Error LoadDevice(QIODevice* device, Image* image, const Size* wanted) {
    return LoadBuffer(ByteArray(device->readAll()), image, wanted);
  }
  virtual Error SaveFile(const String& path, Image* image, const ImgParms& parms) = 0;
  virtual Error SaveBuffer(ByteArray& bytes, Image* image, const ImgParms& parms) = 0;
  // The formats for reading (or writing), each as prefix + name, joined by
  // the separator; jpg, png and tif come first.
  virtual String FormatList(bool reading, const String& separator, const String& prefix) = 0;
  virtual bool GetClipboard(Image* image) = 0;
  virtual void SetClipboard(Image* image) = 0;
  virtual Error Rotate(Image* destination, Image* source, const Angle& angle, int flags) = 0;

  // ---- Drawing with a painter ----
  // Defined in image/paint (ze4_image_paint), beside the window layer's
  // Painter, which this library must not reach.
  // The parameters' source rectangle scaled into their destination one; a
  // null destination becomes, in the caller's record, the whole destination.
  void Draw(Image* destination, const Image& source, ImgParms& parms);
  // The source rectangle (null: all) scaled into the destination rectangle;
  // flags are for other engines.
  void DrawPart(Image* destination, const Rect& dstRect, const Image& source, const Rect& srcRect, int flags);
  // Replaces the painter's world transform by a turn about the centre, then
  // draws the whole image unscaled at the point.
  void DrawRotated(const Angle& angle, const Point& at, const Image& source, Painter& painter,
                   const Point& centre);
};

extern ImgEngine* gImgEngine;

// Where the image library writes its debug log lines. The application plugs
// its debug log in; null writes nothing. Atomic: worker threads log while the
// main thread plugs the hook in or out.
using ImgLogLineFn = void (*)(const String& line);
extern std::atomic<ImgLogLineFn> gImgLogLine;
