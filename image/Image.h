#pragma once
// The framework's picture: 8-bit pixels with 1 (grey), 3 or 4 channels.
//
// Rows run top to bottom with a stride rounded up to the row alignment (4
// bytes with the Qt engine); the bytes after width x bytes-per-pixel are
// padding. Inside a pixel: grey; R,G,B (or B,G,R with the byte-order flag);
// B,G,R,A with the flag (a little-endian ARGB32 word, alpha not premultiplied)
// or A,R,G,B without it. Every operation that touches colour bytes reads the
// flag and serves both orders.
//
// Conventions of the named image operations (members below and in the other
// image files):
// - they return an Error; an empty one is success;
// - those that watch the cancel flag test it on the image they read before
//   each row; when it is set they stop with CancelledError() (code 353, empty
//   text) and the rows already written stay written;
// - a new image without memory gives NoMemoryError() (code 356, empty text);
// - with an output parameter (Image** out), ResolveOutput says where the
//   result goes: null = into this image, a null image pointer = a new image
//   like this one owned by the caller, otherwise that image, which must have
//   this image's size and channels.

#include <QtGui/QImage>
#include <atomic>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "image/ImageMem.h"

class QIODevice;

class File;
class ImgParms;

// A channel id: which byte of a pixel an operation means.
class Channel {
 public:
  enum : int { Alpha = 0, Red = 1, Green = 2, Blue = 3, Grey = 4 };
  constexpr Channel(int id = 0) : id(id) {}
  constexpr int Get() const { return id; }
  constexpr bool operator==(const Channel& o) const { return id == o.id; }
  constexpr bool operator!=(const Channel& o) const { return id != o.id; }

 private:
  int id;
};

// How an image's bytes are laid out.
class ImgGeometry {
 public:
  int width = 0;
  int height = 0;
  int channels = 0;
  int bytesPerChannel = 1;
  // 0 = rows packed without padding.
  int alignment = 0;
  // Bytes per row; -1 when the row does not fit in an int (such a geometry
  // gets no memory).
  int stride = 0;

  ImgGeometry() = default;
  // Takes the engine's row alignment.
  ImgGeometry(int width, int height, int channels);
  ImgGeometry(const ::Size& size, int channels);

  int BytesPerPixel() const { return channels * bytesPerChannel; }
  // height x stride in 64 bits; -1 for a geometry that cannot have memory.
  qint64 BlockSize() const;
  void SetSize(int newWidth, int newHeight);
  void SetAlignment(int newAlignment);
  void ComputeStride();
  // The format of a QImage view over such bytes: Indexed8, RGB888 or ARGB32.
  QImage::Format QImageFormat() const;
};

class Angle;
class Painter;

class Image {
 public:
  enum : quint16 { FlagBorrowed = 0x0001, FlagBgr = 0x0010 };
  enum : int { ErrCancelled = 353, ErrNoMemory = 356, ErrPictureTooLarge = 383 };
  // The most pixels a picture may decode to: 128 megapixels, a photo of the
  // largest cameras, at 8 bits a channel (a picture of 16 bits a channel
  // counts twice). A thumbnail is never larger than a few hundred pixels a
  // side; one the size of a photo is a damaged or crafted file.
  static constexpr qint64 PictureDecodeLimit = qint64(1) << 27;
  static constexpr qint64 ThumbnailDecodeLimit = qint64(1) << 22;

  // 0 x 0 with 4 channels (so B,G,R order), no pixels.
  Image();
  // With width and height both 0 nothing is allocated. A given block is
  // borrowed: the image never frees it.
  explicit Image(const ImgGeometry& geometry, BaseMem* block = nullptr, cImageMemProvider* provider = nullptr);
  // New pixels whose bytes may hold anything, for a caller that writes every
  // one of them before any is read (a copy, a cut); all other images start
  // zero-filled.
  struct Uncleared {};
  Image(const ImgGeometry& geometry, Uncleared);
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  virtual ~Image();

  void ReleasePixels();

