#pragma once
// The gamepad, mapped once for every front end. A button stands for keys the game
// already has and goes through the operations those keys call, so a shift played
// with a pad writes the same log as one played with the keys and its replay needs
// nothing new. The front ends only say which button went down (the window from SDL,
// the page from the browser, the driver from its script); TPadReader turns a pad's
// raw state into such presses, with the stick's dead zone and a held direction's
// repeat.
#include <optional>
#include <string>
#include <vector>

#include "app/Keys.h"

class TGame;

// The standard layout's names: the face buttons by where they sit, the shoulders,
// the d-pad, start and back.
enum class TPadButton : int { South, East, West, North, LeftShoulder, RightShoulder, Up, Down, Left, Right, Start, Back };
constexpr int PadButtonCount = 12;

// "south", "east", "west", "north", "lb", "rb", "up", "down", "left", "right",
// "start", "back": the names the driver and the page use.
const char* PadButtonName(TPadButton button);
std::optional<TPadButton> PadButtonOfName(const std::string& name);

// One thing a button does: a key-down, a character (with Shift), the pause that
// losing the focus also makes, or a step of the main menu's pad cursor (a line up or
// down, the skill level or volume on its line).
struct TPadStep {
  enum TKind { Key, Char, Pause, MenuLine, MenuSide };
  TKind Kind = Key;
  TKey KeyCode = TKey::Enter;
  char Letter = 0;
  bool Shift = false;
  int Delta = 0;

  static TPadStep OfKey(TKey k) { return TPadStep{Key, k, 0, false, 0}; }
  static TPadStep OfChar(char c, bool shift = false) { return TPadStep{Char, TKey::Enter, c, shift, 0}; }
  static TPadStep OfPause() { return TPadStep{Pause, TKey::Enter, 0, false, 0}; }
  static TPadStep OfMenuLine(int d) { return TPadStep{MenuLine, TKey::Enter, 0, false, d}; }
  static TPadStep OfMenuSide(int d) { return TPadStep{MenuSide, TKey::Enter, 0, false, d}; }
  bool operator==(const TPadStep& o) const {
    return Kind == o.Kind && KeyCode == o.KeyCode && Letter == o.Letter && Shift == o.Shift && Delta == o.Delta;
  }
};

// What the button does on the game's screen as it is now, in order; nothing for a
// button the screen has no use for.
std::vector<TPadStep> PadSteps(TPadButton button, const TGame& game);

// A pad's state at one moment: the buttons held, and the left stick from -1 to 1
// (x to the right, y downwards).
struct TPadSnapshot {
  bool Held[PadButtonCount] = {};
  double StickX = 0, StickY = 0;
};

// Presses from a pad's states over time: a button is pressed when it goes down; a
// direction (the d-pad, or the stick beyond its dead zone) held down repeats as a
// held key does.
class TPadReader {
 public:
  static constexpr double DeadZone = 0.5;
  static constexpr double RepeatDelayMs = 400, RepeatEveryMs = 100;

  std::vector<TPadButton> Update(const TPadSnapshot& pad, double nowMs);
  // The pad went away: nothing is held any more.
  void Reset();

 private:
  bool held_[PadButtonCount] = {};
  double nextRepeat_[PadButtonCount] = {};
};
