#pragma once
// The small set of desktop services the game asks for: a message box, warnings and
// traces, and the program's folders. A backend (SDL window or headless driver) installs the handlers;
// the defaults are safe for tests (message boxes go to standard error).
#include <functional>
#include <optional>
#include <string>

namespace Platform {

// Shows a modal message box with the text (standard error when no handler is set).
void ShowMessage(const std::string& text);
void SetMessageHandler(std::function<void(const std::string&)> handler);
// The handler in place (empty for standard error).
std::function<void(const std::string&)> MessageHandler();

// One line for whoever started the program, on standard error ("tarmivo: text"):
// what a player may want to know, never worth stopping play for.
void Warn(const std::string& text);
// A developer's trace: whether the environment variable is set, and a line of it
// (printf-style, on standard error).
bool TraceOn(const char* variable);
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A gamepad's rumble for ms milliseconds at strength 0 to 1; nothing without a
// handler (no pad, the headless driver).
void Rumble(int ms, double strength);
void SetRumbleHandler(std::function<void(int ms, double strength)> handler);

// Folder of the running program (ends without a separator).
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);

// Where replays are saved and looked for: the XDG data folder of an installed game
// (FilePlaces.h); otherwise "Replays" next to the program, or, when the program's
// folder cannot be written, $XDG_DATA_HOME/tarmivo/Replays (~/.local/share/tarmivo/
// Replays without XDG_DATA_HOME).
std::string ReplayFolder();

// Where the player's map files are: the XDG data folder of an installed game
// ($XDG_DATA_HOME/tarmivo/Maps), "Maps" beside the program otherwise.
std::string MapsFolder();
// The maps that come with the game: "maps" beside the installed assets, data/maps
// in the source tree; empty when there are none.
std::string ShippedMapsFolder();

}  // namespace Platform
