/*
 * Turns a pad's raw state into button presses, and each press into the keys, characters or cursor
 * steps that fit the game's present screen. The reader keeps what was held between updates and
 * reports new presses and repeats. The mapping keeps no state: it reads the game through a const
 * reference and returns steps for the caller to carry out in order. An empty list means the button
 * does nothing there.
 */
#include "app/Pad.h"

#include <algorithm>
#include <cctype>

#include "game/Game.h"

namespace {

// Indexed by the value of TPadButton, so the order must match the enum; both name lookups rely on
// it.
const char* const kNames[PadButtonCount] = {"south", "east", "west",  "north", "lb",    "rb",
                                            "up",    "down", "left",  "right", "start", "back"};

bool ReplayState(int state) { return state == gsInstantReplay || state == gsDiskReplay; }

// A shoulder: the aircraft after (or before) the selected one, or the one selected
// last, round the end of the alphabet; a selection is cancelled first, as the letter
// keys select only with nothing selected. The letters are those the touch controls
// offer too.
std::vector<TPadStep> Shoulder(const TGame& game, bool next) {
  std::string letters = game.SelectableLetters();
  if (letters.empty()) return {};
  std::sort(letters.begin(), letters.end());
  const char selected = game.SelectedLetter();
  // With nothing selected the search starts from the last selection, lowercased to compare with
  // the letters; zero means there is no starting point.
  const char current = selected ? selected : char(std::tolower(static_cast<unsigned char>(game.LastSelected)));
  char target = 0;
  if (next) {
    // The current letter need not be in the list. With b, d, f and current d, next gives f; from f
    // it wraps to b; from a vanished c it gives d.
    auto it = std::upper_bound(letters.begin(), letters.end(), current);
    target = current && it != letters.end() ? *it : letters.front();
  } else {
    // The mirror case: the letter just below the current one, so c gives b, and b wraps to f.
    auto it = std::lower_bound(letters.begin(), letters.end(), current);
    target = current && it != letters.begin() ? *(it - 1) : letters.back();
  }
  std::vector<TPadStep> steps;
  if (selected) {
    // The sole selectable aircraft is already selected, so its selection is left alone rather than
    // cancelled and made again.
    if (target == selected) return {};
    steps.push_back(TPadStep::OfKey(TKey::Escape));
  }
  steps.push_back(TPadStep::OfChar(target));
  return steps;
}

// West: the selected aircraft is asked for a report, as Shift and its letter ask
// when nothing is selected.
std::vector<TPadStep> Report(const TGame& game) {
  // Read before the steps run, since the Escape among them cancels the selection.
  const char selected = game.SelectedLetter();
  if (!selected) return {};
  return {TPadStep::OfKey(TKey::Escape), TPadStep::OfChar(selected, true)};
}

std::vector<TPadStep> MainMenu(TPadButton button, const TGame& game) {
  switch (button) {
    case TPadButton::Up: return {TPadStep::OfMenuLine(-1)};
    case TPadButton::Down: return {TPadStep::OfMenuLine(1)};
    case TPadButton::Left: return {TPadStep::OfMenuSide(-1)};
    case TPadButton::Right: return {TPadStep::OfMenuSide(1)};
    case TPadButton::South:
    case TPadButton::Start: {
      // The first press only shows where the cursor is.
      if (game.PadLine < 0) return {TPadStep::OfMenuLine(0)};
      const char key = game.PadMenuKey();
      if (!key) return {};
      return {TPadStep::OfChar(key)};
    }
    case TPadButton::East: return {TPadStep::OfKey(TKey::Escape)};
    case TPadButton::North:
    case TPadButton::Back: return {TPadStep::OfKey(TKey::F1)};
    default: return {};
  }
}

}  // namespace

const char* PadButtonName(TPadButton button) { return kNames[int(button)]; }

// Matches exactly, case included: "lb" is found, "LB" is not.
std::optional<TPadButton> PadButtonOfName(const std::string& name) {
  for (int i = 0; i < PadButtonCount; ++i)
    if (name == kNames[i]) return TPadButton(i);
  return std::nullopt;
}

