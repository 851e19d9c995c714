#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "ui/Colours.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder for the settings file and starts from colours that
// belong to neither scheme, so a test sees whether anything was set at all.
class ColourScheme : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tarmivo_colours_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ini_ = dir_ / "Tarmivo.ini";
    SetSettingsPath(ini_.string());
    Scramble();
  }
  void TearDown() override {
    SetSettingsPath("./Tarmivo.ini");
    fs::remove_all(dir_);
  }
  static void Scramble() {
    ColourSchemeName = "none";
    for (size_t i = 0; i < ColourRoleCount; ++i) *ColourRoles()[i].Value = 0x123456;
  }
  static void ExpectScheme(bool atari) {
    for (size_t i = 0; i < ColourRoleCount; ++i) {
      const TColourRole& r = ColourRoles()[i];
      EXPECT_EQ(*r.Value, atari ? r.Atari : r.C64) << r.Key;
    }
  }
  // The written file with its ColorScheme line changed.
  void WriteWithScheme(const std::string& scheme, const std::string& extra = "") {
    WriteDefaultSettings();
    std::string text = ReadFile(ini_);
    const std::string line = "ColorScheme=C64";
    text.replace(text.find(line), line.size(), "ColorScheme=" + scheme);
    WriteFile(ini_, text + extra);
  }
  fs::path dir_, ini_;
};

}  // namespace

TEST(ColourRoles, TableMatchesTheNamedGlobals) {
  const TColourRole* roles = ColourRoles();
  EXPECT_STREQ(roles[0].Key, "ExitName");
  EXPECT_EQ(roles[0].Value, &Colour::ExitName);
  EXPECT_STREQ(roles[2].Key, "Yellow");
  EXPECT_EQ(roles[2].Value, &Colour::Yellow);
  EXPECT_STREQ(roles[39].Key, "Capitol");
  EXPECT_EQ(roles[39].Value, &Colour::Capitol);
  for (size_t i = 0; i < ColourRoleCount; ++i)
    for (size_t j = i + 1; j < ColourRoleCount; ++j) EXPECT_NE(roles[i].Value, roles[j].Value) << roles[i].Key;
}

TEST_F(ColourScheme, BuiltInSchemesSetEveryRoleAndTheName) {
  SetAtariColours();
  EXPECT_EQ(ColourSchemeName, "ATARI");
  ExpectScheme(true);
  EXPECT_EQ(Colour::RadarBackground, 0xFFA055u);
  EXPECT_EQ(Colour::AlertConflict, 0xFF0000u);
  SetC64Colours();
  EXPECT_EQ(ColourSchemeName, "C64");
  ExpectScheme(false);
  EXPECT_EQ(Colour::RadarBackground, 0xAE1B21u);
  EXPECT_EQ(Colour::Yellow, RGBColor(223, 246, 10));
}

