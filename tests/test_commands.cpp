// The controller's keys on the radar: which aircraft a letter reaches, what each key
// returns (the game logs exactly the true ones) and which click it plays.
#include <gtest/gtest.h>

#include "TestMap.h"
#include "radar/Alert.h"

namespace {

class Commands : public ::testing::Test {
 protected:
  void SetUp() override { r = MakeTestMap(); }
  std::unique_ptr<TRadar> r;
  TCueLog cues;
};

TEST_F(Commands, LetterSelectsInEitherCase) {
  PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  TAirplane* b = PutAirborne(*r, "WE", Cell(5, 9), 2, 3);
  EXPECT_TRUE(r->SelectAirplane('b'));
  EXPECT_EQ(r->SelectedAirplane, b);
  EXPECT_TRUE(b->Selected);
  EXPECT_EQ(cues.Names(), std::vector<std::string>{"PlayTickBeginEnd"});
  ASSERT_TRUE(r->Deselect());
  EXPECT_TRUE(r->SelectAirplane('B'));
  EXPECT_EQ(r->SelectedAirplane, b);
}

TEST_F(Commands, OnlyAirborneAndWaitingAircraftCanBeSelected) {
  r->SpawnFromLog("NA", 500, 9000, 0);  // A: scheduled, no name yet
  r->SpawnFromLog("SA", 1, 9000, 0);    // B: announced
  r->Tick();
  cues.Clear();
  TAirplane* c = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  c->State = Stopped;
  TAirplane* d = PutWaiting(*r, "AN");
  ASSERT_EQ(r->Slot(2)->State, Spawning);
  ASSERT_EQ(r->Slot(2)->Name, "B");
  for (char letter : {'a', 'b', 'c', 'z', '1'}) {
    EXPECT_FALSE(r->SelectAirplane(letter)) << letter;
    EXPECT_FALSE(r->RequestReport(letter)) << letter;
  }
  EXPECT_TRUE(cues.Entries.empty());
  EXPECT_EQ(r->SelectedAirplane, nullptr);

  // A departure on the ground can be selected but not asked to report.
  EXPECT_FALSE(r->RequestReport('d'));
  EXPECT_TRUE(r->SelectAirplane('d'));
  EXPECT_EQ(r->SelectedAirplane, d);
}

TEST_F(Commands, WhileOneIsSelectedOtherLettersAreIgnored) {
  TAirplane* b = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  TAirplane* c = PutAirborne(*r, "WE", Cell(5, 9), 2, 3);
  ASSERT_TRUE(r->SelectAirplane('a'));
  cues.Clear();
  EXPECT_FALSE(r->SelectAirplane('b'));
  EXPECT_FALSE(r->RequestReport('b'));
  EXPECT_EQ(r->SelectedAirplane, b);
  EXPECT_FALSE(c->Selected);
  EXPECT_TRUE(cues.Entries.empty());
  EXPECT_EQ(r->QueuedMessage, "");

  EXPECT_TRUE(r->Deselect());
  EXPECT_EQ(r->SelectedAirplane, nullptr);
  EXPECT_FALSE(b->Selected);
  EXPECT_FALSE(r->Deselect()) << "nothing selected: the game opens its pause menu";
  EXPECT_TRUE(cues.Entries.empty()) << "cancelling is silent";
}

TEST_F(Commands, ReportAsksTheAirborneAircraftAndLeavesTheSelectionAlone) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  EXPECT_TRUE(r->RequestReport('a'));
  EXPECT_EQ(r->SelectedAirplane, nullptr);
  EXPECT_EQ(r->StatusLine, a->CallSign + " say heading and altitude");
  EXPECT_EQ(r->QueuedMessage, "This is " + a->CallSign + " heading 090 at 3000 feet");
  EXPECT_EQ(cues.Names(), std::vector<std::string>{"SpeakVoice"});
}

TEST_F(Commands, ArrowKeysReturnTrueAndClickOnlyWhenTheClearanceChanges) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 5);
  // Nothing selected: every key is refused.
  EXPECT_FALSE(r->KeyUp());
  EXPECT_FALSE(r->KeyDown());
  EXPECT_FALSE(r->KeyLeft());
  EXPECT_FALSE(r->KeyRight());
  EXPECT_FALSE(r->Issue());
  EXPECT_TRUE(cues.Entries.empty());

  ASSERT_TRUE(r->SelectAirplane('a'));
  cues.Clear();
  EXPECT_FALSE(r->KeyUp()) << "already 5000 feet pending";
  EXPECT_TRUE(cues.Entries.empty());
  EXPECT_TRUE(r->KeyDown());
  EXPECT_TRUE(r->KeyUp());
  EXPECT_TRUE(r->KeyLeft());
  EXPECT_TRUE(r->KeyRight());
  EXPECT_EQ(cues.Names(), (std::vector<std::string>{"PlayTick", "PlayTick", "PlayTickBeginEnd", "PlayTickBeginEnd"}));

  for (int i = 0; i < 9; ++i) r->KeyRight();
  cues.Clear();
  EXPECT_FALSE(r->KeyRight()) << "past the hold nothing changes";
  for (int i = 0; i < 5; ++i) r->KeyDown();
  EXPECT_FALSE(r->KeyDown()) << "already cleared to land";
  cues.Clear();

  // A departure's lowest level is 1000 feet.
  ASSERT_TRUE(r->Deselect());
  PutWaiting(*r, "AN");
  ASSERT_TRUE(r->SelectAirplane('b'));
  cues.Clear();
  EXPECT_FALSE(r->KeyDown());
  EXPECT_TRUE(cues.Entries.empty());
  (void)a;
}

