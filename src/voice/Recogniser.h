#pragma once
// The recogniser behind one small interface: a grammar, then an utterance fed as
// 16 kHz mono 16-bit frames, then its words and how sure the recogniser is of them.
// The window decodes with Debian's pocketsphinx (Sphinx.cpp), the page with the same
// library built by Emscripten; tests give words directly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace voice {

constexpr int SampleRate = 16000;

struct THeard {
  std::string Words;        // lower case, blank separated; empty when nothing was heard
  double Confidence = 0;    // 0..1
};

class TRecogniser {
 public:
  virtual ~TRecogniser() = default;
  // The JSGF text of voice::Grammar; false (and Error()) when it cannot be used.
  // Called between utterances only.
  virtual bool SetGrammar(const std::string& jsgf) = 0;
  virtual void BeginUtterance() = 0;
  virtual void Feed(const std::int16_t* samples, std::size_t count) = 0;
  virtual THeard EndUtterance() = 0;
  // Why the last call failed, for the player.
  virtual std::string Error() const = 0;
};

// The native recogniser from the installed acoustic model; null, with the reason in
// `why`, when the game was built without pocketsphinx or the model is missing.
std::unique_ptr<TRecogniser> MakeRecogniser(std::string& why);

}  // namespace voice
