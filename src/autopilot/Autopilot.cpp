#include "autopilot/Autopilot.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

#include "autopilot/Debug.h"
#include "autopilot/Keys.h"
#include "autopilot/PairSet.h"
#include "autopilot/RoutePlanner.h"
#include "autopilot/Start.h"
#include "game/Game.h"
#include "sim/Airplane.h"
#include "sim/Airport.h"
#include "platform/Platform.h"
#include "sim/FlightPlan.h"
#include "sim/Alert.h"
#include "sim/Radar.h"

using namespace autopilot;

namespace {

// One aircraft the autopilot looks after, from the moment it shows on the strip.
struct TFlight {
  TAirplane* Airplane = nullptr;  // only compared, never used once it has left its slot
  std::string CallSign, Code;
  bool Planned = false;
  TRoute Route;
  TTrack Track;
  long TrackId = 0;            // changes with every new route
  std::size_t NextLeg = 0;     // the next grid point whose clearance is still to come
  bool PreClearance = false;   // a turn for the next grid point is due at once
  std::int32_t RetryAt = 0;    // when to look for a route again after a failure
  int Failures = 0;            // searches in a row that found nothing
  // The cost its route had when others last failed to make way for it, and when:
  // the same attempt is not made again soon.
  double TriedCost = -1;
  std::int32_t TriedAt = -100000;
};

bool SameFlight(const TFlight& f, const TAirplane& a) {
  return f.Airplane == &a && f.CallSign == a.CallSign && a.Plan && f.Code == a.Plan->Code;
}

}  // namespace

struct TAutopilot::TImpl {
  explicit TImpl(TWorkStats& stats) : Stats(stats) {}

  TWorkStats& Stats;
  const TRadar* Radar = nullptr;
  std::int32_t LastTick = -1;
  std::int32_t Now = 0;
  std::int32_t EndTick = Never;  // the last tick of the shift that counts
  float ConflictWeight = 1, DelayWeight = 1;
  TMapModel Map;
  std::array<TFlight, MaxAirplanes + 1> Flights;  // by letter slot, 0 unused
  TStormModel Storm;
  std::int32_t LastRound = -1000000;

