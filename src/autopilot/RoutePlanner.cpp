// Routes and tracks: the delay a route leads to, where a track has its aircraft at a
// tick, the conflicts between two tracks, and the track a route gives.
#include "autopilot/RoutePlanner.h"

#include <algorithm>
#include <cstdlib>

#include "autopilot/Edge.h"

namespace autopilot {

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
