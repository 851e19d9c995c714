// The measuring tools' way into the game: picking a job by its map and level, running
// a shift to its end, and the tarmivo-bench report when the job does not exist.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/Game.h"
#include "testkit/BenchShift.h"
#include "testkit/HeadlessGame.h"
#include "sim/Radar.h"
#include "ui/Colours.h"

namespace {

struct TJobCase {
  const char* Map;
  const char* Level;
  const char* MapName;      // the radar's map, "" when no job matches
  std::uint32_t JobGrade;   // the lowest grade that offers the job
  std::int32_t StartTime;
};

class StartJobTest : public ::testing::TestWithParam<TJobCase> {
 protected:
  void SetUp() override { SetC64Colours(); }
};

TEST_P(StartJobTest, FindsTheJobAtTheLowestGradeThatOffersIt) {
  const TJobCase& c = GetParam();
  THeadlessGame g(7, false);
  std::string why;
  const bool started = StartJob(g.Game(), c.Map, c.Level, &why);
  if (!*c.MapName) {
    EXPECT_FALSE(started);
    EXPECT_FALSE(why.empty());
    EXPECT_NE(g.Game().State(), gsShift);
    return;
  }
  ASSERT_TRUE(started) << why;
  EXPECT_EQ(g.Game().State(), gsShift);
  ASSERT_NE(g.Game().GetRadar(), nullptr);
  EXPECT_EQ(g.Game().GetRadar()->MapName, c.MapName);
  EXPECT_EQ(g.Game().JobGrade, c.JobGrade);
  EXPECT_EQ(g.Game().GetRadar()->StartTimeOfDay, c.StartTime);
}

INSTANTIATE_TEST_SUITE_P(Jobs, StartJobTest,
                         ::testing::Values(TJobCase{"New York", "Prime Time", "New York", 13, 639000},
                                           TJobCase{"NEWYORK", "prime-time", "New York", 13, 639000},
                                           TJobCase{"atlanta", "Trainee", "Atlanta", 7, 66000},
                                           TJobCase{"Dallas", "primetime", "Dallas", 11, 639000},
                                           TJobCase{"denver", "graveyard", "Denver", 9, 174000},
                                           TJobCase{"Washington", "Morning", "Washington", 11, 315000},
                                           // London is never offered; nor is a job without a map.
                                           TJobCase{"London", "Trainee", "", 0, 0},
                                           TJobCase{"", "Trainee", "", 0, 0},
                                           TJobCase{"Atlanta", "Lunch", "", 0, 0}));

TEST(StartJob, OnlyFromTheTitleOrTheMainMenu) {
  SetC64Colours();
  THeadlessGame g(7, false);
  ASSERT_TRUE(StartJob(g.Game(), "Atlanta", "Trainee"));
  std::string why;
  EXPECT_FALSE(StartJob(g.Game(), "Atlanta", "Trainee", &why));  // a shift is on
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(g.Game().State(), gsShift);
}

TEST(RunShift, PlaysTheShiftToItsEndOrStopsAtTheLimit) {
  SetC64Colours();
  THeadlessGame g(7, false);
  ASSERT_TRUE(StartJob(g.Game(), "Atlanta", "Trainee"));
  const TShiftRun early = RunShift(g, false, nullptr, 100);
  EXPECT_FALSE(early.Ended);
  EXPECT_EQ(early.Events, 100);
  EXPECT_EQ(early.Ticks, 100);
  const TShiftRun rest = RunShift(g, false);
  EXPECT_TRUE(rest.Ended);
  EXPECT_EQ(rest.Ticks, 6001);  // a Trainee shift is 6000 ticks; the next one ends it
  EXPECT_EQ(g.Game().State(), gsShiftEnd);
}

TEST(RunShift, TheControllerPlaysBetweenTickAndPaint) {
  SetC64Colours();
  THeadlessGame g(7, false);
  ASSERT_TRUE(StartJob(g.Game(), "Atlanta", "Trainee"));
  int calls = 0;
  std::int32_t lastTick = -1;
  const TShiftRun run = RunShift(
      g, true,
      [&](TGame& game) {
        ++calls;
        lastTick = game.GetRadar()->TicksPlayed;
      },
      50);
  EXPECT_EQ(calls, 50);
  EXPECT_EQ(lastTick, 50);  // it sees the radar after the tick it follows
  EXPECT_EQ(run.Ticks, 50);
}

TEST(BenchShift, AJobNoGradeOffersIsAnError) {
  SetC64Colours();
  std::ostringstream out, err;
  EXPECT_EQ(RunBenchShift("London", "Prime Time", 1, out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("tarmivo-bench"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("London"), std::string::npos) << err.str();
}

}  // namespace
