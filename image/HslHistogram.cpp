/*
 * Counts a picture's pixels into HSL cells and sorts the cell indexes rather than the counts, so
 * that a position in the order leads through its index to both the count and the centre colour,
 * which is worked out on request.
 */
#include "image/HslHistogram.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "image/Image.h"

HslHistogram::HslHistogram(Image& image, int nH, int nS, int nL, int stepX, int stepY) {
  Build(image, nH, nS, nL, stepX, stepY);
}

void HslHistogram::Build(Image& image, int h, int s, int l, int stepX, int stepY) {
  *this = HslHistogram();
  // The old contents are already gone, so a refused size leaves Count() at 0.
  if (h < 1 || s < 1 || l < 1) return;
  const qint64 cells = qint64(h) * s * l;
  if (cells > std::numeric_limits<int>::max()) return;
  nH = h;
  nS = s;
  nL = l;
  counts.assign(size_t(cells), 0);
  total = image.HistoQuantizeHsl(counts.data(), nH, nS, nL, stepX, stepY, false);
  order.resize(size_t(cells));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return counts[size_t(a)] < counts[size_t(b)]; });
}

HslHistogram::Cell HslHistogram::Entry(int position) const {
  Cell cell;
  if (position < 0 || position >= Count()) return cell;
  const int index = order[size_t(position)];
  cell.color = Image::HistoCellColor(index, nH, nS, nL, false);
  cell.count = counts[size_t(index)];
  return cell;
}
