#pragma once
// Sound through the page's WebAudio graph: one source at a time per player's
// channel, all through one gain node that is the game's own volume (a page has no
// system mixer). The page makes its audio context only after the player's first key
// or click, as browsers require; until then, and in a page without WebAudio, every
// playback ends at once, as on the silent backend.
#include <memory>

#include "platform/AudioPlayer.h"

std::unique_ptr<TAudioBackend> MakeWebAudio();
