#pragma once
// The autopilot's planner: what it knows of the map, the storm and the routes in
// force, and the search that finds a route for one aircraft around them.
//
// A route is a chain of grid points. From each one the aircraft flies one cell in a
// heading at most 45 degrees off the heading it came in with, climbing or descending
// at most 1000 feet on the way (a level change takes exactly the ten steps of one
// cell, so every grid point is reached at a whole thousand feet). A route ends with
// a hand-off (the destination fix at 4000 feet, heading out) or a landing (from the
// approach point at 1000 feet, cleared to land in the last cell).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Heading.h"
#include "base/Location.h"

class TRadar;
class TRoot;
class TCity;

namespace autopilot {

constexpr int GridSize = 21;
constexpr std::int32_t Never = INT32_MAX;

// Feet after one step towards a target, 100 feet a step.
inline int StepFeet(int feet, int target) {
  if (feet < target) return feet + 100;
  if (feet > target) return feet - 100;
  return feet;
}

struct TSample {
  std::int16_t X = 0, Y = 0, Feet = 0;  // scope units and feet
};

// Where one aircraft will be at the end of every tick.
struct TTrack {
  int Owner = 0;                 // letter slot
  std::int32_t From = 0;         // first tick at whose end it is airborne
  std::int32_t FirstStep = 0;    // tick of its first move step
  std::int32_t Until = Never;    // first tick at whose end it has gone (landed, handed off)
  int Period = 20;
  std::vector<TSample> S;        // S[0] before the first step, S[i] after step i

  std::int32_t StepTick(std::size_t i) const { return FirstStep + std::int32_t(i - 1) * Period; }
  bool At(std::int32_t tick, TSample& out) const;
  // Index of the sample in force at a tick (the tick must lie in [From, Until)).
  std::size_t IndexAt(std::int32_t tick) const {
    if (tick < FirstStep) return 0;
    const std::size_t i = std::size_t((tick - FirstStep) / Period) + 1;
    return i < S.size() ? i : S.size() - 1;
  }
};

// Ticks from `from` on at whose end the two tracks are in conflict (both airborne,
// less than 1000 feet and less than 60 scope units apart); `nearCollision` when they
// come close to the same point at the same height.
int TracksInConflict(const TTrack& a, const TTrack& b, std::int32_t from, bool* nearCollision = nullptr,
                     std::int32_t to = Never);

struct TGoalInfo {
  bool Landing = false;
  int X = 0, Y = 0;        // the fix, or the airport, in grid cells
  int AX = 0, AY = 0;      // the approach point (landing)
  THeading Land = 0;       // heading from the approach point onto the airport
  const TCity* City = nullptr;
  bool OutboundFrom[8] = {};  // exit: headings in which the aircraft may reach the fix
  std::vector<std::uint8_t> Dist;  // cells still to fly from [x][y][heading in], 255 none
  int DistAt(int x, int y, int h) const { return Dist[std::size_t((x * GridSize + y) * 8 + h)]; }
};

// The scope's fixed content as the planner uses it.
class TMapModel {
 public:
  void Build(const TRadar& radar);
  const TGoalInfo* Goal(const TRoot* destination);
  bool Mountain(int x, int y) const { return (Flags[x][y] & 512) != 0; }
  bool NearEntry(int x, int y) const { return NearEntry_[x][y]; }
  // Grid cells of the airports.
  std::vector<TLocation> Airports;

  std::string Name;
  std::int32_t Flags[GridSize][GridSize] = {};

 private:
  void ComputeDistances(TGoalInfo& g) const;
  const TRadar* radar_ = nullptr;
  bool NearEntry_[GridSize][GridSize] = {};
  std::map<const TRoot*, std::unique_ptr<TGoalInfo>> goals_;
};

// The storm as seen now, and where it will be: it drifts one pixel every 15 ticks.
class TStormModel {
 public:
  void Read(const TRadar& radar, std::int32_t now);
  bool Present() const { return present_; }
  // Whether a point could be struck at a tick: inside the cloud, with a margin.
  bool Danger(int x, int y, std::int32_t tick) const { return Within(x, y, tick, 0); }
  // Whether a point lies within a distance of the cloud's dangerous part.
  bool Within(int x, int y, std::int32_t tick, int distance) const {
    if (!present_) return false;
    const std::int32_t moves = tick > now_ ? (counter_ + (tick - now_)) / 15 : 0;
    const int sx = x_ + dx_ * moves, sy = y_ + dy_ * moves;
    const int m = Margin + distance;
    return sx + 5 - m < x && x < sx + 136 + m && sy + 5 - m < y && y < sy + 115 + m;
  }

