#include "image/QtImgEngine.h"

#include "image/Image.h"

namespace {
// Constant-initialised, so it exists before any code runs, the constructors
// of other globals included.
QtImgEngine theEngine;
}  // namespace

ImgEngine* gImgEngine = &theEngine;

int QtImgEngine::RowAlignment(int, int, int) { return 4; }

void QtImgEngine::AfterAlloc(Image* image, const ImgGeometry& geometry) {
  if (geometry.channels > 3) image->SetBgr(true);
}
