// (e) the radio voice: the phrase builder cutting a long read-back into recorded
// words, and the whole SpeakVoice (words, the phrase wave assembled from the
// recordings, and its start on the silent headless backend).
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/AudioPlayer.h"
#include "platform/silent/SilentAudio.h"
#include "sound/RadioSound.h"

namespace {

// The longest exchange the game has: a report asked of a Concorde turning and
// descending, and the longest clearance.
const std::string kAsk = "AF 906 say heading and altitude ";
const std::string kReport = "This is AF 906 Turning right To 270 descending to 3000 feet";
const std::string kClearance = "AF 906 Turn right->270 descend->3000 feet";

void BM_PhraseWords(benchmark::State& state) {
  const bool report = state.range(0) != 0;
  state.SetLabel(report ? "report" : "clearance");
  for (auto _ : state) {
    std::vector<std::string> words =
        report ? TSnd::PhraseWords(kAsk, kReport) : TSnd::PhraseWords(kClearance, "Roger");
    benchmark::DoNotOptimize(words.data());
  }
}
BENCHMARK(BM_PhraseWords)->Arg(1)->Arg(0)->ArgName("report")->Unit(benchmark::kMicrosecond);

void BM_SpeakVoice(benchmark::State& state) {
  InstallSilentAudio();
  TSnd snd;
  for (auto _ : state) {
    snd.SpeakVoice(kAsk, kReport);
    PumpAudioEvents();
    TakeStartedSounds();
  }
  SetAudioBackend(nullptr);
}
BENCHMARK(BM_SpeakVoice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