  // ---- Geometry and pixel addresses ----
  // Pixels that may be written come from a picture that is not const, and
  // each such call counts the picture as changed (its premultiplied copy is
  // made again); a const picture hands out its pixels to read.
  uchar* Bits() {
    MarkChanged();
    return mem ? mem->Data() : nullptr;
  }
  const uchar* Bits() const { return mem ? mem->Data() : nullptr; }
  int Width() const { return geom.width; }
  int Height() const { return geom.height; }
  int BytesPerLine() const { return geom.stride; }
  // The channel count: 1, 3 or 4.
  int Format() const { return geom.channels; }
  int BytesPerPixel() const { return geom.BytesPerPixel(); }
  ::Size Size() const { return ::Size(geom.width, geom.height); }
  ::SizeF SizeF() const { return ::SizeF(float(geom.width), float(geom.height)); }
  Rect GetRect() const { return Rect(0, 0, geom.width, geom.height); }
  const ImgGeometry& Geometry() const { return geom; }
  // No bounds check: callers keep x and y inside the image.
  uchar* PixelAt(int x, int y) {
    return Bits() + qint64(y) * geom.stride + qint64(x) * geom.BytesPerPixel();
  }
  const uchar* PixelAt(int x, int y) const {
    return Bits() + qint64(y) * geom.stride + qint64(x) * geom.BytesPerPixel();
  }

  // The pixels as Qt's raster drawing blends them without converting each
  // row: premultiplied ARGB32 of a 4-channel picture (its bytes read as the
  // drawing of the picture itself reads them). Made at the first call and
  // kept while no pixel can have changed (no writable Bits or PixelAt
  // handed out, the same block and size), so a picture drawn frame after frame is converted
  // once. Null for a picture without pixels or with fewer channels. One
  // thread at a time.
  const QImage& PremultipliedCopy() const;
  // The byte offset of the channel inside a pixel; -1 when there is no such
  // byte.
  int ChannelOffset(Channel channel) const;
  bool IsBgr() const { return (flags & FlagBgr) != 0; }
  void SetBgr(bool on);
  bool IsBorrowed() const { return (flags & FlagBorrowed) != 0; }
  // Exists, has a usable block and its last load or allocation succeeded.
  bool IsValid() const;

  // The picture's size in its file before scaling while loading; 0 x 0 for
  // images that were not loaded.
  const ::Size& NativeSize() const { return nativeSize; }
  void SetNativeSize(const ::Size& size) { nativeSize = size; }
  // The path of the last Load (empty after a load from bytes).
  const String& Source() const { return source; }
  const Error& Status() const { return status; }
  void SetStatus(const Error& error) { status = error; }

  // ---- Single pixels (3 and 4 channels; a grey image reads as grey) ----
  // Alpha is always 255.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  // Grey in every colour byte; an alpha byte becomes 255.
  void SetGrey(int x, int y, int value);

  // ---- New images and re-sizing ----
  // This image's channels and alignment with another width or height (0 keeps
  // this image's), zero-filled. May be invalid: test IsValid.
  Image* NewLike(int width, int height) const;
  // NewLike with this size, byte order and native size; null without memory.
  Image* NewSameAs() const;
  // New zero-filled pixels of the new size; nothing of the old picture stays.
  // Without memory: status 356, width and height 0, false.
  bool Resize(int width, int height);
  // The new size over the image's own pixel block, when the block is this
  // image's and holds exactly the new size's bytes (a quarter turn of the
  // same picture): no new memory, the pixels' bytes left as they are, for a
  // caller that overwrites every one. False, and nothing changed, otherwise.
  bool Reshape(int width, int height);
  // The other image's geometry and pixels, in new pixels of this image's own;
  // the byte-order flag stays this image's.
  Error Assign(const Image& other);

  // ---- Cancelling and the operation conventions ----
  // Safe to set from another thread; operations read it before each row.
  void SetCancel(bool on) { cancelFlag.store(on, std::memory_order_relaxed); }
  bool IsCancelled() const { return cancelFlag.load(std::memory_order_relaxed); }
  static Error CancelledError() { return Error(ErrCancelled, String()); }
  static Error NoMemoryError() { return Error(ErrNoMemory, String()); }
  // Where an operation with an output parameter writes: sets target to this
  // image (out null), to a new image stored in *out (*out null; 356 and
  // target null without memory), or to *out.
  Error ResolveOutput(Image** out, Image*& target);

