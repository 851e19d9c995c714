// Seeking in a replay. A replay's state is whatever the log makes of the map from its
// start, so a jump plays the log again without painting (a whole shift takes
// milliseconds) instead of keeping snapshots: the result is the very state a replay
// played to that minute reaches.
#include <algorithm>
#include <cctype>

#include "game/Game.h"
#include "sim/Clock.h"
#include "sim/Radar.h"
#include "replay/ShiftLog.h"

std::int32_t TGame::LogLastTick() const {
  const TStringList& log = log_->Memo;
  for (size_t i = log.size(); i-- > 1;) {
    const std::string& line = log[i];
    std::int32_t tick = 0;
    size_t k = 0;
    for (; k < line.size() && k < 9 && std::isdigit(static_cast<unsigned char>(line[k])); ++k)
      tick = tick * 10 + (line[k] - '0');
    if (k > 0) return tick;
  }
  return -1;
}

void TGame::SeekReplay(TSeek where) {
  // Page Up and Page Down page the picker's list.
  if (picker_ && (where == skMinuteBack || where == skMinuteAhead))
    return PickerResult(where == skMinuteBack ? picker_->PageUp() : picker_->PageDown());
  if (helpShown_ || (state_ != gsInstantReplay && state_ != gsDiskReplay) || !radar_) return;
  const std::int32_t now = radar_->TicksPlayed;
  // The last minute starts a minute before the log's last line; a jump ahead stops
  // there, so that seeking never ends the replay.
  const std::int32_t lastMinute = std::max(0, LogLastTick() - TicksPerMinute);
  std::int32_t target = 0;
  switch (where) {
    case skMinuteBack: target = std::max(0, now - TicksPerMinute); break;
    case skMinuteAhead: target = std::min(now + TicksPerMinute, lastMinute); break;
    case skStart: target = 0; break;
    case skLastMinute: target = lastMinute; break;
  }
  if (where == skMinuteAhead && target <= now) return;

  if (target < now || where == skStart) {
    // From the log's start with the generator as the replay began, so the call signs
    // drawn afresh are the ones the replay drew.
    const std::int32_t speed = ReplaySpeed;
    random_ = replayRandom_;
    PrepareReplay();
    ReplaySpeed = speed;
  }
  // Unpainted: the storm's lightning is thrown in the ticks, not when it is drawn.
  while (radar_ && radar_->TicksPlayed < target) {
    if (!ReplayTick()) {
      Cancel();
      return;
    }
  }
  if (!radar_) return;
  // The status line counts replay ticks, and a fast replay spends them quickly.
  radar_->SetMessage("** replay " + FormatClock(radar_->TicksPlayed) + " **", 40 * ReplaySpeed);
}
