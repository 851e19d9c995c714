#include "testkit/BusyScene.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "game/Game.h"
#include "sim/Airplane.h"
#include "sim/Weather.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "base/Altitude.h"

void MakeBusyScene(THeadlessGame& g) {
  TGame& game = g.Game();
  std::string why;
  if (!StartJob(game, "New York", "Prime Time", &why)) throw std::runtime_error(why);
  TRadar& radar = *game.GetRadar();

  // Fill every letter from the map's own plans, in table order.
  for (size_t i = 0; radar.AirplaneCount < MaxAirplanes && i < 4 * MaxAirplanes; ++i)
    radar.SpawnFromLog(radar.FlightPlans[i % radar.FlightPlans.size()]->Code, 0, 9000, 0);

  // Spread them over plain grid points, 90 units apart across and 60 down: close
  // enough to fill the scope, far enough apart that only the pair set up below is
  // in conflict.
  std::vector<TLocation> points;
  for (int row = 2; row <= 18; row += 3)
    for (int column = 1; column <= 19; column += 3) {
      const TLocation at{column * radar.CellWidth, row * radar.CellHeight};
      if ((radar.CellFlags(at) & ~cfStorm) == cfGridPoint) points.push_back(at);
    }
  size_t next = 0;
  TAirplane* previous = nullptr;
  for (int n = 1; n <= MaxAirplanes; ++n) {
    TAirplane* a = radar.Slot(n);
    if (!a) continue;
    TLocation at;
    if (n == MaxAirplanes && previous) {
      at = TLocation{previous->Position.x + radar.CellWidth, previous->Position.y};  // the conflict
    } else if (next < points.size()) {
      at = points[next++];
    } else {
      continue;
    }
    const TAltitude level = n == MaxAirplanes && previous ? previous->Level : TAltitude(1 + n % 5);
    a->Position = at;
    a->LastGridPoint = at;
    a->Level = level;
    a->TargetLevel = level;
    a->AltitudeFeet = AltitudeToFeet(level);
    a->Heading = a->Plan ? a->Plan->InitialHeading : THeading(n % 8);
    a->TargetHeading = a->Heading;
    a->TurnDirection = 0;
    a->Holding = false;
    a->State = Airborne;
    a->Fuel = 9000 + 100 * n;
    previous = a;
  }

  if (!radar.Storm) radar.SpawnWeather();
  radar.Storm->Location = TLocation{240, 140};

  game.KeyPress('a');
  game.ArrowLeft();
  game.ArrowUp();

  // Until the conflict is on the panel.
  for (int i = 0; i < 20 && !(radar.CurrentAlert && radar.AlertDisplayMode != 0); ++i) g.Tick(true);
  g.Paint();
}

