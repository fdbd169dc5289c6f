#pragma once
// The painter side of the image library: ImgEngine::Draw, DrawPart and
// DrawRotated and the Image members that draw with a Painter live here
// (library ze4_image_paint), because the image library itself must not reach
// the window layer.

// Lets the image library scale and convert through ImgEngine::Draw
// (gImgScaledDraw). Linking this library's drawing in plugs it already; the
// application calls this at start so that it holds whatever the linker kept.
void PlugImagePainter();