  std::int32_t NextReview = 0;
  // How often the routes in force are looked at again while something costs, and
  // how many aircraft may each time ask the others to make way.
  static constexpr int ReviewInterval = 50;
  static constexpr int MaxBumps = 3;
  // Everybody is routed again in order of urgency at most this often.
  static constexpr int RoundInterval = 0;
  std::int32_t LastFullRound = -1000000;
  // Counts changes to the routes in force and to the traffic; a review that found
  // nothing better is not repeated until something has changed.
  long Version = 0;
  long ReviewedVersion = -1;
  // Pairs of routes found clear of each other from some tick on stay so: no need to
  // look at them again. Pairs whose routes have gone are let go now and then (were
  // one of them to come back, the pair would be looked at again and found clear).
  mutable TPairSet ClearPairs;
  int PairConflict(const TFlight& a, const TFlight& b, bool* near) const {
    const std::uint64_t key = a.TrackId < b.TrackId ? (std::uint64_t(a.TrackId) << 32) | std::uint64_t(b.TrackId)
                                                    : (std::uint64_t(b.TrackId) << 32) | std::uint64_t(a.TrackId);
    if (ClearPairs.Contains(key)) return 0;
    bool n = false;
    const int ticks = TracksInConflict(a.Track, b.Track, Now, &n, EndTick);
    if (near) *near = n;
    if (ticks == 0 && !n) ClearPairs.Insert(key);
    return ticks;
  }
  void ForgetGonePairs() {
    if (ClearPairs.Size() < 1024) return;
    std::vector<std::uint64_t> ids;
    for (const TFlight& f : Flights)
      if (f.Airplane && f.Planned) ids.push_back(std::uint64_t(f.TrackId));
    auto inForce = [&](std::uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    ClearPairs.KeepOnly([&](std::uint64_t key) { return inForce(key >> 32) && inForce(key & 0xffffffffULL); });
  }

  void Observe(TRadar& radar);
  void CheckRoutes();
  void PlanAll();
  void GiveClearances(TGame& game, std::vector<std::string>& keyLog);
  // Expansions spent by kind of work, for the debug summary.
  long PhaseExpansions[5] = {};
  int Phase = 0;

 private:
  std::vector<const TTrack*> Tracks(int except, const std::vector<int>& ignore = {}) const;
  bool Route(int slot, TRoute& out, TTrack& track, const std::vector<int>& ignore = {});
  bool Movable(int slot) const;
  bool HoldsOnTheGround(const TAirplane& a) const;
  bool Bump(int slot);
  void Commit(int slot, const TRoute& r, const TTrack& t);
  double ConfigurationCost(bool explain = false) const;
  double Urgency(int slot) const;
  bool PriorityRound();
  double FlightCost(int slot) const;
  void Polish(int budget);
  void DebugRoute(int slot) const;
};

TAutopilot::TAutopilot(TMode mode) : mode_(mode), impl_(std::make_unique<TImpl>(stats_)) {}
TAutopilot::~TAutopilot() = default;

// ---- planning ----

void TAutopilot::TImpl::Observe(TRadar& radar) {
  for (int slot = 1; slot <= MaxAirplanes; ++slot) {
    TFlight& f = Flights[std::size_t(slot)];
    TAirplane* a = radar.Slot(slot);
    const bool visible = a && a->State != Scheduled && a->State != Stopped && a->Plan;
    if (!visible) {
      if (f.Airplane && Debug())
        Platform::Trace("%5d gone %s %s%s\n", int(Now), f.CallSign.c_str(), f.Code.c_str(),
                     f.Planned && !f.Route.Partial && f.Route.Takeoff < 0 ? "" : " (off route)");
      if (f.Airplane) ++Version;
      f = TFlight{};
      continue;
    }
    if (!SameFlight(f, *a)) {
      ++Version;
      f = TFlight{};
      f.Airplane = a;
      f.CallSign = a->CallSign;
      f.Code = a->Plan->Code;
    }
  }
}

// Aircraft that are not where their route says go back to the planner; so do those
// at the end of a route that did not reach the goal.
void TAutopilot::TImpl::CheckRoutes() {
  for (int slot = 1; slot <= MaxAirplanes; ++slot) {
    TFlight& f = Flights[std::size_t(slot)];
    if (!f.Airplane || !f.Planned) continue;
    const TAirplane& a = *f.Airplane;
    bool onRoute = true;
    if (a.State == Waiting) {
      onRoute = f.Route.Takeoff >= Now;
    } else if (a.State == Spawning) {
      onRoute = f.Track.From > Now;
    } else {
      TSample p;
      onRoute = f.Track.At(Now, p) && p.X == a.Position.x && p.Y == a.Position.y && p.Feet == a.AltitudeFeet;
    }
    if (!onRoute) {
      if (Debug()) {
        TSample p;
        const bool there = f.Track.At(Now, p);
        Platform::Trace("%5d %s %s left its route: state %d at (%d,%d %d) expected %s(%d,%d %d) from %d until %d first step %d counter %d\n",
                     int(Now), a.Name.c_str(), f.Code.c_str(), int(a.State), a.Position.x, a.Position.y, a.AltitudeFeet,
                     there ? "" : "nothing ", p.X, p.Y, p.Feet, int(f.Track.From), int(f.Track.Until),
                     int(f.Track.FirstStep), int(a.MoveTicker.Counter()));
      }
      ++Stats.Replans;
      f.Planned = false;
      f.RetryAt = Now;
    } else if (f.Route.Partial && f.Route.Legs.size() >= 2 && Now >= f.Route.Legs[f.Route.Legs.size() - 2].Tick) {
      f.Planned = false;
      f.RetryAt = Now;
    }
  }
}

std::vector<const TTrack*> TAutopilot::TImpl::Tracks(int except, const std::vector<int>& ignore) const {
  std::vector<const TTrack*> tracks;
  for (int slot = 1; slot <= MaxAirplanes; ++slot) {
    if (slot == except || std::find(ignore.begin(), ignore.end(), slot) != ignore.end()) continue;
    const TFlight& o = Flights[std::size_t(slot)];
    if (o.Airplane && o.Planned) tracks.push_back(&o.Track);
  }
  return tracks;
}

bool TAutopilot::TImpl::Route(int slot, TRoute& out, TTrack& track, const std::vector<int>& ignore) {
  TFlight& f = Flights[std::size_t(slot)];
  TStart start;
  if (!MakeStart(*f.Airplane, Now, start)) return false;
  const TGoalInfo* goal = Map.Goal(f.Airplane->Plan->Destination);
  if (!goal) return false;
  const std::vector<const TTrack*> others = Tracks(slot, ignore);
  TPlanner planner(Map, Storm, Stats);
  planner.EndTick = EndTick;
  planner.ConflictWeight = ConflictWeight;
  planner.DelayWeight = DelayWeight;
  const long before = Stats.Expansions;
  // Looking again at routes in force (Phase above 0) is worth less effort than
  // finding one for an aircraft that has none.
  const bool thorough = Phase == 0;
  // A storm makes many searches long and fruitless: less effort for those then.
  if (!thorough && Storm.Present()) planner.MaxExpansions = 4000;
  bool found = planner.Search(start, *goal, others, out);
  if (!found || out.Partial) {
    // No way found within the effort allowed: look again more eagerly, for a way
    // that may not be the best one.
    TRoute eager;
    TPlanner hasty(Map, Storm, Stats);
    hasty.EndTick = EndTick;
    hasty.ConflictWeight = ConflictWeight;
    hasty.DelayWeight = DelayWeight;
    hasty.HeuristicWeight = 2.5f;
    hasty.MaxExpansions = 4000;
    if (hasty.Search(start, *goal, others, eager) && (!eager.Partial || !found)) {
      out = eager;
      found = true;
    }
  }
  if (thorough && (!found || (out.Partial && out.Legs.size() < 8))) {
    // Still nothing: some way on that keeps out of trouble for a while, to look
    // again on the way.
    TRoute away;
    TPlanner escape(Map, Storm, Stats);
    escape.EndTick = EndTick;
    escape.ConflictWeight = ConflictWeight;
    escape.DelayWeight = DelayWeight;
    escape.EscapeDepth = 12;
    escape.MaxExpansions = 4000;
    if (start.Kind != skGround && escape.Search(start, *goal, others, away) &&
        (!found || away.Legs.size() > out.Legs.size())) {
      out = away;
      found = true;
    }
  }
  if (thorough && !found && Storm.Present() && start.Kind != skGround) {
    // Caught by the storm with no clean way out: the least exposed way then. (A
    // departure is never sent into it: it waits on the ground.)
    planner.StormPenalty = 1000;
    found = planner.Search(start, *goal, others, out);
  }
  PhaseExpansions[Phase] += Stats.Expansions - before;
  if (!found) return false;
  planner.MakeTrack(start, out, track);
  track.Owner = slot;
  return true;
}

void TAutopilot::TImpl::Commit(int slot, const TRoute& r, const TTrack& t) {
  TFlight& f = Flights[std::size_t(slot)];
  f.Route = r;
  f.Track = t;
  f.Planned = true;
  f.NextLeg = 0;
  f.PreClearance = f.Airplane->State == Airborne && r.StartsBetween;
  f.RetryAt = Now;
  f.TrackId = ++Version;
}

// What the routes in force still cost: the conflicts between them from now on, the
// delay they lead to, and aircraft left without a route.
double TAutopilot::TImpl::ConfigurationCost(bool explain) const {
  double cost = 0;
  for (int i = 1; i <= MaxAirplanes; ++i) {
    const TFlight& a = Flights[std::size_t(i)];
    if (!a.Airplane || (a.Airplane->State == Spawning && a.Airplane->Level == 0)) continue;
    if (!a.Planned && HoldsOnTheGround(*a.Airplane)) continue;
    if (!a.Planned) {
      cost += a.Airplane->State == Waiting ? 200 : 2000;
      if (explain) Platform::Trace("        %s %s unplanned\n", a.Airplane->Name.c_str(), a.Code.c_str());
      continue;
    }
    cost += DelayWeight * a.Route.FutureDelay(Now) + (a.Route.Partial ? 500 : 0);
    if (explain && (a.Route.FutureDelay(Now) > 0 || a.Route.Partial))
      Platform::Trace("        %s %s delay %.0f%s\n", a.Airplane->Name.c_str(), a.Code.c_str(),
                   a.Route.FutureDelay(Now), a.Route.Partial ? " partial" : "");
    for (int j = i + 1; j <= MaxAirplanes; ++j) {
      const TFlight& b = Flights[std::size_t(j)];
      if (!b.Airplane || !b.Planned) continue;
      bool near = false;
      const int ticks = PairConflict(a, b, &near);
      if (ticks > 0) cost += ConflictWeight * (30 + ticks);
      if (near) cost += 3000;
      if (explain && ticks > 0)
        Platform::Trace("        %s %s x %s %s: %d ticks\n", a.Airplane->Name.c_str(), a.Code.c_str(),
                     b.Airplane->Name.c_str(), b.Code.c_str(), ticks);
    }
  }
  return cost;
}

// The order in which a round routes the aircraft: those whose next cells are fixed
// or nearly so first (entering, about to land or hand off), then the least slack.
double TAutopilot::TImpl::Urgency(int slot) const {
  const TFlight& f = Flights[std::size_t(slot)];
  const TAirplane& a = *f.Airplane;
  TStart st;
  const TGoalInfo* goal = const_cast<TMapModel&>(Map).Goal(a.Plan->Destination);
  if (!MakeStart(a, Now, st) || !goal) return 1e9;
  if (a.State == Spawning) return -2e6 + st.Tick;
  if (a.State == Airborne && a.GridPointsPassed == 0) return -2e6 + Now;
  const int left = CellsToGo(st, *goal);
  if (a.State == Airborne && left <= 3) return -1e6 + left;
  const int cell = 10 * st.Period;
  const int gpp = st.Kind == skBetween ? st.GridPointsPassed : a.GridPointsPassed;
  const double routeSlack = double(a.Plan->RouteLength + 1 - gpp - left) * cell;
  return std::max(0, -a.Delay) + routeSlack;
}

// Routes everybody again, most urgent first, and keeps it when the whole costs less.
bool TAutopilot::TImpl::PriorityRound() {
  LastRound = Now;
  const double before = ConfigurationCost();
  if (before <= 0) return false;
  const std::array<TFlight, MaxAirplanes + 1> saved = Flights;
  std::vector<std::pair<double, int>> order;
  for (int slot = 1; slot <= MaxAirplanes; ++slot) {
    TFlight& f = Flights[std::size_t(slot)];
    if (!f.Airplane) continue;
    if (f.Airplane->State == Spawning && f.Airplane->Level == 0) continue;
    if (!f.Planned && HoldsOnTheGround(*f.Airplane)) continue;
    order.emplace_back(Urgency(slot), slot);
    f.Planned = false;
  }
  std::sort(order.begin(), order.end());
  // In that order each keeps its route when it is clear of those before it and
  // costs nothing; the others are routed again around those before them.
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int slot = order[k].second;
    const TFlight& old = saved[std::size_t(slot)];
    bool keep = old.Planned && !old.Route.Partial && old.Route.FutureDelay(Now) <= 0;
    for (std::size_t m = 0; keep && m < k; ++m) {
      const TFlight& o = Flights[std::size_t(order[m].second)];
      if (o.Planned && PairConflict(old, o, nullptr) > 0) keep = false;
    }
    if (keep) {
      Flights[std::size_t(slot)] = old;
      continue;
    }
    TRoute r;
    TTrack t;
    if (Route(slot, r, t)) Commit(slot, r, t);
  }
  if (Debug()) Platform::Trace("%5d round:\n", int(Now));
  const double after = ConfigurationCost(Debug());
  if (Debug()) {
    Platform::Trace("      %.0f -> %.0f%s; before:\n", before, after, after + 1 < before ? "" : " (undone)");
    std::swap(Flights, const_cast<std::array<TFlight, MaxAirplanes + 1>&>(saved));
    ConfigurationCost(true);
    std::swap(Flights, const_cast<std::array<TFlight, MaxAirplanes + 1>&>(saved));
  }
  if (after + 1 < before) {
    // Routes that did not change keep their place in the clearances.
    for (int slot = 1; slot <= MaxAirplanes; ++slot) {
      TFlight& f = Flights[std::size_t(slot)];
      const TFlight& old = saved[std::size_t(slot)];
      if (f.Planned && old.Planned && f.Track.S.size() == old.Track.S.size() && f.Track.FirstStep == old.Track.FirstStep &&
          std::equal(f.Track.S.begin(), f.Track.S.end(), old.Track.S.begin(), [](const TSample& p, const TSample& q) {
            return p.X == q.X && p.Y == q.Y && p.Feet == q.Feet;
          }) && f.Route.Takeoff == old.Route.Takeoff)
        f = old;
    }
    ++Stats.Repairs;
    return true;
  }
  Flights = saved;
  return false;
}

