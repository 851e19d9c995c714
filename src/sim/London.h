#pragma once
// London: two plain airports, both landing westbound, seven exit fixes and no
// landmarks. Played only from a replay log that names it.
#include "sim/Radar.h"

class TLondon : public TRadar {
 public:
  void DrawRoutes() override;
  void BuildMap() override;
};