  // ==== Copies, crops and rotation ====
  // Raw copies need equal channel counts; where a caller's images may differ,
  // CopyTo and Draw hand the work to the engine's drawing instead.
  // Rectangles and points that reach outside either image are clipped, never
  // followed.

  // "Copy": the rectangle (null: all of this image) to the point of dst, raw
  // bytes, clipped to both images; watches the cancel flag.
  Error Copy(const Point& at, Image& dst, const Rect* rect = nullptr) const;
  // All of this image into dst; through Draw when size or channels differ.
  Error CopyTo(Image& dst) const;
  // Same geometry, byte order and pixels; invalid without memory.
  Image* Clone() const;
  // The rectangle's pixels (parts outside this image stay 0); null for a
  // rectangle without pixels.
  Image* Crop(const Rect& rect) const;
  // Destination and source rectangles from the parameters: copied when sizes
  // and channel counts agree; otherwise drawn scaled (smoothly with the smooth
  // flag) by the engine. UnfitError while the painter side is not plugged in
  // (gImgScaledDraw) and for a grey destination, which Qt cannot paint on.
  Error Draw(Image& dst, const ImgParms& parms) const;
  // "Trim": cropped to the pixels whose channel differs from the background
  // (1 x 1 when none does); with deleteThis this image is deleted, also when
  // the channel is missing and null is returned.
  Image* Trim(Channel channel, int background, bool deleteThis);
  // Zeroes the part of the rectangle (null: the whole image) inside the image.
  void Clear(const Rect* rect = nullptr);
  // Written through the engine; the format comes from the parameters, else
  // from the path's suffix.
  Error Save(const String& path, const ImgParms& parms);
  // Turned clockwise by a quarter-turn angle (any sign); null for any other
  // angle or when no image object could be made. flags are the engine's and
  // not used by quarter turns.
  Image* Rotated(int degrees, int flags = 0) const;
  // Replaces *image by its turned copy; 356 without an image, UnfitError for
  // an angle that is no quarter turn (the image stays).
  static Error Rotate(Image** image, int degrees, int flags = 0);

  // ---- end of copies, crops and rotation ----

  // ==== Drawing with a painter ====
  // These live in image/paint (library ze4_image_paint), beside the window
  // layer's Painter that this library must not reach.

  // The whole image turned by the angle about the centre, drawn at the point
  // into the destination image (or onto whatever the painter paints on)
  // with the opacity. The painter form sets the opacity back to 1 when it
  // changed it.
  void DrawRotated(Image& destination, const Angle& angle, const Point& at, const Point& centre,
                   float opacity) const;
  void DrawRotated(const Angle& angle, const Point& at, Painter& painter, const Point& centre,
                   float opacity) const;
  // Covers the area (null: the painter's device) with this image as tile,
  // shifted by the offset; tiles are not cut at the area's right and bottom
  // edges. Mirroring flips tiles in odd columns left to right and those in
  // odd rows top to bottom.
  void DrawTiled(Painter& painter, const Rect* area, const Point& offset, bool mirror) const;
  // Clears the image and renders the icon description (items joined by "+")
  // over all of it through the icon code's hooks (Ze4/win/controls/PainterGraphics.h).
  void DrawGraphics(const String& spec);

  // ---- end of drawing with a painter ----
  //
  // The sections below each hold one family of named operations. Keep each
  // family's declarations inside its own section.
  //

  // ==== Copies and channel operations ====
  // Every area is clipped to the images it touches. An image that lacks a
  // channel an operation needs, a channel count that differs and an angle
  // that is no quarter turn give UnfitError (code 382, the operation's name)
  // instead of a stray read or write.