// What one aircraft's route costs with the others as they are: its delay still to
// come, and its conflicts with each of them.
double TAutopilot::TImpl::FlightCost(int slot) const {
  const TFlight& a = Flights[std::size_t(slot)];
  if (!a.Airplane) return 0;
  if (!a.Planned) return a.Airplane->State == Waiting ? (HoldsOnTheGround(*a.Airplane) ? 0 : 200) : 2000;
  double cost = DelayWeight * a.Route.FutureDelay(Now) + (a.Route.Partial ? 500 : 0);
  for (int j = 1; j <= MaxAirplanes; ++j) {
    const TFlight& b = Flights[std::size_t(j)];
    if (j == slot || !b.Airplane || !b.Planned) continue;
    bool near = false;
    const int ticks = PairConflict(a, b, &near);
    if (ticks > 0) cost += ConflictWeight * (30 + ticks);
    if (near) cost += 3000;
  }
  return cost;
}

// Routes again, one at a time, the aircraft whose routes still cost something (the
// least urgent first), keeping each new route that costs less than the old one.
void TAutopilot::TImpl::Polish(int budget) {
  std::vector<std::pair<double, int>> order;
  for (int slot = 1; slot <= MaxAirplanes; ++slot) {
    const TFlight& f = Flights[std::size_t(slot)];
    if (!f.Airplane || !f.Planned) continue;
    if (FlightCost(slot) > 0) order.emplace_back(-Urgency(slot), slot);
  }
  std::sort(order.begin(), order.end());
  for (const auto& o : order) {
    if (budget-- <= 0) break;
    const int slot = o.second;
    const double before = FlightCost(slot);
    if (before <= 0) continue;
    if (std::abs(before - Flights[std::size_t(slot)].TriedCost) < 1 && Now - Flights[std::size_t(slot)].TriedAt < 400) continue;
    const TFlight saved = Flights[std::size_t(slot)];
    Flights[std::size_t(slot)].Planned = false;
    TRoute r;
    TTrack t;
    bool keep = false;
    if (Route(slot, r, t)) {
      Commit(slot, r, t);
      keep = FlightCost(slot) + 1 < before;
    }
    if (Debug()) {
      Platform::Trace("%5d polish %s: %.0f -> %.0f%s:", int(Now), saved.Code.c_str(), before,
                   FlightCost(slot), keep ? "" : " (kept the old)");
      for (const TLeg& l : Flights[std::size_t(slot)].Route.Legs)
        Platform::Trace(" (%d,%d %d h%d L%d @%d)", l.X, l.Y, l.Feet, l.HOut, l.Level, int(l.Tick));
      Platform::Trace("\n");
    }
    if (!keep) {
      Flights[std::size_t(slot)] = saved;
      Flights[std::size_t(slot)].TriedCost = before;
      Flights[std::size_t(slot)].TriedAt = Now;
    }
  }
}

