/*
 * Resolves null rectangles against the actual images and stores the format.
 */
#include "image/ImgParms.h"

#include "image/Image.h"

// Setters chained after this change only the returned copy.
ImgParms ImgParms::WithFormat(const char* fmt) {
  format = ByteArray(fmt);
  return *this;
}

Rect ImgParms::DstRect(const Image& destination) const { return dst.IsNull() ? destination.GetRect() : dst; }

Rect ImgParms::SrcRect(const Image& sourceImage) const { return src.IsNull() ? sourceImage.GetRect() : src; }
