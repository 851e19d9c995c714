#pragma once
// Which buttons the player has, and their names. A text that tells the player what
// to press asks here, so that a keyboard player reads keys, a player on a touch page
// the page's buttons, and a pad player the pad's buttons. Every name fits the small
// block font.
#include <string>

enum class TDevice { Keys, Touch, Pad };
constexpr int DeviceCount = 3;

namespace Buttons {

// Issue a clearance, take a menu line: ENTER, OK, SOUTH.
const char* Issue(TDevice d);
// Let a selection go, leave a screen: ESC, ESC, EAST.
const char* Cancel(TDevice d);
// Pause a shift: ESC, ESC, START.
const char* Pause(TDevice d);
// The help: F1, ?, NORTH.
const char* Help(TDevice d);
// How an aircraft is selected: "TYPE A", "TAP A", "LB RB TO A".
std::string Select(TDevice d, const std::string& letter);
// How an aircraft is asked for a report: "HOLD SHIFT, TYPE A", "TAP SAY, THEN A",
// "SELECT A, THEN WEST".
std::string Report(TDevice d, const std::string& letter);
// The push-to-talk control, given the talk key's name as the window knows it ("Tab"):
// "TAB", "TALK" (the page's button), "LEFT TRIGGER". A key named with signs the
// block font lacks, or too long for a line beside a sentence, is "THE TALK KEY".
std::string Talk(TDevice d, const std::string& key);
// The first start's offer of the training, on the title screen.
const char* TrainingOffer(TDevice d);
// The picker's last line.
const char* PickerFooter(TDevice d);

}  // namespace Buttons