// Whether an aircraft's route can still change much: not while it enters or is
// about to reach its goal.
bool TAutopilot::TImpl::Movable(int slot) const {
  const TFlight& f = Flights[std::size_t(slot)];
  if (!f.Airplane || !f.Planned) return false;
  const TAirplane& a = *f.Airplane;
  if (a.State == Waiting) return true;
  if (a.State == Spawning || a.GridPointsPassed == 0) return false;
  return f.Route.Legs.size() > 3;
}

// Gives an aircraft the route it would have if the movable aircraft were not there,
// then routes again those of them that are in its way, and keeps the lot when the
// whole costs less than before.
bool TAutopilot::TImpl::Bump(int slot) {
  std::vector<int> movable;
  for (int k = 1; k <= MaxAirplanes; ++k)
    if (k != slot && Movable(k)) movable.push_back(k);
  if (movable.empty()) return false;
  const double before = ConfigurationCost();
  if (before <= 0) return false;
  const std::array<TFlight, MaxAirplanes + 1> saved = Flights;
  TRoute r;
  TTrack t;
  if (!Route(slot, r, t, movable)) return false;
  Commit(slot, r, t);
  std::vector<std::pair<double, int>> order;
  for (int k : movable)
    if (PairConflict(Flights[std::size_t(slot)], Flights[std::size_t(k)], nullptr) > 0) order.emplace_back(Urgency(k), k);
  std::sort(order.begin(), order.end());
  for (const auto& o : order) Flights[std::size_t(o.second)].Planned = false;
  for (const auto& o : order) {
    TRoute rp;
    TTrack tp;
    if (Route(o.second, rp, tp)) Commit(o.second, rp, tp);
  }
  const double after = ConfigurationCost();
  if (Debug())
    Platform::Trace("%5d bump %s (%zu moved): %.0f -> %.0f%s\n", int(Now), Flights[std::size_t(slot)].Code.c_str(),
                 order.size(), before, after, after + 1 < before ? "" : " (undone)");
  if (after + 1 < before) return true;
  Flights = saved;
  return false;
}

