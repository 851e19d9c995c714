// The help screen (F1): the keys of the screen it was called from, the flight strip,
// the symbols of the scope and how a shift is scored, in the block fonts and the
// colour scheme's own colours. It is drawn instead of the screen below it while it
// is up; that screen keeps its state and stands still.
#include <algorithm>
#include <string>
#include <vector>

#include "game/Evaluation.h"
#include "game/Game.h"
#include "game/MainMenu.h"
#include "sim/Clock.h"
#include "sim/Scenery.h"
#include "ui/BlockFont.h"
#include "ui/Colours.h"

using namespace BlockFont;

namespace {

constexpr int Left = 20;
constexpr int Pitch = 18;
constexpr int Gap = 9;  // between sections
// Symbols are drawn in a box of the scope's colour; their text starts right of it.
constexpr int SymbolLeft = 20, SymbolWidth = 54, TextLeft = 84;

struct TKeyLine {
  std::string keys;
  std::string what;
};

// The main menu's rows from its lines (game/MainMenu.h): the lines of a row side by
// side, then the mouse's share.
std::vector<TKeyLine> MainMenuRows() {
  std::vector<TKeyLine> rows;
  for (const TMainMenuLine& line : MainMenuLines()) {
    if (line.HelpRow < 0) continue;
    if (size_t(line.HelpRow) >= rows.size()) rows.resize(size_t(line.HelpRow) + 1);
    TKeyLine& row = rows[size_t(line.HelpRow)];
    row.keys += (row.keys.empty() ? "" : "  ") + std::string(line.HelpKeys);
    row.what += (row.what.empty() ? "" : ", ") + std::string(line.HelpText);
  }
  rows.push_back({"MOUSE", "CLICK A LINE TWICE"});
  return rows;
}

// What the keys do on each screen (the mouse's share last).
std::vector<TKeyLine> KeysOf(int state, const char*& title) {
  switch (state) {
    case gsTitle:
      title = "KEYS OF THE TITLE SCREEN";
      return {{"ENTER", "THE MAIN MENU"}, {"MOUSE", "A CLICK, THE MAIN MENU"}};
    case gsMainMenu:
      title = "KEYS OF THE MAIN MENU";
      return MainMenuRows();
    case gsDemoFromTitle:
    case gsDemoFromMenu:
      title = "KEYS OF THE DEMO";
      return {{"ENTER ESC", "BACK TO THE MAIN MENU"}, {"MOUSE", "A CLICK, THE MAIN MENU"}};
    case gsJobOffers:
      title = "KEYS OF THE JOB OFFERS";
      return {{"UP DOWN", "CHOOSE AN OFFER"},
              {"ENTER", "TAKE IT AND START"},
              {"ESC", "BACK TO THE MAIN MENU"},
              {"MOUSE", "CLICK A LINE TWICE"}};
    case gsShift:
      title = "KEYS OF THE SHIFT";
      return {{"A-Z", "SELECT AN AIRCRAFT"},
              {"SHIFT A-Z", "ASK IT TO REPORT"},
              {"UP DOWN", "ALTITUDE 0 TO 5000 FT"},
              {"LEFT RIGHT", "TURN, HOLD AT A VOR"},
              {"ENTER", "ISSUE, ALSO TAKE-OFF"},
              {"ESC", "CANCEL, THEN PAUSE"},
              {"MOUSE", "CLICK SELECTS, WHEEL ALT."}};
    case gsPause:
    case gsShiftEnd:
    case gsEvaluation:
      title = state == gsPause ? "KEYS OF THE PAUSE" : state == gsShiftEnd ? "KEYS OF THE SHIFT END"
                                                                            : "KEYS OF THE EVALUATION";
      return {{"UP DOWN", "CHOOSE A LINE"},
              {"ENTER", "TAKE IT"},
              {state == gsPause ? "ESC" : "", state == gsPause ? "BACK TO THE SHIFT" : ""},
              {"MOUSE", "CLICK A LINE TWICE"}};
    case gsInstantReplay:
    case gsDiskReplay:
      title = "KEYS OF THE REPLAY";
      return {{"LEFT RIGHT", "SLOWER, FASTER"},
              {"PGUP PGDN", "A MINUTE BACK, AHEAD"},
              {"HOME END", "START, LAST MINUTE"},
              {"ESC", "LEAVE THE REPLAY"}};
    default:
      title = "KEYS";
      return {};
  }
}

// The pad's button for a line of keys, once a pad has been used: the button
// that reaches the same operation (app/Pad.h maps it); null where none does.
const char* PadLabelOf(const std::string& keys) {
  static const struct {
    const char* keys;
    const char* pad;
  } kPad[] = {
      {"ENTER", "SOUTH"}, {"ENTER ESC", "SOUTH"}, {"ESC", "EAST"},       {"UP DOWN", "D-PAD"},
      {"LEFT RIGHT", "D-PAD"}, {"A-Z", "LB RB"}, {"SHIFT A-Z", "WEST"}, {"PGUP PGDN", "LB RB"},
  };
  for (const auto& p : kPad)
    if (keys == p.keys) return p.pad;
  return nullptr;
}

// The touch page's button for a line of keys, in place of the keys on a touch page;
// null where the page's button carries the key's own name.
const char* TouchLabelOf(const std::string& keys) {
  static const struct {
    const char* keys;
    const char* touch;
  } kTouch[] = {
      {"ENTER", "OK"},       {"ENTER ESC", "OK ESC"}, {"A-Z", "LETTERS"},      {"SHIFT A-Z", "SAY LETTER"},
      {"MOUSE", "TAP"},      {"PGUP PGDN", "<< >>"},  {"HOME END", "OUTER TWO"},
  };
  for (const auto& t : kTouch)
    if (keys == t.keys) return t.touch;
  return nullptr;
}

// A mouse's line said for a finger, beside "TAP".
std::string TouchWhat(const std::string& what) {
  static const struct {
    const char* mouse;
    const char* touch;
  } kTouch[] = {
      {"CLICK SELECTS, WHEEL ALT.", "AN AIRCRAFT SELECTS IT"},
      {"CLICK A LINE TWICE", "A LINE TWICE TAKES IT"},
      {"A CLICK, THE MAIN MENU", "THE MAIN MENU"},
  };
  for (const auto& t : kTouch)
    if (what == t.mouse) return t.touch;
  return what;
}

}  // namespace

