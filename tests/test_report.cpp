/*
 * Plays shifts in the real game, hands the logs they leave to the report builder and demands that
 * the replayed timeline, statistics and evaluation agree with what the game counted itself. The
 * helpers form a chain: one starts a seeded shift from the main menu, one ticks it to its end and
 * copies the counters, and two compare that copy with a report. Other tests skip the game and feed
 * handwritten logs, for crashes, damaged lines and a log that is cut short. The rest cover the
 * output formats and the exit statuses. The message, sound and rumble handlers are global, so
 * whoever installs one must remove it before the objects it captures are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/Game.h"
#include "sim/Airplane.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "sim/SoundCues.h"
#include "replay/ShiftLog.h"
#include "report/Report.h"

namespace {

// Events and causes by the names the JSON gives them.
std::int32_t CountEvents(const TShiftReport& r, const std::string& event, const std::string& cause = std::string()) {
  // An empty cause counts the event whatever its cause; otherwise both names must match exactly.
  // "crashed" alone therefore counts mountain, storm, collision and fuel crashes together, while
  // "crashed" with "storm" counts just the storm's.
  std::int32_t n = 0;
  for (const auto& e : r.Events)
    if (ReportEventName(e.Event) == event && (cause.empty() || e.CauseText() == cause)) ++n;
  return n;
}

// A shift played by the game itself to its end.
struct TPlayedShift {
  // The log is the only part of a played shift that goes into the report; the other fields are the
  // expected results it is held against.
  TStringList Log;
  TReportStats Stats;
  // These come from the game's evaluation, not from the radar's counters in Stats, so the two
  // stages of the reckoning are checked separately.
  std::int32_t Crashes = 0, BadExits = 0, ConflictMinutes = 0, DelayMinutes = 0, FlightCompletions = 0;
  bool GameOver = false, Promoted = false;
};

// Ticks without painting until the game leaves the shift by itself, then copies everything by
// value, so the result stays valid when the game goes on to a replay or is destroyed. The game
// must already be in a shift: otherwise the loop does not run and the state check below fails.
TPlayedShift Finish(TGame& g) {
  while (g.State() == gsShift) g.Tick();
  TPlayedShift s;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_EQ(g.State(), gsShiftEnd);
  const TRadar& r = *g.GetRadar();
  s.Log = g.Log().Memo;
  s.Stats.TicksPlayed = r.TicksPlayed;
  s.Stats.ConflictTicks = r.ConflictTicks;
  s.Stats.Landings = r.Landings;
  s.Stats.AirplanesEntered = r.AirplanesEntered;
  s.Stats.LateDepartureTicks = r.LateDepartureTicks;
  s.Stats.ReroutingTicks = r.ReroutingTicks;
  s.Stats.LateArrivalTicks = r.LateArrivalTicks;
  s.Stats.HandOffs = r.HandOffs;
  s.Stats.BadFuelExits = r.BadFuelExits;
  s.Stats.BadDestExits = r.BadDestExits;
  s.Stats.BadAltExits = r.BadAltExits;
  s.Stats.FuelCrashes = r.FuelCrashes;
  s.Stats.MountainCrashes = r.MountainCrashes;
  s.Stats.WeatherLosses = r.WeatherLosses;
  s.Stats.Collisions = r.Collisions;
  s.Crashes = g.Crashes;
  s.BadExits = g.BadExits;
  s.ConflictMinutes = g.ConflictMinutes;
  s.DelayMinutes = g.DelayMinutes;
  s.FlightCompletions = g.FlightCompletions;
  s.GameOver = g.GameOver;
  s.Promoted = g.Promoted;
  return s;
}

// The seed is set before the menu is entered, so everything drawn from there on repeats from run
// to run. The offer is the number of steps down from where the cursor stands after the skill key:
// 0 takes that entry, 4 the fourth below it.
void StartShift(TGame& g, char skill, int offer, unsigned long long seed) {
  g.Random().Seed(seed);
  g.SetState(gsMainMenu);
  g.KeyPress(skill);
  for (int i = 0; i < offer; ++i) g.ArrowDown();
  g.Confirm();
  // A failed ASSERT in a helper leaves only the helper; the calling test carries on.
  ASSERT_EQ(g.State(), gsShift);
}

// The timeline must account for the statistics line by line.
void ExpectTimelineAddsUpTo(const TShiftReport& report, const TReportStats& s) {
  // front() is evaluated only when the check fails, which is when there is at least one warning,
  // so it is not called on an empty list.
  EXPECT_TRUE(report.Warnings.empty()) << report.Warnings.front();
  EXPECT_TRUE(report.EndLineReached);
  EXPECT_EQ(report.Stats.TicksPlayed, s.TicksPlayed);
  EXPECT_EQ(CountEvents(report, "entered"), s.AirplanesEntered);
  EXPECT_EQ(CountEvents(report, "landed"), s.Landings);
  EXPECT_EQ(CountEvents(report, "handed off"), s.HandOffs);
  EXPECT_EQ(CountEvents(report, "wrong exit", "fix"), s.BadDestExits);
  EXPECT_EQ(CountEvents(report, "wrong exit", "altitude"), s.BadAltExits);
  EXPECT_EQ(CountEvents(report, "crashed", "mountain"), s.MountainCrashes);
  EXPECT_EQ(CountEvents(report, "crashed", "storm"), s.WeatherLosses);
  EXPECT_EQ(CountEvents(report, "crashed", "collision"), s.Collisions);
  EXPECT_EQ(CountEvents(report, "crashed", "fuel"), s.FuelCrashes);
  // Ticks are summed over all events, not just conflicts, so an event of another kind that carried
  // conflict ticks would upset the total.
  std::int32_t conflict = 0;
  for (const auto& e : report.Events) {
    conflict += e.ConflictTicks;
    EXPECT_FALSE(e.Letter.empty()) << ReportEventName(e.Event);
    EXPECT_FALSE(e.Plan.empty()) << ReportEventName(e.Event);
    // A conflict needs a second aircraft that differs from the first. It may begin and end on the
    // same tick, hence the check for not earlier rather than later.
    if (e.Event == TReportEventKind::Conflict) {
      EXPECT_FALSE(e.Other.empty());
      EXPECT_NE(e.Other, e.Letter);
      EXPECT_GE(e.UntilTick, e.Tick);
    }
    if (e.Event == TReportEventKind::Crashed && e.Cause == TReportCause::Collision) {
      EXPECT_FALSE(e.Other.empty()) << "collision partner";
    }
  }
  EXPECT_EQ(conflict, s.ConflictTicks);
  // Delays are kept apart from the events: each entry carries its share of the three kinds of
  // delay, and each kind must add up to the radar's own counter.
  std::int32_t departure = 0, arrival = 0, rerouting = 0;
  for (const auto& d : report.Delays) {
    departure += d.LateDeparture;
    arrival += d.LateArrival;
    rerouting += d.Rerouting;
  }
  EXPECT_EQ(departure, s.LateDepartureTicks);
  EXPECT_EQ(arrival, s.LateArrivalTicks);
  EXPECT_EQ(rerouting, s.ReroutingTicks);
  // The timeline runs forward.
  for (size_t i = 1; i < report.Events.size(); ++i) EXPECT_LE(report.Events[i - 1].Tick, report.Events[i].Tick);
}

// The report replays a shift exactly, storm and all: it accounts for the shift's own
// statistics and reaches the evaluation the game gave it.
void ExpectReportMatchesShift(const TShiftReport& report, const TPlayedShift& shift) {
  // The counters are compared first, since the evaluation is a further step: when only the checks
  // below fail, the replay was right and the evaluation is where to look.
  ExpectTimelineAddsUpTo(report, shift.Stats);
  const TReportEvaluation& e = report.Evaluation;
  EXPECT_EQ(e.Crashes, shift.Crashes);
  EXPECT_EQ(e.BadExits, shift.BadExits);
  EXPECT_EQ(e.ConflictMinutes, shift.ConflictMinutes);
  EXPECT_EQ(e.DelayMinutes, shift.DelayMinutes);
  EXPECT_EQ(e.FlightCompletions, shift.FlightCompletions);
  EXPECT_EQ(e.GameOver, shift.GameOver);
  EXPECT_EQ(e.Promoted, shift.Promoted);
}

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler collects messages in the fixture instead of showing them, which lets a test
    // demand that there were none. It captures this, so TearDown has to remove it before the
    // fixture is destroyed.
    Platform::SetMessageHandler([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override { Platform::SetMessageHandler(nullptr); }
  std::vector<std::string> messages_;
};

TEST_F(Report, UncontrolledShiftsOnEveryMapAddUpToTheirStatistics) {
  // Nobody at the scope: aircraft leave by the wrong fix or altitude, run into each
  // other and the storm, and the departures wait all shift. The shifts are played
  // unpainted; the lightning does not care.
  struct TCase {
    char skill;
    int offer;
    unsigned long long seed;
  };
  // Offers 0 to 4 at skill 5 come first; the rest vary skill and seed. The checks after the loop
  // depend on what these seeds produce, so a change in how the simulation draws its random numbers
  // may call for new ones.
  const TCase cases[] = {{'5', 0, 11}, {'5', 1, 12}, {'5', 2, 13}, {'5', 3, 14}, {'5', 4, 15},
                         {'4', 2, 16}, {'4', 4, 17}, {'5', 2, 18}, {'5', 0, 19}, {'1', 1, 20}};
  std::map<std::string, int> seen;  // event kinds over all cases
  int storms = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("skill ") + c.skill + " offer " + std::to_string(c.offer) + " seed " +
                 std::to_string(c.seed));
    // A new game for each case keeps the state of one shift out of the next.
    TGame g(nullptr, nullptr);
    StartShift(g, c.skill, c.offer, c.seed);
    const TPlayedShift shift = Finish(g);
    const TShiftReport report = BuildShiftReport(shift.Log, "shift.txt");
    // The radar outlives the end of the shift, so its storm and map name can still be read here.
    if (g.GetRadar()->Storm) ++storms;
    ExpectReportMatchesShift(report, shift);
    EXPECT_EQ(report.MapName, g.GetRadar()->MapName);
    // The key is the event name, followed by a space and the cause if there is one: a collision
    // counts under "crashed collision", an entry under plain "entered".
    for (const auto& e : report.Events)
      ++seen[ReportEventName(e.Event) +
             (e.Cause == TReportCause::None ? std::string() : std::string(" ") + ReportCauseName(e.Cause))];
  }
  // The cases are worth their time only if they show the kinds of trouble.
  for (const char* kind : {"entered", "conflict", "crashed collision", "wrong exit fix", "wrong exit altitude",
                           "fuel emergency", "crashed storm"})
    EXPECT_GT(seen[kind], 0) << kind;
  // At least one case must have a storm and at least one must not, so that both kinds of shift are
  // compared.
  EXPECT_GT(storms, 0);
  EXPECT_LT(storms, int(std::size(cases)));
  EXPECT_TRUE(messages_.empty());
}

// The London-arrival fixture, shared with the end-to-end tests: an Atlanta Trainee
// shift with an arrival from LON in the air and a departure waiting at ATL, and the
// keys that land the one and hand the other off.
struct TLonArrival {
  // Both ends of the seed range are tried.
  unsigned long long FirstSeed = 0, LastSeed = 0;
  std::vector<std::string> Start, Land;
  std::string ArrivalPlan, ArrivalState, DepartureState;
  // Maps the code of a flight plan to the keys that hand off a departure flying it.
  std::map<std::string, std::vector<std::string>> Departures;
};

// Reads lines of the form "name: word word", skipping empty lines and those that start with #.
// Problems are recorded as test failures, but reading goes on and a filled structure is still
// returned.
TLonArrival ReadLonArrival() {
  const std::string path = std::string(TARMIVO_TEST_DIR) + "/fixtures/lon-arrival.txt";
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  TLonArrival f;
  std::map<std::string, std::vector<std::string>> fields;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t colon = line.find(':');
    EXPECT_NE(colon, std::string::npos) << line;
    if (colon == std::string::npos) continue;
    std::istringstream words(line.substr(colon + 1));
    // A name that occurs twice appends its words to the same list rather than replacing it.
    std::vector<std::string>& out = fields[line.substr(0, colon)];
    for (std::string w; words >> w;) out.push_back(w);
  }
  // The plan code is what follows the 10 characters of "departure ", so "departure XY: enter" is
  // stored as XY with the single word enter.
  for (auto& [name, words] : fields)
    if (name.rfind("departure ", 0) == 0) f.Departures[name.substr(10)] = words;
  // Pads a short field with empty words after reporting it, so the indexing below stays within
  // bounds even when the fixture is incomplete. The list is returned as a copy.
  const auto field = [&](const char* name, size_t count) {
    EXPECT_GE(fields[name].size(), count) << name;
    fields[name].resize(std::max(fields[name].size(), count));
    return fields[name];
  };
  // The leading 0 turns a missing word into "0", where stoull would throw on an empty string. A
  // real number keeps its value, because the conversion is decimal: "012" is 12.
  f.FirstSeed = std::stoull("0" + field("seeds", 2)[0]);
  f.LastSeed = std::stoull("0" + field("seeds", 2)[1]);
  f.Start = fields["start"];
  f.ArrivalPlan = field("arrival", 2)[0];
  f.ArrivalState = field("arrival", 2)[1];
  f.Land = fields["land"];
  f.DepartureState = field("departure-state", 1)[0];
  return f;
}

// A fixture word: one character is typed, any other word is a key by the headless
// driver's name.
void Press(TGame& g, const std::string& word) {
  // Length decides first, so a one-character word is typed as it is. An empty or unknown word ends
  // in the failure at the bottom.
  if (word.size() == 1) g.KeyPress(word[0]);
  else if (word == "enter") g.Confirm();
  else if (word == "up") g.ArrowUp();
  else if (word == "down") g.ArrowDown();
  else if (word == "left") g.ArrowLeft();
  else if (word == "right") g.ArrowRight();
  else ADD_FAILURE() << "no key " << word;
}

// The names stand in the order of the state's numeric values, which the fixture relies on: 2 gives
// "Airborne". A value past the table gives "?", which matches no name in it.
std::string StateName(std::uint8_t state) {
  static const char* const names[] = {"Scheduled", "Spawning", "Airborne", "Waiting", "Stopped"};
  return state < std::size(names) ? names[state] : "?";
}

TEST_F(Report, ControlledShiftTellsTheTakeOffTheHandOffAndTheLanding) {
  const TLonArrival fixture = ReadLonArrival();
  ASSERT_FALSE(fixture.Departures.empty());
  // Traffic depends on the seed, so seeds are tried until one offers both aircraft. The first that
  // fits runs the whole test and returns; the others are only started and looked at.
  for (unsigned long long seed = fixture.FirstSeed; seed <= fixture.LastSeed; ++seed) {
    TGame g(nullptr, nullptr);
    g.Random().Seed(seed);
    for (const std::string& w : fixture.Start) Press(g, w);
    ASSERT_EQ(g.State(), gsShift);
    const TRadar& r = *g.GetRadar();
    int arrival = 0, departure = 0;
    for (int n = 1; n <= MaxAirplanes; ++n) {
      const TAirplane* a = r.Slot(n);
      if (!a || !a->Plan) continue;
      // The first slot that matches is kept for each role. Empty slots and aircraft without a plan
      // were passed over above.
      if (!arrival && a->Plan->Code == fixture.ArrivalPlan && StateName(a->State) == fixture.ArrivalState)
        arrival = n;
      if (!departure && fixture.Departures.count(a->Plan->Code) && StateName(a->State) == fixture.DepartureState)
        departure = n;
    }
    if (!arrival || !departure) continue;

    // Slots count from 1, so slot 1 is A and slot 3 is C. The report uses capitals, while the keys
    // that select an aircraft are lower case.
    const std::string arrivalLetter(1, char('A' + arrival - 1)), departureLetter(1, char('A' + departure - 1));
    // Selecting comes before the commands, which go to the selected aircraft. Both sets of keys
    // are given before the first tick, so they are logged at tick 0.
    g.KeyPress(char('a' + arrival - 1));
    for (const std::string& w : fixture.Land) Press(g, w);
    g.KeyPress(char('a' + departure - 1));
    // at() cannot fail here, because a departure was accepted only if its plan code is in the map.
    for (const std::string& w : fixture.Departures.at(r.Slot(departure)->Plan->Code)) Press(g, w);
    const TPlayedShift shift = Finish(g);
    ASSERT_GE(shift.Stats.Landings, 1);
    ASSERT_GE(shift.Stats.HandOffs, 1);

    const TShiftReport report = BuildShiftReport(shift.Log, "Atlanta0.txt");
    ExpectReportMatchesShift(report, shift);
    // Gives the first event of that kind for the letter, or null. The pointer leads into the
    // report's own list, so the report must outlive it.
    auto find = [&](const std::string& letter, TReportEventKind event) -> const TReportEvent* {
      for (const auto& e : report.Events)
        if (e.Letter == letter && e.Event == event) return &e;
      return nullptr;
    };
    const TReportEvent* landed = find(arrivalLetter, TReportEventKind::Landed);
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->Plan, fixture.ArrivalPlan);
    EXPECT_EQ(landed->Text(), "landed at ATL");
    const TReportEvent* tookOff = find(departureLetter, TReportEventKind::TookOff);
    const TReportEvent* handedOff = find(departureLetter, TReportEventKind::HandedOff);
    ASSERT_NE(tookOff, nullptr);
    ASSERT_NE(handedOff, nullptr);
    // Cleared before the first tick, so the take-off is seen right after the
    // opening lines.
    EXPECT_EQ(tookOff->Tick, 0);
    EXPECT_LT(tookOff->Tick, handedOff->Tick);
    EXPECT_EQ(handedOff->Text().rfind("handed off at ", 0), 0u) << handedOff->Text();
    EXPECT_EQ(report.Evaluation.FlightCompletions, shift.Stats.Landings + shift.Stats.HandOffs);
    return;
  }
  // Reached only when no seed in the range fitted; without it the test would pass having checked
  // nothing.
  FAIL() << "no seed gives an arrival from LON and a simple departure";
}

TEST_F(Report, StormShiftReportsWhatTheGamesReplayShows) {
  // The game's replay at normal speed, painted after every timer event as the window
  // does, and the report: the storm strikes alike in both, whatever the game's
  // generator holds.
  TGame g(nullptr, nullptr);
  StartShift(g, '5', 0, 9);
  ASSERT_NE(g.GetRadar()->Storm, nullptr);
  const TPlayedShift shift = Finish(g);
  g.Confirm();
  TBitmap window(650, 560);
  g.Paint(10, 10, window);
  // The instant replay entry stands at 1 in the menu shown after a game over and at 2 otherwise.
  g.MenuCursor = g.GameOver ? 1 : 2;
  // A different seed from the shift's 9, and another before the report is built: a storm that drew
  // on the game's generator would strike differently in the three runs and the counts would part.
  g.Random().Seed(4711);
  g.Confirm();
  ASSERT_EQ(g.State(), gsInstantReplay);
  while (g.State() == gsInstantReplay)
    if (g.Tick()) g.Paint(10, 10, window);
  const TRadar& replayed = *g.GetRadar();
  ASSERT_GT(replayed.WeatherLosses, 0);

  g.Random().Seed(99);
  const TShiftReport report = BuildShiftReport(shift.Log, "storm.txt");
  ExpectReportMatchesShift(report, shift);
  EXPECT_EQ(report.Stats.WeatherLosses, replayed.WeatherLosses);
  EXPECT_EQ(report.Stats.Collisions, replayed.Collisions);
  EXPECT_EQ(report.Stats.ConflictTicks, replayed.ConflictTicks);
  EXPECT_EQ(report.Stats.BadDestExits, replayed.BadDestExits);
  EXPECT_EQ(report.Stats.LateDepartureTicks, replayed.LateDepartureTicks);
  EXPECT_EQ(CountEvents(report, "crashed", "storm"), replayed.WeatherLosses);
}

TEST_F(Report, MountainAndFuelCrashesOfAWrittenLog) {
  // Over Denver: A from LA descends to 3000 ft into the mountains at the scope's
  // west edge; B from SEA enters with fuel for 10 seconds, comes down when it is 60
  // seconds past empty and hits the ground.
  const TStringList log = {"Start time:174000 map:Denver",
                           "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:LW",
                           "00000 spawn spawn:0 fuel:100 delay:0 flightplan:SN",
                           "00000 select a",
                           "00000 down",
                           "00000 down",
                           "00000 issue",
                           "03000 end"};
  // No game played this log, so the report's timeline is checked against its own statistics, and
  // then against known numbers. A second is 10 ticks: fuel:100 runs out at tick 100, and the
  // emergency is repeated every 600 ticks, at 700 and 1300, until the crash at 1700.
  const TShiftReport report = BuildShiftReport(log, "crafted.txt");
  ExpectTimelineAddsUpTo(report, report.Stats);
  EXPECT_EQ(report.Stats.MountainCrashes, 1);
  EXPECT_EQ(report.Stats.FuelCrashes, 1);
  std::vector<std::string> lines;
  for (const auto& e : report.Events)
    lines.push_back(std::to_string(e.Tick) + " " + e.Letter + " " + e.Plan + " " + e.Text());
  const std::vector<std::string> expected = {
      "0 A LW entered at LA",
      "0 B SN entered at SEA",
      "100 B SN fuel emergency: 0 minutes of fuel",
      "600 A LW crashed into mountain",
      "700 B SN fuel emergency: 0 minutes of fuel",
      "1300 B SN fuel emergency: 0 minutes of fuel",
      "1700 B SN crashed into the ground (out of fuel)",
  };
  // Comparing the whole list also fixes the order of events and rules out extra ones.
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(report.Evaluation.GameOver);
  EXPECT_EQ(report.Evaluation.Crashes, 2);
}

TEST_F(Report, LogsThatCannotBeReplayedAreErrors) {
  const struct {
    const char* name;
    TStringList log;
    const char* says;
  } cases[] = {
      {"empty", {}, "No replay log"},
      {"no start line", {"00000 spawn spawn:0 fuel:9000 delay:0 flightplan:CL"}, "No start line"},
      {"unknown map", {"Start time:66000 map:Atlantis", "00001 end"}, "Atlantis"},
      {"bad command", {"Start time:66000 map:Atlanta", "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:CA",
                       "00005 bogus", "00010 end"}, "invalid command bogus"},
      {"bad number", {"Start time:66000 map:Atlanta", "00000 spawn spawn:zero fuel:9000 delay:0 flightplan:CA"},
       "zero"},
      {"plan of another map", {"Start time:66000 map:Atlanta", "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:QQ"},
       "QQ"},
      {"runs on for days", {"Start time:66000 map:Atlanta", "2000000000 end"}, "past"},
      // The first line that stops the replay is named, not a later one.
      {"damaged before it runs on",
       {"Start time:66000 map:Atlanta", "garbage", "00010 select a", "2000000000 end"}, "line 2:"},
      {"runs on after good lines",
       {"Start time:66000 map:Atlanta", "00010 select a", "2000000000 end", "garbage"}, "line 3:"},
  };
  // Each log must be refused with a message containing the given fragment, so a log refused for
  // the wrong reason fails too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      BuildShiftReport(c.log, "bad.txt");
      // Reached only when the builder returns normally; an EReportError jumps past it to the check
      // below.
      ADD_FAILURE() << "no error";
    } catch (const EReportError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST_F(Report, ReplayBesideAGameTakesNothingFromIt) {
  // The page draws a shift's picture while the game goes on: the replay behind it
  // neither sounds nor rumbles, and gives the game's message box back.
  std::vector<std::string> heard;
  int pulses = 0;
  // Both handlers capture local variables by reference, so they are removed at the end of the
  // test, before those variables go.
  TSoundCues::SetListener([&](const std::string& name, const std::string&, const std::string&) {
    heard.push_back(name);
  });
  Platform::SetRumbleHandler([&](int, double) { ++pulses; });
  TGame g(nullptr, nullptr);
  StartShift(g, '5', 0, 11);
  const TPlayedShift shift = Finish(g);
  // Shows that the handlers are connected and that this shift sets them off; otherwise the silence
  // demanded below would prove nothing.
  EXPECT_GT(pulses, 0);  // the shift itself rumbled at its conflicts and crashes
  EXPECT_FALSE(heard.empty());
  heard.clear();
  pulses = 0;
  const TShiftReport report = BuildShiftReport(shift.Log, "shift.txt");
  // The replay does pass through conflicts, the sort of moment that rumbled in the live shift, so
  // zero pulses means it was kept quiet.
  EXPECT_GT(CountEvents(report, "conflict"), 0);
  EXPECT_EQ(pulses, 0);
  EXPECT_EQ(heard, std::vector<std::string>());

  // A damaged line's message becomes the report's error; the next is the game's.
  EXPECT_THROW(BuildShiftReport({"Start time:66000 map:Atlanta", "00005 bogus", "00010 end"}, "bad.txt"),
               EReportError);
  // The report was left by an exception just before, so this also checks that the game's handler
  // comes back on that path. Exactly one message may arrive: the one about the bogus command must
  // not be among them.
  Platform::ShowMessage("after the report");
  EXPECT_EQ(messages_, std::vector<std::string>{"after the report"});
  TSoundCues::SetListener(nullptr);
  Platform::SetRumbleHandler(nullptr);
}

TEST_F(Report, LogWithoutItsEndLineIsReportedAsCutShort) {
  const TStringList log = {"Start time:66000 map:Atlanta", "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:CA",
                           "00000 spawn spawn:300 fuel:9000 delay:0 flightplan:LA", "00100 select a"};
  // Without an end line the replay stops at the last line's time, here tick 100.
  const TShiftReport report = BuildShiftReport(log, "cut.txt");
  EXPECT_FALSE(report.EndLineReached);
  EXPECT_EQ(report.Stats.TicksPlayed, 100);
  // The second aircraft was due at tick 300, after the log stops.
  EXPECT_EQ(CountEvents(report, "entered"), 1);
  // A cut log is told by the EndLineReached flag and a sentence in the text, not by a warning.
  EXPECT_TRUE(report.Warnings.empty());
  EXPECT_NE(FormatShiftReport(report, TReportFormat::Text).find("without its end line"), std::string::npos);
}

TEST_F(Report, FormatsCarryTheTimelineStatisticsAndEvaluation) {
  TGame g(nullptr, nullptr);
  StartShift(g, '5', 0, 11);
  const TPlayedShift shift = Finish(g);
  // The name holds a pipe on purpose, for the Markdown check further down.
  const TShiftReport report = BuildShiftReport(shift.Log, "a|b.txt");
  ASSERT_FALSE(report.Events.empty());

  const std::string text = FormatShiftReport(report, TReportFormat::Text);
  EXPECT_NE(text.find("Call signs are drawn afresh"), std::string::npos);
  EXPECT_NE(text.find("          Total time played: 00:15:00\n"), std::string::npos) << text;
  // The line break after the number keeps a longer one from matching: 1 would otherwise be found
  // at the start of 12.
  EXPECT_NE(text.find("        Number of hand offs: " + std::to_string(shift.Stats.HandOffs) + "\n"),
            std::string::npos);
  EXPECT_NE(text.find(report.Events.front().Text()), std::string::npos);
  EXPECT_NE(text.find("game over"), std::string::npos);

  const std::string md = FormatShiftReport(report, TReportFormat::Markdown);
  EXPECT_NE(md.find("| Time | Tick | Aircraft | Call sign | Plan | Event |"), std::string::npos);
  EXPECT_NE(md.find("a\\|b.txt"), std::string::npos);  // a pipe in a name cannot break the tables
  EXPECT_NE(md.find("Crashed due To lack of fuel: "), std::string::npos);

  const std::string json = FormatShiftReport(report, TReportFormat::Json);
  // The first line break must be the last character, so the output is a single line that is
  // properly ended.
  EXPECT_EQ(json.find('\n'), json.size() - 1);  // one line
  EXPECT_NE(json.find("\"callSignsDrawnAfresh\":true"), std::string::npos);
  EXPECT_NE(json.find("\"HandOffs\":" + std::to_string(shift.Stats.HandOffs)), std::string::npos);
  EXPECT_NE(json.find(std::string("\"gameOver\":") + (shift.GameOver ? "true" : "false")), std::string::npos);

  // The parser returns whether it knows the name and writes the format through its second
  // argument. Each format is checked after a different one, so a value left over from the previous
  // call would show.
  TReportFormat f = TReportFormat::Text;
  EXPECT_TRUE(ParseReportFormat("markdown", f));
  EXPECT_EQ(f, TReportFormat::Markdown);
  EXPECT_TRUE(ParseReportFormat("json", f));
  EXPECT_EQ(f, TReportFormat::Json);
  EXPECT_TRUE(ParseReportFormat("text", f));
  EXPECT_EQ(f, TReportFormat::Text);
  // Names are matched with their case, and an empty name is not taken as a default.
  EXPECT_FALSE(ParseReportFormat("JSON", f));
  EXPECT_FALSE(ParseReportFormat("", f));
}

TEST_F(Report, RunReportExitStatuses) {
  std::ostringstream out, err;
  // Status 2 stands for a log that cannot be read and 1 for a report that cannot be written.
  // Errors go to the second stream, so nothing may appear in the output.
  EXPECT_EQ(RunReport("/nonexistent/shift.txt", TReportFormat::Text, 1ull, out, err), 2);
  EXPECT_TRUE(out.str().empty());
  EXPECT_NE(err.str().find("/nonexistent/shift.txt"), std::string::npos);
  err.str("");
  // A directory exists but is no log, so this takes a different path from the missing file above.
  EXPECT_EQ(RunReport("/tmp", TReportFormat::Text, 1ull, out, err), 2);
  EXPECT_FALSE(err.str().empty());

  // A report that cannot be written where it goes (a full disk) is a failure.
  const std::string log = ::testing::TempDir() + "report-status.txt";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // report reads it. Binary mode keeps the \r\n line ends as written, and the report has to cope
  // with them.
  std::ofstream(log, std::ios::binary) << "Start time:66000 map:Atlanta\r\n00100 end\r\n";
  std::ostringstream full;
  // With badbit set, everything written to the stream fails, as it would on a full disk.
  full.setstate(std::ios::badbit);
  err.str("");
  EXPECT_EQ(RunReport(log, TReportFormat::Text, std::nullopt, full, err), 1);
  EXPECT_NE(err.str().find("standard output"), std::string::npos) << err.str();
  std::remove(log.c_str());
}

}  // namespace
