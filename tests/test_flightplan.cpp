/*
 * Checks how a map's flight plans are resolved, what aircraft they make and how traffic is
 * scheduled, drawn at random or recreated from logged values. A plan's code names its origin and
 * then its destination by letter, and whether those are cities or airports decides much of the
 * rest: start level, fuel, delay and the spacing rules. A random draw puts an aircraft into a free
 * slot and moves its plan to the end of the table, while a logged one leaves the table's order
 * alone. Seeding the radar's own generator makes the draws repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/Atlanta.h"
#include "sim/Airplane.h"
#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "support/TestMap.h"

namespace {

std::unique_ptr<TRadar> MakeAtlanta() { return TRadar::CreateMap<TAtlanta>(); }

// The order matters as much as the codes: the last three rows are the plans a random draw may not
// take.
std::vector<std::string> PlanCodes(const TRadar& radar) {
  std::vector<std::string> out;
  for (auto& p : radar.FlightPlans) out.push_back(p->Code);
  return out;
}

// Slots are numbered from 1 and may have gaps. The result is a separate list, so a caller can
// destroy aircraft while walking through it.
std::vector<TAirplane*> Aircraft(const TRadar& radar) {
  std::vector<TAirplane*> out;
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (radar.Slot(n)) out.push_back(radar.Slot(n));
  return out;
}

// Exit fixes are cities, so the type of the origin tells arrivals and overflights from flights
// that start at an airport. An empty end casts to null and answers false in these three.
bool FromExitFix(const TAirplane* a) { return dynamic_cast<const TCity*>(a->Plan->Origin) != nullptr; }
bool FromAirport(const TAirplane* a) { return dynamic_cast<const TAirport*>(a->Plan->Origin) != nullptr; }
bool ToAirport(const TAirplane* a) { return dynamic_cast<const TAirport*>(a->Plan->Destination) != nullptr; }

// Collects the message boxes shown while it lives.
struct TMessageLog {
  // The handler keeps a pointer to this object, so the destructor has to take it out again before
  // Texts goes. Create the log before the map whose messages it should catch.
  std::vector<std::string> Texts;
  TMessageLog() {
    Platform::SetMessageHandler([this](const std::string& t) { Texts.push_back(t); });
  }
  ~TMessageLog() { Platform::SetMessageHandler(nullptr); }
};

}  // namespace

// ---- the plans themselves ----

TEST(FlightPlan, AtlantaRouteLengths) {
  auto radar = MakeAtlanta();
  // Departures leave westward off the runway and turn the short way; arrivals fly to
  // the VOR at (15, 10) and loop the long way onto the westbound landing heading.
  const std::map<std::string, int> expected = {
      {"AW", 11}, {"AC", 8},  {"AD", 8},  {"AN", 8},  {"AT", 11}, {"AM", 12}, {"AL", 17},
      {"AB", 12}, {"AA", 100}, {"WA", 24}, {"CA", 29}, {"DA", 27}, {"NA", 29}, {"TA", 24},
      {"MA", 25}, {"LA", 12}, {"BA", 25}, {"BM", 20}, {"MB", 20}, {"WT", 20}, {"TW", 20},
  };
  // Together with the lookup of each code, the equal sizes make an added or dropped plan fail here
  // instead of going unchecked.
  ASSERT_EQ(radar->FlightPlans.size(), expected.size());
  for (auto& plan : radar->FlightPlans) {
    // Stops the test with the code shown; at() below would throw on an unknown one.
    ASSERT_TRUE(expected.count(plan->Code)) << plan->Code;
    EXPECT_EQ(plan->RouteLength, expected.at(plan->Code)) << plan->Code;
  }
}

TEST(FlightPlan, EndsAreResolvedByLetterAndClassifyThePlan) {
  auto radar = MakeAtlanta();
  TRoot* atl = radar->FindObject("A");
  ASSERT_NE(dynamic_cast<TAirport*>(atl), nullptr);
  struct Case {
    const char* Code;
    const char* Origin;       // city or airport name
    const char* Destination;
    bool Overflight;
  };
  // One plan of each kind: arrival, departure, a flight back to its own airport, and city to city.
  // The last alone is an overflight.
  const Case cases[] = {
      {"DA", "DAL", "ATL", false},
      {"AL", "ATL", "LON", false},
      {"AA", "ATL", "ATL", false},
      {"BM", "BST", "MIA", true},
  };
  auto nameOf = [](const TRoot* o) -> std::string {
    if (auto* c = dynamic_cast<const TCity*>(o)) return c->CityName;
    if (auto* a = dynamic_cast<const TAirport*>(o)) return a->AirportName;
    return "?";
  };
  for (const auto& c : cases) {
    const TFlightPlan* plan = radar->FindFlightPlan(c.Code);
    ASSERT_NE(plan, nullptr) << c.Code;
    EXPECT_EQ(nameOf(plan->Origin), c.Origin) << c.Code;
    EXPECT_EQ(nameOf(plan->Destination), c.Destination) << c.Code;
    EXPECT_EQ(plan->IsOverflight(), c.Overflight) << c.Code;
  }
}

TEST(FlightPlan, FindFlightPlanTakesTheFirstMatchOrNone) {
  auto radar = MakeTestMap([](TTestMap& m) {
    m.AddCity({0, 10}, "WES");
    m.AddCity({20, 10}, "EAS");
    m.AddFlightPlan("WE", 2, 0, tdNone);
    m.AddFlightPlan("EW", 6, 0, tdNone);
    m.AddFlightPlan("WE", 3, 0, tdNone);
  });
  ASSERT_NE(radar->FindFlightPlan("WE"), nullptr);
  // Rows 0 and 2 share the code WE, and the lookup must give the earlier one. A single letter
  // matches no row, so codes compare whole.
  EXPECT_EQ(radar->FindFlightPlan("WE"), radar->FlightPlans[0].get());
  EXPECT_EQ(radar->FindFlightPlan("EW"), radar->FlightPlans[1].get());
  EXPECT_EQ(radar->FindFlightPlan("XX"), nullptr);
  EXPECT_EQ(radar->FindFlightPlan("W"), nullptr);
}

TEST(FlightPlan, HoldWithoutDirectionIsReportedAndTheRowStillAdded) {
  TMessageLog messages;
  auto radar = MakeTestMap([](TTestMap& m) {
    m.AddCity({0, 10}, "WES");
    TAirport::Create(&m, "ATL", {9, 10}, {8, 10}, {15, 10});
    // The one row at fault: it asks for a hold but gives no direction. AW has both, and AA has a
    // direction without a hold, which is not reported.
    m.AddFlightPlan("WA", 2, 1, tdNone);
    m.AddFlightPlan("AW", 6, 1, tdLeft);
    m.AddFlightPlan("AA", 6, 0, tdRight);
  });
  EXPECT_EQ(messages.Texts, (std::vector<std::string>{"Testville WA"}));
  ASSERT_EQ(radar->FlightPlans.size(), 3u);
  const TFlightPlan& wa = *radar->FlightPlans[0];
  // The hold is kept although it has no direction; the message does not alter the row.
  EXPECT_EQ(wa.Hold, 1);
  EXPECT_EQ(wa.HoldDirection, 0);
  EXPECT_EQ(wa.RouteLength, 27);  // still computed, like Atlanta's DA: the same geometry
}

TEST(FlightPlan, LetterNamingNothingLeavesTheEndEmpty) {
  auto radar = MakeTestMap([](TTestMap& m) {
    m.AddCity({0, 10}, "WES");
    m.AddFlightPlan("WQ", 2, 0, tdNone);
  });
  const TFlightPlan& plan = *radar->FlightPlans[0];
  EXPECT_NE(plan.Origin, nullptr);
  EXPECT_EQ(plan.Destination, nullptr);
  // A city at one end is not enough: with the other end empty the plan is no overflight, and its
  // route length stays 0.
  EXPECT_FALSE(plan.IsOverflight());
  EXPECT_EQ(plan.RouteLength, 0);
}

// ---- the aircraft a plan makes ----

TEST(FlightPlan, AircraftClassFollowsTheCode) {
  // P, R and D are exit fixes here, A and B airports: the supersonic codes are
  // supersonic whatever their ends, other airport-to-airport plans light aircraft.
  auto radar = MakeTestMap([](TTestMap& m) {
    m.AddCity({0, 10}, "PAR");
    m.AddCity({20, 10}, "ROM");
    m.AddCity({10, 0}, "DEN");
    TAirport::Create(&m, "ATL", {9, 10}, {8, 10}, {15, 10});
    TAirport::Create(&m, "BOS", {5, 16}, {4, 16}, {2, 18});
  });
  const std::map<std::string, std::string> expected = {
      {"PA", "TConcorde"}, {"AP", "TConcorde"}, {"RP", "TConcorde"}, {"PR", "TConcorde"},
      {"PD", "TConcorde"}, {"DP", "TConcorde"}, {"AA", "TSport"},    {"AB", "TSport"},
      {"BA", "TSport"},    {"RA", "TAirplane"}, {"AR", "TAirplane"}, {"RD", "TAirplane"},
      {"DR", "TAirplane"}, {"BD", "TAirplane"},
  };
  // The rows differ in nothing but their code, so the class can come only from the code and the
  // ends it names. PR and RD both join two cities, yet PR is supersonic and RD is not.
  for (auto& e : expected) radar->AddFlightPlan(e.first, 2, 0, tdNone);
  for (auto& e : expected) {
    std::unique_ptr<TAirplane> a = radar->FindFlightPlan(e.first)->CreateAirplane(radar.get());
    EXPECT_EQ(std::string(a->ClassName()), e.second) << e.first;
  }
}

TEST(FlightPlan, AircraftStartsAtItsOriginWithThePlansValues) {
  auto radar = MakeAtlanta();
  struct Case {
    const char* Code;
    int X, Y, Level, Heading;
    bool Holding;
    int HoldDirection;
  };
  const Case cases[] = {
      {"MA", 450, 400, 5, 0, true, tdRight},
      {"DA", 0, 200, 5, 2, true, tdLeft},
      {"WA", 180, 0, 5, 3, false, tdNone},
      {"AW", 240, 200, 0, 6, false, tdNone},
  };
  for (const auto& c : cases) {
    TFlightPlan* plan = radar->FindFlightPlan(c.Code);
    // The aircraft belongs to this test and enters no slot. That is why letter, fuel and delay are
    // still 0 and the radar's count at the end is too: those are filled in when the radar spawns
    // it.
    std::unique_ptr<TAirplane> a = plan->CreateAirplane(radar.get());
    EXPECT_EQ(a->Plan, plan) << c.Code;
    EXPECT_EQ(a->Position.x, c.X) << c.Code;
    EXPECT_EQ(a->Position.y, c.Y) << c.Code;
    EXPECT_EQ(a->Level, c.Level) << c.Code;
    EXPECT_EQ(a->Heading, c.Heading) << c.Code;
    EXPECT_EQ(a->Holding, c.Holding) << c.Code;
    EXPECT_EQ(a->HoldDirection, c.HoldDirection) << c.Code;
    EXPECT_EQ(a->State, Scheduled) << c.Code;
    EXPECT_EQ(a->Letter, 0) << c.Code;
    EXPECT_EQ(a->Fuel, 0) << c.Code;
    EXPECT_EQ(a->Delay, 0) << c.Code;
  }
  EXPECT_EQ(radar->AirplaneCount, 0);
}

// ---- the traffic schedule ----

// The game's schedule: spawn times that grow by a random interval, until the slots
// are full; then the scope is emptied and the schedule goes on.
class ScheduleTest : public ::testing::TestWithParam<int> {
 protected:
  // Copies, not references into the radar, because the next draw reorders the table.
  struct TDraw {
    std::string Code;
    std::int32_t SpawnTime;
    std::vector<std::string> TailBefore;  // the last three plans before the draw
    std::vector<std::string> PlansAfter;
  };

  // Times are in ticks, ten to the second: limits of 2 and 12 seconds give steps of 20 to 120
  // ticks, many of them shorter than the spacing an exit fix needs. The steps come from the
  // radar's generator too, so the seed fixes the whole run.
  std::vector<TDraw> RunSchedule(TRadar& radar, int draws, int minSeconds, int maxSeconds) {
    std::vector<TDraw> out;
    std::int32_t t = 0;
    for (int i = 0; i < draws; ++i) {
      // A full scope would refuse the draw. Emptying it also frees the exit fixes and the
      // overflight limit.
      if (radar.AirplaneCount >= MaxAirplanes) {
        for (TAirplane* a : Aircraft(radar)) radar.DestroyAirplane(a);
        t += 1000;  // the cleared aircraft no longer count
      }
      TDraw d;
      const auto codes = PlanCodes(radar);
      // Needs a map with at least three plans; Atlanta has 21.
      d.TailBefore.assign(codes.end() - 3, codes.end());
      TAirplane* a = radar.SpawnRandomAirplane(t);
      EXPECT_NE(a, nullptr);
      // A function that returns a value cannot use ASSERT_NE, so the loop ends here and the caller
      // notices the short list.
      if (!a) break;
      d.Code = a->Plan->Code;
      d.SpawnTime = t;
      d.PlansAfter = PlanCodes(radar);
      CheckSlots(radar);
      out.push_back(d);
      t += 10 * (minSeconds + radar.Random().Random(maxSeconds - minSeconds + 1));
    }
    return out;
  }

  // What must hold for the aircraft in the slots at any time.
  void CheckSlots(const TRadar& radar) {
    const auto aircraft = Aircraft(radar);
    int overflights = 0;
    // Each overflight adds 1, as true converts to 1.
    for (TAirplane* a : aircraft) overflights += a->Plan->IsOverflight();
    EXPECT_LE(overflights, 2);
    for (size_t i = 0; i < aircraft.size(); ++i)
      for (size_t j = i + 1; j < aircraft.size(); ++j) {
        const TAirplane* a = aircraft[i];
        const TAirplane* b = aircraft[j];
        // The spacing holds between aircraft from the same exit fix. Flights from an airport may
        // share a spawn time, since they wait on the ground.
        if (FromExitFix(a) && a->Plan->Origin == b->Plan->Origin) {
          EXPECT_GE(std::abs(a->SpawnTime - b->SpawnTime), 100)
              << a->Plan->Code << " at " << a->SpawnTime << " and " << b->Plan->Code << " at " << b->SpawnTime;
        }
      }
  }
};

TEST_P(ScheduleTest, DrawsFollowTheRules) {
  auto radar = MakeAtlanta();
  radar->Random().Seed(std::uint64_t(GetParam()));
  // Short intervals, so the exit-fix spacing and the overflight cap both have work.
  const auto draws = RunSchedule(*radar, 200, 2, 12);
  ASSERT_EQ(draws.size(), 200u);
  std::set<std::string> seen;
  for (size_t i = 0; i < draws.size(); ++i) {
    const TDraw& d = draws[i];
    seen.insert(d.Code);
    // Never one of the last three; afterwards it is the last of all.
    EXPECT_EQ(std::count(d.TailBefore.begin(), d.TailBefore.end(), d.Code), 0) << "draw " << i;
    EXPECT_EQ(d.PlansAfter.back(), d.Code) << "draw " << i;
    // The drawn plan was moved, not copied, so the table still has its 21 rows.
    EXPECT_EQ(d.PlansAfter.size(), 21u);
    // Looks at the three draws that follow, fewer at the end of the list: a plan drawn at i may
    // return at i + 4 at the earliest.
    for (size_t k = i + 1; k < std::min(draws.size(), i + 4); ++k)
      EXPECT_NE(draws[k].Code, d.Code) << "draws " << i << " and " << k;
  }
  // The rules hold back, they do not starve: most plans turn up.
  EXPECT_GE(seen.size(), 18u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScheduleTest, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

TEST(Schedule, NoThirdOverflight) {
  auto radar = MakeAtlanta();
  radar->Random().Seed(99);
  // Two overflights already scheduled far in the future.
  radar->SpawnFromLog("BM", 90000, 9000, 0);
  radar->SpawnFromLog("MB", 95000, 9000, 0);
  // Every second aircraft is destroyed again, so 11 stay beside the two overflights and the 26
  // slots never fill. Steps of 1000 ticks keep the exit-fix spacing out of it, which leaves the
  // limit of two as the reason no overflight is drawn.
  for (int i = 0; i < 22; ++i) {
    TAirplane* a = radar->SpawnRandomAirplane(1000 * i);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->Plan->IsOverflight()) << a->Plan->Code;
    if (i % 2) radar->DestroyAirplane(a);
  }
}

TEST(Schedule, ExitFixIsBlockedForLessThanAHundredTicks) {
  // Every exit fix already has an aircraft scheduled at tick 1000.
  const char* const arrivals[] = {"WA", "CA", "DA", "NA", "TA", "MA", "LA", "BA"};
  std::map<std::int32_t, int> fromFixes;  // spawn time -> draws that started at an exit fix
  for (std::int32_t t : {901, 950, 1000, 1099, 900, 1100}) {
    // One draw proves little, as it may pick a departure anyway. Fifteen seeds, each on a new map,
    // are added up for each spawn time.
    for (int seed = 1; seed <= 15; ++seed) {
      auto radar = MakeAtlanta();
      radar->Random().Seed(std::uint64_t(seed));
      for (const char* code : arrivals) radar->SpawnFromLog(code, 1000, 9000, 0);
      TAirplane* a = radar->SpawnRandomAirplane(t);
      ASSERT_NE(a, nullptr);
      fromFixes[t] += FromExitFix(a);
    }
  }
  // 901 and 1099 are 99 ticks from the scheduled aircraft and still blocked. Overflights are held
  // back as well, because they also start at an exit fix.
  EXPECT_EQ(fromFixes[901], 0);
  EXPECT_EQ(fromFixes[950], 0);
  EXPECT_EQ(fromFixes[1000], 0);
  EXPECT_EQ(fromFixes[1099], 0);
  // 100 ticks apart is allowed again.
  EXPECT_GT(fromFixes[900], 0);
  EXPECT_GT(fromFixes[1100], 0);
}

TEST(Schedule, OpeningTrafficUsesEachExitFixOnceAndIsOnTheScope) {
  for (int seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto radar = MakeAtlanta();
    radar->Random().Seed(std::uint64_t(seed));
    std::set<const TRoot*> fixes;
    // Atlanta has eight exit fixes and each serves once at tick 0, so at least four of the twelve
    // must start at the airport.
    for (int i = 0; i < 12; ++i) {
      TAirplane* a = radar->SpawnRandomAirplane(0);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(radar->Slot(a->Letter), a);
      EXPECT_EQ(a->SpawnTime, 0);
      // The letter is a slot number from 1, while the string of letters counts from 0.
      EXPECT_EQ(a->Name, std::string(1, Letters[a->Letter - 1]));  // activated
      if (FromExitFix(a)) {
        // insert reports false in second when the fix has been used before.
        EXPECT_TRUE(fixes.insert(a->Plan->Origin).second) << a->Plan->Code;
        EXPECT_EQ(a->State, Airborne);
        EXPECT_EQ(a->Level, 5);
        EXPECT_EQ(a->AltitudeFeet, 5000);
        EXPECT_EQ(a->Delay, 0);
      } else {
        EXPECT_EQ(a->State, Waiting);
        EXPECT_EQ(a->Level, 0);
        EXPECT_EQ(a->Fuel, 36000);
        // The delay starts below zero for flights from the airport, and lower still for one that
        // also lands there.
        EXPECT_EQ(a->Delay, ToAirport(a) ? -7200 : -1200) << a->Plan->Code;
      }
    }
    EXPECT_EQ(radar->AirplaneCount, 12);
    EXPECT_EQ(radar->AirplanesEntered, 12);
  }
}

TEST(Schedule, LaterAircraftStayScheduled) {
  auto radar = MakeAtlanta();
  radar->Random().Seed(5);
  TAirplane* a = radar->SpawnRandomAirplane(320);
  ASSERT_NE(a, nullptr);
  // Spawn time 320 lies ahead of the new map's clock. The aircraft holds a slot and counts at
  // once, but has no name and has not entered until its time comes.
  EXPECT_EQ(a->State, Scheduled);
  EXPECT_EQ(a->SpawnTime, 320);
  EXPECT_EQ(a->Name, "");
  EXPECT_EQ(radar->AirplanesEntered, 0);
  EXPECT_EQ(radar->AirplaneCount, 1);
}

TEST(Schedule, FuelAndDelayByOriginAndDestination) {
  std::set<int> fixFuel;
  int localFlights = 0, departures = 0, arrivals = 0, bareFuel = 0;
  for (int seed = 1; seed <= 20; ++seed) {
    auto radar = MakeAtlanta();
    radar->Random().Seed(std::uint64_t(seed));
    std::int32_t t = 0;
    // 26 draws just fill the slots of one map, and 1000 ticks between them keep the exit-fix
    // spacing from shaping the mix.
    for (int i = 0; i < 26; ++i, t += 1000) {
      TAirplane* a = radar->SpawnRandomAirplane(t);
      ASSERT_NE(a, nullptr);
      if (FromAirport(a)) {
        EXPECT_EQ(a->Fuel, 36000);
        if (ToAirport(a)) {
          ++localFlights;
          EXPECT_EQ(a->Delay, -7200);
        } else {
          ++departures;
          EXPECT_EQ(a->Delay, -1200);
        }
      } else {
        EXPECT_EQ(a->Delay, 0);
        EXPECT_GE(a->Fuel, 9000);
        EXPECT_LE(a->Fuel, 18000);
        // Steps of 600 from 9000 to 18000 make 16 possible values.
        EXPECT_EQ((a->Fuel - 9000) % 600, 0) << a->Fuel;
        fixFuel.insert(a->Fuel);
        ++arrivals;
        bareFuel += a->Fuel == 9000;
      }
    }
  }
  EXPECT_GT(localFlights, 0);
  EXPECT_GT(departures, 0);
  // About half the arrivals get the bare 9000 (17 in 32); the rest spread over the
  // steps above.
  ASSERT_GT(arrivals, 100);
  // The expected share, 17 in 32, is about 53 percent: half get 9000 outright, and one in 16 of
  // the other half draws it as well. The limits of 40 and 67 percent leave room for chance.
  EXPECT_GT(bareFuel, arrivals * 2 / 5) << bareFuel << " of " << arrivals;
  EXPECT_LT(bareFuel, arrivals * 2 / 3) << bareFuel << " of " << arrivals;
  EXPECT_GE(fixFuel.size(), 10u);
}

TEST(Schedule, FullLetterSlotsMakeNoAircraft) {
  auto radar = MakeAtlanta();
  radar->Random().Seed(3);
  for (int i = 0; i < MaxAirplanes; ++i) ASSERT_NE(radar->SpawnRandomAirplane(1000 * (i + 1)), nullptr);
  ASSERT_EQ(radar->AirplaneCount, 26);
  // A refused draw must leave the table as it was, or later draws would come out differently.
  const auto before = PlanCodes(*radar);
  EXPECT_EQ(radar->SpawnRandomAirplane(90000), nullptr);
  // A logged aircraft finds no slot either and is dropped without an error.
  radar->SpawnFromLog("AW", 90000, 36000, -1200);
  EXPECT_EQ(radar->AirplaneCount, 26);
  EXPECT_EQ(PlanCodes(*radar), before);
  // One leaves: the next aircraft takes its letter.
  TAirplane* leaving = radar->Slot(7);
  radar->DestroyAirplane(leaving);
  TAirplane* a = radar->SpawnRandomAirplane(90000);
  ASSERT_NE(a, nullptr);
  // Slot 7 is the one free slot, so the new aircraft has to take it.
  EXPECT_EQ(a->Letter, 7);
  EXPECT_EQ(radar->AirplaneCount, 26);
}

TEST(Schedule, MapWithOnlyBlockedPlansGivesUpInsteadOfHanging) {
  auto radar = MakeTestMap([](TTestMap& m) {
    m.AddCity({0, 10}, "WES");
    m.AddCity({20, 10}, "EAS");
    // Three rows of each code, so the rule about the last three plans rules out the EW rows alone.
    // The WE rows are left to the other two rules.
    for (int i = 0; i < 3; ++i) m.AddFlightPlan("WE", 2, 0, tdNone);
    for (int i = 0; i < 3; ++i) m.AddFlightPlan("EW", 6, 0, tdNone);
  });
  radar->SpawnFromLog("WE", 500, 9000, 0);
  radar->SpawnFromLog("EW", 500, 9000, 0);
  // 520 is 20 ticks after the scheduled aircraft, less than the 100 needed. With no row to draw,
  // the search has to end with null.
  EXPECT_EQ(radar->SpawnRandomAirplane(520), nullptr);  // both fixes busy, two overflights
  EXPECT_EQ(radar->AirplaneCount, 2);
}

// ---- recreating logged traffic ----

TEST(SpawnFromLog, RecreatesTheLoggedAircraftExactly) {
  auto radar = MakeAtlanta();
  const auto before = PlanCodes(*radar);

  radar->SpawnFromLog("MA", 0, 12600, 0);
  radar->SpawnFromLog("AA", 0, 36000, -7200);
  // 17 is a delay no random draw gives an arrival or overflight, those get 0; finding it again
  // shows that logged values are taken as they are.
  radar->SpawnFromLog("WT", 4321, 9600, 17);
  EXPECT_EQ(radar->AirplaneCount, 3);
  EXPECT_EQ(PlanCodes(*radar), before);  // the table keeps its order

  TAirplane* ma = radar->Slot(1);
  ASSERT_NE(ma, nullptr);
  EXPECT_EQ(ma->Plan->Code, "MA");
  EXPECT_EQ(ma->Fuel, 12600);
  EXPECT_EQ(ma->Delay, 0);
  EXPECT_EQ(ma->State, Airborne);
  EXPECT_EQ(ma->Name, "A");

  TAirplane* aa = radar->Slot(2);
  ASSERT_NE(aa, nullptr);
  EXPECT_STREQ(aa->ClassName(), "TSport");
  EXPECT_EQ(aa->State, Waiting);
  EXPECT_EQ(aa->Delay, -7200);

  TAirplane* wt = radar->Slot(3);
  ASSERT_NE(wt, nullptr);
  EXPECT_EQ(wt->State, Scheduled);
  EXPECT_EQ(wt->SpawnTime, 4321);
  EXPECT_EQ(wt->Fuel, 9600);
  EXPECT_EQ(wt->Delay, 17);
  // The two at tick 0 entered at once; the third waits for tick 4321.
  EXPECT_EQ(radar->AirplanesEntered, 2);
}

TEST(SpawnFromLog, UnknownCodeIsSkipped) {
  auto radar = MakeAtlanta();
  radar->SpawnFromLog("ZZ", 0, 9000, 0);
  radar->SpawnFromLog("", 0, 9000, 0);
  EXPECT_EQ(radar->AirplaneCount, 0);
  EXPECT_EQ(radar->AirplanesEntered, 0);
  // Looks at the slots themselves, so an aircraft left in one without being counted would show.
  for (int n = 1; n <= MaxAirplanes; ++n) EXPECT_EQ(radar->Slot(n), nullptr);
}
