/*
 * Checks the game's state machine and the keys that drive it, without a window. Each test builds a
 * fresh TGame, which starts in the title state, and moves it on by SetState, by key calls or by
 * Tick. The table test compares SetState with an independent list of allowed moves; the others
 * check what happens on entering a state, how ticks count towards the demo, and which keys act
 * where.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/Game.h"
#include "platform/Platform.h"
#include "base/Errors.h"

namespace {

// Allowed moves: to -> set of from.
const std::set<int> kAllowedFrom[12] = {
    {1}, {0}, {3}, {0, 1, 2, 4, 6, 9, 11}, {3, 9}, {4, 6}, {5}, {3}, {5}, {8, 10}, {9}, {3},
};

// Puts a fresh game into a state by walking allowed moves.
void Force(TGame& g, int target) {
  // Indexed by the target state; entry 0 is empty because a fresh game is already there. Each step
  // must itself be an allowed move, so a change to the transition table may need a new path here.
  static const std::vector<int> paths[12] = {
      {}, {1}, {3, 2}, {3}, {3, 4}, {3, 4, 5}, {3, 4, 5, 6}, {3, 7}, {3, 4, 5, 8}, {3, 4, 5, 8, 9},
      {3, 4, 5, 8, 9, 10}, {3, 11},
  };
  for (int s : paths[target]) g.SetState(s);
  ASSERT_EQ(g.State(), target);
}

}  // namespace

TEST(GameStates, WholeTransitionTable) {
  for (int from = 0; from < 12; ++from) {
    // Runs one past the last state, so that 12 is tried as a target from everywhere; the test to <
    // 12 keeps it from indexing the table. No state lists itself, so staying put is refused too,
    // and 7 has no way out.
    for (int to = 0; to < 13; ++to) {
      TGame g(nullptr, nullptr);
      Force(g, from);
      const bool allowed = to < 12 && kAllowedFrom[to].count(from);
      if (allowed) {
        EXPECT_NO_THROW(g.SetState(to)) << from << " -> " << to;
        EXPECT_EQ(g.State(), to);
      } else {
        try {
          g.SetState(to);
          ADD_FAILURE() << "allowed " << from << " -> " << to;
        } catch (const EGameError& e) {
          EXPECT_EQ(std::string(e.what()), "Invalid transition " + std::to_string(from) + " to " + std::to_string(to));
        }
        EXPECT_EQ(g.State(), from) << "state changed by a forbidden move";
      }
    }
  }
}

TEST(GameStates, ValuesAboveElevenAreRejected) {
  TGame g(nullptr, nullptr);
  EXPECT_THROW(g.SetState(255), EGameError);
  EXPECT_THROW(g.SetState(-1), EGameError);
  EXPECT_EQ(g.State(), gsTitle);
}

TEST(GameStates, CareerStartsOnlyFromTheMainMenu) {
  TGame g(nullptr, nullptr);
  g.SetState(gsMainMenu);
  // Values left over from an earlier career, which entering the job offers must replace. JobGrade
  // is the input: it becomes the Rating, from which the Salary follows.
  g.CareerTotal = 99;
  g.Salary = 5;
  g.MenuCursor = 3;
  g.JobGrade = 9;
  g.SetState(gsJobOffers);
  EXPECT_EQ(g.CareerTotal, 0);
  EXPECT_EQ(g.Rating, 9);
  EXPECT_EQ(g.Salary, SalaryOfRating(9));  // the offers are made as the screen is entered
  EXPECT_EQ(g.MenuCursor, 0);
}

TEST(GameStates, DemoIdleCounterRequestsTheDemoOnThe601stTick) {
  TGame g(nullptr, nullptr);
  // The counter may reach 600 without a request; it has to pass that, which takes one more tick.
  for (int i = 0; i < 600; ++i) EXPECT_TRUE(g.Tick());
  EXPECT_FALSE(g.TakeDemoRequest());
  EXPECT_EQ(g.DemoIdle, 600);
  g.Tick();
  EXPECT_TRUE(g.TakeDemoRequest());
  // Taking the request also clears it, so one idle period starts one demo.
  EXPECT_FALSE(g.TakeDemoRequest());
  EXPECT_EQ(g.DemoIdle, 0);
}

TEST(GameStates, IdleTimeAddsUpAcrossTitleAndMenu) {
  TGame g(nullptr, nullptr);
  for (int i = 0; i < 300; ++i) g.Tick();
  g.Confirm();  // to the main menu; keys leave the counter alone
  EXPECT_EQ(g.State(), gsMainMenu);
  EXPECT_EQ(g.DemoIdle, 300);
  for (int i = 0; i < 300; ++i) g.Tick();
  EXPECT_FALSE(g.TakeDemoRequest());
  g.Tick();
  EXPECT_TRUE(g.TakeDemoRequest());
}

TEST(GameStates, KeysThatTheTableIgnores) {
  TGame g(nullptr, nullptr);
  g.Cancel();  // Escape on the title: no entry, no exception
  g.ArrowUp();
  g.KeyPress('x');
  EXPECT_EQ(g.State(), gsTitle);
  g.Confirm();
  EXPECT_EQ(g.State(), gsMainMenu);
  g.Confirm();  // Enter does nothing in the main menu
  g.Cancel();
  g.KeyPress('6');
  EXPECT_EQ(g.State(), gsMainMenu);
  g.KeyPress('x');  // lower case exits like X
  EXPECT_EQ(g.State(), gsExit);
  // Tick returns false once the exit state is reached.
  EXPECT_FALSE(g.Tick());
}

TEST(GameStates, SkillKeysSetTheJobGrade) {
  for (char k = '1'; k <= '5'; ++k) {
    TGame g(nullptr, nullptr);
    g.SetState(gsMainMenu);
    g.KeyPress(k);
    EXPECT_EQ(g.State(), gsJobOffers);
    // The key's digit is added to 6: key 1 gives grade 7, key 5 gives 11.
    EXPECT_EQ(g.JobGrade, unsigned(6 + (k - '0')));
    EXPECT_EQ(g.Rating, 6 + (k - '0'));
  }
}

TEST(GameStates, VolumeAndSoundKeys) {
  TGame g(nullptr, nullptr);
  EXPECT_EQ(g.Mixer().GetVolume(), 20);
  g.VolumeUp();
  EXPECT_EQ(g.Mixer().GetVolume(), 21);
  // Volume stays within 0 to 100: a step beyond either end has no effect.
  g.Mixer().SetVolume(100);
  g.VolumeUp();
  EXPECT_EQ(g.Mixer().GetVolume(), 100);
  g.Mixer().SetVolume(0);
  g.VolumeDown();
  EXPECT_EQ(g.Mixer().GetVolume(), 0);
  g.ToggleSound();
  EXPECT_TRUE(g.Mixer().GetMute());
  g.SetState(gsMainMenu);
  g.KeyPress('s');
  EXPECT_FALSE(g.Mixer().GetMute());
  g.KeyPress('+');
  g.KeyPress('=');
  // The equals key counts as plus, so two steps lead from 0 to 2.
  EXPECT_EQ(g.Mixer().GetVolume(), 2);
  g.KeyPress('-');
  EXPECT_EQ(g.Mixer().GetVolume(), 1);
}

TEST(GameStates, PauseMenuCursorPicksResumeOrAbort) {
  TGame g(nullptr, nullptr);
  Force(g, gsPause);
  // Cursor 0 resumes the shift; one step down from there aborts to the main menu.
  g.MenuCursor = 0;
  g.Confirm();
  EXPECT_EQ(g.State(), gsShift);
  g.SetState(gsPause);
  g.ArrowDown();
  g.Confirm();
  EXPECT_EQ(g.State(), gsMainMenu);
}
