// The training shift played through the session's keys: its lessons in order, the
// lines its box can draw, and the career it must leave as it found it.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/Keys.h"
#include "base/Bitmap.h"
#include "game/Game.h"
#include "game/Training.h"
#include "sim/Airplane.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "testkit/HeadlessGame.h"
#include "ui/BlockFont.h"
#include "voice/Voice.h"

namespace {

// The letter of the aircraft flying the plan, or 0.
char LetterOf(TGame& game, const std::string& plan) {
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (const TAirplane* a = game.GetRadar()->Slot(n))
      if (a->Plan && a->Plan->Code == plan && !a->Name.empty()) return char(a->Name[0] - 'A' + 'a');
  return 0;
}

struct TPlay {
  explicit TPlay(THeadlessGame& game) : g(game) {}
  THeadlessGame& g;
  std::vector<int> lessons;  // each lesson as it was first seen
  std::vector<std::string> badLines;
  int hints = 0;  // each hint as it was first shown
  std::string lastHint;

  std::set<std::string> words;  // every word of every text seen
  std::vector<int> counts;       // the lesson count, each as it was first seen

  void Look() {
    const TTraining* t = g.Game().Training();
    if (!t) return;
    std::string word;
    for (char c : t->Text() + " ") {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '?') {
        word += c;
      } else {
        if (!word.empty()) words.insert(word);
        word.clear();
      }
    }
    if (t->Hinting() && t->Text() != lastHint) ++hints;
    lastHint = t->Hinting() ? t->Text() : std::string();
    if (lessons.empty() || lessons.back() != t->Lesson()) lessons.push_back(t->Lesson());
    if (counts.empty() || counts.back() != t->Lessons()) counts.push_back(t->Lessons());
    std::vector<std::string> lines = t->Lines();
    if (lines.size() > TTraining::MaxLines) badLines.push_back("more than the box holds: " + t->Text());
    lines.push_back(t->Title());
    for (const std::string& l : lines) {
      bool drawable = l.size() <= TTraining::LineLength;
      for (char c : l) drawable = drawable && HasSmallGlyph(c);
      if (!drawable) badLines.push_back(l);
    }
  }
  void Key(TKey k) {
    g.Session().Key(k);
    Look();
  }
  void Char(char c, bool shift = false) {
    g.Session().Char(c, shift);
    Look();
  }
  void Keys(std::initializer_list<TKey> keys) {
    for (TKey k : keys) Key(k);
  }
  void Tick() {
    g.Tick();
    Look();
  }
  // The lesson waits for the player: the scope stands still.
  bool Still() {
    const std::int32_t before = g.Game().GetRadar()->TicksPlayed;
    g.Tick();
    Look();
    return g.Game().GetRadar()->TicksPlayed == before;
  }
  // Ticks until the lesson is reached; false after `limit` ticks.
  bool TickTo(int lesson, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      const TTraining* t = g.Game().Training();
      if (!t || t->Lesson() >= lesson) return true;
      g.Tick();
      Look();
    }
    return false;
  }
};

