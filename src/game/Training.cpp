/*
 * Runs the training as a table of steps played on a live radar. On takes each event, tries the
 * hints common to the lessons, then asks the current step's Wait for a verdict, which Apply
 * carries out: stay, move on, show a hint, or place the lesson's scene again. RadarTicks gives the
 * number of radar ticks for a timer event, so the scope can stand still while the player reads and
 * run fast while he watches. Lines words the box from the hint, if there is one, or from the step.
 */
#include "game/Training.h"

#include <algorithm>
#include <cstdlib>

#include "base/Altitude.h"
#include "base/Location.h"
#include "base/Phonetic.h"
#include "sim/Alert.h"
#include "sim/Airplane.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"

namespace {

// Headings of the scene.
constexpr int East = 2, South = 4, West = 6;
// Atlanta's runway row: the VOR at (15, 10) leads in to ATL at (9, 10).
constexpr int RunwayRow = 10, VorColumn = 15;
// The scope standing still, and running every other timer event.
constexpr int Still = 0, Half = -1;

using TLines = TTraining::TLines;

std::string Feet(int feet) { return std::to_string(feet) + " FT"; }

// Headings count eighths of a circle from north, so West, 6, gives 270; north itself is said as
// 360, not 0.
std::string Degrees(int heading) { return std::to_string(heading == 0 ? 360 : heading * 45); }

// Headings turned from `from` to `to` in the direction of the turn (1 left, 2 right).
int Turned(int from, int to, int turn) {
  // Adding 8 keeps the difference from going negative before the remainder is taken. From 6 to 7
  // is 1 step to the right but (6 - 7 + 8) % 8 = 7 to the left. A full circle comes out as 0, just
  // like no turn, so a caller must look at the direction too.
  return turn == 2 ? (to - from + 8) % 8 : turn == 1 ? (from - to + 8) % 8 : 0;
}

// Callers that have already answered for the pad pass an empty string as its text.
const char* Pick(TDevice d, const char* keys, const char* touch, const char* pad) {
  return d == TDevice::Pad ? pad : d == TDevice::Touch ? touch : keys;
}

}  // namespace

// The scenes the lessons place; Keep leaves the aircraft on the scope as they are.
enum TTraining::TScene : int { Keep, Pair, Climber, Departure, Arrival, FromNorth, ToTheVor, Meeting, AtTheTurn };

// What a step makes of an event: nothing; on to a later step; a hint in place of the
// text; or the lesson again from its first step, its scene placed anew, with a hint.
struct TTraining::TVerdict {
  enum TKind { Stay, Pass, Hint, Again };
  // The makers below fill these fields by position, so Kind, Skip and Say must keep this order.
  TKind Kind = Stay;
  // How many rows a Pass moves forward; 2 leaves out the next row.
  int Skip = 1;
  // A function, not finished text: Lines calls it each time, so the words follow the device in use
  // at that moment. Letters and heights it captured stay as they were at the event.
  THint Say;

  static TVerdict None() { return {}; }
  static TVerdict On(int skip = 1) { return {Pass, skip, nullptr}; }
  static TVerdict Hinted(THint say) { return {Hint, 1, std::move(say)}; }
  static TVerdict Restart(THint say) { return {Again, 1, std::move(say)}; }
};

// One row of the training: the lesson it belongs to, the scene it places as it
// begins, how many radar ticks a timer event runs while it waits, what the box says,
// and what it waits for (which also gives its hints and says where it goes); and
// whether it is spoken, left out for a player the game cannot hear.
struct TTraining::TStep {
  // Rows of one lesson must stand together: Apply walks back over equal numbers to find where the
  // lesson begins.
  int Lesson;
  const char* Title;
  TScene Scene;
  // Still is 0, Half is -1 (one tick every second event), and a positive number is that many ticks
  // for each event.
  int Speed;
  // Text and Wait are plain function pointers, so the lambdas in the table can capture nothing.
  // What they need comes in through their arguments or from the static helpers in Steps().
  TLines (*Text)(const TTraining&, TDevice);
  TVerdict (*Wait)(TTraining&, const TTrainingEvent&);
  bool Spoken = false;
};

