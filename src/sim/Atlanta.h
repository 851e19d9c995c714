#pragma once
// Atlanta: one airport, eight exit fixes, a radar dish and two stars of airways.
#include "sim/Radar.h"

class TAtlanta : public TRadar {
 public:
  void DrawRoutes() override;
  void BuildMap() override;
};
