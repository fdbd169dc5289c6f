#include "image/Spline.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

void AddZeros(arrFloat& array, int count) {
  for (int i = 0; i < count; ++i) array.Add(0.0f);
}

// The first and last x of a table are cut to whole numbers; a value no int can
// hold would make the conversion undefined, so it is held to a range that
// still gives an absurd table size, which CurveTable refuses.
int WholeX(float x) {
  if (!(x > -1.0e9f)) return -1000000000;
  if (!(x < 1.0e9f)) return 1000000000;
  return int(x);
}

// Tables above this many entries are refused: byte curves need 256, and a
// point far out would otherwise ask for gigabytes.
const qint64 MaxTableEntries = qint64(1) << 24;

void AddPairs(SPLine& spline, const arrFloat& points) {
  const int pairs = points.Count() / 2;
  for (int k = 0; k < pairs; ++k) {
    const float px = points.at(2 * k);
    const float py = points.at(2 * k + 1);
    if (k > 0 && px == points.at(2 * k - 2) && py == points.at(2 * k - 1)) continue;
    spline.AddPoint(px, py);
  }
}

}  // namespace

void SPLine::AddPoint(float px, float py) { Add(PointF(px, py)); }

void SPLine::Prepare() {
  const int n = Count();
  // A second call starts afresh rather than grow the arrays past the points.
  h.RemoveAll();
  M.RemoveAll();
  ys.RemoveAll();
  xs.RemoveAll();
  AddZeros(h, n);
  AddZeros(M, n);
  AddZeros(ys, n);
  AddZeros(xs, n);
  for (int i = 0; i < n; ++i) {
    xs.At(i) = At(i).x;
    ys.At(i) = At(i).y;
  }
  for (int i = 1; i < n; ++i) h.At(i) = xs[i] - xs[i - 1];
  if (n > 2) {
    arrFloat sub, main, super;
    AddZeros(sub, n - 1);
    AddZeros(main, n - 1);
    AddZeros(super, n - 1);
    for (int k = 1; k <= n - 2; ++k) {
      main.At(k) = (h[k] + h[k + 1]) / 3;
      super.At(k) = h[k + 1] / 6;
      sub.At(k) = h[k] / 6;
      M.At(k) = (ys[k + 1] - ys[k]) / h[k + 1] - (ys[k] - ys[k - 1]) / h[k];
    }
    SolveTridiagonal(sub, main, super, M, n - 2);
  }
  ready = true;
}

float SPLine::ValueAt(int i, float px) {
  if (!ready) Prepare();
  if (i < 1 || i >= xs.Count()) return 0;
  const float hi = h[i];
  const float t = hi * (px - xs[i - 1]) / hi;
  const float b = hi - t;
  const float p = ((-M[i - 1] / 6) * (b + hi) * t + ys[i - 1]) * b;
  const float q = ((-M[i] / 6) * (t + hi) * b + ys[i]) * t;
  return (p + q) / hi;
}

float SPLine::Sample(float v, float px) const {
  if (!perX) return v;
  return px == 0 ? 0.0f : v / px;
}

int SPLine::FillTable(float* table, int count, float lo, float hi) {
  return Fill(table, count, lo, hi, false);
}

int SPLine::Fill(float* table, int count, float lo, float hi, bool toCount) {
  if (!ready) Prepare();
  const int n = xs.Count();
  int i = 0;
  float v = 0;
  for (int j = 1; j < n && i < count; ++j) {
    for (float e = j == 1 ? 0.0f : 1.0f; e <= h[j] && i < count; e += 1.0f) {
      const float px = xs[j - 1] + e;
      v = ValueAt(j, px);
      if (lo < hi) {
        const float capped = std::min(v, hi);
        v = lo >= capped ? lo : capped;
      }
      table[i++] = Sample(v, px);
    }
  }
  const float last = n > 0 ? xs[n - 1] : -1.0f;
  while (i < count && (toCount || i <= last)) {
    table[i] = Sample(v, float(i));
    ++i;
  }
  return i;
}

bool SPLine::AddPoints(arrPointF& out, float step) {
  if (!(step > 0) || !std::isfinite(step)) return false;
  if (!ready) Prepare();
  for (int j = 1; j < xs.Count(); ++j) {
    if (!std::isfinite(h[j])) continue;
    // A counter rather than a running sum, so that a long interval cannot
    // stall once e is too large to grow by the step.
    for (qint64 k = j == 1 ? 0 : 1;; ++k) {
      const float e = float(k) * step;
      if (!(e <= h[j])) break;
      const float px = xs[j - 1] + e;
      out.Add(PointF(px, ValueAt(j, px)));
    }
  }
  return true;
}

void SolveTridiagonal(arrFloat& sub, arrFloat& main, arrFloat& super, arrFloat& rhs, int m) {
  if (m < 1 || sub.Count() <= m || main.Count() <= m || super.Count() <= m || rhs.Count() <= m)
    return;
  for (int i = 2; i <= m; ++i) {
    sub.At(i) = sub[i] / main[i - 1];
    main.At(i) = main[i] - sub[i] * super[i - 1];
    rhs.At(i) = rhs[i] - sub[i] * rhs[i - 1];
  }
  rhs.At(m) = rhs[m] / main[m];
  for (int i = m - 1; i >= 1; --i) rhs.At(i) = (rhs[i] - super[i] * rhs[i + 1]) / main[i];
}

float* CurveTable(const arrFloat& points, bool perX, float lo, float hi) {
  SPLine spline;
  AddPairs(spline, points);
  spline.SetPerX(perX);
  const int pairs = points.Count() / 2;
  qint64 size = 256;
  if (pairs > 0) {
    const qint64 first = WholeX(points.at(0));
    const qint64 last = WholeX(points.at(2 * (pairs - 1)));
    size = std::max<qint64>(256, last - first + 1);
  }
  if (size > MaxTableEntries) return nullptr;
  float* table = new (std::nothrow) float[size_t(size)];
  if (!table) return nullptr;
  // Every entry is written: entries past the curve's end repeat its last value
  // rather than hold whatever the heap left there.
  spline.Fill(table, int(size), lo, hi, true);
  return table;
}

void CurvePoints(const arrFloat& points, arrPointF& out) {
  SPLine spline;
  AddPairs(spline, points);
  out.RemoveAll();
  spline.AddPoints(out, 1.0f);
}

float* ComplementTable(const float* table, int count, float value) {
  if (!table || count <= 0) return nullptr;
  float* out = new (std::nothrow) float[size_t(count)];
  if (!out) return nullptr;
  for (int i = 0; i < count; ++i) out[i] = value - table[i];
  return out;
}
