// The route search: A* over the grid points in space and time, from where the
// aircraft starts to its goal, around the tracks of the others.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <queue>
#include <unordered_map>
#include <utility>

#include "autopilot/Debug.h"
#include "autopilot/Edge.h"
#include "autopilot/RoutePlanner.h"
#include "autopilot/SearchNodes.h"
#include "sim/Scenery.h"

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
// Within what distance of the storm's cloud, in scope units, every step costs a little.
constexpr int StormBuffer = 30;

int FeetAfter(int feet, int target, int steps) {
  // Whole hundreds (as heights always are) go straight to the answer.
  if ((target - feet) % 100 == 0)
    return feet < target ? std::min(feet + 100 * steps, target) : std::max(feet - 100 * steps, target);
  for (int k = 0; k < steps; ++k) feet = StepFeet(feet, target);
  return feet;
}

// Between grid points with the goal just ahead there is nothing to search: the route
// is the grid point ahead, when the aircraft reaches the goal from there.
bool GoalJustAhead(const TStart& start, const TGoalInfo& goal, TRoute& out) {
  if (start.Kind != skBetween || start.X != goal.X || start.Y != goal.Y) return false;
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
  return false;
}

// The open list holds each node's estimate and cost beside its number: the
// comparisons need nothing else. Equal estimates and costs are common (every
// cell costs the same), and a heap leaves the order of equals to the standard
// library: the node's number decides them, so that every build expands the same
// nodes in the same order and the autopilot gives the same keys. The newer node
// goes first, as it is the deeper one.
struct TOpen {
  float F, G;
  int Node;
};
struct TWorse {
  bool operator()(const TOpen& a, const TOpen& b) const {
    if (a.F != b.F) return a.F > b.F;
    if (a.G != b.G) return a.G < b.G;
    return a.Node < b.Node;
  }
};

// The aircraft that come low near the runway's end, and when.
struct TNearRunway {
  const TTrack* Track;
  std::int32_t First, Last;
};

// The box an aircraft keeps to while airborne in a span of ticks.
struct TNearby {
  const TTrack* Track;
  std::int16_t MinX, MaxX, MinY, MaxY, MinF, MaxF;
};

// One search for one aircraft's route.
class TSearch {
 public:
  TSearch(const TPlanner& planner, const TMapModel& map, const TStormModel& storm, const TStart& start,
          const TGoalInfo& goal, const std::vector<const TTrack*>& others);

  // Searches until the goal is taken off the open list (its node is returned), the
  // open list runs dry or the effort allowed is spent (-1 then).
  int Run();
  long Expansions() const { return expansions_; }
  // Without a way to the goal, the node at the end of the best partial way; -1 when
  // there is none.
  int BestPartial() const { return bestPartial_; }
  // The route to a node found by the search. False when it has no leg.
  bool MakeRoute(int end, TRoute& out) const;
  // Says on the error stream what could not be solved.
  void ReportUnsolved() const;

 private:
  // ---- costs ----
  // Time counts until the end of the shift; after it only a trace remains, to keep
  // routes short.
  float AirCost(std::int32_t from, std::int32_t to) const {
    const std::int32_t counted = std::max<std::int32_t>(0, std::min(to, endTick_) - std::min(from, endTick_));
    return AirTickCost * (float(counted) + 0.01f * float(to - from - counted));
  }
  float Counted(std::int32_t added) const {
    return delayWeight_ *
           float(std::max<std::int32_t>(0, start_.DelayNow + added) - std::max<std::int32_t>(0, start_.DelayNow));
  }
  // Delay ticks the aircraft's counter gains between two ticks while it is late:
  // nothing counts after the end of the shift.
  std::int32_t Accrual(std::int32_t from, std::int32_t to) const {
    return std::max<std::int32_t>(0, std::min(to, endTick_) - from);
  }

  // ---- the steps ----
  void FindLandingSlots();
  float LandingSlotCost(std::int32_t t0, const std::vector<TNearRunway>& nearRunway) const;
  float Estimate(int x, int y, int h, int feet, std::int32_t tick, int gppNext, std::int32_t added) const;
  std::pair<std::uint32_t, std::uint32_t> BoxesIn(std::int32_t w0, std::int32_t w1);
  void FindNearby(const TNode& n, std::int32_t firstDelay);
  void NotePartial(int i, const TNode& n, float nF);
  void Push(const TNode& c, float f, std::uint64_t key, std::size_t slot);
  void ExpandGround(int i, const TNode& n, float nF);
  void ExpandAir(int i, const TNode& n);
  float Shaping(const TNode& n, THeading h, int target, int nx, int ny, int feet, float shaping) const;

