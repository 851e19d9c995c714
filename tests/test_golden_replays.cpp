// Every golden replay is played again in this build and must give the same game
// state every 100 ticks and the same end statistics as when it was recorded (by
// tools/make-golden.py). A mismatch names the first tick that differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/Game.h"
#include "frontend/headless/StateHash.h"
#include "platform/Random.h"
#include "base/StringList.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"
#include "support/Files.h"
#include "platform/DataFiles.h"

namespace {

const std::string kFolder = std::string(TARMIVO_TEST_DIR) + "/replays";
// The seed the hashes were recorded with (tools/make-golden.py replays with it).
constexpr std::uint64_t ReplaySeed = 1;

// The map is ordered by tick, so its last key is the last tick with a recorded hash. The
// statistics stay in file order.
struct TGolden {
  std::map<int, std::string> hashes;
  std::vector<std::pair<std::string, long>> stats;
};

// The first word of a line chooses the container: "hash 100 X" becomes hashes[100] = "X". The hash
// stays text and is compared as text. A file that cannot be opened gives an empty result, which
// the caller has to check for.
TGolden ReadGolden(const std::string& path) {
  TGolden g;
  std::ifstream in(path);
  std::string kind;
  for (std::string line; std::getline(in, line);) {
    std::istringstream ss(line);
    ss >> kind;
    if (kind == "hash") {
      int tick;
      std::string hash;
      ss >> tick >> hash;
      g.hashes[tick] = hash;
    } else if (kind == "stat") {
      std::string name;
      long value;
      ss >> name >> value;
      g.stats.emplace_back(name, value);
    }
  }
  return g;
}

// A folder that cannot be opened gives an empty list. The names are sorted because readdir
// promises no order, and the tests take theirs from this list.
std::vector<std::string> GoldenNames() {
  std::vector<std::string> names;
  if (DIR* d = opendir(kFolder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 7 && n.substr(n.size() - 7) == ".golden") names.push_back(n.substr(0, n.size() - 7));
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Sixteen lower-case digits padded with zeros, without "0x": 255 gives 00000000000000ff. The
// golden files are compared with this text, so another format would fail every replay.
std::string Hex(std::uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)v);
  return buf;
}

// A name that is not in the table gives -1, which cannot equal a recorded count of zero or more. A
// new statistic in the golden files therefore needs its entry here.
long Stat(const TRadar& r, const std::string& name) {
  const std::map<std::string, std::int32_t> all = {
      {"TicksPlayed", r.TicksPlayed},       {"ConflictTicks", r.ConflictTicks},
      {"Landings", r.Landings},             {"AirplanesEntered", r.AirplanesEntered},
      {"LateDepartureTicks", r.LateDepartureTicks}, {"ReroutingTicks", r.ReroutingTicks},
      {"LateArrivalTicks", r.LateArrivalTicks}, {"HandOffs", r.HandOffs},
      {"BadFuelExits", r.BadFuelExits},     {"BadDestExits", r.BadDestExits},
      {"BadAltExits", r.BadAltExits},       {"FuelCrashes", r.FuelCrashes},
      {"MountainCrashes", r.MountainCrashes}, {"WeatherLosses", r.WeatherLosses},
      {"Collisions", r.Collisions}};
  auto it = all.find(name);
  return it == all.end() ? -1 : it->second;
}

class GoldenReplay : public ::testing::TestWithParam<std::string> {};

}  // namespace

// The parameterised tests run on whatever files the folder holds, so a lost file would only make
// them fewer. The counts here turn that into a failure.
TEST(GoldenReplays, EveryMapAndLevelIsThere) {
  // Five maps at five levels, all reachable from the job offers, without a storm;
  // and storm shifts ("-Storm"), which pin the storm's own lightning.
  int plain = 0, storms = 0;
  for (const std::string& name : GoldenNames()) {
    const bool storm = name.size() > 6 && name.compare(name.size() - 6, 6, "-Storm") == 0;
    const TStringList log = Platform::ReadLines(kFolder + "/" + name + ".txt");
    const bool weather = std::any_of(log.begin(), log.end(),
                                     [](const std::string& l) { return l.find(" weather ") != std::string::npos; });
    // Checked both ways: a storm log must contain weather lines, and a plain one must not.
    EXPECT_EQ(weather, storm) << name;
    (storm ? storms : plain)++;
  }
  EXPECT_EQ(plain, 25);
  EXPECT_GE(storms, 3);
}

