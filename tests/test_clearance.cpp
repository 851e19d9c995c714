// Building a clearance with the arrow keys, its text, issuing it, and the report.
#include <gtest/gtest.h>

#include <set>

#include "support/TestMap.h"

namespace {

// Gives each test a new map. The aircraft are handled through plain pointers that the tests do not
// delete, and they are used only while the map lives.
class Clearance : public ::testing::Test {
 protected:
  void SetUp() override { r = MakeTestMap(); }
  // An airborne jet "DL 123" at 3000 feet heading 090, selected.
  TAirplane* Selected090(TLocation at = Cell(5, 5)) {
    TAirplane* a = PutAirborne(*r, "WE", at, 2, 3);
    // The call sign is fixed because the tests compare whole sentences.
    a->CallSign = "DL 123";
    a->SetSelected(true);
    return a;
  }
  std::unique_ptr<TRadar> r;
};

// Presses keys ('L' or 'R') and returns, for each, the clearance text and the result.
std::vector<std::pair<std::string, bool>> Press(TAirplane& a, const std::string& keys) {
  std::vector<std::pair<std::string, bool>> out;
  for (char k : keys) {
    // The key is applied before the text is read, so each pair shows the clearance after that
    // press. Any key other than 'L' counts as right.
    const bool changed = k == 'L' ? a.PendLeft() : a.PendRight();
    out.push_back({a.ClearanceText(), changed});
  }
  return out;
}

// Builds the list that Press should return for "DL 123" at level 3 and 3000 feet; each middle part
// brings its own trailing blank. With lastChanged false the final press alone is expected to
// change nothing: of ten entries, the first nine are true and the tenth false.
std::vector<std::pair<std::string, bool>> Expect(const std::vector<const char*>& middles, bool lastChanged = true) {
  std::vector<std::pair<std::string, bool>> out;
  for (size_t i = 0; i < middles.size(); ++i)
    out.push_back({std::string("DL 123 ") + middles[i] + "at 3000 feet", lastChanged || i + 1 < middles.size()});
  return out;
}

TEST_F(Clearance, SelectingStartsFromThePresentHeadingAndLevel) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(5, 5), 6, 4);
  // Leftovers of an earlier clearance, all different from the present heading 6 and level 4, so
  // each has to be overwritten by selecting.
  a->PendingHeading = 1;
  a->PendingLevel = 2;
  a->PendingTurn = tdLeft;
  a->PendingHold = true;
  a->SetSelected(true);
  EXPECT_TRUE(a->Selected);
  EXPECT_EQ(a->PendingHeading, 6);
  EXPECT_EQ(a->PendingLevel, 4);
  EXPECT_EQ(a->PendingTurn, tdNone);
  EXPECT_FALSE(a->PendingHold);

  // Cancelling leaves the pending values; selecting again starts afresh.
  a->PendRight();
  a->PendUp();
  a->SetSelected(false);
  EXPECT_FALSE(a->Selected);
  EXPECT_EQ(a->PendingHeading, 7);
  EXPECT_EQ(a->PendingLevel, 5);
  EXPECT_EQ(a->TargetHeading, 6) << "the clearance in force stays";
  EXPECT_EQ(a->TargetLevel, 4);
  a->SetSelected(true);
  EXPECT_EQ(a->PendingHeading, 6);
  EXPECT_EQ(a->PendingLevel, 4);
  EXPECT_EQ(a->PendingTurn, tdNone);
}

// Headings count in steps of 45 degrees, 0 to 7, with 0 spoken as 360. Eight presses from 2 come
// round to 2 again, which is a full circle because the turn direction is still set; with tdNone
// the same heading reads "Head". The ninth press asks for a hold and the tenth has nowhere to go.
// On the way back, the opposite key leads from the full circle straight to the first step, 135,
// and not to 045.
TEST_F(Clearance, RightCycleFromHead090) {
  TAirplane* a = Selected090();
  EXPECT_EQ(a->ClearanceText(), "DL 123 Head 090 at 3000 feet");
  EXPECT_EQ(Press(*a, "RRRRRRRRRR"),
            Expect({"Turn right->135 ", "Turn right->180 ", "Turn right->225 ", "Turn right->270 ",
                    "Turn right->315 ", "Turn right->360 ", "Turn right->045 ", "Turn right->090 ",
                    "Hold Right at vor ", "Hold Right at vor "},
                   false));
  // Left from the hold: the hold goes, then back through 135 to Head.
  EXPECT_EQ(Press(*a, "LLLL"),
            Expect({"Turn right->090 ", "Turn right->135 ", "Head 090 ", "Turn left->045 "}));
}

