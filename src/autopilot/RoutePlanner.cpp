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
  // Whole hundreds (as heights always are) go straight to the answer.
  if ((target - feet) % 100 == 0)
    return feet < target ? std::min(feet + 100 * steps, target) : std::max(feet - 100 * steps, target);
  for (int k = 0; k < steps; ++k) feet = StepFeet(feet, target);
  return feet;
}

// One cell of a route as the aircraft flies it: where it is at the end of each tick.
struct TEdge {
  std::int32_t Step1 = 0;  // tick of the first step
  int Period = 20;
  TSample C[11];           // C[0] at the grid point, C[j] after step j
  std::int32_t W0 = 0, W1 = 0;  // ticks looked at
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
  if (first >= tr.Until) return 0;
  std::size_t i = tr.IndexAt(first);
  const TSample& o = tr.S[i];
  // Too far apart to meet within the cell: nothing to look at closely.
  const int steps = (e.W1 - first) / tr.Period + 1;
  const int mx = steps * StepX, my = steps * StepY, mf = steps * 100;
  const int cminx = std::min(e.C[0].X, e.C[10].X), cmaxx = std::max(e.C[0].X, e.C[10].X);
  const int cminy = std::min(e.C[0].Y, e.C[10].Y), cmaxy = std::max(e.C[0].Y, e.C[10].Y);
  const int cminf = std::min(e.C[0].Feet, e.C[10].Feet), cmaxf = std::max(e.C[0].Feet, e.C[10].Feet);
  if (cminx - (o.X + mx) >= 60 || (o.X - mx) - cmaxx >= 60) return 0;
  if (cminy - (o.Y + my) >= 60 || (o.Y - my) - cmaxy >= 60) return 0;
  if (cminf - (o.Feet + mf) >= 1000 || (o.Feet - mf) - cmaxf >= 1000) return 0;