TEST_P(GoldenReplay, ReproducesTheRecordedShift) {
  const std::string base = kFolder + "/" + GetParam();
  const TGolden golden = ReadGolden(base + ".golden");
  ASSERT_FALSE(golden.hashes.empty());
  // A replay draws its call signs afresh, and the status line shows them.
  TGame game(nullptr, nullptr);
  // Seeded before the log is opened, so that nothing the replay draws can come ahead of the seed.
  game.Random().Seed(ReplaySeed);
  game.OpenReplay(base + ".txt");
  ASSERT_EQ(game.State(), gsDiskReplay) << "the log did not load";
  const TRadar* radar = game.GetRadar();
  ASSERT_NE(radar, nullptr);
  const int last = golden.hashes.rbegin()->first;
  for (int tick = 0; tick <= last; ++tick) {
    // Tick 0 is the state straight after opening, compared before the game moves.
    if (tick > 0) game.Tick();
    radar = game.GetRadar();
    ASSERT_NE(radar, nullptr);
    auto it = golden.hashes.find(tick);
    if (it != golden.hashes.end()) {
      ASSERT_EQ(Hex(RadarStateHash(*radar)), it->second) << "the game state first differs at tick " << tick;
    }
  }
  while (game.State() == gsDiskReplay) game.Tick();
  // The last hash may lie before the end of the shift, so the loop above first runs the replay
  // out; only then are the counters final.
  for (const auto& [name, value] : golden.stats) EXPECT_EQ(Stat(*game.GetRadar(), name), value) << name;
}

// The paint reads and never writes: the replay painted after every tick, after every
// seventh or never passes through the same states.
TEST_P(GoldenReplay, PaintingChangesNothing) {
  const std::string log = kFolder + "/" + GetParam() + ".txt";
  // Plays the whole log and returns one hash per step. The hash is taken after the painting and
  // before the next Tick, so a change made by Paint shows at once, and entry i is the state after
  // i ticks.
  auto play = [&](int period) {
    std::vector<std::uint64_t> hashes;
    TGame game(nullptr, nullptr);
    game.Random().Seed(ReplaySeed);
    TBitmap canvas(650, 560);
    game.OpenReplay(log);
    for (int tick = 1; game.State() == gsDiskReplay && game.GetRadar(); ++tick) {
      // Period 0 means never, and testing it first keeps it out of the remainder. Period 7 paints
      // at 7, 14, 21 and so on.
      if (period && tick % period == 0) game.Paint(10, 10, canvas);
      hashes.push_back(RadarStateHash(*game.GetRadar()));
      game.Tick();
    }
    return hashes;
  };
  const std::vector<std::uint64_t> every = play(1);
  // Without this, a log that failed to load would compare empty lists and pass.
  ASSERT_GT(every.size(), 1000u);
  for (int period : {7, 0}) {
    const std::vector<std::uint64_t> other = play(period);
    ASSERT_EQ(other.size(), every.size()) << "painted every " << period;
    for (size_t i = 0; i < every.size(); ++i)
      ASSERT_EQ(other[i], every[i]) << "painted every " << period << ": first differs at tick " << i;
  }
}

TEST_P(GoldenReplay, ALogReadAndWrittenBackIsTheSameText) {
  const std::string path = kFolder + "/" + GetParam() + ".txt";
  // Holds only while the logs on disk have the line ends that JoinCrLf writes, so an editor that
  // changes them breaks this test.
  EXPECT_EQ(StringList::JoinCrLf(Platform::ReadLines(path)), ReadFile(path));
}

INSTANTIATE_TEST_SUITE_P(AllMapsAndLevels, GoldenReplay, ::testing::ValuesIn(GoldenNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // hence X-Storm becomes X_Storm.
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });
