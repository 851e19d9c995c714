// The native recogniser: Debian's pocketsphinx with the US English acoustic model,
// its dictionary cut down to the words a grammar can hold.
#include <map>
#include <set>
#include <string>

#include "platform/DataFiles.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "voice/Recogniser.h"
#include "voice/Voice.h"

#if TARMIVO_HAVE_POCKETSPHINX
#include "voice/sphinx/Decoder.h"
#endif

namespace voice {

#if TARMIVO_HAVE_POCKETSPHINX

namespace {

// Adapts the C calls of Decoder.h to TRecogniser. It owns the decoder it is given: the ear holds
// it from construction, and tv_free releases it together with the held samples, hence the single
// owner.
class TSphinx : public TRecogniser {
 public:
  explicit TSphinx(ps_decoder_t* decoder) { ear_.ps = decoder; }
  ~TSphinx() override { tv_free(&ear_); }

  bool SetGrammar(const std::string& jsgf) override {
    if (tv_set_jsgf(ear_.ps, "scope", jsgf.c_str()) < 0) {
      error_ = "the recogniser refused the grammar";
      return false;
    }
    hasGrammar_ = true;
    return true;
  }

  void BeginUtterance() override {
    // Without a grammar the ear is never started, so Feed has no effect and EndUtterance returns
    // no words with confidence 0.
    if (hasGrammar_) tv_start(&ear_);
  }

  void Feed(const std::int16_t* samples, std::size_t count) override {
    tv_feed(&ear_, samples, count);
  }

  THeard EndUtterance() override {
    THeard heard;
    // The words belong to the decoder and last only until its next call, so they are copied here.
    if (const char* words = tv_end(&ear_, &heard.Confidence)) heard.Words = words;
    return heard;
  }

  std::string Error() const override { return error_; }

 private:
  tv_ear ear_{};
  bool hasGrammar_ = false;
  std::string error_;
};

}  // namespace

// Builds the decoder without a dictionary, then adds the few words it needs one by one; each
// failure returns null with its reason in `why`.
std::unique_ptr<TRecogniser> MakeRecogniser(std::string& why) {
  const std::string model = TARMIVO_SPHINX_MODEL;
  const std::string dictionary = model + "/cmudict-en-us.dict";
  if (!Platform::IsFolder(model + "/en-us") || !Platform::CanRead(dictionary)) {
    why = "no speech model (install pocketsphinx-en-us)";
    return nullptr;
  }
  // The recogniser's own log only when tracing the voice.
  const char* log = Platform::TraceOn("TARMIVO_VOICE_DEBUG") ? "/dev/fd/2" : "/dev/null";
  cmd_ln_t* config = tv_config((model + "/en-us").c_str(), nullptr, log);
  if (!config) {
    why = "the speech recogniser could not be set up";
    return nullptr;
  }
  ps_decoder_t* decoder = ps_init(config);
  // The decoder keeps its own reference to the settings, so ours is dropped whether or not it was
  // made.
  cmd_ln_free_r(config);
  if (!decoder) {
    why = "the speech recogniser could not load its model";
    return nullptr;
  }
  // Only the words a grammar can hold, from the model's own dictionary.
  std::set<std::string> wanted;
  for (const std::string& w : Words()) wanted.insert(w);
  // A word's second pronunciation is "word(2)", as in the dictionary itself.
  std::map<std::string, int> spellings;
  // Numbers the spellings of a word in the order they arrive: the first is added as "word", the
  // next as "word(2)", then "word(3)".
  auto add = [&](const std::string& word, const std::string& phones) {
    const int n = ++spellings[word];
    const std::string name = n == 1 ? word : word + "(" + std::to_string(n) + ")";
    // FALSE puts off updating the search for each word; the search is built when a grammar is set,
    // after all words are in.
    ps_add_word(decoder, name.c_str(), phones.c_str(), FALSE);
  };
  for (const auto& [word, phones] : Pronunciations()) {
    add(word, phones);
    // Our own pronunciations replace the dictionary's: once out of `wanted`, the word's lines
    // there are passed over.
    wanted.erase(word);
  }
  for (const std::string& line : Platform::ReadLines(dictionary)) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    std::string word = line.substr(0, blank);
    // A variant such as "word(2)" is cut back to "word" to be looked up, and add numbers it
    // afresh.
    if (const std::size_t variant = word.find('('); variant != std::string::npos) word.resize(variant);
    if (wanted.count(word)) add(word, line.substr(blank + 1));
  }
  return std::make_unique<TSphinx>(decoder);
}

#else

std::unique_ptr<TRecogniser> MakeRecogniser(std::string& why) {
  why = "this build has no speech recogniser (pocketsphinx)";
  return nullptr;
}

#endif

}  // namespace voice
