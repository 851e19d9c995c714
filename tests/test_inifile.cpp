/*
 * Checks how settings text is parsed, looked up, converted to numbers and written out again, first
 * in memory and then on disk. Most tests turn a literal text into a TIniFile with Parse and query
 * it; the writing tests go the other way through ToText and parse the result again, which must
 * give the same text. The disk tests go through the Platform read and write calls. They share a
 * fixture that gives each test an empty folder, so they can count the entries a save leaves
 * behind.
 */
#include "base/IniFile.h"
#include "support/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include "platform/DataFiles.h"

namespace fs = std::filesystem;

namespace {

TIniFile Parse(const std::string& text) {
  TIniFile ini;
  ini.LoadFromText(text);
  return ini;
}

class IniFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("tarmivo_ini_" + std::to_string(getpid()));
    // A run that was killed never reached TearDown, and its process number can come round again,
    // so leftovers are cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

}  // namespace

TEST(IniFile, NamesMatchWithoutRegardToCaseAndLineEndsMayBeMixed) {
  const TIniFile ini = Parse("[Main]\r\nColorScheme=C64\n\n[Atari]\r\n  ExitName = $FF \r\nEmpty=\r\n");
  EXPECT_EQ(ini.ReadString("main", "COLORSCHEME", "?"), "C64");
  EXPECT_EQ(ini.ReadString("ATARI", "exitname", "?"), "$FF");  // blanks around names and values go
  EXPECT_TRUE(ini.ValueExists("atari", "Empty"));
  // A key with nothing after the '=' exists, so it gives the empty string and not the default.
  EXPECT_EQ(ini.ReadString("Atari", "Empty", "?"), "");
  EXPECT_FALSE(ini.ValueExists("Atari", "Missing"));
  EXPECT_EQ(ini.ReadString("Atari", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Nowhere", "ExitName", "dflt"), "dflt");
  EXPECT_TRUE(ini.SectionExists("aTaRi"));
  EXPECT_FALSE(ini.SectionExists("C64"));
}

TEST(IniFile, OddLinesAreSkippedAndFirstValueWins) {
  const TIniFile ini = Parse(
      "orphan=1\n"           // before any section
      "[S]\n"
      "; comment=2\n"
      "# comment=3\n"
      "no equals sign\n"
      "k=first\n"
      "K=second\n"
      "[Bare]\n"             // a header with no keys
      "[s]\n"
      "other=x=y\n"          // only the first '=' splits
      "[Unclosed\n"
      "u=1\n");
  // A key ahead of the first header is dropped, not filed under a section without a name.
  EXPECT_FALSE(ini.SectionExists(""));
  EXPECT_FALSE(ini.ValueExists("S", "; comment"));
  EXPECT_FALSE(ini.ValueExists("S", "# comment"));
  // k and K are one key, and in reading the first value stays. WriteString does the opposite and
  // replaces it.
  EXPECT_EQ(ini.ReadString("S", "k", ""), "first");
  EXPECT_EQ(ini.ReadString("S", "other", ""), "x=y");  // a repeated section is the same section
  // A section counts as existing only once it holds a key.
  EXPECT_FALSE(ini.SectionExists("Bare"));
  EXPECT_EQ(ini.ReadString("Unclosed", "u", ""), "1");
}

// Hex is taken as a 32-bit pattern, so $FFFFFFFF is -1, while $100000000 needs a 33rd bit and is
// refused. Decimal must fit the signed range, and a sign goes with decimal only.
TEST(IniFile, ParseIntegerTakesDecimalAndDollarHexOnly) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"255", true, 255},
      {" 42 ", true, 42},
      {"-7", true, -7},
      {"+7", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$0", true, 0},
      {"$AF6DF", true, 0xAF6DF},
      {"$af6df", true, 0xAF6DF},
      {"$0000000000FF", true, 0xFF},  // leading zeros do not overflow
      {"$FFFFFFFF", true, -1},
      {"", false, 0},
      {"   ", false, 0},
      {"$", false, 0},
      {"-", false, 0},
      {"$100000000", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
      {"0x1F", false, 0},
      {"12abc", false, 0},
      {"1 2", false, 0},
      {"$G1", false, 0},
      {"-$1", false, 0},
  };
  for (const Case& c : cases) {
    std::int32_t v = 12345;
    EXPECT_EQ(TIniFile::ParseInteger(c.text, v), c.ok) << '"' << c.text << '"';
    // After a refusal the content of v is left open; only the return value is checked.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(IniFile, ReadIntegerFallsBackToDefault) {
  const TIniFile ini = Parse("[S]\nhex=$FF00\ndec=255\nbad=red\nempty=\n");
  EXPECT_EQ(ini.ReadInteger("s", "HEX", -1), 0xFF00);
  EXPECT_EQ(ini.ReadInteger("S", "dec", -1), 255);
  EXPECT_EQ(ini.ReadInteger("S", "bad", -1), -1);
  // Unlike ReadString, an empty value falls back to the default here, as it is no number.
  EXPECT_EQ(ini.ReadInteger("S", "empty", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "missing", -1), -1);
}

TEST(IniFile, WriteKeepsOrderReplacesValuesAndRoundTrips) {
  TIniFile ini;
  ini.WriteString("Main", "ColorScheme", "C64");
  ini.WriteString("C64", "A", "$1");
  ini.WriteString("C64", "B", "$2");
  ini.WriteString("main", "colorscheme", "ATARI");  // same key, other case: replaced in place
  EXPECT_EQ(ini.ToText(), "[Main]\r\nColorScheme=ATARI\r\n\r\n[C64]\r\nA=$1\r\nB=$2\r\n");
  const TIniFile again = Parse(ini.ToText());
  EXPECT_EQ(again.ToText(), ini.ToText());
  // These would not survive being read back: key "k=v" with value "x" would be written as k=v=x
  // and read as key k with value "v=x".
  EXPECT_THROW(ini.WriteString("S", "k=v", "x"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("S", "k", "line\r\nbreak"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("S]", "k", "x"), std::invalid_argument);
}

TEST(IniFile, GarbageNeverCrashes) {
  // Random bytes weighted towards the characters the parser looks at.
  std::mt19937 rng(7);
  const char alphabet[] = "[]=;#\r\n \t$aZ0\xEF\xBB\xBF";
  for (int round = 0; round < 2000; ++round) {
    std::string text(rng() % 64, '\0');
    // About one character in four is any byte, the rest come from the alphabet without its closing
    // zero. The generator has a fixed seed, so a failing text comes up again in the next run.
    for (char& c : text) c = (rng() % 4 == 0) ? char(rng()) : alphabet[rng() % (sizeof alphabet - 1)];
    const TIniFile ini = Parse(text);
    // Whatever it made of the input, writing it out and reading it back agrees.
    EXPECT_EQ(Parse(ini.ToText()).ToText(), ini.ToText()) << testing::PrintToString(text);
  }
}

TEST_F(IniFileOnDisk, MissingOrUnreadableFileIsEmpty) {
  EXPECT_FALSE(Platform::ReadIniFile((dir_ / "none.ini").string()).SectionExists("Main"));
  EXPECT_FALSE(Platform::ReadIniFile(dir_.string()).SectionExists("Main"));  // a folder, not a file
}

TEST_F(IniFileOnDisk, SaveReplacesTheFileAndLeavesNoTemporaryBehind) {
  const fs::path file = dir_ / "x.ini";
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before it is read.
  std::ofstream(file) << "[Old]\nk=1\n";
  TIniFile ini = Platform::ReadIniFile(file.string());
  EXPECT_EQ(ini.ReadInteger("old", "K", 0), 1);
  ini.WriteString("New", "k", "2");
  Platform::WriteIniFile(ini, file.string());
  EXPECT_EQ(ReadFile(file), "[Old]\r\nk=1\r\n\r\n[New]\r\nk=2\r\n");
  // One entry is x.ini itself; a temporary file left over would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(IniFileOnDisk, UnwritableLocationThrowsAndLeavesNothing) {
  // Running as root, file modes are no obstacle; a parent that is a file is.
  const fs::path notAFolder = dir_ / "plain";
  std::ofstream(notAFolder) << "x";
  TIniFile ini;
  ini.WriteString("S", "k", "v");
  EXPECT_THROW(Platform::WriteIniFile(ini, (notAFolder / "x.ini").string()), std::runtime_error);
  EXPECT_THROW(Platform::WriteIniFile(ini, ""), std::runtime_error);

  // A folder standing where the file should be: the rename fails, the folder stays and
  // the temporary file is cleaned up.
  const fs::path folder = dir_ / "taken.ini";
  fs::create_directory(folder);
  EXPECT_THROW(Platform::WriteIniFile(ini, folder.string()), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(folder));
  // The two entries are "plain" and "taken.ini", both made by the test.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}
