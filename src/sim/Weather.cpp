/*
 * Moves a storm across the scope, times its lightning and paints both. A tick advances position
 * and phase, and Flash then turns the new phase into FlashPick, BoltShown and StrikePoint.
 * DrawFrame and Covers only read those results, so neither of them uses up random numbers.
 * Coordinates are pixels with Location at the picture's top left corner, and a picture cell is a
 * block 3 pixels apart from the next.
 */
#include "sim/Weather.h"

#include "sim/Airplane.h"
#include "sim/Radar.h"
#include "ui/Colours.h"

namespace {

// DrawFrame finds a cell at row * 48 + column in the joined rows, so a row of another length would
// shift every row below it.
constexpr int PictureColumns = 48;
constexpr int PictureRows = 42;

// Two cloud shapes one above the other. "r" and "y" are base patches that flash,
// "d" and "e" are lightning streaks that only show when they flash.
const char* const StormRows[PictureRows] = {
    "            qqqq        qqqqwwwwwwww            ",
    "        qqqqqqqqqqqqqqqqwwwwwwwwwwwwqqqq        ",
    "    qqqqqqqqqqqq    qqqqwwwwwwwwwwwwwwww        ",
    "        qqqq    qqqqwwwwqqqqwwwwwwwwwwwwwwww    ",
    "            bbbbqqqqqqqqqqqqqqqqqqqqqqqqwwww    ",
    "        qqqqqqqqqqqqwwwwwwwwqqqqqqqqqqqq e      ",
    "    qqqqqqqqqqqqwwwwwwwwwwwwwwwwqqqq     e      ",
    "    qqqqqqqqwwwwwwwwwwwwwwwwwwww         ee     ",
    "bbbbwwwwwwwwwwwwwwwwwwwwqqqqwwwwwwww    e e     ",
    "qqqqqqqqwwwwwwwwwwwwqqqqqqqqqqqqwwww  ee  ee    ",
    "qqqqqqqqqwwwwwwwwwwwwwwwwwwwqqqqqqqq e     e    ",
    "    qqqqqqqqwwwwwwwwwwwwwwwwwwwwqqqqe     e e   ",
    "        qqqqqqqqqqqqwwwwwwwwqqqqqqqqwwww  e  e  ",
    "            wwwwqqqqqqqqqqqyyyyyqqqqwwwwwwww  e ",
    "        wwwwwwwwwwwwqqqyyyyy    wwwwwwwwwwww    ",
    "    wwwwwwwwqqqqqqqyyyyy    qqqqwwwwwwwwwwwwwwww",
    "qqqqqqqqqqqq            qqqqwwwwwwwwwwwwwwwwwwww",
    "            qqqqwwww    wwwwwwwwwwwwwwwwwwwwwwww",
    "        qqqqwwwwwwwwwwwwwwwwwwwwwwwwwwwwqqqqqqqq",
    "    qqqqwwwwwwwwwwwwwwwwwwwwqqqqwwwwqqqqqqqq    ",
    "        qqqqwwwwwwwwwwwwqqqqqqqqqqqqqqqq        ",
    "            qqqq        qqqqwwwwwwww            ",
    "        qqqqqqqqqqqqqqqqwwwwwwwwwwwwqqqq        ",
    "    qqqqqqqqqqqq    qqqqwwwwwwwwwwwwwwww        ",
    "        qqqq    qqqqwwwwqqqqwwwwwwwwwwwwwwww    ",
    "            bbbbqqqqqqqqqqqqqqqqqqqqqqqqwwww    ",
    "        qqqqqqqqqqqqwwwwwwwwqqqqqqqqqqqq        ",
    "    qqqqqqqqqqqqwwwwwwwwwwwwwwwwqqqq  d         ",
    "    qqqqqqqqwwwwwwwwwwwwwwwwwwww      d         ",
    "bbbbwwwwwwwwwwwwwwwwwwwwqqqqwwwwwwww  dd        ",
    "qqqqqqqqwwwwwwwwwwwwqqqqqqqqqqqqwwww    d       ",
    "qqqqqqqqqwwwwwwwwwwwwwwwwwwwqqqqqqqq     d      ",
    "    qqqqqqqqwwwwwwwwwwwwwwwwwwwwqqqq     d      ",
    "        qqqqqqqqqqqqwwwwwwwwqqqqqqqqwwwwd       ",
    "            wwwwqqqqqqqqrrrrrrrrqqqqwwwwwwww    ",
    "        wwwwwwwwwwwwrrrrrrrr    wwwwwwwwwwww    ",
    "    wwwwwwwwqqqqrrrrrrrr    qqqqwwwwwwwwwwwwwwww",
    "qqqqqqqqqqqq            qqqqwwwwwwwwwwwwwwwwwwww",
    "            qqqqwwww    wwwwwwwwwwwwwwwwwwwwwwww",
    "        qqqqwwwwwwwwwwwwwwwwwwwwwwwwwwwwqqqqqqqq",
    "    qqqqwwwwwwwwwwwwwwwwwwwwqqqqwwwwqqqqqqqq    ",
    "        qqqqwwwwwwwwwwwwqqqqqqqqqqqqqqqq        ",
};

// The bolt: 5 columns by 8 rows.
constexpr int BoltColumns = 5;
// Index 8 is column 3 of row 1, so the second star sits one cell down and to the left of the first
// at index 4.
const char* const BoltPicture = "    *   *   *   **    *    *   *   *    ";

std::string BuiltInPicture() {
  std::string picture;
  picture.reserve(PictureColumns * PictureRows);
  for (const char* row : StormRows) picture += row;
  return picture;
}

}  // namespace