std::vector<TPadStep> PadSteps(TPadButton button, const TGame& game) {
  // Any key closes the help; so does any button.
  if (game.HelpShown()) return {TPadStep::OfKey(TKey::Escape)};
  const int state = game.State();
  // The first start's offer of the training: south takes it as T does, east declines
  // it as Escape does.
  if (state == gsTitle && game.TrainingOffered()) {
    // Other buttons fall through to the general mapping below, so Start sends Enter here.
    if (button == TPadButton::South) return {TPadStep::OfChar('T')};
    if (button == TPadButton::East) return {TPadStep::OfKey(TKey::Escape)};
  }
  // With the picker open over the menu, the directions must send arrow keys instead of moving the
  // menu's cursor.
  if (state == gsMainMenu && !game.PickerShown()) return MainMenu(button, game);
  switch (button) {
    case TPadButton::Up: return {TPadStep::OfKey(TKey::Up)};
    case TPadButton::Down: return {TPadStep::OfKey(TKey::Down)};
    case TPadButton::Left: return {TPadStep::OfKey(TKey::Left)};
    case TPadButton::Right: return {TPadStep::OfKey(TKey::Right)};
    case TPadButton::South: return {TPadStep::OfKey(TKey::Enter)};
    case TPadButton::East: return {TPadStep::OfKey(TKey::Escape)};
    case TPadButton::North:
    case TPadButton::Back: return game.PickerShown() ? std::vector<TPadStep>{} : std::vector<TPadStep>{TPadStep::OfKey(TKey::F1)};
    case TPadButton::Start:
      if (state == gsShift) return {TPadStep::OfPause()};
      if (state == gsPause) return {TPadStep::OfKey(TKey::Escape)};
      return {TPadStep::OfKey(TKey::Enter)};
    case TPadButton::LeftShoulder:
    case TPadButton::RightShoulder: {
      const bool next = button == TPadButton::RightShoulder;
      if (state == gsShift) return Shoulder(game, next);
      if (ReplayState(state)) return {TPadStep::OfKey(next ? TKey::PageDown : TKey::PageUp)};
      return {};
    }
    case TPadButton::West:
      if (state == gsShift) return Report(game);
      return {};
  }
  return {};
}

std::vector<TPadButton> TPadReader::Update(const TPadSnapshot& pad, double nowMs) {
  bool held[PadButtonCount];
  for (int i = 0; i < PadButtonCount; ++i) held[i] = pad.Held[i];
  // Stick and d-pad merge before presses are worked out, so using both gives one press. Exactly
  // 0.5 counts as held, and a diagonal can hold two directions.
  held[int(TPadButton::Left)] |= pad.StickX <= -DeadZone;
  held[int(TPadButton::Right)] |= pad.StickX >= DeadZone;
  held[int(TPadButton::Up)] |= pad.StickY <= -DeadZone;
  held[int(TPadButton::Down)] |= pad.StickY >= DeadZone;
  std::vector<TPadButton> presses;
  for (int i = 0; i < PadButtonCount; ++i) {
    const TPadButton b = TPadButton(i);
    const bool direction = b == TPadButton::Up || b == TPadButton::Down || b == TPadButton::Left || b == TPadButton::Right;
    if (held[i] && !held_[i]) {
      presses.push_back(b);
      // Pressed at 1000 ms, a direction first repeats at the first update from 1400 on.
      nextRepeat_[i] = nowMs + RepeatDelayMs;
    } else if (held[i] && direction && nowMs >= nextRepeat_[i]) {
      presses.push_back(b);
      // Counted from this update, not from the time due: a repeat made late at 1430 sets the next
      // for 1530, so a slow caller gets no burst.
      nextRepeat_[i] = nowMs + RepeatEveryMs;
    }
    held_[i] = held[i];
  }
  return presses;
}

// The repeat times can stay, as a new press sets its own before it is read. A button still down at
// the next update counts as newly pressed.
void TPadReader::Reset() {
  for (int i = 0; i < PadButtonCount; ++i) held_[i] = false;
}