// The settings file exactly as the game writes it.
const char* const DefaultSettings =
    "[Main]\r\n"
    "ColorScheme=C64\r\n"
    "\r\n"
    "[C64]\r\n"
    "ExitName=$0\r\n"
    "AirplaneID=$FFFFFF\r\n"
    "Yellow=$AF6DF\r\n"
    "Clock=$AF6DF\r\n"
    "ClockBackground=$AE1B21\r\n"
    "MainMenuBackground=$6F7470\r\n"
    "ScoreBackground=$6F7470\r\n"
    "ScoreLow=$AA0000\r\n"
    "ScoreHigh=$FFFFFF\r\n"
    "RouteDot=$AF6DF\r\n"
    "AirportName=$0\r\n"
    "AirportLandDot=$FF00\r\n"
    "AirportDepartDot=$FF\r\n"
    "AirportRunway=$AF6DF\r\n"
    "MountainWhite=$FFFFFF\r\n"
    "MountainGrey=$808080\r\n"
    "MountainBrown=$70\r\n"
    "IssueSelect=$FFFFFF\r\n"
    "Issue=$AF6DF\r\n"
    "RadarBackground=$AE1B21\r\n"
    "StatusBackground=$E21AB4\r\n"
    "StatusStaticText=$FFFFFF\r\n"
    "RadarDot=$E21AB4\r\n"
    "WeatherLightning=$FFFF\r\n"
    "WeatherBlack=$0\r\n"
    "Weather1=$222222\r\n"
    "Weather2=$707070\r\n"
    "VorTower=$AF6DF\r\n"
    "VorBlink=$AF6DF\r\n"
    "HeightBarWhite=$FFFFFF\r\n"
    "HeightBarGray=$0\r\n"
    "Selected=$FFFFFF\r\n"
    "AirplaneWhite=$EEEEEE\r\n"
    "AirplaneGray=$888888\r\n"
    "AlertConflict=$AF6DF\r\n"
    "AlertCrash=$AF6DF\r\n"
    "AirplaneSpawning=$A2A7A4\r\n"
    "RadarDishColor=$C6E630\r\n"
    "WhiteHouse=$FFFFFF\r\n"
    "Capitol=$FFFFFF\r\n"
    "\r\n"
    "[Atari]\r\n"
    "ExitName=$0\r\n"
    "AirplaneID=$FFFFFF\r\n"
    "Yellow=$4EB8FF\r\n"
    "Clock=$4EB8FF\r\n"
    "ClockBackground=$FF4A00\r\n"
    "MainMenuBackground=$6F7470\r\n"
    "ScoreBackground=$6F7470\r\n"
    "ScoreLow=$AA0000\r\n"
    "ScoreHigh=$FFFFFF\r\n"
    "RouteDot=$FFFFFF\r\n"
    "AirportName=$0\r\n"
    "AirportLandDot=$FF00\r\n"
    "AirportDepartDot=$FF\r\n"
    "AirportRunway=$0\r\n"
    "MountainWhite=$FFFFFF\r\n"
    "MountainGrey=$808080\r\n"
    "MountainBrown=$70\r\n"
    "IssueSelect=$FFFFFF\r\n"
    "Issue=$FFFF\r\n"
    "RadarBackground=$FFA055\r\n"
    "StatusBackground=$FF7F91\r\n"
    "StatusStaticText=$4EB8FF\r\n"
    "RadarDot=$0\r\n"
    "WeatherLightning=$FFFF\r\n"
    "WeatherBlack=$0\r\n"
    "Weather1=$222222\r\n"
    "Weather2=$707070\r\n"
    "VorTower=$4EB8FF\r\n"
    "VorBlink=$FFFF\r\n"
    "HeightBarWhite=$FFFFFF\r\n"
    "HeightBarGray=$62C9\r\n"
    "Selected=$FFFFFF\r\n"
    "AirplaneWhite=$EEEEEE\r\n"
    "AirplaneGray=$62C9\r\n"
    "AlertConflict=$FF0000\r\n"
    "AlertCrash=$FF\r\n"
    "AirplaneSpawning=$A2A7A4\r\n"
    "RadarDishColor=$0\r\n"
    "WhiteHouse=$FFFFFF\r\n"
    "Capitol=$FFFFFF\r\n";

TEST_F(ColourScheme, WrittenFileIsExactAndLeavesAtariColours) {
  WriteDefaultSettings();
  EXPECT_EQ(ColourSchemeName, "ATARI");
  ExpectScheme(true);

  const std::string text = ReadFile(ini_);
  EXPECT_EQ(text, DefaultSettings);
  const TStringList lines = StringList::SplitLines(text);
  ASSERT_EQ(lines.size(), 86u);
  EXPECT_EQ(lines[4], "ExitName=$0");
  EXPECT_EQ(lines[5], "AirplaneID=$FFFFFF");
  EXPECT_EQ(lines[6], "Yellow=$AF6DF");
  EXPECT_EQ(lines[45], "[Atari]");
}

TEST_F(ColourScheme, StartUpWithoutFileWritesItAndUsesC64) {
  InitColourScheme();
  EXPECT_EQ(ColourSchemeName, "C64");
  ExpectScheme(false);
  ASSERT_TRUE(fs::exists(ini_));
  const std::string first = ReadFile(ini_);
  EXPECT_EQ(first.substr(0, 30), "[Main]\r\nColorScheme=C64\r\n\r\n[C6");

  // Deleting the file and starting again recreates the same file; no temporary files
  // are left beside it.
  fs::remove(ini_);
  Scramble();
  InitColourScheme();
  EXPECT_EQ(ReadFile(ini_), first);
  ExpectScheme(false);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ColourScheme, StartUpKeepsAnExistingFile) {
  WriteWithScheme("ATARI");
  const std::string before = ReadFile(ini_);
  InitColourScheme();
  EXPECT_EQ(ColourSchemeName, "ATARI");
  ExpectScheme(true);
  EXPECT_EQ(ReadFile(ini_), before);
}

TEST_F(ColourScheme, StartUpInAnUnwritableLocationFallsBackToC64) {
  // File modes do not stop root; a parent that is a plain file stops everyone.
  const fs::path notAFolder = dir_ / "plain";
  WriteFile(notAFolder, "x");
  SetSettingsPath((notAFolder / "Tarmivo.ini").string());
  EXPECT_NO_THROW(InitColourScheme());
  EXPECT_EQ(ColourSchemeName, "C64");
  ExpectScheme(false);
  EXPECT_THROW(WriteDefaultSettings(), std::runtime_error);
}

