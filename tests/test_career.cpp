#include <gtest/gtest.h>

#include "game/uGame.h"
#include "platform/Random.h"
#include "base/Errors.h"
#include "objects/Airplane.h"
#include "radar/Radar.h"
#include "replay/uReplay.h"

namespace {

// A career at a skill level with its first shift running on the first offer.
void StartFirstShift(TGame& g, char skill) {
  GameRandom().Seed(1234);
  g.SetState(gsMainMenu);
  g.KeyPress(skill);
  g.Confirm();
  ASSERT_EQ(g.State(), gsShift);
  ASSERT_NE(g.GetRadar(), nullptr);
}

}  // namespace

TEST(Career, CleanTraineeShiftPaysAndPromotes) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  EXPECT_EQ(g.Salary, 12000);
  g.SetState(gsShiftEnd);
  EXPECT_FALSE(g.GameOver);
  EXPECT_TRUE(g.Promoted);
  EXPECT_EQ(g.CareerTotal, 1200);
  EXPECT_EQ(g.Rating, 8);
  g.Confirm();  // to the evaluation
  TBitmap w(650, 560);
  g.Paint(10, 10, w);
  g.Confirm();  // "1) continue career"
  EXPECT_EQ(g.State(), gsJobOffers);
  g.Paint(10, 10, w);
  EXPECT_EQ(g.Salary, 18000);
  EXPECT_EQ(g.MenuLines.size(), 4u);
  EXPECT_EQ(g.CareerTotal, 1200);  // continuing resets nothing
}

TEST(Career, DelayOf300TicksBlocksPromotionButPays) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  TRadar& r = *g.GetRadar();
  r.LateDepartureTicks = 100;
  r.ReroutingTicks = 100;
  r.LateArrivalTicks = 100;
  g.SetState(gsShiftEnd);
  EXPECT_EQ(g.DelayMinutes, 5);
  EXPECT_FALSE(g.Promoted);
  EXPECT_EQ(g.Rating, 7);
  EXPECT_EQ(g.CareerTotal, 1200);
}

TEST(Career, ConflictJustUnderTheLimitStillPromotes) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  g.GetRadar()->ConflictTicks = 299;
  g.GetRadar()->ReroutingTicks = 299;
  g.SetState(gsShiftEnd);
  EXPECT_EQ(g.ConflictMinutes, 4);
  EXPECT_TRUE(g.Promoted);
}

TEST(Career, OneCollisionEndsTheCareer) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '3');
  TRadar& r = *g.GetRadar();
  r.Collisions = 1;
  r.BadDestExits = 2;
  r.Landings = 3;
  r.HandOffs = 4;
  g.SetState(gsShiftEnd);
  EXPECT_EQ(g.Crashes, 1);
  EXPECT_EQ(g.BadExits, 2);
  EXPECT_EQ(g.FlightCompletions, 7);
  EXPECT_TRUE(g.GameOver);
  EXPECT_FALSE(g.Promoted);
  EXPECT_EQ(g.Rating, 9);  // the rank before the shift
  EXPECT_EQ(g.CareerTotal, 2400);
}

TEST(Career, ShiftStartsWithItsLevelAndOpeningTraffic) {
  struct Case {
    char skill;
    int offer;
    const char* map;
    int startTime;
    int opening;
  } cases[] = {{'1', 0, "Atlanta", 66000, 4}, {'2', 0, "Atlanta", 174000, 4}, {'3', 0, "Atlanta", 495000, 5},
               {'4', 0, "Atlanta", 315000, 5}, {'5', 0, "Atlanta", 639000, 6}};
  for (const auto& c : cases) {
    TGame g(nullptr, nullptr);
    StartFirstShift(g, c.skill);
    const TRadar& r = *g.GetRadar();
    EXPECT_EQ(r.MapName, c.map);
    EXPECT_EQ(r.StartTimeOfDay, c.startTime);
    EXPECT_EQ(r.AirplaneCount, c.opening);
    // The log begins with the start line, maybe the storm, then one spawn a plane.
    const auto& log = LogForm().Memo;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "Start time:" + std::to_string(c.startTime) + " map:Atlanta");
    int spawns = 0;
    for (const auto& l : log) spawns += l.rfind("00000 spawn ", 0) == 0;
    EXPECT_EQ(spawns, c.opening);
  }
}

