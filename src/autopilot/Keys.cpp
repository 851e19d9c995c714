#include "autopilot/Keys.h"

#include <algorithm>
#include <cstdio>

#include "autopilot/Autopilot.h"
#include "autopilot/Debug.h"
#include "game/Game.h"
#include "sim/Airplane.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"

namespace autopilot {

namespace {

THeading TurnBy(THeading h, TTurnDirection dir, int steps) {
  for (int i = 0; i < steps; ++i) h = ApplyTurn(h, dir);
  return h;
}

// Steps of 45 degrees from one heading to another turning one way (1..8; a full
// circle when they are equal).
int StepsBetween(THeading from, THeading to, TTurnDirection dir) {
  for (int k = 1; k <= 8; ++k)
    if (TurnBy(from, dir, k) == to) return k;
  return 8;
}

}  // namespace

// ---- clearances ----

TClearance ClearanceFrom(const TRoute& route, int level, THeading present, std::size_t j) {
  TClearance c;
  c.Level = level;
  c.Target = present;
  if (j >= route.Legs.size()) return c;
  const THeading next = route.Legs[j].HOut;
  if (next == present) return c;
  const TTurnDirection dir = next == TurnRight(present) ? tdRight : tdLeft;
  if (next != ApplyTurn(present, dir)) return c;  // never more than one step per grid point
  THeading h = present;
  int steps = 0;
  while (j < route.Legs.size() && route.Legs[j].HOut == ApplyTurn(h, dir) && steps < 8) {
    h = route.Legs[j].HOut;
    ++steps;
    ++j;
  }
  c.Turn = dir;
  c.Target = h;
  return c;
}

TClearance ClearanceAt(const TRoute& route, std::size_t i) {
  return ClearanceFrom(route, route.Legs[i].Level, route.Legs[i].HOut, i + 1);
}

// ---- the keys of a clearance ----

namespace {

// Writes down each key given, as the shift log writes the keys it accepts.
struct TKeyWriter {
  TGame& Game;
  std::vector<std::string>& Log;
  void Write(const char* word, char letter = 0) {
    std::string line = LogStamp(Game.GetRadar()->TicksPlayed) + word;
    if (letter) line += std::string(" ") + letter;
    Log.push_back(line);
  }
};

}  // namespace

// All through the game, so that the log records it as it records a player's keys.
bool GiveClearance(TGame& game, TAirplane& a, const TClearance& c, std::vector<std::string>& log) {
  TRadar& radar = *game.GetRadar();
  if (Debug())
    Platform::Trace("%5d clear %s %s: heading %d turn %d target %d level %d (now heading %d turn %d target %d level %d)\n",
                 int(radar.TicksPlayed), a.Name.c_str(), a.Plan ? a.Plan->Code.c_str() : "?", int(a.Heading), int(c.Turn),
                 int(c.Target), c.Level, int(a.Heading), int(a.TurnDirection), int(a.TargetHeading), int(a.TargetLevel));
  TKeyWriter w{game, log};
  if (radar.SelectedAirplane) {
    game.Cancel();
    w.Write("cancel");
  }
  if (a.Name.empty()) return false;
  const char letter = a.Name[0];
  game.KeyPress(letter, false);
  w.Write("select", letter);
  if (radar.SelectedAirplane != &a) return false;
  // An aircraft still below 1000 feet takes no turn while its clearance reads
  // "cleared to land", which is what it starts from: the level goes first then, and
  // last when the clearance is to land.
  auto levelKeys = [&] {
    int pending = a.PendingLevel;
    while (pending < c.Level) {
      game.ArrowUp();
      w.Write("up");
      ++pending;
    }
    while (pending > c.Level) {
      game.ArrowDown();
      w.Write("down");
      --pending;
    }
  };
  if (c.Level > 0) levelKeys();
  if (c.Turn != tdNone) {
    // A hold is one step past the full circle the same way.
    const int steps = c.Hold ? 9 : StepsBetween(a.Heading, c.Target, c.Turn);
    for (int k = 0; k < steps; ++k) {
      if (c.Turn == tdLeft) {
        game.ArrowLeft();
        w.Write("left");
      } else {
        game.ArrowRight();
        w.Write("right");
      }
    }
  }
  if (c.Level == 0) levelKeys();
  game.Confirm();
  w.Write("issue");
  if (Debug() && (a.TargetLevel != c.Level || a.TurnDirection != c.Turn || (c.Turn != tdNone && a.TargetHeading != c.Target)))
    Platform::Trace("%5d CLEARANCE NOT TAKEN by %s\n", int(radar.TicksPlayed), a.Name.c_str());
  return true;
}

bool ClearanceInForce(const TAirplane& a, const TClearance& c) {
  if (a.Holding || a.TargetLevel != c.Level) return false;
  if (c.Turn == tdNone) return a.TurnDirection == tdNone && a.TargetHeading == a.Heading;
  return a.TurnDirection == c.Turn && a.TargetHeading == c.Target;
}

}  // namespace autopilot

// ---- menus (career mode) ----

namespace {

// Moves the highlighted line of a menu to a line, with the arrow keys.
void MoveCursor(TGame& game, int line) {
  for (int k = 0; k < 40 && game.MenuCursor > line; ++k) game.ArrowUp();
  for (int k = 0; k < 40 && game.MenuCursor < line; ++k) game.ArrowDown();
}

}  // namespace

void TAutopilot::PlayMenus(TGame& game) {
  const int state = game.State();
  if (state != screenState_) {
    screenState_ = state;
    screenTicks_ = 0;
  }
  ++screenTicks_;
  if (screenTicks_ < MenuPause) return;
  switch (state) {
    case gsTitle:
    case gsDemoFromTitle:
    case gsDemoFromMenu:
      game.Confirm();
      break;
    case gsMainMenu:
      game.KeyPress(SkillKey, false);
      break;
    case gsJobOffers: {
      // Take the offers in turn, so that people watching see every map the grade allows.
      const int offers = std::max<int>(1, int(game.MenuLines.size()));
      MoveCursor(game, shiftsStarted_ % offers);
      ++shiftsStarted_;
      game.Confirm();
      break;
    }
    case gsShiftEnd:
      game.Confirm();
      break;
    case gsEvaluation:
      // "1) continue career", or "1) new game" after a crash.
      if (game.MenuLines.empty()) return;
      MoveCursor(game, 0);
      game.Confirm();
      break;
    default:
      break;
  }
  screenTicks_ = 0;
}
