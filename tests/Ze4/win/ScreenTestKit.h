#pragma once
// For one test: a first screen of a given size in pixels and a given number
// of millimetres per pixel, put in place of the real ones and taken away
// when the scope ends.

#include <memory>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/sys/System.h"

namespace testscreen {

class ScreenScope {
 public:
  ScreenScope(const Rect& screen, float mmPerPixel)
      : priorMm(RelDim::MmPerPixel()), priorDiagonal(RelDim::DiagonalPixels()) {
    if (!System::Get()) own = std::make_unique<System>();
    priorFull = System::Get()->ScreenList().ScreenRect(0);
    priorAvail = System::Get()->ScreenList().AvailScreenRect(0);
    System::Get()->ScreenList().SetScreens({screen}, {screen});
    RelDim::SetStaticValues(mmPerPixel, 0);
  }
  ~ScreenScope() {
    RelDim::SetStaticValues(priorMm, priorDiagonal);
    if (!own) System::Get()->ScreenList().SetScreens({priorFull}, {priorAvail});
  }
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

 private:
  float priorMm;
  float priorDiagonal;
  Rect priorFull;
  Rect priorAvail;
  std::unique_ptr<System> own;
};

}  // namespace testscreen
