#pragma once
// Where the game keeps the files it writes. A game run from its build tree, or from
// any folder of its own, keeps them where the game always kept them: the
// settings file in the current folder and the replays beside the program. An
// installed game (its assets found under the install prefix, bin/../share/tarmivo)
// keeps them in the XDG folders of the player's home instead:
//
//   settings and career   $XDG_CONFIG_HOME/tarmivo/   (default ~/.config/tarmivo/)
//   replays               $XDG_DATA_HOME/tarmivo/Replays   (default ~/.local/share/...)
//   maps of the player's   $XDG_DATA_HOME/tarmivo/Maps
#include <functional>
#include <string>

namespace Platform {

struct TFilePlaces {
  bool Installed = false;
  std::string Settings;  // the settings file; the career file goes beside it
  std::string Replays;   // the replay folder; empty: beside the program (see ReplayFolder)
  std::string Maps;      // the maps folder; empty: beside the program (see MapsFolder)
};

// Reads one environment variable (nullptr when unset).
using TEnvLookup = std::function<const char*(const char*)>;

// The rule itself, from the program's folder, the asset folder it found and the
// environment. XDG variables that are not absolute paths are ignored, as the XDG
// rules ask.
TFilePlaces PlaceFiles(const std::string& programFolder, const std::string& assetFolder, const TEnvLookup& env);

// The rule for this process: worked out once from the running program, the folder of
// the settings file made when the game is installed.
const TFilePlaces& FilePlaces();

}  // namespace Platform