// The sentence a line of the box asks the player to say, as the recogniser gives
// words: "BRAVO, TURN RIGHT HEADING 270." -> "bravo turn right heading two seven zero".
std::string Said(const std::string& line) {
  static const char* const digits[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  std::string words;
  for (char c : line) {
    if (std::isdigit(static_cast<unsigned char>(c))) words += std::string(words.empty() ? "" : " ") + digits[c - '0'] + " ";
    else if (std::isalpha(static_cast<unsigned char>(c)) || c == ' ') words += char(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string out;
  for (std::size_t at = 0; at < words.size();) {
    const std::size_t end = std::min(words.find(' ', at), words.size());
    if (end > at) out += (out.empty() ? "" : " ") + words.substr(at, end - at);
    at = end + 1;
  }
  return out;
}

// Whether the game hears the player: never, all along, or until the conflict lesson
// (lost before the spoken lesson was reached).
enum class TVoice { None, On, LostEarly };

// The keys of every lesson, from the main menu to the main menu: with `mistakes`, a
// wrong action or two in each lesson first, which only brings its hint (or places the
// lesson's scene again). With voice on, the spoken lesson is said (through the words
// the recogniser would give) or, after its mistakes, typed.
void PlayWholeTraining(TPlay& p, bool mistakes, TVoice voice = TVoice::None) {
  TGame& game = p.g.Game();
  auto plan = [&](const char* code) { return LetterOf(game, code); };
  game.TalkKey = voice == TVoice::None ? "" : "Tab";
  p.Char('t');
  if (mistakes) p.Char('z');              // 1: no aircraft Z
  p.Char('a');                            // 1: select
  if (mistakes) {
    p.Char(plan("AD"));                   // 2: A still selected
    p.Key(TKey::Escape);
    p.Char('a');                          // 2: A is not for DAL
  }
  p.Key(TKey::Escape);                    // 2: the strip: the departure for DAL
  p.Char(plan("AD"));
  if (mistakes) {
    p.Keys({TKey::Right, TKey::Enter});   // 3: the departure still selected, turned
    p.Char('a');                          // 3: left, then 90 right
    p.Keys({TKey::Left, TKey::Enter});
    p.Char('a');
    p.Keys({TKey::Right, TKey::Right, TKey::Enter});
    p.Char('a');                          // (let go below, as the departure is)
  }
  p.Key(TKey::Escape);
  p.Char('a');                            // 3: a right turn of 45 degrees
  p.Keys({TKey::Right, TKey::Enter});
  if (mistakes) {
    p.Char('a');                          // 4: up at the ceiling, then no change
    p.Keys({TKey::Up, TKey::Enter});
  }
  p.Char('a');                            // 4: down a step
  p.Keys({TKey::Down, TKey::Enter});
  if (mistakes) {
    p.Char(plan("LA"));                   // 5: only a turn: down to 3000 ft
    p.Keys({TKey::Left, TKey::Enter});
  }
  p.Char(plan("LA"));                     // 5: a turn and the altitude it was cleared to
  EXPECT_NE(game.GetRadar()->StatusLine.find("descend->3000"), std::string::npos)
      << "selected while climbing to 4000: " << game.GetRadar()->StatusLine;
  p.Keys({TKey::Left, TKey::Up, TKey::Enter});
  if (mistakes) {
    p.Char(plan("AD"));                   // 6: 2000 ft, then a turn
    p.Keys({TKey::Up, TKey::Enter});
    p.Char(plan("AD"));
    p.Keys({TKey::Left, TKey::Up, TKey::Up, TKey::Up, TKey::Enter});
  }
  p.Char(plan("AD"));                     // 6: the hand-off at 4000 ft
  p.Keys({TKey::Up, TKey::Up, TKey::Up, TKey::Enter});
  ASSERT_TRUE(p.TickTo(6, 3));
  for (int i = 0; i < 300 && !p.Still(); ++i) {
  }
  ASSERT_TRUE(p.Still()) << "the scope stops under 1000 ft";
  if (mistakes) {
    p.Char(plan("AD"));                   // 6: issued as shown, cleared to land
    p.Key(TKey::Enter);
    p.Char(plan("AD"));
    p.Keys({TKey::Up, TKey::Up, TKey::Up, TKey::Enter});
    for (int i = 0; i < 300 && !p.Still(); ++i) {
  }
  }
  p.Char(plan("AD"));                     // 6: seen, and let go
  EXPECT_NE(game.GetRadar()->StatusLine.find("cleared to land"), std::string::npos)
      << "a departure under 1000 ft: " << game.GetRadar()->StatusLine;
  p.Key(TKey::Escape);
  ASSERT_TRUE(p.TickTo(7));
  if (mistakes) {
    p.Char(plan("LA"));                   // 7: 2000 ft, then a turn
    p.Keys({TKey::Down, TKey::Enter});
    p.Char(plan("LA"));
    p.Keys({TKey::Left, TKey::Down, TKey::Down, TKey::Down, TKey::Enter});
  }
  p.Char(plan("LA"));                     // 7: cleared to land from 3000 ft
  p.Keys({TKey::Down, TKey::Down, TKey::Down, TKey::Enter});
  ASSERT_TRUE(p.TickTo(8));
  if (mistakes) {
    p.Char(plan("BA"));                   // 8: turned too early: a row north
    p.Keys({TKey::Right, TKey::Right, TKey::Enter});
    const std::string before = p.g.Game().Training()->Text();
    for (int i = 0; i < 1000 && p.g.Game().Training()->Text() == before; ++i) p.Tick();
  }
  for (int i = 0; i < 1000 && !p.Still(); ++i) {
  }
  ASSERT_TRUE(p.Still()) << "the scope stops two rows above the runway";
  const TAirplane* lining = game.GetRadar()->Slot(plan("BA") - 'a' + 1);
  ASSERT_NE(lining, nullptr);
  EXPECT_EQ(lining->Position.y, 8 * game.GetRadar()->CellHeight) << "stopped two rows above the runway";
  p.Char(plan("BA"));                     // 8: right to 270 where the scope stopped
  p.Keys({TKey::Right, TKey::Right, TKey::Enter});
  ASSERT_TRUE(p.TickTo(9));
  if (mistakes) {
    p.Char(plan("LA"));                   // 9: a turn, no hold
    p.Keys({TKey::Right, TKey::Enter});
  }
  p.Char(plan("LA"));                     // 9: past a full right circle to the hold
  for (int i = 0; i < 9; ++i) p.Key(TKey::Right);
  p.Key(TKey::Enter);
  ASSERT_TRUE(p.TickTo(10));
  // The hold was flown before the lesson ended: the aircraft circles at the VOR.
  const TAirplane* holding = game.GetRadar()->Slot(plan("LA") - 'a' + 1);
  ASSERT_NE(holding, nullptr);
  EXPECT_TRUE(holding->Holding);
  EXPECT_NE(int(holding->Heading), 6) << "still flying west to the VOR";
  if (mistakes) {
    p.Char(plan("LA"));                   // 10: a plain letter
    p.Key(TKey::Escape);
  }
  p.Char(plan("LA"), true);               // 10: the report, and its answer
  for (int i = 0; i < 100 && !p.Still(); ++i) {
  }
  ASSERT_TRUE(p.Still());
  for (int i = 0; i < 100; ++i) p.Tick();
  EXPECT_EQ(game.Training()->Lesson(), 10) << "the answer stays until the player goes on";
  EXPECT_EQ(game.GetRadar()->StatusLine.rfind("This is", 0), 0u) << game.GetRadar()->StatusLine;
  p.Key(TKey::Enter);
  ASSERT_EQ(game.Training()->Lesson(), 11);
  if (voice == TVoice::LostEarly) game.TalkKey.clear();
  if (mistakes) {
    // 11: left to meet, they are placed again.
    const char before = plan("BA");
    for (int i = 0; i < 3000 && plan("BA") == before; ++i) p.Tick();
    ASSERT_NE(plan("BA"), before);
    ASSERT_TRUE(game.Training()->Hinting());
  }
  p.Char(plan("BA"));                     // 11: one of the pair a step lower
  p.Keys({TKey::Down, TKey::Enter});
  ASSERT_TRUE(p.TickTo(12));
  if (voice == TVoice::On) {
    ASSERT_EQ(game.Training()->Title(), "12/13 SPEAKING");
    const std::vector<std::string> lines = game.Training()->Lines();
    ASSERT_GE(lines.size(), 2u);
    const std::string said = Said(lines[1]);
    EXPECT_EQ(said, "bravo turn right heading two seven zero") << "the aircraft of the scene is B";
    if (mistakes) {
      voice::Carry(game, voice::Understand("", 0, voice::ScopeOf(game)));  // 12: not caught
      EXPECT_EQ(game.GetRadar()->StatusLine, voice::SayAgain);
      p.Look();
      p.Char(plan("BA"));                 // 12: the wrong way, placed again
      p.Keys({TKey::Left, TKey::Enter});
      p.Char(plan("BA"));                 // 12: typed, as a player whose voice fails
      p.Keys({TKey::Right, TKey::Right, TKey::Enter});
    } else {
      ASSERT_TRUE(voice::Carry(game, voice::Understand(said, 1, voice::ScopeOf(game)))) << said;
      p.Look();
    }
    ASSERT_TRUE(p.TickTo(13));
    const TAirplane* lined = game.GetRadar()->Slot(plan("BA") - 'a' + 1);
    ASSERT_NE(lined, nullptr);
    EXPECT_EQ(lined->Position.y, 10 * game.GetRadar()->CellHeight) << "on ATL's row";
    EXPECT_EQ(int(lined->Heading), 6);
  }
  p.Keys({TKey::Escape, TKey::Down, TKey::Enter});  // 12 (13 with voice): pause, abort
}

// Every lesson in order, on each device, with and without mistakes, with and without
// the spoken lesson: each of its texts fits the box, and no text names another
// device's buttons.
TEST(Training, EveryLessonInOrderThenTheMainMenuWithTheCareerAsItWas) {
  // The buttons a text may name, by device: words of the others must not appear.
  const struct {
    TDevice device;
    std::set<std::string> own, foreign;
  } devices[] = {
      {TDevice::Keys, {"ENTER", "ESC", "TYPE", "F1"}, {"OK", "TAP", "SAY", "LB", "RB", "START"}},
      {TDevice::Touch, {"OK", "ESC", "TAP", "SAY", "?"}, {"ENTER", "TYPE", "F1", "CLICK", "LB", "RB", "START"}},
      {TDevice::Pad, {"SOUTH", "EAST", "LB", "RB", "WEST", "START", "NORTH"},
       {"ENTER", "ESC", "TYPE", "F1", "CLICK", "TAP", "OK", "SAY"}},
  };
  for (const auto& d : devices) {
    THeadlessGame g(7);
    TGame& game = g.Game();
    g.Session().Key(TKey::Enter);
    game.Rating = 9;
    game.CareerTotal = 1234;
    game.Salary = 50000;
    game.JobGrade = 9;
    game.PadUsed = d.device == TDevice::Pad;
    game.TouchUsed = d.device == TDevice::Touch;
    for (bool mistakes : {false, true})
    for (TVoice voice : {TVoice::None, TVoice::On, TVoice::LostEarly}) {
      // Voice lost early changes the count, not the texts: once is enough.
      if (voice == TVoice::LostEarly && d.device != TDevice::Keys) continue;
      TPlay p(g);
      PlayWholeTraining(p, mistakes, voice);
      const std::string run = std::string(d.device == TDevice::Pad ? "pad" : d.device == TDevice::Touch ? "touch" : "keys") +
                              (mistakes ? " with mistakes" : "") +
                              (voice == TVoice::On ? ", voice on" : voice == TVoice::LostEarly ? ", voice lost" : "");
      const bool spoken = voice == TVoice::On;
      std::vector<int> lessons = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
      if (spoken) lessons.push_back(13);
      EXPECT_EQ(p.lessons, lessons) << run;
      const std::vector<int> counts =
          voice == TVoice::None ? std::vector<int>{12} : spoken ? std::vector<int>{13} : std::vector<int>{13, 12};
      EXPECT_EQ(p.counts, counts) << run << ": the lesson count shown";
      EXPECT_EQ(p.badLines, std::vector<std::string>{}) << run << ": lines the box cannot draw";
      // A pad selects before it asks for a report: the plain letter brings no hint.
      // The spoken lesson's mistakes: a sentence not caught, and a left turn.
      EXPECT_EQ(p.hints, mistakes ? (d.device == TDevice::Pad ? 17 : 18) + (spoken ? 2 : 0) : 0)
          << run << ": hints seen";
      const char* talk = d.device == TDevice::Pad ? "TRIGGER" : d.device == TDevice::Touch ? "TALK" : "TAB";
      EXPECT_EQ(p.words.count(talk), spoken ? 1u : 0u) << run << ": the talk button named";
      std::set<std::string> named;
      for (const std::string& w : p.words) {
        if (d.own.count(w)) named.insert(w);
        EXPECT_EQ(d.foreign.count(w), 0u) << run << ": a text names " << w;
      }
      if (mistakes) {
        EXPECT_EQ(named, d.own) << run << ": the device's buttons the texts named";
      }
    }
    EXPECT_EQ(game.State(), gsMainMenu);
    EXPECT_EQ(game.Training(), nullptr);
    EXPECT_EQ(game.Notice, "training done: 1-5 starts a career");
    EXPECT_EQ(game.Rating, 9);
    EXPECT_EQ(game.CareerTotal, 1234);
    EXPECT_EQ(game.Salary, 50000);
    EXPECT_EQ(game.JobGrade, 9u);
    EXPECT_EQ(g.Messages(), 0);
  }
}

// The talk control as the spoken lesson and the help name it: the window's key in
// capitals, unless the block font cannot spell it or it would crowd the box's line.
TEST(Training, TheTalkControlsName) {
  const struct {
    TDevice device;
    const char* key;
    const char* name;
  } cases[] = {
      {TDevice::Keys, "Tab", "TAB"},           {TDevice::Keys, "Left Ctrl", "LEFT CTRL"},
      {TDevice::Keys, "=", "THE TALK KEY"},    {TDevice::Keys, "Keypad MemStore", "THE TALK KEY"},
      {TDevice::Keys, "", "THE TALK KEY"},     {TDevice::Touch, "Tab", "TALK"},
      {TDevice::Pad, "Tab", "LEFT TRIGGER"},
  };
  for (const auto& c : cases) EXPECT_EQ(Buttons::Talk(c.device, c.key), c.name) << c.key;
}

// In the pause the lesson's box stands above the statistics: their first line is in
// sight.
TEST(Training, ThePausesBoxLeavesTheStatisticsInSight) {
  THeadlessGame g(7);
  g.Session().Key(TKey::Enter);
  g.Session().Char('t', false);
  g.Session().Key(TKey::Escape);
  ASSERT_EQ(g.Game().State(), gsPause);
  TBitmap w(650, 560, 0);
  g.Game().Paint(10, 10, w);
  // The box is black inside its frame; the statistics have no black (the menu lines
  // under them are).
  auto blackIn = [&](int top, int bottom) {
    int n = 0;
    for (int y = 10 + top; y < 10 + bottom; ++y)
      for (int x = 10 + 1; x < 10 + 629; ++x) n += w.GetPixel(x, y) == 0u;
    return n;
  };
  EXPECT_GT(blackIn(0, 118), 10000) << "the box above the statistics";
  EXPECT_EQ(blackIn(118, 490), 0) << "the box over the statistics";
}

// The career's shift after a training is the shift it would have been without one:
// the training draws from a generator of its own.
TEST(Training, LeavesTheCareersDrawsAlone) {
  auto opening = [](bool train) {
    THeadlessGame g(4242);
    g.Session().Key(TKey::Enter);
    if (train) {
      TPlay p(g);
      p.Char('t');
      p.Char('a');
      p.Keys({TKey::Right, TKey::Enter});
      for (int i = 0; i < 50; ++i) g.Tick();
      p.Keys({TKey::Escape, TKey::Down, TKey::Enter});
      EXPECT_EQ(g.Game().State(), gsMainMenu);
      EXPECT_EQ(g.Game().Notice, "training left: T starts it again");
    }
    std::string why;
    EXPECT_TRUE(StartJob(g.Game(), "Atlanta", "Trainee", &why)) << why;
    for (int i = 0; i < 700; ++i) g.Tick();
    std::string seen;
    for (int n = 1; n <= MaxAirplanes; ++n)
      if (const TAirplane* a = g.Game().GetRadar()->Slot(n))
        seen += a->CallSign + " " + (a->Plan ? a->Plan->Code : "") + "; ";
    return seen;
  };
  const std::string plain = opening(false);
  EXPECT_FALSE(plain.empty());
  EXPECT_EQ(opening(true), plain);
}

}  // namespace

namespace {

// The first start's offer: T takes it, any other key only declines it (Enter still
// goes on to the main menu).
TEST(Training, TheFirstStartsOfferIsTakenByTAndDeclinedByAnyOtherKey) {
  THeadlessGame g(3);
  TGame& game = g.Game();
  game.OfferTraining();
  g.Session().Char('x', false);
  EXPECT_FALSE(game.TrainingOffered());
  EXPECT_EQ(game.State(), gsTitle);
  g.Session().Char('t', false);
  EXPECT_EQ(game.Training(), nullptr) << "T after the offer was declined";

  game.OfferTraining();
  g.Session().Key(TKey::Enter);
  EXPECT_FALSE(game.TrainingOffered());
  EXPECT_EQ(game.State(), gsMainMenu);

  g.Restart(3);
  g.Game().OfferTraining();
  g.Session().Char('T', false);
  EXPECT_EQ(g.Game().State(), gsShift);
  ASSERT_NE(g.Game().Training(), nullptr);
  EXPECT_EQ(g.Game().Training()->Lesson(), 1);
}

}  // namespace
