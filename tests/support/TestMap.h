#pragma once
// Maps built by the tests themselves, independent of the real maps, and aircraft put
// straight onto them.
//
// MakeTestMap() is the small map the aircraft, alert and command tests share:
//
//   exit fixes  NOR (10, 0) top, EAS (20, 10) right, WES (0, 10) left,
//               SOU (10, 20) bottom, COR (0, 0) top-left corner
//   airports    ATL at (8, 10), approach (9, 10), VOR "A" at (15, 10)
//               BOS at (4, 16), approach (5, 16), VOR "B" at (2, 18)
//   mountain    (12, 4)
//   plans       NA, SA (arrivals to ATL), NB (arrival to BOS), AN, AE (departures),
//               WE, EW (overflights), AB (local)
//
// MakeTestMap(build) is a map named "Testville" holding only what build puts on it
// (nullptr: nothing), with route lines drawn from Routes.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/Airplane.h"
#include "sim/Airport.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "sim/SoundCues.h"

class TTestMap : public TRadar {
 public:
  // CreateMap builds the map inside itself, so what to build is handed over here.
  static std::function<void(TTestMap&)>& Builder() {
    static std::function<void(TTestMap&)> builder;
    return builder;
  }
  void BuildMap() override {
    MapName = "Testville";
    if (Builder()) Builder()(*this);
  }
  void DrawRoutes() override {
    for (auto& r : Routes) DrawRouteLine(r.first, r.second);
  }
  std::vector<std::pair<TLocation, TLocation>> Routes;
};

inline std::unique_ptr<TRadar> MakeTestMap(std::function<void(TTestMap&)> build) {
  TTestMap::Builder() = std::move(build);
  std::unique_ptr<TRadar> r = TRadar::CreateMap<TTestMap>();
  TTestMap::Builder() = nullptr;
  return r;
}

inline std::unique_ptr<TRadar> MakeTestMap() {
  return MakeTestMap([](TTestMap& m) {
    m.MapName = "Test";
    m.AddCity({10, 0}, "NOR");
    m.AddCity({20, 10}, "EAS");
    m.AddCity({0, 10}, "WES");
    m.AddCity({10, 20}, "SOU");
    m.AddCity({0, 0}, "COR");
    TAirport::Create<TAirport>(&m, "ATL", {9, 10}, {8, 10}, {15, 10});
    TAirport::Create<TAirport>(&m, "BOS", {5, 16}, {4, 16}, {2, 18});
    m.AddMountain({12, 4});
    m.AddFlightPlan("NA", 4, 0, tdNone);
    m.AddFlightPlan("SA", 0, 0, tdNone);
    m.AddFlightPlan("NB", 4, 0, tdNone);
    m.AddFlightPlan("AN", 2, 0, tdNone);
    m.AddFlightPlan("AE", 2, 0, tdNone);
    m.AddFlightPlan("WE", 2, 0, tdNone);
    m.AddFlightPlan("EW", 6, 0, tdNone);
    m.AddFlightPlan("AB", 6, 0, tdNone);
  });
}

// Scope location of grid cell (c, r).
inline TLocation Cell(int c, int r) { return TLocation{30 * c, 20 * r}; }

// Puts an aircraft into the next letter slot and straight onto the scope, airborne
// at the level given, with the plan, position and heading given.
inline TAirplane* PutAirborne(TRadar& radar, std::unique_ptr<TAirplane> a, const std::string& code,
                              TLocation position, THeading heading, int level, int fuel = 20000) {
  TAirplane* raw = a.get();
  a->Plan = radar.FindFlightPlan(code);
  a->Position = position;
  a->Heading = heading;
  a->Level = TAltitude(level);
  a->Fuel = fuel;
  a->SpawnTime = 0;
  radar.AssignLetter(std::move(a));
  raw->Activate();
  raw->State = Airborne;
  return raw;
}

// The same with the class the plan makes.
inline TAirplane* PutAirborne(TRadar& radar, const std::string& code, TLocation position, THeading heading,
                              int level, int fuel = 20000) {
  return PutAirborne(radar, radar.FindFlightPlan(code)->CreateAirplane(&radar), code, position, heading, level,
                     fuel);
}

// The same for an aircraft waiting at its airport.
inline TAirplane* PutWaiting(TRadar& radar, const std::string& code) {
  TFlightPlan* plan = radar.FindFlightPlan(code);
  std::unique_ptr<TAirplane> a = plan->CreateAirplane(&radar);
  TAirplane* raw = a.get();
  a->Fuel = 36000;
  a->Delay = -1200;
  radar.AssignLetter(std::move(a));
  raw->Activate();
  raw->State = Waiting;
  return raw;
}

// Runs movement steps until the aircraft stands on its next grid point.
inline void StepToNextGridPoint(TAirplane& a) {
  for (int i = 0; i < 10; ++i) {
    a.MoveStep();
    if (a.Flags & cfGridPoint) return;
  }
}

// Hears the sound cues while it lives.
struct TCueLog {
  struct TEntry {
    std::string Name, Controller, Pilot;
  };
  std::vector<TEntry> Entries;
  TCueLog() {
    TSoundCues::SetListener([this](const std::string& n, const std::string& c, const std::string& p) {
      Entries.push_back({n, c, p});
    });
  }
  ~TCueLog() { TSoundCues::SetListener(nullptr); }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : Entries) out.push_back(e.Name);
    return out;
  }
  void Clear() { Entries.clear(); }
};
