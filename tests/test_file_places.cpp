// Where the game keeps the files it writes: beside itself when run from its own
// folder, in the player's XDG folders when installed.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/FilePlaces.h"

namespace {

using Platform::PlaceFiles;

Platform::TEnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(FilePlaces, AGameInItsOwnFolderKeepsTheOriginalPlaces) {
  // The build tree (assets from the source tree) and a folder with assets beside the
  // program: the settings file in the current folder, replays beside the program.
  for (const std::string assets : {"/src/tarmivo/assets", "/games/tarmivo/assets", ""}) {
    const auto p = PlaceFiles("/games/tarmivo", assets, Env({{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/x"}}));
    EXPECT_FALSE(p.Installed) << assets;
    EXPECT_EQ(p.Settings, "./Tarmivo.ini") << assets;
    EXPECT_EQ(p.Replays, "") << assets;
    EXPECT_EQ(p.Maps, "") << assets;
  }
}

TEST(FilePlaces, AnInstalledGameUsesTheXdgFolders) {
  const struct {
    std::map<std::string, std::string> env;
    const char* settings;
    const char* replays;
  } cases[] = {
      {{{"HOME", "/home/p"}}, "/home/p/.config/tarmivo/Tarmivo.ini", "/home/p/.local/share/tarmivo/Replays"},
      {{{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/cfg/"}, {"XDG_DATA_HOME", "/data"}},
       "/cfg/tarmivo/Tarmivo.ini", "/data/tarmivo/Replays"},
      // Relative XDG paths are not to be used.
      {{{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", ""}},
       "/home/p/.config/tarmivo/Tarmivo.ini", "/home/p/.local/share/tarmivo/Replays"},
      // No home at all: the places of a game in its own folder.
      {{}, "./Tarmivo.ini", ""},
  };
  for (const auto& c : cases) {
    const auto p = PlaceFiles("/usr/bin", "/usr/bin/../share/tarmivo/assets", Env(c.env));
    EXPECT_TRUE(p.Installed);
    EXPECT_EQ(p.Settings, c.settings);
    EXPECT_EQ(p.Replays, c.replays);
    // The player's maps sit beside the replays.
    std::string maps = c.replays;
    if (!maps.empty()) maps.replace(maps.size() - 7, 7, "Maps");
    EXPECT_EQ(p.Maps, maps);
  }
}

}  // namespace
