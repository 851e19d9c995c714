#pragma once
// The keys the autopilot gives, the keys a player has: in a shift the clearance a
// route asks for at a grid point, given with a letter, the arrow keys, Enter and Esc
// through the game as typed keys go, so that the shift log records and replays them;
// in a career the keys that walk the menus (TAutopilot::PlayMenus, in Keys.cpp).
#include <cstddef>
#include <string>
#include <vector>

#include "autopilot/RoutePlanner.h"
#include "base/Heading.h"

class TAirplane;
class TGame;

namespace autopilot {

// The clearance the route asks for at one of its grid points: the level for the cell
// ahead and the heading to take up at the following grid point(s). A run of turns the
// same way becomes one clearance to the heading at its end.
struct TClearance {
  THeading Target = 0;
  TTurnDirection Turn = tdNone;
  int Level = 0;
  // A hold the Turn's way at the next VOR (Target is then the present heading): the
  // autopilot's routes never ask for one, a spoken clearance may.
  bool Hold = false;
};

// The clearance for the cell ahead at `level`, with the heading to take up from the
// grid point of leg `j` on (the next grid point the aircraft reaches), for an
// aircraft now flying `present`.
TClearance ClearanceFrom(const TRoute& route, int level, THeading present, std::size_t j);
// At leg i the aircraft flies the leg's heading; the next grid point is leg i + 1.
TClearance ClearanceAt(const TRoute& route, std::size_t i);

// Selects the aircraft, builds the clearance with the fewest arrow keys and issues it,
// and writes each key to `log` as the shift log writes it. False when the aircraft
// could not be selected.
bool GiveClearance(TGame& game, TAirplane& a, const TClearance& c, std::vector<std::string>& log);
// Whether the aircraft already flies as the clearance says.
bool ClearanceInForce(const TAirplane& a, const TClearance& c);

}  // namespace autopilot