void TAutopilot::TImpl::DebugRoute(int slot) const {
  const TFlight& f = Flights[std::size_t(slot)];
  const TRoute& r = f.Route;
  if (!(r.ConflictCost > 0 || r.DelayCost > 0 || r.Partial)) return;
  Platform::Trace("%5d route %s %s %s conflict %.0f delay %.0f legs %zu takeoff %d%s\n", int(Now),
               f.Airplane->Name.c_str(), f.Code.c_str(),
               f.Airplane->State == Waiting ? "ground" : f.Airplane->State == Spawning ? "entering" : "air",
               r.ConflictCost, r.DelayCost, r.Legs.size(), int(r.Takeoff), r.Partial ? " PARTIAL" : "");
  for (int p : r.Partners) {
    const TFlight& o = Flights[std::size_t(p)];
    if (!o.Planned) continue;
    for (std::int32_t tk = std::max(Now, std::max(f.Track.From, o.Track.From));
         tk < std::min(f.Track.Until, o.Track.Until); ++tk) {
      TSample a, b;
      if (!f.Track.At(tk, a) || !o.Track.At(tk, b)) continue;
      const int dx = a.X - b.X, dy = a.Y - b.Y;
      if (std::abs(a.Feet - b.Feet) < 1000 && dx * dx + dy * dy < 3600) {
        Platform::Trace("        with %s %s from %d: (%d,%d %d) vs (%d,%d %d)\n", o.Airplane->Name.c_str(),
                     o.Code.c_str(), int(tk), a.X, a.Y, a.Feet, b.X, b.Y, b.Feet);
        break;
      }
    }
  }
}

