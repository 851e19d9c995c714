#pragma once
#include <memory>

#include "platform/AudioMixer.h"

// The default ALSA mixer's master line, or none when the system has no mixer (no
// sound card, no ALSA); the game then keeps its volume in memory.
std::unique_ptr<TAudioMixer> CreateAlsaMixer();
