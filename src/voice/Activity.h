#pragma once
// An open microphone's sentences: where the player's voice starts and stops, told
// from the loudness of 10 ms blocks, for the window and the page alike. A sentence
// starts after 100 ms above the level and ends after 700 ms below it (the pause
// between two words is shorter); it keeps the 300 ms before its start, so that the
// recogniser hears the first word whole and a little quiet before it.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "voice/Recogniser.h"

namespace voice {

class TVoiceActivity {
 public:
  // Where the sentences go, in the order they were spoken.
  class TSink {
   public:
    virtual ~TSink() = default;
    virtual void Start() = 0;
    virtual void Frames(const std::int16_t* samples, std::size_t count) = 0;
    virtual void End() = 0;
  };

  static constexpr double Level = 700;  // RMS of 16-bit samples, about -33 dBFS
  static constexpr std::size_t Block = SampleRate / 100;
  static constexpr long StartAfter = SampleRate / 10;     // above the level, in samples
  static constexpr long EndAfter = SampleRate * 7 / 10;   // below it
  static constexpr std::size_t Before = SampleRate * 3 / 10;

  // 16 kHz mono frames as they come, in any number at a time: a sentence is decided
  // block by block, so it does not depend on how the frames were cut.
  void Feed(const std::int16_t* samples, std::size_t count, TSink& sink);
  bool Talking() const { return talking_; }

 private:
  void Decide(TSink& sink);

  std::int16_t block_[Block];
  std::size_t filled_ = 0;
  std::deque<std::int16_t> before_;
  bool talking_ = false;
  long loud_ = 0;   // how long the voice has been loud, in samples
  long quiet_ = 0;  // and quiet
};

}  // namespace voice