  // "Copy", compositing: the rectangle (null: all of this image) laid over
  // dst at the point through this image's alpha, straight alpha, integer
  // arithmetic; with opaque the touched alpha becomes 255. Both images need
  // 4 channels in one byte order. (The form without opaque is opaque = true;
  // it cannot be an overload here, the raw copy has that signature.)
  Error Copy(const Point& at, Image& dst, const Rect* rect, bool opaque) const;
  // "Copy", channel sum, on the destination: src's alpha (grey of a 1-channel
  // mask) added into this image's channel at the point, held at limit; with
  // any every sum between 0 and 510 (exclusive) becomes limit.
  Error Copy(const Image& src, const Point& at, int limit, bool any, Channel channel);
  // Pixels of this image with alpha above 0 over other at the point (moved
  // by the clipping) whose alpha there is not 0; total gets the visible
  // pixels of this image. With clamp this image's alpha is lowered to other's.
  int CountVisiblePoints(const Image& other, Point& at, int& total, bool clamp);
  // Pixels of the rectangle (cut to the image) whose alpha is not 0; total
  // gets the rectangle's pixel count.
  int CountVisiblePoints(const Rect& rect, int& total) const;
  // Where the alpha image (from alphaAt, its size) is not 0: this image's
  // alpha becomes 255 where it was set, else that alpha, and its colour
  // src's colour from srcAt.
  Error MixSrcAndAlpha(const Point& at, const Image& src, const Point& srcAt, const Image& alpha,
                       const Point& alphaAt);
  // Colour from src's value (grey byte or mean of the colour bytes; null src:
  // this image): value 255 nearly high, 0 low. Alpha stays.
  Error ColorizePerValue(const Color& high, const Color& low, const Image* src = nullptr);
  Error FillChannel(Channel channel, uchar value);
  // src's channel into this image's channel at the point, or 255 minus it.
  Error CopyChannel(const Point& at, const Image& src, Channel srcChannel, Channel dstChannel, bool invert);
  Error CopyChannel(const Image& src, Channel srcChannel, Channel dstChannel, bool invert) {
    return CopyChannel(Point(0, 0), src, srcChannel, dstChannel, invert);
  }
  // Colour blended over the colour bytes by the alpha image's channel, in
  // single precision; with setAlpha a 4-channel image takes that alpha.
  Error FillWithAlpha(const Color& color, const Image& alpha, Channel alphaChannel, bool setAlpha);
  // Cuts a piece: this 4-channel image takes rgb's colour from rgbRect and an
  // alpha from the key colour's channels of alpha at alphaRect.
  Error CopyRgbAndAlphaFrom(const Image& rgb, const Rect& rgbRect, const Image& alpha, const Rect& alphaRect,
                            const Color& key);
  // The rectangle turned clockwise by a quarter turn into dst (from its
  // top-left; pixels beyond dst are dropped); 0 degrees copies this whole
  // image with CopyTo.
  Error CopyToRotatingQuadrant(const Rect& rect, Image& dst, const class Angle& angle) const;
  // This picture turned clockwise by a quarter-turn angle in its own pixel
  // block, which takes the turned size: 180 degrees swaps the pixels in
  // place, 90 and 270 go through a copy of the pixels that the calling
  // thread keeps for its next turn. Each byte of the block is read and
  // written once, which a turn into a second picture's cold memory would do
  // twice. UnfitError (382), the picture unchanged, for another angle, a
  // picture without 4-byte pixels, a borrowed block or one whose bytes
  // cannot hold the turned size.
  Error TurnOwnPixels(const class Angle& angle);
  // Upside down into dst, red and blue of 4-channel pixels exchanged.
  Error CopyFlipped(Image& dst) const;
  // The parameters' source rows upside down into dst, from column 0.
  Error CopyFlippedRows(Image& dst, const ImgParms& parms) const;

  // ---- end of copies and channel operations ----
  //
  // Filters read neighbouring pixels and so need the whole source before
  // they write; they use their own row buffers.
  //

  // ==== Blur, sharpening and relief ====
  // (members added by the filter code)

  // Code of an operation whose images or arguments do not fit each other (an
  // output or second image of another size or channel count, an area outside
  // the image): nothing is written.
  enum : int { ErrUnfit = 382 };
  static Error UnfitError(const char* operation);
  // ResolveOutput, refusing a given output whose size or channel count differs
  // from this image's: the filters address it with this image's geometry.
  Error ResolveFittingOutput(Image** out, Image*& target, const char* operation);

