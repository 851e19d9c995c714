// The controller's keys on the radar: which aircraft a letter reaches, what each key
// returns (the game logs exactly the true ones) and which click it plays.
#include <gtest/gtest.h>

#include "support/TestMap.h"
#include "sim/Alert.h"

namespace {

// SetUp builds a new map for each test, so letters start again at A: the first aircraft put on it
// answers to 'a', the second to 'b'. Tests clear cues after their setup steps, so that an
// expectation covers just the keys pressed since.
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
  // The selection has to be dropped first: while an aircraft is selected a letter is refused, even
  // its own, and 'B' would return false.
  ASSERT_TRUE(r->Deselect());
  EXPECT_TRUE(r->SelectAirplane('B'));
  EXPECT_EQ(r->SelectedAirplane, b);
}

TEST_F(Commands, OnlyAirborneAndWaitingAircraftCanBeSelected) {
  r->SpawnFromLog("NA", 500, 9000, 0);  // A: scheduled, no name yet
  r->SpawnFromLog("SA", 1, 9000, 0);    // B: announced
  // One tick reaches B's spawn time of 1 and announces it, while A at 500 stays scheduled.
  r->Tick();
  cues.Clear();
  TAirplane* c = PutAirborne(*r, "WE", Cell(5, 5), 2, 3);
  c->State = Stopped;
  TAirplane* d = PutWaiting(*r, "AN");
  // Makes sure 'b' is refused below for being announced, not because the tick left it in some
  // other state.
  ASSERT_EQ(r->Slot(2)->State, Spawning);
  ASSERT_EQ(r->Slot(2)->Name, "B");
  // Each letter fails for a different reason: 'a' is still scheduled, 'b' announced, 'c' stopped,
  // 'z' an empty slot and '1' no letter.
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

// The variable names run one letter ahead of the aircraft here: b answers to 'a' and c to 'b'.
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
  // An accepted report queues the pilot's answer, so an empty queue shows that the refused one
  // left nothing behind.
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
  // Headings count in steps of 45 degrees and levels in thousands of feet: heading 2 reads 090 and
  // level 3 reads 3000.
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
  // The pending level starts from the aircraft's own, here 5, which is also the highest, so the
  // first key up has nothing to change. Down then gives 4 and up gives 5 again.
  EXPECT_FALSE(r->KeyUp()) << "already 5000 feet pending";
  EXPECT_TRUE(cues.Entries.empty());
  EXPECT_TRUE(r->KeyDown());
  EXPECT_TRUE(r->KeyUp());
  EXPECT_TRUE(r->KeyLeft());
  EXPECT_TRUE(r->KeyRight());
  // The level keys play one sound and the turn keys another; the refused key up has added none.
  EXPECT_EQ(cues.Names(), (std::vector<std::string>{"PlayTick", "PlayTick", "PlayTickBeginEnd", "PlayTickBeginEnd"}));

  // Nine presses are enough to run through the turns to the right and reach the hold, whatever
  // each returns on the way.
  for (int i = 0; i < 9; ++i) r->KeyRight();
  cues.Clear();
  EXPECT_FALSE(r->KeyRight()) << "past the hold nothing changes";
  // Five steps take the pending level from 5 to 0, the landing clearance, so the sixth press is
  // refused.
  for (int i = 0; i < 5; ++i) r->KeyDown();
  EXPECT_FALSE(r->KeyDown()) << "already cleared to land";
  cues.Clear();

  // A departure's lowest level is 1000 feet.
  ASSERT_TRUE(r->Deselect());
  // The arrival still holds slot 1, so the departure takes slot 2 and answers to 'b'.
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
  // The keys changed pending values, and the issue makes them targets: level 3 + 1 = 4, heading 2
  // - 1 = 1, with the turn going left as the key did.
  EXPECT_EQ(a->TargetLevel, 4);
  EXPECT_EQ(a->TargetHeading, 1);
  EXPECT_EQ(a->TurnDirection, tdLeft);
  EXPECT_EQ(cues.Names(), (std::vector<std::string>{"SpeakVoice", "PlayTickBeginEnd"}));
  // With the selection gone the keys are refused again, so a second issue cannot repeat the
  // clearance.
  EXPECT_FALSE(r->KeyUp());
  EXPECT_FALSE(r->Issue());
}

