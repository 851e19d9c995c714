#pragma once
// The game's keys, one type from every front end to the game. The values are the
// virtual-key codes of the game's design, which the page and outside tools pass as
// numbers, so a key is the same number everywhere.
#include <optional>

enum class TKey : int {
  Enter = 13,
  Escape = 27,
  Space = 32,
  PageUp = 33,
  PageDown = 34,
  End = 35,
  Home = 36,
  Left = 37,
  Up = 38,
  Right = 39,
  Down = 40,
  F1 = 112,
  F8 = 119,
  F9 = 120,
  F11 = 122,
  F12 = 123,
};

// The window's two private messages: the title's idle time ran out, and a request
// from outside (a signal, the driver) to end the program.
constexpr int WM_USER_START_DEMO = 1024 + 1;
constexpr int WM_USER_QUIT = 1024 + 2;

// The design's names for them.
constexpr TKey VK_RETURN = TKey::Enter, VK_ESCAPE = TKey::Escape, VK_SPACE = TKey::Space,
               VK_PRIOR = TKey::PageUp, VK_NEXT = TKey::PageDown, VK_END = TKey::End, VK_HOME = TKey::Home,
               VK_LEFT = TKey::Left, VK_UP = TKey::Up, VK_RIGHT = TKey::Right, VK_DOWN = TKey::Down,
               VK_F1 = TKey::F1, VK_F8 = TKey::F8, VK_F9 = TKey::F9, VK_F11 = TKey::F11, VK_F12 = TKey::F12;

// The key of a virtual-key code; nothing for a code the game has no key for.
inline std::optional<TKey> KeyOfCode(int code) {
  switch (code) {
    case 13: case 27: case 32: case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 40:
    case 112: case 119: case 120: case 122: case 123:
      return TKey(code);
    default:
      return std::nullopt;
  }
}