  // Box blur with running sums: each byte becomes the mean, rounded down, of
  // the size x size box around it, the box cut at the image's borders. size
  // is odd (an even size grows by 1, below 1 counts as 1). channel -1 blurs
  // every byte of the pixel, -2 the three colour bytes, any other value the
  // byte of that Channel. The output may be this image.
  Error FastBlur(int size, int channel, Image** out = nullptr);
  // Blur with a fractional radius: a box of the radius's odd whole size (at
  // least 3), once or, with passes 2, twice; radii below 3 fade the 3 x 3
  // blur with the unblurred picture. A radius of 0 or less does nothing.
  Error Blur(int channel, int passes, Image** out, float radius);
  // Cross-fades the colour bytes towards b (same size and channels) in 12-bit
  // fixed point; factor 0 keeps this image, 1 makes it a copy of b.
  Error Blend(const Image& b, float factor);
  // Unsharp mask from the parameters' sharpening box size (made odd and at
  // least 3, written back), amount, weight curve and channel.
  Error FastUSM(class ImgParms& parms, Image** out = nullptr);
  // Lights and shades the colour bytes of this 3- or 4-channel image over the
  // masks' area, starting at at: light and shadow are weights, mask says how
  // much of the result replaces the picture. The three masks are 1-channel
  // images of one size, and the area must lie inside this image.
  Error Operate(const Point& at, const Image& mask, const Image& light, const Image& shadow,
                const PointF& strength);
  // The relief of a piece: light along the shape's top and left edges,
  // shadow along its bottom and right, offset apart and blurred by radius.
  // The shape is mask (1 channel, rect's size) or, when null, this image's
  // alpha. Returns the first failure of its steps.
  Error Bevel(const Image* mask, const Rect& rect, const Point& offset, const PointF& strength,
              float radius);
  // A new 4-channel image of size plus blur holding a rectangle of the colour,
  // blurred; null without memory. The caller owns it.
  static Image* NewShadow(const ::Size& size, int blur, const Color& color);

  // ---- end of blur, sharpening and relief ----
  //
  // Tone curves map each byte through a 256-entry table built from the
  // curve's points.
  //

  // ==== Curves and splines ====
  // (members added by the curve code)

  // Maps bytes through a table of 256 floats (a CurveTable, Spline.h), each
  // value held to 0..255 and cut to an integer: with channel < 0 the three
  // colour bytes, else the byte at that offset of the pixel.
  Error Curve(const float* table, int channel, Image** out = nullptr);

  // ---- end of curves and splines ----
  //
  // Colour conversions and blends work on whole pixels and read the
  // byte-order flag.
  //

  // ==== Colour models and colour operations ====
  // (members added by the colour code)
  // These work on bytes 0, 1, 2 of each pixel of a 3- or 4-channel image in
  // memory order (their colour roles follow the byte order) and refuse other
  // channel counts with ErrUnfit.
  //
  // Integer HSL (ColorModel.h) in place: bytes 0, 1, 2 become hue, saturation
  // and lightness; ToHSL turns such an image back. Alpha is not touched.
  Error ToHsl();
  Error ToHSL();
  // On an HSL image: multiplies the saturation byte (green's offset) by
  // 1 + the parameters' saturation factor; with a saturation curve and a
  // positive factor, by 1 + the factor x the curve's weight at the byte of
  // red's offset (the lightness of a B,G,R image). Held to 0..255.
  Error SaturateSimple(const class ImgParms& parms);
  // Clears the alpha byte (byte 3) of this 4-channel B,G,R,A image wherever
  // its float hue differs from other's by more than tolerance, or its
  // saturation by more than twice that. Hues are compared straight, not
  // round the circle. Does nothing when other is not a 4-channel image at
  // least this large, or when this image is not a 4-channel one.
  void DiffHuePutAlpha0(const Image& other, float tolerance);
  // Counts every stepX-th pixel of every stepY-th row into nA x nB x nC cells
  // of hist (zeroed first) by HSL, or with lab by CIE Lab; greys, black and
  // white fall into one cell each, and transparent pixels are not counted.
  // Returns the number counted (0 for a null hist or a cell count below 1).
  int HistoQuantizeHsl(int* hist, int nA, int nB, int nC, int stepX, int stepY, bool lab);
  // The centre colour of a cell of that histogram with nH x nS x nL cells;
  // with signedSpace the cells are Lab ones.
  static Hsl HistoCellColor(int cell, int nH, int nS, int nL, bool signedSpace);
  // Gradient map: each pixel takes the palette entry of its lightness
  // ((max + min) >> 1) from the three 256-entry HSL tables, into bytes 0, 1, 2
  // of the output (ResolveOutput).
  Error RemapHSL(const float* hue, const float* saturation, const float* lightness, Image** out);
  // The same with the tables made from the parameters' colour stops.
  Error RemapHSL(const class ImgParms& parms, Image** out);
  // Brightness grey in bytes 0, 1, 2: sqrt(0.241 b0^2 + 0.691 b1^2 + 0.068 b2^2).
  Error MonoByColor();
  // Permutes (modes 1 to 5) or mixes (6 to 10) the three colour bytes; any
  // other mode changes nothing.
  Error SwapRGB(int mode);