// The table is built at the first call and then shared, so step_ can be a plain index into it. The
// order of the rows is the order of play, and the first row has to place a scene, since a Keep row
// relies on one placed before it.
const std::vector<TTraining::TStep>& TTraining::Steps() {
  using E = TTrainingEvent;
  using V = TVerdict;
  namespace B = Buttons;

  // The issue of an aircraft other than the one the lesson is about.
  static const auto wrongPlane = [](const E& e) -> V {
    // The letter is copied into the hint because the event is gone by the time the box is drawn.
    const std::string was(1, e.Letter);
    return V::Hinted([was](const TTraining& t, TDevice) -> TLines {
      const std::string a = t.Letter(0);
      return {"THAT WAS " + was + ": THIS LESSON IS ABOUT " + a + ".", "SELECT " + a + " AND TRY AGAIN."};
    });
  };
  // Why an issue sent the lesson's aircraft somewhere else, for its hint.
  static const auto again = [](std::string why, const char* how) -> V {
    // The reason is copied, as callers put it together on the spot; how is kept as a bare pointer
    // and so must be a string literal.
    return V::Restart([why, how](const TTraining& t, TDevice d) -> TLines {
      return {why, "AGAIN: SELECT " + t.Letter(0) + ",", std::string(how) + " " + B::Issue(d) + "."};
    });
  };
  // The two of the conflict lesson met at one height.
  static const auto conflict = [](TTraining& t) -> bool {
    // Looks through the whole list, not just the alert on display, so a conflict waiting behind
    // another alert is found as well.
    for (auto& alert : t.radar_.Alerts)
      if (alert->Kind == akConflict) return true;
    return false;
  };
  // Both letters are taken down before the restart, because the scene placed anew may hand out
  // others. The first line names the two that met, and the "AGAIN" line asks for the letter valid
  // now.
  static const auto conflictAgain = [](const TTraining& t) -> V {
    const std::string a = t.Letter(0), b = t.Letter(1);
    return V::Restart([a, b](const TTraining& now, TDevice d) -> TLines {
      return {"CONFLICT: " + a + " AND " + b + " MET AT ONE HEIGHT.",
              "AGAIN: SELECT " + now.Letter(0) + ", DOWN ONCE, " + B::Issue(d) + ",", "WELL BEFORE THEY MEET."};
    });
  };

  // The spoken lesson's instruction: what to hold and what to say while the game
  // hears the player, the same turn by hand while it does not.
  static const auto turnByVoice = [](const TTraining& t, TDevice d) -> TLines {
    const std::string a = t.Letter(0);
    // Asked at each drawing, so the box changes to the instruction by hand as soon as voice goes
    // away, and back when it returns.
    if (!t.Talking())
      return {"BY HAND: " + B::Select(d, a) + ", RIGHT TWICE,", "THEN " + std::string(B::Issue(d)) + "."};
    std::string word = PhoneticWord(t.letters_[0]);
    // Takes each character for a lower-case letter, 'b' becoming 'B'; a space or a capital in the
    // word would come out as something else.
    for (char& c : word) c = char(c - 'a' + 'A');
    // An open microphone hears without the key.
    const std::string hold = t.talkOpen_ && t.talkOpen_() ? "" : "HOLD " + B::Talk(d, t.talkKey_()) + " AND ";
    // The sentence to speak must stay the second line: the hint for speech that was not caught
    // picks it out as turnByVoice(t, d)[1].
    return {hold + "SPEAK TO " + a + ":", word + ", TURN RIGHT HEADING 270."};
  };

  static const std::vector<TStep> steps = {
      {1, "SELECTING", Pair, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         // The pad has its own three lines and returns here, which is why its texts in the Pick
         // calls below are empty.
         if (d == TDevice::Pad)
           return {"LB AND RB SELECT ONE AIRCRAFT AFTER", "ANOTHER: TRY ONE. ITS CLEARANCE IS",
                   "BUILT ON THE STATUS LINE ABOVE."};
         return {Pick(d, "TYPE A LETTER TO SELECT ITS AIRCRAFT,", "TAP A LETTER BUTTON OR AN AIRCRAFT TO", ""),
                 Pick(d, "OR CLICK IT: TRY ", "SELECT IT: TRY ", "") + t.Letter(0) + ". ITS CLEARANCE IS",
                 "BUILT ON THE STATUS LINE ABOVE."};
       },
       [](TTraining&, const E& e) { return e.Kind == E::Select && e.Done ? V::On() : V::None(); }},

      {2, "THE FLIGHT STRIP", Keep, Still,
       [](const TTraining&, TDevice d) -> TLines {
         return {"THE STRIP AT THE TOP: ID, FROM (ORIG),", "TO (DEST), ALT IN 1000S OF FEET.",
                 std::string(B::Cancel(d)) + ", THEN SELECT THE ONE WITH DEST D."};
       },
       [](TTraining& t, const E& e) {
         const TAirplane* s = t.radar_.SelectedAirplane;
         if (e.Kind != E::Select || !e.Done || !s || !s->Plan) return V::None();
         const std::string& plan = s->Plan->Code;
         // A plan's code is its origin and then its destination: "AD" goes from A to D and passes,
         // while "LA" gets the hint with DEST A.
         if (plan.size() == 2 && plan[1] == 'D') return V::On();
         const std::string name = s->Name, dest = plan.substr(1);
         return V::Hinted([name, dest](const TTraining&, TDevice d) -> TLines {
           return {"THAT IS " + name + ", DEST " + dest + ". " + B::Cancel(d) + " LETS IT GO,",
                   "THEN SELECT THE ONE WHOSE STRIP", "COLUMN SAYS DEST D."};
         });
       }},

      {3, "TURNING", Keep, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         const std::string a = t.Letter(0);
         return {"TURN " + a + " RIGHT 45: " + B::Cancel(d) + ", " + B::Select(d, a) + ",",
                 std::string("RIGHT ONCE (TURN RIGHT->315), ") + B::Issue(d) + ".", "THE PILOT READS IT BACK ABOVE."};
       },
       [](TTraining& t, const E& e) {
         if (e.Kind != E::Issue) return V::None();
         const TAirplane* p = t.Plane(0);
         if (!p || e.Letter != t.letters_[0]) return wrongPlane(e);
         // The aircraft still has its old heading, as the scope stands still, so the difference is
         // exactly what was ordered: from 6 to 7 by the right is 1 step, 45 degrees.
         const int turn = p->TurnDirection, steps = Turned(p->Heading, p->TargetHeading, turn);
         const std::string a = p->Name;
         // Asked before the direction, so that a hold is explained as a hold and not as a turn of
         // the wrong size.
         if (p->Holding)
           return V::Hinted([a](const TTraining&, TDevice d) -> TLines {
             return {"THAT WAS A HOLD: ONE PRESS OF RIGHT", "IS A 45 DEGREE TURN. SELECT " + a + ", RIGHT",
                     std::string("ONCE, ") + B::Issue(d) + "."};
           });
         if (turn == 1)
           return V::Hinted([a](const TTraining&, TDevice d) -> TLines {
             return {"THAT TURNED LEFT: RIGHT TURNS RIGHT.", "SELECT " + a + ", RIGHT ONCE, " + B::Issue(d) + "."};
           });
         if (turn == 0)
           return V::Hinted([a](const TTraining&, TDevice d) -> TLines {
             return {std::string("THAT KEPT ITS HEADING: RIGHT ONCE"), "BEFORE " + std::string(B::Issue(d)) + ". SELECT " + a + " AGAIN."};
           });
         // Just right turns get this far. Two presses, from 6 to 0, give 2 steps and "90 DEGREES";
         // 0 steps with a right turn is a full circle, hence the 360.
         if (steps != 1)
           return V::Hinted([a, steps](const TTraining&, TDevice d) -> TLines {
             return {"THAT TURNED " + std::to_string(steps == 0 ? 360 : steps * 45) + " DEGREES: EACH PRESS",
                     "IS 45. SELECT " + a + ", RIGHT ONCE, " + B::Issue(d) + "."};
           });
         return V::On();
       }},

      {4, "CLIMB AND DESCEND", Keep, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         return {"UP CLIMBS, DOWN DESCENDS 1000 FT A", "PRESS. 5000 FT IS THE CEILING. SELECT",
                 t.Letter(0) + ", UP OR DOWN, THEN " + B::Issue(d) + "."};
       },
       [](TTraining& t, const E& e) {
         if (e.Kind != E::Issue) return V::None();
         const TAirplane* p = t.Plane(0);
         if (!p || e.Letter != t.letters_[0]) return wrongPlane(e);
         // Either direction will do; what counts is that the clearance asks for another level than
         // the present one.
         if (p->TargetLevel != p->Level) return V::On();
         const std::string a = p->Name, feet = Feet(AltitudeToFeet(p->Level));
         return V::Hinted([a, feet](const TTraining&, TDevice d) -> TLines {
           return {"THAT KEPT " + a + " AT " + feet + ": PRESS UP", "OR DOWN BEFORE " + std::string(B::Issue(d)) + "."};
         });
       }},

      // Every clearance carries an altitude: the one shown as it is selected, the
      // last thousand passed, unless the player changes it.
      {5, "ALWAYS AN ALTITUDE", Climber, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         return {"A CLEARANCE ALWAYS SENDS AN ALTITUDE:", "SELECT " + t.Letter(0) + " (CLIMBING TO 4000): IT SAYS",
                 std::string("DESCEND->3000. LEFT, UP, ") + B::Issue(d) + "."};
       },
       [](TTraining& t, const E& e) {
         // No letter is compared here: the scene holds a single aircraft.
         const TAirplane* p = t.Plane(0);
         if (e.Kind != E::Issue || !p) return V::None();
         if (p->TargetLevel == 4) return V::On();
         const std::string a = p->Name, feet = Feet(AltitudeToFeet(p->TargetLevel));
         // A restart and not a hint, because the clearance has already replaced the target of 4000
         // ft the lesson starts from. Placing the scene again brings that climb back.
         return V::Restart([a, feet](const TTraining& t, TDevice d) -> TLines {
           return {"THAT SENT " + a + " TO " + feet + ", NOT 4000 FT:", "A TURN ALONE SENDS THE ALTITUDE SHOWN.",
                   "AGAIN: " + t.Letter(0) + ", LEFT, UP TO 4000, " + B::Issue(d) + "."};
         });
       }},

      {6, "A HAND-OFF", Departure, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         return {t.Letter(0) + " WAITS AT ATL FOR DAL. SELECT IT: IT", "SAYS CLIMB->1000. UP UNTIL IT SAYS",
                 std::string("CLIMB->4000, NO TURN, THEN ") + B::Issue(d) + "."};
       },
       [](TTraining& t, const E& e) {
         const TAirplane* p = t.Plane(0);
         if (e.Kind != E::Issue || !p || e.Letter != t.letters_[0]) return V::None();
         // The aircraft was placed heading west, so the DAL clearance must leave that heading
         // alone: no turn, no hold, just the level raised to 4.
         if (p->TargetLevel == 4 && p->TargetHeading == West && !p->Holding && p->TurnDirection == 0) return V::On();
         // The altitude is named first when both it and the heading were wrong, so the player
         // hears of one mistake at a time.
         return again(p->TargetLevel != 4 ? "THAT SENT " + p->Name + " TO " + Feet(AltitudeToFeet(p->TargetLevel)) +
                                                ", NOT 4000 FT."
                                          : "THAT TURNED " + p->Name + ": DAL IS STRAIGHT WEST.",
                      "UP TO CLIMB->4000, NO TURN,");
       }},
      {6, "A HAND-OFF", Keep, 4,
       [](const TTraining& t, TDevice) -> TLines {
         return {t.Letter(0) + " CLIMBS TO 4000 FT FOR DAL. WATCH..."};
       },
       [](TTraining& t, const E& e) {
         const TAirplane* p = t.Plane(0);
         // Stopping at 300 ft leaves room below 1000 ft, so the next row's "STILL UNDER 1000 FT"
         // is true although four ticks run at each event.
         return e.Kind == E::Tick && p && p->AltitudeFeet >= 300 ? V::On() : V::None();
       }},
      // Below 1000 ft a climbing departure's clearance shows the ground: issued as it
      // stands, it is cleared to land.
      {6, "A HAND-OFF", Keep, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         const std::string a = t.Letter(0);
         return {a + " CLIMBS, STILL UNDER 1000 FT.", B::Select(d, a) + ": IT SAYS CLEARED TO LAND,",
                 B::Issue(d) + std::string(" SENDS IT TO 0 FT, ") + B::Cancel(d) + " LETS GO."};
       },
       [](TTraining& t, const E& e) {
         const TAirplane* p = t.Plane(0);
         // Letting go is enough: the lesson is to have seen the clearance, and the climb to 4000
         // ft ordered before goes on.
         if (e.Kind == E::Cancel) return V::On();
         if (e.Kind != E::Issue || !p) return V::None();
         if (p->TargetLevel == 4 && p->TurnDirection == 0 && !p->Holding) return V::On();
         // Sends the player back to the lesson's first row with a new departure, since this one
         // would now come down to the ground. The height is read in feet, not levels, because the
         // aircraft is between two whole thousands.
         if (p->TargetLevel == 0) {
           const std::string a = p->Name, feet = Feet(p->AltitudeFeet);
           return V::Restart([a, feet](const TTraining& t, TDevice d) -> TLines {
             return {"THAT CLEARED " + a + " TO LAND AT " + feet + ": IT", "FLIES ON AT 0 FT. AGAIN: SELECT " + t.Letter(0) + ",",
                     std::string("UP TO CLIMB->4000, ") + B::Issue(d) + "."};
           });
         }
         return again("THAT SENT " + p->Name + " OFF ITS WAY TO DAL.", "UP TO CLIMB->4000, NO TURN,");
       }},
      {6, "A HAND-OFF", Keep, 4,
       [](const TTraining& t, TDevice) -> TLines {
         return {t.Letter(0) + " CLIMBS ON TO 4000 FT: WATCH IT LEAVE", "BY THE DAL FIX. TIME RUNS FAST."};
       },
       [](TTraining& t, const E& e) {
         // The radar counts over the whole training, so the count is compared with the one Place
         // took down. The aircraft itself is not asked for: it may be gone once it is handed off.
         return e.Kind == E::Tick && t.radar_.HandOffs > t.handOffs_ ? V::On() : V::None();
       }},

      {7, "A LANDING", Arrival, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         return {t.Letter(0) + " COMES FROM THE EAST, ATL'S LANDING", "SIDE (GREEN LIGHTS). SELECT IT, DOWN",
                 std::string("UNTIL CLEARED TO LAND, THEN ") + B::Issue(d) + "."};
       },
       [](TTraining& t, const E& e) {
         const TAirplane* p = t.Plane(0);
         if (e.Kind != E::Issue || !p || e.Letter != t.letters_[0]) return V::None();
         // All three are needed to reach the runway: a descent to 0 with a turn or a hold would
         // leave the row ATL lies on.
         if (p->TargetLevel == 0 && p->TurnDirection == 0 && !p->Holding) return V::On();
         return again(p->TargetLevel != 0 ? "THAT KEPT " + p->Name + " AT " + Feet(AltitudeToFeet(p->TargetLevel)) + "."
                                          : "THAT TURNED " + p->Name + " OFF THE RUNWAY LINE.",
                      "DOWN UNTIL CLEARED TO LAND,");
       }},
      {7, "A LANDING", Keep, 4,
       [](const TTraining& t, TDevice) -> TLines {
         return {t.Letter(0) + " IS CLEARED TO LAND: WATCH IT TOUCH", "DOWN. TIME RUNS FAST."};
       },
       [](TTraining& t, const E& e) {
         return e.Kind == E::Tick && t.radar_.Landings > t.landings_ ? V::On() : V::None();
       }},

      // A turn begins at the next grid dot and takes a dot a 45 degrees: a turn of 90
      // ends a row on.
      {8, "LINING UP", FromNorth, 2,
       [](const TTraining& t, TDevice) -> TLines {
         return {t.Letter(0) + " FLIES SOUTH TO THE VOR ON ATL'S ROW.", "THE SCOPE STOPS WHEN IT IS TIME TO",
                 "TURN IT ONTO THE RUNWAY'S LINE."};
       },
       [](TTraining& t, const E& e) {
         const TAirplane* p = t.Plane(0);
         // A player who turns it before the scope stops has done the next row's work, so that row
         // is skipped and the result is watched at once.
         if (e.Kind == E::Issue) return V::On(2);
         if (e.Kind != E::Tick || !p) return V::None();
         // Compares exact pixels: the dot is column 15, row 8, one row below where the scene
         // starts. From there a turn begins at row 9 and ends on row 10, the runway's.
         const bool twoAbove =
             p->Position.x == VorColumn * t.radar_.CellWidth && p->Position.y == (RunwayRow - 2) * t.radar_.CellHeight;
         return twoAbove && p->Heading == South ? V::On() : V::None();
       }},
      {8, "LINING UP", Keep, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         return {"A TURN BEGINS AT THE NEXT DOT, 90", "DEGREES TAKE A ROW. TURN " + t.Letter(0) + " RIGHT TWICE",
                 std::string("(TURN RIGHT->270) NOW, THEN ") + B::Issue(d) + "."};
       },
       [](TTraining&, const E& e) { return e.Kind == E::Issue ? V::On() : V::None(); }},
      {8, "LINING UP", Keep, 4,
       [](const TTraining& t, TDevice) -> TLines { return {"WATCH " + t.Letter(0) + " TURN ONTO ATL'S ROW."}; },
       [](TTraining& t, const E& e) {
         // The previous row lets any issue through, so the clearance is judged here by where it
         // brings the aircraft.
         const TAirplane* p = t.Plane(0);
         if (e.Kind != E::Tick || !p) return V::None();
         const int row = p->Position.y / t.radar_.CellHeight;
         const bool dot = p->Position.x % t.radar_.CellWidth == 0 && p->Position.y % t.radar_.CellHeight == 0;
         // Between dots or in mid-turn the row and heading are not final yet, and a verdict would
         // come too early.
         if (!dot || p->TurnDirection != 0) return V::None();
         const std::string a = p->Name;
         if (p->Holding)
           return again("THAT WAS A HOLD.", "RIGHT TWICE WHERE IT STOPS,");
         if (p->Heading == West && row == RunwayRow) return V::On();
         // A turn given one row early ends west on row 9 and is told NORTH; one given a row late
         // ends on row 11 and is told SOUTH.
         if (p->Heading == West)
           return again("THAT LINED " + a + " UP A ROW " + (row < RunwayRow ? "NORTH" : "SOUTH") + " OF ATL:",
                        "RIGHT TWICE WHERE IT STOPS,");
         // Still flying south at or above the runway's row, it may yet turn, so this waits. Once
         // it is past row 10 on 180, the lesson begins again.
         if (p->Heading == South && row <= RunwayRow) return V::None();
         return again("THAT LEFT " + a + " ON " + Degrees(p->Heading) + ", NOT ON ATL'S ROW.",
                      "RIGHT TWICE WHERE IT STOPS,");
       }},

      {9, "A HOLD", ToTheVor, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         return {"HOLD AT THE VOR (TOWER) EAST OF ATL:", "SELECT " + t.Letter(0) + ", RIGHT PAST A FULL CIRCLE",
                 std::string("TO HOLD RIGHT AT VOR, THEN ") + B::Issue(d) + "."};
       },
       [](TTraining& t, const E& e) {
         const TAirplane* p = t.Plane(0);
         if (e.Kind != E::Issue || !p || e.Letter != t.letters_[0]) return V::None();
         if (p->Holding) return V::On();
         // A hint is enough: the scope stands still, so the aircraft is where it was and can
         // simply be given another clearance.
         return V::Hinted([](const TTraining&, TDevice d) -> TLines {
           return {"THAT WAS NO HOLD: KEEP PRESSING RIGHT", "PAST TURN RIGHT->270 UNTIL HOLD RIGHT",
                   std::string("AT VOR SHOWS, THEN ") + B::Issue(d) + "."};
         });
       }},
      // The hold is seen flown: the aircraft reaches the VOR and circles it, half way
      // round.
      {9, "A HOLD", Keep, 10,
       [](const TTraining& t, TDevice) -> TLines {
         return {t.Letter(0) + " FLIES TO THE VOR AND HOLDS THERE:", "WATCH IT CIRCLE. TIME RUNS FAST."};
       },
       [](TTraining& t, const E& e) {
         const TAirplane* p = t.Plane(0);
         // It comes in heading west, so heading east means four turns of 45 degrees are flown.
         // Holding alone would not do, as the row before passes once it is set.
         return e.Kind == E::Tick && p && p->Holding && p->Heading == East ? V::On() : V::None();
       }},

      {10, "A REPORT", Keep, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         const std::string a = t.Letter(0);
         return {"ASK " + a + " TO REPORT: " + B::Report(d, a) + ".", "THE PILOT SAYS HEADING AND ALTITUDE",
                 "ABOVE."};
       },
       [](TTraining& t, const E& e) {
         if (e.Kind == E::Report && e.Done) return V::On();
         const TAirplane* s = t.radar_.SelectedAirplane;
         // The pad selects before it asks: its selection is on the way.
         if (e.Kind == E::Select && e.Done && s && t.device_() != TDevice::Pad) {
           const std::string a = s->Name;
           return V::Hinted([a](const TTraining&, TDevice d) -> TLines {
             return {"THAT SELECTED " + a + ". " + B::Cancel(d) + " LETS IT GO, THEN", B::Report(d, a) + "."};
           });
         }
         // The request was refused because an aircraft is selected. The hint names that one and
         // repeats the letter asked for, so the player can ask again after letting go.
         if (e.Kind == E::Report && !e.Done && s) {
           const std::string a = s->Name, asked(1, e.Letter);
           return V::Hinted([a, asked](const TTraining&, TDevice d) -> TLines {
             return {a + " IS SELECTED: " + B::Cancel(d) + " FIRST, THEN", B::Report(d, asked) + "."};
           });
         }
         return V::None();
       }},
      // The question stands on the status line for its 40 ticks; the answer follows.
      {10, "A REPORT", Keep, 1,
       [](const TTraining&, TDevice) -> TLines { return {"THE QUESTION IS ABOVE, THE ANSWER", "FOLLOWS IT."}; },
       [](TTraining& t, const E& e) { return e.Kind == E::Tick && t.radar_.QueuedMessage.empty() ? V::On() : V::None(); }},
      {10, "A REPORT", Keep, Still,
       [](const TTraining&, TDevice d) -> TLines {
         return {"READ THE ANSWER ABOVE: HEADING AND", "ALTITUDE. IT STAYS THERE UNTIL",
                 std::string(B::Issue(d)) + " GOES ON."};
       },
       [](TTraining&, const E& e) { return e.Kind == E::Confirm ? V::On() : V::None(); }},

      {11, "A CONFLICT", Meeting, Half,
       [](const TTraining& t, TDevice d) -> TLines {
         return {t.Letter(0) + " AND " + t.Letter(1) + " MEET AT THE VOR AT 5000 FT.",
                 "SEPARATE THEM: SELECT ONE, DOWN ONCE", std::string("(OR TURN IT AWAY), ") + B::Issue(d) + ". HURRY."};
       },
       [](TTraining& t, const E& e) {
         // Any clearance to either of the two moves on, even a useless one; whether it kept them
         // apart shows in the next row.
         if (e.Kind == E::Issue && (e.Letter == t.letters_[0] || e.Letter == t.letters_[1])) return V::On();
         if (e.Kind == E::Tick && conflict(t)) return conflictAgain(t);
         return V::None();
       }},
      {11, "A CONFLICT", Keep, 2,
       [](const TTraining& t, TDevice) -> TLines {
         return {"WATCH " + t.Letter(0) + " AND " + t.Letter(1) + " PASS EACH OTHER."};
       },
       [](TTraining& t, const E& e) {
         if (e.Kind != E::Tick) return V::None();
         // Asked before the distance, so that a pair that has met is sent back even if it is
         // already drawing apart.
         if (conflict(t)) return conflictAgain(t);
         const TAirplane *a = t.Plane(0), *b = t.Plane(1);
         // One of them landed or left: they can meet no more.
         if (!a || !b) return V::On();
         const std::int32_t d = Distance(a->Position, b->Position);
         // closest_ starts as the distance between the two when placed, and falls as they
         // approach.
         t.closest_ = std::min(t.closest_, d);
         const bool stacked = std::abs(a->AltitudeFeet - b->AltitudeFeet) >= 1000;
         // The margin of 30 tells a real parting from a small wobble: with a closest distance of
         // 40, the step passes at 70 but not at 69.
         const bool parting = d >= t.closest_ + 30;
         return stacked || parting ? V::On() : V::None();
       }},

      // The turn of lesson 8, spoken. Typed, it counts all the same: a player whose
      // voice the game never gets is not held here.
      {12, "SPEAKING", AtTheTurn, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         TLines how = turnByVoice(t, d);
         // One line is added either way, in front or behind, so the box has three lines with voice
         // or without.
         if (!t.Talking()) how.insert(how.begin(), "VOICE IS OFF: TURN " + t.Letter(0) + " ONTO ATL'S ROW");
         else how.push_back("LET GO: IT LINES UP ON ATL'S ROW.");
         return how;
       },
       [](TTraining& t, const E& e) {
         // A failed hearing counts just while voice is there; otherwise the event falls through
         // and is ignored.
         if (e.Kind == E::Unheard && t.Talking())
           return V::Hinted([](const TTraining& t, TDevice d) -> TLines {
             // Voice gone since: the lesson's own text, by hand.
             if (!t.Talking()) return Steps()[size_t(t.step_)].Text(t, d);
             const std::string again = t.talkOpen_ && t.talkOpen_() ? "SPEAK" : "HOLD " + B::Talk(d, t.talkKey_());
             return {"NOT CAUGHT: " + again + " AGAIN,", turnByVoice(t, d)[1],
                     "OR " + B::Select(d, t.Letter(0)) + ", RIGHT TWICE, " + B::Issue(d) + "."};
           });
         const TAirplane* p = t.Plane(0);
         if (e.Kind != E::Issue || !p || e.Letter != t.letters_[0]) return V::None();
         // Stricter than lesson 8, which accepts any issue: from south, 4, to west, 6, by the
         // right is the spoken order exactly. Anything else puts the aircraft back on its dot for
         // another try.
         if (p->TurnDirection == tdRight && p->TargetHeading == West && !p->Holding) return V::On();
         return V::Restart([](const TTraining& t, TDevice d) -> TLines {
           TLines how = turnByVoice(t, d);
           how.insert(how.begin(), "NOT THAT ONE: " + t.Letter(0) + " IS BACK WHERE IT WAS.");
           return how;
         });
       },
       true},
      {12, "SPEAKING", Keep, 4,
       [](const TTraining& t, TDevice) -> TLines { return {"WATCH " + t.Letter(0) + " TURN ONTO ATL'S ROW."}; },
       [](TTraining& t, const E& e) {
         const TAirplane* p = t.Plane(0);
         if (e.Kind != E::Tick || !p) return V::None();
         const bool dot = p->Position.x % t.radar_.CellWidth == 0 && p->Position.y % t.radar_.CellHeight == 0;
         // The row is not tested, unlike in lesson 8: the scene starts the aircraft on a fixed
         // dot, and the step before let just the right turn pass.
         return dot && p->TurnDirection == 0 && p->Heading == West ? V::On() : V::None();
       },
       true},

      {13, "PAUSE AND LEAVE", Keep, Still,
       [](const TTraining& t, TDevice d) -> TLines {
         // The same step has two texts: On sets paused_ when the pause opens, and the box then
         // tells how to leave. Going back to the game brings the first text again.
         if (t.paused_)
           return {"THIS IS THE PAUSE. DOWN TO ABORT GAME",
                   std::string("AND ") + B::Issue(d) + " ENDS THE TRAINING, BACK TO", "GAME RETURNS TO THE SCOPE."};
         if (d == TDevice::Pad) return {"START PAUSES THE SHIFT (SO DOES", "NORTH, THE HELP). PRESS START NOW."};
         return {"ESC WITH NOTHING SELECTED PAUSES THE",
                 std::string("SHIFT (SO DOES ") + B::Help(d) + "). " + Pick(d, "PRESS", "TAP", "") + " ESC NOW."};
       },
       [](TTraining& t, const E& e) { return e.Kind == E::Leave && t.paused_ ? V::On() : V::None(); }},
  };
  return steps;
}

