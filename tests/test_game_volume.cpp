// The game's own volume, for players who ask the desktop's mixer to be left alone:
// the same 20 % at start and the same keys, applied to what the audio backend plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "game/Game.h"
#include "platform/AudioMixer.h"
#include "platform/AudioPlayer.h"
#include "ui/Colours.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

// Plays nothing, remembers every loudness it was given.
class TGainBackend : public TAudioBackend {
 public:
  explicit TGainBackend(std::vector<int>& gains) : gains_(gains) {}
  bool Start(int, uint64_t, const TWave&, const TPlaybackInfo&) override { return false; }
  void Stop(int) override {}
  void SetGain(int percent) override { gains_.push_back(percent); }

 private:
  std::vector<int>& gains_;
};

TEST(GameVolume, TheKeysChangeWhatTheBackendPlaysNotTheSystem) {
  std::vector<int> gains;
  SetAudioBackend(std::make_unique<TGainBackend>(gains));
  SetMixerFactory(&CreateGameVolumeMixer);
  {
    TGame game(nullptr, nullptr);
    ASSERT_FALSE(gains.empty());
    EXPECT_EQ(gains.back(), 20);  // the game's start volume, as with the system's mixer
    game.VolumeUp();
    EXPECT_EQ(gains.back(), 21);
    game.VolumeDown();
    game.VolumeDown();
    EXPECT_EQ(gains.back(), 19);
    game.ToggleSound();
    EXPECT_EQ(gains.back(), 0);  // muted
    game.ToggleSound();
    EXPECT_EQ(gains.back(), 19);
    EXPECT_EQ(game.Mixer().GetVolume(), 19);
  }
  SetMixerFactory(nullptr);
  SetAudioBackend(nullptr);
}

// The window opens its sound device after its first picture, when the game has set
// its volume already: the device must play at that volume, not at full.
TEST(GameVolume, ADeviceOpenedLaterPlaysAtTheVolumeSetBefore) {
  SetAudioBackend(nullptr);
  SetMixerFactory(&CreateGameVolumeMixer);
  std::vector<int> gains;
  {
    TGame game(nullptr, nullptr);
    game.VolumeUp();
    game.ToggleSound();
    game.ToggleSound();
    SetAudioBackend(std::make_unique<TGainBackend>(gains));
    EXPECT_EQ(gains, std::vector<int>{21});
    game.ToggleSound();
    EXPECT_EQ(gains.back(), 0);
  }
  SetAudioBackend(nullptr);
  // The silent default forgets it: the next device starts from its own volume.
  gains.clear();
  SetAudioBackend(std::make_unique<TGainBackend>(gains));
  EXPECT_TRUE(gains.empty());
  SetMixerFactory(nullptr);
  SetAudioBackend(nullptr);
}

TEST(GameVolume, AskedForBySettingsKeyOnly) {
  const fs::path dir = fs::temp_directory_path() / ("tarmivo_game_volume_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path ini = dir / "Tarmivo.ini";
  SetSettingsPath(ini.string());
  const struct {
    const char* line;
    bool asked;
  } cases[] = {{nullptr, false}, {"Volume=Game", true}, {"Volume=game", true}, {"Volume=System", false},
               {"Volume=", false}};
  for (const auto& c : cases) {
    fs::remove(ini);
    InitColourScheme();  // writes the default file: no Volume key in it
    if (c.line) {
      std::string text = ReadFile(ini);
      const auto at = text.find("[Main]\r\n") + 8;
      text.insert(at, std::string(c.line) + "\r\n");
      WriteFile(ini, text);
    }
    InitColourScheme();
    EXPECT_EQ(GameVolumeAsked(), c.asked) << (c.line ? c.line : "(the file as written on first start)");
    EXPECT_EQ(ColourSchemeName, "C64");
  }
  SetSettingsPath("./Tarmivo.ini");
  fs::remove_all(dir);
}

}  // namespace
