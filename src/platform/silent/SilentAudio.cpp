/*
 * Stands in for a sound device by counting down turns instead of playing. Start records the wave
 * and sets its turns, each Poll takes one off, and a playback's end is queued when its count runs
 * out or Stop cuts it short. An entry leaves playing_ whenever its end is queued, so no playback
 * is reported twice.
 */
#include "platform/silent/SilentAudio.h"

#include <memory>

bool TSilentAudioBackend::Start(int channel, uint64_t playback, const TWave& wave, const TPlaybackInfo& info) {
  Stop(channel);
  started_.push_back({info.Player, info.Words, wave.Length()});
  // Rounds up: 4411 samples at 4410 a turn give 2 turns. An empty wave gives 0 and is raised to 1,
  // since Poll decrements before it compares and an unsigned 0 would wrap round.
  std::size_t turns = (wave.Length() + kSamplesPerTurn - 1) / kSamplesPerTurn;
  if (turns == 0) turns = 1;
  playing_[channel] = {playback, turns};
  return true;
}

void TSilentAudioBackend::Stop(int channel) {
  const auto it = playing_.find(channel);
  if (it == playing_.end()) return;
  const uint64_t playback = it->second.Playback;
  playing_.erase(it);
  QueueAudioPlaybackEnd(channel, playback);
}

void TSilentAudioBackend::Poll() {
  for (auto it = playing_.begin(); it != playing_.end();) {
    if (--it->second.TurnsLeft == 0) {
      QueueAudioPlaybackEnd(it->first, it->second.Playback);
      it = playing_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<TStartedSound> TSilentAudioBackend::TakeStartedSounds() {
  std::vector<TStartedSound> out;
  out.swap(started_);
  return out;
}

TSilentAudioBackend& InstallSilentAudio() {
  auto backend = std::make_unique<TSilentAudioBackend>();
  // Taken before the move empties the pointer; the object itself stays where it is.
  TSilentAudioBackend& ref = *backend;
  SetAudioBackend(std::move(backend));
  return ref;
}

std::vector<TStartedSound> TakeStartedSounds() {
  if (auto* headless = dynamic_cast<TSilentAudioBackend*>(&AudioBackend())) return headless->TakeStartedSounds();
  return {};
}