// The mirror image of the right cycle: from the full left circle, one press right gives 045, the
// first step to the left, and the next gives Head.
TEST_F(Clearance, LeftCycleFromHead090AndRightUndoesIt) {
  TAirplane* a = Selected090();
  EXPECT_EQ(Press(*a, "LLLLLLLLLL"),
            Expect({"Turn left->045 ", "Turn left->360 ", "Turn left->315 ", "Turn left->270 ", "Turn left->225 ",
                    "Turn left->180 ", "Turn left->135 ", "Turn left->090 ", "Hold Left at vor ",
                    "Hold Left at vor "},
                   false));
  EXPECT_EQ(Press(*a, "RRRR"), Expect({"Turn left->090 ", "Turn left->045 ", "Head 090 ", "Turn right->135 "}));
}

TEST_F(Clearance, OppositeKeyStepsBackTowardHead) {
  TAirplane* a = Selected090();
  // Three presses go from 2 to 5, that is 225, so the three opposite presses pass 180 and 135 and
  // end at Head with no turn direction.
  Press(*a, "RRR");
  EXPECT_EQ(Press(*a, "LLL"), Expect({"Turn right->180 ", "Turn right->135 ", "Head 090 "}));
  Press(*a, "LL");
  EXPECT_EQ(Press(*a, "RR"), Expect({"Turn left->045 ", "Head 090 "}));
  EXPECT_EQ(a->PendingTurn, tdNone);
}

// Turning is refused while the pending level is 0 and the aircraft itself is at level 0. Raising
// the level to 1 allows it again, and two presses right take heading 6 through 7 to 0.
TEST_F(Clearance, LandingAircraftAtLevelZeroCannotBeTurned) {
  TAirplane* a = PutAirborne(*r, "NA", Cell(12, 10), 6, 0);
  a->AltitudeFeet = 500;
  a->SetSelected(true);
  ASSERT_EQ(a->PendingLevel, 0);
  EXPECT_FALSE(a->PendLeft());
  EXPECT_FALSE(a->PendRight());
  EXPECT_EQ(a->PendingHeading, 6);
  EXPECT_EQ(a->PendingTurn, tdNone);

  EXPECT_TRUE(a->PendUp());
  EXPECT_TRUE(a->PendRight());
  EXPECT_TRUE(a->PendRight());
  EXPECT_EQ(a->PendingHeading, 0);
  // Back down to "cleared to land": the turn is dropped.
  EXPECT_TRUE(a->PendDown());
  EXPECT_EQ(a->PendingLevel, 0);
  EXPECT_EQ(a->PendingHeading, 6);
  EXPECT_EQ(a->PendingTurn, tdNone);
  EXPECT_EQ(a->ClearanceText(), a->CallSign + " Head 270 cleared to land");
  EXPECT_FALSE(a->PendDown());
}

