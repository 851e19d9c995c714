#pragma once
// Fixed objects of the scope: exit fixes, VOR beacons, mountains, the radar dish and
// the two landmarks.
#include <cstdint>
#include <string>

#include "sim/Root.h"
#include "base/Heading.h"
#include "base/Ticker.h"

// The scope's pictures of a VOR's tower, a mountain and the radar dish, for a legend
// drawn elsewhere (the help): rows of `columns` characters, blank transparent, each
// letter a colour role (ColourOf gives it; false for a blank).
struct TScenePicture {
  const char* picture;
  int columns;
};
TScenePicture VorScenePicture();
TScenePicture MountainScenePicture();
TScenePicture RadarDishScenePicture();
bool SceneColourOf(char letter, TColor& colour, const TScenePicture& of);

class TCity : public TRoot {
 public:
  TCity(TRadar* radar, const std::string& name, TLocation cell);
  void DrawBackground() override;
  bool IsOutbound(THeading heading) const;

  std::int32_t LabelX = 0, LabelY = 0;
  std::int32_t CellFlagsAtCreation = 0;
  std::string CityName;
};

class TVor : public TRoot {
 public:
  TVor(TRadar* radar, const std::string& name, TLocation cell);
  void DrawFrame() override;
  void DrawBackground() override;
  void TickObject() override;
  void NextPhase();
  std::string GetBlinkPicture() const;

  std::int32_t Phase = 0;
  TTicker Ticker;
};

class TRadarDish : public TRoot {
 public:
  TRadarDish(TRadar* radar, TLocation at);
  void DrawFrame() override;
  void TickObject() override;
  void NextPhase();
  std::string GetPicture() const;

  std::int32_t Phase = 0;
  TTicker Ticker;
};

class TMountain : public TRoot {
 public:
  TMountain(TRadar* radar, TLocation cell);
  void DrawBackground() override;
};

class TWhiteHouse : public TRoot {
 public:
  TWhiteHouse(TRadar* radar, TLocation at);
  void DrawBackground() override;
};

class TCapitol : public TRoot {
 public:
  TCapitol(TRadar* radar, TLocation at);
  void DrawBackground() override;
};
