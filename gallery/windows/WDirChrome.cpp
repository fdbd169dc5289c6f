/*
 * Paints no chrome and declines each draw and measure request, which Event then passes to
 * BaseGallery.
 */
#include "gallery/windows/WDir.h"

void WDir::PaintChrome(CmdPaint&) {}

bool WDir::DrawChromeItem(CmdDrawItem&) { return false; }

bool WDir::MeasureItem(QryMeasureItem&) { return false; }
