/*
 * Turns a wished piece count into rows and columns of nearly square cells.
 */
#include <cmath>

#include "app/KwApp.h"

void KwApp::ChoosePieceGrid(const Rect& image, const String& countText, int& rows, int& cols, Error* error) {
  const int count = qMax(4, countText.trimmed().toInt());
  const double width = qMax(1, image.width);
  const double height = qMax(1, image.height);
  // Square-ish cells: columns over rows close to the picture's aspect ratio.
  cols = qMax(1, int(std::lround(std::sqrt(double(count) * width / height))));
  // 100 pieces on 1600 x 900 give 13 columns, then 8 rows: 104 pieces, not 100.
  rows = qMax(1, int(std::lround(double(count) / double(cols))));
  if (error && (width / cols < 10.0 || height / rows < 10.0))
    *error = Error(ErrPiecesTooSmall, String("%1 x %2 pieces").arg(rows).arg(cols));
}