// The callbacks are set before the body runs because Go(0) places the first scene at once, which
// clears the radar of any aircraft it already had.
TTraining::TTraining(TRadar& radar, std::function<TDevice()> device, std::function<std::string()> talkKey,
                     std::function<bool()> talkOpen)
    : radar_(radar), device_(std::move(device)), talkKey_(std::move(talkKey)), talkOpen_(std::move(talkOpen)) {
  Go(0);
}

// Voice counts as present while the talk key has a name; a missing callback or an empty name means
// it is off.
bool TTraining::Talking() const { return talkKey_ && !talkKey_().empty(); }

// The number shown to the player, which closes the gap a left-out spoken lesson makes: lesson 13
// is shown as 12 when lesson 12 is not taken.
int TTraining::Number(std::size_t step) const {
  const std::vector<TStep>& steps = Steps();
  // After the last step the index is one past the table; it is held to the last row, so Lesson()
  // and Title() still work.
  const int lesson = steps[std::min(step, steps.size() - 1)].Lesson;
  if (WithVoice()) return lesson;
  int number = lesson, left = 0;
  for (const TStep& s : steps)
    if (s.Spoken && s.Lesson < lesson && s.Lesson != left) {
      // Remembers the lesson just taken off, so that the two rows of lesson 12 lower the number
      // once and not twice.
      left = s.Lesson;
      --number;
    }
  return number;
}

