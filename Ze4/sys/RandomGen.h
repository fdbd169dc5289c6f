#pragma once
// The framework's random generator: Marsaglia's multiply-with-carry pair.
// Every puzzle rebuilds its piece shapes from a stored seed with its own
// generator, so the arithmetic below is part of what a puzzle file means:
// a changed step, constant or rounding gives every stored puzzle new shapes.

#include <QtCore/QtGlobal>

class RandomGen {
 public:
  RandomGen() = default;

  // Starts the sequence again from seed: w takes the seed, z its start value.
  // A seed of 0 leaves w at 0 for good; the values then come from z alone.
  void Seed(quint32 seed);
  // One step of both halves.
  quint32 Next();
  // In the open interval (0, 1).
  double Uniform();
  // A standard normal value (Box-Muller).
  double Gauss();
  // trunc(Uniform x n): 0..n-1 for n >= 1, always 0 for n = 0, -(|n|-1)..0
  // for n < 0. Scaling a uniform value, not Next() % n, is what stored
  // puzzles were made with.
  int Int(int n);
  // lo..hi with both ends included, whichever order a and b come in.
  int Range(int a, int b);
  double Real(double a, double b);
  // withZero: -1, 0 or 1; else -1 or 1.
  int Sign(bool withZero);

  quint32 Draws() const { return draws; }
  // The same state: both give the same values from here on.
  bool operator==(const RandomGen& o) const { return w == o.w && z == o.z && zStart == o.zStart && draws == o.draws; }

 private:
  quint32 w = 7742343;
  quint32 z = 1283;
  quint32 zStart = 1283;
  quint32 draws = 0;
};
