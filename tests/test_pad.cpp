// The gamepad: each button on each kind of screen ends in the key (or character)
// whose operation it must call, and the reader turns a pad's raw state into presses
// with the stick's dead zone and a held direction's repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "app/Pad.h"
#include "app/Session.h"
#include "game/Game.h"
#include "sim/Airplane.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "support/Sessions.h"

namespace {

// Turns a list of steps into one text that the tables can compare: Escape followed by a shifted s
// becomes "key27,Shift+s", and no steps at all give an empty text.
std::string Describe(const std::vector<TPadStep>& steps) {
  std::string out;
  for (const TPadStep& s : steps) {
    if (!out.empty()) out += ",";
    switch (s.Kind) {
      case TPadStep::Key: out += "key" + std::to_string(int(s.KeyCode)); break;
      case TPadStep::Char: out += std::string(s.Shift ? "Shift+" : "") + s.Letter; break;
      case TPadStep::Pause: out += "pause"; break;
      case TPadStep::MenuLine: out += "line" + std::to_string(s.Delta); break;
      case TPadStep::MenuSide: out += "side" + std::to_string(s.Delta); break;
    }
  }
  return out;
}

// Every session in these tests starts from the same options. The screen table depends on it, since
// letters noted in one session are used in a later one.
TSessionOptions Quiet() { return QuietOptions(11); }

// The letters a letter key selects now, in letter order.
std::string Selectable(const TGame& g) {
  // Goes through the slots from 1 and skips empty ones, aircraft in other states and those without
  // a name. Sorting makes the first, second and last character the ones the shoulder buttons
  // should reach.
  std::string s;
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (const TAirplane* a = g.GetRadar()->Slot(n))
      if ((a->State == Airborne || a->State == Waiting) && !a->Name.empty()) s += char(std::tolower(a->Name[0]));
  std::sort(s.begin(), s.end());
  return s;
}

// Waits for three selectable aircraft so that the first, the second and the last can be different
// ones.
void ToShift(TSession& s) {
  ToTraineeShift(s, [&] { return Selectable(s.Game()).size() >= 3; });
}

// Every letter from A to Z in the air.
void ToFullShift(TSession& s) {
  ToShift(s);
  TRadar& radar = *s.Game().GetRadar();
  // Spawns from the plan table again and again until the slots are full. The second condition ends
  // the loop if spawning stops adding aircraft.
  for (size_t i = 0; radar.AirplaneCount < MaxAirplanes && i < 4 * MaxAirplanes; ++i)
    radar.SpawnFromLog(radar.FlightPlans[i % radar.FlightPlans.size()]->Code, 0, 9000, 0);
  // Selectable leaves out aircraft in most states, so each one is put in the air by hand.
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (TAirplane* a = radar.Slot(n)) a->State = Airborne;
  ASSERT_EQ(Selectable(s.Game()), "abcdefghijklmnopqrstuvwxyz");
}

}  // namespace

