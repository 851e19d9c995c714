#include "platform/AudioMixer.h"

#include "platform/AudioPlayer.h"

namespace {
MixerFactory g_factory = nullptr;
}

int TVolumeSteps::Percent(long raw) const {
  if (Hi <= Lo) return -1;
  if (raw < Lo) raw = Lo;
  if (raw > Hi) raw = Hi;
  // Rounded half up, in whole numbers: the same raw value always reads the same.
  const long long range = (long long)Hi - Lo;
  return int((200LL * (raw - Lo) + range) / (2 * range));
}

long TVolumeSteps::RawFor(int percent, long current) const {
  if (Hi <= Lo) return Lo;
  percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
  const int now = Percent(current);
  if (percent == now) return current < Lo ? Lo : (current > Hi ? Hi : current);
  const long long range = (long long)Hi - Lo;
  long raw = long(Lo + (2LL * percent * range + 100) / 200);
  // On a control of fewer than a hundred steps the nearest raw value may read as the
  // percentage the control shows now: the step would be lost and the key would do
  // nothing. Go on to the first raw value that reads differently.
  if (percent > now)
    while (raw < Hi && Percent(raw) <= now) ++raw;
  else
    while (raw > Lo && Percent(raw) >= now) --raw;
  return raw;
}

int TSteppedMixer::GetVolume() const {
  TVolumeSteps steps;
  long raw = 0;
  if (!ReadVolume(steps, raw) || steps.Hi <= steps.Lo) return -1;
  return steps.Percent(raw);
}

void TSteppedMixer::SetVolume(int percent) {
  TVolumeSteps steps;
  long raw = 0;
  if (!ReadVolume(steps, raw) || steps.Hi <= steps.Lo) return;
  WriteVolume(steps.RawFor(percent, raw));
}

void TGameVolumeMixer::Apply() { SetAudioGain(GetMute() ? 0 : GetVolume()); }

std::unique_ptr<TAudioMixer> CreateGameVolumeMixer() { return std::make_unique<TGameVolumeMixer>(); }

std::unique_ptr<TAudioMixer> CreateDefaultMixer() {
  if (g_factory) {
    if (auto m = g_factory()) return m;
  }
  return std::make_unique<TMemoryMixer>();
}

void SetMixerFactory(MixerFactory factory) { g_factory = factory; }