 private:
  // How near to the cloud an aircraft may come, in scope units.
  static constexpr int Margin = 1;
  bool present_ = false;
  int x_ = 0, y_ = 0, dx_ = 0, dy_ = 0, counter_ = 0;
  std::int32_t now_ = 0;
};

enum TStartKind : std::uint8_t { skGround, skOnGrid, skBetween };

// Where a route starts: the grid point the aircraft stands on (or waits at), or the
// next one it reaches.
struct TStart {
  TStartKind Kind = skOnGrid;
  int X = 0, Y = 0;                 // grid cell of the first leg
  THeading HIn = 0;                 // heading flown into it
  int FixedHOut = -1;               // heading of the first cell when already fixed
  int Feet = 0;                     // height at the first leg
  std::int32_t Tick = 0;            // when the aircraft is there (the earliest take-off)
  std::int32_t FirstStepDelay = 20; // ticks from then to the first step of the first cell
  int Period = 20;
  std::int32_t AirborneFrom = 0;
  TSample Current;                  // where it is now
  std::vector<TSample> Prefix;      // the steps to the first leg when between grid points
  std::int32_t PrefixFirstStep = 0;
  TLocation LastGridPoint;          // when between grid points: the grid point left behind
  int GridPointsPassed = 0;         // at the first leg
  int RouteLength = 0;
  std::int32_t DelayNow = 0;
  bool Climbing = false;            // a departure: it only climbs on its way out
};

struct TLeg {
  std::int8_t X = 0, Y = 0;
  THeading HOut = 0;      // heading flown from this grid point
  std::uint8_t Level = 0; // level cleared for the cell from this grid point
  std::int16_t Feet = 0;  // height on reaching it
  std::int32_t Tick = 0;  // tick at whose end the aircraft stands on it
  std::int32_t Added = 0; // ticks added to the aircraft's delay counter by then
};

struct TRoute {
  std::vector<TLeg> Legs;       // the last one is the fix or the airport (or the end of a partial route)
  std::int32_t Takeoff = -1;    // departures: tick after which the take-off clearance is given
  bool Partial = false;         // no way to the goal was found; this leads towards it
  bool StartsBetween = false;   // the first leg lies ahead of the aircraft
  double Cost = 0;
  double ConflictCost = 0;      // the part of the cost due to conflicts
  double DelayCost = 0;         // ticks of counted delay it leads to
  std::vector<int> Partners;    // letter slots of the aircraft it is in conflict with
  std::int32_t PlanTick = 0;    // the first leg's tick when the route was made
  std::int32_t DelayBase = 0;   // the aircraft's delay counter then
  // Counted delay still to come from a tick on.
  double FutureDelay(std::int32_t now) const;
};

class TPlanner {
 public:
  template <class TStats>
  TPlanner(TMapModel& map, const TStormModel& storm, TStats& stats)
      : map_(map), storm_(storm), searches_(&stats.Searches), expansions_(&stats.Expansions),
        unsolved_(&stats.UnsolvedRoutes) {}

  // Finds the cheapest route (fewest cells, no conflict, no counted delay, weighed in
  // that order of importance: see the costs in the source). False when there is none
  // at all, not even a partial one.
  bool Search(const TStart& start, const TGoalInfo& goal, const std::vector<const TTrack*>& others, TRoute& out);
  // The track the route gives.
  void MakeTrack(const TStart& start, const TRoute& route, TTrack& out) const;

  int MaxExpansions = 12000;

  // Weight of the estimate of the cost still to come: above 1 the search heads for
  // the goal more eagerly and gives up a little of the best route for speed.
  float HeuristicWeight = 1.0f;
  // Above 0: a way out of trouble is enough, any way that goes on that many cells
  // without conflict (or reaches the goal); the route found is then partial.
  int EscapeDepth = 0;
  // Ticks a departure may be kept on the ground.
  std::int32_t GroundWaitLimit = 3000;

  // Cost of each step within reach of the storm's lightning; 0 forbids them.
  float StormPenalty = 0;
  // How much a tick of conflict and a tick of counted delay weigh: more as the
  // shift's own total of either nears what a promotion allows.
  float ConflictWeight = 1, DelayWeight = 1;
  // Nothing counts after the end of the shift: neither conflicts nor delay.
  std::int32_t EndTick = Never;

 private:
  TMapModel& map_;
  const TStormModel& storm_;
  long* searches_;
  long* expansions_;
  long* unsolved_;
};

}  // namespace autopilot
