#pragma once
// For one test: the screens of given sizes in pixels (the first one primary)
// and a given number of millimetres per pixel, put in place of the real ones
// and taken away when the scope ends.

#include <QtCore/QVector>
#include <memory>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/sys/System.h"

namespace testscreen {

class ScreenScope {
 public:
  ScreenScope(const Rect& screen, float mmPerPixel) : ScreenScope(QVector<Rect>{screen}, mmPerPixel) {}
  ScreenScope(const QVector<Rect>& screens, float mmPerPixel)
      : priorMm(RelDim::MmPerPixel()), priorDiagonal(RelDim::DiagonalPixels()) {
    if (!System::Get()) own = std::make_unique<System>();
    Screens& list = System::Get()->ScreenList();
    for (int i = 0; i < list.Count(); ++i) {
      priorFull << list.ScreenRect(i);
      priorAvail << list.AvailScreenRect(i);
    }
    if (priorFull.isEmpty()) {
      priorFull << list.ScreenRect(0);
      priorAvail << list.AvailScreenRect(0);
    }
    list.SetScreens(screens, screens);
    RelDim::SetStaticValues(mmPerPixel, 0);
  }
  ~ScreenScope() {
    RelDim::SetStaticValues(priorMm, priorDiagonal);
    if (!own) System::Get()->ScreenList().SetScreens(priorFull, priorAvail);
  }
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

 private:
  float priorMm;
  float priorDiagonal;
  QVector<Rect> priorFull;
  QVector<Rect> priorAvail;
  std::unique_ptr<System> own;
};

}  // namespace testscreen
