// The aircraft's flight model and pictures: activation, movement, climb and
// descent, turns and holding, fuel, exits, landings, crashes, delays and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>

#include "support/Pictures.h"
#include "support/TestMap.h"
#include "sim/Weather.h"
#include "sim/Alert.h"

namespace {

// Matches the alert kind and the aircraft's identity by pointer, so an alert of the same kind
// raised for another aircraft does not count.
bool HasAlert(const TRadar& r, std::int32_t kind, const TAirplane* a) {
  for (const auto& al : r.Alerts)
    if (al->Kind == kind && al->Airplane == a) return true;
  return false;
}

// Ticks the aircraft alone until it stands on a grid point, stops or is gone.
// Returns false when the aircraft was destroyed.
bool TickToGridPoint(TRadar& r, int letter, int maxTicks = 1000) {
  // The tick limit keeps a test from hanging when the aircraft can reach no grid point. The
  // largest interval used here, a light aircraft's, is 400 ticks per cell, well below the default
  // of 1000.
  for (int i = 0; i < maxTicks; ++i) {
    // The slot is read again on each pass, because a tick may hand off or land the aircraft and
    // destroy it. A pointer kept from an earlier pass could then dangle.
    TAirplane* a = r.Slot(letter);
    if (!a) return false;
    a->TickObject();
    // This check must come before the state and flags are read: after a landing or hand-off, a
    // points to a destroyed object.
    if (!r.Slot(letter)) return false;
    if (a->State != Airborne || (a->Flags & cfGridPoint)) return true;
  }
  // Running out of ticks also gives true, which here means "still exists". Callers therefore check
  // the state themselves to learn how the flight ended.
  return true;
}

// ---- activation ----

TEST(AirplaneLifecycle, ScheduledArrivalIsAnnouncedThenShowsOnTheStripFor600Ticks) {
  auto r = MakeTestMap();
  TCueLog cues;
  r->SpawnFromLog("NA", 320, 9000, 0);
  TAirplane* a = r->Slot(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->State, Scheduled);
  EXPECT_EQ(a->Name, "");

  while (r->TicksPlayed < 319) r->Tick();
  EXPECT_EQ(a->State, Scheduled);
  EXPECT_TRUE(cues.Entries.empty());
  EXPECT_EQ(r->AirplanesEntered, 0);

  r->Tick();  // clock 320
  EXPECT_EQ(a->State, Spawning);
  EXPECT_EQ(a->SpawnTime, 600);
  EXPECT_EQ(a->Name, "A");
  EXPECT_EQ(a->AltitudeFeet, 5000);
  EXPECT_EQ(a->TargetLevel, 5);
  EXPECT_EQ(a->TargetHeading, a->Heading);
  EXPECT_EQ(r->AirplanesEntered, 1);
  EXPECT_EQ(cues.Names(), std::vector<std::string>{"PlayDong"});

  // The place of entry is kept to show that the aircraft does not move during the strip phase, nor
  // on the tick that makes it airborne.
  const TLocation start = a->Position;
  // SpawnTime counts 600 ticks down. After 599 of them the clock stands at 919 and the aircraft is
  // still Spawning; the next tick ends the phase.
  for (int i = 0; i < 599; ++i) {
    r->Tick();
    ASSERT_EQ(a->State, Spawning) << "tick " << r->TicksPlayed;
  }
  r->Tick();  // clock 920
  EXPECT_EQ(a->State, Airborne);
  EXPECT_TRUE(SameLocation(a->Position, start));
  EXPECT_EQ(a->Fuel, 9000) << "no fuel is burnt before the aircraft enters";
}

TEST(AirplaneLifecycle, LateScheduledAircraftIsActivatedOnTheNextTick) {
  auto r = MakeTestMap();
  while (r->TicksPlayed < 400) r->Tick();
  // The scheduled time 320 has already passed when the clock stands at 400. Activation that waited
  // for the clock to equal the spawn time would leave this aircraft Scheduled for good.
  r->SpawnFromLog("NA", 320, 9000, 0);
  r->Tick();
  EXPECT_EQ(r->Slot(1)->State, Spawning);
}

TEST(AirplaneLifecycle, ScheduledDepartureWaitsOnTheGroundAfterItsAnnouncement) {
  auto r = MakeTestMap();
  r->SpawnFromLog("AN", 10, 36000, -1200);
  TAirplane* a = r->Slot(1);
  while (r->TicksPlayed < 10) r->Tick();
  EXPECT_EQ(a->State, Spawning);
  EXPECT_EQ(a->AltitudeFeet, 0);
  // Activated at clock 10, the departure spends the same 600 ticks on the strip as an arrival,
  // until clock 610. It then goes to Waiting instead of Airborne, since it still stands at its
  // airport.
  for (int i = 0; i < 600; ++i) r->Tick();
  EXPECT_EQ(a->State, Waiting);
}

TEST(AirplaneLifecycle, SpawnTimeZeroEntersAtOnceWithoutTheDong) {
  auto r = MakeTestMap();
  TCueLog cues;
  r->SpawnFromLog("NA", 0, 9000, 0);
  r->SpawnFromLog("AN", 0, 36000, -1200);
  // Both states are checked before any tick has run, so the aircraft must skip the Scheduled and
  // Spawning phases inside SpawnFromLog itself.
  EXPECT_EQ(r->Slot(1)->State, Airborne);
  EXPECT_EQ(r->Slot(2)->State, Waiting);
  EXPECT_EQ(r->AirplanesEntered, 2);
  // One tick is run before looking at the log, so that a cue merely put off until the next tick
  // would be noticed as well.
  r->Tick();
  EXPECT_TRUE(cues.Entries.empty());
}

TEST(AirplaneLifecycle, DestructorFreesTheLetterAndTheSelection) {
  auto r = MakeTestMap();
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  ASSERT_TRUE(r->SelectAirplane('a'));
  EXPECT_EQ(r->AirplaneCount, 1);
  r->DestroyAirplane(a);
  EXPECT_EQ(r->Slot(1), nullptr);
  EXPECT_EQ(r->AirplaneCount, 0);
  // The selection has to be cleared together with the slot, or the radar would keep a pointer to a
  // destroyed aircraft.
  EXPECT_EQ(r->SelectedAirplane, nullptr);
  // An aircraft never put in a slot changes nothing when it goes.
  { TAirplane loose(r.get()); }
  // The loose aircraft was built with the radar but got no letter. A destructor that lowered the
  // count regardless would leave -1 here.
  EXPECT_EQ(r->AirplaneCount, 0);
}

// ---- classes: call signs and speeds ----

struct TClassCase {
  const char* Name;
  // A factory instead of a finished aircraft, because each case makes its own map and the aircraft
  // needs that map's radar when it is constructed.
  std::function<std::unique_ptr<TAirplane>(TRadar*)> Make;
  const char* CallSignPattern;
  // A grid cell takes ten movement steps, so 200 ticks per cell mean one step every 20 ticks for
  // the jet, 10 for the supersonic aircraft and 40 for the light one.
  int TicksPerCell;
};

TEST(AirplaneTypes, CallSignAndTicksPerGridCellAndPerThousandFeet) {
  const TClassCase cases[] = {
      {"jet", [](TRadar* r) { return std::make_unique<TAirplane>(r); }, "(UN|AM|DL) [0-8]{3}", 200},
      {"supersonic", [](TRadar* r) { return std::make_unique<TConcorde>(r); }, "AF [0-8]{3}", 100},
      {"light", [](TRadar* r) { return std::make_unique<TSport>(r); }, "N [0-8]{3}", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto r = MakeTestMap();
    TAirplane* a = PutAirborne(*r, c.Make(r.get()), "WE", Cell(5, 5), 2, 3);
    EXPECT_TRUE(std::regex_match(a->CallSign, std::regex(c.CallSignPattern))) << a->CallSign;
    // One level above the starting level 3. Altitude changes by 100 feet per movement step, so ten
    // steps give 1000 feet whatever the class, though the ticks needed differ.
    a->TargetLevel = 4;
    int ticks = 0;
    // The starting point is not counted as passed, so the counter turns 1 at cell (6, 5). The tick
    // bound ends the loop if the aircraft does not move.
    while (a->GridPointsPassed == 0 && ticks < 1000) {
      r->Tick();
      ++ticks;
    }
    EXPECT_EQ(ticks, c.TicksPerCell);
    EXPECT_TRUE(SameLocation(a->Position, Cell(6, 5)));
    EXPECT_EQ(a->AltitudeFeet, 4000) << "1000 feet take one grid cell of flight";
    // The second cell must take exactly as long as the first. This would expose a step counter
    // that starts off phase and makes just the first cell right by chance.
    while (a->GridPointsPassed == 1 && ticks < 2000) {
      r->Tick();
      ++ticks;
    }
    EXPECT_EQ(ticks, 2 * c.TicksPerCell);
  }
}

TEST(AirplaneTypes, RandomAirlineDrawsAllThreeCodes) {
  std::set<std::string> seen;
  // A fixed seed makes the 200 draws the same on each run, so the test cannot fail now and then by
  // bad luck.
  TRandom random(1);
  for (int i = 0; i < 200; ++i) seen.insert(RandomAirline(random));
  // Comparing whole sets checks both directions: each of the three codes turns up, and no other
  // code does.
  EXPECT_EQ(seen, (std::set<std::string>{"UN", "AM", "DL"}));
}

// ---- movement ----

TEST(AirplaneMovement, StepPositionByHeading) {
  auto r = MakeTestMap();
  // Headings count clockwise from north in steps of 45 degrees, and y grows downwards, so north is
  // (0, -1) and heading 3 is (1, 1).
  const int expected[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  for (THeading h = 0; h < 8; ++h) {
    TLocation p{300, 200};
    // With false the step is 3 by 2 pixels, the proportions of a 30 by 20 cell, so ten steps join
    // two grid points even on a diagonal. With true it is one pixel each way: heading 3 leads from
    // (300, 200) to (303, 202) or to (301, 201).
    StepPosition(r.get(), p, h, false);
    EXPECT_EQ(p.x, 300 + 3 * expected[h][0]) << int(h);
    EXPECT_EQ(p.y, 200 + 2 * expected[h][1]) << int(h);
    TLocation q{300, 200};
    StepPosition(r.get(), q, h, true);
    EXPECT_EQ(q.x, 300 + expected[h][0]) << int(h);
    EXPECT_EQ(q.y, 200 + expected[h][1]) << int(h);
  }
}

TEST(AirplaneMovement, LevelChangesOnlyOnWholeThousands) {
  auto r = MakeTestMap();
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 5);
  a->TargetLevel = 4;
  // Descending from 5000 feet by 100 per step, nine steps reach 4100 feet. Level keeps its old
  // value 5 until the tenth step lands on the whole thousand.
  for (int i = 1; i <= 9; ++i) {
    a->StepAltitude();
    ASSERT_EQ(a->Level, 5) << "step " << i;
  }
  EXPECT_EQ(a->AltitudeFeet, 4100);
  a->StepAltitude();
  EXPECT_EQ(a->AltitudeFeet, 4000);
  EXPECT_EQ(a->Level, 4);
  a->StepAltitude();
  EXPECT_EQ(a->AltitudeFeet, 4000) << "at the target nothing changes";

  // While climbing, Level also lags: at 3900 feet it is still 3. It is therefore neither a
  // rounding of the feet nor their nearest thousand, but the last whole thousand reached.
  a->TargetLevel = 5;
  a->AltitudeFeet = 3000;
  a->Level = 3;
  for (int i = 0; i < 9; ++i) a->StepAltitude();
  EXPECT_EQ(a->AltitudeFeet, 3900);
  EXPECT_EQ(a->Level, 3);
  a->StepAltitude();
  EXPECT_EQ(a->Level, 4);

  // A descent over two levels shows that a thousand passed on the way updates Level too, not just
  // the target. Ten steps give 3000 feet and level 3, nineteen give 2100 and still level 3, twenty
  // give level 2.
  a->TargetLevel = 2;
  a->AltitudeFeet = 4000;
  a->Level = 4;
  for (int i = 0; i < 10; ++i) a->StepAltitude();
  EXPECT_EQ(a->Level, 3);
  for (int i = 0; i < 9; ++i) a->StepAltitude();
  EXPECT_EQ(a->Level, 3);
  a->StepAltitude();
  EXPECT_EQ(a->Level, 2);
}

TEST(AirplaneMovement, TurnsOneStepPerGridPoint) {
  struct TCase {
    THeading Start, Target;
    TTurnDirection Turn;
    std::vector<int> Headings;  // after each grid point
  };
  // The last heading is repeated in each list to show that the turn ends at the target. With start
  // and target equal, the turn direction decides: tdRight turns away first and comes back after
  // eight points, while tdNone flies straight on.
  const TCase cases[] = {
      {2, 5, tdRight, {3, 4, 5, 5}},
      {2, 7, tdLeft, {1, 0, 7, 7}},
      {2, 2, tdRight, {3, 4, 5, 6, 7, 0, 1, 2, 2}},  // a full circle
      {2, 2, tdNone, {2, 2}},
  };
  for (const auto& c : cases) {
    auto r = MakeTestMap();
    TAirplane* a = PutAirborne(*r, "WE", Cell(10, 10), c.Start, 3);
    a->TargetHeading = c.Target;
    a->TurnDirection = c.Turn;
    std::vector<int> got;
    for (size_t i = 0; i < c.Headings.size(); ++i) {
      const THeading before = a->Heading;
      // A cell is ten steps long, so these nine stay between grid points, where no turn may begin.
      // The step after the loop arrives on the point and makes the turn.
      for (int s = 0; s < 9; ++s) {
        a->MoveStep();
        ASSERT_EQ(a->Heading, before) << "heading changes only on grid points";
      }
      a->MoveStep();
      ASSERT_TRUE(a->Flags & cfGridPoint);
      got.push_back(a->Heading);
    }
    EXPECT_EQ(got, c.Headings);
    // The direction must be cleared at the target. Left set, it would start another full circle at
    // the next grid point, as in the third case.
    EXPECT_EQ(a->TurnDirection, tdNone);
  }
}

TEST(AirplaneMovement, HoldingFliesAnOctagonThroughTheVor) {
  struct TCase {
    TTurnDirection Direction;
    std::vector<std::pair<int, int>> Cells;  // the eight grid points after the VOR
  };
  // Each path has one 45 degree turn per grid point. To the right, heading 3 leads from (15, 10)
  // to (16, 11), heading 4 to (16, 12), heading 5 to (15, 13), and so on until heading 2 leads
  // back to the VOR.
  const TCase cases[] = {
      {tdRight, {{16, 11}, {16, 12}, {15, 13}, {14, 13}, {13, 12}, {13, 11}, {14, 10}, {15, 10}}},
      {tdLeft, {{16, 9}, {16, 8}, {15, 7}, {14, 7}, {13, 8}, {13, 9}, {14, 10}, {15, 10}}},
  };
  for (const auto& c : cases) {
    auto r = MakeTestMap();
    // Three cells west of VOR "A" at (15, 10), flying east. The first two points must leave the
    // heading at 2, since holding alone does not start the turn before the VOR.
    TAirplane* a = PutAirborne(*r, "WE", Cell(12, 10), 2, 3);
    a->Holding = true;
    a->HoldDirection = c.Direction;
    // Straight on to the VOR.
    StepToNextGridPoint(*a);
    StepToNextGridPoint(*a);
    EXPECT_EQ(a->Heading, 2);
    StepToNextGridPoint(*a);
    ASSERT_TRUE(a->Flags & cfVor);
    const THeading atVor = a->Heading;
    // The first turn is made on arrival at the VOR itself, so the heading is already one step off
    // 2 when the third grid point is reached.
    EXPECT_EQ(atVor, c.Direction == tdRight ? 3 : 1);
    for (const auto& cell : c.Cells) {
      StepToNextGridPoint(*a);
      EXPECT_TRUE(SameLocation(a->Position, Cell(cell.first, cell.second)))
          << a->Position.x << "," << a->Position.y << " expected cell " << cell.first << "," << cell.second;
    }
    // Eight turns of 45 degrees add up to a full circle. The same heading at the same point means
    // that the pattern repeats without drifting.
    EXPECT_EQ(a->Heading, atVor) << "turning the same way again at the VOR";
    EXPECT_TRUE(a->Holding);
  }
}

// ---- fuel ----

TEST(AirplaneFuel, WarningsAtExactValues) {
  struct TCase {
    int FuelBefore;
    const char* Minutes;  // null: no warning
  };
  // The tick burns one unit before the value is tested, so each case starts one above its mark:
  // 4801 becomes 4800, which is 8 minutes at 600 ticks a minute. Below zero the warning comes
  // every 600 ticks down to -3000. The neighbours 4800 and 4802 show that the match is exact, and
  // 601 that one minute is not announced.
  const TCase cases[] = {
      {4801, "8"},  {3601, "6"},  {2401, "4"},  {1201, "2"},  {1, "0"},       {-599, "0"},    {-1199, "0"},
      {-1799, "0"}, {-2399, "0"}, {-2999, "0"}, {4800, nullptr}, {4802, nullptr}, {601, nullptr}, {-3599, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FuelBefore);
    auto r = MakeTestMap();
    TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3, c.FuelBefore);
    // Ticking the aircraft alone, not the radar, leaves the fuel rule as the source of the alert
    // that is counted below.
    a->TickObject();
    EXPECT_EQ(a->Fuel, c.FuelBefore - 1);
    if (!c.Minutes) {
      EXPECT_TRUE(r->Alerts.empty());
      continue;
    }
    ASSERT_EQ(r->Alerts.size(), 1u);
    EXPECT_EQ(r->Alerts[0]->Kind, akFuel);
    EXPECT_EQ(r->Alerts[0]->Airplane, a);
    EXPECT_EQ(r->Alerts[0]->Message,
              "This is " + a->CallSign + " emergency " + std::string(c.Minutes) + " minutes of fuel");
  }
}

TEST(AirplaneFuel, DescendsBelowMinus600AndCrashesOnReachingTheGround) {
  auto r = MakeTestMap();
  // Flying east along y = 101 keeps it off the grid rows, which lie at multiples of 20. No
  // airport, exit or other grid point rule can end the flight before the fuel does.
  TAirplane* a = PutAirborne(*r, "WE", TLocation{152, 101}, 2, 1, -599);
  a->TickObject();
  // The first tick brings fuel to -600 and the second to -601. The forced descent starts with the
  // second, because the comparison is strict.
  EXPECT_EQ(a->TargetLevel, 1) << "-600 is not below -600";
  a->TickObject();
  EXPECT_EQ(a->TargetLevel, 0);

  int ticks = 0;
  // From 1000 feet the descent needs ten movement steps, about 200 jet ticks, so the limit of 1000
  // is reached just when the aircraft fails to come down.
  while (a->State == Airborne && ticks < 1000) {
    a->TickObject();
    ++ticks;
  }
  EXPECT_EQ(a->State, Stopped);
  EXPECT_EQ(a->AltitudeFeet, 0);
  EXPECT_FALSE(a->Flags & cfGridPoint) << "the crash happens over open ground";
  EXPECT_TRUE(a->Flags & efFuelCrash);
  EXPECT_TRUE(HasAlert(*r, akFuelCrash, a));
  EXPECT_EQ(r->FuelCrashes, 1);
}

// ---- exits ----

TEST(AirplaneExits, HandOffWrongAltitudeAndWrongFix) {
  enum TOutcome { HandOff, WrongAlt, WrongFix, FliesOn };
  struct TCase {
    const char* What;
    const char* Plan;
    // One movement step before the point under test, so the first step lands on it: {300, 2}
    // heading 0 and {297, 2} heading 1 both reach NOR at (300, 0).
    TLocation Start;
    THeading Heading;
    int Level;
    TOutcome Outcome;
  };
  // The exit rules apply to an aircraft heading out over an edge, not to one flying along it. From
  // {297, 0} heading east it passes over its own fix and is not handed off. In the corner, reached
  // along the left edge going north, just the left edge counts, so it flies on; heading 7 does
  // leave over that edge.
  const TCase cases[] = {
      {"destination fix at 4000", "AN", {300, 2}, 0, 4, HandOff},
      {"destination fix north-east at 4000", "AN", {297, 2}, 1, 4, HandOff},
      {"destination fix at 3000", "AN", {300, 2}, 0, 3, WrongAlt},
      {"destination fix at 5000", "AN", {300, 2}, 0, 5, WrongAlt},
      {"another fix", "AN", {3, 200}, 6, 4, WrongFix},
      {"an edge point without a fix", "AN", {150, 2}, 0, 4, WrongFix},
      {"the bottom edge", "AN", {150, 398}, 4, 4, WrongFix},
      {"the right edge", "AN", {597, 100}, 2, 4, WrongFix},
      {"along the top edge over its fix", "AN", {297, 0}, 2, 4, FliesOn},
      {"corner, only the left edge is tested", "AE", {0, 2}, 0, 4, FliesOn},
      {"corner heading out over the left edge", "AE", {3, 2}, 7, 4, WrongFix},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto r = MakeTestMap();
    TAirplane* a = PutAirborne(*r, c.Plan, c.Start, c.Heading, c.Level);
    const bool alive = TickToGridPoint(*r, 1);
    switch (c.Outcome) {
      case HandOff:
        // A hand-off destroys the aircraft, so this branch must not touch a and looks at the slot
        // and the radar's counters instead.
        EXPECT_FALSE(alive);
        EXPECT_EQ(r->Slot(1), nullptr);
        EXPECT_EQ(r->HandOffs, 1);
        EXPECT_EQ(r->AirplaneCount, 0);
        break;
      case WrongAlt:
        // The assertion guards the pointer: if the aircraft had been destroyed, reading its state
        // below would be invalid.
        ASSERT_TRUE(alive);
        EXPECT_EQ(a->State, Stopped);
        EXPECT_TRUE(HasAlert(*r, akWrongExitAlt, a));
        EXPECT_EQ(r->BadAltExits, 1);
        EXPECT_EQ(r->HandOffs, 0);
        break;
      case WrongFix:
        ASSERT_TRUE(alive);
        EXPECT_EQ(a->State, Stopped);
        EXPECT_TRUE(HasAlert(*r, akWrongExitFix, a));
        EXPECT_EQ(r->BadDestExits, 1);
        break;
      case FliesOn:
        ASSERT_TRUE(alive);
        EXPECT_EQ(a->State, Airborne);
        EXPECT_TRUE(r->Alerts.empty());
        break;
    }
  }
}

// ---- airports ----

TEST(AirplaneAirports, LandingCrashOverflightAndLandingElsewhere) {
  enum TOutcome { Landed, Crashed, Overflies, LandedElsewhere };
  struct TCase {
    const char* What;
    const char* Plan;
    std::pair<int, int> From;  // the grid point passed before the airport
    THeading Heading;
    int Level;
    TOutcome Outcome;
  };
  // Landing at level 0 requires that the last grid point was the airport's approach point; from
  // elsewhere the same altitude is a crash. At level 1 the airport is simply flown over, from
  // either side. NB is bound for BOS, so touching down at ATL is a valid landing but not an
  // arrival.
  const TCase cases[] = {
      {"destination from its approach point", "NA", {9, 10}, 6, 0, Landed},
      {"destination from the north", "NA", {8, 9}, 4, 0, Crashed},
      {"destination from the north-east", "NA", {9, 9}, 5, 0, Crashed},
      {"destination from the north at 1000", "NA", {8, 9}, 4, 1, Overflies},
      {"destination from the approach point at 1000", "NA", {9, 10}, 6, 1, Overflies},
      {"another airport from its approach point", "NB", {9, 10}, 6, 0, LandedElsewhere},
      {"another airport from elsewhere", "NB", {8, 11}, 0, 0, Crashed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto r = MakeTestMap();
    TAirplane* a = PutAirborne(*r, c.Plan, Cell(c.From.first, c.From.second), c.Heading, c.Level);
    // The aircraft was placed on this point without flying to it, so the point has to be recorded
    // by hand. The landing rule looks at it to tell an approach from any other direction.
    a->LastGridPoint = a->Position;
    // An arbitrary value that the case of landing elsewhere must hand on unchanged.
    a->Delay = 37;
    a->GridPointsPassed = -1000;  // keep the delay still
    const bool alive = TickToGridPoint(*r, 1);
    switch (c.Outcome) {
      case Landed:
        EXPECT_FALSE(alive);
        EXPECT_EQ(r->Landings, 1);
        EXPECT_EQ(r->AirplaneCount, 0);
        break;
      case Crashed:
        ASSERT_TRUE(alive);
        EXPECT_EQ(a->State, Stopped);
        EXPECT_TRUE(a->Flags & efAirportCrash);
        EXPECT_TRUE(HasAlert(*r, akAirportCrash, a));
        EXPECT_EQ(r->Landings, 0);
        break;
      case Overflies:
        ASSERT_TRUE(alive);
        EXPECT_EQ(a->State, Airborne);
        // Compared as a whole, not bit by bit, so that a stray crash flag would fail the test too.
        EXPECT_EQ(a->Flags, cfGridPoint | cfAirport);
        break;
      case LandedElsewhere:
        ASSERT_TRUE(alive);
        EXPECT_EQ(a->State, Waiting);
        EXPECT_EQ(a->Level, 0);
        EXPECT_EQ(a->Flags, 0);
        // The aircraft arrived with the helper's default of 20000, so 36000 shows that it was
        // refuelled. Its plan and delay stay as they were, and it now waits at ATL for a new
        // departure.
        EXPECT_EQ(a->Fuel, 36000);
        EXPECT_EQ(a->Delay, 37);
        EXPECT_EQ(a->Plan, r->FindFlightPlan("NB"));
        EXPECT_TRUE(SameLocation(a->Position, Cell(8, 10)));
        EXPECT_EQ(r->Landings, 0);
        EXPECT_TRUE(r->Alerts.empty());
        break;
    }
  }
}

// ---- mountain, storm, collision ----

TEST(AirplaneCrashes, MountainAt3900CrashesAt4000Passes) {
  // One step leads from x = 357 to the mountain at (360, 80), losing 100 feet on the way. Starting
  // at 4000 it arrives at 3900, starting at 4100 at exactly 4000. The altitude after the step
  // decides.
  for (int feetBefore : {4000, 4100}) {
    SCOPED_TRACE(feetBefore);
    auto r = MakeTestMap();
    TAirplane* a = PutAirborne(*r, "WE", TLocation{357, 80}, 2, 4);
    a->AltitudeFeet = feetBefore;
    a->TargetLevel = 3;
    TickToGridPoint(*r, 1);
    ASSERT_TRUE(a->Flags & cfMountain);
    if (feetBefore == 4000) {
      // Level still reads 4 at 3900 feet while descending, so the mountain test must compare feet;
      // comparing levels would let this aircraft pass.
      EXPECT_EQ(a->AltitudeFeet, 3900);
      EXPECT_EQ(a->State, Stopped);
      EXPECT_TRUE(HasAlert(*r, akMountainCrash, a));
      EXPECT_EQ(r->MountainCrashes, 1);
    } else {
      EXPECT_EQ(a->AltitudeFeet, 4000);
      EXPECT_EQ(a->State, Airborne);
      EXPECT_EQ(r->MountainCrashes, 0);
    }
  }
}

TEST(AirplaneCrashes, StormIsDeadlyBetweenGridPointsToo) {
  auto r = MakeTestMap();
  r->Storm = std::make_unique<TWeather>(r.get(), TLocation{5, 5}, 2);
  r->Storm->StrikePoint = TLocation{200, 150};
  // The row y = 151 is not a multiple of 20, so the single step to (200, 151) enters the storm
  // without standing on a grid point.
  TAirplane* a = PutAirborne(*r, "WE", TLocation{197, 151}, 2, 3);
  // Checks the setup first: if the storm did not cover this place, the failure below would say
  // nothing about the aircraft.
  ASSERT_TRUE(r->Storm->Covers(TLocation{200, 151}));
  // Twenty ticks are one movement step of a jet.
  for (int i = 0; i < 20; ++i) a->TickObject();
  EXPECT_FALSE(a->Flags & cfGridPoint);
  EXPECT_EQ(a->State, Stopped);
  EXPECT_TRUE(HasAlert(*r, akWeatherCrash, a));
  EXPECT_EQ(r->WeatherLosses, 1);
}

TEST(AirplaneCrashes, CollisionFlagsOnlyTheAircraftWhoseStepCompletesIt) {
  auto r = MakeTestMap();
  // A jet stands at (300, 100) until its 20th tick; a supersonic aircraft one step
  // behind reaches that point on its 10th.
  TAirplane* jet = PutAirborne(*r, "WE", TLocation{300, 100}, 2, 3);
  TAirplane* fast = PutAirborne(*r, std::make_unique<TConcorde>(r.get()), "WE", TLocation{297, 100}, 2, 3);
  for (int i = 0; i < 10; ++i) r->Tick();
  EXPECT_TRUE(fast->Flags & efCollision);
  EXPECT_EQ(fast->State, Stopped);
  EXPECT_FALSE(jet->Flags & efCollision);
  EXPECT_TRUE(HasAlert(*r, akCollision, fast));
  EXPECT_EQ(r->Collisions, 1);
  EXPECT_FALSE(r->IsCollision(jet)) << "a stopped aircraft is not airborne";
  // Long enough for the jet to make its own steps at ticks 20 and 40. The stopped aircraft beside
  // it must not cause a second collision.
  for (int i = 0; i < 30; ++i) r->Tick();
  EXPECT_EQ(jet->State, Airborne);
  EXPECT_EQ(r->Collisions, 1);
}

// ---- delays and per-state behaviour ----

TEST(AirplaneDelay, CountsIntoTheRightStatistic) {
  struct TCase {
    const char* Plan;
    bool Waiting;
    int ExtraGridPoints;  // GridPointsPassed - RouteLength
    int Rerouting, LateArrival, LateDeparture, DelayAfter;
  };
  // The first two rows differ just in their destination, which picks the statistic. In the air the
  // delay runs once the route length is exceeded; on the ground it runs without any extra grid
  // points.
  const TCase cases[] = {
      {"WE", false, 1, 3, 0, 0, 3},   // bound for an exit fix
      {"NA", false, 1, 0, 3, 0, 3},   // bound for an airport
      {"WE", false, 0, 0, 0, 0, -2},  // still within its route length
      {"AN", true, 0, 0, 0, 3, 3},    // on the ground
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Plan);
    auto r = MakeTestMap();
    TAirplane* a = c.Waiting ? PutWaiting(*r, c.Plan) : PutAirborne(*r, c.Plan, Cell(5, 5), 2, 3);
    // Five ticks take the delay from -2 through -1, 0, 1 and 2 to 3. Just the ticks that leave it
    // above zero enter the statistic, hence 3 and not 5.
    a->Delay = -2;
    a->GridPointsPassed = a->Plan->RouteLength + c.ExtraGridPoints;
    // Five ticks are fewer than the 20 a jet needs for a step, so GridPointsPassed keeps the value
    // set above.
    for (int i = 0; i < 5; ++i) a->TickObject();
    EXPECT_EQ(a->Delay, c.DelayAfter);
    EXPECT_EQ(r->ReroutingTicks, c.Rerouting);
    EXPECT_EQ(r->LateArrivalTicks, c.LateArrival);
    EXPECT_EQ(r->LateDepartureTicks, c.LateDeparture);
  }
}

TEST(AirplaneStates, WaitingAndStoppedBurnNoFuelAndDoNotMove) {
  auto r = MakeTestMap();
  TAirplane* w = PutWaiting(*r, "AN");
  TAirplane* s = PutAirborne(*r, "WE", Cell(5, 5), 2, 3, 5000);
  s->State = Stopped;
  const TLocation wp = w->Position, sp = s->Position;
  // A flying jet would make five movement steps in this time, so any motion or fuel use would
  // show.
  for (int i = 0; i < 100; ++i) r->Tick();
  EXPECT_EQ(w->Fuel, 36000);
  EXPECT_EQ(s->Fuel, 5000);
  EXPECT_TRUE(SameLocation(w->Position, wp));
  EXPECT_TRUE(SameLocation(s->Position, sp));
}

TEST(AirplaneStates, NavigationLightsAreBrightThreeTicksInThirtyThree) {
  auto r = MakeTestMap();
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  a->State = Stopped;  // the blink runs while stopped, too
  for (int cycle = 0; cycle < 2; ++cycle) {
    int bright = 0;
    // A window of one whole cycle holds the same number of bright ticks wherever the blink happens
    // to start. The second pass shows that the cycle repeats.
    for (int i = 0; i < 33; ++i) {
      a->TickObject();
      if (a->BlinkPhase == 0) ++bright;
    }
    EXPECT_EQ(bright, 3);
  }
}

// ---- pictures ----

TEST(AirplanePictures, SpriteTablesHaveTheirShape) {
  auto r = MakeTestMap();
  TAirplane jet(r.get());
  TConcorde fast(r.get());
  TSport light(r.get());
  // The number is the most lights of each colour a class may show: one for the jet and the
  // supersonic aircraft, none for the light one.
  const std::pair<TAirplane*, int> kinds[] = {{&jet, 1}, {&fast, 1}, {&light, 0}};
  for (const auto& k : kinds) {
    std::set<std::string> distinct;
    for (THeading h = 0; h < 8; ++h) {
      k.first->Heading = h;
      const std::string s = k.first->GetSprite();
      distinct.insert(s);
      const bool sportSouth = k.first == &light && h == 4;
      // Sprites are rows of 18 characters: 126 are seven rows, 144 are eight. The eighth row of
      // the light aircraft flying south is blank.
      ASSERT_EQ(s.size(), sportSouth ? 144u : 126u) << k.first->ClassName() << " " << int(h);
      if (sportSouth) {
        EXPECT_EQ(s.substr(126), std::string(18, ' '));
      }
      EXPECT_EQ(s.find_first_not_of(" WGY12"), std::string::npos);
      // At most one light of each colour; the light aircraft has none, the jet both.
      const auto green = std::count(s.begin(), s.end(), '1'), red = std::count(s.begin(), s.end(), '2');
      EXPECT_LE(green + red, 2 * k.second) << k.first->ClassName() << " " << int(h);
      EXPECT_LE(green, 1);
      EXPECT_LE(red, 1);
      if (k.first == &jet) {
        EXPECT_EQ(green + red, 2) << int(h);
      }
    }
    // Eight different strings for eight headings: no heading may share its picture with another.
    EXPECT_EQ(distinct.size(), 8u);
  }
}

TEST(AirplanePictures, AltitudeChar) {
  struct TCase {
    std::uint8_t State;
    int Level;
    const char* Text;
  };
  // The star stands for an aircraft on the ground, that is Waiting, or Spawning at level 0. Once
  // airborne, level 0 is shown as a digit.
  const TCase cases[] = {
      {Waiting, 0, "*"}, {Spawning, 0, "*"}, {Spawning, 5, "5"},
      {Airborne, 4, "4"}, {Airborne, 0, "0"}, {Stopped, 3, "3"},
  };
  auto r = MakeTestMap();
  TAirplane a(r.get());
  for (const auto& c : cases) {
    a.State = c.State;
    a.Level = TAltitude(c.Level);
    a.AltitudeFeet = c.Level * 1000 + 900;  // the strip shows the level, not the feet
    EXPECT_EQ(a.AltitudeChar(), c.Text) << int(c.State) << " " << c.Level;
  }
}

// Draws one aircraft at a time onto a plain background and counts pixels by colour in parts of the
// frame: the panel at the top, the status line from y = 90 and the scope from y = 115. Each Redraw
// starts from a cleared picture, so the counts belong to the last aircraft drawn.
class AirplaneDrawing : public DistinctColoursTest {
 protected:
  // A background the aircraft is not drawn in, so pixels still in this colour count as untouched.
  static constexpr TColor Paper = 0x123456;
  void SetUp() override {
    DistinctColoursTest::SetUp();
    r = MakeTestMap();
  }
  void Redraw(TAirplane& a) {
    r->FramePicture.Clear(Paper);
    a.DrawFrame();
  }
  // The right and bottom limits are exclusive, so neighbouring areas share no pixels. The defaults
  // cover the whole 630 by 535 frame.
  int Count(TColor c, int left = 0, int top = 0, int right = 630, int bottom = 535) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (r->FramePicture.GetPixel(x, y) == c) ++n;
    return n;
  }
  int InScope(TColor c) const { return Count(c, 0, 115, 630, 535); }
  // Pixels of the colour in the strip column of a letter, and outside it in the panel.
  int InColumn(TColor c, int letter) const {
    // Columns are 16 pixels wide: letter 1 starts at x = 214 and letter 3 at x = 246.
    const int x = 134 + 16 * (letter + 4);
    return Count(c, x, 0, x + 16, 90);
  }
  int InPanel(TColor c) const { return Count(c, 0, 0, 630, 90); }
  std::unique_ptr<TRadar> r;
};

