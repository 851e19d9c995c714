#pragma once
// Dallas - Ft. Worth: two airports (FTW takes the arrivals, DAL sits on the northern
// airway), eight exit fixes, a radar dish and a star of airways round the FTW VOR.
#include <string>

#include "sim/Airport.h"
#include "sim/Radar.h"

// Short east-west runway; aircraft land on it heading east, so its lights chase
// eastwards, the landing lights west of the runway.
class TAirportDallas : public TAirport {
 public:
  void DrawBackground() override;
  void NextLightPhase() override;
  std::string GetLightPattern() override;

 protected:
  // Built only through TAirport::Create, which puts it and its VOR on the scope.
  using TAirport::TAirport;
};

// Looks exactly like the plain airport.
class TAirportFortWorth : public TAirport {
 protected:
  using TAirport::TAirport;
};

class TDallas : public TRadar {
 public:
  void DrawRoutes() override;
  void BuildMap() override;
};
