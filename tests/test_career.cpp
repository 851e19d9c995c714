#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/Game.h"
#include "platform/Random.h"
#include "base/Errors.h"
#include "sim/Airplane.h"
#include "sim/Clock.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"

namespace {

// A career at a skill level with its first shift running on the first offer.
void StartFirstShift(TGame& g, char skill) {
  g.Random().Seed(1234);
  g.SetState(gsMainMenu);
  g.KeyPress(skill);
  g.Confirm();
  ASSERT_EQ(g.State(), gsShift);
  ASSERT_NE(g.GetRadar(), nullptr);
}

// A seed whose first draw of 0..range-1 is `value`.
std::uint64_t SeedForDraw(std::int32_t range, std::int32_t value) {
  for (std::uint64_t seed = 1; seed < 100000; ++seed) {
    TRandom probe(seed);
    if (probe.Random(range) == value) return seed;
  }
  ADD_FAILURE() << "no seed draws " << value << " of " << range;
  return 1;
}

// A shift started from the job offers screen with one offer line at a job grade.
void StartOffer(TGame& g, const std::string& line, std::uint32_t grade, std::uint64_t seed) {
  g.SetState(gsMainMenu);
  g.KeyPress('1');
  ASSERT_EQ(g.State(), gsJobOffers);
  g.JobGrade = grade;
  g.MenuLines = {line};
  g.MenuCursor = 0;
  g.Random().Seed(seed);
  g.StartShift();
  g.SetState(gsShift);
}

}  // namespace

TEST(Career, CleanTraineeShiftPaysAndPromotes) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  EXPECT_EQ(g.Salary, 12000);
  g.SetState(gsShiftEnd);
  EXPECT_FALSE(g.GameOver);
  EXPECT_TRUE(g.Promoted);
  EXPECT_EQ(g.CareerTotal, 1200);
  EXPECT_EQ(g.Rating, 8);
  g.Confirm();  // to the evaluation
  TBitmap w(650, 560);
  g.Paint(10, 10, w);
  g.Confirm();  // "1) continue career"
  EXPECT_EQ(g.State(), gsJobOffers);
  g.Paint(10, 10, w);
  EXPECT_EQ(g.Salary, 18000);
  EXPECT_EQ(g.MenuLines.size(), 4u);
  EXPECT_EQ(g.CareerTotal, 1200);  // continuing resets nothing
}

