#include "sim/FlightPlan.h"

#include <algorithm>
#include <cstdlib>

#include "sim/Airplane.h"
#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "sim/Radar.h"

namespace {

// The grid has 21 points a side: no standard route comes near this many steps. It
// only keeps a broken location from looping for ever.
constexpr int StepLimit = 10000;

bool IsCity(const TRoot* o) { return dynamic_cast<const TCity*>(o) != nullptr; }
bool IsAirport(const TRoot* o) { return dynamic_cast<const TAirport*>(o) != nullptr; }

int Toward(int from, int to, int step) {
  if (from < to) return from + std::min(step, to - from);
  if (from > to) return from - std::min(step, from - to);
  return from;
}

// Steps p one cell toward the target (diagonally first, straight after) until it is
// there; returns the number of steps.
int StepToward(const TRadar& radar, TLocation& p, TLocation target) {
  int n = 0;
  while (!SameLocation(p, target) && n < StepLimit) {
    p.x = Toward(p.x, target.x, radar.CellWidth);
    p.y = Toward(p.y, target.y, radar.CellHeight);
    ++n;
  }
  return n;
}

void MoveCell(const TRadar& radar, TLocation& p, THeading h) {
  const THeadingStep s = HeadingStep(h);
  p.x += s.dx * radar.CellWidth;
  p.y += s.dy * radar.CellHeight;
}

// Turns from h onto d one cell at a time, then flies one more cell; returns the cells.
int TurnOnto(const TRadar& radar, TLocation& p, THeading h, THeading d, TTurnDirection t) {
  int n = 0;
  do {
    MoveCell(radar, p, h);
    h = ApplyTurn(h, t);
    ++n;
  } while (h != d);
  MoveCell(radar, p, h);
  return n + 1;
}

TTurnDirection Reversed(TTurnDirection t) {
  if (t == tdLeft) return tdRight;
  if (t == tdRight) return tdLeft;
  return t;
}

const TVor* FindVorNamed(const TRadar& radar, const std::string& name) {
  for (auto& o : radar.Objects)
    if (auto* v = dynamic_cast<const TVor*>(o.get()))
      if (v->Name == name) return v;
  return nullptr;
}

bool IsSupersonicCode(const std::string& code) {
  static const char* const codes[] = {"PA", "AP", "RP", "PR", "PD", "DP"};
  for (const char* c : codes)
    if (code == c) return true;
  return false;
}

}  // namespace

TFlightPlan::TFlightPlan(TRadar* radar, const std::string& code, THeading heading, std::uint8_t hold,
                         std::uint8_t holdDirection)
    : Hold(hold), HoldDirection(holdDirection), InitialHeading(heading), Radar(radar), Code(code) {
  if (Code.size() >= 1) Origin = radar->FindObject(Code.substr(0, 1));
  if (Code.size() >= 2) Destination = radar->FindObject(Code.substr(1, 1));
  // A map row that holds without saying which way: the map's data is wrong, but the
  // plan is still usable.
  if (Hold != 0 && HoldDirection == 0) Platform::ShowMessage(radar->MapName + " " + Code);
  ComputeRouteLength();
}

void TFlightPlan::ComputeRouteLength() {
  std::int32_t n = 0;
  const TRadar& radar = *Radar;
  if (IsCity(Origin) && IsAirport(Destination)) {
    // Arrival: to the airport's VOR, the long way round onto the landing heading,
    // then in to the runway.
    const auto* airport = static_cast<const TAirport*>(Destination);
    const TVor* vor = FindVorNamed(radar, airport->Name);
    const TLocation v = vor ? vor->Location : airport->Location;
    TLocation p = Origin->Location;
    THeading h = SameLocation(p, v) ? DirectionTo(airport->ApproachPoint, airport->Location) : DirectionTo(p, v);
    n += StepToward(radar, p, v);
    const THeading d = DirectionTo(airport->ApproachPoint, airport->Location);
    const TTurnDirection t = Reversed(ShortestTurn(h, d));
    if (t != tdNone) n += TurnOnto(radar, p, h, d, t);
    n += StepToward(radar, p, airport->Location);
  } else if (IsCity(Origin) && IsCity(Destination)) {
    TLocation p = Origin->Location;
    n += StepToward(radar, p, Destination->Location);
  } else if (IsAirport(Origin) && IsCity(Destination)) {
    // Departure: off the runway against the landing direction, the short way round
    // toward the fix, then straight there.
    const auto* airport = static_cast<const TAirport*>(Origin);
    const THeading h = DirectionTo(airport->ApproachPoint, airport->Location);
    TLocation p = airport->Location;
    const THeading d = DirectionTo(p, Destination->Location);
    const TTurnDirection t = ShortestTurn(h, d);
    if (t != tdNone) n += TurnOnto(radar, p, h, d, t);
    n += StepToward(radar, p, Destination->Location);
  } else if (IsAirport(Origin) && IsAirport(Destination)) {
    n = 100;
  }
  RouteLength = n;
}

bool TFlightPlan::IsOverflight() const { return IsCity(Origin) && IsCity(Destination); }