TEST_F(AirplaneDrawing, ScheduledDrawsNothing) {
  r->SpawnFromLog("NA", 500, 9000, 0);
  Redraw(*r->Slot(1));
  EXPECT_EQ(Count(Paper), 630 * 535);
}

TEST_F(AirplaneDrawing, SpawningShowsOnlyItsStripColumn) {
  r->SpawnFromLog("NA", 1, 9000, 0);
  r->SpawnFromLog("AN", 1, 36000, -1200);
  r->Tick();
  TAirplane* arrival = r->Slot(1);
  TAirplane* departure = r->Slot(2);
  ASSERT_EQ(arrival->State, Spawning);
  EXPECT_EQ(arrival->AltitudeChar(), "5");
  EXPECT_EQ(departure->AltitudeChar(), "*");
  Redraw(*arrival);
  EXPECT_EQ(InScope(Paper), 630 * 420) << "no picture on the scope";
  EXPECT_GT(InColumn(Colour::AirplaneSpawning, 1), 0);
  // Equal counts for the whole panel and for the one column mean that nothing was painted into
  // another letter's column.
  EXPECT_EQ(InPanel(Colour::AirplaneSpawning), InColumn(Colour::AirplaneSpawning, 1));
}

TEST_F(AirplaneDrawing, WaitingShowsStripInBlackAndNoPictureUntilSelected) {
  TAirplane* a = PutWaiting(*r, "AN");
  Redraw(*a);
  EXPECT_EQ(InScope(Paper), 630 * 420);
  EXPECT_GT(InColumn(0x000000, 1), 0);
  EXPECT_EQ(InPanel(0x000000), InColumn(0x000000, 1));

  ASSERT_TRUE(r->SelectAirplane('A'));
  Redraw(*a);
  EXPECT_GT(InScope(Colour::Selected), 0) << "the pending-heading arrow";
  EXPECT_EQ(InScope(Colour::AirplaneWhite), 0);
  // A rung is 18 pixels, and its colour is white or gray in turn, so both colours are added before
  // dividing. Pending level 1 is 1000 feet, two rungs of 500.
  EXPECT_EQ((InScope(Colour::HeightBarWhite) + InScope(Colour::HeightBarGray)) / 18, 2) << "pending level 1: two rungs";
  EXPECT_GT(InColumn(Colour::Selected, 1), 0);
}

