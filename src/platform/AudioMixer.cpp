#include "platform/AudioMixer.h"

namespace {
MixerFactory g_factory = nullptr;
}

std::unique_ptr<TAudioMixer> CreateDefaultMixer() {
  if (g_factory) {
    if (auto m = g_factory()) return m;
  }
  return std::make_unique<TMemoryMixer>();
}

void SetMixerFactory(MixerFactory factory) { g_factory = factory; }