std::unique_ptr<TAirplane> TFlightPlan::CreateAirplane(TRadar* radar) const {
  std::unique_ptr<TAirplane> a;
  if (IsSupersonicCode(Code)) a = std::make_unique<TConcorde>(radar);
  else if (IsAirport(Origin) && IsAirport(Destination)) a = std::make_unique<TSport>(radar);
  else a = std::make_unique<TAirplane>(radar);
  a->Level = IsAirport(Origin) ? 0 : 5;
  if (Origin) a->Position = Origin->Location;
  a->Plan = const_cast<TFlightPlan*>(this);
  a->Holding = Hold != 0;
  a->Heading = InitialHeading;
  a->HoldDirection = HoldDirection;
  return a;
}

// ---- the radar's flight-plan table and traffic schedule ----

void TRadar::AddFlightPlan(const std::string& code, THeading heading, std::uint8_t hold,
                           std::uint8_t holdDirection) {
  FlightPlans.push_back(std::make_unique<TFlightPlan>(this, code, heading, hold, holdDirection));
}

TFlightPlan* TRadar::FindFlightPlan(const std::string& code) const {
  for (auto& p : FlightPlans)
    if (p->Code == code) return p.get();
  return nullptr;
}

namespace {

bool HasFreeSlot(const TRadar& radar) {
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (!radar.Slot(n)) return true;
  return false;
}

// Puts a new aircraft into a letter slot and, for spawn time 0, straight onto the
// scope. Returns the aircraft, now owned by its slot.
TAirplane* PlaceAirplane(TRadar& radar, std::unique_ptr<TAirplane> airplane) {
  TAirplane* a = airplane.get();
  radar.AssignLetter(std::move(airplane));
  if (a->SpawnTime == 0) {
    a->Activate();
    a->State = a->Level != 0 ? Airborne : Waiting;
  }
  return a;
}

}  // namespace

TAirplane* TRadar::SpawnRandomAirplane(std::int32_t spawnTime) {
  // A full set of letters has no room for another aircraft; the game checks the count
  // first, and this keeps a stray call from making one that nothing owns.
  if (!HasFreeSlot(*this) || FlightPlans.empty()) return nullptr;

  int overflights = 0;
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (const TAirplane* a = slots_[size_t(n)].get())
      if (a->Plan && a->Plan->IsOverflight()) ++overflights;

  auto rejected = [&](const TFlightPlan& plan) {
    if (plan.IsOverflight() && overflights >= 2) return true;
    if (IsCity(plan.Origin)) {
      for (int n = 1; n <= MaxAirplanes; ++n) {
        const TAirplane* a = slots_[size_t(n)].get();
        if (a && a->Plan && a->Plan->Origin == plan.Origin && std::llabs(std::int64_t(a->SpawnTime) - spawnTime) < 100)
          return true;
      }
    }
    return false;
  };

  // The last three plans are never picked (with three or fewer in all, only the first).
  const std::int32_t range = std::int32_t(FlightPlans.size()) - 3;
  // The draw below retries until a plan qualifies; make sure one does, so a map whose
  // pickable plans are all blocked cannot hang the game. This draws no random numbers.
  bool anyQualifies = false;
  for (std::int32_t i = 0; i < std::max(range, 1) && !anyQualifies; ++i)
    anyQualifies = !rejected(*FlightPlans[size_t(i)]);
  if (!anyQualifies) return nullptr;

  size_t index = 0;
  do {
    index = size_t(Random().Random(range));
  } while (rejected(*FlightPlans[index]));

  // To the end of the list, among the three that cannot be picked next.
  std::rotate(FlightPlans.begin() + std::ptrdiff_t(index), FlightPlans.begin() + std::ptrdiff_t(index) + 1,
              FlightPlans.end());
  TFlightPlan* plan = FlightPlans.back().get();

  std::unique_ptr<TAirplane> airplane = plan->CreateAirplane(this);
  airplane->SpawnTime = spawnTime;
  if (IsAirport(plan->Origin)) {
    airplane->Fuel = 36000;
    airplane->Delay = -1200;
    if (IsAirport(plan->Destination)) airplane->Delay -= 6000;
  } else {
    const std::int32_t a = Random().Random(2);
    const std::int32_t b = Random().Random(16);
    airplane->Fuel = 9000 + a * b * 600;
    airplane->Delay = 0;
  }
  return PlaceAirplane(*this, std::move(airplane));
}

void TRadar::SpawnFromLog(const std::string& code, std::int32_t spawnTime, std::int32_t fuel, std::int32_t delay) {
  // A log from another map (or a damaged one) may name a plan this map lacks; such a
  // line is skipped rather than making an aircraft without a plan.
  TFlightPlan* plan = FindFlightPlan(code);
  if (!plan || !HasFreeSlot(*this)) return;
  std::unique_ptr<TAirplane> airplane = plan->CreateAirplane(this);
  airplane->SpawnTime = spawnTime;
  airplane->Fuel = fuel;
  airplane->Delay = delay;
  PlaceAirplane(*this, std::move(airplane));
}
