#include "autopilot/RoutePlanner.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <queue>
#include <unordered_map>

#include "objects/Airport.h"
#include "objects/Scenery.h"
#include "objects/Weather.h"
#include "radar/FlightPlan.h"
#include "radar/Radar.h"

namespace autopilot {

namespace {

// What a route costs, in units of roughly one tick of counted conflict or delay (the
// evaluation allows fewer than 300 of each): every cell flown costs a little, so that
// routes are short and free the sky soon; a conflict costs what its alerts would
// count; a tick of counted delay costs one.
// Time in the air costs by the tick (8 for a jet's cell of 200 ticks); time waiting
// on the ground costs a quarter of that: a departure held at the gate is in nobody's way.
constexpr float AirTickCost = 8.0f / 200.0f;
constexpr float GroundTickCost = AirTickCost / 4;
constexpr float ConflictBase = 30;
constexpr float ConflictPerTick = 1;
constexpr float NearCollisionCost = 3000;
constexpr float LevelChangeCost = 0.5f;
constexpr float TurnCost = 0.2f;
// Aircraft enter at 5000 feet; whoever lingers up there near an entry fix is in the
// way of the next one.
constexpr float HighNearEntryCost = 3;
// Low aircraft near an airport they do not land at keep others from taking off or
// landing there: costs per jet's cell (and as much per the same time) for each 1000
// feet below the height of climbing straight out.
constexpr float LowNearAirportCost = 2;
// How near to the storm's cloud an aircraft may come, in scope units, and within
// what distance of it every step costs a little.
constexpr int StormMargin = 1;
constexpr int StormBuffer = 30;

constexpr int CellW = 30, CellH = 20, StepX = 3, StepY = 2;

bool Interior(int x, int y) { return x > 0 && y > 0 && x < GridSize - 1 && y < GridSize - 1; }
bool InGrid(int x, int y) { return x >= 0 && y >= 0 && x < GridSize && y < GridSize; }

int FeetAfter(int feet, int target, int steps) {
  for (int k = 0; k < steps; ++k) feet = StepFeet(feet, target);
  return feet;
}

// One cell of a route as the aircraft flies it: where it is at the end of each tick.
struct TEdge {
  std::int32_t Step1 = 0;  // tick of the first step
  int Period = 20;
  TSample C[11];           // C[0] at the grid point, C[j] after step j
  std::int32_t W0 = 0, W1 = 0;  // ticks looked at