void TGame::ShowHelp() {
  if (state_ == gsExit || picker_) return;
  helpFrom_ = state_;
  // No aircraft is lost while the player reads.
  if (state_ == gsShift) AutoPause();
  helpShown_ = true;
}

void TGame::CloseHelp() { helpShown_ = false; }

void TGame::DrawHelp() const {
  BeginMenuScreen(Colour::MainMenuBackground, false);
  TCanvas& c = picture_;
  const TColor heading = 0xFFFFFF, text = 0;
  DrawBigTextCentred(c, 0, 10, "Info", heading, true);
  int y = 40;

  const char* title = "";
  std::vector<TKeyLine> keys = KeysOf(helpFrom_, title);
  DrawSmallText(c, Left, y, title, heading);
  y += Pitch;
  // With a pad in use its buttons stand in a column of their own beside the keys;
  // the mouse's line gives way to the pad's help line below.
  int padLeft = 0, whatLeft = Left + 16 * 11;
  if (PadUsed) {
    std::vector<TKeyLine> shown;
    size_t keyWidth = 0, padWidth = 0;
    for (const TKeyLine& k : keys) {
      if (std::string(k.keys) == "MOUSE") continue;
      shown.push_back(k);
      keyWidth = std::max(keyWidth, std::string(k.keys).size());
      if (const char* pad = PadLabelOf(k.keys)) padWidth = std::max(padWidth, std::string(pad).size());
    }
    keys = shown;
    if (padWidth) {
      padLeft = Left + 16 * int(keyWidth + 1);
      whatLeft = std::max(padLeft + 16 * int(padWidth + 1), whatLeft);
    }
  }
  const bool touch = Device() == TDevice::Touch;
  for (const TKeyLine& k : keys) {
    if (k.keys.empty()) continue;
    const char* touchKeys = touch ? TouchLabelOf(k.keys) : nullptr;
    DrawSmallText(c, Left, y, touchKeys ? touchKeys : k.keys, text);
    if (touch) {
      DrawSmallText(c, whatLeft, y, TouchWhat(k.what), text);
      y += Pitch;
      continue;
    }
    if (const char* pad = PadUsed && padLeft ? PadLabelOf(k.keys) : nullptr) DrawSmallText(c, padLeft, y, pad, Colour::Yellow);
    DrawSmallText(c, whatLeft, y, k.what, text);
    y += Pitch;
  }
  // The main menu has no list for the arrows: the pad's cursor has a line of its own.
  if (PadUsed && helpFrom_ == gsMainMenu) {
    DrawSmallText(c, Left, y, "D-PAD CHOOSES A LINE, SOUTH TAKES IT", Colour::Yellow);
    y += Pitch;
  }
  // The page's menu has its own sound and volume buttons.
  DrawSmallText(c, Left, y, touch ? "? HELP  THE MENU: SOUND AND VOLUME" : "F1 HELP  F9 SOUND  F11 F12 VOLUME", text);
  y += Pitch;
  if (PadUsed) {
    DrawSmallText(c, Left, y, helpFrom_ == gsShift ? "NORTH BACK HELP  START PAUSE" : "NORTH BACK HELP", Colour::Yellow);
    y += Pitch;
  }
  y += Gap;

  // The strip's heading beside its two lines, a column a plane.
  DrawSmallText(c, Left, y, "STRIP", heading);
  DrawSmallText(c, Left + 16 * 6, y, "  ID: ITS LETTER  ORIG: FROM", text);
  y += Pitch;
  DrawSmallText(c, Left + 16 * 6, y, "DEST: TO   ALT: 1000S FT", text);
  y += Pitch + Gap;

  DrawSmallText(c, Left, y, "ON THE SCOPE", heading);
  y += Pitch;
  // A box of scope with a symbol in it, the text beside it.
  auto box = [&](int top, int rows) { c.FillRect(SymbolLeft, top - 1, SymbolLeft + SymbolWidth, top + rows * Pitch - 3, Colour::RadarBackground); };
  auto block = [&](int x, int top, TColor colour) { c.FillRect(x, top, x + 3, top + 3, colour); };
  auto sprite = [&](int x, int top, const std::vector<std::string>& rows, TColor a, TColor b) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t k = 0; k < rows[r].size(); ++k)
        if (rows[r][k] != ' ') block(x + 3 * int(k), top + 3 * int(r), rows[r][k] == 'a' ? a : b);
  };

  box(y, 1);
  DrawSmallText(c, SymbolLeft + 3, y, "CHI", Colour::ExitName);
  DrawSmallText(c, TextLeft, y, "EXIT FIX: LEAVE AT 4000 FT", text);
  y += Pitch;

  box(y, 2);
  // A runway between its lights: approach lights on the landing side.
  for (int k = 0; k < 5; ++k) block(SymbolLeft + 3 + 3 * k, y + 10, Colour::AirportDepartDot);
  for (int k = 0; k < 4; ++k) block(SymbolLeft + 19 + 4 * k, y + 12, Colour::AirportRunway), block(SymbolLeft + 19 + 4 * k, y + 15, Colour::AirportRunway);
  for (int k = 0; k < 5; ++k) block(SymbolLeft + 37 + 3 * k, y + 10, Colour::AirportLandDot);
  DrawSmallText(c, TextLeft, y, "AIRPORT: APPROACH LIGHTS ON", text);
  y += Pitch;
  DrawSmallText(c, TextLeft, y, "THE LANDING SIDE, DEPARTURE", text);
  y += Pitch;

  // The scope's own pictures, at two thirds of their size to fit a line.
  auto scene = [&](const TScenePicture& p, int centreX, int top) {
    const std::string rows = p.picture;
    const int height = 2 * int(rows.size() / size_t(p.columns));
    for (size_t i = 0; i < rows.size(); ++i) {
      TColor colour = 0;
      if (!SceneColourOf(rows[i], colour, p)) continue;
      const int x = centreX - p.columns + 2 * (int(i) % p.columns), row = top + (Pitch - 4 - height) / 2;
      c.FillRect(x, row + 2 * (int(i) / p.columns), x + 2, row + 2 * (int(i) / p.columns) + 2, colour);
    }
  };

  box(y, 1);
  scene(VorScenePicture(), SymbolLeft + SymbolWidth / 2, y - 1);
  DrawSmallText(c, TextLeft, y, "VOR: AIRCRAFT HOLD AT IT", text);
  y += Pitch;

  box(y, 1);
  scene(MountainScenePicture(), SymbolLeft + SymbolWidth / 2, y - 1);
  DrawSmallText(c, TextLeft, y, "MOUNTAIN: 4000 FT OR HIGHER", text);
  y += Pitch;

  box(y, 1);
  sprite(SymbolLeft + 10, y - 1, {"  abba  ", " abbbba ", "abbbbbba", " aabbaa "}, Colour::Weather1, Colour::Weather2);
  DrawSmallText(c, TextLeft, y, "STORM: KEEP AIRCRAFT OUT OF IT", text);
  y += Pitch;

  box(y, 1);
  scene(RadarDishScenePicture(), SymbolLeft + SymbolWidth / 2, y - 1);
  DrawSmallText(c, TextLeft, y, "RADAR DISH: IT ONLY TURNS", text);
  y += Pitch + Gap;

  if (!TalkKey.empty() && helpFrom_ == gsShift) {
    // While the player speaks to the pilots, what can be said takes the score's place.
    const std::string key = Buttons::Talk(Device(), TalkKey);
    DrawSmallText(c, Left, y, TalkOpen ? std::string("SPEAKING, MICROPHONE OPEN") : "SPEAKING, " + key + " HELD",
                  heading);
    y += Pitch;
    for (const char* line : {"BRAVO OR DELTA 123, THEN ONE OR BOTH:", "TURN LEFT HEADING 270, HOLD RIGHT AT",
                             "VOR, DESCEND TO 2000, CLEARED TO LAND.", "OR: SAY HEADING AND ALTITUDE, CANCEL"}) {
      DrawSmallText(c, Left, y, line, text);
      y += Pitch;
    }
    y += Gap;
  } else {
    DrawSmallText(c, Left, y, "THE SCORE", heading);
    y += Pitch;
    DrawSmallText(c, Left, y, "SHIFTS: 15 MINUTES, 10 AS TRAINEE AND", text);
    y += Pitch;
    DrawSmallText(c, Left, y, "GRAVEYARD. ONE PAYS A TENTH OF SALARY.", text);
    y += Pitch;
    // An evaluation minute is six seconds of play, not sixty: the player is told the
    // time on the clock that costs the promotion, from the rule itself.
    const int promotionSeconds = PromotionMinutes * EvaluationMinuteTicks / TicksPerSecond;
    DrawSmallText(c, Left, y, "PROMOTED: NO CRASH, UNDER " + std::to_string(promotionSeconds) + " SECONDS", text);
    y += Pitch;
    DrawSmallText(c, Left, y, "OF CONFLICT, OF DELAY (ALL PLANES).", text);
    y += Pitch;
    DrawSmallText(c, Left, y, "A CRASH ENDS THE CAREER.", text);
    y += Pitch + Gap;
  }
  const TDevice device = Device();
  DrawSmallTextCentred(c, 0, std::min(y, 522),
                       device == TDevice::Pad     ? "ANY KEY OR BUTTON TO GO BACK"
                       : device == TDevice::Touch ? "A TAP OR ANY BUTTON GOES BACK"
                                                  : "ANY KEY TO GO BACK",
                       heading);
}