// A local flight (from an airport to an airport) is slow, needs the runway twice and
// has a long allowance on the ground: while waiting until the end of the shift costs
// it nothing, it waits at the gate out of everybody's way.
bool TAutopilot::TImpl::HoldsOnTheGround(const TAirplane& a) const {
  if (a.State != Waiting || !a.Plan) return false;
  if (!dynamic_cast<const TAirport*>(a.Plan->Origin) || !dynamic_cast<const TAirport*>(a.Plan->Destination)) return false;
  return EndTick != Never && -a.Delay > EndTick - Now + 100;
}

void TAutopilot::TImpl::PlanAll() {
  // Routes for those without one: airborne first, then those about to enter, then
  // the departures, which can wait on the ground.
  bool trouble = false;
  for (int pass = 0; pass < 3; ++pass) {
    for (int slot = 1; slot <= MaxAirplanes; ++slot) {
      TFlight& f = Flights[std::size_t(slot)];
      if (!f.Airplane || f.Planned || Now < f.RetryAt) continue;
      const std::uint8_t st = f.Airplane->State;
      const bool inPass = (pass == 0 && st == Airborne) || (pass == 1 && st == Spawning) || (pass == 2 && st == Waiting);
      if (!inPass) continue;
      if (st == Spawning && f.Airplane->Level == 0) continue;  // a departure: routed once it waits
      if (HoldsOnTheGround(*f.Airplane)) continue;
      TRoute r;
      TTrack t;
      if (!Route(slot, r, t)) {
        // Nothing found: look again later, the later the more often it failed.
        f.RetryAt = Now + std::min(400, 20 << std::min(f.Failures, 4));
        ++f.Failures;
        trouble = true;
        continue;
      }
      Commit(slot, r, t);
      f.Failures = 0;
      if (Debug()) DebugRoute(slot);
      if (r.ConflictCost > 0 || r.DelayCost > 0 || r.Partial) trouble = true;
    }
  }
  // When the new routes could not keep clear of the others, or now and then while
  // something is amiss, route everybody again in order of urgency.
  if (((trouble && Now - LastRound >= 20) || Now >= NextReview) && Version != ReviewedVersion) {
    NextReview = Now + ReviewInterval;
    LastRound = Now;
    // The aircraft whose routes cost something, the most urgent first, try to have
    // the others make way; then everybody in order of urgency; then one by one.
    std::vector<std::pair<double, int>> order;
    for (int slot = 1; slot <= MaxAirplanes; ++slot)
      if (Flights[std::size_t(slot)].Airplane && Flights[std::size_t(slot)].Planned && FlightCost(slot) > 0)
        order.emplace_back(Urgency(slot), slot);
    std::sort(order.begin(), order.end());
    int bumps = 0;
    Phase = 1;
    for (const auto& o : order) {
      TFlight& f = Flights[std::size_t(o.second)];
      const double cost = FlightCost(o.second);
      if (cost <= 0 || (std::abs(cost - f.TriedCost) < 1 && Now - f.TriedAt < 400)) continue;
      if (bumps++ >= MaxBumps) break;
      if (!Bump(o.second)) {
        Flights[std::size_t(o.second)].TriedCost = cost;
        Flights[std::size_t(o.second)].TriedAt = Now;
      }
    }
    Phase = 2;
    if (Now - LastFullRound >= RoundInterval && ConfigurationCost() > 0) {
      LastFullRound = Now;
      PriorityRound();
    }
    Phase = 3;
    Polish(4);
    Phase = 0;
    ReviewedVersion = Version;
  }
}

