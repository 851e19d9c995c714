// A shift with a storm replays exactly: the instant replay, the replay of its saved
// log and the report end with the shift's own fifteen statistics, storm losses
// included. The storm strikes from its own generator, seeded from the log's opening
// lines, so neither the game's generator nor the paints change where it strikes.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/Game.h"
#include "sim/Weather.h"
#include "base/StringList.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"
#include "report/Report.h"
#include "testkit/HeadlessGame.h"

namespace fs = std::filesystem;

namespace {

using TFigures = std::array<std::int32_t, 15>;

TFigures Figures(const TShiftStatistics& s) {
  return {s.TicksPlayed,  s.ConflictTicks, s.Landings,    s.AirplanesEntered, s.LateDepartureTicks,
          s.ReroutingTicks, s.LateArrivalTicks, s.HandOffs, s.BadFuelExits,   s.BadDestExits,
          s.BadAltExits,  s.FuelCrashes,   s.MountainCrashes, s.WeatherLosses, s.Collisions};
}

// Runs the replay that is on to its end, painting (as the window does) or not.
void RunReplay(THeadlessGame& g, bool paint) {
  TGame& game = g.Game();
  for (int events = 0; events < 20000; ++events) {
    const std::uint8_t s = game.State();
    if (s != gsInstantReplay && s != gsDiskReplay) return;
    g.Tick(paint);
  }
  ADD_FAILURE() << "the replay does not end";
}

class StormReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarmivo-storm-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// Storm shifts of several maps and levels: some left to themselves (the storm takes
// aircraft), some flown by the autopilot. Each shift is played one way (painted or
// not) and replayed the other, under other seeds of the game's generator.
TEST_F(StormReplay, InstantDiskAndReportReplaysEndWithTheShiftsFigures) {
  struct TCase {
    const char* map;
    const char* level;
    unsigned long long seed;
    bool autopilot;
    bool paintShift;
  };
  const TCase cases[] = {
      {"Atlanta", "Prime Time", 9, false, false},   {"Denver", "Prime Time", 3, false, true},
      {"New York", "Afternoon", 21, false, false},  {"Dallas", "Prime Time", 4, true, true},
      {"Washington", "Morning", 7, true, false},
  };
  int storms = 0, losses = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.map) + " " + c.level + " seed " + std::to_string(c.seed));
    // Look for the first seed from c.seed on whose shift has a storm.
    std::unique_ptr<THeadlessGame> g;
    unsigned long long seed = c.seed;
    for (;; ++seed) {
      ASSERT_LT(seed, c.seed + 40) << "no storm";
      g.reset();
      g = std::make_unique<THeadlessGame>(seed, false);
      std::string why;
      ASSERT_TRUE(StartJob(g->Game(), c.map, c.level, &why)) << why;
      if (g->Game().GetRadar()->Storm) break;
    }
    ++storms;
    TGame& game = g->Game();
    const TShiftRun run = RunShift(*g, c.paintShift, c.autopilot ? ShiftController() : TShiftController());
    ASSERT_TRUE(run.Ended);
    const TFigures shift = Figures(game.GetRadar()->Statistics());
    losses += game.GetRadar()->WeatherLosses;
    const TStringList log = game.Log().Memo;

    // The instant replay from the evaluation ("instant replay" is the item before
    // the last but one).
    game.Confirm();
    ASSERT_EQ(game.State(), gsEvaluation);
    g->Paint();
    game.MenuCursor = game.GameOver ? 1 : 2;
    game.Confirm();
    ASSERT_EQ(game.State(), gsInstantReplay);
    RunReplay(*g, !c.paintShift);
    EXPECT_EQ(Figures(game.GetRadar()->Statistics()), shift) << "instant replay";

    // The log as a replay file, loaded again by a game started afresh with another
    // seed.
    const fs::path file = dir_ / "storm.txt";
    std::ofstream(file, std::ios::binary) << StringList::JoinCrLf(log);
    g->Restart(seed + 1000);
    g->Game().OpenReplay(file.string());
    ASSERT_EQ(g->Game().State(), gsDiskReplay);
    EXPECT_EQ(g->Game().Log().Memo, log) << "the log comes back line for line";
    RunReplay(*g, !c.paintShift);
    EXPECT_EQ(Figures(g->Game().GetRadar()->Statistics()), shift) << "disk replay";
    fs::remove(file);

    const TShiftReport report = BuildShiftReport(log, "storm.txt");
    EXPECT_EQ(Figures(report.Stats), shift) << "report";
    EXPECT_TRUE(report.Storm);
  }
  EXPECT_EQ(storms, int(std::size(cases)));
  EXPECT_GT(losses, 0) << "the cases are worth their time only if the storm takes aircraft";
}

}  // namespace