  // The planner's settings, copied: the search reads them all the time.
  const std::int32_t endTick_, groundWaitLimit_;
  const int maxExpansions_, escapeDepth_;
  const float conflictWeight_, delayWeight_, stormPenalty_, heuristicWeight_;
  const TMapModel& map_;
  const TStormModel& storm_;
  const TStart& start_;
  const TGoalInfo& goal_;
  const std::vector<const TTrack*>& others_;
  const int period_;
  const std::int32_t cell_;  // ticks of one cell
  int startDist_ = 0;
  std::int32_t horizon_ = 0;

  // The landing's approach ticks all fall in one phase of the step period, from
  // slotBase_ on; slotWait_ per approach tick.
  std::int32_t slotBase_ = 0;
  std::vector<float> slotWait_;

  TNodeStore nodes_;
  TBestTable best_{nodes_};
  std::priority_queue<TOpen, std::vector<TOpen>, TWorse> open_;

  std::vector<TNearby> boxes_;
  std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> spans_;
  // The aircraft that could come near in the next cell from a state.
  std::vector<TNearby> nearby_;

  int bestPartial_ = -1;
  float bestPartialH_ = 1e30f;
  long expansions_ = 0;
};

TSearch::TSearch(const TPlanner& planner, const TMapModel& map, const TStormModel& storm, const TStart& start,
                 const TGoalInfo& goal, const std::vector<const TTrack*>& others)
    : endTick_(planner.EndTick), groundWaitLimit_(planner.GroundWaitLimit), maxExpansions_(planner.MaxExpansions),
      escapeDepth_(planner.EscapeDepth), conflictWeight_(planner.ConflictWeight), delayWeight_(planner.DelayWeight),
      stormPenalty_(planner.StormPenalty), heuristicWeight_(planner.HeuristicWeight), map_(map), storm_(storm),
      start_(start), goal_(goal), others_(others), period_(start.Period), cell_(10 * start.Period) {
  {
    const int h0 = start.FixedHOut >= 0 ? start.FixedHOut : start.HIn;
    const THeadingStep d = HeadingStep(THeading(h0));
    const int nx = start.X + d.dx, ny = start.Y + d.dy;
    startDist_ = InGrid(nx, ny) ? goal.DistAt(nx, ny, h0) : 255;
    if (startDist_ == 255) startDist_ = 40;
  }
  horizon_ = start.Tick + std::int32_t(startDist_ + 30) * cell_ + (start.Kind == skGround ? groundWaitLimit_ : 0);
}

// ---- landing slots ----

