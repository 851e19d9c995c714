#include "game/Training.h"

#include <algorithm>
#include <cstdlib>

#include "base/Altitude.h"
#include "base/Location.h"
#include "sim/Alert.h"
#include "sim/Airplane.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"

namespace {

// Lessons by number; the scene each needs is placed when it begins.
enum : int {
  lsSelect = 1,
  lsStrip,
  lsTurn,
  lsClimb,
  lsHandOff,
  lsLand,
  lsHold,
  lsReport,
  lsConflict,
  lsLeave,
};

const char* const Titles[TTraining::LessonCount] = {
    "SELECTING",   "THE FLIGHT STRIP", "TURNING",   "CLIMB AND DESCEND", "A HAND-OFF",
    "A LANDING",   "A HOLD",           "A REPORT",  "A CONFLICT",        "PAUSE AND LEAVE",
};

// Headings of the scene: west, and south.
constexpr int West = 6, South = 4;
// The radar ticks a timer event runs while the aircraft fly what the lesson asked.
constexpr int WatchSpeed = 4;
// The report's answer follows its question after the status line's 40 ticks.
constexpr int ReportLinger = 42;

std::string FeetText(int level) { return std::to_string(level * 1000) + " FT"; }

}  // namespace

TTraining::TTraining(TRadar& radar) : radar_(radar) { Enter(lsSelect); }

std::string TTraining::Title() const {
  return std::to_string(lesson_) + "/" + std::to_string(LessonCount) + " " + Titles[lesson_ - 1];
}

std::string TTraining::Text() const {
  std::string text;
  for (const std::string& l : Lines()) text += (text.empty() ? "" : " ") + l;
  return text;
}

std::string TTraining::Letter(const TAirplane* a) const { return a ? a->Name : std::string("?"); }

bool TTraining::Alive(const TAirplane* a) const {
  if (!a) return false;
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (radar_.Slot(n) == a) return true;
  return false;
}

void TTraining::Restart() {
  SetScene();
  Describe();
}

TAirplane* TTraining::Find(char letter) const {
  const char upper = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (TAirplane* a = radar_.Slot(n))
      if (a->Name == std::string(1, upper)) return a;
  return nullptr;
}

// ---- scenes ----

void TTraining::ClearScene() {
  // Alerts first: a lost aircraft belongs to its alert.
  radar_.CurrentAlert = nullptr;
  radar_.Alerts.clear();
  radar_.AlertDisplayMode = 0;
  for (int n = 1; n <= MaxAirplanes; ++n)
    if (TAirplane* a = radar_.Slot(n)) radar_.DestroyAirplane(a);
  first_ = second_ = nullptr;
  watching_ = false;
}

TAirplane* TTraining::Place(const char* plan, int column, int row, int level, int heading, bool holding) {
  // A departure waits at its airport with the fuel of a shift's departures; an
  // arrival has enough for the lesson several times over.
  const bool departure = level == 0;
  radar_.SpawnFromLog(plan, 0, departure ? 36000 : 18000, departure ? -1200 : 0);
  TAirplane* a = radar_.Slot(radar_.LastLetterUsed);
  if (!a || !a->Plan || a->Plan->Code != plan) return nullptr;
  a->Position = TLocation{column * radar_.CellWidth, row * radar_.CellHeight};
  a->Level = a->TargetLevel = TAltitude(level);
  a->AltitudeFeet = AltitudeToFeet(a->Level);
  a->Heading = a->TargetHeading = THeading(heading);
  a->Holding = holding;
  return a;
}

void TTraining::SetScene() {
  switch (lesson_) {
    case lsSelect:
      // An arrival from LON and a departure for DAL, standing still until lesson 5.
      ClearScene();
      first_ = Place("LA", 18, 10, 5, West, true);
      second_ = Place("AD", 9, 10, 0, West, false);
      break;
    case lsHandOff:
      ClearScene();
      first_ = Place("AD", 9, 10, 0, West, false);
      break;
    case lsLand:
      // Past the VOR on the runway's line, coming from its lit side.
      ClearScene();
      first_ = Place("LA", 13, 10, 3, West, false);
      break;
    case lsHold:
      ClearScene();
      first_ = Place("LA", 19, 10, 5, West, false);
      break;
    case lsConflict:
      // Both reach the VOR after the same fifty steps at 5000 ft.
      ClearScene();
      first_ = Place("BA", 15, 5, 5, South, true);
      second_ = Place("LA", 20, 10, 5, West, true);
      closest_ = Distance(first_->Position, second_->Position);
      break;
    default:
      break;
  }
  handOffs_ = radar_.HandOffs;
  landings_ = radar_.Landings;
}