TEST_F(Commands, IssueClicksAndEndsTheSelection) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  ASSERT_TRUE(r->SelectAirplane('a'));
  ASSERT_TRUE(r->KeyUp());
  ASSERT_TRUE(r->KeyLeft());
  cues.Clear();
  EXPECT_TRUE(r->Issue());
  EXPECT_EQ(r->SelectedAirplane, nullptr);
  EXPECT_FALSE(a->Selected);
  EXPECT_EQ(a->TargetLevel, 4);
  EXPECT_EQ(a->TargetHeading, 1);
  EXPECT_EQ(a->TurnDirection, tdLeft);
  EXPECT_EQ(cues.Names(), (std::vector<std::string>{"SpeakVoice", "PlayTickBeginEnd"}));
  EXPECT_FALSE(r->KeyUp());
  EXPECT_FALSE(r->Issue());
}

TEST_F(Commands, DeselectKeepsTheClearanceInForce) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  ASSERT_TRUE(r->SelectAirplane('a'));
  r->KeyRight();
  r->KeyDown();
  ASSERT_TRUE(r->Deselect());
  EXPECT_EQ(a->TargetHeading, 2);
  EXPECT_EQ(a->TargetLevel, 3);
  EXPECT_EQ(a->TurnDirection, tdNone);
}

TEST_F(Commands, SelectionEndsWhenTheSelectedAircraftIsGone) {
  // Handed off while selected.
  TAirplane* a = PutAirborne(*r, "AN", TLocation{300, 2}, 0, 4);
  ASSERT_TRUE(r->SelectAirplane('a'));
  for (int i = 0; i < 20; ++i) r->Tick();
  ASSERT_EQ(r->Slot(1), nullptr);
  EXPECT_EQ(r->HandOffs, 1);
  EXPECT_EQ(r->SelectedAirplane, nullptr);
  EXPECT_FALSE(r->KeyUp());
  EXPECT_FALSE(r->Issue());
  (void)a;
}

TEST_F(Commands, AStoppedAircraftCannotBeClearedAgain) {
  // Selected while it flies into the mountain: once stopped it belongs to its alert,
  // and an issue must not set it flying again.
  TAirplane* a = PutAirborne(*r, "WE", TLocation{357, 80}, 2, 3);
  ASSERT_TRUE(r->SelectAirplane('a'));
  ASSERT_TRUE(r->KeyUp());
  for (int i = 0; i < 20; ++i) r->Tick();
  ASSERT_EQ(a->State, Stopped);
  EXPECT_EQ(r->SelectedAirplane, nullptr);
  EXPECT_FALSE(a->Selected);
  EXPECT_FALSE(r->Issue());
  EXPECT_FALSE(r->SelectAirplane('a'));
  EXPECT_EQ(a->State, Stopped);
  for (int i = 0; i < 60; ++i) r->Tick();
  EXPECT_EQ(r->Slot(1), nullptr) << "removed when its alert has run";
}

TEST_F(Commands, SameKeysAtTheSameTicksGiveTheSameClearance) {
  // What a replay relies on: the command path has no hidden state of its own.
  auto play = [](TRadar& radar) {
    PutAirborne(radar, "WE", Cell(3, 5), 2, 3);
    PutWaiting(radar, "AN");
    for (int t = 1; t <= 400; ++t) {
      radar.Tick();
      if (t == 50) radar.SelectAirplane('a');
      if (t == 51) radar.KeyUp();
      if (t == 52) radar.KeyLeft();
      if (t == 53) radar.Issue();
      if (t == 100) radar.SelectAirplane('b');
      if (t == 101) radar.KeyRight();
      if (t == 102) radar.Issue();
    }
    std::vector<int> out;
    for (int n : {1, 2}) {
      const TAirplane* a = radar.Slot(n);
      out.insert(out.end(), {a->State, a->Position.x, a->Position.y, a->AltitudeFeet, a->Heading, a->TargetHeading,
                             a->TargetLevel, a->TurnDirection});
    }
    return out;
  };
  auto other = MakeTestMap();
  const std::vector<int> first = play(*r);
  EXPECT_EQ(first, play(*other));
  EXPECT_EQ(first[0], Airborne);
  EXPECT_EQ(first[8], Airborne) << "the departure took off";
  EXPECT_EQ(first[6], 4);
}

}  // namespace
