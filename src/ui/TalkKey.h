#pragma once
// The keys a settings file may name for push to talk ([Main] TalkKey): SDL's key
// names, which the window resolves, each with what a browser's KeyboardEvent says of
// the same key, so that the window and the page hold the same key.
#include <cstddef>
#include <string>

struct TKeyName {
  const char* Name;  // SDL's name: "Tab", "F5", "Left Ctrl", "CapsLock"
  const char* Code;  // KeyboardEvent.code: the key's place, whatever the layout
  const char* Key;   // KeyboardEvent.key: the page's fallback where a browser gives no code
  // The game reads it in play (a character, Enter, the arrows, Shift for Shift+letter,
  // the function keys it has): held for talking, it would also do that.
  bool Plays;
};

// The key with that name, matched as SDL matches names (case aside); null for a
// name no key has here.
const TKeyName* KeyNamed(const std::string& name);
// The talk key when the settings name none, or none that can talk.
const TKeyName& DefaultTalkKey();
// Every name KeyNamed knows, in the table's order.
const TKeyName* KeyNames();
std::size_t KeyNameCount();
