// The mouse. Every click stands for a key the game already has and goes through the
// operation that key calls, so a shift played with the mouse writes the same log as
// one played with the keys, and its replay needs nothing new.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "game/Game.h"
#include "game/MainMenu.h"
#include "sim/Airplane.h"
#include "sim/Radar.h"

namespace {

// Where the window draws the game's picture.
constexpr int PictureLeft = 10, PictureTop = 10;
// The radar's panel, its flight strip and its scope, in picture pixels.
constexpr int PanelBottom = 90;
constexpr int StripLeft = 134;
constexpr int StripColumn = 16;
constexpr int ScopeTop = 115, ScopeBottom = 535, ScopeRight = 630;
// A scope location's picture pixel is (5 + x, 120 + y).
constexpr int ScopeOriginX = 5, ScopeOriginY = 120;
// A list line is 14 pixels of text on a 20-pixel pitch; a click in the gap above
// or below still counts for the nearer line.
constexpr int LinePitch = 20, LineSlack = 3;
constexpr int MainMenuTop = 140;
// More notches than this in one event are a runaway device, not a player.
constexpr int MaxNotches = 20;

bool RadarState(int state) {
  return state == gsDemoFromTitle || state == gsDemoFromMenu || state == gsShift || state == gsInstantReplay ||
         state == gsDiskReplay;
}

// The line of a list starting at top that a click at y falls on, or -1.
int LineAt(int y, int top, int count) {
  const int offset = y - top + LineSlack;
  if (offset < 0) return -1;
  const int line = offset / LinePitch;
  return line < count ? line : -1;
}

// An aircraft a player can select now: airborne, or waiting on the ground.
bool Selectable(const TAirplane* a) {
  return a && (a->State == Airborne || a->State == Waiting) && !a->Name.empty();
}

}  // namespace

bool TGame::OverScope(int x, int y) const {
  if (helpShown_ || !radar_ || !RadarState(state_)) return false;
  const int px = x - PictureLeft, py = y - PictureTop;
  return px >= 0 && px < ScopeRight && py >= ScopeTop && py < ScopeBottom;
}

void TGame::Click(int x, int y, bool right) {
  if (helpShown_) {
    CloseHelp();
    return;
  }
  if (right) {
    Cancel();
    return;
  }
  const int px = x - PictureLeft, py = y - PictureTop;
  if (picker_) return PickerResult(picker_->Click(px, py));
  switch (state_) {
    case gsTitle:
    case gsDemoFromTitle:
    case gsDemoFromMenu:
      Confirm();
      break;
    case gsMainMenu:
      ClickMainMenu(py);
      break;
    case gsJobOffers:
    case gsPause:
    case gsShiftEnd:
    case gsEvaluation:
      ClickList(py);
      break;
    case gsShift:
      ClickScope(px, py);
      break;
    default:
      break;
  }
}

void TGame::Wheel(int notches) {
  if (helpShown_) {
    CloseHelp();
    return;
  }
  // The picker moves a line a turn of the wheel, however many notches it was.
  if (picker_) return notches > 0 ? ArrowUp() : notches < 0 ? ArrowDown() : void();
  notches = std::max(-MaxNotches, std::min(MaxNotches, notches));
  for (int i = 0; i < notches; ++i) ArrowUp();
  for (int i = 0; i > notches; --i) ArrowDown();
}

void TGame::ClickList(int pictureY) {
  const int line = LineAt(pictureY, ListTop(), int(MenuLines.size()));
  if (line < 0) return;
  if (line == clickedLine_ && line == MenuCursor) {
    clickedLine_ = -1;
    Confirm();
    return;
  }
  MenuCursor = line;
  clickedLine_ = line;
}