// Level 5 is the highest, so from 3 only two steps up succeed, and five steps down then reach 0.
// Unlike the landing aircraft at level 0, this one is at level 3 and keeps its pending turn when
// cleared to land.
TEST_F(Clearance, UpAndDownLimits) {
  TAirplane* a = Selected090();
  EXPECT_TRUE(a->PendUp());
  EXPECT_TRUE(a->PendUp());
  EXPECT_EQ(a->PendingLevel, 5);
  EXPECT_FALSE(a->PendUp());
  a->PendRight();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(a->PendDown());
  EXPECT_EQ(a->PendingLevel, 0);
  EXPECT_FALSE(a->PendDown());
  EXPECT_EQ(a->PendingHeading, 3) << "above level 0, clearing to land keeps the pending turn";
  EXPECT_EQ(a->PendingTurn, tdRight);

  // A departure on the ground cannot be cleared to land: its lowest level is 1.
  TAirplane* w = PutWaiting(*r, "AN");
  // Selecting a waiting departure starts at level 1 and not at its present level on the ground, so
  // issuing without any key is already a clearance to take off.
  w->SetSelected(true);
  EXPECT_EQ(w->PendingLevel, 1);
  EXPECT_EQ(w->ClearanceText(), w->CallSign + " Head 090 climb->1000 feet");
  EXPECT_FALSE(w->PendDown());
  EXPECT_EQ(w->PendingLevel, 1);
}

TEST_F(Clearance, TextExamples) {
  // PendingTurn is 0 for none, 1 for left and 2 for right.
  struct TCase {
    const char* CallSign;
    int Feet, PendingHeading, PendingTurn, PendingLevel;
    bool Hold;
    const char* Text;
  };
  // The climb or descent is found by comparing the pending level in feet with AltitudeFeet: at
  // 3500 feet, level 3 is a descent to 3000 and level 4 a climb to 4000. Level 0 reads "cleared to
  // land" whatever the altitude, and a hold names its direction but no heading.
  const TCase cases[] = {
      {"DL 123", 3000, 2, 0, 3, false, "DL 123 Head 090 at 3000 feet"},
      {"UN 204", 3000, 1, 1, 2, false, "UN 204 Turn left->045 descend->2000 feet"},
      {"AF 318", 5000, 2, 2, 5, true, "AF 318 Hold Right at vor at 5000 feet"},
      {"AF 318", 5000, 2, 1, 5, true, "AF 318 Hold Left at vor at 5000 feet"},
      {"N 561", 1000, 6, 0, 0, false, "N 561 Head 270 cleared to land"},
      {"DL 123", 3500, 0, 2, 3, false, "DL 123 Turn right->360 descend->3000 feet"},  // climbing through 3500
      {"DL 123", 3500, 2, 0, 4, false, "DL 123 Head 090 climb->4000 feet"},
  };
  TAirplane* a = Selected090();
  for (const auto& c : cases) {
    a->CallSign = c.CallSign;
    a->AltitudeFeet = c.Feet;
    a->PendingHeading = THeading(c.PendingHeading);
    a->PendingTurn = TTurnDirection(c.PendingTurn);
    a->PendingLevel = TAltitude(c.PendingLevel);
    a->PendingHold = c.Hold;
    EXPECT_EQ(a->ClearanceText(), c.Text);
  }
}

TEST_F(Clearance, IssuePutsThePendingClearanceInForceAndReadsItBack) {
  // Set up before the aircraft is selected, so the single entry also shows that selecting and
  // pressing keys speak nothing; Issue does.
  TCueLog cues;
  TAirplane* a = Selected090();
  a->PendRight();
  a->PendRight();
  a->PendUp();
  a->Issue();
  EXPECT_FALSE(a->Selected);
  EXPECT_EQ(a->TargetHeading, 4);
  EXPECT_EQ(a->TurnDirection, tdRight);
  EXPECT_EQ(a->TargetLevel, 4);
  EXPECT_FALSE(a->Holding);
  EXPECT_EQ(a->State, Airborne);
  EXPECT_EQ(r->StatusLine, "DL 123 Turn right->180 climb->4000 feet");
  EXPECT_EQ(r->StatusTicks, 40);
  ASSERT_EQ(cues.Entries.size(), 1u);
  EXPECT_EQ(cues.Entries[0].Name, "SpeakVoice");
  EXPECT_EQ(cues.Entries[0].Controller, "DL 123 Turn right->180 climb->4000 feet");
  EXPECT_EQ(cues.Entries[0].Pilot, "Roger");

  // A hold: no turn now, the direction is kept for the VOR.
  a->SetSelected(true);
  // Eight presses make the full left circle and the ninth the hold. Selecting has started again
  // from the present heading, so the count does not depend on the clearance issued before.
  Press(*a, "LLLLLLLLL");
  ASSERT_TRUE(a->PendingHold);
  a->Issue();
  EXPECT_TRUE(a->Holding);
  EXPECT_EQ(a->TurnDirection, tdNone);
  EXPECT_EQ(a->HoldDirection, tdLeft);
  // The turn to 180 issued above is given up, and the aircraft flies straight on until it reaches
  // a VOR.
  EXPECT_EQ(a->TargetHeading, a->Heading);

  // Anything but a hold ends the hold.
  a->SetSelected(true);
  // Selecting clears PendingHold, so issuing at once, with no key pressed, is enough to end the
  // hold.
  a->Issue();
  EXPECT_FALSE(a->Holding);
}

