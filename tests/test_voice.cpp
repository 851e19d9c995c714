// Spoken clearances: sentences to what they ask of the scope, the grammar that the
// recogniser is held to, and a sentence carried out as the very keys a player types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Session.h"
#include "game/Game.h"
#include "replay/ShiftLog.h"
#include "sim/Airplane.h"
#include "sim/Radar.h"
#include "voice/Activity.h"
#include "voice/Listener.h"
#include "voice/Recogniser.h"
#include "voice/Voice.h"
#include "support/Sessions.h"

using voice::TIntent;
using voice::TScope;
using voice::TScopeAircraft;

namespace {

TScope Fixture() {
  TScopeAircraft b;  // heading east at 3000 feet, level, no turn
  b.Letter = 'B';
  b.CallSign = "DL 377";
  b.Heading = 2;
  b.AltitudeFeet = 3000;
  b.Level = b.TargetLevel = 3;
  b.TargetHeading = 2;
  TScopeAircraft d;  // on the ground
  d.Letter = 'D';
  d.CallSign = "N 102";
  d.Airborne = false;
  TScopeAircraft f;  // below 1000 feet on its way in to land
  f.Letter = 'F';
  f.CallSign = "AF 561";
  f.Heading = 6;
  f.TargetHeading = 6;
  f.AltitudeFeet = 500;
  return {b, d, f};
}

TIntent Clear(char letter, voice::TLateral lateral, int heading, int level) {
  TIntent i;
  i.Letter = letter;
  i.Lateral = lateral;
  i.Heading = heading;
  i.Level = level;
  return i;
}

}  // namespace

TEST(Voice, SentencesToWhatTheyAsk) {
  using namespace voice;
  TIntent report;
  report.Kind = TIntent::kReport;
  report.Letter = 'B';
  TIntent disregard;
  disregard.Kind = TIntent::kDisregard;
  struct TRow {
    const char* said;
    bool ok;
    TIntent want;
  };
  const std::vector<TRow> rows = {
      {"bravo turn left heading two seven zero", true, Clear('B', latTurnLeft, 6, -1)},
      {"delta three seven seven turn right heading zero four five climb to four thousand feet", true,
       Clear('B', latTurnRight, 1, 4)},
      {"delta three seven seven descend to two thousand", true, Clear('B', latKeep, 0, 2)},
      // the present heading is "heading"; any other heading needs a turn
      {"bravo heading zero nine zero maintain three thousand", true, Clear('B', latHead, 2, 3)},
      {"bravo heading one three five", false, {}},
      {"bravo turn right heading zero nine zero", true, Clear('B', latTurnRight, 2, -1)},  // a full circle
      {"bravo hold left at vor cleared to land", true, Clear('B', latHoldLeft, 0, 0)},
      {"bravo say heading and altitude", true, report},
      {"DELTA  three seven seven   SAY heading and altitude", true, report},
      {"cancel", true, disregard},
      // the letter D and the airline Delta: the longer name wins
      {"delta climb to one thousand", true, Clear('D', latKeep, 0, 1)},
      {"november one zero two climb to five thousand feet", true, Clear('D', latKeep, 0, 5)},
      {"delta cleared to land", false, {}},                 // on the ground
      {"delta say heading and altitude", false, {}},        // on the ground
      {"foxtrot turn left heading one eight zero", false, {}},  // keeps landing below 1000 feet
      {"foxtrot turn left heading one eight zero climb to two thousand", true, Clear('F', latTurnLeft, 4, 2)},
      {"air france five six one heading two seven zero cleared to land", true, Clear('F', latHead, 6, 0)},
      {"charlie climb to four thousand", false, {}},        // not on the scope
      {"bravo", false, {}},
      {"bravo climb to six thousand", false, {}},
      {"bravo turn left heading two seven", false, {}},
      {"bravo climb to four thousand please", false, {}},
      {"", false, {}},
  };
  for (const TRow& row : rows) {
    TIntent got;
    const bool ok = Parse(row.said, Fixture(), got);
    EXPECT_EQ(ok, row.ok) << row.said;
    if (ok && row.ok) {
      EXPECT_EQ(got.Kind, row.want.Kind) << row.said;
      EXPECT_EQ(got.Letter, row.want.Letter) << row.said;
      EXPECT_EQ(got.Lateral, row.want.Lateral) << row.said;
      EXPECT_EQ(got.Level, row.want.Level) << row.said;
      if (got.Lateral != latKeep && got.Lateral != latHoldLeft && got.Lateral != latHoldRight) {
        EXPECT_EQ(got.Heading, row.want.Heading) << row.said;
      }
    }
  }
  // Too little confidence understands nothing, whatever the words.
  EXPECT_FALSE(Understand("bravo climb to four thousand", 0.2, Fixture()).Understood);
  EXPECT_TRUE(Understand("bravo climb to four thousand", 0.9, Fixture()).Understood);
}

