#pragma once
// The thunderstorm: a cloud drifting one pixel every 15 ticks and throwing
// lightning; aircraft near the latest strike inside the cloud are lost.
#include <cstdint>
#include <string>

#include "radar/Root.h"
#include "radar/uHeading.h"
#include "radar/uTicker.h"

class TWeather : public TRoot {
 public:
  TWeather(TRadar* radar, TLocation startCell, THeading direction);
  void DrawFrame() override;
  void TickObject() override;
  void NextPhase();
  void Move();
  bool Covers(TLocation at) const;
  const std::string& GetPicture();

  std::int32_t Phase = 0;
  TTicker PhaseTicker;
  TTicker MoveTicker;
  TLocation StrikePoint{0, 0};
  std::string Picture;
  THeading Direction = 0;
};
