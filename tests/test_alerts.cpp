// Conflicts, collisions and the alert list: kinds, counters, de-duplication, the
// order in which alerts are shown and their display sequences.
#include <gtest/gtest.h>

#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/Platform.h"
#include "ui/Colours.h"

#include "support/TestMap.h"
#include "sim/Alert.h"

namespace {

// An aircraft that counts how many of its kind are alive, to see who frees it.
struct TCounted : TAirplane {
  // Static, so the count can still be read after the radar and its aircraft are gone. A test sets
  // it to 0 before creating any.
  static int Alive;
  explicit TCounted(TRadar* r) : TAirplane(r) { ++Alive; }
  ~TCounted() override { --Alive; }
};
int TCounted::Alive = 0;

using TCounter = std::int32_t TRadar::*;
// Pointers to members let one loop name, raise and compare counters. A counter left out of this
// list would go unchecked by the kinds test.
const TCounter AllCounters[] = {
    &TRadar::ConflictTicks, &TRadar::Landings,     &TRadar::AirplanesEntered, &TRadar::LateDepartureTicks,
    &TRadar::ReroutingTicks, &TRadar::LateArrivalTicks, &TRadar::HandOffs,   &TRadar::BadFuelExits,
    &TRadar::BadDestExits,  &TRadar::BadAltExits,  &TRadar::FuelCrashes,      &TRadar::MountainCrashes,
    &TRadar::WeatherLosses, &TRadar::Collisions,
};

// Values come in the order of AllCounters, so index i means the same counter in both.
std::vector<std::int32_t> Counters(const TRadar& r) {
  std::vector<std::int32_t> v;
  for (TCounter c : AllCounters) v.push_back(r.*c);
  return v;
}

TEST(AlertKinds, LinesCountersAndOwnership) {
  struct TCase {
    std::int32_t Kind;
    const char* Line1;
    const char* Line2;
    // Null where raising the kind must leave the counters alone.
    TCounter Counter;
  };
  const TCase cases[] = {
      {akFuel, "  FUEL", " WARNING", nullptr},
      {akWeatherCrash, " CRASH ", "", &TRadar::WeatherLosses},
      {akWrongExitAlt, " WRONG", "EXIT ALT", &TRadar::BadAltExits},
      {akWrongExitFix, " WRONG", "EXIT FIX", &TRadar::BadDestExits},
      {akAirportCrash, " CRASH ", "", nullptr},
      {akCollision, " CRASH ", "", &TRadar::Collisions},
      {akFuelCrash, " CRASH ", "", &TRadar::FuelCrashes},
      {akMountainCrash, " CRASH ", "", &TRadar::MountainCrashes},
      {0x800, "", "", nullptr},  // not a kind of alert
      // Two causes in one move: shown and counted as the first cause with a counter.
      {akWeatherCrash | akMountainCrash, " CRASH ", "", &TRadar::WeatherLosses},
      {akAirportCrash | akCollision, " CRASH ", "", &TRadar::Collisions},
      {akCollision | akMountainCrash, " CRASH ", "", &TRadar::Collisions},
      {akAirportCrash | akMountainCrash, " CRASH ", "", &TRadar::MountainCrashes},
      {akFuelCrash | akMountainCrash, " CRASH ", "", &TRadar::FuelCrashes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    auto r = MakeTestMap();
    TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
    // Read after the aircraft is placed, so that only the effect of RaiseAlert is measured.
    std::vector<std::int32_t> expected = Counters(*r);
    // A null Counter equals no entry, so for such a kind the expected values stay as they were.
    // Comparing the whole vector afterwards also catches a wrong counter going up.
    for (size_t i = 0; i < std::size(AllCounters); ++i)
      if (AllCounters[i] == c.Counter) ++expected[i];
    r->RaiseAlert(a, c.Kind, "");
    ASSERT_EQ(r->Alerts.size(), 1u);
    const TAlert& al = *r->Alerts[0];
    EXPECT_EQ(al.Line1, c.Line1);
    EXPECT_EQ(al.Line2, c.Line2);
    EXPECT_EQ(al.Kind, c.Kind);
    EXPECT_EQ(al.Airplane, a);
    EXPECT_EQ(al.SecondAirplane, nullptr);
    // The mask is written out so that the expected answer does not come from the program's own
    // constant. One matching bit is enough, so a combined kind owns its aircraft as soon as one of
    // its causes does.
    EXPECT_EQ(al.OwnsAirplane(), (c.Kind & 0x173400) != 0);
    EXPECT_EQ(Counters(*r), expected);
  }

  // Built without aircraft, to look at the fixed texts alone. A conflict must not own its pair,
  // since both aircraft stay in their slots when it ends.
  std::unique_ptr<TAlert> conflict(TAlert::CreateConflict(nullptr, nullptr));
  EXPECT_EQ(conflict->Kind, akConflict);
  EXPECT_EQ(conflict->Line1, "CONFLICT");
  EXPECT_EQ(conflict->Line2, "");
  EXPECT_EQ(conflict->Message, "");
  EXPECT_FALSE(conflict->OwnsAirplane());
}

TEST(AlertKinds, OwningAlertDestroysItsAircraftAndSoDoesTheRadar) {
  TCounted::Alive = 0;
  {
    // The inner block destroys the radar while its alerts are still waiting, which is the moment
    // where ownership matters.
    auto r = MakeTestMap();
    TAirplane* a = PutAirborne(*r, std::make_unique<TCounted>(r.get()), "WE", Cell(5, 5), 2, 3);
    TAirplane* b = PutAirborne(*r, std::make_unique<TCounted>(r.get()), "WE", Cell(9, 5), 2, 3);
    PutAirborne(*r, std::make_unique<TCounted>(r.get()), "WE", Cell(13, 5), 2, 3);
    ASSERT_EQ(TCounted::Alive, 3);
    // The three aircraft cover the different cases: a has one alert that owns it and one that does
    // not, b has an owning alert only, and the third has none. A double free or a leak would leave
    // the count off zero or crash the test.
    r->RaiseAlert(a, akFuel, "x");  // does not own
    r->RaiseAlert(b, akCollision, "");
    r->RaiseAlert(a, akMountainCrash, "");
    // Raising an owning alert does not yet take the aircraft out of its slot.
    EXPECT_EQ(r->AirplaneCount, 3);
  }
  EXPECT_EQ(TCounted::Alive, 0) << "the waiting alerts and the slots free every aircraft once";
}

// ---- conflicts and collisions ----

TEST(Conflict, DistanceAndAltitudeRule) {
  struct TCase {
    const char* What;
    TLocation A;
    int FeetA;
    TLocation B;
    int FeetB;
    bool BWaiting;
    bool Conflict;
  };
  // The rows sit on either side of each limit: 59 units conflict and 60 do not, 900 feet conflict
  // and 1000 do not. The diagonal rows show that the straight-line distance counts, since 43 by 43
  // is 60.8 and no conflict although each axis alone is below 60.
  const TCase cases[] = {
      {"59 units apart", {300, 200}, 3000, {359, 200}, 3000, false, true},
      {"60 units apart", {300, 200}, 3000, {360, 200}, 3000, false, false},
      {"59.4 diagonally", {300, 200}, 3000, {342, 242}, 3000, false, true},
      {"60.8 diagonally", {300, 200}, 3000, {343, 243}, 3000, false, false},
      {"1000 feet apart", {300, 200}, 2000, {330, 200}, 3000, false, false},
      {"900 feet apart", {300, 200}, 2100, {330, 200}, 3000, false, true},
      {"one waiting on the ground", {240, 200}, 0, {240, 200}, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto r = MakeTestMap();
    TAirplane* a = PutAirborne(*r, "NA", c.A, 2, 3);
    a->AltitudeFeet = c.FeetA;
    TAirplane* b = nullptr;
    if (c.BWaiting) {
      // The row's B and FeetB are not used here; the waiting aircraft is placed by its plan code.
      b = PutWaiting(*r, "AN");
    } else {
      b = PutAirborne(*r, "NA", c.B, 2, 3);
      b->AltitudeFeet = c.FeetB;
    }
    // One pass both finds the conflict and makes it the current alert.
    r->ProcessAlerts();
    if (c.Conflict) {
      ASSERT_EQ(r->Alerts.size(), 1u);
      EXPECT_EQ(r->Alerts[0]->Kind, akConflict);
      // The aircraft in the lower slot is named first.
      EXPECT_EQ(r->Alerts[0]->Airplane, a);
      EXPECT_EQ(r->Alerts[0]->SecondAirplane, b);
      EXPECT_EQ(r->CurrentAlert, r->Alerts[0].get());
    } else {
      EXPECT_TRUE(r->Alerts.empty());
      EXPECT_EQ(r->CurrentAlert, nullptr);
    }
  }
}

TEST(Conflict, AddConflictKeepsOneAlertPerPair) {
  auto r = MakeTestMap();
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  TAirplane* b = PutAirborne(*r, "WE", Cell(6, 5), 2, 3);
  TAirplane* c = PutAirborne(*r, "WE", Cell(7, 5), 2, 3);
  r->AddConflict(a, b);
  // The same two aircraft in the other order are still the same pair.
  r->AddConflict(b, a);
  r->AddConflict(a, b);
  EXPECT_EQ(r->Alerts.size(), 1u);
  // Sharing b with an existing alert does not make this a duplicate; both aircraft have to match.
  r->AddConflict(b, c);
  EXPECT_EQ(r->Alerts.size(), 2u);
  EXPECT_EQ(r->ConflictTicks, 0) << "conflicts count per tick shown, not when made";
}

TEST(Collision, SamePositionAndFeetAmongAirborneAircraft) {
  auto r = MakeTestMap();
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  TAirplane* b = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  EXPECT_TRUE(r->IsCollision(a));
  EXPECT_TRUE(r->IsCollision(b));
  // A difference of 100 feet, or of 3 units below, is already enough to miss. Each change is
  // undone before the next, so one condition is tested at a time.
  b->AltitudeFeet = 3100;
  EXPECT_FALSE(r->IsCollision(a));
  b->AltitudeFeet = 3000;
  b->Position.x += 3;
  EXPECT_FALSE(r->IsCollision(a));
  b->Position.x -= 3;
  // Each state is tried first on the other aircraft and then on the one asked about. Both are set
  // back to Airborne at the end, or the next round would fail for the wrong reason.
  for (std::uint8_t s : {Stopped, Waiting, Spawning}) {
    b->State = s;
    EXPECT_FALSE(r->IsCollision(a)) << int(s);
    a->State = s;
    b->State = Airborne;
    EXPECT_FALSE(r->IsCollision(a)) << "only an airborne aircraft collides " << int(s);
    a->State = Airborne;
  }
}

// ---- display sequences ----

struct TStep {
  int Mode;
  bool Current;
};

// Gives each test a fresh radar and a log of the sounds and speech it causes. Step calls
// ProcessAlerts directly and not Tick, so the alert logic runs alone and a conflict lasts until
// the test itself moves an aircraft.
class AlertSequence : public ::testing::Test {
 protected:
  void SetUp() override { r = MakeTestMap(); }
  // One ProcessAlerts; returns the display mode and whether an alert is current.
  TStep Step() {
    r->ProcessAlerts();
    return {r->AlertDisplayMode, r->CurrentAlert != nullptr};
  }
  std::unique_ptr<TRadar> r;
  // Tests compare its size before and after a step to learn in which step a sound was played.
  TCueLog cues;
};

TEST_F(AlertSequence, ConflictShows12TicksCounts13AndRepeatsWhileTheConflictLasts) {
  // 59 units apart, just inside the limit of 60.
  PutAirborne(*r, "WE", TLocation{300, 200}, 2, 3);
  PutAirborne(*r, "WE", TLocation{359, 200}, 2, 3);
  TStep s = Step();
  EXPECT_TRUE(s.Current);
  EXPECT_EQ(s.Mode, 0) << "nothing shows in the tick that chooses the alert";
  std::vector<int> modes;
  std::vector<size_t> warnings;
  // Twelve of these steps show the alert and the thirteenth removes it. With the step that chose
  // it, one round takes 14 steps, the figure the later tests count in.
  for (int i = 0; i < 13; ++i) {
    const size_t before = cues.Entries.size();
    s = Step();
    if (cues.Entries.size() > before) warnings.push_back(size_t(i));
    if (s.Current) modes.push_back(s.Mode);
  }
  EXPECT_FALSE(s.Current);
  EXPECT_EQ(modes, (std::vector<int>{1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1}));
  // The sound comes in the fourth of these steps, the same one in which the mode changes from 1 to
  // 2.
  EXPECT_EQ(warnings, std::vector<size_t>{3});
  EXPECT_EQ(cues.Names(), std::vector<std::string>{"PlayWarnShort"});
  // One more than the steps shown, because the removing step counts as well.
  EXPECT_EQ(r->ConflictTicks, 13);
  EXPECT_TRUE(r->Alerts.empty());

  s = Step();  // still in conflict: found again
  EXPECT_TRUE(s.Current);
  EXPECT_EQ(r->Alerts.size(), 1u);
}

TEST_F(AlertSequence, FuelWarningBlinksSpeaksOnceAndEndsAfter61Ticks) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  const std::string message = "This is " + a->CallSign + " emergency 8 minutes of fuel";
  r->RaiseAlert(a, akFuel, message);
  EXPECT_EQ(Step().Mode, 0);
  std::vector<int> expected;
  // Mode 2 holds for steps 1 to 5, then alternates every three steps, starting with 0: steps 6 to
  // 8 are 0, 9 to 11 are 2, and so on until 27 to 29 are 2. From step 30 on nothing shows, though
  // the alert stays current.
  for (int p = 1; p < 60; ++p) {
    int mode = 2;
    if (p >= 30) mode = 0;
    else if (p >= 6 && ((p - 6) / 3) % 2 == 0) mode = 0;
    expected.push_back(mode);
  }
  std::vector<int> modes;
  for (int p = 1; p < 60; ++p) {
    TStep s = Step();
    ASSERT_TRUE(s.Current) << p;
    modes.push_back(s.Mode);
    // The message reaches the status line with the first step after the choice, not when the alert
    // is raised.
    if (p == 1) {
      EXPECT_EQ(r->StatusLine, message);
      EXPECT_EQ(r->StatusTicks, 40);
    }
  }
  EXPECT_EQ(modes, expected);
  // One step to choose, 59 while current, and this one to remove it.
  EXPECT_FALSE(Step().Current) << "removed on the 61st tick";
  EXPECT_TRUE(r->Alerts.empty());
  ASSERT_EQ(cues.Entries.size(), 1u);
  EXPECT_EQ(cues.Entries[0].Name, "SpeakVoiceTick");
  EXPECT_EQ(cues.Entries[0].Controller, "");
  // The whole message is spoken in the pilot's part, with the controller's left empty.
  EXPECT_EQ(cues.Entries[0].Pilot, message);
  EXPECT_EQ(r->Slot(1), a) << "a fuel warning does not own its aircraft";
  EXPECT_EQ(r->ConflictTicks, 0);
}

TEST_F(AlertSequence, CrashRuns35StepsThenRemovesItsAircraft) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  // The test stops the aircraft itself, as the alert is raised directly here and not by a move.
  a->State = Stopped;
  r->RaiseAlert(a, akMountainCrash, "");
  EXPECT_EQ(Step().Mode, 0);
  std::vector<int> modes, expected;
  std::vector<int> longAt, shortAt;
  for (int p = 0; p < 34; ++p) {
    const size_t before = cues.Entries.size();
    TStep s = Step();
    ASSERT_TRUE(s.Current);
    modes.push_back(s.Mode);
    // Steps 0 to 9 give mode 2 and 10 to 12 mode 1. After that three steps of each alternate,
    // beginning with mode 2 at 13, so the last stretch, 31 to 33, is mode 2 again.
    expected.push_back(p < 10 || (p >= 13 && (p - 13) % 6 < 3 && p < 34) ? 2 : 1);
    for (size_t i = before; i < cues.Entries.size(); ++i)
      (cues.Entries[i].Name == "PlayWarnLong" ? longAt : shortAt).push_back(p);
  }
  EXPECT_EQ(modes, expected);
  EXPECT_EQ(longAt, std::vector<int>{0});
  // A short warning marks the start of each later stretch of mode 2.
  EXPECT_EQ(shortAt, (std::vector<int>{13, 19, 25, 31}));
  EXPECT_EQ(r->Slot(1), a) << "still frozen on the scope after 35 ticks";
  EXPECT_EQ(a->State, Stopped);

  // The 36th step ends the alert and frees the aircraft with it, which empties the slot and lowers
  // the count. The crash counter, raised at the beginning, stays.
  EXPECT_FALSE(Step().Current);
  EXPECT_EQ(r->Slot(1), nullptr);
  EXPECT_EQ(r->AirplaneCount, 0);
  EXPECT_TRUE(r->Alerts.empty());
  EXPECT_EQ(r->MountainCrashes, 1);
}

TEST_F(AlertSequence, WaitingCrashGoesBeforeWaitingConflicts) {
  // Neighbouring cells are 30 units apart, so a with b and c with d conflict at once, while e is
  // far from both pairs.
  TAirplane* a = PutAirborne(*r, "WE", Cell(3, 3), 2, 3);
  TAirplane* b = PutAirborne(*r, "WE", Cell(4, 3), 2, 3);
  TAirplane* c = PutAirborne(*r, "WE", Cell(10, 15), 2, 3);
  TAirplane* d = PutAirborne(*r, "WE", Cell(11, 15), 2, 3);
  TAirplane* e = PutAirborne(*r, "WE", Cell(17, 3), 2, 3);
  Step();
  ASSERT_EQ(r->Alerts.size(), 2u);
  EXPECT_EQ(r->CurrentAlert->Airplane, a);
  // While the first conflict runs, an aircraft crashes.
  e->State = Stopped;
  r->RaiseAlert(e, akCollision, "");
  // Thirteen steps finish the conflict already on show: the crash goes ahead of waiting alerts but
  // does not interrupt the current one.
  for (int i = 0; i < 13; ++i) Step();
  ASSERT_EQ(r->CurrentAlert, nullptr);
  Step();
  ASSERT_NE(r->CurrentAlert, nullptr);
  EXPECT_EQ(r->CurrentAlert->Kind, akCollision);
  // 34 steps of display and the one that removes the crash and its aircraft, which was in slot 5.
  for (int i = 0; i < 35; ++i) Step();
  EXPECT_EQ(r->Slot(5), nullptr);
  Step();
  ASSERT_NE(r->CurrentAlert, nullptr);
  EXPECT_EQ(r->CurrentAlert->Airplane, c);
  EXPECT_EQ(r->CurrentAlert->SecondAirplane, d);
  (void)b;
}

TEST_F(AlertSequence, ThreeConflictsFoundInOnePassRun14TicksEach) {
  for (int row : {3, 9, 15}) {
    PutAirborne(*r, "WE", Cell(5, row), 2, 3);
    PutAirborne(*r, "WE", Cell(6, row), 2, 3);
  }
  std::vector<size_t> listSizes;
  std::vector<TAirplane*> shown;
  for (int tick = 0; tick < 42; ++tick) {
    // Only compared with null afterwards, because Step may delete the alert it points to.
    const TAlert* before = r->CurrentAlert;
    Step();
    if (!before && r->CurrentAlert) shown.push_back(r->CurrentAlert->Airplane);
    // Taken on the last step of each round of 14. The sizes 2, 1, 0 show that a pair whose alert
    // has ended is not found again while others still wait.
    if (tick % 14 == 13) listSizes.push_back(r->Alerts.size());
  }
  EXPECT_EQ(shown, (std::vector<TAirplane*>{r->Slot(1), r->Slot(3), r->Slot(5)}));
  EXPECT_EQ(listSizes, (std::vector<size_t>{2, 1, 0}));
  // Three rounds of 13 counted steps.
  EXPECT_EQ(r->ConflictTicks, 39);
  Step();
  EXPECT_EQ(r->Alerts.size(), 3u) << "the next detection finds all three again";
}

TEST_F(AlertSequence, RaiseAlertDropsASecondAlertOfTheSameKindForTheSameAircraft) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  TAirplane* b = PutAirborne(*r, "WE", Cell(15, 15), 2, 3);
  r->RaiseAlert(a, akWrongExitFix, "");
  r->RaiseAlert(a, akWrongExitFix, "");
  EXPECT_EQ(r->Alerts.size(), 1u);
  EXPECT_EQ(r->BadDestExits, 1) << "counted when created, once";
  r->RaiseAlert(b, akWrongExitFix, "");
  r->RaiseAlert(a, akFuel, "first");
  // Aircraft and kind decide what is a duplicate; a different message does not, and the first one
  // is kept.
  r->RaiseAlert(a, akFuel, "second");
  EXPECT_EQ(r->Alerts.size(), 3u);
  EXPECT_EQ(r->BadDestExits, 2);
  EXPECT_EQ(r->Alerts[2]->Message, "first");
}

