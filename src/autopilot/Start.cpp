/*
 * Turns an aircraft's present state into the grid point, height, heading and tick a route can
 * begin from, and counts the cells left from there. On a grid point MakeStart takes the aircraft
 * as it stands; between two points it first flies out the rest of the cell step by step. CellsToGo
 * reads the result and treats these two cases differently.
 */
#include "autopilot/Start.h"

#include <algorithm>
#include <climits>

#include "sim/Airplane.h"
#include "sim/Airport.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"

namespace autopilot {

// Each false return comes after s was reset, sometimes partly filled, so s is of use only on true.
bool MakeStart(const TAirplane& a, std::int32_t now, TStart& s) {
  const TRadar& r = *a.Radar;
  s = TStart{};
  s.Period = a.MoveTicker.Period();
  // Ticks since the blip last moved: the next step comes when they reach the period.
  const std::int32_t sinceMove = a.MoveTicker.Counter();
  // With a period of 20 and a counter of 15 the next step is 5 ticks off; at least 1, even if the
  // counter has reached the period.
  s.FirstStepDelay = std::max<std::int32_t>(1, s.Period - sinceMove);
  s.GridPointsPassed = a.GridPointsPassed;
  s.RouteLength = a.Plan ? a.Plan->RouteLength : 1000;
  s.DelayNow = a.Delay;
  s.Climbing = a.Plan && dynamic_cast<const TAirport*>(a.Plan->Origin) != nullptr;
  const bool onGrid = a.Position.x % r.CellWidth == 0 && a.Position.y % r.CellHeight == 0;
  switch (a.State) {
    case Waiting:
      if (!onGrid) return false;
      s.Kind = skGround;
      s.X = a.Position.x / r.CellWidth;
      s.Y = a.Position.y / r.CellHeight;
      s.HIn = a.Heading;
      s.FixedHOut = a.Heading;
      s.Feet = 0;
      s.Tick = now;
      s.AirborneFrom = now;
      s.Current = TSample{std::int16_t(a.Position.x), std::int16_t(a.Position.y), 0};
      return true;
    case Spawning:
      if (!onGrid || a.Level == 0) return false;
      s.Kind = skOnGrid;
      s.X = a.Position.x / r.CellWidth;
      s.Y = a.Position.y / r.CellHeight;
      s.HIn = a.Heading;
      s.FixedHOut = a.Heading;
      s.Feet = AltitudeToFeet(a.Level);
      // It enters at the end of the tick on which its countdown on the strip runs out.
      s.Tick = now + std::max<std::int32_t>(1, a.SpawnTime);
      s.AirborneFrom = s.Tick;
      s.Current = TSample{std::int16_t(a.Position.x), std::int16_t(a.Position.y), std::int16_t(s.Feet)};
      return true;
    case Airborne:
      // Far in the past, as it flies already; half of INT_MIN leaves room for subtraction without
      // overflow.
      s.AirborneFrom = INT_MIN / 2;
      s.Current = TSample{std::int16_t(a.Position.x), std::int16_t(a.Position.y), std::int16_t(a.AltitudeFeet)};
      if (onGrid) {
        s.Kind = skOnGrid;
        s.X = a.Position.x / r.CellWidth;
        s.Y = a.Position.y / r.CellHeight;
        s.HIn = a.Heading;
        s.FixedHOut = a.Heading;
        s.Feet = a.AltitudeFeet;
        s.Tick = now;
        return true;
      }
      {
        // Between grid points: the cell under way is flown as cleared; the route starts
        // at the grid point ahead.
        const THeadingStep d = HeadingStep(a.Heading);
        // Stays 0 when none of the next ten steps lands on the grid in both coordinates; then
        // there is no point to start from.
        int rest = 0;
        for (int k = 1; k <= 10; ++k) {
          const int x = a.Position.x + k * r.StepX * d.dx, y = a.Position.y + k * r.StepY * d.dy;
          if (x % r.CellWidth == 0 && y % r.CellHeight == 0) {
            rest = k;
            break;
          }
        }
        if (rest == 0) return false;
        s.Kind = skBetween;
        const int target = AltitudeToFeet(a.TargetLevel);
        int feet = a.AltitudeFeet;
        for (int k = 1; k <= rest; ++k) {
          feet = StepFeet(feet, target);
          s.Prefix.push_back(TSample{std::int16_t(a.Position.x + k * r.StepX * d.dx),
                                     std::int16_t(a.Position.y + k * r.StepY * d.dy), std::int16_t(feet)});
        }
        s.X = (a.Position.x + rest * r.StepX * d.dx) / r.CellWidth;
        s.Y = (a.Position.y + rest * r.StepY * d.dy) / r.CellHeight;
        s.HIn = a.Heading;
        s.FixedHOut = -1;
        s.Feet = feet;
        // Needs FirstStepDelay before it is overwritten below. With a first step in 5 ticks, a
        // period of 20 and 3 steps to go, the point is reached at now + 5 + 2 * 20 = now + 45.
        s.Tick = now + s.FirstStepDelay + (rest - 1) * s.Period;
        s.PrefixFirstStep = now + s.FirstStepDelay;
        s.FirstStepDelay = s.Period;
        s.GridPointsPassed = a.GridPointsPassed + 1;
        // A cell is ten steps: with 3 to go, the point behind lies 7 steps back.
        s.LastGridPoint = TLocation{(a.Position.x - (10 - rest) * r.StepX * d.dx) / r.CellWidth,
                                    (a.Position.y - (10 - rest) * r.StepY * d.dy) / r.CellHeight};
        return true;
      }
    default:
      return false;
  }
}

// Between grid points the distance is asked at the point ahead. Otherwise the heading forces the
// next cell, which counts as 1 on top of the distance from its end: 6 there gives 7. Points off
// the grid and a distance of 255 give 40.
int CellsToGo(const TStart& st, const TGoalInfo& goal) {
  if (st.Kind == skBetween) {
    if (st.X < 0 || st.Y < 0 || st.X >= GridSize || st.Y >= GridSize) return 40;
    const int d = goal.DistAt(st.X, st.Y, st.HIn);
    return d == 255 ? 40 : d;
  }
  const int h = st.FixedHOut >= 0 ? st.FixedHOut : st.HIn;
  const THeadingStep s = HeadingStep(THeading(h));
  const int x = st.X + s.dx, y = st.Y + s.dy;
  if (x < 0 || y < 0 || x >= GridSize || y >= GridSize) return 40;
  if (goal.Landing && x == goal.X && y == goal.Y) return 1;
  if (!goal.Landing && x == goal.X && y == goal.Y) return 1;
  const int d = goal.DistAt(x, y, h);
  return d == 255 ? 40 : 1 + d;
}

}  // namespace autopilot