TEST_F(ColourScheme, SchemeNameChoosesTheSection) {
  struct Case {
    const char* scheme;
    bool atariColours;
    const char* name;
  };
  const Case cases[] = {
      {"ATARI", true, "ATARI"},  // finds [Atari]: section names ignore case
      {"atari", true, "C64"},    // ... but only the exact spelling names the scheme
      {"Atari", true, "C64"},
      {"C64", false, "C64"},
      {"", false, "C64"},
      {"Missing", false, "C64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    WriteWithScheme(c.scheme);
    Scramble();
    LoadColourScheme();
    EXPECT_EQ(ColourSchemeName, c.name);
    ExpectScheme(c.atariColours);
  }
}

TEST_F(ColourScheme, NoUsableSectionGivesC64) {
  // No ColorScheme key at all.
  WriteFile(ini_, "[Main]\r\n[Atari]\r\nExitName=$FF\r\n");
  LoadColourScheme();
  EXPECT_EQ(ColourSchemeName, "C64");
  ExpectScheme(false);
  // A scheme section with a header but no keys does not count as a scheme, so the
  // screen does not turn all black.
  Scramble();
  WriteFile(ini_, "[Main]\nColorScheme=Night\n[Night]\n; nothing yet\n");
  LoadColourScheme();
  ExpectScheme(false);
}

TEST_F(ColourScheme, UserSectionIsTheWholeScheme) {
  // Night names only two roles, one of them in decimal, one unreadable; every other
  // role, Capitol among them, turns black instead of keeping a built-in colour.
  WriteWithScheme("Night", "\r\n[Night]\r\nYellow=255\r\nRadarBackground=$10\r\nClock=blue\r\nIssue=\r\n");
  LoadColourScheme();
  EXPECT_EQ(ColourSchemeName, "C64");
  EXPECT_EQ(Colour::Yellow, RGBColor(255, 0, 0));
  EXPECT_EQ(Colour::RadarBackground, 0x10u);
  EXPECT_EQ(Colour::Clock, 0u);
  EXPECT_EQ(Colour::Issue, 0u);
  EXPECT_EQ(Colour::Capitol, 0u);
  EXPECT_EQ(Colour::AirplaneID, 0u);
}

TEST_F(ColourScheme, SectionWithoutCapitolDrawsItBlack) {
  WriteDefaultSettings();
  std::string text = ReadFile(ini_);
  const std::string last = "Capitol=$FFFFFF\r\n";
  text.erase(text.rfind(last), last.size());  // from the Atari section
  text.replace(text.find("ColorScheme=C64"), 15, "ColorScheme=ATARI");
  WriteFile(ini_, text);
  LoadColourScheme();
  EXPECT_EQ(Colour::Capitol, 0u);
  EXPECT_EQ(Colour::WhiteHouse, 0xFFFFFFu);
  EXPECT_EQ(Colour::RadarBackground, 0xFFA055u);
}

TEST_F(ColourScheme, LoadWithoutFileChangesNothing) {
  LoadColourScheme();
  EXPECT_EQ(ColourSchemeName, "none");
  EXPECT_EQ(Colour::Capitol, 0x123456u);
  EXPECT_FALSE(fs::exists(ini_));
}

// The talk key is held by SDL's spelling of its name, whatever case the file uses; a
// name no key has, or a key the game plays with, leaves Tab and says so on its line.
TEST_F(ColourScheme, TalkKeyIsOneTheGameDoesNotPlayWith) {
  struct Case {
    const char* named;  // null: no TalkKey line
    const char* held;
    const char* problem;
  };
  const Case cases[] = {
      {nullptr, "Tab", ""},
      {"F5", "F5", ""},
      {"left ctrl", "Left Ctrl", ""},
      {"CAPSLOCK", "CapsLock", ""},
      {"Space", "Tab", "line 3: TalkKey=Space is a key the game plays with, so Tab talks"},
      {"b", "Tab", "line 3: TalkKey=b is a key the game plays with, so Tab talks"},
      {"F9", "Tab", "line 3: TalkKey=F9 is a key the game plays with, so Tab talks"},
      {"Left Shift", "Tab", "line 3: TalkKey=Left Shift is a key the game plays with, so Tab talks"},
      {"Keypad 5", "Tab", "line 3: TalkKey=Keypad 5 is a key the game plays with, so Tab talks"},
      {"Banana", "Tab", "line 3: TalkKey=Banana names no key, so Tab talks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named ? c.named : "(none)");
    WriteWithScheme(c.named ? std::string("C64\r\nTalkKey=") + c.named : "C64");
    LoadColourScheme();
    EXPECT_EQ(VoiceSettings().TalkKey, c.held);
    const std::string message = TakeSettingsMessage();
    if (*c.problem) EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    else EXPECT_EQ(message, "");
    ExpectScheme(false);
  }
  // After a problem of the colours', which the report's end speaks of.
  WriteWithScheme("Missing\r\nTalkKey=Return");
  LoadColourScheme();
  const std::string message = TakeSettingsMessage();
  EXPECT_NE(message.find("names no section of colours; the C64 colours are used. (1 more line with problems.)"),
            std::string::npos)
      << message;
}