// What the last cell of a landing costs by the tick at which the aircraft stands
// on the approach point: a landing can only follow a free runway, and knowing
// when it is free keeps the search from trying every way round meanwhile. The
// ticks at which this aircraft reaches grid points all fall in one phase of its
// step period.
void TSearch::FindLandingSlots() {
  const int period = period_;
  const std::int32_t phase = ((start_.Tick + start_.FirstStepDelay) % period + period) % period;
  slotBase_ = start_.Tick + ((phase - start_.Tick % period) % period + period) % period;
  if (!goal_.Landing) return;
  std::vector<TNearRunway> nearRunway;
  const int ax = goal_.AX * CellW, ay = goal_.AY * CellH;
  for (const TTrack* t : others_) {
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
  // For each approach tick, the least that waiting for a landing costs from there:
  // the cost of the slot taken plus a full cell's cost for each cell waited before it.
  // (Past the end of the shift waiting costs less than that; the estimate is then a
  // little high, which only matters in the last minutes.)
  std::vector<float> slotCost;
  const std::size_t n = std::size_t(std::max<std::int32_t>(0, horizon_ - slotBase_) / period) + 11;
  slotCost.resize(n);
  for (std::size_t j = 0; j < n; ++j) slotCost[j] = LandingSlotCost(slotBase_ + std::int32_t(j) * period, nearRunway);
  slotWait_.resize(n);
  const float cellCost = AirTickCost * float(cell_);
  for (std::size_t j = n; j-- > 0;)
    slotWait_[j] = j + 10 < n ? std::min(slotCost[j], cellCost + slotWait_[j + 10]) : slotCost[j];
}

// What landing costs when the aircraft stands on the approach point at a tick.
float TSearch::LandingSlotCost(std::int32_t t0, const std::vector<TNearRunway>& nearRunway) const {
  const int period = period_;
  TEdge e;
  MakeEdge(e, goal_.AX, goal_.AY, 1000, goal_.Land, 0, t0 + period, period);
  e.W0 = t0 + 1;
  e.W1 = std::min(t0 + 10 * period - 1, endTick_);
  float c = 0;
  if (storm_.Present())
    for (int j = 1; j <= 9; ++j)
      if (storm_.Danger(e.C[j].X, e.C[j].Y, e.Step1 + (j - 1) * period)) c = 1e6f;
  if (e.W0 <= e.W1)
    for (const auto& r : nearRunway) {
      if (r.Last < e.W0 || r.First > e.W1) continue;
      bool near = false;
      const int ticks = EdgeConflictTicks(e, *r.Track, near);
      if (ticks > 0) c += conflictWeight_ * (ConflictBase + ConflictPerTick * float(ticks));
      if (near) c += NearCollisionCost;
    }
  return c;
}

// ---- the lower bound ----

// A lower bound of what the rest of a route costs from a grid point; below 0 when
// the goal cannot be reached from there.
float TSearch::Estimate(int x, int y, int h, int feet, std::int32_t tick, int gppNext, std::int32_t added) const {
  const std::int32_t cell = cell_;
  const int d = goal_.DistAt(x, y, h);
  if (d == 255) return -1;
  const int changes = goal_.Landing ? (feet + 999) / 1000 : (std::abs(feet - 4000) + 999) / 1000;
  const int cells = std::max(d, changes);
  // Cells whose start lies past the route length each add a cell's worth of delay.
  const int n = std::max(0, cells - std::max(0, start_.RouteLength - gppNext + 1));
  const float late = Counted(added + std::min<std::int32_t>(n * cell, Accrual(tick, tick + cells * cell))) - Counted(added);
  float total = AirCost(tick, tick + cells * cell) + late + LevelChangeCost * float(changes);
  if (goal_.Landing) {
    const std::int32_t t0 = tick + std::int32_t(cells - 1) * cell;
    if (t0 >= slotBase_) {
      const std::size_t j = std::size_t((t0 - slotBase_) / period_);
      if (j < slotWait_.size()) total += slotWait_[j];
    }
  }
  return total;
}

// ---- span boxes ----

// The box each other aircraft keeps to while airborne in a span of ticks (the samples
// in force then), for each span in which cells of this search are flown: states
// reached at the same tick share one, so each is worked out once.
std::pair<std::uint32_t, std::uint32_t> TSearch::BoxesIn(std::int32_t w0, std::int32_t w1) {
  const std::uint64_t span = (std::uint64_t(std::uint32_t(w0)) << 32) | std::uint32_t(w1);
  const auto found = spans_.find(span);
  if (found != spans_.end()) return found->second;
  // A long search meets many spans: forget the old ones now and then.
  if (boxes_.size() > 1024) {
    boxes_.clear();
    spans_.clear();
  }
  const std::uint32_t begin = std::uint32_t(boxes_.size());
  for (const TTrack* t : others_) {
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
    boxes_.push_back(box);
  }
  return spans_[span] = {begin, std::uint32_t(boxes_.size())};
}

// The aircraft that could come near in the coming cell from a state, whichever way
// it goes (a cell goes 30 units across, 20 down and 1000 feet up or down at the most).
void TSearch::FindNearby(const TNode& n, std::int32_t firstDelay) {
  nearby_.clear();
  const std::pair<std::uint32_t, std::uint32_t> span = BoxesIn(n.Tick, n.Tick + firstDelay + 9 * period_);
  const int px = n.X * CellW, py = n.Y * CellH;
  for (std::uint32_t k = span.first; k < span.second; ++k) {
    const TNearby& box = boxes_[k];
    if (box.MinX - (px + CellW) >= 60 || (px - CellW) - box.MaxX >= 60) continue;
    if (box.MinY - (py + CellH) >= 60 || (py - CellH) - box.MaxY >= 60) continue;
    if (box.MinF - (n.Feet + 1000) >= 1000 || (n.Feet - 1000) - box.MaxF >= 1000) continue;
    nearby_.push_back(box);
  }
}

// ---- the search ----

int TSearch::Run() {
  FindLandingSlots();
  TNode root;
  root.Tick = start_.Tick;
  root.Feet = std::int16_t(start_.Feet);
  root.X = std::int8_t(start_.X);
  root.Y = std::int8_t(start_.Y);
  root.HIn = start_.HIn;
  root.Kind = start_.Kind == skGround ? nkGround : nkAir;
  nodes_.push_back(root);
  best_.Put(best_.Find(KeyOf(root)), KeyOf(root), 0);
  open_.push(TOpen{AirCost(start_.Tick, start_.Tick + (startDist_ + 1) * cell_), root.G, 0});
  nearby_.reserve(others_.size());

  while (!open_.empty()) {
    const int i = open_.top().Node;
    const float nF = open_.top().F;
    open_.pop();
    const TNode n = nodes_[size_t(i)];
    if (n.Kind == nkGoal) return i;
    if (best_.Cost(best_.Find(KeyOf(n))) < n.G - 1e-4f) continue;
    if (++expansions_ > maxExpansions_) break;
    NotePartial(i, n, nF);
    if (n.Kind == nkGround) ExpandGround(i, n, nF);
    ExpandAir(i, n);
  }
  return -1;
}

// Without a way to the goal, the longest way found that keeps clear of trouble, up
// to ten cells, is the next best thing; then the one that gets nearest.
void TSearch::NotePartial(int i, const TNode& n, float nF) {
  if (!(n.Kind == nkAir && n.Cells >= 3 && n.Conflict < NearCollisionCost)) return;
  const int depth = std::min<int>(n.Cells, 10);
  const float h = nF - n.G;
  const int bestDepth = bestPartial_ >= 0 ? std::min<int>(nodes_[size_t(bestPartial_)].Cells, 10) : -1;
  if (depth > bestDepth || (depth == bestDepth && h < bestPartialH_)) {
    bestPartialH_ = h;
    bestPartial_ = i;
  }
}

// Onto the open list, unless its state has been reached as cheaply before. The
// state's slot in the table comes with it.
void TSearch::Push(const TNode& c, float f, std::uint64_t key, std::size_t slot) {
  if (best_.Cost(slot) <= c.G + 1e-4f) return;
  const int index = int(nodes_.size());
  nodes_.push_back(c);
  if (!best_.Put(slot, key, index)) {
    nodes_.pop_back();
    return;
  }
  open_.push(TOpen{f, c.G, index});
}

// Wait a little longer on the ground: a quarter of a step, so that the take-off can
// fall in with the steps of the traffic around.
void TSearch::ExpandGround(int i, const TNode& n, float nF) {
  const std::int32_t wait = std::max(1, period_ / 4);
  if (n.Tick + wait - start_.Tick > groundWaitLimit_) return;
  TNode c = n;
  c.Parent = i;
  c.Tick = n.Tick + wait;
  c.Added = n.Added + Accrual(n.Tick, c.Tick);
  c.G = n.G + GroundTickCost / AirTickCost * AirCost(n.Tick, c.Tick) + Counted(c.Added) - Counted(n.Added);
  const std::uint64_t key = KeyOf(c);
  Push(c, c.G + (nF - n.G), key, best_.Find(key));
}

// One cell in the air from a state, in each heading and to each level it may take.
void TSearch::ExpandAir(int i, const TNode& n) {
  const TStart& start = start_;
  const TGoalInfo& goal = goal_;
  const int period = period_;
  const bool isRoot = i == 0;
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
  FindNearby(n, firstDelay);
  const int gpp = start.GridPointsPassed + n.Cells;
  // Every cell from here starts and ends at the same ticks.
  const std::int32_t step1 = n.Tick + firstDelay;
  const std::int32_t arrive = step1 + 9 * period;
  const float cellCost = AirCost(n.Tick, arrive);
  const std::int32_t added = n.Added + (gpp > start.RouteLength ? Accrual(n.Tick, arrive) : 0);
  const float addedCost = Counted(added) - Counted(n.Added);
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
      if (arrive > horizon_) continue;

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
      const bool escaped = !isGoal && escapeDepth_ > 0 && c.Cells >= escapeDepth_;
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
      const std::size_t slot = best_.Find(key);
      if (best_.Cost(slot) <= least + 1e-4f) continue;

      // The cell's every step is worked out only when something comes near enough
      // to need them.
      TEdge e;
      bool made = false;
      auto make = [&] {
        if (!made) MakeEdge(e, n.X, n.Y, n.Feet, h, target, step1, period);
        made = true;
      };
      e.W0 = includeStart ? n.Tick : n.Tick + 1;
      e.W1 = std::min(isGoal ? arrive - 1 : arrive, endTick_);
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
        if (struck > 0 && stormPenalty_ <= 0) continue;
        conflict += stormPenalty_ * float(struck);
        // Keeping a little way off the cloud leaves room to turn away when it drifts
        // closer; running from it (an escape) all the more.
        stormShaping = (escapeDepth_ > 0 ? 2.0f : 0.2f) * float(close - struck);
      }
      bool nearCollision = false;
      // The cell keeps to the box of its two ends (give or take a step of height).
      const int x0 = n.X * CellW, x10 = x0 + 10 * StepX * d.dx, y0 = n.Y * CellH, y10 = y0 + 10 * StepY * d.dy;
      const int cminx = std::min(x0, x10), cmaxx = std::max(x0, x10);
      const int cminy = std::min(y0, y10), cmaxy = std::max(y0, y10);
      const int cminf = std::min<int>(n.Feet, feet) - uneven, cmaxf = std::max<int>(n.Feet, feet) + uneven;
      if (e.W0 <= e.W1)
        for (const TNearby& t : nearby_) {
          if (t.MinX - cmaxx >= 60 || cminx - t.MaxX >= 60 || t.MinY - cmaxy >= 60 || cminy - t.MaxY >= 60 ||
              t.MinF - cmaxf >= 1000 || cminf - t.MaxF >= 1000)
            continue;
          make();
          bool near = false;
          const int ticks = EdgeConflictTicks(e, *t.Track, near);
          if (ticks > 0) conflict += conflictWeight_ * (ConflictBase + ConflictPerTick * float(ticks));
          nearCollision = nearCollision || near;
        }
      // Never within a whisker of another aircraft: that is where collisions are.
      if (nearCollision) continue;
      const float shaping = Shaping(n, h, target, nx, ny, feet, stormShaping);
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
      } else if (escapeDepth_ > 0) {
        f = c.G + AirCost(arrive, arrive + (escapeDepth_ - c.Cells) * cell_);
      } else {
        const float h2 = Estimate(nx, ny, h, feet, arrive, gpp + 1, c.Added);
        if (h2 < 0) continue;
        f = c.G + heuristicWeight_ * h2;
      }
      Push(c, f, key, slot);
    }
  }
}

