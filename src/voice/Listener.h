#pragma once
// The microphone's side of the game: push to talk around a recogniser that decodes
// on a thread of its own, and the sentence handed to the game between ticks. The
// front end presses and releases the talk key and feeds the microphone's frames; the
// session delivers what was heard before a tick, so a tick never waits for decoding
// and a replay needs no audio.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "voice/Recogniser.h"
#include "voice/Voice.h"

class TGame;

namespace voice {

class TListener {
 public:
  // Without a recogniser voice stays off, and `why` says why.
  TListener(std::unique_ptr<TRecogniser> recogniser, std::string why);
  ~TListener();
  TListener(const TListener&) = delete;
  TListener& operator=(const TListener&) = delete;

  bool Available() const { return recogniser_ != nullptr; }
  const std::string& Why() const { return why_; }
  bool On() const { return on_; }
  // False (voice stays off) without a recogniser.
  bool SetOn(bool on);
  bool Listening() const { return listening_; }

  // The talk key went down: the grammar follows the scope (rebuilt only when it
  // changed), and an utterance begins.
  void Press(const TGame& game);
  // 16 kHz mono frames while the key is held; ignored otherwise.
  void Feed(const std::int16_t* samples, std::size_t count);
  // The talk key came up: the utterance ends and is decoded on the recogniser's thread.
  void Release();
  // Until every utterance released so far is decoded (the script driver's `voice`).
  void Wait();
  // Between ticks: carries out the utterance decoded last, if one is ready. True when
  // one was.
  bool Deliver(TGame& game);

  // The last utterance delivered: its words, and whether the game acted on them.
  const std::string& Heard() const { return heard_; }
  bool Understood() const { return understood_; }

 private:
  void Post(std::function<void()> job);
  void Run();

  std::unique_ptr<TRecogniser> recogniser_;
  std::string why_;
  bool on_ = false;
  bool listening_ = false;
  std::string grammar_;
  std::string heard_;
  bool understood_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stop_ = false;
  std::deque<THeard> results_;  // decoded, not yet delivered
  std::thread worker_;
};

}  // namespace voice
