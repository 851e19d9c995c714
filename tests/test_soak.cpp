// The soak's own verdict: a shift it plays through every screen passes and leaves
// its replay, and a message box the game shows on the way fails the shift with the
// message's text. The shifts are cut short; tarmivo-soak plays whole ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/HeadlessGame.h"
#include "testkit/Soak.h"
#include "ui/Colours.h"

namespace {

namespace fs = std::filesystem;

class SoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetC64Colours();
    std::string pattern = (fs::temp_directory_path() / "tarmivo-soak-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    options_.Seed = 5;
    options_.Folder = folder_;
    options_.ShiftLength = 300;
    options_.AbortOneIn = 0;  // every shift runs to its evaluation
    options_.DemoOneIn = 0;
    options_.KeyEvery = 10;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  std::string folder_;
  TSoakOptions options_;
};

TEST_F(SoakTest, AShiftThroughEveryScreenPassesAndLeavesItsReplay) {
  THeadlessGame g(options_.Seed);
  const TSoakShift s = SoakShift(g, 0, options_);  // Atlanta Trainee: never a storm
  ASSERT_TRUE(s.Passed()) << (s.Failures.empty() ? "" : s.Failures[0]);
  EXPECT_EQ(s.Job.Map, "Atlanta");
  EXPECT_TRUE(s.Ended);
  EXPECT_EQ(s.Ticks, 301);
  EXPECT_GT(s.RandomKeys, 0);
  EXPECT_GE(s.Pauses, 1);
  EXPECT_EQ(s.SavedFile, "Atlanta0.txt");
  EXPECT_TRUE(fs::is_regular_file(folder_ + "/Replays/Atlanta0.txt"));
  EXPECT_EQ(s.DiskReplay, "to its end, same figures");
}

TEST_F(SoakTest, AMessageFromTheGameFailsTheShiftWithItsText) {
  // A file where the Replays folder belongs: saving the replay tells the player so.
  std::ofstream(folder_ + "/Replays") << "in the way";
  THeadlessGame g(options_.Seed);
  const TSoakShift s = SoakShift(g, 0, options_);
  EXPECT_FALSE(s.Passed());
  ASSERT_EQ(s.Messages.size(), 1u);
  EXPECT_NE(s.Messages[0].find("The replay was not saved"), std::string::npos) << s.Messages[0];
  bool named = false;
  for (const std::string& f : s.Failures) named = named || f == "message: " + s.Messages[0];
  EXPECT_TRUE(named);
}

}  // namespace
