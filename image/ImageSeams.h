#pragma once
// What the image library reaches above itself: the painter side
// (image/paint) plugs in the scaled and converting draw. It stays null until
// then, and the image library does without, as its line says.

class Image;
class ImgParms;

// How the image library itself reaches ImgEngine::Draw when it must scale or
// convert (Image::Draw, Image::CopyTo): PlugImagePainter
// (image/paint/ImagePaint.h) fills it. Null until then; what would need it
// then fails with Image::UnfitError.
extern void (*gImgScaledDraw)(Image* destination, const Image& source, ImgParms& parms);