// The evaluation of a shift from the radar's counters. Each row starts a career at
// a skill level, sets every counter the evaluation reads and ends the shift. A minute
// of the evaluation is 60 ticks; five of conflict or of delay cost the promotion.
TEST(Career, EvaluationFromTheShiftsCounters) {
  struct Case {
    const char* name;
    char skill;
    // counters in
    std::int32_t conflict, lateDeparture, rerouting, lateArrival;
    std::int32_t fuel, mountain, weather, collisions;
    std::int32_t badDest, badAlt, badFuel;
    std::int32_t landings, handOffs;
    // what the evaluation makes of them
    std::int32_t crashes, badExits, conflictMinutes, delayMinutes, completions;
    bool gameOver, promoted;
    std::int32_t rating, pay;
  } cases[] = {
      // name                skill conf  dep  rer  arr  fu mo we co  bd ba bf  la ho   cr be cm dm cp  over   promo  GS pay
      {"clean",                '1',   0,   0,   0,   0,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 0, 0, 0, false, true,   8, 1200},
      {"conflict 299",         '1', 299,   0,   0,   0,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 4, 0, 0, false, true,   8, 1200},
      {"conflict 300",         '1', 300,   0,   0,   0,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 5, 0, 0, false, false,  7, 1200},
      {"conflict 359",         '1', 359,   0,   0,   0,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 5, 0, 0, false, false,  7, 1200},
      {"conflict 360",         '1', 360,   0,   0,   0,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 6, 0, 0, false, false,  7, 1200},
      {"delay 299 in all",     '1',   0, 100, 100,  99,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 0, 4, 0, false, true,   8, 1200},
      {"delay 300 in all",     '1',   0, 100, 100, 100,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 0, 5, 0, false, false,  7, 1200},
      {"delay 359 in all",     '1',   0, 120, 120, 119,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 0, 5, 0, false, false,  7, 1200},
      {"delay 360 in all",     '1',   0, 120, 120, 120,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 0, 6, 0, false, false,  7, 1200},
      {"late departure 300",   '1',   0, 300,   0,   0,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 0, 5, 0, false, false,  7, 1200},
      {"rerouting 300",        '1',   0,   0, 300,   0,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 0, 5, 0, false, false,  7, 1200},
      {"late arrival 300",     '1',   0,   0,   0, 300,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 0, 5, 0, false, false,  7, 1200},
      {"both just under",      '1', 299,   0, 299,   0,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 4, 4, 0, false, true,   8, 1200},
      {"fuel crash",           '1',   0,   0,   0,   0,  1, 0, 0, 0,  0, 0, 0,  0, 0,   1, 0, 0, 0, 0, true,  false,  7, 1200},
      {"mountain crash",       '1',   0,   0,   0,   0,  0, 1, 0, 0,  0, 0, 0,  0, 0,   1, 0, 0, 0, 0, true,  false,  7, 1200},
      {"lost in the storm",    '1',   0,   0,   0,   0,  0, 0, 1, 0,  0, 0, 0,  0, 0,   1, 0, 0, 0, 0, true,  false,  7, 1200},
      {"collision",            '1',   0,   0,   0,   0,  0, 0, 0, 1,  0, 0, 0,  0, 0,   1, 0, 0, 0, 0, true,  false,  7, 1200},
      {"every crash kind",     '1',   0,   0,   0,   0,  1, 2, 3, 4,  0, 0, 0,  0, 0,  10, 0, 0, 0, 0, true,  false,  7, 1200},
      // A bad exit costs no promotion.
      {"wrong exit fix",       '1',   0,   0,   0,   0,  0, 0, 0, 0,  1, 0, 0,  0, 0,   0, 1, 0, 0, 0, false, true,   8, 1200},
      {"wrong exit altitude",  '1',   0,   0,   0,   0,  0, 0, 0, 0,  0, 1, 0,  0, 0,   0, 1, 0, 0, 0, false, true,   8, 1200},
      {"bad fuel exit",        '1',   0,   0,   0,   0,  0, 0, 0, 0,  0, 0, 1,  0, 0,   0, 1, 0, 0, 0, false, true,   8, 1200},
      {"every bad exit kind",  '1',   0,   0,   0,   0,  0, 0, 0, 0,  1, 2, 3,  0, 0,   0, 6, 0, 0, 0, false, true,   8, 1200},
      {"completions",          '1',   0,   0,   0,   0,  0, 0, 0, 0,  0, 0, 0,  3, 4,   0, 0, 0, 0, 7, false, true,   8, 1200},
      // The shift that ends the career is paid; the rank stays the one before it.
      {"collision at GS 9",    '3',   0,   0,   0,   0,  0, 0, 0, 1,  2, 0, 0,  3, 4,   1, 2, 0, 0, 7, true,  false,  9, 2400},
      {"clean at GS 11",       '5',   0,   0,   0,   0,  0, 0, 0, 0,  0, 0, 0,  0, 0,   0, 0, 0, 0, 0, false, true,  12, 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGame g(nullptr, nullptr);
    StartFirstShift(g, c.skill);
    ASSERT_NE(g.GetRadar(), nullptr);
    TRadar& r = *g.GetRadar();
    r.ConflictTicks = c.conflict;
    r.LateDepartureTicks = c.lateDeparture;
    r.ReroutingTicks = c.rerouting;
    r.LateArrivalTicks = c.lateArrival;
    r.FuelCrashes = c.fuel;
    r.MountainCrashes = c.mountain;
    r.WeatherLosses = c.weather;
    r.Collisions = c.collisions;
    r.BadDestExits = c.badDest;
    r.BadAltExits = c.badAlt;
    r.BadFuelExits = c.badFuel;
    r.Landings = c.landings;
    r.HandOffs = c.handOffs;
    const std::int32_t totalBefore = g.CareerTotal;
    g.SetState(gsShiftEnd);
    EXPECT_EQ(g.Crashes, c.crashes);
    EXPECT_EQ(g.BadExits, c.badExits);
    EXPECT_EQ(g.ConflictMinutes, c.conflictMinutes);
    EXPECT_EQ(g.DelayMinutes, c.delayMinutes);
    EXPECT_EQ(g.FlightCompletions, c.completions);
    EXPECT_EQ(g.GameOver, c.gameOver);
    EXPECT_EQ(g.Promoted, c.promoted);
    EXPECT_EQ(g.Rating, c.rating);
    EXPECT_EQ(g.CareerTotal - totalBefore, c.pay);
    EXPECT_EQ(g.Bonus, 0);
  }
}

TEST(Career, ShiftStartsWithItsLevelAndOpeningTraffic) {
  struct Case {
    char skill;
    int offer;
    const char* map;
    int startTime;
    int opening;
  } cases[] = {{'1', 0, "Atlanta", 66000, 4}, {'2', 0, "Atlanta", 174000, 4}, {'3', 0, "Atlanta", 495000, 5},
               {'4', 0, "Atlanta", 315000, 5}, {'5', 0, "Atlanta", 639000, 6}};
  for (const auto& c : cases) {
    TGame g(nullptr, nullptr);
    StartFirstShift(g, c.skill);
    const TRadar& r = *g.GetRadar();
    EXPECT_EQ(r.MapName, c.map);
    EXPECT_EQ(r.StartTimeOfDay, c.startTime);
    EXPECT_EQ(r.AirplaneCount, c.opening);
    // The log begins with the start line, maybe the storm, then one spawn a plane.
    const auto& log = g.Log().Memo;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "Start time:" + std::to_string(c.startTime) + " map:Atlanta");
    int spawns = 0;
    for (const auto& l : log) spawns += l.rfind("00000 spawn ", 0) == 0;
    EXPECT_EQ(spawns, c.opening);
  }
}