  // ---- end of colour models and colour operations ----
  //
  // Blend modes combine a layer image with this one, pixel by pixel.
  //
  //

  // ==== Blend modes ====
  // (members added by the blend-mode code)
  // Blends layer b into this image (the base) in the mode of a blend-mode id
  // (BlendModeId, Blend.h; 21 draws one at random): the mono operation for a
  // 1-channel image, else the colour operation. 404 for an unknown id.
  Error BlendByMode(int mode, class ImgParms* parms, Image* b, Image** out);
  // The colour operations blend bytes 0, 1, 2 of each pixel of a 3- or
  // 4-channel image and never touch byte 3; the mono operations blend the one
  // byte of a 1-channel image. b must have this image's channel count and at
  // least its size, as must a given output; parms is not read. The output
  // follows ResolveOutput and may be this image or b.
  Error BlendMultiply(ImgParms* parms, Image* b, Image** out);
  Error BlendMultiply2(ImgParms* parms, Image* b, Image** out);
  Error BlendScreen(ImgParms* parms, Image* b, Image** out);
  Error BlendOverlay(ImgParms* parms, Image* b, Image** out);
  Error BlendHardLight(ImgParms* parms, Image* b, Image** out);
  Error BlendSoftLight(ImgParms* parms, Image* b, Image** out);
  Error BlendColorDodge(ImgParms* parms, Image* b, Image** out);
  Error BlendColorDodge2(ImgParms* parms, Image* b, Image** out);
  Error BlendSoftDodge(ImgParms* parms, Image* b, Image** out);
  Error BlendInterpolate(ImgParms* parms, Image* b, Image** out);
  Error BlendColorBurn(ImgParms* parms, Image* b, Image** out);
  Error BlendReflect(ImgParms* parms, Image* b, Image** out);
  Error BlendDifference(ImgParms* parms, Image* b, Image** out);
  Error BlendDiffIfBNoZero(ImgParms* parms, Image* b, Image** out);
  Error BlendDarken(ImgParms* parms, Image* b, Image** out);
  Error BlendLighten(ImgParms* parms, Image* b, Image** out);
  Error BlendHardMix(ImgParms* parms, Image* b, Image** out);
  Error BlendHardMixSoft(ImgParms* parms, Image* b, Image** out);
  Error BlendHardMix64(ImgParms* parms, Image* b, Image** out);
  Error BlendTest(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoMultiply(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoMultiply2(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoScreen(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoOverlay(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoHardLight(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoSoftLight(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoColorDodge(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoColorDodge2(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoSoftDodge(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoInterpolate(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoColorBurn(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoReflect(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoDifference(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoDiffIfBNoZero(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoDarken(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoLighten(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoHardMix(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoHardMixSoft(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoHardMix64(ImgParms* parms, Image* b, Image** out);
  Error BlendMonoTest(ImgParms* parms, Image* b, Image** out);
  // Blends the constant colour (c0 with byte 0, c1 with byte 1, c2 with byte 2)
  // into this 3- or 4-channel image in place, weighted by the opacity: each
  // byte becomes (a (255 - t) + m t) >> 8 with t = int(opacity x 255), the
  // opacity held to 0..1. Byte 3 is never touched.
  Error BlendConstMultiply(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstMultiply2(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstScreen(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstOverlay(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstHardLight(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstSoftLight(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstColorDodge(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstColorDodge2(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstSoftDodge(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstInterpolate(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstColorBurn(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstReflect(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstDifference(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstDiffIfBNoZero(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstDarken(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstLighten(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstHardMix(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstHardMixSoft(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstHardMix64(uchar c0, uchar c1, uchar c2, float opacity);
  Error BlendConstTest(uchar c0, uchar c1, uchar c2, float opacity);



  // ---- end of blend modes ----
  //
  // Picture files, buffers and the clipboard go through the image engine.
  //
  //

  // ---- Picture files, buffers and the clipboard ----
  // Loads the picture that the load text names, at the wanted size (see LoadFile); 3 channels when
  // channels is 0. The result becomes the status.
  Image(const String& spec, const ::Size* wanted, int channels, qint64 offset = 0);
  // A spec is a path (with offset: the picture at that offset of the file),
  // or "::container::offset::length", or "::container::x<key>::plain prefix
  // length::offset::length" for an enciphered container. The result is also
  // the status; the source becomes the path read.
  Error Load(const String& spec, const ::Size* wanted = nullptr, qint64 offset = 0, qint64 length = 0);
  // Decodes length bytes at offset of the file (all of it when both are 0),
  // opening it when it is closed.
  Error LoadPart(File& device, const ::Size* wanted, qint64 offset, qint64 length);
  // The most pixels a load into this image decodes, judged from the picture's
  // header before any pixel is decoded: a few bytes of a file can announce
  // gigabytes. A JPEG decoded reduced counts at its reduced size, a picture
  // scaled to cover a wanted size at that size too. More is refused with
  // ErrPictureTooLarge.
  void SetDecodeLimit(qint64 pixels) { decodeLimit = pixels; }
  qint64 DecodeLimit() const { return decodeLimit; }
  // Decodes the bytes; the result is the status, the source becomes empty.
  Error LoadFromBuffer(const ByteArray& bytes, const ::Size* wanted = nullptr);
  // The same from an open device, read from where it stands.
  Error LoadFromDevice(QIODevice& device, const ::Size* wanted = nullptr);
  // The engine's decoding alone: neither status nor source change.
  Error ReadBuffer(const ByteArray& bytes, const ::Size* wanted = nullptr);
  Error WriteBuffer(ByteArray& bytes, const ImgParms& parms);
  // Encodes and writes the bytes at the position of the open file.
  Error WriteToFile(File& file, qint64 position, const ImgParms& parms);
  bool FromClipboard();
  void ToClipboard();

 protected:
  BaseMem* mem = nullptr;
  ImgGeometry geom;
  quint16 flags = 0;
  ::Size nativeSize;
  String source;
  Error status;
  qint64 decodeLimit = PictureDecodeLimit;
  std::atomic<bool> cancelFlag{false};

  // The pixels may have changed: the premultiplied copy is made again. A
  // plain store, so writers on workers may set it; the drawing thread takes
  // it.
  void MarkChanged() const { changed.store(true, std::memory_order_relaxed); }

 private:
  mutable std::atomic<bool> changed{true};
  mutable QImage premultiplied;
  // What the copy was made from.
  mutable const uchar* premultipliedFrom = nullptr;
  mutable int premultipliedStride = 0;
  mutable qint64 premultipliedSize = 0;
};

// A list of images with numbered slots: made with n empty (null) slots, into
// which callers store images by index. It owns what it holds.
class ImageList : public ArrayP<Image> {
 public:
  explicit ImageList(int count = 0);
  // Stores the image in the slot, deleting the one it held.
  void Put(int index, Image* image);
  // Deletes the slot's image and leaves the slot empty.
  void DeleteAt(int index);
};

// Walks the pixels of a region row by row: either one channel's byte or the
// three colour bytes of each pixel.
class ImgCursor {
 public:
  enum : int { ColourChannels = -1 };

  ImgCursor() = default;
  // channel ColourChannels = red, green and blue, and so does a channel the
  // image has no byte for (offset -1); a null image leaves the cursor empty.
  ImgCursor(Image* image, const Point& start, const ::Size& size, Channel channel);
  ImgCursor(Image* image, const Rect& rect, Channel channel);

  // To the first pixel of row r of the region.
  void ToRow(int r);
  void Next() {
    p += step;
    green += step;
    blue += step;
  }

  Image* image = nullptr;
  // The chosen channel's byte, or red with the three colour channels.
  uchar* p = nullptr;
  // Green and blue with the three colour channels; else the same as p.
  uchar* green = nullptr;
  uchar* blue = nullptr;
  int step = 0;
  int width = 0;
  int height = 0;
  Point start;
  // The channel's offset, or -1 for the three colour channels.
  int offset = -1;
};
