/*
 * Computes the pixel sizes, fonts and line width of the user interface from the first screen,
 * once, when a size is first asked for. Size and Scaled both run through Update, so callers need
 * no set-up call, but code that reads the fields directly must call Update first.
 */
#include "Ze4/win/controls/cUi.h"

#include <algorithm>
#include <cmath>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/sys/Screens.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"

namespace {
Rect FirstScreen() {
  if (System* system = System::Get()) return system->ScreenRect(0);
  Screens screens;
  return screens.ScreenRect(0);
}

float ShortSideShare(const Rect& reference, float fraction, float minMm) {
  ScreenMetric metric;
  metric.Init(reference, -fraction);
  metric.SetMinMm(minMm);
  return metric.Pixels();
}

// Qt refuses a pixel size below 1, and a coarse screen can give one.
QFont FontOfPixels(float pixels) {
  QFont font;
  // The finite test keeps infinity out of the int conversion, which would be undefined. The
  // fraction is cut off: 16.9 gives 16, 0.8 gives 1.
  font.setPixelSize(pixels >= 1 && std::isfinite(pixels) ? int(pixels) : 1);
  font.setWeight(QFont::Normal);
  return font;
}
}  // namespace

cUi::cUi() {
  if (Application* app = Application::Get()) app->SetUi(this);
}

// The application must not keep a pointer to a metrics object that is gone.
cUi::~cUi() {
  Application* app = Application::Get();
  if (app && app->Ui() == this) app->SetUi(nullptr);
}

void cUi::Update() {
  // A non-zero base size doubles as the mark that the work is done.
  if (baseSize != 0) return;
  area = FirstScreen();
  baseSize = ShortSideShare(area, 0.16666667f, 10);
  smallBaseSize = ShortSideShare(area, 0.14285715f, 8);
  fonts[0] = FontOfPixels(baseSize / 2);
  fonts[1] = FontOfPixels(baseSize / 3);
  fonts[2] = FontOfPixels(baseSize / 3.75f);
  ScreenMetric line;
  line.Init(area, 0);
  line.SetMinMm(0.3f);
  lineWidth = std::max(1.0f, line.Pixels());
}

float cUi::Size(int which) {
  Update();
  if (which == 0) return baseSize;
  return which == -1 ? smallBaseSize : 0;
}

float cUi::Scaled(float factor) { return Size(0) * factor; }