TEST(Voice, SpokenForms) {
  EXPECT_EQ(voice::SpokenCallSign("DL 377"), "delta three seven seven");
  EXPECT_EQ(voice::SpokenCallSign("AF 102"), "air france one zero two");
  EXPECT_EQ(voice::SpokenCallSign("N 980"), "november nine eight zero");
  EXPECT_EQ(voice::SpokenCallSign("XX 1"), "");
  EXPECT_EQ(voice::SpokenHeading(0), "three six zero");
  EXPECT_EQ(voice::SpokenHeading(3), "one three five");
  EXPECT_EQ(voice::LetterWord('x'), "xray");
}

TEST(Voice, GrammarFollowsTheScope) {
  const TScope scope = Fixture();
  const std::string g = voice::Grammar(scope);
  EXPECT_EQ(g, voice::Grammar(Fixture()));
  EXPECT_NE(g.find("public <sentence>"), std::string::npos);
  EXPECT_NE(g.find("delta three seven seven"), std::string::npos);
  EXPECT_NE(g.find("heading zero nine zero"), std::string::npos);
  EXPECT_EQ(g.find("charlie"), std::string::npos);  // not on the scope
  // The verb is the clearance text's: B at 3000 feet climbs to 4000, keeps 3000.
  EXPECT_NE(g.find("climb to four thousand"), std::string::npos);
  EXPECT_NE(g.find("maintain three thousand"), std::string::npos);
  EXPECT_NE(g.find("descend to two thousand"), std::string::npos);
  // Every word the grammar holds is one the recogniser's dictionary is given.
  std::vector<std::string> known = voice::Words();
  std::string word;
  bool inRule = false;
  for (char c : g.substr(g.find("public"))) {
    if (c == '<') inRule = true;
    if (std::isalpha(static_cast<unsigned char>(c)) && !inRule) {
      word += c;
      continue;
    }
    if (c == '>') inRule = false;
    if (!word.empty() && word != "public") {
      EXPECT_NE(std::find(known.begin(), known.end(), word), known.end()) << word;
    }
    word.clear();
  }
  // A changed scope changes the grammar.
  TScope moved = scope;
  moved[0].Heading = 3;
  EXPECT_NE(voice::Grammar(moved), g);
}

namespace {

TSessionOptions Quiet() { return QuietOptions(5); }

// A Trainee shift with at least two aircraft airborne.
void ToShift(TSession& s) {
  ToTraineeShift(s, [&] {
    int airborne = 0;
    for (const auto& a : voice::ScopeOf(s.Game())) airborne += a.Airborne;
    return airborne >= 2;
  });
}

std::vector<std::string> LogOf(TSession& s) {
  return s.Log().Memo;
}

}  // namespace

// A sentence gives the same log and the same aircraft as the keys a player types for
// it, and the clearance read back is the one the sentence says.
TEST(Voice, SentenceIsThePlayersKeys) {
  struct TRow {
    std::string (*sentence)(const TScopeAircraft&);
    const char* keys;  // the arrows typed after the letter and the level's keys: l r
    const char* text;  // what the issued clearance says after the call sign
  };
  const std::vector<TRow> rows = {
      {[](const TScopeAircraft& a) { return voice::LetterWord(a.Letter) + " turn left heading " +
                                            voice::SpokenHeading((a.Heading + 6) % 8); },
       "ll", "Turn left->"},
      {[](const TScopeAircraft& a) { return voice::SpokenCallSign(a.CallSign) + " turn right heading " +
                                            voice::SpokenHeading((a.Heading + 1) % 8) + " climb to five thousand feet"; },
       "r", "5000 feet"},
      {[](const TScopeAircraft& a) { return voice::LetterWord(a.Letter) + " hold right at vor"; }, "rrrrrrrrr",
       "Hold Right at vor"},
      {[](const TScopeAircraft& a) { return voice::LetterWord(a.Letter) + " heading " + voice::SpokenHeading(a.Heading) +
                                            " descend to two thousand"; },
       "", "2000 feet"},
  };
  for (const TRow& row : rows) {
    TSession spoken(Quiet()), typed(Quiet());
    ToShift(spoken);
    ToShift(typed);
    const TScope scope = voice::ScopeOf(spoken.Game());
    ASSERT_EQ(scope, voice::ScopeOf(typed.Game()));
    const TScopeAircraft* a = nullptr;
    for (const auto& s : scope)
      if (s.Airborne && !a) a = &s;
    ASSERT_TRUE(a);
    const std::string said = row.sentence(*a);
    const voice::TUnderstood u = voice::Understand(said, 1.0, scope);
    ASSERT_TRUE(u.Understood) << said;
    EXPECT_TRUE(voice::Carry(spoken.Game(), u)) << said;

    // The player's keys for the same clearance; the level goes up or down from the
    // level in force by the count of u and d.
    typed.Char(a->Letter, false);
    TAirplane* plane = typed.Game().GetRadar()->Slot(a->Letter - 'A' + 1);
    const int start = plane->PendingLevel;
    const int toLevel = std::string(said).find("thousand") != std::string::npos
                            ? (said.find("five thousand") != std::string::npos ? 5 : 2)
                            : plane->TargetLevel;
    for (int l = start; l < toLevel; ++l) typed.Key(TKey::Up);
    for (int l = start; l > toLevel; --l) typed.Key(TKey::Down);
    for (const char* k = row.keys; *k; ++k) typed.Key(*k == 'l' ? TKey::Left : TKey::Right);
    typed.Key(TKey::Enter);

    EXPECT_EQ(LogOf(spoken), LogOf(typed)) << said;
    const TAirplane* heard = spoken.Game().GetRadar()->Slot(a->Letter - 'A' + 1);
    EXPECT_EQ(heard->TargetLevel, plane->TargetLevel) << said;
    EXPECT_EQ(heard->TargetHeading, plane->TargetHeading) << said;
    EXPECT_EQ(heard->TurnDirection, plane->TurnDirection) << said;
    EXPECT_EQ(heard->Holding, plane->Holding) << said;
    EXPECT_EQ(spoken.Game().GetRadar()->StatusLine, typed.Game().GetRadar()->StatusLine);
    if (row.text) {
      EXPECT_NE(typed.Game().GetRadar()->StatusLine.find(row.text), std::string::npos) << said;
    }
  }
}

