/*
 * Words the player's prompts for keyboard, touch page or pad. Fixed texts are picked by Of; Report
 * and Talk build theirs around a letter or key name.
 */
#include "game/Device.h"

#include <cctype>

namespace {

// The result is one of the caller's pointers, not a copy, so callers that return it must pass
// string literals.
const char* Of(TDevice d, const char* keys, const char* touch, const char* pad) {
  switch (d) {
    case TDevice::Touch: return touch;
    case TDevice::Pad: return pad;
    default: return keys;
  }
}

}  // namespace

namespace Buttons {

const char* Issue(TDevice d) { return Of(d, "ENTER", "OK", "SOUTH"); }
const char* Cancel(TDevice d) { return Of(d, "ESC", "ESC", "EAST"); }
const char* Pause(TDevice d) { return Of(d, "ESC", "ESC", "START"); }
const char* Help(TDevice d) { return Of(d, "F1", "?", "NORTH"); }

std::string Select(TDevice d, const std::string& letter) {
  return Of(d, "TYPE ", "TAP ", "LB RB TO ") + letter;
}

std::string Report(TDevice d, const std::string& letter) {
  switch (d) {
    case TDevice::Touch: return "TAP SAY, THEN " + letter;
    case TDevice::Pad: return "SELECT " + letter + ", THEN WEST";
    default: return "HOLD SHIFT, TYPE " + letter;
  }
}

std::string Talk(TDevice d, const std::string& key) {
  if (d != TDevice::Keys) return Of(d, "", "TALK", "LEFT TRIGGER");
  constexpr std::size_t longest = 12;
  std::string name;
  for (char c : key) {
    // One unsuitable character rejects the whole name. The cast matters because isalnum is
    // undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') return "THE TALK KEY";
    name += char(std::toupper(static_cast<unsigned char>(c)));
  }
  // "Left Shift" becomes "LEFT SHIFT", 10 characters, and is kept; 13 characters are too many, and
  // an empty name also gets the general wording.
  return name.empty() || name.size() > longest ? "THE TALK KEY" : name;
}

const char* TrainingOffer(TDevice d) {
  // The page's title offers its own Training button; a pad's south takes the offer.
  return Of(d, "NEW HERE? T: TRAINING. OTHER KEYS: NO", "NEW HERE? TAP T FOR THE TRAINING",
            "NEW HERE? SOUTH: TRAINING. EAST: NO");
}

const char* PickerFooter(TDevice d) {
  return Of(d, "ENTER OPEN   ESC CANCEL", "OK OPEN   ESC CANCEL", "SOUTH OPEN   EAST CANCEL");
}

}  // namespace Buttons
