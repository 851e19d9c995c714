#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/Game.h"
#include "sim/Airplane.h"
#include "sim/Weather.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "sim/Alert.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"
#include "platform/DataFiles.h"

namespace fs = std::filesystem;

namespace {

// Everything the simulation decides, without the call signs a replay draws afresh.
struct TWorld {
  std::vector<std::int32_t> Values;
  bool operator==(const TWorld& o) const { return Values == o.Values; }
};

TWorld Capture(const TRadar& r) {
  TWorld w;
  auto& v = w.Values;
  v = {r.TicksPlayed,     r.ConflictTicks,  r.Landings,      r.AirplanesEntered, r.LateDepartureTicks,
       r.ReroutingTicks,  r.LateArrivalTicks, r.HandOffs,    r.BadFuelExits,     r.BadDestExits,
       r.BadAltExits,     r.FuelCrashes,    r.MountainCrashes, r.WeatherLosses,  r.Collisions,
       r.AirplaneCount,   std::int32_t(r.Alerts.size()), r.CurrentAlert ? r.CurrentAlert->Kind : -1,
       r.AlertPhase};
  if (r.Storm) {
    v.push_back(r.Storm->Location.x);
    v.push_back(r.Storm->Location.y);
    v.push_back(r.Storm->StrikePoint.x);
    v.push_back(r.Storm->StrikePoint.y);
  }
  for (int n = 1; n <= MaxAirplanes; ++n) {
    const TAirplane* a = r.Slot(n);
    if (!a) continue;
    v.insert(v.end(), {n, a->State, a->Position.x, a->Position.y, a->AltitudeFeet, a->Heading, a->TargetHeading,
                       a->TargetLevel, a->Fuel, a->Delay, a->GridPointsPassed, a->Flags, a->Selected ? 1 : 0});
  }
  return w;
}

// A whole uncontrolled Prime Time shift in Atlanta with a storm, conflicts, wrong
// exits and collisions; ended and evaluated. Its replays are painted after every
// timer event, as the window does, which makes the storm's lightning strike.
class ReplaySpeed : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::SetMessageHandler([this](const std::string& text) { messages_.push_back(text); });
    game_.Random().Seed(9);
    game_.SetState(gsMainMenu);
    game_.KeyPress('5');
    game_.Confirm();
    ASSERT_EQ(game_.State(), gsShift);
    while (game_.State() == gsShift) game_.Tick();
    ASSERT_EQ(game_.State(), gsShiftEnd);
    ASSERT_NE(game_.GetRadar()->Storm, nullptr);
    endTick_ = game_.GetRadar()->TicksPlayed;
    game_.Confirm();
    ASSERT_EQ(game_.State(), gsEvaluation);
  }
  void TearDown() override { Platform::SetMessageHandler(nullptr); }

  // What the window does on its timer.
  void TimerEvent() {
    if (game_.Tick()) game_.Paint(10, 10, window_);
  }

  // "instant replay" from the evaluation. The lightning and the call signs are drawn
  // afresh: from the same numbers every time.
  void StartInstantReplay() {
    ASSERT_EQ(game_.State(), gsEvaluation);
    game_.Paint(10, 10, window_);
    game_.MenuCursor = game_.GameOver ? 1 : 2;
    game_.Random().Seed(31337);
    game_.Confirm();
    ASSERT_EQ(game_.State(), gsInstantReplay);
  }

  void SetSpeed(int speed) {
    for (int s = 1; s < speed; s *= 2) game_.ArrowRight();
    ASSERT_EQ(game_.ReplaySpeed, speed);
  }

  TGame game_{nullptr, nullptr};
  TBitmap window_{650, 560};
  std::int32_t endTick_ = 0;
  std::vector<std::string> messages_;
};

