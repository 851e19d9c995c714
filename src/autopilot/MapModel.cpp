/*
 * Turns the radar's fixed scenery into grid data and answers how many cells remain to a
 * destination. Build copies the cell flags, airports and entry areas and must run first, since
 * Goal returns null without a radar. Goal then works out a destination on first request, has
 * ComputeDistances fill its table, and caches the result until the next Build.
 */
#include "autopilot/RoutePlanner.h"

#include <cstdlib>
#include <deque>

#include "autopilot/Edge.h"
#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"

namespace autopilot {

void TMapModel::Build(const TRadar& radar) {
  radar_ = &radar;
  Name = radar.MapName;
  // Cached goals hold cells and distances taken from the previous radar's objects, so pointers
  // handed out by Goal die here.
  goals_.clear();
  for (int x = 0; x < GridSize; ++x)
    for (int y = 0; y < GridSize; ++y) {
      // The storm bit is dropped because the storm drifts while these flags stay as read;
      // TStormModel tracks it instead.
      Flags[x][y] = radar.CellFlags(TLocation{x * radar.CellWidth, y * radar.CellHeight}) & ~cfStorm;
      NearEntry_[x][y] = false;
    }
  Airports.clear();
  for (const auto& o : radar.Objects)
    if (const TAirport* a = dynamic_cast<const TAirport*>(o.get()))
      Airports.push_back(TLocation{a->Location.x / radar.CellWidth, a->Location.y / radar.CellHeight});
  // Where aircraft come in: the entry fixes and the first cells they fly.
  for (const auto& plan : radar.FlightPlans) {
    const TCity* city = dynamic_cast<const TCity*>(plan->Origin);
    if (!city) continue;
    const THeadingStep d = HeadingStep(plan->InitialHeading);
    const int fx = city->Location.x / radar.CellWidth, fy = city->Location.y / radar.CellHeight;
    for (int k = 0; k <= 2; ++k)
      for (int ox = -1; ox <= 1; ++ox)
        for (int oy = -1; oy <= 1; ++oy) {
          const int x = fx + k * d.dx + ox, y = fy + k * d.dy + oy;
          // The fix marks only itself, later cells their whole 3x3 block: a fix at (0,10) with
          // step (1,0) marks x 0 to 3, y 9 to 11.
          if (InGrid(x, y) && (k > 0 || (ox == 0 && oy == 0))) NearEntry_[x][y] = true;
        }
  }
}

const TGoalInfo* TMapModel::Goal(const TRoot* destination) {
  if (!destination || !radar_) return nullptr;
  auto it = goals_.find(destination);
  if (it != goals_.end()) return it->second.get();
  auto g = std::make_unique<TGoalInfo>();
  if (const TCity* city = dynamic_cast<const TCity*>(destination)) {
    g->Landing = false;
    g->City = city;
    g->X = city->Location.x / radar_->CellWidth;
    g->Y = city->Location.y / radar_->CellHeight;
    for (int h = 0; h < 8; ++h) {
      const THeading hh = THeading(h);
      // One 45 degree turn is allowed at the fix, so a neighbouring outbound heading is enough.
      g->OutboundFrom[h] = city->IsOutbound(hh) || city->IsOutbound(TurnLeft(hh)) || city->IsOutbound(TurnRight(hh));
    }
  } else if (const TAirport* airport = dynamic_cast<const TAirport*>(destination)) {
    g->Landing = true;
    g->X = airport->Location.x / radar_->CellWidth;
    g->Y = airport->Location.y / radar_->CellHeight;
    g->AX = airport->ApproachPoint.x / radar_->CellWidth;
    g->AY = airport->ApproachPoint.y / radar_->CellHeight;
    // With both in one cell there is no final heading to derive.
    if (g->AX == g->X && g->AY == g->Y) return nullptr;
    g->Land = DirectionTo(airport->ApproachPoint, airport->Location);
  } else {
    return nullptr;
  }
  ComputeDistances(*g);
  TGoalInfo* raw = g.get();
  goals_[destination] = std::move(g);
  return raw;
}

// Breadth-first search backwards from the goal over cell and incoming heading. Mountains, storm
// and height are ignored, so a distance is a lower bound.
void TMapModel::ComputeDistances(TGoalInfo& g) const {
  g.Dist.assign(std::size_t(GridSize * GridSize * 8), 255);
  auto index = [](int x, int y, int h) { return std::size_t((x * GridSize + y) * 8 + h); };
  std::deque<std::size_t> queue;
  for (int h = 0; h < 8; ++h) {
    const THeading hh = THeading(h);
    if (g.Landing) {
      const bool lines = g.Land == hh || g.Land == TurnLeft(hh) || g.Land == TurnRight(hh);
      // A landing aircraft reaches the approach point no higher than 1000 feet... the
      // last cell is the one onto the runway.
      const int dx = g.X - g.AX, dy = g.Y - g.AY;
      if (lines && std::abs(dx) <= 1 && std::abs(dy) <= 1 && Interior(g.AX, g.AY)) {
        // One, because the cell onto the runway is still to fly.
        g.Dist[index(g.AX, g.AY, h)] = 1;
        queue.push_back(index(g.AX, g.AY, h));
      }
    } else if (g.OutboundFrom[h]) {
      g.Dist[index(g.X, g.Y, h)] = 0;
      queue.push_back(index(g.X, g.Y, h));
    }
  }
  while (!queue.empty()) {
    const std::size_t at = queue.front();
    queue.pop_front();
    // Undoes index: 364 gives heading 4, y 3, x 2.
    const int h = int(at % 8), y = int((at / 8) % GridSize), x = int(at / 8 / GridSize);
    const int d = g.Dist[at];
    const THeadingStep s = HeadingStep(THeading(h));
    const int px = x - s.dx, py = y - s.dy;
    // Border cells therefore stay at 255, except an exit fix seeded above.
    if (!Interior(px, py)) continue;
    const THeading hh = THeading(h);
    for (THeading hin : {TurnLeft(hh), hh, TurnRight(hh)}) {
      const std::size_t k = index(px, py, hin);
      // Every step costs one cell, so the first value found is the shortest; 255 stays reserved
      // for unreachable.
      if (g.Dist[k] == 255 && d + 1 < 255) {
        g.Dist[k] = std::uint8_t(d + 1);
        queue.push_back(k);
      }
    }
  }
}

}  // namespace autopilot