// ---- lessons ----

void TTraining::Enter(int lesson) {
  lesson_ = lesson;
  hint_.clear();
  watching_ = false;
  linger_ = 0;
  SetScene();
  Describe();
}

void TTraining::Describe() {
  const std::string a = Letter(first_), b = Letter(second_);
  switch (lesson_) {
    case lsSelect:
      lines_ = {"TYPE A LETTER TO SELECT ITS AIRCRAFT,", "OR CLICK IT: TRY " + a + ". ITS CLEARANCE IS",
                "BUILT ON THE STATUS LINE ABOVE."};
      break;
    case lsStrip:
      lines_ = {"THE STRIP AT THE TOP: ID, FROM (ORIG),", "TO (DEST), ALT IN 1000S OF FEET.",
                "ESC, THEN SELECT THE ONE WITH DEST D."};
      break;
    case lsTurn:
      lines_ = {"TURN RIGHT 45 DEGREES: SELECT " + a + ", PRESS", "RIGHT ONCE (TURN RIGHT->315), ENTER.",
                "THE PILOT READS IT BACK ABOVE."};
      break;
    case lsClimb:
      lines_ = {"UP CLIMBS, DOWN DESCENDS 1000 FT A", "PRESS. 5000 FT IS THE CEILING. SELECT",
                a + ", UP OR DOWN, THEN ENTER."};
      break;
    case lsHandOff:
      lines_ = {a + " WAITS AT ATL FOR DAL. ANY CLEARANCE", "LAUNCHES IT. LEAVE BY ITS DEST AT",
                "4000 FT: SELECT " + a + ", UP TO 4000, ENTER."};
      break;
    case lsLand:
      lines_ = {a + " COMES FROM THE EAST, ATL'S LANDING", "SIDE (GREEN LIGHTS). SELECT IT, DOWN",
                "UNTIL CLEARED TO LAND, THEN ENTER."};
      break;
    case lsHold:
      lines_ = {"HOLD AT THE VOR (TOWER) EAST OF ATL:", "SELECT " + a + ", RIGHT PAST A FULL CIRCLE",
                "TO HOLD RIGHT AT VOR, THEN ENTER."};
      break;
    case lsReport:
      lines_ = {"ASK FOR A REPORT: HOLD SHIFT AND TYPE", a + ". THE PILOT SAYS HEADING AND", "ALTITUDE ABOVE."};
      break;
    case lsConflict:
      lines_ = {a + " AND " + b + " MEET AT THE VOR AT 5000 FT.", "SEPARATE THEM: SELECT ONE, DOWN ONCE",
                "(OR TURN IT AWAY), ENTER. HURRY."};
      break;
    case lsLeave:
      if (paused_)
        lines_ = {"THIS IS THE PAUSE. DOWN TO ABORT GAME", "AND ENTER ENDS THE TRAINING, BACK TO",
                  "GAME RETURNS TO THE SCOPE."};
      else
        lines_ = {"ESC WITH NOTHING SELECTED PAUSES THE", "SHIFT (SO DOES F1). PRESS ESC NOW.", ""};
      break;
    default:
      lines_.clear();
      break;
  }
  while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
}

int TTraining::RadarTicks() {
  ++events_;
  if (linger_ > 0) return 1;
  switch (lesson_) {
    case lsHandOff:
    case lsLand:
      return watching_ ? WatchSpeed : 0;
    case lsConflict:
      // Slowed while the player has not yet cleared either aircraft.
      if (watching_) return 2;
      return events_ % 2 == 0 ? 1 : 0;
    default:
      return 0;
  }
}

