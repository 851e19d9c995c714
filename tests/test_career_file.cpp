/*
 * Checks that a career saved from the evaluation screen loads again from the main menu, and that a
 * missing or damaged file leaves the game as it was. The fixture points the settings path at a
 * fresh folder and the career path follows from it, so saving and loading meet in one file there.
 * Saves go through the game's own keys or straight through SaveCareer; a load is the L key at the
 * main menu, after which the tests look at the state, the career fields and the collected
 * messages.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "sim/Radar.h"
#include "ui/Colours.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

// The settings file, and so the career file, in a folder of its own; message boxes
// are collected.
class CareerFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so the template has to be a writable array.
    char templ[] = "/tmp/tarmivo-career-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    SetSettingsPath((dir_ / "Tarmivo.ini").string());
    // The handler holds the fixture's address, so TearDown has to take it away before the fixture
    // is destroyed.
    Platform::SetMessageHandler([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override {
    Platform::SetMessageHandler(nullptr);
    // The settings path outlives the fixture, so it is moved off the folder that is about to be
    // deleted.
    SetSettingsPath("./Tarmivo.ini");
    fs::remove_all(dir_);
  }

  // Spelled out here instead of asking TGame::CareerPath, so a wrong path in the game shows up as
  // a file that is not found.
  fs::path CareerFilePath() const { return dir_ / "Tarmivo.career"; }

  // Plays one clean shift at the skill level and saves the career from the
  // evaluation's "2) save career".
  void PlayAndSave(TGame& g, char skill) {
    // A fixed seed keeps the random choices of the shift the same from run to run.
    g.Random().Seed(99);
    g.SetState(gsMainMenu);
    g.KeyPress(skill);
    g.Confirm();
    ASSERT_EQ(g.State(), gsShift);
    // The end is set directly and no tick runs before it, so nothing can go wrong in the shift and
    // it counts as clean.
    g.SetState(gsShiftEnd);
    g.Confirm();
    ASSERT_EQ(g.State(), gsEvaluation);
    TBitmap window(650, 560);
    g.Paint(10, 10, window);
    // One step down leads from the first entry to the save entry. A failed ASSERT above leaves
    // this helper but not the calling test, which runs on.
    g.ArrowDown();
    g.Confirm();
    EXPECT_EQ(g.State(), gsEvaluation);  // the screen stays
  }

  fs::path dir_;
  std::vector<std::string> messages_;
};

// The career file takes the folder of the settings file. A bare name gives "./", and a file in the
// root keeps its single slash.
TEST_F(CareerFile, PathSitsBesideTheSettingsFile) {
  EXPECT_EQ(TGame::CareerPath(), (dir_ / "Tarmivo.career").string());
  SetSettingsPath("Tarmivo.ini");
  EXPECT_EQ(TGame::CareerPath(), "./Tarmivo.career");
  SetSettingsPath("/Tarmivo.ini");
  EXPECT_EQ(TGame::CareerPath(), "/Tarmivo.career");
}

TEST_F(CareerFile, SavedCareerLoadsIntoTheJobOffersOfItsRating) {
  TGame first(nullptr, nullptr);
  PlayAndSave(first, '2');  // GS 8, promoted to 9 by the clean shift
  ASSERT_TRUE(first.Promoted);
  EXPECT_EQ(first.Rating, 9);
  // A clean shift pays a tenth of the salary, here 1800 from the 18000 of GS 8.
  EXPECT_EQ(first.CareerTotal, 1800);
  EXPECT_TRUE(messages_.empty());
  const std::string text = ReadFile(CareerFilePath());
  EXPECT_NE(text.find("[Career]"), std::string::npos) << text;
  EXPECT_NE(text.find("Rating=9"), std::string::npos) << text;
  EXPECT_NE(text.find("CareerTotal=1800"), std::string::npos) << text;
  // The salary of the rating reached, which the next offers pay, not the one just
  // earned at GS 8.
  EXPECT_NE(text.find("Salary=24000"), std::string::npos) << text;
  // Written through a temporary file that does not stay behind.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Tarmivo.career"});

  TGame second(nullptr, nullptr);
  second.SetState(gsMainMenu);
  second.KeyPress('l');
  ASSERT_EQ(second.State(), gsJobOffers);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(second.Rating, 9);
  EXPECT_EQ(second.CareerTotal, 1800);
  EXPECT_EQ(second.Salary, 24000);
  EXPECT_EQ(second.JobGrade, 9u);
  EXPECT_EQ(second.MenuCursor, 0);
  TBitmap window(650, 560);
  second.Paint(10, 10, window);
  EXPECT_EQ(second.MenuLines.size(), 5u);  // the five offers of GS 9
  // Asked again after painting, because drawing the offers must not change the salary that was
  // loaded.
  EXPECT_EQ(second.Salary, 24000);

  // The career goes on from there: a clean shift pays a tenth of 24000 on top.
  second.Confirm();
  ASSERT_EQ(second.State(), gsShift);
  // Entering this state settles the pay at once, without a Confirm: 1800 + 24000 / 10 = 4200, and
  // the rating rises from 9 to 10.
  second.SetState(gsShiftEnd);
  EXPECT_EQ(second.CareerTotal, 1800 + 2400);
  EXPECT_EQ(second.Rating, 10);
}

// The job grade stops at 13 while the rating and its salary go on: GS 15 is offered the grade 13
// job but paid (15 - 5) * 6000 = 60000.
TEST_F(CareerFile, RatingAboveThirteenOpensTheTopJobWithItsTraffic) {
  WriteFile(CareerFilePath(), "[Career]\nVersion=1\nRating=15\nCareerTotal=123456\nSalary=60000\n");
  TGame g(nullptr, nullptr);
  g.SetState(gsMainMenu);
  g.KeyPress('L');
  ASSERT_EQ(g.State(), gsJobOffers);
  EXPECT_EQ(g.JobGrade, 13u);
  TBitmap window(650, 560);
  g.Paint(10, 10, window);
  ASSERT_EQ(g.MenuLines.size(), 1u);
  EXPECT_EQ(g.MenuLines[0], "New York           - Prime Time");
  EXPECT_EQ(g.Salary, 60000);
  g.Random().Seed(5);
  g.Confirm();
  ASSERT_EQ(g.State(), gsShift);
  EXPECT_EQ(g.GetRadar()->AirplaneCount, 7);  // the opening traffic of grade 13
  EXPECT_EQ(g.CareerTotal, 123456);
}

TEST_F(CareerFile, MissingFileShowsOneMessageAndChangesNothing) {
  TGame g(nullptr, nullptr);
  g.SetState(gsMainMenu);
  // Set to values of its own, so that a failed load which reset or overwrote a field would be
  // noticed.
  g.JobGrade = 8;
  g.Rating = 8;
  g.CareerTotal = 77;
  g.KeyPress('L');
  EXPECT_EQ(g.State(), gsMainMenu);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find(CareerFilePath().string()), std::string::npos) << messages_[0];
  EXPECT_EQ(g.JobGrade, 8u);
  EXPECT_EQ(g.Rating, 8);
  EXPECT_EQ(g.CareerTotal, 77);
  EXPECT_FALSE(fs::exists(CareerFilePath()));
}

TEST_F(CareerFile, DamagedFilesShowOneMessageAndChangeNothing) {
  // The same keys under the right header would load, so the two rows that use this fail on the
  // section alone.
  const std::string good = "Version=1\nRating=9\nCareerTotal=1800\nSalary=24000\n";
  // The salary has to fit the rating as (Rating - 5) * 6000. The rows with ratings 6 and 10000
  // keep to that, 6000 and 59970000, so the rating is what they are refused for. A total of
  // 2147483000 still fits in 32 bits, but one more shift's pay of 2400 would not.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"binary noise", std::string("\x00\xff\x13[Career\x01=\x02\n\xfe", 11)},
      {"keys in another section", "[Main]\n" + good},
      {"keys before any section", good},
      {"no rating", "[Career]\nVersion=1\nCareerTotal=1800\nSalary=24000\n"},
      {"no career total", "[Career]\nVersion=1\nRating=9\nSalary=24000\n"},
      {"no salary", "[Career]\nVersion=1\nRating=9\nCareerTotal=1800\n"},
      {"no version", "[Career]\nRating=9\nCareerTotal=1800\nSalary=24000\n"},
      {"rating not a number", "[Career]\nVersion=1\nRating=nine\nCareerTotal=1800\nSalary=24000\n"},
      {"rating below GS 7", "[Career]\nVersion=1\nRating=6\nCareerTotal=0\nSalary=6000\n"},
      {"rating beyond any career", "[Career]\nVersion=1\nRating=10000\nCareerTotal=0\nSalary=59970000\n"},
      {"rating past 32 bits", "[Career]\nVersion=1\nRating=99999999999\nCareerTotal=0\nSalary=24000\n"},
      {"negative career total", "[Career]\nVersion=1\nRating=9\nCareerTotal=-5\nSalary=24000\n"},
      {"career total near overflow", "[Career]\nVersion=1\nRating=9\nCareerTotal=2147483000\nSalary=24000\n"},
      {"salary of another rating", "[Career]\nVersion=1\nRating=9\nCareerTotal=1800\nSalary=30000\n"},
      {"a later file version", "[Career]\nVersion=2\nRating=9\nCareerTotal=1800\nSalary=24000\n"},
      {"half a file", "[Career]\nVersion=1\nRati"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    WriteFile(CareerFilePath(), c.text);
    TGame g(nullptr, nullptr);
    g.SetState(gsMainMenu);
    // These differ from the 9, 1800 and 24000 of the rows, so a load that took over some fields
    // before finding the fault would show.
    g.JobGrade = 10;
    g.Rating = 10;
    g.CareerTotal = 4200;
    g.Salary = 30000;
    g.KeyPress('L');
    EXPECT_EQ(g.State(), gsMainMenu);
    // Has to be an ASSERT, since the next check reads the first message.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(CareerFilePath().string()), std::string::npos) << messages_[0];
    EXPECT_EQ(g.JobGrade, 10u);
    EXPECT_EQ(g.Rating, 10);
    EXPECT_EQ(g.CareerTotal, 4200);
    EXPECT_EQ(g.Salary, 30000);
    EXPECT_EQ(ReadFile(CareerFilePath()), c.text);  // loading never writes
  }
}

// On Linux a folder can be opened for reading and fails only when it is read, so finding or
// opening the path is not proof of a file.
TEST_F(CareerFile, FolderInPlaceOfTheFileIsNotACareer) {
  fs::create_directory(CareerFilePath());
  TGame g(nullptr, nullptr);
  g.SetState(gsMainMenu);
  g.KeyPress('L');
  EXPECT_EQ(g.State(), gsMainMenu);
  EXPECT_EQ(messages_.size(), 1u);
}

// Section and key names ignore case, blanks around names and values are dropped, the order of the
// keys is free, and $ marks a hexadecimal number, so $10 is 16.
TEST_F(CareerFile, HandWrittenFileWithBlanksCommentsAndCrLfLoads) {
  WriteFile(CareerFilePath(),
            "; my career\r\n[career]\r\n  rating = 12 \r\nCAREERTOTAL=$10\r\nSalary=42000\r\nVersion=1\r\n");
  TGame g(nullptr, nullptr);
  g.SetState(gsMainMenu);
  g.KeyPress('L');
  ASSERT_EQ(g.State(), gsJobOffers);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(g.Rating, 12);
  EXPECT_EQ(g.CareerTotal, 16);
  EXPECT_EQ(g.JobGrade, 12u);
}

// The old file is valid and better than the new career, yet nothing of it survives: the save
// writes the whole file anew and does not merge, so the foreign section goes too.
TEST_F(CareerFile, SavingReplacesTheOldCareer) {
  WriteFile(CareerFilePath(), "[Career]\nVersion=1\nRating=20\nCareerTotal=999\nSalary=90000\n[Other]\nKey=1\n");
  TGame g(nullptr, nullptr);
  PlayAndSave(g, '1');
  const std::string text = ReadFile(CareerFilePath());
  EXPECT_NE(text.find("Rating=8"), std::string::npos) << text;
  EXPECT_NE(text.find("CareerTotal=1200"), std::string::npos) << text;
  EXPECT_EQ(text.find("Other"), std::string::npos) << text;
}

TEST_F(CareerFile, CareerBeyondTheFilesLimitsIsNotSaved) {
  // Whatever is saved must load again.
  const struct {
    // Ratings 6 and 10000 and totals -1 and 1000000001 lie one step outside what a load accepts.
    // SaveCareer must refuse them with one message and create no file.
    std::int32_t rating, total;
  } cases[] = {{0, 0}, {6, 100}, {10000, 100}, {9, -1}, {9, 1000000001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rating) + " " + std::to_string(c.total));
    messages_.clear();
    TGame g(nullptr, nullptr);
    g.Rating = c.rating;
    g.CareerTotal = c.total;
    g.SaveCareer();
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_FALSE(fs::exists(CareerFilePath()));
  }
  messages_.clear();
  TGame g(nullptr, nullptr);
  // The highest rating and total that are still allowed, which must survive both the save and the
  // load.
  g.Rating = 9999;
  g.CareerTotal = 1000000000;
  g.SaveCareer();
  TGame h(nullptr, nullptr);
  h.SetState(gsMainMenu);
  h.KeyPress('L');
  EXPECT_EQ(h.State(), gsJobOffers);
  EXPECT_EQ(h.Rating, 9999);
  EXPECT_EQ(h.CareerTotal, 1000000000);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(CareerFile, FailedSaveShowsOneMessageAndKeepsTheEvaluation) {
  // A settings folder that does not exist, and a folder where the file should go.
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    messages_.clear();
    if (variant == 0) {
      SetSettingsPath((dir_ / "gone" / "Tarmivo.ini").string());
    } else {
      SetSettingsPath((dir_ / "Tarmivo.ini").string());
      // The folder has something in it, so a save that cleared the path first would be caught by
      // the missing "inside".
      fs::create_directories(CareerFilePath() / "inside");
    }
    TGame g(nullptr, nullptr);
    PlayAndSave(g, '1');
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(g.State(), gsEvaluation);
    // The promotion belongs to the shift and stays even though the save failed.
    EXPECT_EQ(g.Rating, 8);
  }
  // A save must not create the missing settings folder.
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
  EXPECT_TRUE(fs::is_directory(CareerFilePath() / "inside"));
  // Nothing half written is left beside it.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Tarmivo.career"});
}

}  // namespace
