/*
 * Checks how radio texts become spoken phrases and how phrase and effect players start, cut off
 * and free their sounds. A text is split into words, the recordings of those words are joined into
 * one wave held in the player's Tag, and the wave goes to the installed audio backend. The backend
 * queues the end of a playback, and the player takes notice only when events are handed out, which
 * is when the phrase is freed. The tests drive this with a hand-operated backend, the silent one,
 * and one that ends sounds from its own thread. The backend and the wait hook are shared by the
 * whole process, so tests put them back once their TSnd is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Assets.h"
#include "platform/AudioPlayer.h"
#include "platform/silent/SilentAudio.h"
#include "sound/RadioSound.h"
#include "platform/DataFiles.h"

namespace {

using Words = std::vector<std::string>;

// A backend the test drives by hand: playbacks end only when the test says so (or
// when stopped), and every start is kept with the address of the wave it was given.
class TFakeBackend : public TAudioBackend {
 public:
  // Wave is kept only as an identity to compare: the phrase behind it may be freed long before the
  // test looks at the run, so it must not be dereferenced.
  struct TRun {
    int Channel;
    uint64_t Playback;
    const TWave* Wave;
    std::string Player;
    Words Played;
  };

  // The two failure switches are tested before anything changes, so a refused start neither cuts
  // off the channel's current playback nor appears in Runs. A start that succeeds first stops the
  // channel, which queues the old playback's end under the old number.
  bool Start(int channel, uint64_t playback, const TWave& wave, const TPlaybackInfo& info) override {
    if (FailStarts) return false;
    if (ThrowOnStart) throw std::runtime_error("device busy");
    Stop(channel);
    Runs.push_back({channel, playback, &wave, info.Player, info.Words});
    Playing[channel] = playback;
    return true;
  }
  // Stopping an idle channel does nothing, so a playback's end is queued at most once from here.
  // With ReportEnds off the playback is forgotten without a word, like a device that loses its
  // notifications.
  void Stop(int channel) override {
    auto it = Playing.find(channel);
    if (it == Playing.end()) return;
    if (ReportEnds) QueueAudioPlaybackEnd(channel, it->second);
    Playing.erase(it);
  }
  // The playback on the channel runs out; its end is queued, not yet handed out.
  void RunOut(int channel) { Stop(channel); }
  // Counts accepted starts only, since a failed or throwing start leaves no run.
  std::size_t StartsOf(const std::string& player) const {
    return std::size_t(std::count_if(Runs.begin(), Runs.end(), [&](const TRun& r) { return r.Player == player; }));
  }

  std::vector<TRun> Runs;
  // Maps a busy channel to the number of its current playback, the number its end must be reported
  // with.
  std::map<int, uint64_t> Playing;
  bool FailStarts = false;
  bool ThrowOnStart = false;
  bool ReportEnds = true;
};

std::string SourceAssets() { return TARMIVO_SOURCE_ASSETS; }

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<TFakeBackend>();
    // The raw pointer is taken before ownership moves away, and it stays usable only until
    // TearDown replaces the backend.
    fake = backend.get();
    SetAudioBackend(std::move(backend));
    snd = std::make_unique<TSnd>(SourceAssets());
    // Keep what each phrase player frees, in order, as the deactivation sees it.
    for (TStockAudioPlayer* p : {&snd->Voice, &snd->VoiceTick}) {
      // The handler is copied by value before the member is overwritten, so the wrapper can still
      // call it. The Tag's address is noted first, because the Tag is empty once the deactivation
      // is over.
      auto original = p->OnDeactivate;
      p->OnDeactivate = [this, original](TStockAudioPlayer& sender) {
        freed[sender.Name()].push_back(sender.Tag.get());
        original(sender);
      };
    }
  }
  // The order matters. The hook goes first because it may refer to locals of a test that has
  // already returned, then the players go while their backend still exists, and last any ends
  // still queued are handed out so that none is left for the next test.
  void TearDown() override {
    SetAudioWaitHook({});
    snd.reset();
    SetAudioBackend(nullptr);
    DeliverAudioEvents();
  }
  // The waves the fake backend was given for one player, in order.
  std::vector<const TWave*> WavesStarted(const std::string& player) const {
    std::vector<const TWave*> out;
    for (const auto& r : fake->Runs)
      if (r.Player == player) out.push_back(r.Wave);
    return out;
  }

  TFakeBackend* fake = nullptr;
  std::unique_ptr<TSnd> snd;
  // Addresses by player name, in the order of freeing. They are compared with the started waves
  // and never followed.
  std::map<std::string, std::vector<const TWave*>> freed;
};

}  // namespace

TEST(PhraseBuilder, SpeaksTheWordsInTheOrderOfTheText) {
  struct Case {
    const char* controller;
    const char* pilot;
    Words expected;
  };
  // Each phrase opens with a single "empty", even when the controller says nothing, and the
  // pilot's words come from a second list of recordings. "5000 FEET" becomes "five" and
  // "thousandfeet", while a number without that ending is spelled digit by digit. The pilot's "AT
  // VOR" is the one word "satvor", yet "at 3000 feet" begins with plain "sat", so the longer token
  // has to win where both fit.
  const std::vector<Case> cases = {
      {"DL 123 Turn left->270 climb->5000 feet", "Roger",
       {"empty", "delta", "one", "two", "three", "turnleft", "two", "seven", "zero", "climbto", "five",
        "thousandfeet", "roger"}},
      {"AM 705 Hold Right at vor cleared to land", "Roger",
       {"empty", "american", "seven", "zero", "five", "hold", "right", "at", "vor", "cleared", "roger"}},
      {"UN 412 say heading and altitude ", "This is UN 412 heading 090 at 3000 feet",
       {"empty", "United", "four", "one", "two", "say", "SThisIs", "sunited", "sfour", "sone", "stwo", "sheading",
        "szero", "snine", "szero", "sat", "sthree", "sthousandfeet"}},
      {"", "This is N 318 emergency 4 minutes of fuel",
       {"empty", "SThisIs", "november", "sthree", "sone", "seight", "semergency", "sfour", "sminutesfuel"}},
      {"DL 5000 FEET", "", {"empty", "delta", "five", "thousandfeet"}},
      {"HOLD LEFT AT VOR", "HOLDING LEFT AT VOR", {"empty", "hold", "left", "at", "vor", "sholding", "sleft", "satvor"}},
      {"HEAD 360 AT 4000 FEET", "", {"empty", "head", "three", "six", "zero", "at", "four", "thousandfeet"}},
      {"AF 9 descend->1000 feet turn right->045", "Descending to 1000 feet turning right to 045",
       {"empty", "AirFrance", "nine", "descendto", "one", "thousandfeet", "turnright", "zero", "four", "five",
        "sdescendingto", "sone", "sthousandfeet", "sturningright", "szero", "sfour", "sfive"}},
      {"", "AM 8 climbing to 2000 feet turning left to 180 holding right cleared for landing",
       {"empty", "samerican", "seight", "sclimbingto", "stwo", "sthousandfeet", "sturningleftto", "sone", "seight",
        "szero", "sholding", "sright", "sclearedforlanding"}},
      {"", "DL 7 AF 6", {"empty", "SDelta", "sseven", "AirFrance", "ssix"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TSnd::PhraseWords(c.controller, c.pilot), c.expected) << c.controller << " | " << c.pilot;
  }
}

TEST(PhraseBuilder, MixedCaseAndBlanksReadLikeUpperCase) {
  EXPECT_EQ(TSnd::PhraseWords("Turn left->", ""), TSnd::PhraseWords("TURN LEFT->", ""));
  // Blanks and tabs separate tokens and leave no word behind, wherever they stand and however many
  // there are.
  EXPECT_EQ(TSnd::PhraseWords("  dl\t12  ", "  roger "), (Words{"empty", "delta", "one", "two", "roger"}));
}

TEST(PhraseBuilder, DropsCharactersThatBeginNoToken) {
  struct Case {
    const char* controller;
    const char* pilot;
    Words expected;
  };
  // Reading goes on at the very next character after a dropped one: in "XAT" the X is lost and AT
  // is still found. "5000 FEE" misses the full thousands token, so its zeros are spoken one by
  // one. The accented letter is two bytes in UTF-8, and both must be dropped without disturbing
  // the digit after them.
  const std::vector<Case> cases = {
      {"DL 12x3", "", {"empty", "delta", "one", "two", "three"}},
      {"HELLO 5", "", {"empty", "five"}},  // H, E, L, L, O begin no token
      {"XAT", "", {"empty", "at"}},
      {"5000 FEE", "", {"empty", "five", "zero", "zero", "zero"}},
      {"", "ROGER!! 7", {"empty", "roger", "sseven"}},
      {"\xC3\xA9 1", "", {"empty", "one"}},
      {"???", "---", {"empty"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TSnd::PhraseWords(c.controller, c.pilot), c.expected) << c.controller << " | " << c.pilot;
  }
}

TEST(PhraseBuilder, EveryWordButEmptyHasExactlyOneToken) {
  struct List {
    const std::vector<TSndToken>& tokens;
    const std::vector<std::string>& items;
  };
  for (const List& list : {List{TSnd::ControllerTokens(), TSnd::ControllerItemNames()},
                           List{TSnd::PilotTokens(), TSnd::PilotItemNames()}}) {
    // A multiset keeps duplicates, so two tokens pointing at one word give a count of 2 instead of
    // passing unnoticed.
    std::multiset<int> indexes;
    for (const TSndToken& t : list.tokens) indexes.insert(t.Index);
    for (int i = 0; i < int(list.items.size()); ++i) {
      EXPECT_EQ(indexes.count(i), i == 0 ? 0u : 1u) << "item " << list.items[std::size_t(i)];
    }
    // Catches a token whose index lies outside the item list, which the loop over the items cannot
    // see.
    EXPECT_EQ(indexes.size(), list.items.size() - 1);
  }
  // The loop takes its lengths from the lists themselves, so a word lost together with its token
  // would pass there; the fixed counts catch it.
  EXPECT_EQ(TSnd::ControllerItemNames().size(), 29u);
  EXPECT_EQ(TSnd::PilotItemNames().size(), 32u);
}

TEST_F(SoundTest, APhraseIsTheRecordingsOfItsWordsOneAfterAnother) {
  snd->SpeakVoice("DL 5000 FEET", "Roger");
  ASSERT_EQ(fake->Runs.size(), 1u);
  const auto& run = fake->Runs[0];
  EXPECT_EQ(run.Player, "Voice");
  EXPECT_EQ(run.Played, (Words{"empty", "delta", "five", "thousandfeet", "roger"}));
  std::vector<uint8_t> expected;
  // The expected phrase is put together by hand, byte for byte, with nothing between the
  // recordings. The controller's four words come from the first collection and the pilot's "roger"
  // from the second.
  for (const char* name : {"empty", "delta", "five", "thousandfeet"}) {
    const auto& s = snd->WaveCollection1.Item(std::size_t(snd->WaveCollection1.IndexOf(name))).Wave.Samples();
    expected.insert(expected.end(), s.begin(), s.end());
  }
  const auto& roger = snd->WaveCollection2.Item(25).Wave.Samples();
  expected.insert(expected.end(), roger.begin(), roger.end());
  ASSERT_NE(snd->Voice.Tag, nullptr);
  // The backend must be given the very wave the Tag owns, since the Tag is what keeps the samples
  // alive while they sound.
  EXPECT_EQ(run.Wave, snd->Voice.Tag.get());
  EXPECT_EQ(snd->Voice.Tag->Samples(), expected);
  // Without this, recordings that failed to load would make two empty sample lists compare equal.
  EXPECT_GT(expected.size(), 0u);
}

TEST_F(SoundTest, ANewPhraseCutsOffTheOldOneAndFreesItOnce) {
  snd->SpeakVoice("DL 1", "Roger");
  const TWave* first = snd->Voice.Tag.get();
  snd->SpeakVoice("AM 2", "Roger");
  // The first phrase is already freed here although no events were pumped: the second SpeakVoice
  // waits for the old playback to end before it starts its own.
  ASSERT_EQ(freed["Voice"], (std::vector<const TWave*>{first}));
  EXPECT_TRUE(snd->Voice.Playing());
  ASSERT_EQ(fake->StartsOf("Voice"), 2u);
  EXPECT_EQ(snd->Voice.Tag.get(), fake->Runs[1].Wave);

  fake->RunOut(snd->Voice.Channel());
  PumpAudioEvents();
  EXPECT_EQ(freed["Voice"], WavesStarted("Voice"));
  EXPECT_EQ(snd->Voice.Tag, nullptr);
  EXPECT_FALSE(snd->Voice.Playing());
  // Another round of events finds nothing left to end, so the count of freed phrases stays at two.
  PumpAudioEvents();
  EXPECT_EQ(freed["Voice"].size(), 2u);
}

// The end of a playback may be reported before the game's next turn hands it out.
// A phrase started in between must not be freed by that older end.
TEST_F(SoundTest, ALateEndFreesOnlyThePhraseOfItsOwnPlayback) {
  const int channel = snd->Voice.Channel();
  snd->SpeakVoice("DL 1", "");
  const uint64_t firstPlayback = fake->Runs[0].Playback;
  fake->RunOut(channel);  // queued, not delivered
  // The backend has finished, but the player still counts as playing, because its state changes
  // only when the queued end is delivered.
  EXPECT_TRUE(snd->Voice.Playing());

  snd->SpeakVoice("AM 2", "");
  ASSERT_EQ(fake->Runs.size(), 2u);
  EXPECT_EQ(freed["Voice"], (std::vector<const TWave*>{fake->Runs[0].Wave}));
  const TWave* second = snd->Voice.Tag.get();
  EXPECT_EQ(second, fake->Runs[1].Wave);

  // A device that reports the old playback once more changes nothing.
  QueueAudioPlaybackEnd(channel, firstPlayback);
  // The repeated end names the right channel but the first playback's number. Matching by channel
  // alone would free the second phrase while it is still sounding.
  PumpAudioEvents();
  EXPECT_EQ(snd->Voice.Tag.get(), second);
  EXPECT_TRUE(snd->Voice.Playing());
  EXPECT_EQ(freed["Voice"].size(), 1u);
}

TEST_F(SoundTest, BothTextsEmptyOnlyCutsOffThePhrase) {
  snd->SpeakVoice("DL 1", "Roger");
  snd->SpeakVoice("", "");
  EXPECT_EQ(fake->StartsOf("Voice"), 1u);
  EXPECT_EQ(freed["Voice"], WavesStarted("Voice"));
  EXPECT_EQ(snd->Voice.Tag, nullptr);
  EXPECT_FALSE(snd->Voice.Playing());
  EXPECT_EQ(snd->VoiceBusyCount(), 0);
}

TEST_F(SoundTest, TheTwoPhrasePlayersSoundSideBySide) {
  snd->SpeakVoice("UN 412 say heading and altitude ", "This is UN 412 heading 090 at 3000 feet");
  snd->SpeakVoiceTick("", "This is N 318 emergency 4 minutes of fuel");
  // This third request has to cut off the first phrase on Voice, which gives one freed phrase
  // there and none on VoiceTick.
  snd->SpeakVoice("DL 1", "Roger");
  EXPECT_TRUE(snd->Voice.Playing());
  EXPECT_TRUE(snd->VoiceTick.Playing());
  EXPECT_NE(snd->Voice.Channel(), snd->VoiceTick.Channel());
  EXPECT_EQ(fake->StartsOf("VoiceTick"), 1u);
  EXPECT_TRUE(freed["VoiceTick"].empty());
  EXPECT_EQ(freed["Voice"].size(), 1u);
  ASSERT_NE(snd->VoiceTick.Tag, nullptr);
  EXPECT_EQ(snd->VoiceTick.Tag.get(), WavesStarted("VoiceTick")[0]);
}

TEST_F(SoundTest, AnEffectCutsOffOnlyItself) {
  snd->SpeakVoice("DL 1", "");
  snd->PlayDong();
  snd->PlayWarnLong();
  // The fake never ends a sound by itself, so the first Dong is still running here and the second
  // has to cut it off. The same goes for the two ticks.
  snd->PlayDong();
  snd->PlayTick();
  snd->PlayTick();
  EXPECT_EQ(fake->StartsOf("Dong"), 2u);
  EXPECT_EQ(fake->StartsOf("Tick"), 2u);
  EXPECT_TRUE(snd->Voice.Playing());
  EXPECT_TRUE(snd->WarnLong.Playing());
  EXPECT_TRUE(freed["Voice"].empty());
  EXPECT_TRUE(snd->DongReady());
}

TEST_F(SoundTest, ANestedRequestDuringTheWaitIsDropped) {
  // Both players are made busy first; otherwise the later requests would have nothing to wait for
  // and the hook would not run.
  snd->PlayWarnLong();
  snd->SpeakVoice("DL 1", "");
  // The hook stands in for an event dispatched during the wait; it never nests
  // itself, so that a missing guard shows as a failure rather than a deep recursion.
  int rounds = 0;
  bool inHook = false;
  SetAudioWaitHook([&] {
    if (inHook) return;
    inHook = true;
    ++rounds;
    // The number of runs is taken inside the hook, so the check covers just the nested call and
    // not the outer one, which starts its sound after the wait.
    const std::size_t before = fake->Runs.size();
    EXPECT_FALSE(snd->WarnLongReady());
    snd->PlayWarnLong();
    EXPECT_EQ(fake->Runs.size(), before);
    inHook = false;
  });
  snd->PlayWarnLong();
  EXPECT_GE(rounds, 1);
  EXPECT_EQ(fake->StartsOf("WarnLong"), 2u);
  EXPECT_TRUE(snd->WarnLongReady());

  // The same check for phrases, whose guard is a counter: it stands at 1 while the outer request
  // waits, and "AM 9" has to be dropped.
  rounds = 0;
  SetAudioWaitHook([&] {
    if (inHook) return;
    inHook = true;
    ++rounds;
    EXPECT_EQ(snd->VoiceBusyCount(), 1);
    snd->SpeakVoice("AM 9", "");
    inHook = false;
  });
  snd->SpeakVoice("UN 2", "");
  SetAudioWaitHook({});
  EXPECT_GE(rounds, 1);
  ASSERT_EQ(fake->StartsOf("Voice"), 2u);
  EXPECT_EQ(WavesStarted("Voice").back(), snd->Voice.Tag.get());
  // The last start is the outer "UN 2", so the nested phrase was neither played in its place nor
  // kept for later.
  EXPECT_EQ(fake->Runs.back().Played, (Words{"empty", "United", "two"}));
  EXPECT_EQ(snd->VoiceBusyCount(), 0);
}

TEST_F(SoundTest, GuardsAreRestoredWhenTheOperationFails) {
  snd->SpeakVoice("DL 1", "");
  snd->PlayWarnShort();
  // The exception leaves from the middle of the wait, after the guard was taken and before the new
  // sound was started. A guard left behind would make the player ignore its later requests.
  SetAudioWaitHook([] { throw std::runtime_error("failure"); });
  EXPECT_THROW(snd->SpeakVoice("AM 2", ""), std::runtime_error);
  EXPECT_THROW(snd->PlayWarnShort(), std::runtime_error);
  SetAudioWaitHook({});
  EXPECT_EQ(snd->VoiceBusyCount(), 0);
  EXPECT_TRUE(snd->WarnShortReady());
  snd->SpeakVoice("AM 2", "");
  snd->PlayWarnShort();
  // Two starts each, the one before the failure and the one after it: the failed requests started
  // nothing.
  EXPECT_EQ(fake->StartsOf("Voice"), 2u);
  EXPECT_EQ(fake->StartsOf("WarnShort"), 2u);
  // The first phrase is freed once, although both the failed request and the later one tried to
  // cut it off.
  EXPECT_EQ(freed["Voice"].size(), 1u);
}

TEST_F(SoundTest, DeviceErrorsAreSwallowedAndThePhraseStillFreed) {
  std::vector<std::string> errors;
  for (TStockAudioPlayer* p : {&snd->Voice, &snd->Dong}) {
    p->OnError = [&](TStockAudioPlayer& sender, const std::string& m) { errors.push_back(sender.Name() + ": " + m); };
  }
  // Both ways a device can refuse are tried, an exception for the phrase and a false return for
  // the effect. Each must reach OnError rather than the caller.
  fake->ThrowOnStart = true;
  snd->SpeakVoice("DL 1", "");
  fake->ThrowOnStart = false;
  fake->FailStarts = true;
  snd->PlayDong();
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Voice: device busy");
  // A phrase that failed to start is not freed on the spot. It stays in the Tag until the next
  // round of events deactivates the player.
  EXPECT_NE(snd->Voice.Tag, nullptr);
  PumpAudioEvents();
  EXPECT_EQ(snd->Voice.Tag, nullptr);
  EXPECT_EQ(freed["Voice"].size(), 1u);
  EXPECT_FALSE(snd->Voice.Playing());
  EXPECT_FALSE(snd->Dong.Playing());
}

TEST_F(SoundTest, ADeviceThatNeverReportsAnEndDoesNotHangTheGame) {
  // Stop now drops the playback without queueing its end, so the wait inside the second SpeakVoice
  // has to give up by itself. The first phrase must still be freed then.
  fake->ReportEnds = false;
  snd->SpeakVoice("DL 1", "");
  const auto start = std::chrono::steady_clock::now();
  snd->SpeakVoice("AM 2", "");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_EQ(freed["Voice"], (std::vector<const TWave*>{WavesStarted("Voice")[0]}));
  EXPECT_EQ(snd->Voice.Tag.get(), WavesStarted("Voice")[1]);
}

TEST(SoundAssets, MissingRecordingsPlayAsSilence) {
  auto* headless = &InstallSilentAudio();
  {
    // The inner block destroys the players before the backend is taken away below.
    TSnd silent(::testing::TempDir() + "no-such-folder");
    silent.SpeakVoice("DL 1", "Roger");
    silent.PlayDong();
    const auto started = headless->TakeStartedSounds();
    ASSERT_EQ(started.size(), 2u);
    // The words are recorded even though no samples were found, so a log of what was said does not
    // depend on the recordings.
    EXPECT_EQ(started[0].Words, (Words{"empty", "delta", "one", "roger"}));
    EXPECT_EQ(started[0].Samples, 0u);
    EXPECT_EQ(started[1].Player, "Dong");
    // A playback of no samples is over after a single round of events.
    PumpAudioEvents();
    EXPECT_FALSE(silent.Voice.Playing());
    EXPECT_EQ(silent.Voice.Tag, nullptr);
  }
  SetAudioBackend(nullptr);
}

// A front end may show its first picture before the recordings are read: what is
// asked for meanwhile starts as silence and ends at once, and from the reading on
// the same calls sound.
TEST(SoundAssets, RecordingsReadLaterAreSilentUntilReadThenPlay) {
  auto* headless = &InstallSilentAudio();
  {
    TSnd snd(SourceAssets(), TReadRecordings::Later);
    EXPECT_FALSE(snd.RecordingsRead());
    snd.SpeakVoice("DL 1", "Roger");
    snd.PlayDong();
    auto started = headless->TakeStartedSounds();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].Words, (Words{"empty", "delta", "one", "roger"}));
    EXPECT_EQ(started[0].Samples, 0u);
    EXPECT_EQ(started[1].Samples, 0u);
    PumpAudioEvents();
    EXPECT_FALSE(snd.Voice.Playing());
    EXPECT_EQ(snd.Voice.Tag, nullptr);

    snd.ReadRecordings();
    snd.ReadRecordings();  // a second call reads nothing again
    EXPECT_TRUE(snd.RecordingsRead());
    snd.SpeakVoice("DL 1", "Roger");
    snd.PlayDong();
    started = headless->TakeStartedSounds();
    ASSERT_EQ(started.size(), 2u);
    // A second TSnd that reads its recordings at once gives the lengths to compare with. The
    // started sounds were taken before it speaks, so its own phrase is not among them.
    TSnd now(SourceAssets());
    now.SpeakVoice("DL 1", "Roger");
    EXPECT_EQ(started[0].Samples, now.Voice.Tag->Length());
    EXPECT_GT(started[0].Samples, 0u);
    EXPECT_EQ(started[1].Samples, now.Dong.Stock.Length());
    EXPECT_TRUE(snd.Voice.Playing());
  }
  SetAudioBackend(nullptr);
  DeliverAudioEvents();
}

TEST(SoundAssets, ADamagedRecordingStaysSilentAndTheRestPlays) {
  const std::string folder = ::testing::TempDir() + "tarmivo-damaged-sounds";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/sounds/controller");
  Platform::SaveWave(folder + "/sounds/controller/one.wav", TWave({128, 130, 126}));
  // The header claims the largest possible size and the file stops after 16 bytes, so a loader
  // that believed the size would read or allocate far too much.
  if (std::FILE* f = std::fopen((folder + "/sounds/controller/delta.wav").c_str(), "wb")) {
    std::fputs("RIFF\xff\xff\xff\xffWAVEfmt ", f);
    std::fclose(f);
  }
  auto* headless = &InstallSilentAudio();
  {
    TSnd snd(folder);
    EXPECT_EQ(snd.WaveCollection1.Item(15).Wave.Length(), 0u);  // delta
    EXPECT_EQ(snd.WaveCollection1.Item(1).Wave.Length(), 3u);   // one
    snd.SpeakVoice("DL 1", "");
    const auto started = headless->TakeStartedSounds();
    ASSERT_EQ(started.size(), 1u);
    // "empty" has no file in this folder and "delta" is damaged, so the phrase holds 0 + 0 + 3
    // samples, those of "one".
    EXPECT_EQ(started[0].Samples, 3u);
  }
  SetAudioBackend(nullptr);
  std::filesystem::remove_all(folder);
}

TEST(SoundAssets, EveryRecordingIsThereInTheGameFormat) {
  const std::string folder = SourceAssets();
  std::size_t total = 0;
  auto check = [&](const std::string& file) {
    TWave w;
    std::string error;
    EXPECT_TRUE(Platform::LoadWave(folder + "/" + file, w, &error)) << file << ": " << error;
    EXPECT_GT(w.Length(), 0u) << file;
    total += w.Length();
  };
  for (const auto& name : TSnd::ControllerItemNames()) check(TSnd::ControllerFile(name));
  for (const auto& name : TSnd::PilotItemNames()) check(TSnd::PilotFile(name));
  for (const auto& name : TSnd::EffectNames()) check(TSnd::EffectFile(name));
  // Keeps the whole set of recordings below 4 MiB, counted in samples of one byte each.
  EXPECT_LT(total, 4u * 1024u * 1024u);
  // The two voices say the same words differently.
  TSnd snd(folder);
  EXPECT_NE(snd.WaveCollection1.Item(15).Wave.Samples(), snd.WaveCollection2.Item(20).Wave.Samples());
}

TEST(SoundAssets, TheAssetFolderIsFoundFromTheBuildTree) {
  const std::string folder = Platform::FindAssetFolder();
  ASSERT_FALSE(folder.empty());
  TWave w;
  EXPECT_TRUE(Platform::LoadWave(folder + "/" + TSnd::EffectFile("WaveTick"), w));
}

// Runs on the silent backend, where a playback's length is counted in rounds of PumpAudioEvents
// instead of real time, so the results do not depend on the machine's speed.
class HeadlessSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless = &InstallSilentAudio();
    snd = std::make_unique<TSnd>(SourceAssets());
  }
  void TearDown() override {
    snd.reset();
    SetAudioBackend(nullptr);
    DeliverAudioEvents();
  }
  TSilentAudioBackend* headless = nullptr;
  std::unique_ptr<TSnd> snd;
};

TEST_F(HeadlessSoundTest, RecordsWhatWasStartedInOrder) {
  snd->PlayTickBeginEnd();
  snd->SpeakVoice("AM 705 Hold Right at vor cleared to land", "Roger");
  snd->PlayWarnShort();
  snd->SpeakVoiceTick("", "This is N 318 emergency 4 minutes of fuel");
  const auto started = TakeStartedSounds();
  ASSERT_EQ(started.size(), 4u);
  EXPECT_EQ(started[0].Player, "TickBeginEnd");
  EXPECT_TRUE(started[0].Words.empty());
  EXPECT_EQ(started[1].Player, "Voice");
  EXPECT_EQ(started[1].Words, TSnd::PhraseWords("AM 705 Hold Right at vor cleared to land", "Roger"));
  EXPECT_EQ(started[1].Samples, snd->Voice.Tag->Length());
  EXPECT_EQ(started[2].Player, "WarnShort");
  EXPECT_EQ(started[3].Player, "VoiceTick");
  // Taking the list also empties it, so a second call returns only what was started since.
  EXPECT_TRUE(TakeStartedSounds().empty());
}

TEST_F(HeadlessSoundTest, APlaybackLastsItsDurationInTurns) {
  snd->SpeakVoice("DL 1", "Roger");
  const std::size_t samples = snd->Voice.Tag->Length();
  // A turn covers 4410 samples and a started turn counts whole: 4410 samples take 1 turn, 4411
  // take 2. The phrase has to play through all turns but the last, and the assertion below makes
  // sure the loop runs at least once.
  const std::size_t turns = (samples + 4409) / 4410;
  ASSERT_GT(turns, 1u);
  for (std::size_t i = 1; i < turns; ++i) {
    PumpAudioEvents();
    ASSERT_TRUE(snd->Voice.Playing()) << "turn " << i;
  }
  PumpAudioEvents();
  EXPECT_FALSE(snd->Voice.Playing());
  EXPECT_EQ(snd->Voice.Tag, nullptr);

  // Stopping ends a playback at once.
  snd->PlayWarnLong();
  snd->WarnLong.Stop();
  snd->WarnLong.WaitForStop();
  EXPECT_FALSE(snd->WarnLong.Playing());
  EXPECT_FALSE(headless->ChannelBusy(snd->WarnLong.Channel()));
}

TEST(HeadlessSound, NothingIsRecordedUnlessTheHeadlessBackendIsInstalled) {
  // With no backend of the test's own, a sound is still accepted, leaves no record and ends with
  // the next round of events.
  SetAudioBackend(nullptr);
  TSnd snd(SourceAssets());
  snd.PlayDong();
  EXPECT_TRUE(TakeStartedSounds().empty());
  PumpAudioEvents();
  EXPECT_FALSE(snd.Dong.Playing());
}

namespace {

// Ends playbacks from a thread of its own after a short while, the way a sound
// device's mixing thread does.
class TThreadedBackend : public TAudioBackend {
 public:
  TThreadedBackend() : worker_([this] { Run(); }) {}
  // quit_ is set under the lock so the worker cannot miss it between its check and its wait. The
  // join comes before the members are destroyed, as the worker uses them to the end.
  ~TThreadedBackend() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
  bool Start(int channel, uint64_t playback, const TWave& wave, const TPlaybackInfo& info) override {
    std::lock_guard<std::mutex> lock(mutex_);
    EndLocked(channel);
    started.push_back({info.Player, &wave});
    // Short and varied, so that some phrases run out and others are cut off.
    const auto length = std::chrono::microseconds(200 * (playback % 16));
    // The number picks a length from 0 to 3000 microseconds: playback 37 gives 37 % 16 = 5, so
    // 1000. A length of 0 is due at the worker's next look.
    playing_[channel] = {playback, std::chrono::steady_clock::now() + length};
    wake_.notify_all();
    return true;
  }
  void Stop(int channel) override {
    std::lock_guard<std::mutex> lock(mutex_);
    EndLocked(channel);
  }
  std::vector<std::pair<std::string, const TWave*>> started;  // main thread only

 private:
  struct TRunning {
    uint64_t Playback;
    std::chrono::steady_clock::time_point Until;
  };
  // The caller must already hold mutex_, which cannot be locked twice by one thread. Queueing the
  // end and erasing the entry under one lock is what keeps the worker and a cut-off from both
  // reporting the same playback.
  void EndLocked(int channel) {
    auto it = playing_.find(channel);
    if (it == playing_.end()) return;
    QueueAudioPlaybackEnd(channel, it->second.Playback);
    playing_.erase(it);
  }
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      // The wait releases the lock, letting Start and Stop in. Waking early is harmless, since the
      // loop compares times, and the short timeout finds playbacks that have run out with no one
      // to notify.
      wake_.wait_for(lock, std::chrono::microseconds(300));
      const auto now = std::chrono::steady_clock::now();
      for (auto it = playing_.begin(); it != playing_.end();) {
        if (it->second.Until <= now) {
          QueueAudioPlaybackEnd(it->first, it->second.Playback);
          // erase hands back the next entry; stepping on from the erased one would be undefined.
          it = playing_.erase(it);
        } else {
          ++it;
        }
      }
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<int, TRunning> playing_;
  bool quit_ = false;
  // Declared last so that the mutex, the map and the flag exist before the thread starts to use
  // them.
  std::thread worker_;
};

}  // namespace

TEST(SoundThreads, EveryPhraseIsFreedOnceWhateverThreadEndsIt) {
  auto owned = std::make_unique<TThreadedBackend>();
  TThreadedBackend* backend = owned.get();
  SetAudioBackend(std::move(owned));
  {
    TSnd snd(SourceAssets());
    std::map<std::string, std::vector<const TWave*>> freed;
    for (TStockAudioPlayer* p : {&snd.Voice, &snd.VoiceTick}) {
      auto original = p->OnDeactivate;
      p->OnDeactivate = [&freed, original](TStockAudioPlayer& sender) {
        freed[sender.Name()].push_back(sender.Tag.get());
        original(sender);
      };
    }
    const char* texts[] = {"DL 1", "AM 2", "UN 3", "AF 4", "N 5", "HOLD", "6", "7000 FEET"};
    // The fixed seed repeats the same choices in each run; only the timing between the threads
    // differs.
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
      const char* text = texts[random() % 8];
      if (random() % 3 == 0) {
        snd.SpeakVoiceTick(text, "");
      } else {
        snd.SpeakVoice(text, "Roger");
      }
      if (random() % 2 == 0) PumpAudioEvents();
      // Pauses of up to 2 milliseconds, in about a quarter of the rounds, let some phrases run out
      // while others are cut off by the next request.
      if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    }
    // The deadline turns a lost end into a failed assertion instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((snd.Voice.Playing() || snd.VoiceTick.Playing()) && std::chrono::steady_clock::now() < deadline) {
      PumpAudioEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(snd.Voice.Playing());
    ASSERT_FALSE(snd.VoiceTick.Playing());
    for (const char* player : {"Voice", "VoiceTick"}) {
      std::vector<const TWave*> started;
      for (const auto& s : backend->started)
        if (s.first == player) started.push_back(s.second);
      // Whole sequences are compared because a new wave may be given the address of a freed one,
      // so addresses can repeat. Equal lists mean no phrase was missed, freed twice or freed out
      // of turn.
      EXPECT_EQ(freed[player], started) << player;
      // Of 400 requests about a third go to VoiceTick and the rest to Voice, so 50 is well within
      // reach for both and rules out a comparison of nearly empty lists.
      EXPECT_GT(started.size(), 50u) << player;
    }
    EXPECT_EQ(snd.Voice.Tag, nullptr);
    EXPECT_EQ(snd.VoiceTick.Tag, nullptr);
  }
  SetAudioBackend(nullptr);
  DeliverAudioEvents();
}