void TTraining::AfterRadarTick() {
  if (linger_ > 0) {
    if (--linger_ == 0) Advance();
    return;
  }
  // An aircraft lost (a wrong exit, a crash) or in conflict starts the scene again.
  TAlert* lost = nullptr;
  TAlert* conflict = nullptr;
  for (auto& alert : radar_.Alerts) {
    if (alert->Kind == akConflict) conflict = alert.get();
    else if (alert->OwnsAirplane()) lost = alert.get();
  }
  if (conflict && lesson_ == lsConflict) {
    const std::string a = Letter(first_), b = Letter(second_);
    Restart();
    Hint({"CONFLICT: " + a + " AND " + b + " MET AT ONE HEIGHT.",
          "AGAIN: SELECT " + Letter(first_) + ", DOWN ONCE, ENTER,", "WELL BEFORE THEY MEET."});
    return;
  }
  if (lost) {
    const std::string a = lost->Airplane ? lost->Airplane->Name : Letter(first_);
    const char* why = lost->Kind == akWrongExitAlt   ? "A WRONG EXIT ALTITUDE"
                      : lost->Kind == akWrongExitFix ? "A WRONG EXIT FIX"
                                                     : "A CRASH";
    Restart();
    Hint({a + " WAS LOST TO " + why + ".", "THE LESSON STARTS AGAIN:", lines_.back()});
    return;
  }
  switch (lesson_) {
    case lsHandOff:
      if (radar_.HandOffs > handOffs_) Advance();
      break;
    case lsLand:
      if (radar_.Landings > landings_) Advance();
      break;
    case lsConflict:
      if (!Alive(first_) || !Alive(second_)) {
        // One of them landed or left: they can meet no more.
        Advance();
      } else {
        const std::int32_t d = Distance(first_->Position, second_->Position);
        closest_ = std::min(closest_, d);
        const bool stacked = std::abs(first_->AltitudeFeet - second_->AltitudeFeet) >= 1000;
        const bool parting = d >= closest_ + 30;
        if (stacked || parting) Advance();
      }
      break;
    default:
      break;
  }
}

// ---- the commands ----

void TTraining::Selected(char letter, bool done) {
  if (linger_) return;
  const TAirplane* selected = radar_.SelectedAirplane;
  if (!done) {
    const char up = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
    if (selected && selected->Name != std::string(1, up))
      Hint({selected->Name + " IS STILL SELECTED: ESC LETS IT GO", "(ENTER WOULD ISSUE ITS CLEARANCE),",
            "THEN TYPE " + std::string(1, up) + "."});
    else if (!Find(letter))
      Hint({"NO AIRCRAFT IS CALLED " + std::string(1, up) + ": THE LETTER", "STANDS BESIDE EACH ONE ON THE SCOPE",
            "AND UNDER ID IN THE STRIP."});
    return;
  }
  switch (lesson_) {
    case lsSelect:
      Advance();
      break;
    case lsStrip:
      if (selected && selected->Plan && selected->Plan->Code.size() == 2 && selected->Plan->Code[1] == 'D')
        Advance();
      else if (selected && selected->Plan)
        Hint({"THAT IS " + selected->Name + ", DEST " + selected->Plan->Code.substr(1) + ". ESC LETS IT GO,",
              "THEN TYPE THE LETTER WHOSE STRIP", "COLUMN SAYS DEST D."});
      break;
    case lsReport:
      Hint({"THAT SELECTED " + selected->Name + ". ESC LETS IT GO, THEN",
            "HOLD SHIFT WHILE YOU TYPE " + selected->Name + "."});
      break;
    default:
      break;
  }
}

void TTraining::Reported(char letter, bool done) {
  if (linger_) return;
  if (lesson_ != lsReport) return;
  if (done) {
    hint_.clear();
    lines_ = {"HEAR AND READ THE ANSWER ABOVE."};
    linger_ = ReportLinger;
  } else if (radar_.SelectedAirplane) {
    Hint({radar_.SelectedAirplane->Name + " IS SELECTED: ESC FIRST, THEN", "SHIFT AND " +
                                                                             std::string(1, letter) + "."});
  }
}

void TTraining::SteppedUp(bool done) {
  const TAirplane* a = radar_.SelectedAirplane;
  if (!done && a && a->PendingLevel >= 5)
    Hint({"5000 FT IS THE CEILING: UP DOES NO", "MORE. DOWN DESCENDS, ESC CANCELS."});
}

