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

// The game's own volume, for players who want the desktop's mixer left alone: kept
// in memory like the one above and applied to what the audio backend plays.
class TGameVolumeMixer : public TMemoryMixer {
 public:
  TGameVolumeMixer() { Apply(); }
  void SetVolume(int percent) override {
    TMemoryMixer::SetVolume(percent);
    Apply();
  }
  void SetMute(bool muted) override {
    TMemoryMixer::SetMute(muted);
    Apply();
  }

 private:
  void Apply();
};
std::unique_ptr<TAudioMixer> CreateGameVolumeMixer();

// A sound card's volume control counts in raw steps of its own, Lo to Hi (0..31,
// 0..87, 0..65536 ...); the game counts in percent.
struct TVolumeSteps {
  long Lo = 0;
  long Hi = 0;
  // The raw value as a percentage, rounded to the nearest.
  int Percent(long raw) const;
  // The raw value to write for a percentage, the control standing at `current`: the
  // one nearest to it; but where the control's steps are coarser than 1 % and the
  // nearest is where it stands (or behind it), the next step in the asked direction,
  // so that a change of 1 % always moves the control, by one step.
  long RawFor(int percent, long current) const;
};

// A mixer whose volume control counts in raw steps: the percentage arithmetic once,
// for the system mixer and the tests' stand-in for a sound card.
class TSteppedMixer : public TAudioMixer {
 public:
  int GetVolume() const final;
  void SetVolume(int percent) final;

 protected:
  // The control's range and its current raw value; false without a volume control.
  virtual bool ReadVolume(TVolumeSteps& steps, long& raw) const = 0;
  virtual void WriteVolume(long raw) = 0;
};

// Creates the default device's mixer; the backend may install its own factory.
using MixerFactory = std::unique_ptr<TAudioMixer> (*)();
std::unique_ptr<TAudioMixer> CreateDefaultMixer();
void SetMixerFactory(MixerFactory factory);