TEST_F(AirplaneDrawing, BarShowsOneRungPerFull500Feet) {
  // The pairs lie on both sides of the steps: 999 feet still give one rung and 1000 give two,
  // because the division by 500 rounds down.
  const std::pair<int, int> cases[] = {{400, 0}, {500, 1}, {999, 1}, {1000, 2}, {4900, 9}, {5000, 10}};
  TAirplane* a = PutAirborne(*r, "WE", Cell(10, 12), 2, 3);
  for (const auto& c : cases) {
    a->AltitudeFeet = c.first;
    Redraw(*a);
    const int rungs = (InScope(Colour::HeightBarWhite) + InScope(Colour::HeightBarGray)) / 18;
    EXPECT_EQ(rungs, c.second) << c.first << " feet";
  }
  // Rungs rise from the position, white first, 3 and 4 pixels apart in turn.
  a->AltitudeFeet = 1500;
  Redraw(*a);
  // The scope's drawing origin is (5, 120) and cell (10, 12) lies at (300, 240); a rung starts one
  // pixel left of the position.
  const int px = 5 + 300 - 1, py = 120 + 240;
  EXPECT_EQ(r->FramePicture.GetPixel(px, py), Colour::HeightBarWhite);
  EXPECT_EQ(r->FramePicture.GetPixel(px + 3, py), Colour::HeightBarWhite);
  EXPECT_EQ(r->FramePicture.GetPixel(px, py - 3), Colour::HeightBarGray);
  EXPECT_EQ(r->FramePicture.GetPixel(px, py - 7), Colour::HeightBarWhite);
}

