/*
 * Draws the fixed things on the scope from pictures held as strings, one character per 3 by 3
 * block. What stays still is drawn in DrawBackground, what moves in DrawFrame. For the moving ones
 * TickObject drives a ticker whose callback advances Phase, and the next DrawFrame picks its
 * picture from that. Pictures go through PlotPicture and labels through DrawLabel, both onto the
 * radar's current canvas, which must be set first.
 */
#include "sim/Scenery.h"

#include "base/Errors.h"
#include "sim/Radar.h"
#include "ui/Colours.h"

namespace {

// Plots a picture string row by row; colourOf gives the colour of a character, or
// false for a transparent one.
template <class ColourOf>
void PlotPicture(TRoot& object, const std::string& picture, int columns, int left, int top, ColourOf colourOf) {
  // The column count alone sets the row breaks, so a wrong count shears the picture, and trailing
  // blanks may be left off. With 9 columns, index 22 is column 4, row 2, and its block lands 12
  // right of and 6 below the top left corner.
  for (size_t i = 0; i < picture.size(); ++i) {
    TColor colour = 0;
    if (!colourOf(picture[i], colour)) continue;
    const int c = int(i) % columns, r = int(i) / columns;
    object.PlotBlock(left + 3 * c, top + 3 * r, colour);
  }
}

TLocation CellToScope(const TRadar* radar, TLocation cell) {
  return TLocation{cell.x * radar->CellWidth, cell.y * radar->CellHeight};
}

const char* const VorTowerPicture =
    "    Y        Y       YYY      Y Y     YYYYY   YY   YY YY     YYYY     YY";

// Five rows of 9 characters make 15 units, from 36 above the location down to 21 above it, where
// the tower's picture begins. The last phase is blank, a pause between blinks.
const char* const VorBeaconPictures[6] = {
    "                      Y                      ",
    "             Y       Y Y       Y             ",
    "            Y Y     Y   Y     Y Y            ",
    "    Y      Y   Y   Y     Y   Y   Y      Y    ",
    "   YYY    Y     Y Y       Y Y     Y    YYY   ",
    "                                             ",
};

const char* const RadarDishPictures[4] = {
    " X   XXX  X  XXX  XXXX  XXXXXX  XXXXXX     XX     XXXX   XXXXXX ",
    "  XXXX   X    X X      X XX  XX   XXXX     XX     XXXX   XXXXXX ",
    "XXX   X XXX  X    XXXX    XXXXXX  XXXXXX   XX     XXXX   XXXXXX ",
    "  XXXX   XXXXXX XXXXXXXX XXXXXX   XXXX     XX     XXXX   XXXXXX ",
};

const char* const MountainPicture =
    "      W             WW            BBBG G         BBBBG B       BBBBBB  B    BBBBBBBBB  B  BBBBBBBBBBB  B ";

const char* const WhiteHousePicture =
    "      XXXX            XXXX          XX    XX      XXXXXXXXXXXX    XX        XX    XXXXXXXXXXXX  "
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

const char* const CapitolPicture = "  XX    XX    XX    XX    XX    XX  XXXXXXXXXXXX";

// A picture in one colour: its one letter is drawn, everything else is transparent.
auto SingleColour(char letter, TColor colour) {
  return [letter, colour](char ch, TColor& out) {
    if (ch != letter) return false;
    out = colour;
    return true;
  };
}

bool MountainColour(char ch, TColor& out) {
  switch (ch) {
    case 'B': out = Colour::MountainBrown; return true;
    case 'W': out = Colour::MountainWhite; return true;
    case 'G': out = Colour::MountainGrey; return true;
    default: return false;
  }
}

}  // namespace

TScenePicture VorScenePicture() { return {VorTowerPicture, 9}; }
TScenePicture MountainScenePicture() { return {MountainPicture, 15}; }
TScenePicture RadarDishScenePicture() { return {RadarDishPictures[0], 8}; }

// Tells the pictures apart by address, not by content, so `of` must carry the pointer handed out
// by one of the three functions above; a copy of the text would be coloured as the radar dish.
bool SceneColourOf(char letter, TColor& colour, const TScenePicture& of) {
  if (of.picture == MountainPicture) return MountainColour(letter, colour);
  if (of.picture == VorTowerPicture) return SingleColour('Y', Colour::VorTower)(letter, colour);
  return SingleColour('X', Colour::RadarDishColor)(letter, colour);
}

// ---- TCity ----