// Each level's clock, spawn interval and length. The interval is drawn on the first
// shift tick, once with the lowest and once with the highest draw; the shift then
// runs on to the end of its length.
TEST(Career, EveryLevelsClockSpawnIntervalAndLength) {
  const struct {
    const char* level;
    std::int32_t minSeconds, maxSeconds, length, startTime;
    const char* clock;
  } cases[] = {
      {"Trainee", 60, 120, 6000, 66000, "01:50:00"},     {"Graveyard", 40, 100, 6000, 174000, "04:50:00"},
      {"Morning", 20, 40, 9000, 315000, "08:45:00"},     {"Afternoon", 30, 60, 9000, 495000, "13:45:00"},
      {"Prime Time", 15, 30, 9000, 639000, "17:45:00"},
  };
  for (const auto& c : cases) {
    const std::int32_t range = c.maxSeconds - c.minSeconds;
    for (const std::int32_t draw : {0, range - 1}) {
      SCOPED_TRACE(std::string(c.level) + ", draw " + std::to_string(draw));
      TGame g(nullptr, nullptr);
      StartOffer(g, std::string("Atlanta - ") + c.level, 7, 1);
      ASSERT_NE(g.GetRadar(), nullptr);
      TRadar& r = *g.GetRadar();
      EXPECT_EQ(r.StartTimeOfDay, c.startTime);
      EXPECT_EQ(FormatClock(r.StartTimeOfDay + r.TicksPlayed), c.clock);
      EXPECT_EQ(g.Log().Memo.front(), "Start time:" + std::to_string(c.startTime) + " map:Atlanta");

      g.Random().Seed(SeedForDraw(range, draw));
      g.Tick();
      const std::string scheduled = "00001 spawn spawn:" + std::to_string((c.minSeconds + draw) * 10) + " ";
      EXPECT_EQ(g.Log().Memo.back().rfind(scheduled, 0), 0u) << g.Log().Memo.back();

      r.TicksPlayed = c.length - 1;
      g.Tick();
      EXPECT_EQ(g.State(), gsShift) << "the shift runs through tick " << c.length;
      g.Tick();
      EXPECT_EQ(g.State(), gsShiftEnd);
      char end[16];
      std::snprintf(end, sizeof end, "%05d end", int(c.length + 1));
      EXPECT_EQ(g.Log().Memo.back(), end);
    }
  }
}

// Each job grade's opening traffic and storm chance. The storm is drawn first, from
// 0..99, and comes when the draw is below the chance: the draws just below and at the
// chance tell the threshold.
TEST(Career, EveryJobGradesOpeningTrafficAndStormChance) {
  const struct {
    std::uint32_t grade;
    int opening, stormChance;
  } cases[] = {{7, 4, 0},   {8, 4, 0},   {9, 5, 0},  {10, 5, 10}, {11, 6, 30},
               {12, 6, 35}, {13, 7, 40}, {6, 4, 0}, {14, 4, 0}};
  for (const auto& c : cases) {
    for (const int draw : {c.stormChance - 1, c.stormChance}) {
      if (draw < 0) continue;
      SCOPED_TRACE("grade " + std::to_string(c.grade) + ", draw " + std::to_string(draw));
      TGame g(nullptr, nullptr);
      StartOffer(g, "Atlanta - Trainee", c.grade, SeedForDraw(100, draw));
      ASSERT_NE(g.GetRadar(), nullptr);
      const TRadar& r = *g.GetRadar();
      const bool storm = draw < c.stormChance;
      EXPECT_EQ(r.Storm != nullptr, storm);
      EXPECT_EQ(r.AirplaneCount, c.opening);
      // The start line, the storm if there is one, then one spawn line a plane.
      const TStringList& log = g.Log().Memo;
      ASSERT_EQ(log.size(), size_t(1 + storm + c.opening));
      EXPECT_EQ(log[0], "Start time:66000 map:Atlanta");
      if (storm) {
        EXPECT_EQ(log[1].rfind("00000 weather ", 0), 0u) << log[1];
      }
      for (size_t i = 1 + storm; i < log.size(); ++i) {
        EXPECT_EQ(log[i].rfind("00000 spawn spawn:0 ", 0), 0u) << log[i];
      }
    }
  }
}