TEST_F(AirplaneDrawing, PictureSitsOnTopOfTheBar) {
  // Level 0 gives a bar without rungs, so the picture sits at the position itself and its offsets
  // can be checked unshifted.
  TAirplane* a = PutAirborne(*r, "WE", Cell(10, 12), 0, 0);  // jet heading north
  ASSERT_EQ(a->BlinkPhase, 0);
  Redraw(*a);
  // The nose ("YY" in row 1, columns 8 and 9) at (x - 25 + 24, y - 18 + 3).
  EXPECT_EQ(r->FramePicture.GetPixel(5 + 300 - 1, 120 + 240 - 15), 0x00FFFFu);
  // Each sprite character covers 3 pixels across, so the second "Y" starts 3 pixels after the
  // first, at x = 307. Colours carry red in the lowest byte, which makes 0x00FFFF yellow.
  EXPECT_EQ(r->FramePicture.GetPixel(5 + 300 + 2, 120 + 240 - 15), 0x00FFFFu);
  // With two rungs the picture moves up 3 + 4 pixels.
  a->AltitudeFeet = 1000;
  Redraw(*a);
  EXPECT_EQ(r->FramePicture.GetPixel(5 + 300 - 1, 120 + 240 - 7 - 15), 0x00FFFFu);
  EXPECT_GT(InScope(Colour::AirplaneWhite), 0);
  EXPECT_GT(InScope(Colour::AirplaneGray), 0);
  EXPECT_GT(InScope(0x00FF00), 0) << "bright green light in phase 0";
  EXPECT_GT(InScope(0x0000FF), 0) << "bright red light in phase 0";
  // The letter label at (scope left + x + 18, scope top + y + 12).
  EXPECT_GT(Count(Colour::AirplaneID, 300 + 18, 115 + 240 - 7 + 12, 300 + 18 + 16, 115 + 240 - 7 + 12 + 14), 0);
  EXPECT_EQ(InScope(Colour::AirplaneID), Count(Colour::AirplaneID, 300 + 18, 115 + 240 - 7 + 12, 300 + 18 + 16,
                                       115 + 240 - 7 + 12 + 14));

  // In a phase other than 0 the lights are still drawn, but in the darker green and red.
  a->BlinkPhase = 4;
  Redraw(*a);
  EXPECT_EQ(InScope(0x00FF00), 0);
  EXPECT_GT(InScope(0x007700), 0);
  EXPECT_GT(InScope(0x000077), 0);
}

