#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "game/Game.h"
#include "testkit/HeadlessGame.h"
#include "frontend/headless/ScriptDriver.h"
#include "sim/Airplane.h"
#include "sim/Airport.h"
#include "sim/Weather.h"
#include "base/Bitmap.h"
#include "platform/Random.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"

namespace {

// A shift of a map at a level, started the way the career starts it, with the
// grade that offers the job.
void StartShift(TGame& game, const std::string& map, const std::string& level, int grade, unsigned long long seed) {
  game.Random().Seed(seed);
  game.SetState(gsMainMenu);
  game.KeyPress('5');
  game.Rating = grade;
  game.PrepareJobOffers();
  int cursor = -1;
  for (std::size_t i = 0; i < game.MenuLines.size(); ++i)
    if (game.MenuLines[i].find(map) != std::string::npos && game.MenuLines[i].find(level) != std::string::npos)
      cursor = int(i);
  ASSERT_GE(cursor, 0) << map << " " << level;
  game.MenuCursor = cursor;
  game.Confirm();
  ASSERT_EQ(game.State(), gsShift);
  ASSERT_NE(game.GetRadar(), nullptr);
}

// A shift with no traffic but the aircraft a test puts on the scope: the radar is
// ticked by itself, so the traffic schedule adds nobody, while the keys still go
// through the game and into its log.
struct TQuietShift {
  TGame Game{nullptr, nullptr};
  TAutopilot Pilot;
  TRadar* Radar = nullptr;

  explicit TQuietShift(const std::string& map, const std::string& level = "Trainee", int grade = 0) {
    const int g = grade ? grade : (map == "Atlanta" || map == "Dallas") ? 7 : map == "New York" ? 9 : 8;
    StartShift(Game, map, level, g, 1);
    Radar = Game.GetRadar();
    if (!Radar) return;
    for (int slot = 1; slot <= MaxAirplanes; ++slot) Radar->DestroyAirplane(Radar->Slot(slot));
    Radar->Storm.reset();
  }
  // Puts an aircraft of a plan on the scope at once (entering at its fix or waiting
  // at its airport).
  void Add(const std::string& code) {
    const TFlightPlan* plan = Radar->FindFlightPlan(code);
    ASSERT_NE(plan, nullptr) << code;
    const bool fromAirport = dynamic_cast<const TAirport*>(plan->Origin) != nullptr;
    Radar->SpawnFromLog(code, 0, fromAirport ? 36000 : 9000, fromAirport ? -1200 : 0);
  }
  TAirplane* First() const {
    for (int slot = 1; slot <= MaxAirplanes; ++slot)
      if (Radar->Slot(slot)) return Radar->Slot(slot);
    return nullptr;
  }
  int Aircraft() const {
    int n = 0;
    for (int slot = 1; slot <= MaxAirplanes; ++slot) n += Radar->Slot(slot) != nullptr;
    return n;
  }
  // Ticks until the scope is empty (or the limit); the storm, if any, throws its
  // lightning in the tick.
  int RunUntilEmpty(int limit) {
    for (int t = 0; t < limit; ++t) {
      Radar->Tick();
      Pilot.AfterTick(Game);
      if (Aircraft() == 0) return t + 1;
    }
    return limit;
  }
  int Crashes() const { return Radar->FuelCrashes + Radar->MountainCrashes + Radar->WeatherLosses + Radar->Collisions; }
  int BadExits() const { return Radar->BadDestExits + Radar->BadAltExits + Radar->BadFuelExits; }
  int Delay() const { return Radar->LateDepartureTicks + Radar->ReroutingTicks + Radar->LateArrivalTicks; }
};

// FNV-1a over the lines, each ended by a newline.
std::uint64_t HashOfLines(const std::vector<std::string>& lines) {
  std::uint64_t h = 1469598103934665603ULL;
  auto add = [&](unsigned char c) {
    h ^= c;
    h *= 1099511628211ULL;
  };
  for (const std::string& line : lines) {
    for (unsigned char c : line) add(c);
    add('\n');
  }
  return h;
}

// The command lines of the shift log, without the spawn, weather and start lines.
std::vector<std::string> LoggedCommands(const TGame& game) {
  std::vector<std::string> out;
  for (const std::string& line : game.Log().Memo) {
    const std::string word = line.size() > 6 ? line.substr(6) : std::string();
    for (const char* w : {"select", "up", "down", "left", "right", "issue", "cancel", "say"})
      if (word.rfind(w, 0) == 0) out.push_back(line);
  }
  return out;
}

}  // namespace

// Arrivals from every side of Atlanta, some entering with a standing hold at the
// VOR, land from the approach point without delay and without trouble.
TEST(Autopilot, LandsASingleArrival) {
  for (const char* code : {"LA", "WA", "DA", "NA", "MA", "BA", "CA", "TA"}) {
    SCOPED_TRACE(code);
    TQuietShift s("Atlanta");
    s.Add(code);
    s.RunUntilEmpty(8000);
    EXPECT_EQ(s.Radar->Landings, 1);
    EXPECT_EQ(s.Crashes(), 0);
    EXPECT_EQ(s.BadExits(), 0);
    EXPECT_EQ(s.Delay(), 0);
    EXPECT_EQ(s.Radar->ConflictTicks, 0);
  }
}