// Brings a fresh session to each screen, then compares the steps that each button stands for with
// the table. A row's wanted steps must be listed in the order of the TPadButton values, because
// the column number is cast to a button.
TEST(Pad, EachButtonOnEachScreenCallsTheKeysOperation) {
  // Keys by number: Enter 13, Escape 27, PageUp 33, PageDown 34, arrows 37-40, F1 112.
  struct TRow {
    const char* screen;
    std::function<void(TSession&)> reach;
    // south, east, west, north, lb, rb, up, down, left, right, start, back
    std::vector<std::string> want;
  };
  // These are still empty when the table is built, so the rows carry placeholders such as @first
  // that are filled in at the comparison. The row with nothing selected sets the letters and must
  // come before the rows that use them.
  std::string first, second, last;  // letters of the shift's aircraft, filled on the way
  const std::vector<TRow> rows = {
      {"title", [](TSession& s) { s.Activate(); },
       {"key13", "key27", "", "key112", "", "", "key38", "key40", "key37", "key39", "key13", "key112"}},
      {"main menu, no pad cursor yet", [](TSession& s) { s.Activate(); s.Key(TKey::Enter); },
       {"line0", "key27", "", "key112", "", "", "line-1", "line1", "side-1", "side1", "line0", "key112"}},
      {"main menu, skill line at grade 4",
       [](TSession& s) {
         s.Activate();
         s.Key(TKey::Enter);
         // The first press only shows the cursor; the other three raise the grade from 1 to 4.
         for (int i = 0; i < 4; ++i) s.Pad(TPadButton::Right);
       },
       {"4", "key27", "", "key112", "", "", "line-1", "line1", "side-1", "side1", "4", "key112"}},
      {"title offering the training", [](TSession& s) { s.Game().OfferTraining(); s.Activate(); },
       {"T", "key27", "", "key112", "", "", "key38", "key40", "key37", "key39", "key13", "key112"}},
      {"main menu, training line",
       [](TSession& s) {
         s.Activate();
         s.Key(TKey::Enter);
         for (int i = 0; i < 8; ++i) s.Pad(TPadButton::Down);
       },
       {"T", "key27", "", "key112", "", "", "line-1", "line1", "side-1", "side1", "T", "key112"}},
      {"main menu, map line",
       [](TSession& s) {
         s.Activate();
         s.Key(TKey::Enter);
         for (int i = 0; i < 5; ++i) s.Pad(TPadButton::Down);
       },
       {"M", "key27", "", "key112", "", "", "line-1", "line1", "side-1", "side1", "M", "key112"}},
      {"main menu, volume line",
       [](TSession& s) {
         s.Activate();
         s.Key(TKey::Enter);
         for (int i = 0; i < 6; ++i) s.Pad(TPadButton::Down);
       },
       {"", "key27", "", "key112", "", "", "line-1", "line1", "side-1", "side1", "", "key112"}},
      {"main menu, exit line",
       [](TSession& s) {
         s.Activate();
         s.Key(TKey::Enter);
         for (int i = 0; i < 9; ++i) s.Pad(TPadButton::Down);
       },
       {"X", "key27", "", "key112", "", "", "line-1", "line1", "side-1", "side1", "X", "key112"}},
      {"replay picker", [](TSession& s) { s.Activate(); s.Key(TKey::Enter); s.Char('r', false); },
       {"key13", "key27", "", "", "", "", "key38", "key40", "key37", "key39", "key13", ""}},
      {"demo", [](TSession& s) { s.Activate(); s.Key(TKey::Enter); s.Char('d', false); },
       {"key13", "key27", "", "key112", "", "", "key38", "key40", "key37", "key39", "key13", "key112"}},
      {"job offers", [](TSession& s) { s.Activate(); s.Key(TKey::Enter); s.Char('1', false); },
       {"key13", "key27", "", "key112", "", "", "key38", "key40", "key37", "key39", "key13", "key112"}},
      {"shift, nothing selected",
       [&](TSession& s) {
         ToShift(s);
         const std::string l = Selectable(s.Game());
         first = l.substr(0, 1);
         second = l.substr(1, 1);
         // Filled here for the later rows; those sessions start from the same options and are
         // expected to have the same letters up.
         last = l.substr(l.size() - 1);
       },
       {"key13", "key27", "", "key112", "@last", "@first", "key38", "key40", "key37", "key39", "pause", "key112"}},
      // The shoulders go round the whole alphabet: the one before A is Z.
      {"shift, all 26 letters up", [](TSession& s) { ToFullShift(s); },
       {"key13", "key27", "", "key112", "z", "a", "key38", "key40", "key37", "key39", "pause", "key112"}},
      {"shift, the first aircraft selected",
       [&](TSession& s) {
         ToShift(s);
         // Types the letter noted by the earlier row, which selects that aircraft. The shoulders
         // then count from it: back from the first goes round to the last.
         s.Char(first[0], false);
       },
       {"key13", "key27", "key27,Shift+@first", "key112", "key27,@last", "key27,@second", "key38", "key40", "key37",
        "key39", "pause", "key112"}},
      {"pause", [](TSession& s) { ToShift(s); s.Key(TKey::Escape); },
       {"key13", "key27", "", "key112", "", "", "key38", "key40", "key37", "key39", "key27", "key112"}},
      {"shift end", [](TSession& s) { ToShift(s); s.Game().SetState(gsShiftEnd); },
       {"key13", "key27", "", "key112", "", "", "key38", "key40", "key37", "key39", "key13", "key112"}},
      {"instant replay",
       [](TSession& s) {
         ToShift(s);
         s.Game().SetState(gsShiftEnd);
         s.Key(TKey::Enter);
         s.Key(TKey::Down);
         s.Key(TKey::Down);
         s.Key(TKey::Enter);
       },
       {"key13", "key27", "", "key112", "key33", "key34", "key38", "key40", "key37", "key39", "key13", "key112"}},
      {"help over the shift", [](TSession& s) { ToShift(s); s.Key(TKey::F1); },
       {"key27", "key27", "key27", "key27", "key27", "key27", "key27", "key27", "key27", "key27", "key27", "key27"}},
  };
  // One state per row, in the same order. A state alone does not name the screen: the replay
  // picker still counts as gsMainMenu and help over the shift as gsPause, yet their buttons differ
  // from the menu's and the pause's.
  const std::vector<std::uint8_t> states = {gsTitle, gsMainMenu, gsMainMenu, gsTitle, gsMainMenu, gsMainMenu,
                                            gsMainMenu, gsMainMenu, gsMainMenu,
                                            gsDemoFromMenu, gsJobOffers, gsShift, gsShift, gsShift, gsPause, gsShiftEnd,
                                            gsInstantReplay, gsPause};
  ASSERT_EQ(states.size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    TSession session(Quiet());
    rows[r].reach(session);
    // Makes sure the steps above led to the intended screen before its buttons are judged.
    ASSERT_EQ(session.Game().State(), states[r]) << rows[r].screen;
    for (int b = 0; b < PadButtonCount; ++b) {
      std::string want = rows[r].want[size_t(b)];
      for (auto [name, letter] : {std::pair{"@first", &first}, {"@second", &second}, {"@last", &last}})
        for (size_t p; (p = want.find(name)) != std::string::npos;) want.replace(p, std::string(name).size(), *letter);
      // The steps are only described and not carried out, so all buttons of a row are asked about
      // the same situation.
      EXPECT_EQ(Describe(PadSteps(TPadButton(b), session.Game())), want)
          << rows[r].screen << ", " << PadButtonName(TPadButton(b));
    }
  }
  EXPECT_NE(first, second) << "the shift had too few aircraft to tell next from first";
}

