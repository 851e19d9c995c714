/*
 * Exercises a TLogForm in both directions: its Log methods write a shift as text lines into Memo,
 * and ReplayStep reads those lines back and applies them to a TRadar. A replay starts with a step
 * on a null radar, which rewinds and takes the start line, and goes on with one step per tick
 * number, beginning at 0. ReplayStep returns false when there is nothing left to replay, when an
 * end line closes a tick or when the log is damaged. Later tests cover damaged logs, saving to the
 * Replays folder, the built-in demo and the seed taken from the opening lines. Texts for the
 * player arrive in messages_, where the tests count them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sim/Airplane.h"
#include "sim/Weather.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "base/Errors.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "replay/DemoLog.h"
#include "replay/ShiftLog.h"
#include "support/Files.h"
#include "support/TestMap.h"
#include "platform/DataFiles.h"

namespace fs = std::filesystem;

namespace {

// Four exit fixes and a few overflights between them: enough traffic for the log
// without the data of a real map.
std::unique_ptr<TRadar> NewRadar() {
  // Each plan code joins the first letters of its entry and exit fix, and the number after it is
  // the heading in eighths of a turn with 0 pointing to smaller y. DL goes from DAL at x 0 to LON
  // at x 20, so it heads 2; WM goes from y 0 to y 20, so it heads 4. Each call builds a fresh
  // radar, so a replay never starts from the state of an earlier run.
  return MakeTestMap([](TTestMap& m) {
    m.MapName = "Test";
    m.AddCity({0, 10}, "DAL");
    m.AddCity({20, 10}, "LON");
    m.AddCity({10, 0}, "WSH");
    m.AddCity({10, 20}, "MIA");
    m.AddFlightPlan("DL", 2, 0, tdNone);
    m.AddFlightPlan("LD", 6, 0, tdNone);
    m.AddFlightPlan("WM", 4, 0, tdNone);
    m.AddFlightPlan("MW", 0, 0, tdNone);
    m.AddFlightPlan("DW", 2, 0, tdNone);
    m.AddFlightPlan("LM", 6, 0, tdNone);
  });
}

// Gives each test its own temporary program folder, a collector for messages, an empty log and a
// radar with no aircraft. Platform keeps the folder and the handler globally, so TearDown has to
// put both back or they would leak into the next test.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char templ[] = "/tmp/tarmivo-replay-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    Platform::SetProgramFolder(dir_.string());
    // The handler captures this fixture, so it must be removed before the fixture is destroyed.
    Platform::SetMessageHandler([this](const std::string& text) { messages_.push_back(text); });
    radar_ = NewRadar();
  }
  void TearDown() override {
    Platform::SetMessageHandler(nullptr);
    Platform::SetProgramFolder("");
    // With an error code remove_all reports failure through ec, so a leftover folder does not
    // throw out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // What the game does to start a replay: rewind, read the start line, build the
  // radar and carry out tick 0.
  bool Prepare() {
    form_.ReplayStep(nullptr, 0);
    radar_ = NewRadar();
    // LogStartTime is valid only after the rewinding step above, so it is copied between the two
    // steps.
    radar_->StartTimeOfDay = form_.LogStartTime;
    return form_.ReplayStep(radar_.get(), 0);
  }

  // One replay tick as the game runs it.
  bool Step() {
    // The tick comes first because it raises TicksPlayed, and the step then carries out the lines
    // stamped with the new number. Recording below uses the same order; swapping the two here
    // would shift each command by one tick.
    radar_->Tick();
    return form_.ReplayStep(radar_.get(), radar_->TicksPlayed);
  }

  fs::path ReplayFolder() const { return dir_ / "Replays"; }

  fs::path dir_;
  // Shown texts in order of arrival. Tests compare its size to prove that a failure is reported
  // once and not again on later steps.
  std::vector<std::string> messages_;
  TLogForm form_;
  std::unique_ptr<TRadar> radar_;
};

// ---- writer ----

TEST_F(ReplayTest, WriterFormatsEveryLine) {
  // LogStart must empty the log first; the old line is missing from the expected text.
  form_.Memo = {"left over"};
  form_.LogStart("New York", 171000);
  radar_->SpawnFromLog("DL", 630, 12000, -5);
  TAirplane* a = radar_->Slot(1);
  ASSERT_NE(a, nullptr);
  // The stamp 2 is the argument, while the spawn, fuel, delay and plan values are read back from
  // the aircraft.
  form_.LogSpawn(2, *a);
  TWeather storm(radar_.get(), TLocation{9, 6}, 3);
  // Moves the storm off the corner of its cell, so the expected x:285 y:130 proves that the
  // location itself is logged and not the cell.
  storm.Location = TLocation{285, 130};
  form_.LogWeather(storm);
  form_.LogSelect(12, 'q');
  form_.LogSay(13, 'B');
  form_.LogUp(14);
  form_.LogDown(15);
  form_.LogLeft(16);
  form_.LogRight(17);
  form_.LogIssue(18);
  form_.LogCancel(791);
  form_.LogEnd(6001);
  // Stamps are padded to five digits but not cut: 14 becomes 00014, and 123456 keeps its six
  // digits.
  form_.LogUp(123456);
  const std::vector<std::string> expected = {
      "Start time:171000 map:New York",
      "00002 spawn spawn:630 fuel:12000 delay:-5 flightplan:DL",
      "00000 weather x:285 y:130 d:3",
      "00012 select q",
      "00013 say B",
      "00014 up",
      "00015 down",
      "00016 left",
      "00017 right",
      "00018 issue",
      "00791 cancel",
      "06001 end",
      "123456 up",
  };
  EXPECT_EQ(form_.Memo, expected);
  EXPECT_EQ(form_.LogMapName, "New York");
}

// ---- reader ----

TEST_F(ReplayTest, StartLineGivesMapNameWholeAndStartTime) {
  // The map name runs to the end of the line, so the space in New York belongs to it. No radar is
  // needed for a start line.
  EXPECT_TRUE(form_.ExecuteLogLine(nullptr, "Start time:171000 map:New York"));
  EXPECT_EQ(form_.LogMapName, "New York");
  EXPECT_EQ(form_.LogStartTime, 171000);

  form_.Memo = {"Start time:66000 map:Atlanta"};
  EXPECT_TRUE(form_.ReplayStep(nullptr, 0));
  EXPECT_EQ(form_.LogMapName, "Atlanta");
  EXPECT_EQ(form_.LogStartTime, 66000);
  // ReplayLineIndex counts from 0 and points at the next line to carry out, so it is 1 once the
  // start line is used up.
  EXPECT_EQ(form_.ReplayLineIndex, 1);
  // Only the start line: the step for tick 0 finds the log exhausted at once.
  EXPECT_FALSE(form_.ReplayStep(radar_.get(), 0));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ReplayTest, LinesOfOneTickRunInOrderAndLaterTicksWait) {
  form_.Memo = {
      "Start time:66000 map:Test",
      "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:DL",
      "00000 spawn spawn:0 fuel:9600 delay:0 flightplan:LD",
      "00003 select a",
      "00003 down",
      "00003 left",
      "00005 cancel",
  };
  EXPECT_TRUE(Prepare());
  EXPECT_EQ(radar_->StartTimeOfDay, 66000);
  ASSERT_NE(radar_->Slot(1), nullptr);
  ASSERT_NE(radar_->Slot(2), nullptr);
  EXPECT_EQ(radar_->Slot(1)->Plan->Code, "DL");
  EXPECT_EQ(radar_->Slot(2)->Plan->Code, "LD");
  EXPECT_EQ(radar_->Slot(2)->Fuel, 9600);
  EXPECT_EQ(radar_->Slot(1)->State, Airborne);

  EXPECT_TRUE(Step());  // tick 1
  EXPECT_TRUE(Step());  // tick 2
  // The select line is stamped 3, so nothing may be selected after tick 2.
  EXPECT_EQ(radar_->SelectedAirplane, nullptr);
  EXPECT_TRUE(Step());  // tick 3: select, then the clearance on the selected aircraft
  ASSERT_EQ(radar_->SelectedAirplane, radar_->Slot(1));
  // The aircraft on plan DL flies heading 2, so one left makes the pending heading 1. Both values
  // stay pending because the log holds no issue line.
  EXPECT_EQ(radar_->Slot(1)->PendingLevel, 4);
  EXPECT_EQ(radar_->Slot(1)->PendingHeading, 1);
  // The start line, two spawns and three lines of tick 3 make six, so index 6 is the waiting
  // cancel line.
  EXPECT_EQ(form_.ReplayLineIndex, 6);
  EXPECT_TRUE(Step());  // tick 4
  EXPECT_NE(radar_->SelectedAirplane, nullptr);
  EXPECT_FALSE(Step()) << "the last line is carried out at tick 5";
  EXPECT_EQ(radar_->SelectedAirplane, nullptr);
  // Stepping past the end keeps returning false and stays silent.
  EXPECT_FALSE(Step());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ReplayTest, SelectPassesTheLetterAsWritten) {
  form_.Memo = {
      "Start time:0 map:Test",
      "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:DL",
      "00012 select q",
      "00013 up",
  };
  // Prepare is not used here, since it would replace the radar and lose the letter counter set on
  // the next line.
  form_.ReplayStep(nullptr, 0);
  // Slots are numbered from 1 for A, so after 16 the next aircraft lands in slot 17, which is Q.
  radar_->LastLetterUsed = 16;  // the next new aircraft gets letter Q
  ASSERT_TRUE(form_.ReplayStep(radar_.get(), 0));
  ASSERT_NE(radar_->Slot(17), nullptr);
  // Ticks 1 to 11 have no lines of their own, but the step still returns true because later lines
  // are waiting.
  for (int t = 1; t < 12; ++t) {
    radar_->Tick();
    ASSERT_TRUE(form_.ReplayStep(radar_.get(), radar_->TicksPlayed));
  }
  radar_->Tick();
  // Returns true although the select is done, as the up line for tick 13 remains.
  EXPECT_TRUE(form_.ReplayStep(radar_.get(), 12));
  EXPECT_EQ(radar_->SelectedAirplane, radar_->Slot(17));
}

TEST_F(ReplayTest, LabelsAreSkippedByLength) {
  // A second radar is needed so that both spawns land in slot 1 and can be compared field by
  // field.
  auto other = NewRadar();
  EXPECT_TRUE(form_.ExecuteLogLine(radar_.get(), "spawn spawn:0 fuel:9000 delay:0 flightplan:LD"));
  // Each garbled label has the length of the real one: SPAWN? has 6 characters like spawn:, f-e-l
  // has 5 like fuel:, and the 11 stars stand where flightplan: would be. The command word itself
  // must still be exact. ExecuteLogLine takes the line without its tick stamp, which ReplayStep
  // deals with.
  EXPECT_TRUE(form_.ExecuteLogLine(other.get(), "spawn SPAWN?0 f-e-l9000 xxxxxx0 ***********LD"));
  const TAirplane* a = radar_->Slot(1);
  const TAirplane* b = other->Slot(1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Plan->Code, a->Plan->Code);
  EXPECT_EQ(b->Fuel, 9000);
  EXPECT_EQ(b->Delay, a->Delay);
  EXPECT_EQ(b->SpawnTime, a->SpawnTime);
  EXPECT_EQ(b->Position.x, a->Position.x);
  EXPECT_EQ(b->Position.y, a->Position.y);

  EXPECT_TRUE(form_.ExecuteLogLine(nullptr, "Start TIME:5 MAP:Denver"));
  EXPECT_EQ(form_.LogStartTime, 5);
  EXPECT_EQ(form_.LogMapName, "Denver");
}

TEST_F(ReplayTest, WeatherLineCreatesTheStormInItsCell) {
  // A cell is 30 wide and 20 high. 285 / 30 gives column 9 and 130 / 20 gives row 6, so the storm
  // starts at 270, 120 and the remainders are dropped.
  EXPECT_TRUE(form_.ExecuteLogLine(radar_.get(), "weather x:285 y:130 d:3"));
  ASSERT_NE(radar_->Storm, nullptr);
  EXPECT_EQ(radar_->Storm->Location.x, 270);  // cell (9, 6)
  EXPECT_EQ(radar_->Storm->Location.y, 120);
  EXPECT_EQ(radar_->Storm->Direction, 3);

  // -120 and 500 are exact multiples of the cell size and come back unchanged. A second weather
  // line replaces the storm of the first.
  EXPECT_TRUE(form_.ExecuteLogLine(radar_.get(), "weather x:-120 y:500 d:6"));
  EXPECT_EQ(radar_->Storm->Location.x, -120);  // cell (-4, 25): from beyond the edge
  EXPECT_EQ(radar_->Storm->Location.y, 500);
  EXPECT_EQ(radar_->Storm->Direction, 6);
}

TEST_F(ReplayTest, EndLineEndsTheStepOnlyWhenItIsTheLastOfItsTick) {
  // The result of a step is that of the last line it carried out. Tick 2 runs end and then down,
  // so the replay goes on; tick 3 runs end alone and stops it, although a line for tick 5 is still
  // there.
  form_.Memo = {
      "Start time:0 map:Test",
      "00002 end",
      "00002 down",
      "00003 end",
      "00005 up",
  };
  EXPECT_TRUE(Prepare());
  EXPECT_TRUE(Step());   // tick 1
  EXPECT_TRUE(Step()) << "tick 2: the down line after the end line decides";
  EXPECT_FALSE(Step()) << "tick 3: the end line is the last one carried out";
  // Index 4 is the line for tick 5, which was not carried out.
  EXPECT_EQ(form_.ReplayLineIndex, 4);

  EXPECT_FALSE(form_.ExecuteLogLine(nullptr, "end"));
  EXPECT_TRUE(form_.ExecuteLogLine(nullptr, "cancel"));
}

TEST_F(ReplayTest, UnknownCommandRaisesInvalidCommand) {
  // Command words are matched with their case, so Up, START and Spawn are unknown too. The empty
  // word makes a line that begins with a space, and its message ends right after "invalid command
  // ".
  for (const char* word : {"jump", "Up", "START", "Spawn", ""}) {
    try {
      form_.ExecuteLogLine(radar_.get(), std::string(word) + " x:1");
      ADD_FAILURE() << "no exception for " << word;
    } catch (const EGameError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("invalid command ") + word);
    }
  }
}

// A replay of the game's own making reproduces the shift: the same aircraft in the
// same places at the end, whatever the random draws of the second run.
TEST_F(ReplayTest, ReplayReproducesARecordedShift) {
  auto live = NewRadar();
  // A fixed seed makes the recorded shift the same on each run. The radar of the replay gets no
  // seed from the test, so agreement has to come from the log.
  live->Random().Seed(42);
  form_.LogStart(live->MapName, 174000);
  live->StartTimeOfDay = 174000;
  // The storm and the three aircraft are logged before the first tick, so their lines carry stamp
  // 0 and are carried out by Prepare.
  live->Storm = std::make_unique<TWeather>(live.get(), TLocation{-4, 10}, 2);
  form_.LogWeather(*live->Storm);
  for (int i = 0; i < 2; ++i) form_.LogSpawn(0, *live->SpawnRandomAirplane(0));
  live->SpawnFromLog("MW", 150, 10200, 0);
  // The new aircraft took the latest letter, so LastLetterUsed is its slot number.
  form_.LogSpawn(0, *live->Slot(live->LastLetterUsed));
  while (live->TicksPlayed < 400) {
    live->Tick();
    // Read after Tick, so the stamp equals the number that Step passes when the replay reaches
    // this point.
    const int t = live->TicksPlayed;
    if (t == 10 || t == 200) {
      const char letter = t == 10 ? 'a' : 'C';
      live->SelectAirplane(letter);
      form_.LogSelect(t, letter);
      // A key is logged only when the radar accepted it. Logging refused keys would put commands
      // into the replay that had no effect in the shift.
      if (live->KeyLeft()) form_.LogLeft(t);
      if (live->KeyDown()) form_.LogDown(t);
      if (live->Issue()) form_.LogIssue(t);
    }
    if (t == 50) {
      live->SelectAirplane('b');
      form_.LogSelect(t, 'b');
      if (live->KeyRight()) form_.LogRight(t);
      if (live->Deselect()) form_.LogCancel(t);
    }
  }
  form_.LogEnd(live->TicksPlayed);
  // Five opening lines, four at tick 10, three at tick 50, the select at tick 200 and the end line
  // make 14, even if the keys at tick 200 were refused.
  ASSERT_GT(form_.Memo.size(), 12u);

  form_.ReplayStep(nullptr, 0);
  EXPECT_EQ(form_.LogMapName, "Test");
  EXPECT_EQ(form_.LogStartTime, 174000);
  // Prepare rewinds again, so the earlier rewind does no harm. The limit of 1000 ticks in the loop
  // below keeps a replay that misses its end line from running forever.
  ASSERT_TRUE(Prepare());
  while (Step()) ASSERT_LT(radar_->TicksPlayed, 1000);
  // The end line is stamped 400 and is the last of its tick, so the loop stops exactly there.
  EXPECT_EQ(radar_->TicksPlayed, 400);
  EXPECT_TRUE(messages_.empty());
  ASSERT_NE(radar_->Storm, nullptr);
  EXPECT_EQ(radar_->Storm->Location.x, live->Storm->Location.x);
  EXPECT_EQ(radar_->AirplaneCount, live->AirplaneCount);
  for (int n = 1; n <= MaxAirplanes; ++n) {
    const TAirplane* a = live->Slot(n);
    const TAirplane* b = radar_->Slot(n);
    // Empty slots must match as well. This has to be an ASSERT, because b is dereferenced below
    // whenever a is set.
    ASSERT_EQ(a == nullptr, b == nullptr) << "slot " << n;
    if (!a) continue;
    EXPECT_EQ(b->Plan->Code, a->Plan->Code) << n;
    EXPECT_EQ(b->State, a->State) << n;
    EXPECT_EQ(b->Position.x, a->Position.x) << n;
    EXPECT_EQ(b->Position.y, a->Position.y) << n;
    EXPECT_EQ(b->Heading, a->Heading) << n;
    EXPECT_EQ(b->TargetHeading, a->TargetHeading) << n;
    EXPECT_EQ(b->AltitudeFeet, a->AltitudeFeet) << n;
    EXPECT_EQ(b->TargetLevel, a->TargetLevel) << n;
    EXPECT_EQ(b->Fuel, a->Fuel) << n;
  }
  // The shift really carried commands.
  for (const char* line : {"00010 select a", "00010 left", "00010 down", "00010 issue", "00050 right", "00050 cancel"})
    EXPECT_NE(std::find(form_.Memo.begin(), form_.Memo.end(), line), form_.Memo.end()) << line;
}

// ---- damaged logs ----

TEST_F(ReplayTest, EmptyLogBuildsNoRadarAndDoesNotCrash) {
  // A stale name must not survive the rewind: an empty LogMapName tells the caller that there is
  // no map to build a radar for.
  form_.LogMapName = "Atlanta";
  form_.Memo.clear();
  EXPECT_FALSE(form_.ReplayStep(nullptr, 0));
  EXPECT_TRUE(form_.LogMapName.empty());
  EXPECT_FALSE(form_.ReplayStep(radar_.get(), 0));
  EXPECT_TRUE(messages_.empty()) << "an empty demo is not worth a message";

  // Once the log has a source, an empty one is reported with its name. The step for tick 0
  // afterwards must not report it a second time.
  form_.LogSource = "/somewhere/empty.txt";
  form_.ReplayStep(nullptr, 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("/somewhere/empty.txt"), std::string::npos);
  EXPECT_FALSE(form_.ReplayStep(radar_.get(), 0));
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(ReplayTest, TrailingBlankLinesAreNotPartOfTheLog) {
  // Both an empty line and one of spaces are dropped at the end, so the up line is the last and
  // tick 1 finishes the replay. A blank line between commands is an error, as the last damaged log
  // below shows.
  form_.Memo = {"Start time:0 map:Test", "00001 up", "", "  "};
  EXPECT_TRUE(Prepare());
  EXPECT_FALSE(Step());
  EXPECT_TRUE(messages_.empty());
}

// Each damaged log shows one message naming the file and the line, then the replay
// ends for good: no further lines, no further messages.
TEST_F(ReplayTest, DamagedLogShowsOneMessageAndEndsTheReplay) {
  const std::string start = "Start time:0 map:Test";
  struct Case {
    std::vector<std::string> lines;
    int badLine;  // 1-based
    const char* reason;
    // True when the start line is good, so that the rewind yields a map name and the fault only
    // appears in a later step.
    bool hasMap;
  };
  // Numbers can fail in two ways: 12x and 99999999999 cannot be read as a 32-bit integer, while
  // -2147483648 and 2147483647 can be read but are refused as fuel and delay. The control bytes in
  // the second log check what the message shows of a bad line.
  const Case cases[] = {
      {{"00000 up", "00001 down"}, 1, "No start line", false},
      {{"\x01\x7f\xff\xfe garbage\x02", "\x03"}, 1, "No start line", false},
      {{"Start time:12x map:Test"}, 1, "'12x' is not a valid integer value", false},
      {{"Start time:99999999999 map:Test"}, 1, "'99999999999' is not a valid integer value", false},
      {{"Start time:-5 map:Test"}, 1, "No such start time: -5", false},
      {{start, "00000 spawn spawn:0 fuel:9k delay:0 flightplan:DL"}, 2, "'9k' is not a valid integer value", true},
      {{start, "00000 spawn spawn:0 fuel:-2147483648 delay:0 flightplan:DL"}, 2, "No such fuel", true},
      {{start, "00000 spawn spawn:0 fuel:9000 delay:2147483647 flightplan:DL"}, 2, "No such delay", true},
      {{start, "00001 up", "0000x down"}, 3, "'0000x' is not a valid integer value", true},
      {{start, "00001 jump 3"}, 2, "invalid command jump", true},
      {{start, "00002 select"}, 2, "No letter", true},
      {{start, "00001 spawn spawn:0 fuel:9000 delay:0 flightplan:ZZ"}, 2, "No flight plan ZZ", true},
      {{start, "00001 weather x:0 y:0 d:9"}, 2, "No such storm direction", true},
      {{start, "00003 up", "00001 down", "00009 up"}, 3, "out of order", true},
      {{start, "00001 up", "", "00002 up"}, 3, "No tick stamp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    messages_.clear();
    // The same form serves all cases, so each rewind must also clear the failure left by the case
    // before.
    form_.Memo = c.lines;
    form_.LogSource = "/home/player/Replays/bad.txt";
    form_.ReplayStep(nullptr, 0);
    EXPECT_EQ(!form_.LogMapName.empty(), c.hasMap);
    if (c.hasMap) {
      radar_ = NewRadar();
      form_.ReplayStep(radar_.get(), 0);
    }
    // Twelve ticks go past the highest stamp, 9, so lines after the damaged one would show up if
    // the replay went on. Logs without a map are stepped too and must stay ended.
    for (int t = 1; t <= 12; ++t) {
      radar_->Tick();
      const bool more = form_.ReplayStep(radar_.get(), radar_->TicksPlayed);
      // The fault may lie at a later tick, so false is required only from the step that showed the
      // message.
      if (!messages_.empty()) {
        EXPECT_FALSE(more) << "tick " << t;
      }
    }
    ASSERT_EQ(messages_.size(), 1u);
    const std::string& m = messages_[0];
    EXPECT_NE(m.find(c.reason), std::string::npos) << m;
    EXPECT_NE(m.find("/home/player/Replays/bad.txt, line " + std::to_string(c.badLine)), std::string::npos) << m;
    EXPECT_EQ(m.find_first_of("\x01\x02\x03\x7f"), std::string::npos) << "control bytes are not shown";
    EXPECT_TRUE(form_.ReplayFailed);
  }
  // Rewinding a good log afterwards replays normally again.
  messages_.clear();
  form_.Memo = {start, "00001 up"};
  EXPECT_TRUE(Prepare());
  EXPECT_FALSE(Step());
  EXPECT_FALSE(form_.ReplayFailed);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ReplayTest, UnknownCommandInAReplayKeepsTheGameMessage) {
  form_.Memo = {"Start time:0 map:Test", "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:DL", "00001 jump",
                "00002 select a"};
  form_.LogSource = "x.txt";
  EXPECT_TRUE(Prepare());
  EXPECT_FALSE(Step());
  EXPECT_FALSE(Step());
  ASSERT_EQ(messages_.size(), 1u);
  // The message is the reason, a line break, then the source, the line number counted from 1 and
  // the whole line with its stamp.
  EXPECT_EQ(messages_[0], "invalid command jump\nx.txt, line 3: 00001 jump");
  EXPECT_EQ(radar_->SelectedAirplane, nullptr) << "no line after the damaged one is carried out";
}

// ---- saving ----

TEST_F(ReplayTest, SaveNamesTheFileAfterTheMapAndNeverOverwrites) {
  form_.LogStart("New York", 171000);
  form_.LogUp(3);
  form_.SaveReplay();
  EXPECT_EQ(FolderEntries(ReplayFolder()), (std::vector<std::string>{"New York0.txt"}));
  // Lines are saved with CR LF endings, the last one included.
  EXPECT_EQ(ReadFile(ReplayFolder() / "New York0.txt"), "Start time:171000 map:New York\r\n00003 up\r\n");

  form_.LogDown(4);
  // Saving does not empty the log, so the second file repeats the first two lines and adds the new
  // one.
  form_.SaveReplay();
  EXPECT_EQ(FolderEntries(ReplayFolder()), (std::vector<std::string>{"New York0.txt", "New York1.txt"}));
  EXPECT_EQ(ReadFile(ReplayFolder() / "New York0.txt"), "Start time:171000 map:New York\r\n00003 up\r\n");
  EXPECT_EQ(ReadFile(ReplayFolder() / "New York1.txt"),
            "Start time:171000 map:New York\r\n00003 up\r\n00004 down\r\n");

  // A name taken by someone else's file is skipped, not replaced.
  std::ofstream(ReplayFolder() / "New York2.txt") << "keep";
  // Numbers 0 to 2 are taken, so this save goes to 3.
  form_.SaveReplay();
  EXPECT_EQ(ReadFile(ReplayFolder() / "New York2.txt"), "keep");
  EXPECT_TRUE(fs::exists(ReplayFolder() / "New York3.txt"));
  EXPECT_EQ(FolderEntries(ReplayFolder()).size(), 4u) << "no temporary file is left behind";
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ReplayTest, SaveCreatesMissingParentsAndIgnoresAnEmptyLog) {
  // Neither a nor b exists, so saving has to create both before the Replays folder.
  const fs::path program = dir_ / "a" / "b";
  Platform::SetProgramFolder(program.string());
  form_.Memo.clear();
  form_.SaveReplay();
  EXPECT_FALSE(fs::exists(program)) << "an empty log writes nothing";

  form_.LogStart("Atlanta", 66000);
  form_.SaveReplay();
  EXPECT_TRUE(fs::exists(program / "Replays" / "Atlanta0.txt"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ReplayTest, UnwritableFolderShowsOneMessageAndKeepsTheLog) {
  form_.LogStart("Atlanta", 66000);
  form_.LogUp(1);
  // A failed save must leave the log as it was, or the later attempt would have nothing to write.
  const std::vector<std::string> log = form_.Memo;

  // A file where the Replays folder should be.
  std::ofstream(dir_ / "Replays") << "not a folder";
  form_.SaveReplay();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Replays"), std::string::npos) << messages_[0];
  EXPECT_EQ(form_.Memo, log);

  // A program folder below a file.
  Platform::SetProgramFolder((dir_ / "Replays" / "game").string());
  form_.SaveReplay();
  // Each failed save reports once, so the second attempt brings the total to two.
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(form_.Memo, log);

  // The player clears the way and tries again.
  fs::remove(dir_ / "Replays");
  Platform::SetProgramFolder(dir_.string());
  form_.SaveReplay();
  // The successful save is silent, and its number is 0 because the failed attempts used none up.
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(FolderEntries(ReplayFolder()), (std::vector<std::string>{"Atlanta0.txt"}));
}

TEST_F(ReplayTest, MapNameCannotLeadOutOfTheReplayFolder) {
  struct Case {
    std::string mapName;
    std::string file;
  };
  // Slashes, backslashes and control characters turn into underscores, and so do a leading dot and
  // dots in a row: ../../x has six such characters and becomes ______x. A single dot inside a name
  // stays, as in St. Louis. An empty name is replaced by Replay.
  const Case cases[] = {
      {"../../x", "______x0.txt"},
      {"a/b", "a_b0.txt"},
      {"a\\b", "a_b0.txt"},
      {"..", "__0.txt"},
      {".hidden", "_hidden0.txt"},
      {"new\nline\ttab", "new_line_tab0.txt"},
      {"x..y", "x__y0.txt"},
      {"St. Louis", "St. Louis0.txt"},
      {"", "Replay0.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapName);
    // Clearing the folder restarts the numbering, so each expected name ends in 0.
    fs::remove_all(ReplayFolder());
    form_.LogStart(c.mapName, 0);
    form_.SaveReplay();
    EXPECT_EQ(FolderEntries(ReplayFolder()), (std::vector<std::string>{c.file}));
    EXPECT_EQ(FolderEntries(dir_), (std::vector<std::string>{"Replays"})) << "nothing beside the folder";
  }
  // A name too long for the file system is shortened, not refused.
  fs::remove_all(ReplayFolder());
  // File names are commonly limited to 255 bytes. The map name is cut to 200, which leaves room
  // for the number and the extension.
  form_.LogStart(std::string(400, 'm'), 0);
  form_.SaveReplay();
  EXPECT_TRUE(messages_.empty());
  ASSERT_EQ(FolderEntries(ReplayFolder()).size(), 1u);
  EXPECT_EQ(FolderEntries(ReplayFolder())[0], std::string(200, 'm') + "0.txt");
}

TEST_F(ReplayTest, SavedReplayLoadsBackAndReplays) {
  form_.LogStart("Test", 315000);
  radar_->SpawnFromLog("WM", 0, 9000, 0);
  form_.LogSpawn(0, *radar_->Slot(1));
  form_.LogSelect(2, 'a');
  form_.LogEnd(4);
  const std::vector<std::string> log = form_.Memo;
  form_.SaveReplay();

  // A second form shares nothing with the one that wrote the log, so what it replays comes from
  // the file.
  TLogForm loaded;
  loaded.Memo = Platform::ReadLines((ReplayFolder() / "Test0.txt").string());
  // Reading strips the CR LF endings again, so the lines equal those in memory.
  EXPECT_EQ(loaded.Memo, log);
  loaded.ReplayStep(nullptr, 0);
  EXPECT_EQ(loaded.LogStartTime, 315000);
  auto radar = NewRadar();
  // The lines for ticks 2 and 4 are still waiting, so the step for tick 0 returns true.
  EXPECT_TRUE(loaded.ReplayStep(radar.get(), 0));
  ASSERT_NE(radar->Slot(1), nullptr);
  EXPECT_EQ(radar->Slot(1)->Plan->Code, "WM");
}

// ---- the demo log ----

TEST_F(ReplayTest, DemoLogIsTheBuiltInCopyOfTheAssetFile) {
  // Byte for byte the file the program was built from, and not whatever demo an
  // asset folder beside the program holds.
  fs::create_directories(dir_ / "assets");
  // The stream is a temporary that closes at the end of this statement, so the decoy is complete
  // on disk before the demo is looked up.
  std::ofstream(dir_ / "assets" / "demo.txt", std::ios::binary)
      << "Start time:171000 map:New York\r\n00000 spawn spawn:0 fuel:9000 delay:0 flightplan:CL\r\n08900 end\r\n";
  const std::string source = ReadFile(std::string(TARMIVO_TEST_DIR) + "/../assets/demo.txt");
  // Keeps the comparison below from passing on two empty strings.
  ASSERT_GT(source.size(), 1000u);
  EXPECT_EQ(std::string(BuiltInDemoLog()), source);

  TLogForm form;
  // Memo2 holds the demo from construction on, while Memo, the log of a shift, starts empty.
  EXPECT_EQ(form.Memo2, StringList::SplitLines(source));
  EXPECT_EQ(form.Memo2.front(), "Start time:171000 map:New York");
  // Skips the five digits of the stamp, so the test does not depend on the tick at which the demo
  // ends.
  EXPECT_EQ(form.Memo2.back().substr(5), " end");
  EXPECT_FALSE(form.DemoSource.empty()) << "messages about the demo name it";
  EXPECT_TRUE(form.Memo.empty());
}

// The storm's seed comes from the opening lines alone: the shift asks when it has
// written them, the replay when it has read the whole log; both must get the same
// seed, and another opening must give another sky.
TEST_F(ReplayTest, OpeningSeedHashesTheStartStormAndOpeningAircraftOnly) {
  const TStringList opening = {"Start time:639000 map:Denver", "00000 weather x:-120 y:500 d:6",
                               "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:LW",
                               "00000 spawn spawn:0 fuel:9000 delay:0 flightplan:SN"};
  form_.Memo = opening;
  const std::uint64_t seed = form_.OpeningSeed();

  struct TCase {
    const char* why;
    TStringList log;
    bool same;
  };
  // Both helpers change a copy, so opening stays intact for the next case.
  auto with = [&opening](std::vector<std::string> more) {
    TStringList log = opening;
    log.insert(log.end(), more.begin(), more.end());
    return log;
  };
  auto replaced = [&opening](size_t i, const std::string& line) {
    TStringList log = opening;
    log[i] = line;
    return log;
  };
  // The opening ends at the first line that is not a start, weather or spawn line. In the second
  // case a spawn also stamped 00000 follows a select and therefore does not count. The storm moved
  // from y 500 to 480 is one cell away, which must already change the seed.
  const TCase cases[] = {
      {"the whole log as a replay reads it", with({"00000 select a", "00000 up", "00002 spawn spawn:630 fuel:9000 "
                                                  "delay:0 flightplan:LW", "00017 issue", "06001 end"}), true},
      {"keys before the first tick", with({"00000 select b", "00000 spawn spawn:0 fuel:1 delay:0 flightplan:LW"}),
       true},
      {"another start time", replaced(0, "Start time:315000 map:Denver"), false},
      {"the storm elsewhere", replaced(1, "00000 weather x:-120 y:480 d:6"), false},
      {"another opening aircraft", replaced(3, "00000 spawn spawn:0 fuel:8000 delay:0 flightplan:SN"), false},
      {"one opening aircraft fewer", TStringList(opening.begin(), opening.end() - 1), false},
  };
  for (const TCase& c : cases) {
    form_.Memo = c.log;
    EXPECT_EQ(form_.OpeningSeed() == seed, c.same) << c.why;
  }
}

}  // namespace
