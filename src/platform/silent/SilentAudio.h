#pragma once
// Sound output for tests and the headless driver: plays nothing, keeps a record of what was
// started, and lets playbacks run for as long as their waves last, counted in main
// loop turns so that a scripted run repeats exactly.
//
// Timing: every PumpAudioEvents() call is one turn of 100 ms (the driver pumps once
// per tick). A playback of N samples lasts max(1, ceil(N / 4410)) turns and ends
// on that many-th pump after it started; the pump hands its deactivation out at
// once. Stopping a playback ends it at once (handed out by the next pump, or inside
// the player's WaitForStop).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/AudioPlayer.h"

struct TStartedSound {
  std::string Player;
  std::vector<std::string> Words;  // item names of a phrase, in order; empty for effects
  std::size_t Samples = 0;         // length of the wave that was started
};

class TSilentAudioBackend : public TAudioBackend {
 public:
  static constexpr std::size_t kSamplesPerTurn = TWave::kSampleRate / 10;

  bool Start(int channel, uint64_t playback, const TWave& wave, const TPlaybackInfo& info) override;
  void Stop(int channel) override;
  void Poll() override;

  // What was started since the last call, oldest first.
  std::vector<TStartedSound> TakeStartedSounds();
  // Whether the backend is still playing something on the channel.
  bool ChannelBusy(int channel) const { return playing_.count(channel) != 0; }

 private:
  struct TRunning {
    uint64_t Playback;
    std::size_t TurnsLeft;
  };
  std::map<int, TRunning> playing_;
  std::vector<TStartedSound> started_;
};

// Installs a fresh silent backend and returns it (owned by the audio layer; valid
// until another backend is installed).
TSilentAudioBackend& InstallSilentAudio();
// What the installed silent backend started since the last call; empty when the
// backend in use is not the headless one.
std::vector<TStartedSound> TakeStartedSounds();
