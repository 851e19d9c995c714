/*
 * Cuts a stream of samples into fixed blocks and reports sentences to the sink. Feed gathers
 * samples across calls, and Decide measures each full block.
 */
#include "voice/Activity.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace voice {

void TVoiceActivity::Feed(const std::int16_t* samples, std::size_t count, TSink& sink) {
  while (count > 0) {
    const std::size_t n = std::min(count, Block - filled_);
    std::copy(samples, samples + n, block_ + filled_);
    filled_ += n;
    samples += n;
    count -= n;
    if (filled_ == Block) Decide(sink);
  }
}

void TVoiceActivity::Decide(TSink& sink) {
  filled_ = 0;
  double sum = 0;
  for (const std::int16_t s : block_) sum += double(s) * s;
  const bool loud = std::sqrt(sum / double(Block)) > Level;
  // One quiet block resets the loud run, so a start takes ten loud blocks in a row.
  loud_ = loud ? loud_ + long(Block) : 0;
  quiet_ = loud ? 0 : quiet_ + long(Block);
  if (!talking_) {
    before_.insert(before_.end(), block_, block_ + Block);
    while (before_.size() > Before) before_.pop_front();
    if (loud_ < StartAfter) return;
    talking_ = true;
    sink.Start();
    // The kept samples already include this block, hence the return before it could be sent twice.
    const std::vector<std::int16_t> kept(before_.begin(), before_.end());
    before_.clear();
    sink.Frames(kept.data(), kept.size());
    return;
  }
  sink.Frames(block_, Block);
  if (quiet_ >= EndAfter) {
    talking_ = false;
    sink.End();
  }
}

}  // namespace voice