TEST(Pad, MainMenuCursorReachesEverySkillLevelAndWhatItStandsFor) {
  for (int grade = 1; grade <= 5; ++grade) {
    TSession s(Quiet());
    s.Activate();
    s.Pad(TPadButton::South);  // title
    s.Pad(TPadButton::South);  // shows the cursor only
    ASSERT_EQ(s.Game().State(), gsMainMenu);
    // Past the ends the grade stays within 1 to 5.
    for (int i = 0; i < 6; ++i) s.Pad(TPadButton::Left);
    // Six presses to the left have brought the grade to 1, so grade 3 takes two to the right and
    // gives a JobGrade of 6 + 3 = 9.
    for (int i = 1; i < grade; ++i) s.Pad(TPadButton::Right);
    s.Pad(TPadButton::South);
    EXPECT_EQ(s.Game().State(), gsJobOffers);
    EXPECT_EQ(s.Game().JobGrade, std::uint32_t(6 + grade));
  }
  TSession s(Quiet());
  s.Activate();
  s.Key(TKey::Enter);
  // The cursor stops at every line and at the ends; the keyboard's gap holds the
  // training for a pad.
  const int expectLines[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8};
  s.Pad(TPadButton::Down);
  for (int want : expectLines) {
    EXPECT_EQ(s.Game().PadLine, want);
    s.Pad(TPadButton::Down);
  }
  for (int i = 0; i < 3; ++i) s.Pad(TPadButton::Up);
  EXPECT_EQ(s.Game().PadLine, 5);
  const int volume = s.Game().Mixer().GetVolume();
  s.Pad(TPadButton::Right);
  s.Pad(TPadButton::Right);
  s.Pad(TPadButton::Left);
  // Two steps up and one down leave the volume one above where it began.
  EXPECT_EQ(s.Game().Mixer().GetVolume(), volume + 1);
}

