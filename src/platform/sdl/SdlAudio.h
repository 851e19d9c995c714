#pragma once
// Sound through SDL2_mixer, one mixer channel per player. Call InitSdlAudio after
// SDL_Init; when the audio device cannot be opened (no sound card, a failing
// driver) it reports that once on standard error, returns false and the game stays
// on the silent backend. ShutdownSdlAudio stops every sound, closes the device and
// puts the silent backend back; call it before SDL_Quit.
bool InitSdlAudio();
void ShutdownSdlAudio();
