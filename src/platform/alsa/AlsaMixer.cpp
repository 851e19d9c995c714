/*
 * Drives the volume and mute switch of one element of ALSA's default mixer. CreateAlsaMixer
 * silences ALSA's messages first, then hands the object out only if Open found an element. Reads
 * take the front left channel as the figure for the whole element, while writes set all its
 * channels alike. Without TARMIVO_HAVE_ALSA the same two functions remain as stubs, so callers
 * need no condition of their own.
 */
#include "platform/alsa/AlsaMixer.h"

#ifdef TARMIVO_HAVE_ALSA
#include <alsa/asoundlib.h>

#include <string>

namespace {

// The master (destination) line of the default mixer: "Master", or the first
// element that has a playback volume.
class TAlsaMixer : public TSteppedMixer {
 public:
  // Also cleans up after an Open that failed halfway, which is why its early returns close
  // nothing.
  ~TAlsaMixer() override {
    if (handle_) snd_mixer_close(handle_);
  }

  bool Open() {
    if (snd_mixer_open(&handle_, 0) < 0) return false;
    if (snd_mixer_attach(handle_, "default") < 0 || snd_mixer_selem_register(handle_, nullptr, nullptr) < 0 ||
        snd_mixer_load(handle_) < 0)
      return false;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(handle_); e; e = snd_mixer_elem_next(e)) {
      if (!snd_mixer_selem_is_active(e)) continue;
      const char* name = snd_mixer_selem_get_name(e);
      const bool master = name && std::string(name) == "Master";
      // The first element with a playback volume is only a fallback, so the search goes on: with
      // "PCM" before "Master", PCM is taken first and then replaced.
      if (master || (!elem_ && snd_mixer_selem_has_playback_volume(e))) {
        elem_ = e;
        if (master) break;
      }
    }
    return elem_ != nullptr;
  }

  bool GetMute() const override {
    if (!elem_ || !snd_mixer_selem_has_playback_switch(elem_)) return true;
    // ALSA answers from cached values; handling pending events first lets a change made by another
    // program show up.
    snd_mixer_handle_events(handle_);
    // The switch is 1 while sound passes, the reverse of mute.
    int on = 1;
    snd_mixer_selem_get_playback_switch(elem_, SND_MIXER_SCHN_FRONT_LEFT, &on);
    return on == 0;
  }

  void SetMute(bool muted) override {
    if (!elem_ || !snd_mixer_selem_has_playback_switch(elem_)) return;
    snd_mixer_selem_set_playback_switch_all(elem_, muted ? 0 : 1);
  }

 protected:
  bool ReadVolume(TVolumeSteps& steps, long& raw) const override {
    if (!elem_ || !snd_mixer_selem_has_playback_volume(elem_)) return false;
    snd_mixer_handle_events(handle_);
    snd_mixer_selem_get_playback_volume_range(elem_, &steps.Lo, &steps.Hi);
    return snd_mixer_selem_get_playback_volume(elem_, SND_MIXER_SCHN_FRONT_LEFT, &raw) >= 0;
  }

  void WriteVolume(long raw) override { snd_mixer_selem_set_playback_volume_all(elem_, raw); }

 private:
  snd_mixer_t* handle_ = nullptr;
  snd_mixer_elem_t* elem_ = nullptr;
};

void Quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsaErrors() { snd_lib_error_set_handler(Quiet); }

std::unique_ptr<TAudioMixer> CreateAlsaMixer() {
  QuietAlsaErrors();
  auto m = std::make_unique<TAlsaMixer>();
  if (!m->Open()) return nullptr;
  return m;
}

#else

void QuietAlsaErrors() {}
std::unique_ptr<TAudioMixer> CreateAlsaMixer() { return nullptr; }

#endif
