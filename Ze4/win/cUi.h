#pragma once
// The user-interface metrics object: base size and fonts measured on the
// screen or on a reference widget. The controls layer computes the metrics;
// this holds them and publishes itself as the application's.

#include <QtGui/QFont>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/tRect.h"

class QWidget;

class cUi : public Object {
 public:
  cUi();
  ~cUi() override;

  // The widget whose area the metrics are based on; null for the screen.
  QWidget* reference = nullptr;
  // The area measured last.
  Rect area;
  // 0 until the metrics are computed.
  float baseSize = 0;
  QFont fonts[3];
  Color colour;
};