TEST_F(ReplaySpeed, EveryFasterSpeedPassesThroughTheSameWorldAsSpeedOne) {
  // Speed 1: the world after every tick.
  StartInstantReplay();
  std::vector<TWorld> bySpeedOne{Capture(*game_.GetRadar())};
  while (game_.State() == gsInstantReplay) {
    TimerEvent();
    bySpeedOne.push_back(Capture(*game_.GetRadar()));
  }
  ASSERT_EQ(game_.State(), gsEvaluation);
  ASSERT_EQ(std::int32_t(bySpeedOne.size()), endTick_ + 1);
  ASSERT_GT(game_.GetRadar()->WeatherLosses, 0);

  for (int speed : {2, 4, 8, 16}) {
    SCOPED_TRACE(speed);
    StartInstantReplay();
    SetSpeed(speed);
    int events = 0;
    while (game_.State() == gsInstantReplay) {
      TimerEvent();
      ++events;
      const std::int32_t ticks = game_.GetRadar()->TicksPlayed;
      if (game_.State() == gsInstantReplay) {
        // Each timer event runs exactly `speed` ticks, every one of them in order.
        ASSERT_EQ(ticks, events * speed);
      }
      ASSERT_LE(ticks, endTick_);
      ASSERT_EQ(Capture(*game_.GetRadar()), bySpeedOne[size_t(ticks)]) << "tick " << ticks;
    }
    // The last timer event stops at the end of the log, not at a multiple of the speed.
    EXPECT_EQ(game_.State(), gsEvaluation);
    EXPECT_EQ(game_.GetRadar()->TicksPlayed, endTick_);
    EXPECT_EQ(Capture(*game_.GetRadar()), bySpeedOne.back());
    EXPECT_EQ(events, (endTick_ + speed - 1) / speed);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ReplaySpeed, SeekingInTheStormReachesTheWorldAndPictureOfPlayingThere) {
  // A jump plays the log again unpainted; the storm's lightning is thrown in the
  // ticks, so the world and, once the jump's clock has left the status line, the
  // picture are those of the replay played to the same tick.
  const std::vector<TGame::TSeek> ahead3 = {TGame::skMinuteAhead, TGame::skMinuteAhead, TGame::skMinuteAhead};
  const std::int32_t lastMinute = endTick_ - 600;
  const struct {
    std::int32_t ticksBefore;
    std::vector<TGame::TSeek> seeks;
    std::int32_t tick;
  } cases[] = {
      {0, ahead3, 1800},
      {2500, {TGame::skMinuteBack, TGame::skMinuteBack}, 1300},
      {700, {TGame::skStart}, 0},
      {0, {TGame::skLastMinute}, lastMinute},
      {0, {TGame::skLastMinute, TGame::skMinuteBack, TGame::skMinuteAhead}, lastMinute},
  };
  constexpr int After = 50;  // the jump's clock shows for 40 ticks
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    StartInstantReplay();
    for (std::int32_t t = 0; t < c.ticksBefore; ++t) TimerEvent();
    for (const TGame::TSeek where : c.seeks) {
      game_.SeekReplay(where);
      game_.Paint(10, 10, window_);
    }
    ASSERT_EQ(game_.State(), gsInstantReplay);
    ASSERT_EQ(game_.GetRadar()->TicksPlayed, c.tick);
    const TWorld sought = Capture(*game_.GetRadar());
    for (int t = 0; t < After; ++t) TimerEvent();
    const std::vector<TColor> picture(window_.Pixels(), window_.Pixels() + 650 * 560);
    game_.Cancel();

    StartInstantReplay();
    for (std::int32_t t = 0; t < c.tick; ++t) TimerEvent();
    EXPECT_EQ(sought, Capture(*game_.GetRadar()));
    for (int t = 0; t < After; ++t) TimerEvent();
    EXPECT_TRUE(picture == std::vector<TColor>(window_.Pixels(), window_.Pixels() + 650 * 560))
        << "the picture " << After << " ticks after the jump";
    game_.Cancel();
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ReplaySpeed, RightAndLeftStepThroughTheSpeedsAndSayIt) {
  StartInstantReplay();
  ASSERT_EQ(game_.ReplaySpeed, 1);
  const TRadar& r = *game_.GetRadar();
  const std::vector<std::pair<bool, int>> steps = {{true, 2},  {true, 4},  {true, 8},  {true, 16}, {true, 16},
                                                   {false, 8}, {false, 4}, {false, 2}, {false, 1}, {false, 1},
                                                   {true, 2}};
  for (const auto& [right, speed] : steps) {
    right ? game_.ArrowRight() : game_.ArrowLeft();
    EXPECT_EQ(game_.ReplaySpeed, speed);
    EXPECT_EQ(r.StatusLine, "** replay x" + std::to_string(speed) + " **");
  }
  // The keys are not logged and touch no aircraft.
  EXPECT_EQ(r.SelectedAirplane, nullptr);
  // The message stays on the status line for 40 timer events at any speed, as long
  // as the 40 ticks it stays at x1.
  game_.ArrowRight();
  game_.ArrowRight();
  game_.ArrowRight();
  ASSERT_EQ(game_.ReplaySpeed, 16);
  for (int i = 0; i < 39; ++i) game_.Tick();
  EXPECT_EQ(r.StatusLine, "** replay x16 **");
  game_.Tick();
  EXPECT_EQ(r.StatusLine, "");
}

TEST_F(ReplaySpeed, EveryReplayStartsAtSpeedOne) {
  StartInstantReplay();
  SetSpeed(8);
  game_.Cancel();  // Escape back to the evaluation
  ASSERT_EQ(game_.State(), gsEvaluation);
  StartInstantReplay();
  EXPECT_EQ(game_.ReplaySpeed, 1);
  while (game_.State() == gsInstantReplay) TimerEvent();
  const TWorld atSpeedOne = Capture(*game_.GetRadar());

  // The disk replay of a file of the same log starts at speed 1 too, runs at the
  // chosen speed, and returns to the main menu at the end of the log in the same
  // world.
  char templ[] = "/tmp/tarmivo-speed-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const fs::path file = fs::path(templ) / "Shift.txt";
  Platform::WriteLines(game_.Log().Memo, file.string());
  game_.Paint(10, 10, window_);
  game_.MenuCursor = game_.GameOver ? 0 : 4;  // new game / restart entire game
  game_.Confirm();
  ASSERT_EQ(game_.State(), gsMainMenu);
  game_.Random().Seed(31337);
  game_.KeyPress('R');
  ASSERT_TRUE(game_.PickerShown());
  game_.AnswerPicker(file.string());
  ASSERT_EQ(game_.State(), gsDiskReplay);
  EXPECT_EQ(game_.ReplaySpeed, 1);
  SetSpeed(16);
  int events = 0;
  while (game_.State() == gsDiskReplay) {
    TimerEvent();
    ++events;
  }
  EXPECT_EQ(game_.State(), gsMainMenu);
  EXPECT_EQ(events, (endTick_ + 15) / 16);
  EXPECT_EQ(Capture(*game_.GetRadar()), atSpeedOne);
  fs::remove_all(templ);
}

TEST_F(ReplaySpeed, ArrowsKeepTheirOldMeaningOutsideTheReplays) {
  // A new shift: Left and Right turn the selected aircraft and are logged.
  game_.MenuCursor = game_.GameOver ? 0 : 4;
  game_.Paint(10, 10, window_);
  game_.Confirm();
  ASSERT_EQ(game_.State(), gsMainMenu);
  game_.ArrowRight();
  game_.ArrowLeft();
  EXPECT_EQ(game_.ReplaySpeed, 1);
  game_.KeyPress('1');
  game_.Confirm();
  ASSERT_EQ(game_.State(), gsShift);
  const TRadar& r = *game_.GetRadar();
  int letter = 0;
  for (int n = 1; n <= MaxAirplanes && !letter; ++n)
    if (r.Slot(n) && r.Slot(n)->State == Airborne) letter = n;
  ASSERT_NE(letter, 0);
  game_.KeyPress(char('a' + letter - 1));
  const size_t lines = game_.Log().Memo.size();
  game_.ArrowRight();
  EXPECT_EQ(game_.ReplaySpeed, 1);
  EXPECT_EQ(game_.Log().Memo.size(), lines + 1);
  EXPECT_EQ(game_.Log().Memo.back(), "00000 right");
}

}  // namespace