TEST(Career, OfferWithoutMapOrLevelRaisesAndStays) {
  TGame g(nullptr, nullptr);
  g.SetState(gsMainMenu);
  g.KeyPress('1');
  TBitmap w(650, 560);
  g.Paint(10, 10, w);
  g.MenuLines = {"Nowhere - Trainee"};
  try {
    g.StartShift();
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "No map name found in:Nowhere - Trainee");
  }
  g.MenuLines = {"Atlanta - Nightly"};
  try {
    g.StartShift();
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "No sub skill level found in:Atlanta - Nightly");
  }
  EXPECT_EQ(g.State(), gsJobOffers);
}

TEST(Career, TraineeShiftEndsAtClock6001) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  for (int i = 0; i < 6000; ++i) g.Tick();
  EXPECT_EQ(g.State(), gsShift);
  g.Tick();
  EXPECT_EQ(g.State(), gsShiftEnd);
  EXPECT_EQ(g.GetRadar()->TicksPlayed, 6001);
  EXPECT_EQ(g.Log().Memo.back(), "06001 end");
}

TEST(Career, EscapePausesAndTheRadarStandsStill) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  for (int i = 0; i < 50; ++i) g.Tick();
  g.Cancel();
  EXPECT_EQ(g.State(), gsPause);
  for (int i = 0; i < 50; ++i) g.Tick();
  EXPECT_EQ(g.GetRadar()->TicksPlayed, 50);
  g.Confirm();  // back to game
  EXPECT_EQ(g.State(), gsShift);
  g.Cancel();
  g.ArrowDown();
  g.Confirm();  // abort game
  EXPECT_EQ(g.State(), gsMainMenu);
  EXPECT_NE(g.GetRadar(), nullptr);  // kept until something replaces it
}

TEST(Career, VolumeAndSoundKeysSpeakOnTheStatusLineOnceARadarExists) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  TRadar& r = *g.GetRadar();
  g.KeyPress('+');
  EXPECT_EQ(r.StatusLine, "** volume 21% **");
  g.KeyPress('-');
  g.KeyPress('-');
  EXPECT_EQ(r.StatusLine, "** volume 19% **");
  g.Mixer().SetVolume(6);
  g.VolumeDown();
  EXPECT_EQ(r.StatusLine, "** volume  5% **");
  g.ToggleSound();
  EXPECT_EQ(r.StatusLine, "** SOUND OFF **");
  g.ToggleSound();
  EXPECT_EQ(r.StatusLine, "** SOUND ON **");
  g.Mixer().SetVolume(100);
  r.SetMessage("");
  g.VolumeUp();  // at 100 % nothing changes and nothing is said
  EXPECT_EQ(r.StatusLine, "");
  EXPECT_EQ(g.Mixer().GetVolume(), 100);
}

TEST(Career, LosingTheFocusPausesAShiftWithoutDeselectingOrLogging) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  for (int i = 0; i < 30; ++i) g.Tick();
  TRadar& r = *g.GetRadar();
  char letter = 0;
  for (int n = 1; n <= MaxAirplanes && !letter; ++n)
    if (r.Slot(n) && !r.Slot(n)->Name.empty()) letter = r.Slot(n)->Name[0];
  ASSERT_TRUE(letter);
  g.KeyPress(letter);
  ASSERT_NE(r.SelectedAirplane, nullptr);
  const size_t logged = g.Log().Memo.size();
  g.AutoPause();
  EXPECT_EQ(g.State(), gsPause);
  EXPECT_EQ(g.MenuCursor, 0);
  EXPECT_NE(r.SelectedAirplane, nullptr);
  EXPECT_EQ(g.Log().Memo.size(), logged);
  g.AutoPause();  // nothing to do outside a shift
  EXPECT_EQ(g.State(), gsPause);
  g.Confirm();  // back to the game with the selection as it was
  EXPECT_EQ(g.State(), gsShift);
  EXPECT_NE(r.SelectedAirplane, nullptr);
}