TEST_F(AirplaneDrawing, StripColumnByLetter) {
  PutAirborne(*r, "WE", Cell(3, 3), 2, 3);
  PutAirborne(*r, "WE", Cell(5, 3), 2, 3);
  // Slots are filled in order, so the third aircraft gets letter 3 and its column starts at x =
  // 246, the left limit used for the four rows below.
  TAirplane* c = PutAirborne(*r, "WE", Cell(7, 3), 2, 3);
  ASSERT_EQ(c->Letter, 3);
  c->State = Spawning;  // a colour that stands out in the panel
  Redraw(*c);
  EXPECT_GT(InColumn(Colour::AirplaneSpawning, 3), 0);
  EXPECT_EQ(InPanel(Colour::AirplaneSpawning), InColumn(Colour::AirplaneSpawning, 3));
  // Four rows: letter, origin, destination, altitude.
  for (int row = 0; row < 4; ++row)
    EXPECT_GT(Count(Colour::AirplaneSpawning, 246, 4 + 20 * row, 262, 18 + 20 * row), 0) << row;
}

TEST_F(AirplaneDrawing, CrashAlertInColourPaintsEverythingButTheLights) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(10, 12), 0, 3);
  r->RaiseAlert(a, akMountainCrash, "");
  a->State = Stopped;
  // The alert and its display mode are set by hand, so the picture can be tested without running
  // the ticks that would choose them.
  r->CurrentAlert = r->Alerts[0].get();
  r->AlertDisplayMode = 2;
  Redraw(*a);
  // The list holds the usual colours of picture, bar, nose and strip text. Finding none of them
  // shows that the alert colour replaced each one and was not just added.
  for (TColor c : {Colour::AirplaneWhite, Colour::AirplaneGray, Colour::HeightBarWhite, Colour::HeightBarGray, TColor(0x00FFFF), TColor(0)})
    EXPECT_EQ(InScope(c) + InColumn(c, 1), 0) << std::hex << c;
  EXPECT_GT(InScope(Colour::AlertCrash), 0);
  EXPECT_GT(InColumn(Colour::AlertCrash, 1), 0);
  EXPECT_GT(InScope(0x00FF00), 0);
  EXPECT_GT(InScope(0x0000FF), 0);

  r->AlertDisplayMode = 1;  // white lines: the aircraft looks as always
  Redraw(*a);
  EXPECT_EQ(InScope(Colour::AlertCrash), 0);
  EXPECT_GT(InScope(Colour::AirplaneWhite), 0);
}