  // The picture changes only when one of them moves (or the track goes): walk the
  // spans between those ticks, both positions held, each span looked at once.
  const std::int32_t end = std::min(e.W1, tr.Until - 1);
  const std::size_t last = tr.S.size() - 1;
  int j;
  std::int32_t nextE;
  if (first < e.Step1) {
    j = 0;
    nextE = e.Step1;
  } else {
    j = (first - e.Step1) / e.Period + 1;
    if (j >= 10) {
      j = 10;
      nextE = Never;
    } else {
      nextE = e.Step1 + j * e.Period;
    }
  }
  std::int32_t nextT = i < last ? tr.FirstStep + std::int32_t(i) * tr.Period : Never;
  int ticks = 0;
  std::int32_t t = first;
  for (;;) {
    const std::int32_t next = std::min(std::min(nextE, nextT), end + 1);
    if (InConflict(e.C[j], tr.S[i], &near)) ticks += next - t;
    if (next > end) break;
    t = next;
    if (t == nextE) {
      ++j;
      nextE = j < 10 ? nextE + e.Period : Never;
    }
    if (t == nextT) {
      ++i;
      nextT = i < last ? nextT + tr.Period : Never;
    }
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

// A state of the search and how it was reached. Kept small: a long search holds tens
// of thousands. Its estimate of the whole route's cost lives on the open list.
struct TNode {
  TNode() : HIn(0), Level(0), Kind(nkAir), HOutGoal(0), Escape(false) {}
  std::int32_t Tick = 0;
  std::int32_t Added = 0;   // delay ticks added since the start
  std::int32_t Parent = -1;
  float G = 0, Conflict = 0;
  std::int16_t Feet = 0, Cells = 0;
  std::int8_t X = 0, Y = 0;
  std::uint8_t HIn : 3, Level : 3, Kind : 2;
  std::uint8_t HOutGoal : 3;
  bool Escape : 1;  // the goal of an escape: far enough, but not there
};

std::uint64_t KeyOf(const TNode& n);

// The nodes of one search, in blocks that never move: the store grows by a block at a
// time, with no copy of what it holds and no room reserved beyond the last block.
class TNodeStore {
 public:
  TNode& operator[](std::size_t i) { return blocks_[i >> Shift][i & Mask]; }
  const TNode& operator[](std::size_t i) const { return blocks_[i >> Shift][i & Mask]; }
  std::size_t size() const { return size_; }
  void push_back(const TNode& n) {
    if ((size_ >> Shift) == blocks_.size()) blocks_.emplace_back(new TNode[std::size_t(1) << Shift]);
    (*this)[size_++] = n;
  }
  void pop_back() { --size_; }

 private:
  static constexpr int Shift = 10;
  static constexpr std::size_t Mask = (std::size_t(1) << Shift) - 1;
  std::vector<std::unique_ptr<TNode[]>> blocks_;
  std::size_t size_ = 0;
};

// For each state of a search, the node last put on the open list in it: its cost is
// the best found so far. Open addressing over node numbers, each beside the top half
// of its key's hash so that a probe seldom has to look at a node that is not the one
// sought; the table grows with the search and goes with it.
class TBestTable {
 public:
  explicit TBestTable(const TNodeStore& nodes) : nodes_(nodes), slots_(std::size_t(1) << MinBits) {}
  // Where a state is kept, or would be.
  std::size_t Find(std::uint64_t key) const {
    const std::size_t h = Mix(key), mask = slots_.size() - 1;
    const std::uint32_t tag = Tag(h);
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const TSlot& s = slots_[i];
      if (s.Node == Empty) return i;
      if (s.Tag == tag && KeyOf(nodes_[std::size_t(s.Node)]) == key) return i;
    }
  }
  // The best cost of the state found there, or a huge one.
  float Cost(std::size_t slot) const {
    const std::int32_t n = slots_[slot].Node;
    return n == Empty ? 1e30f : nodes_[std::size_t(n)].G;
  }
  // Makes a node the best of the state found at a slot. False when the table holds
  // as many states as a search may have, and this one is new.
  bool Put(std::size_t slot, std::uint64_t key, std::int32_t node) {
    if (slots_[slot].Node == Empty) {
      if (used_ >= MaxStates) return false;
      if (4 * (used_ + 1) > 3 * slots_.size()) {
        Grow();
        slot = Find(key);
      }
      ++used_;
    }
    slots_[slot] = TSlot{node, Tag(Mix(key))};
    return true;
  }

 private:
  static constexpr std::int32_t Empty = -1;
  static constexpr int MinBits = 10;
  // No search keeps more states than this.
  static constexpr std::size_t MaxStates = 196608;
  struct TSlot {
    std::int32_t Node = Empty;
    std::uint32_t Tag = 0;
  };
  static std::uint64_t Mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
  }
  // The hash's top half; the slot comes from its bottom bits.
  static std::uint32_t Tag(std::uint64_t h) { return std::uint32_t(h >> 32); }
  void Grow() {
    std::vector<TSlot> old(slots_.size() * 2);
    old.swap(slots_);  // the doubled table is empty; the states come over from the old
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& s : old) {
      if (s.Node == Empty) continue;
      std::size_t i = Mix(KeyOf(nodes_[std::size_t(s.Node)])) & mask;
      while (slots_[i].Node != Empty) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  const TNodeStore& nodes_;
  std::vector<TSlot> slots_;
  std::size_t used_ = 0;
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

  TNodeStore nodes;
  TBestTable best(nodes);
  // The open list holds each node's estimate and cost beside its number: the
  // comparisons need nothing else.
  struct TOpen {
    float F, G;
    int Node;
  };
  auto worse = [](const TOpen& a, const TOpen& b) {
    if (a.F != b.F) return a.F > b.F;
    return a.G < b.G;
  };
  std::priority_queue<TOpen, std::vector<TOpen>, decltype(worse)> open(worse);

  TNode root;
  root.Tick = start.Tick;
  root.Feet = std::int16_t(start.Feet);
  root.X = std::int8_t(start.X);
  root.Y = std::int8_t(start.Y);
  root.HIn = start.HIn;
  root.Kind = start.Kind == skGround ? nkGround : nkAir;
  nodes.push_back(root);
  best.Put(best.Find(KeyOf(root)), KeyOf(root), 0);
  open.push(TOpen{airCost(start.Tick, start.Tick + (startDist + 1) * cell), root.G, 0});

  // The box an aircraft keeps to while airborne in a span of ticks (the samples in
  // force then), for each span in which cells of this search are flown: states
  // reached at the same tick share one, so each is worked out once.
  struct TNearby {
    const TTrack* Track;
    std::int16_t MinX, MaxX, MinY, MaxY, MinF, MaxF;
  };
  std::vector<TNearby> boxes;
  std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> spans;
  auto boxesIn = [&](std::int32_t w0, std::int32_t w1) {
    const std::uint64_t span = (std::uint64_t(std::uint32_t(w0)) << 32) | std::uint32_t(w1);
    const auto found = spans.find(span);
    if (found != spans.end()) return found->second;
    // A long search meets many spans: forget the old ones now and then.
    if (boxes.size() > 1024) {
      boxes.clear();
      spans.clear();
    }
    const std::uint32_t begin = std::uint32_t(boxes.size());
    for (const TTrack* t : others) {
      const std::int32_t from = std::max(w0, t->From), to = std::min(w1, t->Until - 1);
      if (to < from || t->S.empty()) continue;
      const std::size_t k0 = t->IndexAt(from), k1 = t->IndexAt(to);
      const TSample& o = t->S[k0];
      TNearby box{t, o.X, o.X, o.Y, o.Y, o.Feet, o.Feet};
      for (std::size_t k = k0 + 1; k <= k1; ++k) {
        const TSample& p = t->S[k];
        box.MinX = std::min(box.MinX, p.X);
        box.MaxX = std::max(box.MaxX, p.X);
        box.MinY = std::min(box.MinY, p.Y);
        box.MaxY = std::max(box.MaxY, p.Y);
        box.MinF = std::min(box.MinF, p.Feet);
        box.MaxF = std::max(box.MaxF, p.Feet);
      }
      boxes.push_back(box);
    }
    return spans[span] = {begin, std::uint32_t(boxes.size())};
  };
  // The aircraft that could come near in the next cell from a state.
  std::vector<TNearby> nearby;
  nearby.reserve(others.size());
  int goalIndex = -1;
  int bestPartial = -1;
  float bestPartialH = 1e30f;
  long expansions = 0;
  while (!open.empty()) {
    const int i = open.top().Node;
    const float nF = open.top().F;
    open.pop();
    const TNode n = nodes[size_t(i)];
    if (n.Kind == nkGoal) {
      goalIndex = i;
      break;
    }
    if (best.Cost(best.Find(KeyOf(n))) < n.G - 1e-4f) continue;
    if (++expansions > MaxExpansions) break;
    if (n.Kind == nkAir && n.Cells >= 3 && n.Conflict < NearCollisionCost) {
      // Without a way to the goal, the longest way found that keeps clear of trouble,
      // up to ten cells, is the next best thing; then the one that gets nearest.
      const int depth = std::min<int>(n.Cells, 10);
      const float h = nF - n.G;
      const int bestDepth = bestPartial >= 0 ? std::min<int>(nodes[size_t(bestPartial)].Cells, 10) : -1;
      if (depth > bestDepth || (depth == bestDepth && h < bestPartialH)) {
        bestPartialH = h;
        bestPartial = i;
      }
    }

    // Onto the open list, unless its state has been reached as cheaply before. The
    // state's slot in the table comes with it.
    auto push = [&](const TNode& c, float f, std::uint64_t key, std::size_t slot) {
      if (best.Cost(slot) <= c.G + 1e-4f) return;
      const int index = int(nodes.size());
      nodes.push_back(c);
      if (!best.Put(slot, key, index)) {
        nodes.pop_back();
        return;
      }
      open.push(TOpen{f, c.G, index});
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
        const std::uint64_t key = KeyOf(c);
        push(c, c.G + (nF - n.G), key, best.Find(key));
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
    // The aircraft that could come near in the coming cell, whichever way it goes
    // (a cell goes 30 units across, 20 down and 1000 feet up or down at the most).
    nearby.clear();
    {
      const std::pair<std::uint32_t, std::uint32_t> span = boxesIn(n.Tick, n.Tick + firstDelay + 9 * period);
      const int px = n.X * CellW, py = n.Y * CellH;
      for (std::uint32_t k = span.first; k < span.second; ++k) {
        const TNearby& box = boxes[k];
        if (box.MinX - (px + CellW) >= 60 || (px - CellW) - box.MaxX >= 60) continue;
        if (box.MinY - (py + CellH) >= 60 || (py - CellH) - box.MaxY >= 60) continue;
        if (box.MinF - (n.Feet + 1000) >= 1000 || (n.Feet - 1000) - box.MaxF >= 1000) continue;
        nearby.push_back(box);
      }
    }
    const int gpp = start.GridPointsPassed + n.Cells;
    // Every cell from here starts and ends at the same ticks.
    const std::int32_t step1 = n.Tick + firstDelay;
    const std::int32_t arrive = step1 + 9 * period;
    const float cellCost = airCost(n.Tick, arrive);
    const std::int32_t added = n.Added + (gpp > start.RouteLength ? accrual(n.Tick, arrive) : 0);
    const float addedCost = counted(added) - counted(n.Added);
    // A level change that does not come out even could end a step of height beyond
    // its target (heights are whole hundreds, so it never does).
    const int uneven = n.Feet % 100 != 0 ? 100 : 0;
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
        if (arrive > horizon) continue;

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
        // Far enough, for an escape: there it ends.
        const bool escaped = !isGoal && EscapeDepth > 0 && c.Cells >= EscapeDepth;
        if (escaped) {
          c.Kind = nkGoal;
          c.Escape = true;
        }
        c.Added = added;
        // What it costs at the least, before conflicts and the rest, which only add:
        // when the state has been reached as cheaply already, nothing more about this
        // cell matters.
        const float least = n.G + cellCost + addedCost;
        const std::uint64_t key = KeyOf(c);
        const std::size_t slot = best.Find(key);
        if (best.Cost(slot) <= least + 1e-4f) continue;

        // The cell's every step is worked out only when something comes near enough
        // to need them.
        TEdge e;
        bool made = false;
        auto make = [&] {
          if (!made) MakeEdge(e, n.X, n.Y, n.Feet, h, target, step1, period);
          made = true;
        };
        e.W0 = includeStart ? n.Tick : n.Tick + 1;
        e.W1 = std::min(isGoal ? arrive - 1 : arrive, EndTick);
        float conflict = 0;
        float stormShaping = 0;
        if (storm_.Present()) {
          make();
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
        // The cell keeps to the box of its two ends (give or take a step of height).
        const int x0 = n.X * CellW, x10 = x0 + 10 * StepX * d.dx, y0 = n.Y * CellH, y10 = y0 + 10 * StepY * d.dy;
        const int cminx = std::min(x0, x10), cmaxx = std::max(x0, x10);
        const int cminy = std::min(y0, y10), cmaxy = std::max(y0, y10);
        const int cminf = std::min<int>(n.Feet, feet) - uneven, cmaxf = std::max<int>(n.Feet, feet) + uneven;
        if (e.W0 <= e.W1)
          for (const TNearby& t : nearby) {
            if (t.MinX - cmaxx >= 60 || cminx - t.MaxX >= 60 || t.MinY - cmaxy >= 60 || cminy - t.MaxY >= 60 ||
                t.MinF - cmaxf >= 1000 || cminf - t.MaxF >= 1000)
              continue;
            make();
            bool near = false;
            const int ticks = EdgeConflictTicks(e, *t.Track, near);
            if (ticks > 0) conflict += ConflictWeight * (ConflictBase + ConflictPerTick * float(ticks));
            nearCollision = nearCollision || near;
          }
        // Never within a whisker of another aircraft: that is where collisions are.
        if (nearCollision) continue;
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
        c.G = least + conflict + shaping;
        float f;  // the estimate of the whole route's cost through it
        if (isGoal) {
          c.HOutGoal = h;
          if (!goal.Landing && !goal.City->IsOutbound(h))
            c.HOutGoal = goal.City->IsOutbound(TurnLeft(h)) ? TurnLeft(h) : TurnRight(h);
          f = c.G;
        } else if (escaped) {
          f = c.G;
        } else if (EscapeDepth > 0) {
          f = c.G + airCost(arrive, arrive + (EscapeDepth - c.Cells) * cell);
        } else {
          const float h2 = estimate(nx, ny, h, feet, arrive, gpp + 1, c.Added);
          if (h2 < 0) continue;
          f = c.G + HeuristicWeight * h2;
        }
        push(c, f, key, slot);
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