void TAutopilot::TImpl::GiveClearances(TGame& game, std::vector<std::string>& keyLog) {
  for (int slot = 1; slot <= MaxAirplanes; ++slot) {
    TFlight& f = Flights[std::size_t(slot)];
    if (!f.Airplane || !f.Planned) continue;
    TAirplane& a = *f.Airplane;
    if (a.State == Spawning) continue;
    if (a.State == Waiting) {
      if (f.Route.Takeoff == Now && !f.Route.Legs.empty()) {
        if (Debug()) Platform::Trace("%5d takeoff %s %s waited %d\n", int(Now), a.Name.c_str(), f.Code.c_str(), int(a.Delay + 1200));
        const TClearance c = ClearanceAt(f.Route, 0);
        if (GiveClearance(game, a, c, keyLog)) ++Stats.Clearances;
        f.NextLeg = 1;
      }
      continue;
    }
    if (a.State != Airborne) continue;
    if (f.PreClearance) {
      f.PreClearance = false;
      // The first leg lies ahead: its heading is the one to take up there, and the
      // cell under way is flown at the level already cleared.
      const TClearance c = ClearanceFrom(f.Route, a.TargetLevel, a.Heading, 0);
      if (!ClearanceInForce(a, c) && GiveClearance(game, a, c, keyLog)) ++Stats.Clearances;
    }
    while (f.NextLeg < f.Route.Legs.size() && f.Route.Legs[f.NextLeg].Tick <= Now) {
      const std::size_t i = f.NextLeg++;
      if (f.Route.Legs[i].Tick != Now || i + 1 >= f.Route.Legs.size()) continue;
      const TClearance c = ClearanceAt(f.Route, i);
      if (!ClearanceInForce(a, c) && GiveClearance(game, a, c, keyLog)) ++Stats.Clearances;
    }
  }
}