TEST_F(Clearance, IssuingToAWaitingDepartureMakesItTakeOff) {
  TAirplane* w = PutWaiting(*r, "AN");
  // Taken before the clearance, to measure the take-off run from.
  const TLocation gate = w->Position;
  w->SetSelected(true);
  w->Issue();
  EXPECT_EQ(w->State, Airborne);
  EXPECT_EQ(w->TargetLevel, 1);
  for (int i = 0; i < 20; ++i) w->TickObject();
  EXPECT_EQ(w->AltitudeFeet, 100);
  EXPECT_EQ(w->Position.x, gate.x + 3);
}

TEST_F(Clearance, HoldIssuedDuringATurnStopsItAndCirclesAtTheNextVor) {
  TAirplane* a = PutAirborne(*r, "WE", Cell(11, 10), 2, 3);
  // A turn already in force. Selecting ignores it and starts from the present heading 2, so nine
  // presses still end in a hold.
  a->TargetHeading = 6;
  a->TurnDirection = tdRight;
  a->SetSelected(true);
  Press(*a, "RRRRRRRRR");
  ASSERT_TRUE(a->PendingHold);
  a->Issue();
  std::vector<int> headings;
  for (int i = 0; i < 5; ++i) {
    StepToNextGridPoint(*a);
    headings.push_back(a->Heading);
  }
  // From (11, 10) the first three steps reach (14, 10) on heading 2. The fourth arrives at the VOR
  // and turns right to 3, and the fifth goes diagonally to (16, 11) and turns to 4.
  EXPECT_EQ(headings, (std::vector<int>{2, 2, 2, 3, 4})) << "straight to the VOR at (15, 10), then circling";
  EXPECT_TRUE(SameLocation(a->Position, Cell(16, 11)));
}

