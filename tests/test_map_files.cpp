// Maps as files: the six built-in maps written out and read back must be the same
// maps (objects, flight plans, background, and every golden replay played on them);
// bad map files are refused with a line a map maker can act on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "frontend/headless/StateHash.h"
#include "game/Game.h"
#include "platform/Platform.h"
#include "support/Files.h"
#include "testkit/HeadlessGame.h"
#include "platform/Random.h"
#include "replay/ShiftLog.h"
#include "sim/Airport.h"
#include "sim/FlightPlan.h"
#include "sim/MapFile.h"
#include "sim/MapRegistry.h"
#include "sim/Radar.h"
#include "sim/Scenery.h"

namespace {

// Holds the NAME.txt logs and the NAME.golden results that belong to them.
const std::string kReplays = std::string(TARMIVO_TEST_DIR) + "/replays";

// Takes a built-in map the whole way round: description, text, and the description read from that
// text. A name with no description gives null, which callers must check. Problems in the reading
// are reported with EXPECT because ASSERT needs a function returning void, so the map is returned
// even then. If `text` is given, it receives the written file.
std::shared_ptr<const TMapData> ReadBack(const std::string& name, std::string* text = nullptr) {
  const std::optional<TMapData> described = DescribeBuiltInMap(name);
  if (!described) return nullptr;
  const std::string written = MapFile::Write(*described);
  if (text) *text = written;
  TMapReading reading = MapFile::Read(written);
  EXPECT_TRUE(reading.Playable()) << name << ":\n" << MapFile::FormatProblems(name, reading);
  // The map is moved out of the reading, so this has to come after the last use of `reading`.
  return std::make_shared<const TMapData>(std::move(reading.Map));
}

// Puts what must agree between two objects into one line of text. typeid gives the actual class
// behind the reference, so a different kind of object with the same name and place still differs.
// Its spelling depends on the compiler, which does no harm as both texts come from the same run.
std::string Describe(const TRoot& o) {
  std::string s = typeid(o).name();
  s += " " + o.Name + " " + std::to_string(o.Location.x) + "," + std::to_string(o.Location.y);
  if (auto* c = dynamic_cast<const TCity*>(&o)) s += " " + c->CityName;
  if (auto* a = dynamic_cast<const TAirport*>(&o))
    s += " " + a->AirportName + " " + std::to_string(a->ApproachPoint.x) + "," + std::to_string(a->ApproachPoint.y);
  return s;
}

// The two radars own separate objects, so the pointers in their plans can never be equal. Origin
// and Destination are therefore written as positions in the radar's own object list, which is why
// `r` must be the radar the plan belongs to.
std::string Describe(const TFlightPlan& p, const TRadar& r) {
  auto index = [&r](const TRoot* o) {
    for (size_t i = 0; i < r.Objects.size(); ++i)
      if (r.Objects[i].get() == o) return int(i);
    // An origin or destination that is not in the list, null included, shows as -1.
    return -1;
  };
  return p.Code + " " + std::to_string(p.InitialHeading) + " " + std::to_string(p.Hold) + " " +
         std::to_string(p.HoldDirection) + " " + std::to_string(p.RouteLength) + " " + std::to_string(index(p.Origin)) +
         " " + std::to_string(index(p.Destination));
}

class BuiltInMapFile : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Written out, read back and built: the same object list in the same order, the same
// flight-plan table, the same background to the pixel; and the text written again
// from what was read is the text read.
TEST_P(BuiltInMapFile, ReadsBackAsTheSameMap) {
  std::string text;
  const auto data = ReadBack(GetParam(), &text);
  ASSERT_TRUE(data);
  // Catches what the reader loses or the writer changes, even where the built map would not show
  // it.
  EXPECT_EQ(MapFile::Write(*data), text);
  const std::unique_ptr<TRadar> built = CreateMapByName(GetParam());
  const std::unique_ptr<TRadar> file = TFileMap::Create(data);
  EXPECT_EQ(file->MapName, built->MapName);
  // The sizes must stop the test when they differ, since the loop below indexes both lists with
  // one counter. The same holds for the flight plans and for the pictures further down.
  ASSERT_EQ(file->Objects.size(), built->Objects.size());
  for (size_t i = 0; i < built->Objects.size(); ++i)
    EXPECT_EQ(Describe(*file->Objects[i]), Describe(*built->Objects[i])) << "object " << i;
  ASSERT_EQ(file->FlightPlans.size(), built->FlightPlans.size());
  for (size_t i = 0; i < built->FlightPlans.size(); ++i)
    EXPECT_EQ(Describe(*file->FlightPlans[i], *file), Describe(*built->FlightPlans[i], *built)) << "plan " << i;
  const TBitmap& a = file->BackgroundPicture;
  const TBitmap& b = built->BackgroundPicture;
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  // Two empty pictures would agree without showing anything.
  ASSERT_GT(a.Width() * a.Height(), 0);
  // Differing pixels are counted, so a wrong background gives one failure with a number and not
  // one for each pixel.
  int differing = 0;
  for (int i = 0; i < a.Width() * a.Height(); ++i) differing += a.Pixels()[i] != b.Pixels()[i];
  EXPECT_EQ(differing, 0) << "background pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Six, BuiltInMapFile, ::testing::ValuesIn(BuiltInMapNames()),
                         [](const auto& info) {
                           std::string n = info.param;
                           // Test names may not contain spaces, so they are taken out of the map
                           // name.
                           n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                           return n;
                         });

namespace {

// Lists the recordings by their .golden files, without the ending and sorted, since readdir gives
// them in no fixed order.
std::vector<std::string> GoldenNames() {
  std::vector<std::string> names;
  if (DIR* d = opendir(kReplays.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() > 7 && n.substr(n.size() - 7) == ".golden") names.push_back(n.substr(0, n.size() - 7));
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class GoldenOnFileMap : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Every golden replay carried out on its map read back from a file: the state the
// golden file recorded every 100 ticks (the whole radar, hashed) and the end
// statistics, as the built-in map gives them.
TEST_P(GoldenOnFileMap, ReplaysAsOnTheBuiltInMap) {
  // This test drives the log and the radar itself, without a TGame, because the radar has to be
  // the one built from the file text.
  const std::string base = kReplays + "/" + GetParam();
  std::map<int, std::string> hashes;
  std::vector<std::pair<std::string, long>> stats;
  {
    std::ifstream in(base + ".golden");
    for (std::string line; std::getline(in, line);) {
      std::istringstream ss(line);
      std::string kind;
      ss >> kind;
      if (kind == "hash") {
        int tick;
        std::string hash;
        ss >> tick >> hash;
        hashes[tick] = hash;
      } else if (kind == "stat") {
        std::string name;
        long value;
        ss >> name >> value;
        stats.emplace_back(name, value);
      }
    }
  }
  // A golden file that is missing or has no hash lines ends the test here; the loop below relies
  // on there being a last hash.
  ASSERT_FALSE(hashes.empty());

  TLogForm log;
  log.LoadFile(base + ".txt");
  // This step has no radar to act on. It comes first because the map's name is taken from the log
  // after it, and no radar can be built until the map is known.
  log.ReplayStep(nullptr, 0);
  const auto data = ReadBack(log.LogMapName);
  ASSERT_TRUE(data) << log.LogMapName;
  const std::unique_ptr<TRadar> radar = TFileMap::Create(data);
  // Seeded as the golden files were recorded: a replay draws its call signs afresh.
  TRandom random;
  // The same number as ReplaySeed in test_golden_replays.cpp; the two must change together, as
  // both compare with the same recorded hashes.
  random.Seed(1);
  radar->UseRandom(random);
  radar->StartTimeOfDay = log.LogStartTime;
  // The opening order matters for the hash at tick 0: random source, start time, the log's entries
  // for tick 0, then the storm with the log's seed. All four are done before the first comparison.
  bool more = log.ReplayStep(radar.get(), 0);
  radar->StartStorm(log.OpeningSeed());
  // The log decides how long this runs. When ReplayStep reports that nothing more follows, the
  // tick just reached is still compared, and the next round leaves the loop.
  for (int tick = 0; more || tick <= hashes.rbegin()->first; ++tick) {
    if (tick > 0) {
      if (!more) break;
      radar->Tick();
      // The radar moves first, and then the log's entries for the tick it has reached are carried
      // out. The other way round, commands would act at a different tick from the recorded one.
      more = log.ReplayStep(radar.get(), radar->TicksPlayed);
    }
    const auto it = hashes.find(tick);
    if (it == hashes.end()) continue;
    char hex[32];
    std::snprintf(hex, sizeof hex, "%016llx", (unsigned long long)RadarStateHash(*radar));
    // Stops at the first difference, as the later states follow from this one and would only
    // repeat the failure.
    ASSERT_EQ(hex, it->second) << "the game state first differs at tick " << tick;
  }
  ASSERT_FALSE(log.ReplayFailed);
  const std::map<std::string, long> end = {
      {"TicksPlayed", radar->TicksPlayed},         {"ConflictTicks", radar->ConflictTicks},
      {"Landings", radar->Landings},               {"AirplanesEntered", radar->AirplanesEntered},
      {"LateDepartureTicks", radar->LateDepartureTicks}, {"ReroutingTicks", radar->ReroutingTicks},
      {"LateArrivalTicks", radar->LateArrivalTicks}, {"HandOffs", radar->HandOffs},
      {"BadFuelExits", radar->BadFuelExits},       {"BadDestExits", radar->BadDestExits},
      {"BadAltExits", radar->BadAltExits},         {"FuelCrashes", radar->FuelCrashes},
      {"MountainCrashes", radar->MountainCrashes}, {"WeatherLosses", radar->WeatherLosses},
      {"Collisions", radar->Collisions}};
  ASSERT_FALSE(stats.empty());
  for (const auto& [name, value] : stats) {
    // A statistic that is missing from the table fails by name here, before at() could throw.
    ASSERT_TRUE(end.count(name)) << name;
    EXPECT_EQ(end.at(name), value) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenOnFileMap, ::testing::ValuesIn(GoldenNames()),
                         [](const auto& info) {
                           std::string n = info.param;
                           // GoogleTest refuses hyphens in test names. Here they are removed, so
                           // two recordings must not differ in their hyphens alone.
                           n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                           return n;
                         });

namespace {

// A small playable map; each bad case below changes it in one way.
const std::string kGood =
    "map Riverton\n"                                          // 1
    "levels Trainee, Prime Time\n"                            // 2
    "mountain 3,3\n"                                          // 3
    "fix NOR 10,0\n"                                          // 4
    "fix SOU 10,20\n"                                         // 5
    "airport RIV plain at 10,10 approach 11,10 vor 16,10\n"   // 6
    "plan RN W\n"                                             // 7
    "plan NR S hold left\n"                                   // 8
    "plan NS S\n"                                             // 9
    "landmark radar-dish 17.5,4.5\n"                          // 10
    "route 10,0 10,8\n";                                      // 11

// Changes the first occurrence only. If `from` is not found, the test fails: otherwise an edit to
// kGood could leave a bad case testing the good map unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// What labels the case in a failure, Line is the line number the problem must carry, counted from
// 1, and Says is a part of the message, not the whole of it.
struct TBadMap {
  const char* What;
  std::string Text;
  int Line;
  const char* Says;
};

// Binary mode writes line ends and zero bytes exactly as they are in the string. A second call
// with the same name overwrites the first file.
std::string TempFile(const std::string& name, const std::string& content) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

}  // namespace

TEST(MapFileCheck, TheGoodMapIsPlayableAndBuilds) {
  const TMapReading r = MapFile::Read(kGood);
  ASSERT_TRUE(r.Playable()) << MapFile::FormatProblems("good", r);
  EXPECT_EQ(r.Map.Levels, (std::vector<std::string>{"Trainee", "Prime Time"}));
  const auto radar = TFileMap::Create(std::make_shared<const TMapData>(r.Map));
  EXPECT_EQ(radar->MapName, "Riverton");
  // Mountain, two fixes, the airport and its VOR, the dish: in that order.
  ASSERT_EQ(radar->Objects.size(), 6u);
  EXPECT_NE(dynamic_cast<TMountain*>(radar->Objects[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<TAirport*>(radar->Objects[3].get()), nullptr);
  // Plans and lookups use a place's first letter: R stands for RIV.
  EXPECT_EQ(radar->FindObject("R"), radar->Objects[3].get()) << "the airport's letter finds the airport";
  ASSERT_EQ(radar->FlightPlans.size(), 3u);
  // Plan 1 is "plan NR S hold left", the only one of the three with a hold.
  EXPECT_EQ(radar->FlightPlans[1]->Hold, 1);
  EXPECT_EQ(radar->FlightPlans[1]->HoldDirection, tdLeft);
  EXPECT_EQ(radar->FlightPlans[0]->InitialHeading, 6) << "W";
}

// Each bad file gives its problem at its line, through the file reader as the checker
// and the game use it; and the map is not playable.
TEST(MapFileCheck, BadMapsAreRefusedWithTheirLine) {
  // Starts from the good map and grows by comment lines until it is just over the limit, so its
  // size is the only thing wrong with it.
  std::string huge = kGood;
  while (huge.size() <= MapFile::MaxBytes) huge += "# a comment that makes the file far too large for a map\n";
  const std::vector<TBadMap> cases = {
      {"fix off the edge", Replace(kGood, "fix SOU 10,20", "fix SOU 10,19"), 5, "not on the edge of the scope"},
      {"two places, one letter", Replace(kGood, "fix SOU 10,20", "fix RAV 10,20"), 6,
       "has the letter R, as the exit fix RAV on line 5"},
      {"plan letter names nothing", Replace(kGood, "plan NS S", "plan NX S"), 9, "goes to X, but no exit fix"},
      {"approach not next to the airport", Replace(kGood, "approach 11,10", "approach 12,10"), 6,
       "approach cell 12,10 of RIV is not next to its airport"},
      {"route neither straight nor diagonal", Replace(kGood, "route 10,0 10,8", "route 10,0 12,8"), 11,
       "neither straight nor diagonal"},
      {"mountain on a fix", Replace(kGood, "mountain 3,3", "mountain 10,0"), 3, "stands on the exit fix NOR"},
      {"no exit fix", "map Nowhere\nairport RIV plain at 10,10 approach 11,10 vor 16,10\nplan RR W\n", 1,
       "no exit fix"},
      {"no name", Replace(kGood, "map Riverton\n", "\n"), 1, "has no name"},
      {"hold without a direction", Replace(kGood, "hold left", "hold"), 8, "holds without a direction"},
      {"unknown line", Replace(kGood, "route 10,0", "road 10,0"), 11, "\"road\" starts no line"},
      {"unknown level", Replace(kGood, "Prime Time", "Rush Hour"), 2, "\"Rush Hour\" is no job level"},
      {"truncated in a line", kGood.substr(0, kGood.find("approach")), 6, "write an airport as"},
      {"empty", "", 1, "the file is empty"},
      {"blank lines only", "\n \n\t\n", 1, "the file is empty"},
      {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + "\n", 1, "not text (0x7F)"},
      {"binary after a good start", kGood + std::string("\0\x01\x02", 3), 12, "not text (0x00)"},
      {"huge", huge, 1, "larger than 64 KiB"},
  };
  for (const TBadMap& c : cases) {
    SCOPED_TRACE(c.What);
    const TMapReading r = MapFile::ReadFile(TempFile("bad.map", c.Text));
    ASSERT_FALSE(r.Playable());
    const std::string said = MapFile::FormatProblems("bad.map", r);
    // The colon and blank after the number matter: "bad.map:1: " is not found in "bad.map:11: ".
    EXPECT_NE(said.find("bad.map:" + std::to_string(c.Line) + ": "), std::string::npos) << said;
    EXPECT_NE(said.find(c.Says), std::string::npos) << said;
  }
}

TEST(MapFileCheck, EveryProblemIsSaidInLineOrder) {
  std::string text = Replace(kGood, "fix SOU 10,20", "fix SOU 5,5");
  text = Replace(text, "route 10,0 10,8", "route 10,0 12,8");
  text = Replace(text, "mountain 3,3", "mountain 10,0");
  const TMapReading r = MapFile::Read(text);
  ASSERT_EQ(r.Problems.size(), 3u) << MapFile::FormatProblems("m", r);
  EXPECT_EQ(r.Problems[0].Line, 3);
  EXPECT_EQ(r.Problems[1].Line, 5);
  EXPECT_EQ(r.Problems[2].Line, 11);
}

TEST(MapFileCheck, AFolderOrAMissingFileIsAProblemNotACrash) {
  // The first path is the temporary folder itself, the second a file that does not exist.
  for (const std::string& path : {::testing::TempDir(), ::testing::TempDir() + "no-such.map"}) {
    const TMapReading r = MapFile::ReadFile(path);
    EXPECT_FALSE(r.Playable()) << path;
  }
}

namespace {

const std::string kShipped = std::string(TARMIVO_TEST_DIR) + "/../data/maps";

// Message boxes seen while it lives.
struct TMessages {
  std::vector<std::string> Texts;
  TMessages() {
    // The handler keeps a pointer to this object, so the object must stay where it is while it is
    // installed.
    Platform::SetMessageHandler([this](const std::string& m) { Texts.push_back(m); });
  }
  // Clears the handler and does not put an earlier one back, so the lives of two of these must not
  // overlap.
  ~TMessages() { Platform::SetMessageHandler(nullptr); }
};

// The maps folder beside the program is a folder of the test's own while it lives.
struct TMapsFolder {
  TTempFolder Folder;
  // Members are set up before the constructor's body runs, so this still gets the old program
  // folder.
  std::string Saved = Platform::ProgramFolder();
  TMapsFolder() { Platform::SetProgramFolder(Folder.String()); }
  ~TMapsFolder() { Platform::SetProgramFolder(Saved); }
  // Only gives the path. The test has to create the folder before it puts maps in.
  std::string Maps() const { return Folder.String() + "/Maps"; }
};

// Finds the menu line that ends with the level, as "Riverton - Trainee" does for "Trainee", and
// confirms it. If no line matches, the cursor stays where it was and that line is confirmed, so
// callers check the state afterwards. The size test comes first because the subtraction would wrap
// round on a shorter line.
void ChooseLevel(TGame& game, const std::string& level) {
  for (size_t i = 0; i < game.MenuLines.size(); ++i)
    if (game.MenuLines[i].size() >= level.size() &&
        game.MenuLines[i].compare(game.MenuLines[i].size() - level.size(), level.size(), level) == 0)
      game.MenuCursor = int(i);
  game.Confirm();
}

}  // namespace

// A free shift: the map's levels as job offers, a shift logged under the map's name,
// an evaluation that leaves the career as it was; then its log replays on the map
// found by name in the maps folder, and without that file the game names the map.
TEST(FreeShift, PlaysLogsAndReplaysWithoutTouchingTheCareer) {
  TMapsFolder folder;
  std::filesystem::create_directories(folder.Maps());
  WriteFile(folder.Maps() + "/riverton.map", kGood);
  WriteFile(folder.Maps() + "/notes.txt", "not a map");
  TMessages messages;
  std::vector<std::string> log;
  std::map<int, std::uint64_t> hashes;
  {
    TGame game(nullptr, nullptr);
    game.Random().Seed(11);
    game.SetState(gsMainMenu);
    // make_tuple copies the values, so this is the career as it stood before the free shift, to
    // compare with after the evaluation.
    const auto career = std::make_tuple(game.JobGrade, game.Rating, game.CareerTotal, game.Salary);
    game.KeyPress('m');
    ASSERT_TRUE(game.PickerShown());
    EXPECT_EQ(game.Picker()->Folder(), folder.Maps());
    ASSERT_EQ(game.Picker()->Entries().back(), "riverton.map");
    // notes.txt lies in the same folder to show that the picker leaves out files that are not
    // maps.
    EXPECT_EQ(std::count(game.Picker()->Entries().begin(), game.Picker()->Entries().end(), "notes.txt"), 0);
    game.AnswerPicker(folder.Maps() + "/riverton.map");
    ASSERT_EQ(game.State(), gsJobOffers);
    EXPECT_EQ(game.MenuLines, (std::vector<std::string>{"Riverton - Trainee", "Riverton - Prime Time"}));
    ChooseLevel(game, "Trainee");
    ASSERT_EQ(game.State(), gsShift);
    ASSERT_EQ(game.GetRadar()->MapName, "Riverton");
    // The log's first line carries the map's name, and the replay below has nothing else to find
    // the map by.
    EXPECT_EQ(game.Log().Memo[0], "Start time:66000 map:Riverton");
    // No clearance is given; the shift simply runs until the game ends it. A hash is kept at every
    // 500th tick.
    while (game.State() == gsShift) {
      game.Tick();
      if (game.GetRadar() && game.GetRadar()->TicksPlayed % 500 == 0)
        hashes[game.GetRadar()->TicksPlayed] = RadarStateHash(*game.GetRadar());
    }
    ASSERT_EQ(game.State(), gsShiftEnd);
    EXPECT_GT(game.GetRadar()->AirplanesEntered, 0);
    // Copied before Confirm moves the game on, and because the game itself is gone at the end of
    // this block.
    log.assign(game.Log().Memo.begin(), game.Log().Memo.end());
    game.Confirm();
    ASSERT_EQ(game.State(), gsEvaluation);
    EXPECT_EQ(std::make_tuple(game.JobGrade, game.Rating, game.CareerTotal, game.Salary), career);
    EXPECT_EQ(game.MenuLines.size(), 4u);
    EXPECT_EQ(game.MenuLines[0].substr(0, 2), "1)");
    game.Confirm();  // another free shift: the map's offers again
    EXPECT_EQ(game.State(), gsJobOffers);
    EXPECT_EQ(game.MenuLines.size(), 2u);
    game.Cancel();
    EXPECT_EQ(game.State(), gsMainMenu);
    // Going back to the main menu also lets go of the free map, so the next shift is not played on
    // it.
    EXPECT_EQ(game.FreeMap(), nullptr);
  }
  // More than three hashes mean that at least three are compared below, where one may be missing.
  ASSERT_GT(hashes.size(), 3u);
  const std::string saved = folder.Folder.String() + "/shift.txt";
  std::string text;
  for (const std::string& l : log) text += l + "\r\n";
  WriteFile(saved, text);
  {
    TGame game(nullptr, nullptr);
    // A different seed from the 11 of the played shift, so equal states must come from the log and
    // not from equal random numbers.
    game.Random().Seed(12);
    game.OpenReplay(saved);
    ASSERT_EQ(game.State(), gsDiskReplay);
    ASSERT_NE(game.GetRadar(), nullptr);
    EXPECT_EQ(game.GetRadar()->MapName, "Riverton");
    size_t compared = 0;
    while (game.State() == gsDiskReplay) {
      game.Tick();
      if (!game.GetRadar()) break;
      const auto it = hashes.find(game.GetRadar()->TicksPlayed);
      if (it != hashes.end() && game.State() == gsDiskReplay) {
        ASSERT_EQ(RadarStateHash(*game.GetRadar()), it->second) << "tick " << it->first;
        ++compared;
      }
    }
    // The last hash may have been taken on the very tick that ended the shift. The replay has then
    // left gsDiskReplay and that one is not compared, so one fewer is allowed.
    EXPECT_GE(compared, hashes.size() - 1);
  }
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages.Texts.empty()) << messages.Texts.front();
  // From here on the log names a map that is no longer in the folder.
  std::filesystem::remove(folder.Maps() + "/riverton.map");
  {
    TGame game(nullptr, nullptr);
    game.OpenReplay(saved);
    EXPECT_EQ(game.GetRadar(), nullptr);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_NE(messages.Texts[0].find("\"Riverton\""), std::string::npos) << messages.Texts[0];
    // Ticking without a radar must do no harm, and Cancel must still lead back to the menu.
    for (int i = 0; i < 5; ++i) game.Tick();
    game.Cancel();
    EXPECT_EQ(game.State(), gsMainMenu);
  }
}

// A map file the checker refuses is never played: the message says why, at its line,
// and the main menu stays; so does a map named like a built-in one, or with no level.
TEST(FreeShift, RefusesMapsItCannotPlay) {
  TTempFolder folder;
  const struct {
    const char* What;
    std::string Text;
    const char* Says;
  } cases[] = {
      {"a bad line", Replace(kGood, "route 10,0 10,8", "route 10,0 12,8"), "riverton.map:11: the route line"},
      {"binary", std::string("\0\x01\x02garbage", 10), "not text"},
      {"empty", "", "the file is empty"},
      {"a built-in name", Replace(kGood, "map Riverton", "map Denver"), "one of the game's own maps"},
      {"no level", Replace(kGood, "levels Trainee, Prime Time\n", ""), "offers no job level"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string path = folder.String() + "/riverton.map";
    WriteFile(path, c.Text);
    // Made afresh for each case, so the count of one message below belongs to this map alone. It
    // is declared before the game and therefore outlives it.
    TMessages messages;
    TGame game(nullptr, nullptr);
    game.OpenMap(path);
    EXPECT_EQ(game.State(), gsMainMenu);
    EXPECT_EQ(game.FreeMap(), nullptr);
    // One box for each refused file, whichever check refused it.
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_NE(messages.Texts[0].find(c.Says), std::string::npos) << messages.Texts[0];
  }
}

namespace {

class ShippedMap : public ::testing::TestWithParam<std::string> {};

}  // namespace

// The maps that come with the game pass the checker and the autopilot plays each
// through a whole Prime Time shift.
TEST_P(ShippedMap, TheAutopilotPlaysAPrimeTimeShift) {
  const std::string path = kShipped + "/" + GetParam() + ".map";
  // Read here first so that a refusal prints the checker's own lines; OpenMap below is then given
  // the same path.
  const TMapReading reading = MapFile::ReadFile(path);
  ASSERT_TRUE(reading.Playable()) << MapFile::FormatProblems(path, reading);
  EXPECT_EQ(reading.Map.Levels.size(), 5u) << "every job level";
  EXPECT_GE(reading.Map.Airports.size(), 2u);
  THeadlessGame g(2026, false);
  g.Game().OpenMap(path);
  ASSERT_EQ(g.Game().State(), gsJobOffers);
  ChooseLevel(g.Game(), "Prime Time");
  ASSERT_EQ(g.Game().State(), gsShift);
  // The controller gives the clearances while the shift runs. A run that stops before the shift is
  // over fails at the next line.
  const TShiftRun run = RunShift(g, false, ShiftController());
  ASSERT_TRUE(run.Ended);
  const TGame& game = g.Game();
  const TRadar& r = *game.GetRadar();
  // Printed for the reader and not checked. It comes before the expectations, so the numbers are
  // there when one of them fails.
  std::printf("%s, Prime Time, seed 2026: %d aircraft entered, %d landings, %d hand-offs, %d completions, "
              "%d crashes (%d collisions, %d mountain, %d fuel), %d bad exits, %d conflict minutes\n",
              GetParam().c_str(), r.AirplanesEntered, r.Landings, r.HandOffs, game.FlightCompletions, game.Crashes,
              r.Collisions, r.MountainCrashes, r.FuelCrashes, game.BadExits, game.ConflictMinutes);
  // The result belongs to this seed and these maps: a change to the simulation, the autopilot or a
  // map file can move it. More than 20 means 21 at least.
  EXPECT_GT(game.FlightCompletions, 20);
  EXPECT_EQ(game.Crashes, 0);
  EXPECT_EQ(g.Messages(), 0);
}

// A new map in data/maps is not picked up by itself; its file name without ".map" has to be added
// here.
INSTANTIATE_TEST_SUITE_P(Data, ShippedMap, ::testing::Values("seattle", "chicago"));