  const TSample& At(std::int32_t tick) const {
    if (tick < Step1) return C[0];
    const std::int32_t j = (tick - Step1) / Period + 1;
    return C[j > 10 ? 10 : j];
  }
};

void MakeEdge(TEdge& e, int x, int y, int feet, THeading h, int targetFeet, std::int32_t step1, int period) {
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

bool InConflict(const TSample& a, const TSample& b, bool* near) {
  const int df = std::abs(a.Feet - b.Feet);
  if (df >= 1000) return false;
  const int dx = a.X - b.X, dy = a.Y - b.Y;
  const int d2 = dx * dx + dy * dy;
  // The game truncates the root: "less than 60" is a square below 3600.
  if (d2 >= 3600) return false;
  if (near && d2 < 400 && df < 300) *near = true;
  return true;
}

// Ticks of conflict between one cell of a candidate route and a track.
int EdgeConflictTicks(const TEdge& e, const TTrack& tr, bool& near) {
  if (tr.Until <= e.W0 || tr.From > e.W1 || tr.S.empty()) return 0;
  const std::int32_t first = std::max(e.W0, tr.From);
  TSample o;
  if (!tr.At(first, o)) return 0;
  // Too far apart to meet within the cell: nothing to look at closely.
  const int steps = (e.W1 - first) / tr.Period + 1;
  const int mx = steps * StepX, my = steps * StepY, mf = steps * 100;
  const int cminx = std::min(e.C[0].X, e.C[10].X), cmaxx = std::max(e.C[0].X, e.C[10].X);
  const int cminy = std::min(e.C[0].Y, e.C[10].Y), cmaxy = std::max(e.C[0].Y, e.C[10].Y);
  const int cminf = std::min(e.C[0].Feet, e.C[10].Feet), cmaxf = std::max(e.C[0].Feet, e.C[10].Feet);
  if (cminx - (o.X + mx) >= 60 || (o.X - mx) - cmaxx >= 60) return 0;
  if (cminy - (o.Y + my) >= 60 || (o.Y - my) - cmaxy >= 60) return 0;
  if (cminf - (o.Feet + mf) >= 1000 || (o.Feet - mf) - cmaxf >= 1000) return 0;

  // The picture changes only when one of them moves (or appears or goes): the step
  // ticks of both, each already in order, merged.
  std::int32_t a[16] = {}, b[80] = {}, ev[100] = {};
  int na = 0, nb = 0;
  a[na++] = e.W0;
  for (int j = 1; j <= 10; ++j) {
    const std::int32_t t = e.Step1 + (j - 1) * e.Period;
    if (t > e.W0 && t <= e.W1) a[na++] = t;
  }
  if (tr.From > e.W0 && tr.From <= e.W1) b[nb++] = tr.From;
  std::size_t i = tr.FirstStep >= e.W0 ? 1 : std::size_t((e.W0 - tr.FirstStep + tr.Period - 1) / tr.Period) + 1;
  for (; i < tr.S.size() && nb < 76; ++i) {
    const std::int32_t t = tr.StepTick(i);
    if (t > e.W1) break;
    if (t > e.W0 && (nb == 0 || t > b[nb - 1])) b[nb++] = t;
  }
  if (tr.Until > e.W0 && tr.Until <= e.W1 && (nb == 0 || tr.Until > b[nb - 1])) b[nb++] = tr.Until;
  int n = 0;
  {
    int x = 0, y = 0;
    while (x < na || y < nb) {
      std::int32_t t;
      if (y >= nb || (x < na && a[x] <= b[y])) {
        t = a[x++];
      } else {
        t = b[y++];
      }
      if (n == 0 || t != ev[n - 1]) ev[n++] = t;
    }
  }
  int ticks = 0;
  for (int k = 0; k < n; ++k) {
    const std::int32_t t = ev[k];
    const std::int32_t next = k + 1 < n ? ev[k + 1] : e.W1 + 1;
    if (!tr.At(t, o)) continue;
    if (InConflict(e.At(t), o, &near)) ticks += next - t;
  }
  return ticks;
}

}  // namespace

// ---- routes and tracks ----

double TRoute::FutureDelay(std::int32_t now) const {
  if (Legs.empty()) return 0;
  auto counted = [&](std::int32_t added) {
    return double(std::max<std::int32_t>(0, DelayBase + added) - std::max<std::int32_t>(0, DelayBase));
  };
  std::int32_t sofar = 0;
  if (Takeoff >= 0 && now < Takeoff) {
    sofar = std::min(std::max<std::int32_t>(0, now - PlanTick), Legs.front().Added);
  } else {
    for (const TLeg& l : Legs)
      if (l.Tick <= now) sofar = l.Added;
  }
  return counted(Legs.back().Added) - counted(sofar);
}


std::size_t TTrack::IndexAt(std::int32_t tick) const {
  if (tick < FirstStep) return 0;
  const std::size_t i = std::size_t((tick - FirstStep) / Period) + 1;
  return i < S.size() ? i : S.size() - 1;
}

bool TTrack::At(std::int32_t tick, TSample& out) const {
  if (tick < From || tick >= Until || S.empty()) return false;
  out = S[IndexAt(tick)];
  return true;
}

int TracksInConflict(const TTrack& a, const TTrack& b, std::int32_t from, bool* nearCollision, std::int32_t to) {
  if (a.S.empty() || b.S.empty()) return 0;
  const std::int32_t w0 = std::max(from, std::max(a.From, b.From));
  std::int32_t w1 = std::min(std::min(a.Until, b.Until) - 1, to);
  // Past their last samples the tracks say nothing more.
  w1 = std::min(w1, std::max(a.StepTick(a.S.size() - 1), a.FirstStep) + a.Period);
  w1 = std::min(w1, std::max(b.StepTick(b.S.size() - 1), b.FirstStep) + b.Period);
  if (w0 > w1) return 0;
  // The next tick from t on at which a track moves.
  auto nextStep = [](const TTrack& t, std::int32_t at) -> std::int32_t {
    if (at <= t.FirstStep) return t.FirstStep;
    const std::int32_t k = (at - t.FirstStep + t.Period - 1) / t.Period;
    return t.FirstStep + k * t.Period;
  };
  int ticks = 0;
  std::int32_t t = w0;
  while (t <= w1) {
    TSample pa, pb;
    if (!a.At(t, pa) || !b.At(t, pb)) break;
    // Far apart: skip the ticks in which they cannot close in.
    const int dx = std::abs(pa.X - pb.X), dy = std::abs(pa.Y - pb.Y), df = std::abs(pa.Feet - pb.Feet);
    const int gap = std::max({(dx - 60) / (2 * StepX), (dy - 60) / (2 * StepY), (df - 1000) / 200});
    if (gap > 2) {
      const std::int32_t skip = std::int32_t(gap - 1) * std::min(a.Period, b.Period);
      t += std::max<std::int32_t>(1, skip);
      continue;
    }
    const std::int32_t next = std::min(nextStep(a, t + 1), nextStep(b, t + 1));
    if (InConflict(pa, pb, nearCollision)) ticks += std::min(next, w1 + 1) - t;
    t = next;
  }
  return ticks;
}

// ---- the map ----

void TMapModel::Build(const TRadar& radar) {
  radar_ = &radar;
  Name = radar.MapName;
  goals_.clear();
  for (int x = 0; x < GridSize; ++x)
    for (int y = 0; y < GridSize; ++y) {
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
      g->OutboundFrom[h] = city->IsOutbound(hh) || city->IsOutbound(TurnLeft(hh)) || city->IsOutbound(TurnRight(hh));
    }
  } else if (const TAirport* airport = dynamic_cast<const TAirport*>(destination)) {
    g->Landing = true;
    g->X = airport->Location.x / radar_->CellWidth;
    g->Y = airport->Location.y / radar_->CellHeight;
    g->AX = airport->ApproachPoint.x / radar_->CellWidth;
    g->AY = airport->ApproachPoint.y / radar_->CellHeight;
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
    const int h = int(at % 8), y = int((at / 8) % GridSize), x = int(at / 8 / GridSize);
    const int d = g.Dist[at];
    const THeadingStep s = HeadingStep(THeading(h));
    const int px = x - s.dx, py = y - s.dy;
    if (!Interior(px, py)) continue;
    const THeading hh = THeading(h);
    for (THeading hin : {TurnLeft(hh), hh, TurnRight(hh)}) {
      const std::size_t k = index(px, py, hin);
      if (g.Dist[k] == 255 && d + 1 < 255) {
        g.Dist[k] = std::uint8_t(d + 1);
        queue.push_back(k);
      }
    }
  }
}

// ---- the storm ----

void TStormModel::Read(const TRadar& radar, std::int32_t now) {
  present_ = radar.Storm != nullptr;
  if (!present_) return;
  x_ = radar.Storm->Location.x;
  y_ = radar.Storm->Location.y;
  const THeadingStep d = HeadingStep(radar.Storm->Direction);
  dx_ = d.dx;
  dy_ = d.dy;
  counter_ = radar.Storm->MoveTicker.Counter();
  now_ = now;
}

bool TStormModel::Within(int x, int y, std::int32_t tick, int distance) const {
  if (!present_) return false;
  const std::int32_t moves = tick > now_ ? (counter_ + (tick - now_)) / 15 : 0;
  const int sx = x_ + dx_ * moves, sy = y_ + dy_ * moves;
  const int m = StormMargin + distance;
  return sx + 5 - m < x && x < sx + 136 + m && sy + 5 - m < y && y < sy + 115 + m;
}

// ---- the search ----

namespace {

enum TNodeKind : std::uint8_t { nkAir, nkGround, nkGoal };

// The best cost found so far for each state of a search: open addressing, cleared by
// bumping a generation number instead of wiping the table.
class TBestTable {
 public:
  TBestTable() : slots_(std::size_t(1) << Bits) {}
  void Clear() {
    if (++generation_ == 0) {
      for (auto& s : slots_) s.Generation = 0;
      generation_ = 1;
    }
    used_ = 0;
  }
  // The stored cost, or a huge one.
  float Get(std::uint64_t key) const {
    for (std::size_t i = Hash(key);; i = (i + 1) & Mask) {
      const TSlot& s = slots_[i];
      if (s.Generation != generation_) return 1e30f;
      if (s.Key == key) return s.Value;
    }
  }
  // False when the table is too full to take more.
  bool Set(std::uint64_t key, float value) {
    for (std::size_t i = Hash(key);; i = (i + 1) & Mask) {
      TSlot& s = slots_[i];
      if (s.Generation != generation_) {
        if (used_ * 4 >= slots_.size() * 3) return false;
        s = TSlot{key, value, generation_};
        ++used_;
        return true;
      }
      if (s.Key == key) {
        s.Value = value;
        return true;
      }
    }
  }

 private:
  static constexpr int Bits = 18;
  static constexpr std::size_t Mask = (std::size_t(1) << Bits) - 1;
  struct TSlot {
    std::uint64_t Key = 0;
    float Value = 0;
    std::uint32_t Generation = 0;
  };
  static std::size_t Hash(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return std::size_t(k) & Mask;
  }
  std::vector<TSlot> slots_;
  std::uint32_t generation_ = 0;
  std::size_t used_ = 0;
};

TBestTable& BestTable() {
  static TBestTable table;
  return table;
}

struct TNode {
  std::int32_t Tick = 0;
  std::int32_t Added = 0;   // delay ticks added since the start
  std::int32_t Parent = -1;
  float G = 0, F = 0, Conflict = 0;
  std::int16_t Feet = 0, Cells = 0;
  std::int8_t X = 0, Y = 0;
  std::uint8_t HIn = 0, Level = 0, Kind = nkAir, HOutGoal = 0;
  bool Escape = false;  // the goal of an escape: far enough, but not there
};

std::uint64_t KeyOf(const TNode& n) {
  return (std::uint64_t(std::uint32_t(n.Tick)) << 22) | (std::uint64_t(n.X) << 17) | (std::uint64_t(n.Y) << 12) |
         (std::uint64_t(n.HIn) << 9) | (std::uint64_t(n.Feet / 100) << 2) | n.Kind;
}

}  // namespace

bool TPlanner::Search(const TStart& start, const TGoalInfo& goal, const std::vector<const TTrack*>& others,
                      TRoute& out) {
  ++*searches_;
  out = TRoute{};
  out.StartsBetween = start.Kind == skBetween;
  const int period = start.Period;
  const std::int32_t cell = 10 * period;
  // Time counts until the end of the shift; after it only a trace remains, to keep
  // routes short.
  auto airCost = [&](std::int32_t from, std::int32_t to) {
    const std::int32_t counted = std::max<std::int32_t>(0, std::min(to, EndTick) - std::min(from, EndTick));
    return AirTickCost * (float(counted) + 0.01f * float(to - from - counted));
  };

  // Between grid points with the goal just ahead: nothing to search.
  if (start.Kind == skBetween && start.X == goal.X && start.Y == goal.Y) {
    TLeg leg;
    leg.X = std::int8_t(start.X);
    leg.Y = std::int8_t(start.Y);
    leg.Feet = std::int16_t(start.Feet);
    leg.Tick = start.Tick;
    if (goal.Landing && start.Feet == 0 && start.LastGridPoint.x == goal.AX && start.LastGridPoint.y == goal.AY) {
      leg.HOut = start.HIn;
      out.Legs.push_back(leg);
      return true;
    }
    if (!goal.Landing && start.Feet == 4000 && goal.OutboundFrom[start.HIn]) {
      leg.Level = 4;
      leg.HOut = goal.City->IsOutbound(start.HIn)              ? start.HIn
                 : goal.City->IsOutbound(TurnLeft(start.HIn)) ? TurnLeft(start.HIn)
                                                               : TurnRight(start.HIn);
      out.Legs.push_back(leg);
      return true;
    }
  }

  auto counted = [&](std::int32_t added) {
    return DelayWeight *
           float(std::max<std::int32_t>(0, start.DelayNow + added) - std::max<std::int32_t>(0, start.DelayNow));
  };
  // Delay ticks the aircraft's counter gains between two ticks while it is late:
  // nothing counts after the end of the shift.
  auto accrual = [&](std::int32_t from, std::int32_t to) { return std::max<std::int32_t>(0, std::min(to, EndTick) - from); };

  int startDist = 0;
  {
    const int h0 = start.FixedHOut >= 0 ? start.FixedHOut : start.HIn;
    const THeadingStep d = HeadingStep(THeading(h0));
    const int nx = start.X + d.dx, ny = start.Y + d.dy;
    startDist = InGrid(nx, ny) ? goal.DistAt(nx, ny, h0) : 255;
    if (startDist == 255) startDist = 40;
  }
  const std::int32_t groundWaitLimit = GroundWaitLimit;
  const std::int32_t horizon =
      start.Tick + std::int32_t(startDist + 30) * cell + (start.Kind == skGround ? groundWaitLimit : 0);

  // What the last cell of a landing costs by the tick at which the aircraft stands
  // on the approach point: a landing can only follow a free runway, and knowing
  // when it is free keeps the search from trying every way round meanwhile. The
  // ticks at which this aircraft reaches grid points all fall in one phase of its
  // step period.
  const std::int32_t phase = ((start.Tick + start.FirstStepDelay) % period + period) % period;
  const std::int32_t slotBase = start.Tick + ((phase - start.Tick % period) % period + period) % period;
  // The aircraft that come low near the runway's end, and when.
  struct TNearRunway {
    const TTrack* Track;
    std::int32_t First, Last;
  };
  std::vector<TNearRunway> nearRunway;
  if (goal.Landing) {
    const int ax = goal.AX * CellW, ay = goal.AY * CellH;
    for (const TTrack* t : others) {
      TNearRunway r{t, Never, -1};
      for (std::size_t i = 0; i < t->S.size(); ++i) {
        const TSample& p = t->S[i];
        if (std::abs(p.X - ax) < 60 + CellW + 3 && std::abs(p.Y - ay) < 60 + CellH + 3 && p.Feet < 2100) {
          const std::int32_t tick = i == 0 ? t->From : t->StepTick(i);
          r.First = std::min(r.First, i == 0 ? t->From : tick);
          r.Last = std::max(r.Last, i + 1 < t->S.size() ? t->StepTick(i + 1) : t->Until);
        }
      }
      if (r.Last >= 0) nearRunway.push_back(r);
    }
  }
  std::vector<float> slotCost;
  auto landingSlotCost = [&](std::int32_t t0) -> float {
    TEdge e;
    MakeEdge(e, goal.AX, goal.AY, 1000, goal.Land, 0, t0 + period, period);
    e.W0 = t0 + 1;
    e.W1 = std::min(t0 + 10 * period - 1, EndTick);
    float c = 0;
    if (storm_.Present())
      for (int j = 1; j <= 9; ++j)
        if (storm_.Danger(e.C[j].X, e.C[j].Y, e.Step1 + (j - 1) * period)) c = 1e6f;
    if (e.W0 <= e.W1)
      for (const auto& r : nearRunway) {
        if (r.Last < e.W0 || r.First > e.W1) continue;
        bool near = false;
        const int ticks = EdgeConflictTicks(e, *r.Track, near);
        if (ticks > 0) c += ConflictWeight * (ConflictBase + ConflictPerTick * float(ticks));
        if (near) c += NearCollisionCost;
      }
    return c;
  };
  // For each approach tick, the least that waiting for a landing costs from there:
  // the cost of the slot taken plus a full cell's cost for each cell waited before it.
  // (Past the end of the shift waiting costs less than that; the estimate is then a
  // little high, which only matters in the last minutes.)
  std::vector<float> slotWait;
  if (goal.Landing) {
    const std::size_t n = std::size_t(std::max<std::int32_t>(0, horizon - slotBase) / period) + 11;
    slotCost.resize(n);
    for (std::size_t j = 0; j < n; ++j) slotCost[j] = landingSlotCost(slotBase + std::int32_t(j) * period);
    slotWait.resize(n);
    const float cellCost = AirTickCost * float(cell);
    for (std::size_t j = n; j-- > 0;)
      slotWait[j] = j + 10 < n ? std::min(slotCost[j], cellCost + slotWait[j + 10]) : slotCost[j];
  }

  // A lower bound of what the rest of a route costs from a grid point.
  auto estimate = [&](int x, int y, int h, int feet, std::int32_t tick, int gppNext, std::int32_t added) -> float {
    const int d = goal.DistAt(x, y, h);
    if (d == 255) return -1;
    const int changes = goal.Landing ? (feet + 999) / 1000 : (std::abs(feet - 4000) + 999) / 1000;
    const int cells = std::max(d, changes);
    // Cells whose start lies past the route length each add a cell's worth of delay.
    const int n = std::max(0, cells - std::max(0, start.RouteLength - gppNext + 1));
    const float late = counted(added + std::min<std::int32_t>(n * cell, accrual(tick, tick + cells * cell))) - counted(added);
    float total = airCost(tick, tick + cells * cell) + late + LevelChangeCost * float(changes);
    if (goal.Landing) {
      const std::int32_t t0 = tick + std::int32_t(cells - 1) * cell;
      if (t0 >= slotBase) {
        const std::size_t j = std::size_t((t0 - slotBase) / period);
        if (j < slotWait.size()) total += slotWait[j];
      }
    }
    return total;
  };

  std::vector<TNode> nodes;
  nodes.reserve(4096);
  TBestTable& best = BestTable();
  best.Clear();
  auto worse = [&](int a, int b) {
    if (nodes[size_t(a)].F != nodes[size_t(b)].F) return nodes[size_t(a)].F > nodes[size_t(b)].F;
    return nodes[size_t(a)].G < nodes[size_t(b)].G;
  };
  std::priority_queue<int, std::vector<int>, decltype(worse)> open(worse);

  TNode root;
  root.Tick = start.Tick;
  root.Feet = std::int16_t(start.Feet);
  root.X = std::int8_t(start.X);
  root.Y = std::int8_t(start.Y);
  root.HIn = start.HIn;
  root.Kind = start.Kind == skGround ? nkGround : nkAir;
  root.F = airCost(start.Tick, start.Tick + (startDist + 1) * cell);
  nodes.push_back(root);
  best.Set(KeyOf(root), 0);
  open.push(0);

  std::vector<const TTrack*> nearby;
  nearby.reserve(others.size());
  int goalIndex = -1;
  int bestPartial = -1;
  float bestPartialH = 1e30f;
  long expansions = 0;
  while (!open.empty()) {
    const int i = open.top();
    open.pop();
    const TNode n = nodes[size_t(i)];
    if (n.Kind == nkGoal) {
      goalIndex = i;
      break;
    }
    if (best.Get(KeyOf(n)) < n.G - 1e-4f) continue;
    if (++expansions > MaxExpansions) break;
    if (n.Kind == nkAir && n.Cells >= 3 && n.Conflict < NearCollisionCost) {
      // Without a way to the goal, the longest way found that keeps clear of trouble,
      // up to ten cells, is the next best thing; then the one that gets nearest.
      const int depth = std::min<int>(n.Cells, 10);
      const float h = n.F - n.G;
      const int bestDepth = bestPartial >= 0 ? std::min<int>(nodes[size_t(bestPartial)].Cells, 10) : -1;
      if (depth > bestDepth || (depth == bestDepth && h < bestPartialH)) {
        bestPartialH = h;
        bestPartial = i;
      }
    }

    auto push = [&](TNode& c) {
      const std::uint64_t key = KeyOf(c);
      if (best.Get(key) <= c.G + 1e-4f) return;
      if (!best.Set(key, c.G)) return;
      nodes.push_back(c);
      open.push(int(nodes.size()) - 1);
    };

    const bool isRoot = i == 0;
    if (n.Kind == nkGround) {
      // Wait a little longer on the ground: a quarter of a step, so that the take-off
      // can fall in with the steps of the traffic around.
      const std::int32_t wait = std::max(1, period / 4);
      if (n.Tick + wait - start.Tick <= groundWaitLimit) {
        TNode c = n;
        c.Parent = i;
        c.Tick = n.Tick + wait;
        c.Added = n.Added + accrual(n.Tick, c.Tick);
        c.G = n.G + GroundTickCost / AirTickCost * airCost(n.Tick, c.Tick) + counted(c.Added) - counted(n.Added);
        c.F = c.G + (n.F - n.G);
        push(c);
      }
    }

    // One cell in the air from here.
    THeading headings[3];
    int nh = 0;
    if ((isRoot || n.Kind == nkGround) && start.FixedHOut >= 0) {
      headings[nh++] = THeading(start.FixedHOut);
    } else {
      headings[nh++] = TurnLeft(n.HIn);
      headings[nh++] = n.HIn;
      headings[nh++] = TurnRight(n.HIn);
    }
    // Arrivals only come down and departures only go up, as they do in practice; an
    // aircraft bound for a fix comes down to 4000 feet or climbs to it. That keeps
    // the choices few.
    int levels[3];
    int nl = 0;
    if (n.Kind == nkGround) {
      levels[nl++] = 1;
    } else if (n.Feet % 1000 == 0) {
      const int l = n.Feet / 1000;
      const bool down = goal.Landing || l > 4 || !start.Climbing;
      const bool up = !goal.Landing && (l < 4 || start.Climbing) && l < 5;
      if (l - 1 >= 0 && down) levels[nl++] = l - 1;
      levels[nl++] = l;
      if (up) levels[nl++] = l + 1;
    } else {
      levels[nl++] = n.Feet / 1000;
      levels[nl++] = n.Feet / 1000 + 1;
    }
    const std::int32_t firstDelay = (isRoot || n.Kind == nkGround) ? start.FirstStepDelay : period;
    const bool includeStart = (isRoot && start.Kind == skOnGrid) || n.Kind == nkGround;
    // The aircraft that could come near in the coming cell, whichever way it goes.
    nearby.clear();
    {
      const std::int32_t w0 = n.Tick, w1 = n.Tick + firstDelay + 9 * period;
      const int px = n.X * CellW, py = n.Y * CellH;
      for (const TTrack* t : others) {
        if (t->Until <= w0 || t->From > w1 || t->S.empty()) continue;
        TSample o;
        if (!t->At(std::max(w0, t->From), o)) continue;
        const int steps = (w1 - std::max(w0, t->From)) / t->Period + 1;
        if (std::abs(o.X - px) >= 60 + CellW + steps * StepX) continue;
        if (std::abs(o.Y - py) >= 60 + CellH + steps * StepY) continue;
        if (std::abs(o.Feet - n.Feet) >= 2000 + steps * 100) continue;
        nearby.push_back(t);
      }
    }
    const int gpp = start.GridPointsPassed + n.Cells;
    for (int a = 0; a < nh; ++a) {
      const THeading h = headings[a];
      const THeadingStep d = HeadingStep(h);
      const int nx = n.X + d.dx, ny = n.Y + d.dy;
      if (!InGrid(nx, ny)) continue;
      for (int l = 0; l < nl; ++l) {
        const int level = levels[l];
        const int target = level * 1000;
        const int feet = FeetAfter(n.Feet, target, 10);
        bool isGoal = false;
        if (level == 0) {
          // Only the last cell of a landing.
          if (!(goal.Landing && n.X == goal.AX && n.Y == goal.AY && nx == goal.X && ny == goal.Y && n.Feet == 1000))
            continue;
          isGoal = true;
        } else if (!Interior(nx, ny)) {
          if (goal.Landing || nx != goal.X || ny != goal.Y || feet != 4000 || !goal.OutboundFrom[h]) continue;
          isGoal = true;
        }
        if (feet == 0 && !isGoal) continue;
        if (map_.Mountain(nx, ny) && feet < 4000) continue;
        if (!isGoal && goal.DistAt(nx, ny, h) == 255) continue;
        const std::int32_t step1 = n.Tick + firstDelay;
        const std::int32_t arrive = step1 + 9 * period;
        if (arrive > horizon) continue;

        TEdge e;
        MakeEdge(e, n.X, n.Y, n.Feet, h, target, step1, period);
        e.W0 = includeStart ? n.Tick : n.Tick + 1;
        e.W1 = std::min(isGoal ? arrive - 1 : arrive, EndTick);
        float conflict = 0;
        float stormShaping = 0;
        if (storm_.Present()) {
          int struck = 0;
          int close = 0;
          for (int j = 1; j <= (isGoal ? 9 : 10); ++j) {
            const std::int32_t t = step1 + (j - 1) * period;
            struck += storm_.Danger(e.C[j].X, e.C[j].Y, t);
            close += storm_.Within(e.C[j].X, e.C[j].Y, t, StormBuffer);
          }
          if (struck > 0 && StormPenalty <= 0) continue;
          conflict += StormPenalty * float(struck);
          // Keeping a little way off the cloud leaves room to turn away when it drifts
          // closer; running from it (an escape) all the more.
          stormShaping = (EscapeDepth > 0 ? 2.0f : 0.2f) * float(close - struck);
        }
        bool nearCollision = false;
        if (e.W0 <= e.W1)
          for (const TTrack* t : nearby) {
            bool near = false;
            const int ticks = EdgeConflictTicks(e, *t, near);
            if (ticks > 0) conflict += ConflictWeight * (ConflictBase + ConflictPerTick * float(ticks));
            nearCollision = nearCollision || near;
          }
        // Never within a whisker of another aircraft: that is where collisions are.
        if (nearCollision) continue;
        TNode c;
        c.Parent = i;
        c.Tick = arrive;
        c.Feet = std::int16_t(feet);
        c.Cells = std::int16_t(n.Cells + 1);
        c.X = std::int8_t(nx);
        c.Y = std::int8_t(ny);
        c.HIn = h;
        c.Level = std::uint8_t(level);
        c.Kind = isGoal ? nkGoal : nkAir;
        c.Added = n.Added + (gpp > start.RouteLength ? accrual(n.Tick, arrive) : 0);
        float shaping = stormShaping;
        if (target != n.Feet && n.Kind != nkGround) shaping += LevelChangeCost;
        if (h != n.HIn) shaping += TurnCost;
        if (feet > 4000 && map_.NearEntry(nx, ny)) shaping += HighNearEntryCost;
        for (const TLocation& ap : map_.Airports) {
          if (goal.Landing && ap.x == goal.X && ap.y == goal.Y) continue;
          const int d = std::max(std::abs(ap.x - nx), std::abs(ap.y - ny));
          if (d <= 2 && feet < 1000 * d)
            shaping += LowNearAirportCost * float(d - feet / 1000) * float(period) / 20.0f;
        }
        c.Conflict = n.Conflict + conflict;
        c.G = n.G + airCost(n.Tick, arrive) + (counted(c.Added) - counted(n.Added)) + conflict + shaping;
        if (isGoal) {
          c.HOutGoal = h;
          if (!goal.Landing && !goal.City->IsOutbound(h))
            c.HOutGoal = goal.City->IsOutbound(TurnLeft(h)) ? TurnLeft(h) : TurnRight(h);
          c.F = c.G;
        } else if (EscapeDepth > 0) {
          if (c.Cells >= EscapeDepth) {
            c.Kind = nkGoal;
            c.Escape = true;
            c.F = c.G;
          } else {
            c.F = c.G + airCost(arrive, arrive + (EscapeDepth - c.Cells) * cell);
          }
        } else {
          const float h2 = estimate(nx, ny, h, feet, arrive, gpp + 1, c.Added);
          if (h2 < 0) continue;
          c.F = c.G + HeuristicWeight * h2;
        }
        push(c);
      }
    }
  }
  *expansions_ += expansions;

  int end = goalIndex;
  if (end >= 0 && nodes[size_t(end)].Escape) out.Partial = true;
  if (end < 0) {
    ++*unsolved_;
    if (std::getenv("TARMIVO_AUTOPILOT_DEBUG"))
      std::fprintf(stderr, "      unsolved: kind %d at (%d,%d) h%d %d ft tick %d to (%d,%d)%s, %ld expansions, best partial %d\n",
                   int(start.Kind), start.X, start.Y, int(start.HIn), start.Feet, int(start.Tick), goal.X, goal.Y,
                   goal.Landing ? " landing" : "", expansions, bestPartial);
    if (start.Kind == skGround || bestPartial < 0) return false;
    end = bestPartial;
    out.Partial = true;
  }
  std::vector<int> chain;
  for (int k = end; k >= 0; k = nodes[size_t(k)].Parent) chain.push_back(k);
  std::reverse(chain.begin(), chain.end());
  std::size_t first = 0;
  for (std::size_t k = 0; k < chain.size(); ++k)
    if (nodes[size_t(chain[k])].Kind == nkGround) first = k;
  for (std::size_t k = first; k < chain.size(); ++k) {
    const TNode& n = nodes[size_t(chain[k])];
    TLeg leg;
    leg.X = n.X;
    leg.Y = n.Y;
    leg.Feet = n.Feet;
    leg.Tick = n.Tick;
    leg.Added = n.Added;
    if (k + 1 < chain.size()) {
      leg.HOut = nodes[size_t(chain[k + 1])].HIn;
      leg.Level = nodes[size_t(chain[k + 1])].Level;
    } else if (n.Kind == nkGoal && !n.Escape) {
      leg.HOut = n.HOutGoal;
      leg.Level = n.Level;
    } else {
      leg.HOut = n.HIn;
      leg.Level = std::uint8_t(n.Feet / 1000);
    }
    out.Legs.push_back(leg);
  }
  if (start.Kind == skGround) out.Takeoff = out.Legs.front().Tick;
  const TNode& last = nodes[size_t(end)];
  out.Cost = last.G;
  out.ConflictCost = last.Conflict;
  out.DelayCost = counted(last.Added) / DelayWeight;
  out.PlanTick = start.Tick;
  out.DelayBase = start.DelayNow;
  return out.Legs.size() >= 1;
}

void TPlanner::MakeTrack(const TStart& start, const TRoute& route, TTrack& out) const {
  out = TTrack{};
  out.Period = start.Period;
  out.From = start.Kind == skGround ? route.Takeoff : start.AirborneFrom;
  if (start.Kind == skBetween) {
    out.S.push_back(start.Current);
    for (const TSample& s : start.Prefix) out.S.push_back(s);
    out.FirstStep = start.PrefixFirstStep;
  } else {
    const TLeg& l0 = route.Legs.front();
    out.S.push_back(TSample{std::int16_t(l0.X * CellW), std::int16_t(l0.Y * CellH), l0.Feet});
    out.FirstStep = l0.Tick + start.FirstStepDelay;
  }
  for (std::size_t i = 0; i + 1 < route.Legs.size(); ++i) {
    const TLeg& l = route.Legs[i];
    TEdge e;
    MakeEdge(e, l.X, l.Y, l.Feet, l.HOut, l.Level * 1000, 0, start.Period);
    for (int j = 1; j <= 10; ++j) out.S.push_back(e.C[j]);
  }
  if (!route.Partial) {
    // Gone on the step that reaches the fix or the runway.
    out.Until = out.S.size() > 1 ? out.StepTick(out.S.size() - 1) : out.FirstStep;
  } else {
    // Beyond a partial route: straight on for a few cells, as a guess.
    const TLeg& l = route.Legs.back();
    for (int k = 0; k < 3; ++k) {
      TEdge e;
      const THeadingStep d = HeadingStep(l.HOut);
      MakeEdge(e, l.X + k * d.dx, l.Y + k * d.dy, l.Feet, l.HOut, l.Feet, 0, start.Period);
      for (int j = 1; j <= 10; ++j) out.S.push_back(e.C[j]);
    }
    out.Until = out.StepTick(out.S.size() - 1) + out.Period;
  }
}

}  // namespace autopilot
