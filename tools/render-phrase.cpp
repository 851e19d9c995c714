// Renders one spoken phrase to a WAV file, to listen to the radio voice or measure
// it with sox without starting the game.
//
//   render-phrase OUT.wav "CONTROLLER TEXT" "PILOT TEXT" [ASSET_FOLDER]
//
// Build against the core library, e.g.
//   c++ -std=c++17 -Isrc tools/render-phrase.cpp -Lbuild -ltarmivo_core -o render-phrase
#include <cstdio>
#include <string>

#include "platform/Assets.h"
#include "platform/silent/SilentAudio.h"
#include "platform/DataFiles.h"
#include "sound/RadioSound.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: %s OUT.wav CONTROLLER PILOT [ASSET_FOLDER]\n", argv[0]);
    return 2;
  }
  InstallSilentAudio();
  TSnd snd(argc == 5 ? std::string(argv[4]) : Platform::FindAssetFolder());
  snd.SpeakVoice(argv[2], argv[3]);
  if (!snd.Voice.Tag) {
    std::fprintf(stderr, "render-phrase: nothing to say\n");
    return 1;
  }
  for (const TStartedSound& s : TakeStartedSounds()) {
    for (const std::string& w : s.Words) std::printf("%s ", w.c_str());
  }
  std::printf("\n%zu samples, %.3f s\n", snd.Voice.Tag->Length(), double(snd.Voice.Tag->Length()) / TWave::kSampleRate);
  if (!Platform::SaveWave(argv[1], *snd.Voice.Tag)) {
    std::fprintf(stderr, "render-phrase: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