// What cannot be carried out sends no key: the log stays as it was and the status
// line asks the controller to say it again.
TEST(Voice, NotUnderstoodChangesNothing) {
  TSession s(Quiet());
  ToShift(s);
  const TScope scope = voice::ScopeOf(s.Game());
  const std::vector<std::string> before = LogOf(s);
  for (const voice::TUnderstood& u :
       {voice::Understand("", 1.0, scope), voice::Understand("zulu climb to two thousand", 1.0, scope),
        voice::Understand(voice::LetterWord(scope[0].Letter) + " climb to two thousand", 0.1, scope)}) {
    EXPECT_FALSE(voice::Carry(s.Game(), u)) << u.Heard;
    EXPECT_EQ(LogOf(s), before) << u.Heard;
    EXPECT_EQ(s.Game().GetRadar()->StatusLine, voice::SayAgain) << u.Heard;
  }
  // A disregard with nothing selected must not open the pause screen.
  EXPECT_FALSE(voice::Carry(s.Game(), voice::Understand("disregard", 1.0, scope)));
  EXPECT_EQ(s.Game().State(), gsShift);
}

// A session made without voice (the fuzzers' harnesses) makes no recogniser when
// voice is asked for: it stays off and says why.
TEST(Voice, SessionWithoutVoiceLoadsNoModel) {
  TSessionOptions o = Quiet();
  o.Voice = false;
  TSession s(o);
  ToShift(s);
  EXPECT_FALSE(s.SetVoiceOn(true));
  ASSERT_NE(s.Voice(), nullptr);
  EXPECT_FALSE(s.Voice()->On());
  EXPECT_EQ(s.Voice()->Why(), "not in this run");
  EXPECT_TRUE(s.Game().TalkKey.empty());
}

// A microphone that fails after voice came on (the window's capture device) takes
// the talk key back from the game: its help and its training stop offering speech.
TEST(Voice, AMicrophoneThatFailsTakesTheTalkKeyBack) {
  TSession s(Quiet());
  ToShift(s);
  if (!s.SetVoiceOn(true)) GTEST_SKIP() << "no recogniser: " << s.Voice()->Why();
  EXPECT_EQ(s.Game().TalkKey, s.TalkKeyName);
  s.VoiceUnavailable("no microphone");
  EXPECT_FALSE(s.Voice()->On());
  EXPECT_TRUE(s.Game().TalkKey.empty());
}

namespace {

// A recogniser that hears what the test tells it, once the test lets it finish.
class TScriptedRecogniser : public voice::TRecogniser {
 public:
  TScriptedRecogniser(std::string words, std::mutex& gate) : words_(std::move(words)), gate_(gate) {}
  bool SetGrammar(const std::string& jsgf) override {
    grammars_++;
    return !jsgf.empty();
  }
  void BeginUtterance() override { samples_ = 0; }
  void Feed(const std::int16_t*, std::size_t count) override { samples_ += count; }
  voice::THeard EndUtterance() override {
    std::lock_guard<std::mutex> wait(gate_);
    return {samples_ ? words_ : "", 1.0};
  }
  std::string Error() const override { return ""; }
  int grammars_ = 0;

 private:
  std::string words_;
  std::mutex& gate_;
  std::size_t samples_ = 0;
};

}  // namespace

