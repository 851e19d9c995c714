#pragma once
// The thunderstorm: a cloud drifting one pixel every 15 ticks and throwing
// lightning; aircraft near the latest strike inside the cloud are lost.
#include <cstdint>
#include <string>

#include "platform/Random.h"
#include "sim/Root.h"
#include "base/Heading.h"
#include "base/Ticker.h"

class TWeather : public TRoot {
 public:
  TWeather(TRadar* radar, TLocation startCell, THeading direction);
  void DrawFrame() override;
  void TickObject() override;
  // Decides the frame after a tick: which flashing part lights up and, in phase 0,
  // where the new bolt strikes. The radar calls it at the end of every tick (and
  // once when the storm is started), so the lightning is part of the game and not
  // of the paint: a frame left unpainted strikes the same.
  void Flash();
  // Seeds the lightning's own generator and throws the first flash, the one the
  // scope shows before the first tick.
  void StartLightning(std::uint64_t seed);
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
  // The storm draws only from its own generator, seeded from the shift's opening log
  // lines, so a replay strikes where the shift struck.
  TRandom Lightning;
  std::int32_t FlashPick = 4;  // 0..4: which flashing part lights up (4: none)
  bool BoltShown = false;      // the frame shows the bolt thrown at StrikePoint
};