TCity::TCity(TRadar* radar, const std::string& name, TLocation cell) : TRoot(radar) {
  if (name.empty()) throw EGameError("failure");
  Location = CellToScope(radar, cell);
  Name = name.substr(0, 1);
  CityName = name;
  // Not yet in the object list, so the exit-fix bit of its own point is not among these.
  CellFlagsAtCreation = radar->CellFlags(Location);

  const std::int32_t f = CellFlagsAtCreation;
  const bool top = f & cfTopEdge, bottom = f & cfBottomEdge, left = f & cfLeftEdge, right = f & cfRightEdge;
  int dx = 0, dy = 12;
  // Corners are tested before single edges because a corner carries both bits: taken as plain top,
  // a top left city would get -18 instead of -2 and its label would sit further left. On the right
  // edge at x 600 the label goes to 582.
  if (top && left) dx = -2, dy = 5;
  else if (top && right) dx = -18, dy = 5;
  else if (bottom && left) dx = -2, dy = 2;
  else if (bottom && right) dx = -18, dy = 2;
  else if (top) dx = -18, dy = 5;
  else if (bottom) dx = -18, dy = 2;
  else if (left) dx = -2, dy = 0;
  else if (right) dx = -18, dy = 0;
  LabelX = Location.x + dx;
  LabelY = Location.y + dy;
}

void TCity::DrawBackground() { DrawLabel(LabelX, LabelY, CityName, Colour::ExitName); }

// Headings run clockwise in eighths from 0, north, so a diagonal counts for two sides: 1 is
// outbound at the top and at the right edge. A top left corner city accepts 5, 6, 7, 0 and 1; one
// on no edge accepts none.
bool TCity::IsOutbound(THeading heading) const {
  const std::int32_t f = CellFlagsAtCreation;
  const bool north = heading == 7 || heading == 0 || heading == 1;
  const bool south = heading == 3 || heading == 4 || heading == 5;
  const bool west = heading == 5 || heading == 6 || heading == 7;
  const bool east = heading == 1 || heading == 2 || heading == 3;
  return ((f & cfTopEdge) && north) || ((f & cfBottomEdge) && south) || ((f & cfLeftEdge) && west) ||
         ((f & cfRightEdge) && east);
}

// ---- TVor ----

TVor::TVor(TRadar* radar, const std::string& name, TLocation cell)
    : TRoot(radar), Ticker(2, [this] { NextPhase(); }) {
  // The ticker's callback keeps this object's address, so the object must stay where it was built;
  // TRoot deletes copying, which rules out moving too.
  Name = name;
  Location = CellToScope(radar, cell);
}

void TVor::NextPhase() {
  if (++Phase > 5) Phase = 0;
}

void TVor::TickObject() { Ticker.Tick(); }

std::string TVor::GetBlinkPicture() const {
  // Phase is public, so a value out of range falls back to the blank picture instead of reading
  // past the array.
  return VorBeaconPictures[(Phase >= 0 && Phase <= 5) ? Phase : 5];
}

void TVor::DrawBackground() {
  PlotPicture(*this, VorTowerPicture, 9, Location.x - 12, Location.y - 21, SingleColour('Y', Colour::VorTower));
}

void TVor::DrawFrame() {
  PlotPicture(*this, GetBlinkPicture(), 9, Location.x - 12, Location.y - 36, SingleColour('Y', Colour::VorBlink));
}

// ---- TRadarDish ----

TRadarDish::TRadarDish(TRadar* radar, TLocation at) : TRoot(radar), Ticker(1, [this] { NextPhase(); }) {
  Location = at;
}

void TRadarDish::NextPhase() {
  if (++Phase > 3) Phase = 0;
}

void TRadarDish::TickObject() { Ticker.Tick(); }

std::string TRadarDish::GetPicture() const { return RadarDishPictures[(Phase >= 0 && Phase <= 3) ? Phase : 0]; }

void TRadarDish::DrawFrame() {
  PlotPicture(*this, GetPicture(), 8, Location.x - 12, Location.y - 36, SingleColour('X', Colour::RadarDishColor));
}

// ---- TMountain, TWhiteHouse, TCapitol ----

TMountain::TMountain(TRadar* radar, TLocation cell) : TRoot(radar) { Location = CellToScope(radar, cell); }

void TMountain::DrawBackground() {
  PlotPicture(*this, MountainPicture, 15, Location.x - 20, Location.y - 15, MountainColour);
}

TWhiteHouse::TWhiteHouse(TRadar* radar, TLocation at) : TRoot(radar) { Location = at; }

void TWhiteHouse::DrawBackground() {
  PlotPicture(*this, WhiteHousePicture, 16, Location.x, Location.y, SingleColour('X', Colour::WhiteHouse));
}

TCapitol::TCapitol(TRadar* radar, TLocation at) : TRoot(radar) { Location = at; }

void TCapitol::DrawBackground() {
  PlotPicture(*this, CapitolPicture, 6, Location.x, Location.y, SingleColour('X', Colour::Capitol));
}
