#include "frontend/web/WebAudio.h"

#include <emscripten.h>

#include <cstdint>
#include <memory>

#include "platform/AudioPlayer.h"

namespace {

// 1 when the page started the samples, 0 when it has no audio context (yet).
EM_JS(int, web_audio_start, (int channel, double playback, const uint8_t* samples, int count), {
  return Module.tarmivoPage.audioStart(channel, playback, samples, count);
});
EM_JS(void, web_audio_stop, (int channel), { Module.tarmivoPage.audioStop(channel); });
EM_JS(void, web_audio_gain, (int percent), { Module.tarmivoPage.audioGain(percent); });
EM_JS(void, web_audio_poll, (), { Module.tarmivoPage.audioPoll(); });

class TWebAudioBackend : public TAudioBackend {
 public:
  // The recordings are PCM already: the page copies the samples of each playback
  // into a buffer of its own, and a phrase (its words one after the other) is one
  // such buffer, so its words follow each other without a gap.
  bool Start(int channel, uint64_t playback, const TWave& wave, const TPlaybackInfo&) override {
    if (wave.Empty() ||
        !web_audio_start(channel, double(playback), wave.Samples().data(), int(wave.Samples().size())))
      QueueAudioPlaybackEnd(channel, playback);
    return true;
  }
  // The page reports the cut playback's end before it returns, so a player waiting
  // for it never waits on the browser.
  void Stop(int channel) override { web_audio_stop(channel); }
  void SetGain(int percent) override { web_audio_gain(percent); }
  void Poll() override { web_audio_poll(); }
};

}  // namespace

// The page: a playback ran out or was cut off. Playback numbers stay far below 2^53.
extern "C" EMSCRIPTEN_KEEPALIVE void web_audio_ended(int channel, double playback) {
  QueueAudioPlaybackEnd(channel, uint64_t(playback));
}

std::unique_ptr<TAudioBackend> MakeWebAudio() { return std::make_unique<TWebAudioBackend>(); }