// The last row's number, so the total follows the same rule: 13 with the spoken lesson, 12
// without.
int TTraining::Lessons() const { return Number(Steps().size() - 1); }

bool TTraining::Completed() const { return step_ >= int(Steps().size()); }

int TTraining::Lesson() const { return Number(size_t(step_)); }

std::string TTraining::Title() const {
  const char* name = Completed() ? "" : Steps()[size_t(step_)].Title;
  return std::to_string(Lesson()) + "/" + std::to_string(Lessons()) + " " + name;
}

std::vector<std::string> TTraining::Lines() const {
  if (Completed()) return {};
  const TDevice d = device_ ? device_() : TDevice::Keys;
  // A hint stands in for the step's text until Go clears it or another hint replaces it.
  TLines lines = hint_ ? hint_(*this, d) : Steps()[size_t(step_)].Text(*this, d);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string TTraining::Text() const {
  std::string text;
  for (const std::string& l : Lines()) text += (text.empty() ? "" : " ") + l;
  return text;
}

// Call it once for each timer event, since the call itself does the counting that Half relies on:
// its first events give 0, 1, 0, 1 ticks when the count starts even.
int TTraining::RadarTicks() {
  ++events_;
  if (Completed()) return 0;
  const int speed = Steps()[size_t(step_)].Speed;
  return speed == Half ? int(events_ % 2 == 0) : speed;
}

// The pause flag is set before the step is asked, so a step sees the new state. Both pause events
// also raise changes_, because the last lesson's text depends on that flag.
void TTraining::On(const TTrainingEvent& event) {
  if (event.Kind == TTrainingEvent::Pause) paused_ = true;
  if (event.Kind == TTrainingEvent::Resume) paused_ = false;
  if (event.Kind == TTrainingEvent::Pause || event.Kind == TTrainingEvent::Resume) ++changes_;
  // An event that CommonHint has dealt with never reaches the step, so one mistake does not get
  // two answers.
  if (Completed() || CommonHint(event)) return;
  Apply(Steps()[size_t(step_)].Wait(*this, event));
}

bool TTraining::CommonHint(const TTrainingEvent& e) {
  using E = TTrainingEvent;
  namespace B = Buttons;
  const TAirplane* selected = radar_.SelectedAirplane;
  // A failed selection is used up here even when no hint fits, for instance when the letter is
  // that of the aircraft already selected.
  if (e.Kind == E::Select && !e.Done) {
    const std::string asked(1, e.Letter);
    if (selected && selected->Name != asked) {
      const std::string s = selected->Name;
      Apply(TVerdict::Hinted([s, asked](const TTraining&, TDevice d) -> TLines {
        return {s + " IS STILL SELECTED: " + B::Cancel(d) + " LETS IT GO",
                std::string("(") + B::Issue(d) + " WOULD ISSUE ITS CLEARANCE),", "THEN SELECT " + asked + "."};
      }));
    } else if (!Find(e.Letter)) {
      Apply(TVerdict::Hinted([asked](const TTraining&, TDevice) -> TLines {
        return {"NO AIRCRAFT IS CALLED " + asked + ": THE LETTER", "STANDS BESIDE EACH ONE ON THE SCOPE",
                "AND UNDER ID IN THE STRIP."};
      }));
    }
    return true;
  }
  // Just the ceiling is explained: an Up that fails with nothing selected, or below level 5, goes
  // on to the step.
  if (e.Kind == E::Up && !e.Done && selected && selected->PendingLevel >= 5) {
    Apply(TVerdict::Hinted([](const TTraining&, TDevice d) -> TLines {
      return {"5000 FT IS THE CEILING: UP DOES NO", std::string("MORE. DOWN DESCENDS, ") + B::Cancel(d) + " CANCELS."};
    }));
    return true;
  }
  if (e.Kind == E::Tick) {
    // An aircraft lost (a wrong exit, a crash) starts the lesson again.
    for (auto& alert : radar_.Alerts) {
      // Conflicts are left to lesson 11, which has its own words for them, and an alert that owns
      // no aircraft has not taken one off the scope.
      if (alert->Kind == akConflict || !alert->OwnsAirplane()) continue;
      // The name is copied now because the restart clears the alerts, and the lost aircraft goes
      // with its alert.
      const std::string a = alert->Airplane ? alert->Airplane->Name : Letter(0);
      const char* why = alert->Kind == akWrongExitAlt   ? "A WRONG EXIT ALTITUDE"
                        : alert->Kind == akWrongExitFix ? "A WRONG EXIT FIX"
                                                        : "A CRASH";
      const std::string said = why;
      Apply(TVerdict::Restart([a, said](const TTraining& t, TDevice d) -> TLines {
        // When the box is drawn, step_ is already back at the lesson's first row, so this repeats
        // the closing line of its instruction.
        TLines lines = Steps()[size_t(t.step_)].Text(t, d);
        return {a + " WAS LOST TO " + said + ".", "THE LESSON STARTS AGAIN:", lines.empty() ? "" : lines.back()};
      }));
      // Has to leave at once: the restart has emptied the list this loop runs over.
      return true;
    }
  }
  return false;
}

void TTraining::Apply(const TVerdict& v) {
  switch (v.Kind) {
    case TVerdict::Stay:
      return;
    case TVerdict::Pass:
      Go(step_ + v.Skip);
      return;
    case TVerdict::Hint:
      // The step stays as it is and goes on waiting; just the words in the box change.
      hint_ = v.Say;
      ++changes_;
      return;
    case TVerdict::Again: {
      // The lesson's first step, with the scene it began with (or the one it kept).
      const std::vector<TStep>& steps = Steps();
      const int lesson = steps[size_t(step_)].Lesson;
      int first = step_;
      while (first > 0 && steps[size_t(first - 1)].Lesson == lesson) --first;
      // A lesson that begins with Keep took over an earlier scene, so the search goes on back into
      // the lessons before it. Lesson 10, for example, gets lesson 9's aircraft flying to the VOR.
      int scene = first;
      while (scene > 0 && steps[size_t(scene)].Scene == Keep) --scene;
      Place(steps[size_t(scene)].Scene);
      // Set directly, not through Go, which would clear the hint and could place a scene a second
      // time.
      step_ = first;
      hint_ = v.Say;
      ++changes_;
      return;
    }
  }
}

void TTraining::Go(int step) {
  const int size = int(Steps().size());
  // A step beyond the table becomes its size, which is what Completed() tests for.
  step = std::min(step, size);
  // A spoken lesson is taken while the game hears the player, and once begun it is
  // kept (voice may fail half way: it is typed then).
  if (step < size && Steps()[size_t(step)].Spoken && !spoken_) {
    if (Talking()) {
      spoken_ = true;
    } else {
      // Both rows of lesson 12 are passed over together, so a player without voice goes from the
      // conflict straight to lesson 13.
      skipped_ = true;
      while (step < size && Steps()[size_t(step)].Spoken) ++step;
    }
  }
  step_ = step;
  hint_ = nullptr;
  ++changes_;
  // Done after step_ is set. A Keep row leaves the aircraft, the letters and the counts taken at
  // the last scene alone.
  if (!Completed() && Steps()[size_t(step_)].Scene != Keep) Place(Steps()[size_t(step_)].Scene);
}

// ---- scenes ----

std::string TTraining::Letter(int index) const {
  // A question mark stands in when the scene could not place that aircraft, so the texts can still
  // be put together.
  return letters_[index] ? std::string(1, letters_[index]) : std::string("?");
}

// Looked up by letter at each call because the radar may remove an aircraft at any tick; a pointer
// kept from Place could then point at nothing. Callers must expect null.
TAirplane* TTraining::Plane(int index) const { return letters_[index] ? Find(letters_[index]) : nullptr; }

// Takes small letters as well as capitals, and compares the whole name, so an unnamed aircraft is
// never found.
TAirplane* TTraining::Find(char letter) const {
  const char upper = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (TAirplane* a = radar_.Slot(n))
      if (a->Name == std::string(1, upper)) return a;
  return nullptr;
}

void TTraining::ClearScene() {
  // Alerts first: a lost aircraft belongs to its alert.
  radar_.CurrentAlert = nullptr;
  radar_.Alerts.clear();
  radar_.AlertDisplayMode = 0;
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (TAirplane* a = radar_.Slot(n)) radar_.DestroyAirplane(a);
  // With no letters set, Plane gives null until Place has named the new aircraft.
  letters_[0] = letters_[1] = 0;
}

// Spawns the aircraft the way a logged one is, then overwrites where it is and how it flies. Level
// 0 marks a departure. Gives null if the radar did not take it.
TAirplane* TTraining::PlaceOne(const char* plan, int column, int row, int level, int heading, bool holding) {
  // A departure waits at its airport with the fuel of a shift's departures; an
  // arrival has enough for the lesson several times over.
  const bool departure = level == 0;
  radar_.SpawnFromLog(plan, 0, departure ? 36000 : 18000, departure ? -1200 : 0);
  TAirplane* a = radar_.Slot(radar_.LastLetterUsed);
  // The slot of the last letter may still hold an older aircraft if nothing was spawned, so the
  // plan's code is checked before anything is changed.
  if (!a || !a->Plan || a->Plan->Code != plan) return nullptr;
  a->Position = TLocation{column * radar_.CellWidth, row * radar_.CellHeight};
  // Present and target values are made equal here, and for the heading below, so the aircraft
  // flies straight and level until it is given a clearance.
  a->Level = a->TargetLevel = TAltitude(level);
  a->AltitudeFeet = AltitudeToFeet(a->Level);
  a->Heading = a->TargetHeading = THeading(heading);
  a->Holding = holding;
  return a;
}

void TTraining::Place(TScene scene) {
  // Must come before ClearScene, which would take away the very aircraft such a step carries on
  // with.
  if (scene == Keep) return;
  ClearScene();
  TAirplane* placed[2] = {nullptr, nullptr};
  switch (scene) {
    case Pair:
      // An arrival from LON holding east of the VOR and a departure for DAL: they
      // stand still until the hand-off.
      placed[0] = PlaceOne("LA", 18, 10, 5, West, true);
      placed[1] = PlaceOne("AD", 9, 10, 0, West, false);
      break;
    case Climber:
      // Cleared to 4000 ft and passing 3400: its last whole thousand is 3000.
      placed[0] = PlaceOne("LA", 18, 10, 3, West, false);
      if (placed[0]) {
        // Set after PlaceOne, which makes the feet match the whole level, 3000 here.
        placed[0]->AltitudeFeet = 3400;
        placed[0]->TargetLevel = TAltitude(4);
      }
      break;
    case Departure:
      placed[0] = PlaceOne("AD", 9, 10, 0, West, false);
      break;
    case Arrival:
      // Past the VOR on the runway's line, coming from its lit side.
      placed[0] = PlaceOne("LA", 13, 10, 3, West, false);
      break;
    case FromNorth:
      // On BST's route down to the VOR, three rows above the runway's row.
      placed[0] = PlaceOne("BA", VorColumn, RunwayRow - 3, 2, South, false);
      break;
    case ToTheVor:
      placed[0] = PlaceOne("LA", 19, 10, 5, West, false);
      break;
    case Meeting:
      // Both reach the VOR after the same fifty steps at 5000 ft.
      placed[0] = PlaceOne("BA", 15, 5, 5, South, true);
      // Five columns from the VOR, as the other is five rows from it, so neither may be moved
      // alone or they will not meet.
      placed[1] = PlaceOne("LA", 20, 10, 5, West, true);
      break;
    case AtTheTurn:
      // Where lesson 8 stops: two right turns from here line up on ATL's row. It is
      // B, the letter the help's sentences name, so the words to say are the same
      // every time the lesson is met (the scope is empty: no letter is reused early).
      radar_.LastLetterUsed = 'B' - 'A';
      placed[0] = PlaceOne("BA", VorColumn, RunwayRow - 2, 2, South, false);
      break;
    case Keep:
      break;
  }
  // An aircraft that could not be placed leaves its letter at 0, which Letter and Plane both allow
  // for.
  for (int i = 0; i < 2; ++i) letters_[i] = placed[i] && !placed[i]->Name.empty() ? placed[i]->Name[0] : 0;
  if (placed[0] && placed[1]) closest_ = Distance(placed[0]->Position, placed[1]->Position);
  // Taken once the scene stands, so that just what happens during the lesson counts as its
  // hand-off or landing.
  handOffs_ = radar_.HandOffs;
  landings_ = radar_.Landings;
}
