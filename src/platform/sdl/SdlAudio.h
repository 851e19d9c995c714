#pragma once
// Sound through SDL2_mixer, one mixer channel per player. Call OpenSdlAudio after
// SDL_Init; when the audio device cannot be opened (no sound card, a failing
// driver) it reports that once on standard error and returns nothing, and the game
// stays silent. The backend stops every sound and closes the device when it goes;
// it must go before SDL_Quit.
#include <memory>

#include "platform/AudioPlayer.h"

std::unique_ptr<TAudioBackend> OpenSdlAudio();