// The recogniser decodes on its own thread: the game is not kept waiting for it, and
// what it heard acts only when the session hands it over, before a tick.
TEST(Voice, HeardBetweenTicksNeverWaitedFor) {
  TSession s(Quiet());
  ToShift(s);
  char letter = 0;
  for (const TScopeAircraft& a : voice::ScopeOf(s.Game()))
    if (a.Airborne && !letter) letter = a.Letter;
  const std::string said = voice::LetterWord(letter) + " say heading and altitude";
  std::mutex gate;
  std::unique_lock<std::mutex> closed(gate);
  auto recogniser = std::make_unique<TScriptedRecogniser>(said, gate);
  TScriptedRecogniser* r = recogniser.get();
  voice::TListener listener(std::move(recogniser), "");
  ASSERT_TRUE(listener.SetOn(true));
  const std::vector<std::int16_t> frames(1600, 100);
  listener.Press(s.Game());
  listener.Feed(frames.data(), frames.size());
  listener.Release();
  // Still decoding: nothing to hand over, and nothing waits.
  EXPECT_FALSE(listener.Deliver(s.Game()));
  const std::size_t before = LogOf(s).size();
  closed.unlock();
  listener.Wait();
  EXPECT_TRUE(listener.Deliver(s.Game()));
  EXPECT_TRUE(listener.Understood());
  EXPECT_EQ(listener.Heard(), said);
  ASSERT_EQ(LogOf(s).size(), before + 1);
  EXPECT_NE(LogOf(s).back().find(std::string("say ") + letter), std::string::npos);
  // The same scope again: the grammar is not rebuilt.
  listener.Press(s.Game());
  listener.Release();
  listener.Wait();
  EXPECT_EQ(r->grammars_, 1);
  // Nothing fed is nothing heard.
  EXPECT_TRUE(listener.Deliver(s.Game()));
  EXPECT_FALSE(listener.Understood());
  EXPECT_EQ(s.Game().GetRadar()->StatusLine, voice::SayAgain);
}

namespace {

// What an open microphone's voice activity made of the frames: each sentence's frames.
struct TSentences : voice::TVoiceActivity::TSink {
  std::vector<std::vector<std::int16_t>> Said;
  bool Open = false;
  void Start() override {
    EXPECT_FALSE(Open);
    Open = true;
    Said.emplace_back();
  }
  void Frames(const std::int16_t* p, std::size_t n) override {
    ASSERT_TRUE(Open);
    Said.back().insert(Said.back().end(), p, p + n);
  }
  void End() override {
    EXPECT_TRUE(Open);
    Open = false;
  }
};

// A second's worth of samples at 16 kHz: silence, faint hiss or a voice-loud tone.
void Append(std::vector<std::int16_t>& to, double seconds, int amplitude) {
  const std::size_t n = std::size_t(seconds * voice::SampleRate);
  for (std::size_t i = 0; i < n; ++i) to.push_back(std::int16_t(amplitude * ((to.size() % 16) < 8 ? 1 : -1)));
}

}  // namespace

// A sentence starts after 100 ms of voice and keeps the 300 ms before its start; it
// ends after 700 ms of quiet, so a shorter pause within it stays inside; faint noise
// and a click start none. However the frames are cut, the sentence is the same.
TEST(Voice, OpenMicrophoneCutsSentencesWhereTheVoiceIs) {
  std::vector<std::int16_t> audio;
  Append(audio, 1.0, 0);
  Append(audio, 0.5, 500);   // below the level
  Append(audio, 0.05, 3000); // a click
  Append(audio, 0.5, 0);
  const std::size_t voiceAt = audio.size();
  Append(audio, 0.6, 3000);
  Append(audio, 0.4, 0);     // a pause between words
  Append(audio, 0.6, 3000);
  const std::size_t voiceEnd = audio.size();
  Append(audio, 1.5, 0);
  const std::size_t startedAt = voiceAt + voice::SampleRate / 10;
  const std::size_t endedAt = voiceEnd + voice::SampleRate * 7 / 10;
  const std::vector<std::int16_t> sentence(audio.begin() + long(startedAt - voice::SampleRate * 3 / 10),
                                           audio.begin() + long(endedAt));
  for (const std::size_t cut : {std::size_t(1024), std::size_t(37), audio.size()}) {
    SCOPED_TRACE(cut);
    voice::TVoiceActivity activity;
    TSentences sink;
    for (std::size_t at = 0; at < audio.size(); at += cut)
      activity.Feed(audio.data() + at, std::min(cut, audio.size() - at), sink);
    EXPECT_FALSE(sink.Open);
    ASSERT_EQ(sink.Said.size(), 1u);
    EXPECT_TRUE(sink.Said[0] == sentence) << sink.Said[0].size() << " samples, not " << sentence.size();
  }
}
