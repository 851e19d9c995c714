#include "frontend/headless/StateHash.h"

#include "sim/Airplane.h"
#include "sim/Weather.h"
#include "sim/Alert.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"

namespace {

// FNV-1a over little 32-bit words: the same in every build and on every machine.
class THasher {
 public:
  void Add(std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= std::uint64_t(v >> (8 * i)) & 0xFF;
      h_ *= 0x100000001b3ULL;
    }
  }
  void Add(const std::string& s) {
    Add(std::int64_t(s.size()));
    for (unsigned char c : s) {
      h_ ^= c;
      h_ *= 0x100000001b3ULL;
    }
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t RadarStateHash(const TRadar& r) {
  THasher h;
  h.Add(r.TicksPlayed);
  for (std::int32_t v : {r.ConflictTicks, r.Landings, r.AirplanesEntered, r.LateDepartureTicks, r.ReroutingTicks,
                         r.LateArrivalTicks, r.HandOffs, r.BadFuelExits, r.BadDestExits, r.BadAltExits,
                         r.FuelCrashes, r.MountainCrashes, r.WeatherLosses, r.Collisions})
    h.Add(v);
  h.Add(r.AirplaneCount);
  h.Add(r.LastLetterUsed);
  for (int n = 1; n <= MaxAirplanes; ++n) {
    const TAirplane* a = r.Slot(n);
    if (!a) {
      h.Add(-1);
      continue;
    }
    h.Add(n);
    h.Add(a->Plan ? a->Plan->Code : std::string());
    for (std::int64_t v : {std::int64_t(a->State), std::int64_t(a->Position.x), std::int64_t(a->Position.y),
                           std::int64_t(a->AltitudeFeet), std::int64_t(a->Level), std::int64_t(a->Heading),
                           std::int64_t(a->TargetHeading), std::int64_t(a->TargetLevel),
                           std::int64_t(a->TurnDirection), std::int64_t(a->Holding), std::int64_t(a->HoldDirection),
                           std::int64_t(a->Fuel), std::int64_t(a->Delay), std::int64_t(a->SpawnTime),
                           std::int64_t(a->GridPointsPassed), std::int64_t(a->Flags), std::int64_t(a->Selected)})
      h.Add(v);
  }
  h.Add(std::int64_t(r.Alerts.size()));
  for (const auto& al : r.Alerts) {
    h.Add(al->Kind);
    h.Add(al->Airplane ? al->Airplane->Letter : 0);
    h.Add(al->SecondAirplane ? al->SecondAirplane->Letter : 0);
  }
  h.Add(r.AlertPhase);
  h.Add(r.AlertDisplayMode);
  if (r.Storm) {
    h.Add(r.Storm->Location.x);
    h.Add(r.Storm->Location.y);
    h.Add(r.Storm->Direction);
  }
  // The status line's text and what waits behind it: the game's own state, since no
  // paint sets them. How long the line has left is not: a replay's jump shows the
  // clock there for a while, which is all a jump changes.
  h.Add(r.StatusLine);
  h.Add(r.QueuedMessage);
  return h.Value();
}