// The keys move the pending values alone. Dropping the selection without an issue leaves the
// targets at heading 2 and level 3, as the aircraft was put on the map.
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
  // Slot 1 must be empty before the rest means anything. The selection has to be cleared along
  // with it, or the next key would reach an aircraft that has left the map.
  ASSERT_EQ(r->Slot(1), nullptr);
  EXPECT_EQ(r->HandOffs, 1);
  EXPECT_EQ(r->SelectedAirplane, nullptr);
  EXPECT_FALSE(r->KeyUp());
  EXPECT_FALSE(r->Issue());
  (void)a;
}

TEST_F(Commands, AStoppedAircraftKeepsItsSelectionUntilIssueOrCancel) {
  // Selected while it flies into the mountain: the crash leaves the selection alone,
  // the pending clearance still shows, and only an issue, a cancel or the end of the
  // alert ends the selection.
  for (const bool issue : {true, false}) {
    SCOPED_TRACE(issue ? "issue" : "cancel");
    // Each round needs its own map, since the first ends with the aircraft removed and one crash
    // counted.
    auto radar = MakeTestMap();
    TAirplane* a = PutAirborne(*radar, "WE", TLocation{357, 80}, 2, 3);
    ASSERT_TRUE(radar->SelectAirplane('a'));
    ASSERT_TRUE(radar->KeyUp());
    int ticks = 0;
    // The limit of 20 ticks turns a missed mountain into a failed assertion instead of an endless
    // loop.
    while (a->State != Stopped && ticks < 20) {
      radar->Tick();
      ++ticks;
    }
    ASSERT_EQ(a->State, Stopped);
    ASSERT_EQ(radar->MountainCrashes, 1);
    EXPECT_EQ(radar->SelectedAirplane, a);
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(radar->SelectAirplane('a')) << "the selection is still a's";

    TBitmap canvas(630, 535);
    // Drawing is what writes the pending clearance to the status line, so it has to come before
    // the check.
    radar->Draw(0, 0, canvas);
    EXPECT_EQ(radar->StatusLine, a->ClearanceText()) << "its pending clearance is drawn";
    EXPECT_EQ(a->PendingLevel, 4);

    cues.Clear();
    if (issue) {
      ASSERT_TRUE(radar->Issue());
      EXPECT_EQ(radar->StatusLine, a->ClearanceText()) << "read back";
      EXPECT_EQ(cues.Names(), (std::vector<std::string>{"SpeakVoice", "PlayTickBeginEnd"}));
      EXPECT_EQ(a->TargetLevel, 4);
      // A copy taken before the tick, to compare with the position after it.
      const TLocation at = a->Position;
      radar->Tick();
      EXPECT_EQ(a->State, Stopped) << "its crash bits stop it again";
      EXPECT_TRUE(SameLocation(a->Position, at)) << "it has not moved";
      EXPECT_EQ(radar->Alerts.size(), 1u) << "the repeated alert is a duplicate";
    } else {
      ASSERT_TRUE(radar->Deselect());
      EXPECT_TRUE(cues.Entries.empty());
    }
    EXPECT_EQ(radar->SelectedAirplane, nullptr);
    EXPECT_FALSE(a->Selected);
    EXPECT_FALSE(radar->Issue());
    EXPECT_FALSE(radar->SelectAirplane('a')) << "a stopped aircraft cannot be selected anew";

    // Stops as soon as the slot is empty, at the latest after 60 ticks. From here on the aircraft
    // may be gone, so the checks ask the radar and no longer read a.
    for (int i = 0; i < 60 && radar->Slot(1); ++i) radar->Tick();
    EXPECT_EQ(radar->Slot(1), nullptr) << "removed when its alert has run";
    EXPECT_EQ(radar->MountainCrashes, 1) << "the crash counts once";
  }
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
    // Eight values go in for each aircraft, slot 1 first. So index 0 is the arrival's state, 6 its
    // target level (3 raised to 4 by the key at tick 51) and 8 the departure's state.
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