// Departures take off at once and leave at their fix at 4000 feet, also those whose
// fix lies behind the runway (they take off westbound and must turn round), and on
// Denver those that must climb over the mountains on their way west.
TEST(Autopilot, TakesOffAndHandsOffASingleDeparture) {
  const struct {
    const char* map;
    const char* code;
  } cases[] = {{"Atlanta", "AW"}, {"Atlanta", "AL"}, {"Atlanta", "AM"}, {"Atlanta", "AD"},
               {"Denver", "DL"},  {"Denver", "DS"},  {"Dallas", "FA"},  {"Washington", "DP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.map) + " " + c.code);
    TQuietShift s(c.map);
    s.Add(c.code);
    ASSERT_NE(s.First(), nullptr);
    ASSERT_EQ(s.First()->State, Waiting);
    s.Radar->Tick();
    s.Pilot.AfterTick(s.Game);
    EXPECT_EQ(s.First()->State, Airborne) << "cleared for take-off at once";
    s.RunUntilEmpty(8000);
    EXPECT_EQ(s.Radar->HandOffs, 1);
    EXPECT_EQ(s.Crashes(), 0);
    EXPECT_EQ(s.BadExits(), 0);
    EXPECT_EQ(s.Delay(), 0);
  }
}

// Aircraft on collision courses are kept apart: two overflights head-on on one
// airway, arrivals entering together, a departure climbing into arrivals.
TEST(Autopilot, KeepsConvergingAircraftApart) {
  const std::vector<std::vector<const char*>> cases = {
      {"WT", "TW"}, {"BM", "MB"}, {"LA", "BA", "MA"}, {"AL", "LA", "MB"}, {"AB", "BM", "WA", "CA"}};
  for (const auto& codes : cases) {
    std::string name;
    for (const char* c : codes) name += std::string(c) + " ";
    SCOPED_TRACE(name);
    TQuietShift s("Atlanta");
    for (const char* c : codes) s.Add(c);
    s.RunUntilEmpty(9000);
    EXPECT_EQ(s.Radar->Landings + s.Radar->HandOffs, int(codes.size()));
    EXPECT_EQ(s.Radar->ConflictTicks, 0);
    EXPECT_EQ(s.Crashes(), 0);
    EXPECT_EQ(s.BadExits(), 0);
  }
}

// A storm sitting between an arrival's fix and the runway: the arrival goes round
// it and lands, rather than flying in.
TEST(Autopilot, FliesRoundTheStorm) {
  TQuietShift s("Atlanta");
  // The cloud spans about four cells by five; placed west of the VOR and drifting
  // south it covers the straight way in from the east for a long time.
  s.Radar->Storm = std::make_unique<TWeather>(s.Radar, TLocation{11, 6}, THeading(4));
  s.Add("LA");
  s.RunUntilEmpty(9000);
  EXPECT_EQ(s.Radar->WeatherLosses, 0);
  EXPECT_EQ(s.Radar->Landings, 1);
}

// Whatever it does goes through the game: the shift log holds exactly the keys it
// pressed, in order, and nothing is left selected between ticks.
TEST(Autopilot, EveryKeyItGivesIsInTheShiftLog) {
  TGame game(nullptr, nullptr);
  StartShift(game, "Atlanta", "Prime Time", 11, 4);
  TAutopilot pilot;
  for (int t = 0; t < 3000 && game.State() == gsShift; ++t) {
    game.Tick();
    pilot.AfterTick(game);
    ASSERT_EQ(game.GetRadar()->SelectedAirplane, nullptr);
  }
  ASSERT_FALSE(pilot.KeyLog().empty());
  EXPECT_EQ(LoggedCommands(game), pilot.KeyLog());
}

// A short stretch of a busy seeded shift: traffic comes and goes and nothing is
// lost or leaves the wrong way.
TEST(Autopilot, ShortPrimeTimeShiftWithoutCrash) {
  for (unsigned long long seed : {1ULL, 6ULL, 12ULL}) {
    SCOPED_TRACE(seed);
    TGame game(nullptr, nullptr);
    StartShift(game, "Atlanta", "Prime Time", 11, seed);
    ASSERT_EQ(game.GetRadar()->Storm, nullptr) << "chosen seeds have no storm";
    TAutopilot pilot;
    for (int t = 0; t < 4000 && game.State() == gsShift; ++t) {
      game.Tick();
      pilot.AfterTick(game);
    }
    const TRadar& r = *game.GetRadar();
    EXPECT_EQ(r.FuelCrashes + r.MountainCrashes + r.WeatherLosses + r.Collisions, 0);
    EXPECT_EQ(r.BadDestExits + r.BadAltExits, 0);
    EXPECT_GE(r.Landings + r.HandOffs, 8);
  }
}

// The instant replay of a shift the autopilot played ends with the same figures:
// the log alone repeats its play.
TEST(Autopilot, ReplayOfItsShiftRepeatsIt) {
  TGame game(nullptr, nullptr);
  StartShift(game, "Dallas", "Trainee", 7, 3);
  TAutopilot pilot;
  while (game.State() == gsShift) {
    game.Tick();
    pilot.AfterTick(game);
  }
  ASSERT_EQ(game.State(), gsShiftEnd);
  const TRadar& played = *game.GetRadar();
  const int landings = played.Landings, handOffs = played.HandOffs, conflicts = played.ConflictTicks;
  ASSERT_GT(landings + handOffs, 0);
  game.Confirm();  // to the evaluation
  TBitmap canvas(650, 560);
  game.Paint(10, 10, canvas);
  game.MenuCursor = 2;  // "3) instant replay"
  game.Confirm();
  ASSERT_EQ(game.State(), gsInstantReplay);
  while (game.State() == gsInstantReplay) game.Tick();
  ASSERT_NE(game.GetRadar(), nullptr);
  EXPECT_EQ(game.GetRadar()->Landings, landings);
  EXPECT_EQ(game.GetRadar()->HandOffs, handOffs);
  EXPECT_EQ(game.GetRadar()->ConflictTicks, conflicts);
}

// Career mode walks the menus: from the title to a shift, and after it through the
// evaluation to the next job.
TEST(Autopilot, CareerModeGoesFromTheTitleToTheNextShift) {
  TGame game(nullptr, nullptr);
  game.Random().Seed(7);
  TBitmap canvas(650, 560);
  TAutopilot pilot(TAutopilot::amCareer);
  pilot.MenuPause = 3;
  pilot.SkillKey = '1';
  std::vector<int> states;
  for (int t = 0; t < 6400 && states.size() < 12; ++t) {
    game.Tick();
    pilot.AfterTick(game);
    game.Paint(10, 10, canvas);
    if (states.empty() || states.back() != game.State()) states.push_back(game.State());
  }
  const std::vector<int> expected = {gsTitle, gsMainMenu, gsJobOffers, gsShift, gsShiftEnd, gsEvaluation, gsJobOffers,
                                     gsShift};
  EXPECT_EQ(states, expected);
  EXPECT_EQ(game.Rating, 8) << "a clean trainee shift is a promotion";
  ASSERT_NE(game.GetRadar(), nullptr);
  EXPECT_EQ(game.GetRadar()->MapName, "Dallas") << "the second offer this time";
}

// The driver's command turns it on and off, and refuses anything else.
TEST(Autopilot, DriverCommand) {
  std::istringstream script(
      "key enter\nchar 1\nkey enter\nautopilot on\ntick 300\nautopilot off\ntick 50\nlog\nautopilot maybe\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunHeadless(script, out, err, THeadlessOptions{}), 2);
  EXPECT_NE(out.str().find(" select "), std::string::npos);
  EXPECT_NE(out.str().find(" issue\""), std::string::npos);
  EXPECT_NE(err.str().find("script:9: autopilot takes 'on', 'off' or 'career'"), std::string::npos);
}

// Its play is part of recorded figures and logs, so a change that makes it faster
// or leaner must not make it play otherwise: the keys it gives in two busy Denver
// shifts (mountains, traffic in conflict, the most searching of any map; the second
// with the storm) are pinned to those it gave when they were recorded.
TEST(Autopilot, PlaysRecordedShiftsKeyForKey) {
  const struct {
    unsigned long long Seed;
    int Ticks;
    bool Storm;
    std::size_t Keys;
    std::uint64_t Hash;
    int Done, ConflictTicks;
  } cases[] = {
      {1, 6000, false, 445, 0x8495339f39f58201ULL, 13, 102},
      {8, 3000, true, 195, 0x49bf15b25df4e94dULL, 3, 338},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seed);
    THeadlessGame g(c.Seed, false);
    std::string why;
    ASSERT_TRUE(StartJob(g.Game(), "Denver", "Prime Time", &why)) << why;
    ASSERT_EQ(g.Game().GetRadar()->Storm != nullptr, c.Storm);
    TAutopilot pilot;
    const TShiftRun run = RunShift(g, false, [&](TGame& game) { pilot.AfterTick(game); }, c.Ticks);
    ASSERT_EQ(run.Ticks, c.Ticks);
    const TRadar& r = *g.Game().GetRadar();
    EXPECT_EQ(pilot.KeyLog().size(), c.Keys);
    EXPECT_EQ(HashOfLines(pilot.KeyLog()), c.Hash) << std::hex << HashOfLines(pilot.KeyLog());
    EXPECT_EQ(r.Landings + r.HandOffs, c.Done);
    EXPECT_EQ(r.ConflictTicks, c.ConflictTicks);
    EXPECT_EQ(r.LateDepartureTicks + r.ReroutingTicks + r.LateArrivalTicks, 0);
  }
}