// Report shows the question at once and queues the answer, while the voice cue gets both together.
// The spoken question ends in a blank that the status line does not have.
TEST_F(Clearance, ReportTexts) {
  struct TCase {
    const char* CallSign;
    bool Holding;
    int HoldDirection, Turn, Heading, TargetHeading, Level, Feet, TargetLevel;
    const char* Answer;
  };
  // Climbing or descending is decided by Level against TargetLevel, unlike in ClearanceText, which
  // looks at feet. HoldDirection is spoken for a holding aircraft in place of its heading, and
  // target level 0 reads "cleared for landing".
  const TCase cases[] = {
      {"DL 123", false, 0, 0, 2, 2, 3, 3000, 3, "This is DL 123 heading 090 at 3000 feet"},
      {"AF 318", false, 0, 1, 2, 1, 3, 3000, 2, "This is AF 318 Turning left To 045 descending to 2000 feet"},
      {"AF 318", false, 0, 2, 2, 4, 3, 3000, 3, "This is AF 318 Turning right To 180 at 3000 feet"},
      {"N 561", true, 1, 0, 2, 2, 3, 3000, 3, "This is N 561 Holding left at VOR at 3000 feet"},
      {"N 561", true, 2, 0, 2, 2, 3, 3000, 3, "This is N 561 Holding right at VOR at 3000 feet"},
      {"UN 204", false, 0, 0, 6, 6, 1, 800, 0, "This is UN 204 heading 270 cleared for landing"},
      // Levels, not feet: at 3500 feet climbing from level 3.
      {"DL 123", false, 0, 0, 0, 0, 3, 3500, 4, "This is DL 123 heading 360 climbing to 4000 feet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    // A map of its own for each row, so no status line or queued answer is left over from the row
    // before.
    auto radar = MakeTestMap();
    TCueLog cues;
    TAirplane* a = PutAirborne(*radar, "WE", Cell(5, 5), THeading(c.Heading), c.Level);
    a->CallSign = c.CallSign;
    a->Holding = c.Holding;
    a->HoldDirection = TTurnDirection(c.HoldDirection);
    a->TurnDirection = TTurnDirection(c.Turn);
    a->TargetHeading = THeading(c.TargetHeading);
    a->AltitudeFeet = c.Feet;
    a->TargetLevel = TAltitude(c.TargetLevel);
    a->Report();
    EXPECT_EQ(radar->StatusLine, std::string(c.CallSign) + " say heading and altitude");
    EXPECT_EQ(radar->QueuedMessage, c.Answer);
    ASSERT_EQ(cues.Entries.size(), 1u);
    EXPECT_EQ(cues.Entries[0].Name, "SpeakVoice");
    EXPECT_EQ(cues.Entries[0].Controller, std::string(c.CallSign) + " say heading and altitude ");
    EXPECT_EQ(cues.Entries[0].Pilot, c.Answer);
  }
}

TEST_F(Clearance, ReportReplacesTheStatusLineAndTheAnswerFollows40TicksLater) {
  TAirplane* a = Selected090();
  a->SetSelected(false);
  r->SetMessage("something else");
  // The first message has 30 of its 40 ticks left. The question must start a count of its own: it
  // still stands after 39 ticks, gives way to the answer on the 40th, and the answer is gone 40
  // ticks later.
  for (int i = 0; i < 10; ++i) r->Tick();
  a->Report();
  const std::string question = "DL 123 say heading and altitude";
  EXPECT_EQ(r->StatusLine, question);
  for (int i = 0; i < 39; ++i) r->Tick();
  EXPECT_EQ(r->StatusLine, question);
  r->Tick();
  EXPECT_EQ(r->StatusLine, "This is DL 123 heading 090 at 3000 feet");
  for (int i = 0; i < 40; ++i) r->Tick();
  EXPECT_EQ(r->StatusLine, "");
}

TEST_F(Clearance, PendingPictures) {
  TAirplane* a = Selected090();
  std::set<std::string> arrows;
  // Sets the heading directly to collect the eight arrows; the set keeps equal pictures once, so
  // its size proves that they all differ.
  for (THeading p = 0; p < 8; ++p) {
    a->PendingHeading = p;
    const std::string s = a->PendingSprite();
    EXPECT_EQ(s.size(), 126u);
    EXPECT_EQ(s.find_first_not_of(" W"), std::string::npos);
    arrows.insert(s);
  }
  EXPECT_EQ(arrows.size(), 8u);

  // Selecting again brings the pending heading back from the loop's last value, 7, to the present
  // one. Without it, eight presses would not end on a full circle.
  a->SetSelected(true);
  Press(*a, "RRRRRRRR");
  EXPECT_EQ(a->PendingHeading, a->Heading);
  const std::string circleTurn = a->PendingSprite();
  a->PendRight();
  ASSERT_TRUE(a->PendingHold);
  const std::string circle = a->PendingSprite();
  EXPECT_EQ(arrows.count(circle), 0u) << "a hold shows the circle";
  EXPECT_EQ(circle.size(), 126u);
  EXPECT_EQ(arrows.count(circleTurn), 1u) << "a full circle shows the arrow";

  // Selected: the pending picture; not selected: the aircraft's own.
  EXPECT_EQ(a->CurrentSprite(), circle);
  // The pending hold is still stored after this, but the picture must no longer follow it.
  a->SetSelected(false);
  EXPECT_EQ(a->CurrentSprite(), a->GetSprite());
}

}  // namespace
