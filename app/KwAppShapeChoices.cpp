#include <QtCore/QFile>
#include <cmath>

#include "Ze4/sys/Numeric.h"
#include "app/KwApp.h"
#include "app/ShapeRecord.h"

namespace {
// How much more a badly shaped piece counts than a piece count that misses
// the wish: the two errors weigh 6 and 10 - 6.
constexpr int kShapeWeight = 6;
}  // namespace

void KwApp::ShapeList(ArrayR<int>& list, bool hide) {
  // The first three families change places from one installation to
  // another, so that no family is always the one offered first.
  if (DefaultFlag(2, String()))
    list << 0 << 10 << 11;
  else
    list << 10 << 11 << 0;
  list << 15 << 6 << 12 << 1 << 2 << 4 << 5;
  if (!hide) return;
  const String hidden = userOptions.hiddenShapes.GetString();
  for (int i = 0; i < list.Count();) {
    const String letter = GetShapeText(list.At(i), ShapeRecord::KindLetter);
    if (!letter.isEmpty() && hidden.contains(letter))
      list.Remove(i);
    else
      ++i;
  }
}

String KwApp::ShapeIcon(int type) {
  const ShapeRecord shape = ShapeRecord::FromType(type);
  const String name = shape.name.toLower();
  const String resource = String(":/icons/sh_%1.png").arg(name);
  if (QFile::exists(resource)) return resource;
  if (shape.IsGridFamily() && Services().addOnEntrySpec) {
    const String spec = Services().addOnEntrySpec(String("shps"), shape.name, "sh_" + name + ".png");
    if (!spec.isEmpty()) return spec;
  }
  return resource;
}

void KwApp::RowsColsFor(const Rect& rect, const String& piecesText, int& rows, int& cols, Error* error) {
  int n = int(piecesText.ToInt(10));
  if (n < 4) n = 4;
  // An empty rectangle would make every ratio infinite; one pixel keeps the
  // search finite.
  const int width = qMax(1, rect.width);
  const int height = qMax(1, rect.height);
  const float ratio = float(width) / float(height);
  const float r = std::sqrt(float(n) / ratio);
  const int r0 = int(RoundTo(double(r), 1.0));
  const int c0 = int(RoundTo(double(float(n) / r), 1.0));
  float best = 9999.0f;
  rows = 0;
  cols = 0;
  for (int i = r0 - 1; i <= r0 + 1; ++i) {
    for (int j = c0 - 1; j <= c0 + 1; ++j) {
      // Extreme aspect ratios put 0 or fewer rows or columns among the
      // candidates; the grid needs at least one of each.
      if (i < 1 || j < 1) continue;
      const int h = int(float(height) / float(i));
      const int w = int(float(width) / float(j));
      const float e1 = std::fabs(1.0f - float(i) * float(j) / float(n));
      const float e2 = h > 0 ? std::fabs(1.0f - float(w) / float(h)) : 9999.0f;
      const float score = e2 * kShapeWeight + e1 * (10 - kShapeWeight);
      if (score < best) {
        best = score;
        rows = i;
        cols = j;
      }
    }
  }
  rows = qMax(1, rows);
  cols = qMax(1, cols);
  if (error) {
    const int pieceWidth = width / cols;
    const int pieceHeight = height / rows;
    if (pieceWidth < 10 || pieceHeight < 10) *error = Error(ErrPiecesTooSmall, String());
  }
}