TEST_F(AlertSequence, AlertsForgetAnAircraftThatIsGone) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  TAirplane* b = PutAirborne(*r, "WE", Cell(6, 5), 2, 3);
  r->AddConflict(a, b);
  r->RaiseAlert(b, akFuel, "x");
  Step();
  r->DestroyAirplane(b);  // say, handed off while its conflict is shown
  // Destroying the aircraft only clears the pointers to it. The alerts themselves stay in the list
  // and must run to their end with a null aircraft.
  EXPECT_EQ(r->Alerts[0]->Airplane, a);
  EXPECT_EQ(r->Alerts[0]->SecondAirplane, nullptr);
  EXPECT_EQ(r->Alerts[1]->Airplane, nullptr);
  // Long enough for both: 61 steps for the fuel warning and 14 for the conflict make 75.
  for (int i = 0; i < 100; ++i) Step();
  EXPECT_TRUE(r->Alerts.empty());
}

// The choice among several waiting alerts: the first of the list, replaced by the
// first alert after it that is not a conflict, and no further. Each row lists the
// alerts as raised, by aircraft letter and kind, and the order in which they are
// then shown.
TEST_F(AlertSequence, ChoiceTakesTheFirstLaterAlertThatIsNoConflictAndStopsThere) {
  // In the first row a's conflict heads the list and gives way to c, the first later alert that is
  // no conflict; the crash of e behind it is not considered. With c gone, d wins in the same way,
  // then e, and a comes last. In the third row e gives way to d, then to c, although e is a
  // collision.
  const struct {
    const char* name;
    std::vector<std::pair<char, std::int32_t>> raised;  // letter 'a' with kind akConflict: the pair a, b
    std::vector<char> shown;
  } cases[] = {
      {"conflict, fuel warning, wrong exit, collision",
       {{'a', akConflict}, {'c', akFuel}, {'d', akWrongExitFix}, {'e', akCollision}},
       {'c', 'd', 'e', 'a'}},
      {"conflict, two crashes, conflict",
       {{'a', akConflict}, {'e', akMountainCrash}, {'d', akWrongExitAlt}, {'c', akConflict}},
       {'e', 'd', 'a', 'c'}},
      // With no conflict in front, the first alert gives way to the next one.
      {"collision, wrong exit, fuel warning",
       {{'e', akCollision}, {'d', akWrongExitFix}, {'c', akFuel}},
       {'d', 'c', 'e'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r = MakeTestMap();
    // Far apart from each other: no conflict but the ones raised here.
    for (int i = 0; i < 6; ++i) PutAirborne(*r, "WE", Cell(2 + 3 * i, 2 + 3 * i), 2, 1 + i % 5);
    // Letter 'a' stands for slot 1, in the order the aircraft were placed.
    auto plane = [&](char letter) { return r->Slot(letter - 'a' + 1); };
    for (const auto& [letter, kind] : c.raised) {
      if (kind == akConflict) {
        r->AddConflict(plane(letter), plane(char(letter + 1)));
      } else {
        // Kinds that own their aircraft get it stopped first, as in the crash test.
        if (kind & AlertOwnsMask) plane(letter)->State = Stopped;
        r->RaiseAlert(plane(letter), kind, "");
      }
    }
    ASSERT_EQ(r->Alerts.size(), c.raised.size());
    std::vector<char> shown;
    // The limit turns a list that never empties into a failed comparison instead of an endless
    // loop.
    for (int tick = 0; tick < 1000 && !r->Alerts.empty(); ++tick) {
      const TAlert* before = r->CurrentAlert;
      Step();
      if (!before && r->CurrentAlert) shown.push_back(char('a' + r->CurrentAlert->Airplane->Letter - 1));
    }
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace

TEST_F(AlertSequence, PadsRumbleShortOnAConflictLongOnACrashAndNotWhenTheSettingsSayRumbleZero) {
  std::vector<int> pulses;
  Platform::SetRumbleHandler([&](int ms, double) { pulses.push_back(ms); });
  // Runs one alert on a new radar and returns the pulses of that run only. The 14 steps cover a
  // single conflict round, so a repeated alert cannot add a pulse.
  auto run = [&](std::int32_t kind) {
    pulses.clear();
    r = MakeTestMap();
    TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
    if (kind == akConflict) {
      PutAirborne(*r, "WE", TLocation{300, 200}, 2, 3);
      PutAirborne(*r, "WE", TLocation{359, 200}, 2, 3);
    } else {
      a->State = Stopped;
      r->RaiseAlert(a, kind, "");
    }
    for (int p = 0; p < 14; ++p) Step();
    return pulses;
  };
  const std::vector<int> conflict = run(akConflict), crash = run(akMountainCrash), exit = run(akWrongExitAlt);
  ASSERT_EQ(conflict.size(), 1u);
  ASSERT_EQ(crash.size(), 1u);
  EXPECT_LT(conflict[0], crash[0]) << "the crash's pulse is the longer";
  EXPECT_TRUE(exit.empty()) << "a wrong exit is no crash";

  // The settings file as first written has no Rumble key and leaves it on; the key
  // added with 0 turns it off.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarmivo_rumble_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path ini = dir / "Tarmivo.ini";
  SetSettingsPath(ini.string());
  // Creates the settings file when there is none and takes the rumble setting from it, so it has
  // to be called again after each change to the file.
  InitColourScheme();
  std::ifstream in(ini, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  EXPECT_EQ(text.find("Rumble"), std::string::npos);
  EXPECT_EQ(run(akMountainCrash).size(), 1u);
  // The section header with its line end is 8 characters long, so the key lands on the first line
  // below it.
  text.insert(text.find("[Main]\r\n") + 8, "Rumble=0\r\n");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // settings are read again. Binary mode keeps the line ends as they are.
  std::ofstream(ini, std::ios::binary) << text;
  InitColourScheme();
  EXPECT_TRUE(run(akMountainCrash).empty());
  EXPECT_TRUE(run(akConflict).empty());
  // The rumble setting outlives this test, so it is put back to on before the path is restored.
  std::filesystem::remove(ini);
  InitColourScheme();  // written again without the key
  EXPECT_TRUE(RumbleWanted());
  SetSettingsPath("./Tarmivo.ini");
  std::filesystem::remove_all(dir);
  // The handler refers to the local pulses and must be gone before that is.
  Platform::SetRumbleHandler(nullptr);
}

TEST_F(AlertSequence, AConflictRumblesOnceWhileItLastsAndAgainWhenItBeginsAnew) {
  std::vector<int> pulses;
  Platform::SetRumbleHandler([&](int ms, double) { pulses.push_back(ms); });
  TAirplane* a = PutAirborne(*r, "WE", TLocation{300, 200}, 2, 3);
  TAirplane* b = PutAirborne(*r, "WE", TLocation{359, 200}, 2, 3);
  TAirplane* c = PutAirborne(*r, "WE", TLocation{30, 20}, 2, 3);
  // Five rounds of the conflict's alert, its warning sounded in each.
  size_t warnings = 0;
  // Each round sounds its warning anew, which proves the alert kept repeating while the pulse did
  // not.
  for (int t = 0; t < 5 * 14; ++t) {
    const size_t before = cues.Entries.size();
    Step();
    warnings += cues.Entries.size() - before;
  }
  EXPECT_GE(warnings, 4u) << "the conflict did not go on";
  EXPECT_EQ(pulses.size(), 1u) << "one pulse for a conflict however long it lasts";

  // Apart long enough for a look to find no conflict, then together again: a new one.
  b->Position = TLocation{600, 400};
  // More than one round, so the alert still running ends and a later pass looks at the aircraft
  // while they are apart.
  for (int t = 0; t < 20; ++t) Step();
  b->Position = TLocation{359, 200};
  for (int t = 0; t < 2 * 14; ++t) Step();
  EXPECT_EQ(pulses.size(), 2u);

  // A second pair in conflict beside the first is a conflict of its own.
  c->Position = TLocation{330, 220};
  // Nearness alone is no conflict; the altitudes must match too. From (330, 220) c is about 36
  // units from a and 35 from b.
  c->AltitudeFeet = a->AltitudeFeet;
  // Three pairs now take turns, which needs 42 steps; 56 leave room for each to be shown. The pair
  // a and b goes on from before and adds no pulse, so the count rises by two.
  for (int t = 0; t < 4 * 14; ++t) Step();
  EXPECT_EQ(pulses.size(), 4u) << "a with c, and b with c";
  Platform::SetRumbleHandler(nullptr);
}