TEST_F(AirplaneDrawing, ConflictInColourPaintsBothAircraft) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(10, 12), 0, 3);
  TAirplane* b = PutAirborne(*r, "WE", Cell(11, 12), 0, 3);
  TAirplane* other = PutAirborne(*r, "WE", Cell(3, 3), 0, 3);
  r->AddConflict(a, b);
  r->CurrentAlert = r->Alerts[0].get();
  r->AlertDisplayMode = 2;
  // Each aircraft is drawn and checked separately, as Redraw clears the frame. Both sides of the
  // conflict must take the colour, not just the first.
  for (TAirplane* x : {a, b}) {
    Redraw(*x);
    EXPECT_GT(InScope(Colour::AlertConflict), 0);
    EXPECT_EQ(InScope(Colour::AirplaneWhite), 0);
  }
  Redraw(*other);
  EXPECT_EQ(InScope(Colour::AlertConflict), 0);
  EXPECT_GT(InScope(Colour::AirplaneWhite), 0);
}

TEST_F(AirplaneDrawing, SelectedShowsItsClearanceOnTheStatusLine) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(10, 12), 2, 3);
  ASSERT_TRUE(r->SelectAirplane('a'));
  // Raises the pending level from 3 to 4 while the aircraft itself stays at 3000 feet. The bar's
  // eight rungs below therefore come from the pending level; the real altitude would give six.
  ASSERT_TRUE(r->KeyUp());
  Redraw(*a);
  EXPECT_EQ(r->StatusLine, a->ClearanceText());
  EXPECT_EQ(r->StatusTicks, 40);
  EXPECT_GT(Count(Colour::IssueSelect, 0, 90, 630, 115), 0);
  EXPECT_GT(InScope(Colour::Selected), 0);
  EXPECT_EQ(InScope(Colour::AirplaneWhite), 0);
  // The bar shows the pending level: 4000 feet, eight rungs.
  EXPECT_EQ((InScope(Colour::HeightBarWhite) + InScope(Colour::HeightBarGray)) / 18, 8);
}

}  // namespace
