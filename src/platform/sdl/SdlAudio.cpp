#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/AudioPlayer.h"

namespace {

constexpr int kMaxChannels = 32;

// The playback each mixer channel is playing, 0 for none. The mixer's
// channel-finished callback runs on the audio thread (or inside Mix_HaltChannel on
// ours); taking the number out with an exchange reports each playback once.
std::array<std::atomic<uint64_t>, kMaxChannels> g_playing{};

void ChannelFinished(int channel) {
  if (channel < 0 || channel >= kMaxChannels) return;
  const uint64_t playback = g_playing[std::size_t(channel)].exchange(0);
  if (playback != 0) QueueAudioPlaybackEnd(channel, playback);
}

class TSdlAudioBackend : public TAudioBackend {
 public:
  TSdlAudioBackend() {
    for (auto& p : g_playing) p.store(0);
    Mix_AllocateChannels(kMaxChannels);
    Mix_ChannelFinished(&ChannelFinished);
  }

  ~TSdlAudioBackend() override {
    // Halting reports the ends of whatever still plays, so its players deactivate.
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    for (Mix_Chunk*& chunk : chunks_) FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void SetGain(int percent) override { Mix_Volume(-1, MIX_MAX_VOLUME * std::clamp(percent, 0, 100) / 100); }

  bool Start(int channel, uint64_t playback, const TWave& wave, const TPlaybackInfo&) override {
    if (channel < 0 || channel >= kMaxChannels) throw std::runtime_error("no free sound channel");
    Mix_HaltChannel(channel);
    FreeChunk(chunks_[std::size_t(channel)]);
    if (wave.Empty()) {
      QueueAudioPlaybackEnd(channel, playback);
      return true;
    }
    // Loading through the WAV reader converts our 8-bit mono samples to whatever
    // format the device was opened with; the chunk keeps its own copy.
    const std::vector<uint8_t> bytes = wave.ToWavBytes();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) throw std::runtime_error(SDL_GetError());
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) throw std::runtime_error(Mix_GetError());
    chunks_[std::size_t(channel)] = chunk;
    g_playing[std::size_t(channel)].store(playback);
    if (Mix_PlayChannel(channel, chunk, 0) < 0) {
      g_playing[std::size_t(channel)].store(0);
      FreeChunk(chunks_[std::size_t(channel)]);
      throw std::runtime_error(Mix_GetError());
    }
    return true;
  }

  void Stop(int channel) override {
    if (channel < 0 || channel >= kMaxChannels) return;
    Mix_HaltChannel(channel);
  }

  void Release(int channel) override {
    if (channel < 0 || channel >= kMaxChannels) return;
    FreeChunk(chunks_[std::size_t(channel)]);
  }

 private:
  static void FreeChunk(Mix_Chunk*& chunk) {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }

  std::array<Mix_Chunk*, kMaxChannels> chunks_{};
};

}  // namespace

std::unique_ptr<TAudioBackend> OpenSdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "tarmivo: no sound: %s\n", SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(TWave::kSampleRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::fprintf(stderr, "tarmivo: no sound: %s\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<TSdlAudioBackend>();
}