void TTraining::Issued(TAirplane& plane) {
  if (linger_) return;
  const std::string a = plane.Name;
  const int turn = plane.TurnDirection;
  const int steps = turn == 2 ? (plane.TargetHeading - plane.Heading + 8) % 8
                              : turn == 1 ? (plane.Heading - plane.TargetHeading + 8) % 8 : 0;
  switch (lesson_) {
    case lsTurn:
      if (plane.Holding)
        Hint({"THAT WAS A HOLD: ONE PRESS OF RIGHT", "IS A 45 DEGREE TURN. SELECT " + a + ", RIGHT", "ONCE, ENTER."});
      else if (turn == 1)
        Hint({"THAT TURNED LEFT: RIGHT TURNS RIGHT.", "SELECT " + a + ", PRESS RIGHT ONCE, ENTER."});
      else if (turn == 0)
        Hint({"THAT KEPT ITS HEADING: PRESS RIGHT", "ONCE BEFORE ENTER. SELECT " + a + " AGAIN."});
      else if (steps != 1)
        Hint({"THAT TURNED " + std::to_string(steps == 0 ? 360 : steps * 45) + " DEGREES: EACH PRESS",
              "IS 45. SELECT " + a + ", RIGHT ONCE, ENTER."});
      else
        Advance();
      break;
    case lsClimb:
      if (plane.TargetLevel != plane.Level)
        Advance();
      else
        Hint({"THAT KEPT " + a + " AT " + FeetText(plane.Level) + ": PRESS UP", "OR DOWN BEFORE ENTER."});
      break;
    case lsHandOff:
      if (&plane != first_) break;
      if (plane.TargetLevel == 4 && plane.TargetHeading == West && !plane.Holding && turn == 0) {
        watching_ = true;
        hint_.clear();
        lines_ = {a + " CLIMBS TO 4000 FT FOR DAL: WATCH IT", "LEAVE BY THE DAL FIX. TIME RUNS FAST."};
      } else {
        const std::string why = plane.TargetLevel != 4
                                    ? "THAT SENT " + a + " TO " + FeetText(plane.TargetLevel) + ", NOT 4000 FT."
                                    : "THAT TURNED " + a + ": DAL IS STRAIGHT WEST.";
        // The aircraft goes with the scene.
        Restart();
        Hint({why, Letter(first_) + " WAITS AGAIN: SELECT IT, UP TO", "CLIMB->4000, NO TURN, THEN ENTER."});
      }
      break;
    case lsLand:
      if (&plane != first_) break;
      if (plane.TargetLevel == 0 && turn == 0 && !plane.Holding) {
        watching_ = true;
        hint_.clear();
        lines_ = {a + " IS CLEARED TO LAND: WATCH IT TOUCH", "DOWN. TIME RUNS FAST."};
      } else {
        const bool high = plane.TargetLevel != 0;
        const std::string why = high ? "THAT KEPT " + a + " AT " + FeetText(plane.TargetLevel) + ": DOWN UNTIL"
                                     : "THAT TURNED " + a + " OFF THE RUNWAY LINE:";
        // The aircraft goes with the scene.
        Restart();
        Hint({why, high ? "CLEARED TO LAND, THEN ENTER." : "NO TURN, DOWN TO LAND, ENTER.",
              Letter(first_) + " IS BACK IN PLACE."});
      }
      break;
    case lsHold:
      if (plane.Holding)
        Advance();
      else
        Hint({"THAT WAS NO HOLD: KEEP PRESSING RIGHT", "PAST TURN RIGHT->270 UNTIL HOLD RIGHT",
              "AT VOR SHOWS, THEN ENTER."});
      break;
    case lsConflict:
      if (&plane == first_ || &plane == second_) watching_ = true;
      break;
    default:
      break;
  }
}

void TTraining::Paused() {
  paused_ = true;
  if (lesson_ == lsLeave) {
    hint_.clear();
    Describe();
  }
}

void TTraining::Resumed() {
  paused_ = false;
  if (lesson_ == lsLeave) Describe();
}

void TTraining::Left() {
  if (lesson_ == lsLeave && paused_) completed_ = true;
}
