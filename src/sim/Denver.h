#pragma once
// Denver: one airport with a north-south runway, a mountain range along the western
// edge, nine exit fixes, a radar dish and a northern airway along row 5.
#include <cstdint>
#include <string>

#include "sim/Airport.h"
#include "sim/Radar.h"

// Runway running north to south, the code written downwards beside it, lights north
// and south of it that chase northwards in six phases.
class TAirportDenver : public TAirport {
 public:
  void DrawBackground() override;
  void NextLightPhase() override;
  std::string GetLightPattern() override;

  // Shared with the Washington airport, which looks the same.
  static void DrawRunway(TAirport& airport);
  static const char* LightPatternOf(std::int32_t phase);

 protected:
  // Built only through TAirport::Create, which puts it and its VOR on the scope.
  using TAirport::TAirport;
};

class TDenver : public TRadar {
 public:
  void DrawRoutes() override;
  void BuildMap() override;
};
