// The paint reads the game and writes none of it: a game painted after every timer
// event, after every seventh or never plays the same, menus and status line included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "autopilot/Autopilot.h"
#include "frontend/headless/StateHash.h"
#include "game/Game.h"
#include "sim/Airplane.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"
#include "testkit/HeadlessGame.h"

namespace {

// What a player could see of the game after one timer event, as one line.
std::string Describe(const TGame& game) {
  std::string s = std::to_string(game.State()) + " cursor " + std::to_string(game.MenuCursor) + " [";
  for (const std::string& line : game.MenuLines) s += line + "|";
  s += "] " + game.Notice;
  if (const TRadar* r = game.GetRadar()) s += " " + std::to_string(RadarStateHash(*r));
  return s;
}

struct TPlayed {
  std::vector<std::string> trace;
  TStringList log;
};

// A career played by the autopilot from the title screen, painted after every
// `period`-th timer event (never with 0).
TPlayed PlayCareer(unsigned long long seed, char skill, int events, int period) {
  THeadlessGame g(seed, false, period != 0);
  auto pilot = std::make_unique<TAutopilot>(TAutopilot::amCareer);
  pilot->SkillKey = skill;
  g.Session().SetAutopilot(std::move(pilot));
  TPlayed played;
  for (int e = 1; e <= events && g.Session().TimerEvent(); ++e) {
    if (period && e % period == 0) g.Paint();
    played.trace.push_back(Describe(g.Game()));
  }
  played.log = g.Session().Log().Memo;
  return played;
}

void ExpectSame(const TPlayed& a, const TPlayed& b, const char* how) {
  ASSERT_EQ(a.trace.size(), b.trace.size()) << how;
  for (size_t i = 0; i < a.trace.size(); ++i)
    ASSERT_EQ(a.trace[i], b.trace[i]) << how << ": first differs after timer event " << i + 1;
  EXPECT_EQ(a.log, b.log) << how;
}

}  // namespace

TEST(Painting, AutopilotCareersPlayTheSamePaintedOrNot) {
  // A Trainee career through its first evaluation into the next job offers, and a
  // stretch of a busier grade's shift (storms possible).
  const struct {
    unsigned long long seed;
    char skill;
    int events;
  } careers[] = {{3, '1', 6300}, {11, '5', 2500}};
  for (const auto& c : careers) {
    const TPlayed every = PlayCareer(c.seed, c.skill, c.events, 1);
    ASSERT_GT(every.log.size(), 10u) << "the autopilot played no shift";
    ExpectSame(every, PlayCareer(c.seed, c.skill, c.events, 7), "painted every seventh event");
    ExpectSame(every, PlayCareer(c.seed, c.skill, c.events, 0), "never painted");
  }
}

// The window handles a batch of events before it paints: two Enters at the end of a
// shift must reach the evaluation and then take its first line, painted or not.
TEST(Painting, TwoEntersInOneBatchTakeTheEvaluationsFirstLine) {
  THeadlessGame g(5, false);
  std::string why;
  ASSERT_TRUE(StartJob(g.Game(), "Atlanta", "Trainee", &why)) << why;
  TGame& game = g.Game();
  while (game.State() == gsShift) g.Tick(false);
  ASSERT_EQ(game.State(), gsShiftEnd);
  g.Session().Key(VK_RETURN);
  g.Session().Key(VK_RETURN);
  EXPECT_EQ(game.State(), gsJobOffers) << "the second Enter was lost on an unpainted evaluation";
}

// While an aircraft is selected the status line is its clearance, set by the keys
// that build it and kept by the tick; a message set meanwhile does not replace it.
TEST(Painting, TheStatusLineFollowsTheClearanceWithoutAPaint) {
  THeadlessGame g(5, false, false);
  std::string why;
  ASSERT_TRUE(StartJob(g.Game(), "Atlanta", "Trainee", &why)) << why;
  TGame& game = g.Game();
  TRadar& radar = *game.GetRadar();
  const TAirplane* chosen = nullptr;
  for (int n = 1; n <= MaxAirplanes && !chosen; ++n)
    if (radar.Slot(n) && radar.SelectAirplane(radar.Slot(n)->Name[0])) chosen = radar.Slot(n);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(radar.StatusLine, chosen->ClearanceText());
  ASSERT_TRUE(radar.KeyRight());
  EXPECT_EQ(radar.StatusLine, chosen->ClearanceText());
  EXPECT_NE(radar.StatusLine.find("Turn right->"), std::string::npos) << radar.StatusLine;
  radar.SetMessage("** volume 21% **");
  EXPECT_EQ(radar.StatusLine, chosen->ClearanceText());
  for (int i = 0; i < 60; ++i) {
    g.Tick(false);
    ASSERT_EQ(radar.SelectedAirplane, chosen);
  }
  EXPECT_EQ(radar.StatusLine, chosen->ClearanceText()) << "the clearance ran out while still selected";
}