// The start is given in cells and kept in pixels. Without a radar a cell counts as 30 by 20, so
// cell (2, 3) becomes (60, 60).
TWeather::TWeather(TRadar* radar, TLocation startCell, THeading direction)
    : TRoot(radar), PhaseTicker(1, [this] { NextPhase(); }), MoveTicker(15, [this] { Move(); }) {
  const int cellWidth = radar ? radar->CellWidth : 30;
  const int cellHeight = radar ? radar->CellHeight : 20;
  Location = TLocation{startCell.x * cellWidth, startCell.y * cellHeight};
  Direction = direction;
  GetPicture();
}

// Fills Picture on first use. A picture that is already set is kept, so replacing it changes what
// is painted.
const std::string& TWeather::GetPicture() {
  if (Picture.empty()) Picture = BuiltInPicture();
  return Picture;
}

// Both steps come before the Flash of the same tick, so a new bolt is placed from the moved cloud.
void TWeather::TickObject() {
  MoveTicker.Tick();
  PhaseTicker.Tick();
}

// Phase runs 0 to 5 and wraps. Flash throws a bolt in phase 0 only, so one phase in six brings a
// new strike.
void TWeather::NextPhase() {
  ++Phase;
  if (Phase > 5) Phase = 0;
}

void TWeather::Move() { StepPosition(Radar, Location, Direction, true); }

// The box is smaller than the picture and its edges are excluded: at Location (100, 100) it takes
// x 106 to 235 and y 106 to 214. StrikePoint keeps its value between bolts, so the danger lasts
// through the phases that show none.
bool TWeather::Covers(TLocation at) const {
  const int x = Location.x, y = Location.y;
  if (!(x + 5 < at.x && at.x < x + 136)) return false;
  if (!(y + 5 < at.y && at.y < y + 115)) return false;
  return Distance(StrikePoint, at) < 50;
}

// A new storm stands at phase 0, so this first Flash throws a bolt and replaces the initial
// StrikePoint.
void TWeather::StartLightning(std::uint64_t seed) {
  Lightning.Seed(seed);
  Flash();
}

void TWeather::Flash() {
  // One draw per frame decides which of the flashing parts light up.
  FlashPick = Lightning.Random(5);
  // The pick above is drawn in every phase, the two numbers below only in phase 0. Adding,
  // dropping or reordering a draw changes all later strikes for the same seed.
  BoltShown = Phase == 0;
  if (BoltShown) {
    // A new bolt somewhere in the cloud; the danger moves with it.
    const int c = Lightning.Random(47);
    const int e = Lightning.Random(41);
    // With the cloud at (100, 100), draws of 10 and 5 strike at (130, 115).
    StrikePoint = TLocation{Location.x + 3 * c, Location.y + 3 * e};
  }
}

void TWeather::DrawFrame() {
  const int x = Location.x, y = Location.y;
  const int p = Phase;
  const int r = FlashPick;
  const std::string& picture = GetPicture();
  for (int j = 0; j < PictureRows; ++j) {
    for (int k = 0; k < PictureColumns; ++k) {
      const size_t i = size_t(j) * PictureColumns + size_t(k);
      // A picture that is too short ends the whole paint here, bolt included.
      if (i >= picture.size()) return;
      TColor colour = 0;
      switch (picture[i]) {
        case 'q': colour = Colour::Weather1; break;
        case 'w': colour = Colour::Weather2; break;
        case 'b': colour = Colour::WeatherBlack; break;
        // Patches stay visible in the plain cloud colour when unlit; the streaks below are skipped
        // instead. Each part needs both its phase and its pick.
        case 'r': colour = (p == 0 && r == 0) ? Colour::WeatherLightning : Colour::Weather1; break;
        case 'y': colour = (p == 2 && r == 1) ? Colour::WeatherLightning : Colour::Weather1; break;
        case 'd':
          if (!(p == 5 && r == 2)) continue;
          colour = Colour::WeatherLightning;
          break;
        case 'e':
          if (!(p == 5 && r == 3)) continue;
          colour = Colour::WeatherLightning;
          break;
        default: continue;
      }
      PlotBlock(x + 3 * k, y + 3 * j, colour);
    }
  }
  if (BoltShown) {
    // The bolt of this phase, where Flash threw it.
    const std::string bolt = BoltPicture;
    // Painted after the cloud so that the bolt lies on top of it.
    for (size_t i = 0; i < bolt.size(); ++i) {
      if (bolt[i] != '*') continue;
      const int column = int(i) % BoltColumns, row = int(i) / BoltColumns;
      PlotBlock(StrikePoint.x + 3 * column, StrikePoint.y + 3 * row, Colour::WeatherLightning);
    }
  }
}
