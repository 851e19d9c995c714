#pragma once
// One cell of a route as the aircraft flies it, step by step, and the ticks in which
// it comes into conflict with another aircraft's track. The search weighs every cell
// it tries with these; a track is made of them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "autopilot/RoutePlanner.h"

namespace autopilot {

// A grid cell in scope units, and one step of a blip across it.
constexpr int CellW = 30, CellH = 20, StepX = 3, StepY = 2;

inline bool Interior(int x, int y) { return x > 0 && y > 0 && x < GridSize - 1 && y < GridSize - 1; }
inline bool InGrid(int x, int y) { return x >= 0 && y >= 0 && x < GridSize && y < GridSize; }

// One cell of a route as the aircraft flies it: where it is at the end of each tick.
struct TEdge {
  std::int32_t Step1 = 0;  // tick of the first step
  int Period = 20;
  TSample C[11];           // C[0] at the grid point, C[j] after step j
  std::int32_t W0 = 0, W1 = 0;  // ticks looked at
};

inline void MakeEdge(TEdge& e, int x, int y, int feet, THeading h, int targetFeet, std::int32_t step1, int period) {
  const THeadingStep d = HeadingStep(h);
  e.Step1 = step1;
  e.Period = period;
  e.C[0] = TSample{std::int16_t(x * CellW), std::int16_t(y * CellH), std::int16_t(feet)};
  int f = feet;
  for (int j = 1; j <= 10; ++j) {
    f = StepFeet(f, targetFeet);
    e.C[j] = TSample{std::int16_t(x * CellW + j * StepX * d.dx), std::int16_t(y * CellH + j * StepY * d.dy),
                     std::int16_t(f)};
  }
}

// Whether two aircraft at these places are in conflict; `near` is set when they are
// within a whisker of each other.
inline bool InConflict(const TSample& a, const TSample& b, bool* near) {
  const int df = std::abs(a.Feet - b.Feet);
  if (df >= 1000) return false;
  const int dx = a.X - b.X, dy = a.Y - b.Y;
  const int d2 = dx * dx + dy * dy;
  // The game truncates the root: "less than 60" is a square below 3600.
  if (d2 >= 3600) return false;
  if (near && d2 < 400 && df < 300) *near = true;
  return true;
}

// Ticks of conflict between one cell of a candidate route and a track, within the
// cell's ticks looked at.
int EdgeConflictTicks(const TEdge& e, const TTrack& tr, bool& near);

}  // namespace autopilot
