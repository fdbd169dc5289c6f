// texmake: draws the game's texture files, grey tiles that a background
// colours with its two colours.
//
//   texmake <out-folder>
//
// Writes tex_1.png to tex_4.png, each 256 pixels square and seamless (every
// pattern repeats with the tile's period). The drawing is fixed, so every
// build makes the same files.

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

const int kSize = 256;
const double kPi = 3.14159265358979323846;

// A small fixed generator (xorshift), so the files do not depend on the
// standard library's distributions.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }

 private:
  uint32_t state;
};

// A periodic value noise: a lattice of random values, smoothly interpolated,
// wrapping at the tile's edge.
class Lattice {
 public:
  Lattice(int cells, uint32_t seed) : cells(cells), values(size_t(cells * cells)) {
    Noise noise(seed);
    for (double& v : values) v = noise.Unit();
  }
  double At(double x, double y) const {
    const double fx = x * cells / kSize, fy = y * cells / kSize;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double tx = Smooth(fx - x0), ty = Smooth(fy - y0);
    const double a = Get(x0, y0), b = Get(x0 + 1, y0), c = Get(x0, y0 + 1), d = Get(x0 + 1, y0 + 1);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
  }

 private:
  static double Smooth(double t) { return t * t * (3 - 2 * t); }
  double Get(int x, int y) const {
    x = ((x % cells) + cells) % cells;
    y = ((y % cells) + cells) % cells;
    return values[size_t(y * cells + x)];
  }
  int cells;
  std::vector<double> values;
};

int Grey(double v) { return v < 0 ? 0 : v > 255 ? 255 : int(v); }

bool Write(const QString& folder, const char* name, const std::function<double(int, int)>& shade) {
  QImage tile(kSize, kSize, QImage::Format_Grayscale8);
  for (int y = 0; y < kSize; ++y) {
    uchar* row = tile.scanLine(y);
    for (int x = 0; x < kSize; ++x) row[x] = uchar(Grey(shade(x, y)));
  }
  const QString path = QDir(folder).filePath(QString::fromLatin1(name));
  if (!tile.save(path, "PNG")) {
    std::fprintf(stderr, "texmake: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: texmake <out-folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "texmake: cannot make %s\n", argv[1]);
    return 1;
  }
  const Lattice coarse(8, 11), fine(64, 23), grain(128, 37);
  bool ok = true;
  // Canvas: a weave of threads over and under each other.
  ok &= Write(folder, "tex_1.png", [&](int x, int y) {
    const double u = std::sin(2 * kPi * x * 32 / kSize), v = std::sin(2 * kPi * y * 32 / kSize);
    const bool over = ((x * 32 / kSize) + (y * 32 / kSize)) % 2 == 0;
    const double thread = over ? std::fabs(v) : std::fabs(u);
    return 110 + 70 * thread + 40 * (fine.At(x, y) - 0.5);
  });
  // Paper: soft clouds with a fine fibre.
  ok &= Write(folder, "tex_2.png", [&](int x, int y) {
    return 128 + 70 * (coarse.At(x, y) - 0.5) + 45 * (grain.At(x, y) - 0.5);
  });
  // Marbling: bands bent by a slow noise.
  ok &= Write(folder, "tex_3.png", [&](int x, int y) {
    const double bend = 3 * coarse.At(x, y);
    const double ring = std::sin(2 * kPi * (4.0 * y / kSize + bend));
    return 128 + 60 * ring + 30 * (grain.At(x, y * 0.25) - 0.5);
  });
  // Brushed metal: long horizontal streaks.
  ok &= Write(folder, "tex_4.png", [&](int x, int y) {
    return 128 + 50 * (grain.At(x * 0.03125, y) - 0.5) + 30 * (fine.At(x, y) - 0.5);
  });
  return ok ? 0 : 1;
}
