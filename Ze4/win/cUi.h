#pragma once
// The user-interface metrics object: a base size in pixels taken from the
// first screen, so that controls, graphic menus and symbols have the same
// physical size on every display, and the three fonts that go with it. It
// publishes itself as the application's.

#include <QtGui/QFont>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/tRect.h"

class QWidget;

class cUi : public Object {
 public:
  cUi();
  ~cUi() override;

  // Measures the first screen on the first call; the metrics are kept from
  // then on.
  void Update();
  // which 0: the base size; -1: the smaller base size; any other 0.
  float Size(int which);
  // The base size times factor: the way every physical size is given.
  float Scaled(float factor);

  // The widget whose area the metrics are based on; null for the screen.
  QWidget* reference = nullptr;
  // The area measured last.
  Rect area;
  // 0 until the metrics are computed.
  float baseSize = 0;
  float smallBaseSize = 0;
  // Large, medium and small: half, a third and 1/3.75 of the base size.
  QFont fonts[3];
  // 0.3 mm, at least one pixel.
  float lineWidth = 1;
  Color colour;
};
