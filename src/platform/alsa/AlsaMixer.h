#pragma once
#include <memory>

#include "platform/AudioMixer.h"

// The default ALSA mixer's master line, or none when the system has no mixer (no
// sound card, no ALSA); the game then keeps its volume in memory.
std::unique_ptr<TAudioMixer> CreateAlsaMixer();

// Keeps ALSA's own complaints ("ALSA lib ... cannot find card '0'") off the player's
// terminal; the game says in one line of its own when it has no sound. Installed
// before SDL's audio or the mixer first open the device (they share one libasound).
void QuietAlsaErrors();