TEST(Career, OfferWithoutMapOrLevelRaisesAndStays) {
  TGame g(nullptr, nullptr);
  g.SetState(gsMainMenu);
  g.KeyPress('1');
  TBitmap w(650, 560);
  g.Paint(10, 10, w);
  g.MenuLines = {"Nowhere - Trainee"};
  try {
    g.StartShift();
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "No map name found in:Nowhere - Trainee");
  }
  g.MenuLines = {"Atlanta - Nightly"};
  try {
    g.StartShift();
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "No sub skill level found in:Atlanta - Nightly");
  }
  EXPECT_EQ(g.State(), gsJobOffers);
}

TEST(Career, TraineeShiftEndsAtClock6001) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  for (int i = 0; i < 6000; ++i) g.Tick();
  EXPECT_EQ(g.State(), gsShift);
  g.Tick();
  EXPECT_EQ(g.State(), gsShiftEnd);
  EXPECT_EQ(g.GetRadar()->TicksPlayed, 6001);
  EXPECT_EQ(LogForm().Memo.back(), "06001 end");
}

TEST(Career, EscapePausesAndTheRadarStandsStill) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  for (int i = 0; i < 50; ++i) g.Tick();
  g.Cancel();
  EXPECT_EQ(g.State(), gsPause);
  for (int i = 0; i < 50; ++i) g.Tick();
  EXPECT_EQ(g.GetRadar()->TicksPlayed, 50);
  g.Confirm();  // back to game
  EXPECT_EQ(g.State(), gsShift);
  g.Cancel();
  g.ArrowDown();
  g.Confirm();  // abort game
  EXPECT_EQ(g.State(), gsMainMenu);
  EXPECT_NE(g.GetRadar(), nullptr);  // kept until something replaces it
}

TEST(Career, VolumeAndSoundKeysSpeakOnTheStatusLineOnceARadarExists) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  TRadar& r = *g.GetRadar();
  g.KeyPress('+');
  EXPECT_EQ(r.StatusLine, "** volume 21% **");
  g.KeyPress('-');
  g.KeyPress('-');
  EXPECT_EQ(r.StatusLine, "** volume 19% **");
  g.Mixer().SetVolume(6);
  g.VolumeDown();
  EXPECT_EQ(r.StatusLine, "** volume  5% **");
  g.ToggleSound();
  EXPECT_EQ(r.StatusLine, "** SOUND OFF **");
  g.ToggleSound();
  EXPECT_EQ(r.StatusLine, "** SOUND ON **");
  g.Mixer().SetVolume(100);
  r.SetMessage("");
  g.VolumeUp();  // at 100 % nothing changes and nothing is said
  EXPECT_EQ(r.StatusLine, "");
  EXPECT_EQ(g.Mixer().GetVolume(), 100);
}

TEST(Career, LosingTheFocusPausesAShiftWithoutDeselectingOrLogging) {
  TGame g(nullptr, nullptr);
  StartFirstShift(g, '1');
  for (int i = 0; i < 30; ++i) g.Tick();
  TRadar& r = *g.GetRadar();
  char letter = 0;
  for (int n = 1; n <= MaxAirplanes && !letter; ++n)
    if (r.Slot(n) && !r.Slot(n)->Name.empty()) letter = r.Slot(n)->Name[0];
  ASSERT_TRUE(letter);
  g.KeyPress(letter);
  ASSERT_NE(r.SelectedAirplane, nullptr);
  const size_t logged = LogForm().Memo.size();
  g.AutoPause();
  EXPECT_EQ(g.State(), gsPause);
  EXPECT_EQ(g.MenuCursor, 0);
  EXPECT_NE(r.SelectedAirplane, nullptr);
  EXPECT_EQ(LogForm().Memo.size(), logged);
  g.AutoPause();  // nothing to do outside a shift
  EXPECT_EQ(g.State(), gsPause);
  g.Confirm();  // back to the game with the selection as it was
  EXPECT_EQ(g.State(), gsShift);
  EXPECT_NE(r.SelectedAirplane, nullptr);
}
