#pragma once
// The colour histogram of a picture on an HSL grid, its cells ordered from
// the least to the most frequent. Every cell is an entry, empty ones too;
// cells of equal count keep their cell order, so that the same picture
// always gives the same order.

#include <vector>

#include "Ze4/sys/Color.h"

class Image;

class HslHistogram {
 public:
  struct Cell {
    Hsl color;
    int count = 0;
  };

  // Empty: no cells.
  HslHistogram() = default;
  // Counts every stepX-th pixel of every stepY-th row into nH x nS x nL
  // cells; transparent pixels are not counted.
  HslHistogram(Image& image, int nH, int nS, int nL, int stepX = 1, int stepY = 1);

  // Replaces the histogram by that of the image. Cell counts below 1, or
  // more cells than an int counts, leave it empty.
  void Build(Image& image, int nH, int nS, int nL, int stepX = 1, int stepY = 1);

  // The number of cells: nH x nS x nL once built, 0 when empty.
  int Count() const { return int(order.size()); }
  // The centre colour and the pixel count of the cell at that position of
  // the order; an empty cell outside 0..Count()-1.
  Cell Entry(int position) const;
  // The centre colour alone.
  Hsl At(int position) const { return Entry(position).color; }
  // The pixels counted.
  int Total() const { return total; }

 private:
  int nH = 0, nS = 0, nL = 0;
  int total = 0;
  std::vector<int> counts;
  // Cell indexes, by count rising.
  std::vector<int> order;
};
