#pragma once
// The default mixer device's master line: volume as a percentage and mute.
// A line without a volume control reads -1 and ignores changes; one without a mute
// control reads as muted and ignores changes.
#include <memory>

class TAudioMixer {
 public:
  virtual ~TAudioMixer() = default;
  virtual int GetVolume() const = 0;  // 0..100, or -1 without a volume control
  virtual void SetVolume(int percent) = 0;
  virtual bool GetMute() const = 0;
  virtual void SetMute(bool muted) = 0;
};

// A mixer kept in memory: the headless driver's and the fallback when the system
// has no mixer.
class TMemoryMixer : public TAudioMixer {
 public:
  int GetVolume() const override { return volume_; }
  void SetVolume(int percent) override { volume_ = percent < 0 ? 0 : (percent > 100 ? 100 : percent); }
  bool GetMute() const override { return muted_; }
  void SetMute(bool muted) override { muted_ = muted; }

 private:
  int volume_ = 20;
  bool muted_ = false;
};

// Creates the default device's mixer; the backend may install its own factory.
using MixerFactory = std::unique_ptr<TAudioMixer> (*)();
std::unique_ptr<TAudioMixer> CreateDefaultMixer();
void SetMixerFactory(MixerFactory factory);
