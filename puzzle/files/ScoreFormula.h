#pragma once
// The points of a game: links made, weighted by the size of the puzzle, its
// shape and its level, less time, drops and helps. The steps keep the single
// and double precision that the rankings' points were always computed in,
// so a game gives the same points on every machine, to the last digit.

#include "Ze4/sys/tPoint.h"

class PuzHeader;
class ScoreRecord;

class ScoreFormula {
 public:
  static constexpr float Exponent = 1.37f;
  static constexpr float NoRotationFactor = 1.0f / 3.0f;
  static constexpr float BlackWhiteFactor = 1.75f;
  static constexpr float MysteryFactor = 1.25f;
  static constexpr float TimeBase = -10.0f;
  static constexpr float TimePerLink = -0.05f;
  static constexpr float CarriedCoefficient = -0.07f;
  static constexpr float ColourCoefficient = -0.075f;
  static constexpr float DropCoefficient = -0.001f;

  // The factor of a piece-shape type; 1 for types without one.
  static float ShapeFactor(int shapeType);

  // Set up from the grid (x columns, y rows) of the current level and the
  // header's shape, rotation, colour and mystery settings.
  void Setup(const Point& grid, const PuzHeader& header);
  void Setup(const Point& grid, int shapeType, bool noRotation, bool blackWhite, bool mystery);
  // The points of the record's counters.
  int Points(const ScoreRecord& record) const;

  Point grid;
  float B = 0;  // base points
  float P = 0;  // links to the power of the exponent
  float T = 0;  // points per second of play
  float R = 0;  // help coefficient
  float M = DropCoefficient;
  float S = 1;  // shape factor
  float F = 1;  // level factor
};