// Costs that keep routes tidy, added to those of the storm: few level changes and
// turns, nobody lingering high near an entry fix or low near an airport it does not
// land at.
float TSearch::Shaping(const TNode& n, THeading h, int target, int nx, int ny, int feet, float shaping) const {
  if (target != n.Feet && n.Kind != nkGround) shaping += LevelChangeCost;
  if (h != n.HIn) shaping += TurnCost;
  if (feet > 4000 && map_.NearEntry(nx, ny)) shaping += HighNearEntryCost;
  for (const TLocation& ap : map_.Airports) {
    if (goal_.Landing && ap.x == goal_.X && ap.y == goal_.Y) continue;
    const int d = std::max(std::abs(ap.x - nx), std::abs(ap.y - ny));
    if (d <= 2 && feet < 1000 * d)
      shaping += LowNearAirportCost * float(d - feet / 1000) * float(period_) / 20.0f;
  }
  return shaping;
}

// ---- the route found ----

bool TSearch::MakeRoute(int end, TRoute& out) const {
  const TNodeStore& nodes = nodes_;
  // A partial way, or the end of an escape, does not reach the goal.
  if (nodes[size_t(end)].Kind != nkGoal || nodes[size_t(end)].Escape) out.Partial = true;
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
  if (start_.Kind == skGround) out.Takeoff = out.Legs.front().Tick;
  const TNode& last = nodes[size_t(end)];
  out.Cost = last.G;
  out.ConflictCost = last.Conflict;
  out.DelayCost = Counted(last.Added) / delayWeight_;
  out.PlanTick = start_.Tick;
  out.DelayBase = start_.DelayNow;
  return out.Legs.size() >= 1;
}

void TSearch::ReportUnsolved() const {
  Platform::Trace("      unsolved: kind %d at (%d,%d) h%d %d ft tick %d to (%d,%d)%s, %ld expansions, best partial %d\n",
               int(start_.Kind), start_.X, start_.Y, int(start_.HIn), start_.Feet, int(start_.Tick), goal_.X, goal_.Y,
               goal_.Landing ? " landing" : "", expansions_, bestPartial_);
}

}  // namespace

bool TPlanner::Search(const TStart& start, const TGoalInfo& goal, const std::vector<const TTrack*>& others,
                      TRoute& out) {
  ++*searches_;
  out = TRoute{};
  out.StartsBetween = start.Kind == skBetween;
  if (GoalJustAhead(start, goal, out)) return true;
  TSearch search(*this, map_, storm_, start, goal, others);
  int end = search.Run();
  *expansions_ += search.Expansions();
  if (end < 0) {
    ++*unsolved_;
    if (Debug()) search.ReportUnsolved();
    end = search.BestPartial();
    if (start.Kind == skGround || end < 0) return false;
  }
  return search.MakeRoute(end, out);
}

}  // namespace autopilot