// Runs each way through the buttons alone and checks whether training began and which screen is
// left. In every case the offer must be gone afterwards, whether it was taken, declined or never
// made.
TEST(Pad, TheTrainingIsReachedFromTheFirstStartsOfferAndFromTheMenu) {
  struct TCase {
    const char* how;
    bool offered;
    std::vector<TPadButton> buttons;
    bool training;
    std::uint8_t state;
  };
  using B = TPadButton;
  const TCase cases[] = {
      {"the offer taken with south", true, {B::South}, true, gsShift},
      {"the offer declined with east", true, {B::East}, false, gsTitle},
      {"declined, then south goes on to the menu", true, {B::East, B::South}, false, gsMainMenu},
      {"the menu's training line", false,
       {B::South, B::Down, B::Down, B::Down, B::Down, B::Down, B::Down, B::Down, B::South}, true,
       gsShift},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.how);
    TSession s(Quiet());
    if (c.offered) s.Game().OfferTraining();
    s.Activate();
    if (!c.offered) s.Pad(B::South);  // title -> main menu
    for (B b : c.buttons) s.Pad(b);
    EXPECT_EQ(s.Game().Training() != nullptr, c.training);
    EXPECT_EQ(s.Game().State(), c.state);
    EXPECT_FALSE(s.Game().TrainingOffered());
  }
  // Without a pad the keyboard's menu keeps its gap: a click there takes nothing.
  TSession s(Quiet());
  s.Activate();
  s.Key(TKey::Enter);
  for (int i = 0; i < 2; ++i) s.Click(325, 10 + 140 + 20 * 7 + 5, false);
  EXPECT_EQ(s.Game().Training(), nullptr);
  EXPECT_EQ(s.Game().State(), gsMainMenu);
}

// Only losing the pad during a shift changes the state; plugging it in there, or losing it in the
// main menu, leaves the screen as it was.
TEST(Pad, PullingThePadOutPausesAShiftAndPluggingInChangesNothing) {
  TSession s(Quiet());
  ToShift(s);
  s.PadConnected(true);
  EXPECT_EQ(s.Game().State(), gsShift);
  s.PadConnected(false);
  EXPECT_EQ(s.Game().State(), gsPause);
  TSession menu(Quiet());
  menu.Activate();
  menu.Key(TKey::Enter);
  menu.PadConnected(false);
  EXPECT_EQ(menu.Game().State(), gsMainMenu);
}

TEST(Pad, ReaderPressesOnTheWayDownAndRepeatsAHeldDirection) {
  TPadReader r;
  TPadSnapshot pad;
  // Holds the snapshot by reference, so each change to pad below counts from the next call. The
  // reader remembers earlier calls, so the times have to rise.
  auto at = [&](double ms) { return r.Update(pad, ms); };
  using B = std::vector<TPadButton>;
  EXPECT_EQ(at(0), B{});
  pad.Held[int(TPadButton::South)] = true;
  EXPECT_EQ(at(10), B{TPadButton::South});
  EXPECT_EQ(at(1000), B{}) << "a face button does not repeat";
  pad.Held[int(TPadButton::South)] = false;
  // The stick inside its dead zone is no direction; beyond it, one that repeats.
  pad.StickY = -0.4;
  EXPECT_EQ(at(1010), B{});
  pad.StickY = -0.8;
  // Negative Y is up. This first press at 1020 starts the clock for the repeat.
  EXPECT_EQ(at(1020), B{TPadButton::Up});
  // One millisecond before the delay is over there is still no repeat; the next line reaches it
  // exactly. After that RepeatEveryMs sets the pace.
  EXPECT_EQ(at(1020 + TPadReader::RepeatDelayMs - 1), B{});
  EXPECT_EQ(at(1020 + TPadReader::RepeatDelayMs), B{TPadButton::Up});
  EXPECT_EQ(at(1020 + TPadReader::RepeatDelayMs + TPadReader::RepeatEveryMs), B{TPadButton::Up});
  pad.StickY = 0;
  EXPECT_EQ(at(1700), B{});
  pad.StickX = 0.9;
  EXPECT_EQ(at(2010), B{TPadButton::Right});
  r.Reset();
  // The stick has not moved since 2010, so it counts as a new press only because Reset made the
  // reader forget it.
  EXPECT_EQ(at(2020), B{TPadButton::Right}) << "after a reset a held button is new again";
}
