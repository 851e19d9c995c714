/*
 * Runs the recogniser on a worker thread so that decoding does not hold up the caller. Press, Feed
 * and Release queue jobs that Run takes in order, and Deliver later picks up the results and acts
 * on them in the game. The mutex guards the queues, busy_ and stop_; listening_, on_ and grammar_
 * are used without it, so the public calls belong on one thread.
 */
#include "voice/Listener.h"

#include <utility>

#include "platform/Platform.h"
#include <vector>

namespace voice {

TListener::TListener(std::unique_ptr<TRecogniser> recogniser, std::string why)
    : recogniser_(std::move(recogniser)), why_(std::move(why)) {
  if (recogniser_) worker_ = std::thread([this] { Run(); });
}

TListener::~TListener() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

bool TListener::SetOn(bool on) {
  if (on && !recogniser_) return false;
  // Release comes first so that the utterance begun by Press is also ended; Deliver drops its
  // result if listening is still off by then.
  if (!on && listening_) Release();
  on_ = on;
  return true;
}

void TListener::Post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void TListener::Run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      // Stopping waits for an empty queue: jobs posted before the destructor still run.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Set under the same lock as the pop, or Wait could see an empty queue and return before the
      // job had run.
      busy_ = true;
    }
    job();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
  }
}

void TListener::Press(const TGame& game) {
  if (!on_ || listening_) return;
  listening_ = true;
  std::string grammar = Grammar(ScopeOf(game));
  const bool changed = grammar != grammar_;
  if (changed) grammar_ = grammar;
  Post([this, changed, grammar = std::move(grammar)] {
    if (changed) recogniser_->SetGrammar(grammar);
    recogniser_->BeginUtterance();
  });
}

void TListener::Feed(const std::int16_t* samples, std::size_t count) {
  if (!listening_ || !count) return;
  // The samples are copied because the job may run after the caller has reused its buffer.
  Post([this, frames = std::vector<std::int16_t>(samples, samples + count)] {
    recogniser_->Feed(frames.data(), frames.size());
  });
}

void TListener::Release() {
  if (!listening_) return;
  listening_ = false;
  Post([this] {
    THeard heard = recogniser_->EndUtterance();
    std::lock_guard<std::mutex> lock(mutex_);
    results_.push_back(std::move(heard));
  });
}

void TListener::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

// Handles at most one result a call; true means one was taken, even if it was dropped or not
// carried out.
bool TListener::Deliver(TGame& game) {
  THeard heard;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (results_.empty()) return false;
    heard = std::move(results_.front());
    results_.pop_front();
  }
  // Turned off while it was decoded: the sentence is dropped.
  if (!on_) return true;
  const TUnderstood u = Understand(heard.Words, heard.Confidence, ScopeOf(game));
  static const bool trace = Platform::TraceOn("TARMIVO_VOICE_DEBUG");
  if (trace) Platform::Trace("voice: heard \"%s\" confidence %.3f\n", heard.Words.c_str(), heard.Confidence);
  heard_ = u.Understood ? u.Heard : "";
  understood_ = u.Understood;
  Carry(game, u);
  return true;
}

}  // namespace voice
