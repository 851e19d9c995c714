#include "platform/FilePlaces.h"

#include <cstdlib>

#include "platform/Assets.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"

namespace Platform {

namespace {

std::string Absolute(const char* value) { return value && value[0] == '/' ? std::string(value) : std::string(); }

// $VARIABLE, or $HOME/fallback, or nothing.
std::string XdgFolder(const TEnvLookup& env, const char* variable, const char* fallback) {
  std::string folder = Absolute(env(variable));
  if (folder.empty()) {
    const std::string home = Absolute(env("HOME"));
    if (home.empty()) return {};
    folder = home + "/" + fallback;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

TFilePlaces PlaceFiles(const std::string& programFolder, const std::string& assetFolder, const TEnvLookup& env) {
  TFilePlaces places;
  places.Settings = "./Tarmivo.ini";
  places.Installed = !assetFolder.empty() && assetFolder == programFolder + "/../share/tarmivo/assets";
  if (!places.Installed) return places;
  const std::string config = XdgFolder(env, "XDG_CONFIG_HOME", ".config");
  const std::string data = XdgFolder(env, "XDG_DATA_HOME", ".local/share");
  // Without a home there is nowhere better than where a game from a folder keeps
  // its files.
  if (!config.empty()) places.Settings = config + "/tarmivo/Tarmivo.ini";
  if (!data.empty()) places.Replays = data + "/tarmivo/Replays";
  if (!data.empty()) places.Maps = data + "/tarmivo/Maps";
  return places;
}

const TFilePlaces& FilePlaces() {
  static const TFilePlaces places = [] {
    TFilePlaces p = PlaceFiles(ProgramFolder(), FindAssetFolder(), [](const char* name) { return std::getenv(name); });
    if (p.Installed) {
      const size_t slash = p.Settings.rfind('/');
      try {
        CreateFolders(p.Settings.substr(0, slash));
      } catch (...) {
        // Reading and writing the settings file then fails as it would anywhere
        // else, and the game falls back to its built-in colours.
      }
    }
    return p;
  }();
  return places;
}

}  // namespace Platform
