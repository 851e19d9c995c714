/*
 * Looks up the keys that may be held to talk in one constant table, which pairs SDL's name for a
 * key with what a browser reports for it. KeyNamed walks the table with SameName and hands back a
 * pointer into it, while the other functions expose its first row, its start and its length. The
 * table is constant, so the pointers stay good for the whole run and no call has to come before
 * another. The order of the rows matters, because the first one doubles as the default.
 */
#include "ui/TalkKey.h"

#include <cctype>
#include <iterator>

namespace {

// SDL's names as SDL_GetKeyName gives them. Characters (letters, digits, signs, the
// keypad's) all reach the game as typed text, so every one of them plays.
constexpr TKeyName Keys[] = {
    {"Tab", "Tab", "Tab", false},
    {"CapsLock", "CapsLock", "CapsLock", false},
    {"Backspace", "Backspace", "Backspace", false},
    {"Insert", "Insert", "Insert", false},
    {"Delete", "Delete", "Delete", false},
    {"Left Ctrl", "ControlLeft", "Control", false},
    {"Right Ctrl", "ControlRight", "Control", false},
    {"Left Alt", "AltLeft", "Alt", false},
    {"Right Alt", "AltRight", "Alt", false},
    {"Left GUI", "MetaLeft", "Meta", false},
    {"Right GUI", "MetaRight", "Meta", false},
    {"Application", "ContextMenu", "ContextMenu", false},
    {"ScrollLock", "ScrollLock", "ScrollLock", false},
    {"Numlock", "NumLock", "NumLock", false},
    {"Pause", "Pause", "Pause", false},
    {"PrintScreen", "PrintScreen", "PrintScreen", false},
    {"F1", "F1", "F1", true},
    {"F2", "F2", "F2", false},
    {"F3", "F3", "F3", false},
    {"F4", "F4", "F4", false},
    {"F5", "F5", "F5", false},
    {"F6", "F6", "F6", false},
    {"F7", "F7", "F7", false},
    {"F8", "F8", "F8", true},
    {"F9", "F9", "F9", true},
    {"F10", "F10", "F10", false},
    {"F11", "F11", "F11", true},
    {"F12", "F12", "F12", true},
    {"F13", "F13", "F13", false},
    {"F14", "F14", "F14", false},
    {"F15", "F15", "F15", false},
    {"F16", "F16", "F16", false},
    {"F17", "F17", "F17", false},
    {"F18", "F18", "F18", false},
    {"F19", "F19", "F19", false},
    {"F20", "F20", "F20", false},
    {"F21", "F21", "F21", false},
    {"F22", "F22", "F22", false},
    {"F23", "F23", "F23", false},
    {"F24", "F24", "F24", false},
    // Shift+letter is a command of its own.
    {"Left Shift", "ShiftLeft", "Shift", true},
    {"Right Shift", "ShiftRight", "Shift", true},
    {"Return", "Enter", "Enter", true},
    {"Keypad Enter", "NumpadEnter", "Enter", true},
    {"Escape", "Escape", "Escape", true},
    {"Space", "Space", " ", true},
    {"Left", "ArrowLeft", "ArrowLeft", true},
    {"Right", "ArrowRight", "ArrowRight", true},
    {"Up", "ArrowUp", "ArrowUp", true},
    {"Down", "ArrowDown", "ArrowDown", true},
    {"PageUp", "PageUp", "PageUp", true},
    {"PageDown", "PageDown", "PageDown", true},
    {"Home", "Home", "Home", true},
    {"End", "End", "End", true},
    {"A", "KeyA", "a", true}, {"B", "KeyB", "b", true}, {"C", "KeyC", "c", true}, {"D", "KeyD", "d", true},
    {"E", "KeyE", "e", true}, {"F", "KeyF", "f", true}, {"G", "KeyG", "g", true}, {"H", "KeyH", "h", true},
    {"I", "KeyI", "i", true}, {"J", "KeyJ", "j", true}, {"K", "KeyK", "k", true}, {"L", "KeyL", "l", true},
    {"M", "KeyM", "m", true}, {"N", "KeyN", "n", true}, {"O", "KeyO", "o", true}, {"P", "KeyP", "p", true},
    {"Q", "KeyQ", "q", true}, {"R", "KeyR", "r", true}, {"S", "KeyS", "s", true}, {"T", "KeyT", "t", true},
    {"U", "KeyU", "u", true}, {"V", "KeyV", "v", true}, {"W", "KeyW", "w", true}, {"X", "KeyX", "x", true},
    {"Y", "KeyY", "y", true}, {"Z", "KeyZ", "z", true},
    {"0", "Digit0", "0", true}, {"1", "Digit1", "1", true}, {"2", "Digit2", "2", true}, {"3", "Digit3", "3", true},
    {"4", "Digit4", "4", true}, {"5", "Digit5", "5", true}, {"6", "Digit6", "6", true}, {"7", "Digit7", "7", true},
    {"8", "Digit8", "8", true}, {"9", "Digit9", "9", true},
    {"`", "Backquote", "`", true}, {"-", "Minus", "-", true}, {"=", "Equal", "=", true},
    {"[", "BracketLeft", "[", true}, {"]", "BracketRight", "]", true}, {"\\", "Backslash", "\\", true},
    {";", "Semicolon", ";", true}, {"'", "Quote", "'", true}, {",", "Comma", ",", true},
    {".", "Period", ".", true}, {"/", "Slash", "/", true},
    {"Keypad 0", "Numpad0", "0", true}, {"Keypad 1", "Numpad1", "1", true}, {"Keypad 2", "Numpad2", "2", true},
    {"Keypad 3", "Numpad3", "3", true}, {"Keypad 4", "Numpad4", "4", true}, {"Keypad 5", "Numpad5", "5", true},
    {"Keypad 6", "Numpad6", "6", true}, {"Keypad 7", "Numpad7", "7", true}, {"Keypad 8", "Numpad8", "8", true},
    {"Keypad 9", "Numpad9", "9", true}, {"Keypad .", "NumpadDecimal", ".", true},
    {"Keypad /", "NumpadDivide", "/", true}, {"Keypad *", "NumpadMultiply", "*", true},
    {"Keypad -", "NumpadSubtract", "-", true}, {"Keypad +", "NumpadAdd", "+", true},
};

// Compares whole names without regard to case, walking both until one runs out. Blanks count:
// "left ctrl" matches "Left Ctrl" but "leftctrl" does not.
bool SameName(const std::string& a, const char* b) {
  std::size_t i = 0;
  // The casts keep bytes above 127 from reaching tolower as negative numbers, which is undefined
  // behaviour where char is signed.
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  // Both must end together, or a prefix would pass: "F1" against "F10" leaves the loop at 2 with a
  // "0" still to come, so the answer is false.
  return i == a.size() && !b[i];
}

}  // namespace

// A linear search in which the first match wins. An empty name gives null, since no row has an
// empty name. Plays is not looked at: "F1" is found just as "Tab" is, so a caller that must not
// take a key the game reads has to test Plays itself.
const TKeyName* KeyNamed(const std::string& name) {
  for (const TKeyName& key : Keys)
    if (SameName(name, key.Name)) return &key;
  return nullptr;
}

// This is Tab as long as Tab stays the first row; a row put above it would become the default.
const TKeyName& DefaultTalkKey() { return Keys[0]; }
// The table has no end marker, so a loop over it must stop at KeyNameCount.
const TKeyName* KeyNames() { return Keys; }
std::size_t KeyNameCount() { return std::size(Keys); }