void TAutopilot::AfterTick(TGame& game) {
  // A fault of the game's own shows as a player's key would show it, and play goes on.
  try {
    Play(game);
  } catch (const std::exception& e) {
    Platform::ShowMessage(e.what());
  }
}

void TAutopilot::Play(TGame& game) {
  if (mode_ == amCareer) PlayMenus(game);
  TRadar* radar = game.GetRadar();
  if (game.State() != gsShift || !radar) return;
  TImpl& s = *impl_;
  const std::int32_t now = radar->TicksPlayed;
  if (s.Radar != radar || now < s.LastTick || s.Map.Name != radar->MapName) {
    // A new shift: start afresh.
    s.ClearPairs.Clear();
    s.Radar = radar;
    s.Map.Build(*radar);
    for (auto& f : s.Flights) f = TFlight{};
    s.LastRound = -1000000;
    s.LastFullRound = -1000000;
    s.NextReview = 0;
  }
  s.LastTick = now;
  s.Now = now;
  // The shift's last tick: the clock shows when it ends.
  s.EndTick = game.ShiftLength > 0 ? game.ShiftLength + 1 : Never;
  // The statistics say how much conflict and delay the shift has had so far; the
  // nearer either comes to what a promotion allows, the dearer more of it gets.
  auto weight = [](int sofar) { return sofar < 150 ? 1.0f : 1.0f + float(sofar - 150) / 50.0f; };
  s.ConflictWeight = weight(radar->ConflictTicks);
  s.DelayWeight = weight(radar->LateDepartureTicks + radar->ReroutingTicks + radar->LateArrivalTicks);
  s.Storm.Read(*radar, now);

  if (Debug() && radar->CurrentAlert && radar->AlertPhase == 0 && radar->CurrentAlert->Kind != akConflict &&
      radar->CurrentAlert->Airplane) {
    const TAirplane* a = radar->CurrentAlert->Airplane;
    Platform::Trace("%5d ALERT %d %s %s at (%d,%d) %d ft heading %d\n", int(now), int(radar->CurrentAlert->Kind),
                 a->Name.c_str(), a->Plan ? a->Plan->Code.c_str() : "?", a->Position.x, a->Position.y, a->AltitudeFeet,
                 int(a->Heading));
  }
  if (Debug() && radar->CurrentAlert && radar->AlertPhase == 0 && radar->CurrentAlert->Kind == akConflict) {
    const TAirplane* a = radar->CurrentAlert->Airplane;
    const TAirplane* b = radar->CurrentAlert->SecondAirplane;
    if (a && b) {
      const TFlight& fa = s.Flights[std::size_t(a->Letter)];
      const TFlight& fb = s.Flights[std::size_t(b->Letter)];
      const bool predicted = fa.Planned && fb.Planned && TracksInConflict(fa.Track, fb.Track, now - 1) > 0;
      Platform::Trace("%5d conflict %s %s (%d,%d %d ft) %s %s (%d,%d %d ft) %s\n", int(now), a->Name.c_str(),
                   a->Plan->Code.c_str(), a->Position.x, a->Position.y, a->AltitudeFeet, b->Name.c_str(),
                   b->Plan->Code.c_str(), b->Position.x, b->Position.y, b->AltitudeFeet,
                   predicted ? "foreseen" : "UNFORESEEN");
    }
  }

  if (Debug() && now == game.ShiftLength)
    Platform::Trace("expansions: new %ld bump %ld round %ld polish %ld\n", s.PhaseExpansions[0],
                 s.PhaseExpansions[1], s.PhaseExpansions[2], s.PhaseExpansions[3]);
  s.ForgetGonePairs();
  s.Observe(*radar);
  s.CheckRoutes();
  s.PlanAll();
  s.GiveClearances(game, keyLog_);
}