void TGame::ClickMainMenu(int pictureY) {
  // The skill line starts the first grade (the other grades are their digit keys).
  const int line = LineAt(pictureY, MainMenuTop, MainMenuLineCount);
  const char key = MainMenuLineKey(line, PadUsed);
  if (!key) return;
  if (line != clickedLine_) {
    clickedLine_ = line;
    return;
  }
  clickedLine_ = -1;
  KeyPress(key);
}

std::string TGame::SelectableLetters() const {
  std::string letters;
  if (state_ != gsShift || !radar_) return letters;
  for (int letter = 1; letter <= MaxAirplanes; ++letter) {
    const TAirplane* a = radar_->Slot(letter);
    if (Selectable(a))
      letters += char(std::tolower(static_cast<unsigned char>(a->Name[0])));
  }
  return letters;
}

char TGame::SelectedLetter() const {
  const TAirplane* a = state_ == gsShift && radar_ ? radar_->SelectedAirplane : nullptr;
  return a && !a->Name.empty() ? char(std::tolower(static_cast<unsigned char>(a->Name[0]))) : 0;
}

void TGame::ClickScope(int px, int py) {
  if (!radar_) return;
  TAirplane* hit = nullptr;
  if (py >= 0 && py < PanelBottom) {
    // The flight strip: aircraft L has the column at StripLeft + 16 (L + 4).
    const int letter = px >= StripLeft ? (px - StripLeft) / StripColumn - 4 : 0;
    if (letter >= 1 && letter <= MaxAirplanes) hit = radar_->Slot(letter);
  } else if (py >= ScopeTop && py < ScopeBottom) {
    // The aircraft drawn nearest to the click: its picture sits around its position,
    // its letter below to the right.
    int best = 0;
    for (int letter = 1; letter <= MaxAirplanes; ++letter) {
      TAirplane* a = radar_->Slot(letter);
      if (!a || a->State != Airborne) continue;
      // The altitude bar lifts the picture and the letter: 3 and 4 pixels by turns for
      // every 500 feet, ten rungs at most.
      const int feet = a->Selected ? AltitudeToFeet(a->PendingLevel) : a->AltitudeFeet;
      const int rungs = std::min(10, std::max(0, feet / 500));
      const int lift = rungs / 2 * 7 + rungs % 2 * 3;
      const int ax = ScopeOriginX + a->Position.x, ay = ScopeOriginY + a->Position.y - lift;
      const int dx = px - (ax + 2), dy = py - (ay - 8);
      const bool onPicture = std::abs(dx) <= 18 && std::abs(dy) <= 14;
      const bool onLetter = px >= ax + 13 && px < ax + 13 + 16 && py >= ay + 7 && py < ay + 7 + 14;
      if (!onPicture && !onLetter) continue;
      const int distance = dx * dx + dy * dy;
      if (!hit || distance < best) {
        hit = a;
        best = distance;
      }
    }
  }
  if (!Selectable(hit)) return;
  // The letter as a player types it.
  KeyPress(char(std::tolower(static_cast<unsigned char>(hit->Name[0]))));
}

// The pad's cursor over the main menu: the lines with a key and the volume line.
void TGame::PadMenuLine(int delta) {
  if (state_ != gsMainMenu) return;
  if (PadLine < 0) {
    PadLine = 0;
    return;
  }
  for (int line = PadLine + delta; delta && line >= 0 && line < MainMenuLineCount; line += delta)
    if (MainMenuPadStops(line)) {
      PadLine = line;
      return;
    }
}

void TGame::PadMenuSide(int delta) {
  if (state_ != gsMainMenu) return;
  if (PadLine < 0) {
    PadLine = 0;
    return;
  }
  if (PadLine == MainMenuSkillLine) PadGrade = std::max(1, std::min(5, PadGrade + delta));
  if (PadLine == MainMenuVolumeLine && delta) KeyPress(delta > 0 ? '+' : '-');
}

char TGame::PadMenuKey() const {
  if (PadLine == MainMenuSkillLine) return char('0' + PadGrade);
  return MainMenuLineKey(PadLine, true);
}
