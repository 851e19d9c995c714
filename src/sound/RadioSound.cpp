/*
 * Turns radio texts into one continuous recording per phrase and plays it, and plays the short
 * effects. The constructors set up a silent slot for every word, and ReadRecordings later replaces
 * them with the files. Speaking cuts a text into word indexes, appends the waves at those indexes
 * and hands the result to a player, whose Tag owns it until the deactivate event. Tokens, item
 * lists and wave collections are tied together by position alone, so they must change together.
 */
#include "sound/RadioSound.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/Files.h"
#include "platform/Platform.h"

#include "platform/Assets.h"
#include "platform/DataFiles.h"


namespace {

// The position is the index the tokens refer to: "AT" carries 22 and finds "at". Inserting a name
// in the middle shifts every later word. The names also form the file names, so their spelling and
// case count.
const std::vector<std::string> kControllerItems = {
    "empty",  "one",     "two",      "three",   "four",      "five",      "six",        "seven",
    "eight",  "nine",    "zero",     "AirFrance", "american", "United",   "november",   "delta",
    "descendto", "climbto", "head",  "turnleft", "turnright", "vor",      "at",         "right",
    "left",   "say",     "thousandfeet", "cleared", "hold"};

// The same rule by position holds here. No token carries index 0, since the opening "empty" of a
// phrase comes from the controller's list.
const std::vector<std::string> kPilotItems = {
    "empty",   "SThisIs", "sdescendingto", "sclimbingto", "sheading", "sthousandfeet", "sturningleftto",
    "sturningright", "sholding", "sone", "stwo", "sthree", "sfour", "sfive", "ssix", "sseven", "seight",
    "snine",   "szero",   "samerican", "SDelta", "AirFrance", "november", "sunited", "sat", "roger",
    "sclearedforlanding", "semergency", "sminutesfuel", "sleft", "sright", "satvor"};

// The order decides between tokens that begin alike: "000 FEET" before "0".
const std::vector<TSndToken> kControllerTokens = {
    {"DL", 15},        {"AM", 12},           {"UN", 13},          {"AF", 11},          {"N", 14},
    {"1", 1},          {"2", 2},             {"3", 3},            {"4", 4},            {"5", 5},
    {"6", 6},          {"7", 7},             {"8", 8},            {"9", 9},            {"000 FEET", 26},
    {"0", 10},         {"TURN LEFT->", 19},  {"TURN RIGHT->", 20}, {"DESCEND->", 16},  {"CLIMB->", 17},
    {"HEAD", 18},      {"AT", 22},           {"CLEARED TO LAND", 27}, {"HOLD", 28},    {"LEFT", 24},
    {"RIGHT", 23},     {"VOR", 21},          {"SAY HEADING AND ALTITUDE", 25}};

// "AT VOR" before "AT".
const std::vector<TSndToken> kPilotTokens = {
    {"ROGER", 25},     {"THIS IS", 1},       {"DL", 20},          {"AM", 19},          {"UN", 23},
    {"AF", 21},        {"N", 22},            {"1", 9},            {"2", 10},           {"3", 11},
    {"4", 12},         {"5", 13},            {"6", 14},           {"7", 15},           {"8", 16},
    {"9", 17},         {"000 FEET", 5},      {"0", 18},           {"DESCENDING TO", 2}, {"CLIMBING TO", 3},
    {"HEADING", 4},    {"TURNING LEFT TO", 6}, {"TURNING RIGHT TO", 7}, {"HOLDING", 8}, {"LEFT", 29},
    {"RIGHT", 30},     {"AT VOR", 31},       {"CLEARED FOR LANDING", 26}, {"AT", 24},  {"EMERGENCY", 27},
    {"MINUTES OF FUEL", 28}};

// The order must match the effects array in ReadRecordings, which pairs names and players by
// position.
const std::vector<std::string> kEffectNames = {"DongWave", "WarnShortWave", "WarnLongWave", "WaveTickBeginEnd",
                                               "WaveTick"};

// Control characters count as blanks too. The cast keeps bytes above 127 from turning negative
// where char is signed, which would make them blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A text of blanks alone brings last down to 0, and the result is empty.
void Trim(std::string& text) {
  std::size_t last = text.size();
  while (last > 0 && IsBlank(text[last - 1])) --last;
  std::size_t first = 0;
  while (first < last && IsBlank(text[first])) ++first;
  text = text.substr(first, last - first);
}

// Changes only a to z, whatever the locale; the token texts are all upper case.
void ToUpper(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
}

// Cuts the text into the indexes of its words, in the order they stand in it.
std::vector<int> Tokenize(std::string text, const std::vector<TSndToken>& order) {
  ToUpper(text);
  std::vector<int> words;
  while (!text.empty()) {
    bool took = false;
    // A match does not restart the list: the pass goes on with the later tokens against what is
    // left. "DL 21" gives 15 and 2 in the first pass, and the 1, which stands before 2 in the
    // list, in the second.
    for (const TSndToken& token : order) {
      Trim(text);
      const std::size_t length = std::strlen(token.Text);
      // A token text must not be empty: it would match without shortening the text, and the outer
      // loop would never end.
      if (text.compare(0, length, token.Text) == 0) {
        text.erase(0, length);
        words.push_back(token.Index);
        took = true;
      }
    }
    // The game builds no such text, but a remainder that begins with no token must
    // not stall the reading: drop the stray character and read on.
    if (!took && !text.empty()) text.erase(0, 1);
  }
  return words;
}

// The set lives as long as the program and is shared by all TSnd objects, so the same text is
// warned about once.
void Report(const std::string& text) {
  static std::set<std::string> reported;
  if (reported.insert(text).second) Platform::Warn(text);
}

// A failed load is reported and not passed on, so the caller still gets a wave for the slot and
// the indexes stay aligned.
TWave LoadRecording(const std::string& assetFolder, const std::string& file) {
  TWave wave;
  const std::string path = assetFolder + "/" + file;
  std::string error;
  if (!Platform::LoadWave(path, wave, &error)) Report("sound " + path + " not loaded (" + error + "); it stays silent");
  return wave;
}

// Restores a busy count or a ready flag however the guarded operation ends.
class TBusyGuard {
 public:
  explicit TBusyGuard(int& count) : count_(count) { ++count_; }
  ~TBusyGuard() { --count_; }
  // A copy would count down a second time when destroyed.
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

 private:
  int& count_;
};

// Sets the flag to true at the end, not back to its earlier value, so it may only be entered while
// the flag is true. PlayEffect checks that first.
class TReadyGuard {
 public:
  explicit TReadyGuard(bool& ready) : ready_(ready) { ready_ = false; }
  ~TReadyGuard() { ready_ = true; }
  TReadyGuard(const TReadyGuard&) = delete;
  TReadyGuard& operator=(const TReadyGuard&) = delete;

 private:
  bool& ready_;
};

}  // namespace

TSnd::TSnd(TReadRecordings when) : findFolder_(true) {
  // Every word has its place from the start; ReadRecordings fills them.
  for (const std::string& name : kControllerItems) WaveCollection1.Add(name, TWave());
  for (const std::string& name : kPilotItems) WaveCollection2.Add(name, TWave());
  Wire();
  if (when == TReadRecordings::Now) ReadRecordings();
}

// Delegates with Later so that the folder is stored before anything is read; passing Now on would
// search for the folder instead.
TSnd::TSnd(const std::string& assetFolder, TReadRecordings when) : TSnd(TReadRecordings::Later) {
  assetFolder_ = assetFolder;
  findFolder_ = false;
  if (when == TReadRecordings::Now) ReadRecordings();
}

void TSnd::ReadRecordings() {
  if (read_) return;
  // Set before the folder check, so a missing folder also counts as read and is not tried again.
  read_ = true;
  std::string assetFolder = findFolder_ ? Platform::FindAssetFolder() : assetFolder_;
  if (!Platform::IsFolder(assetFolder + "/sounds")) {
    Report("no sound recordings in \"" + assetFolder + "/sounds\"; playing without sound");
    return;
  }
  // Both collections are built completely, in the order of the name lists, before they replace the
  // silent ones.
  TWaveCollection controller, pilot;
  for (const std::string& name : kControllerItems) controller.Add(name, LoadRecording(assetFolder, ControllerFile(name)));
  for (const std::string& name : kPilotItems) pilot.Add(name, LoadRecording(assetFolder, PilotFile(name)));
  WaveCollection1 = std::move(controller);
  WaveCollection2 = std::move(pilot);
  // A player still sounding its effect has its own copy (the backend takes one).
  TStockAudioPlayer* effects[] = {&Dong, &WarnShort, &WarnLong, &TickBeginEnd, &Tick};
  for (std::size_t i = 0; i < kEffectNames.size(); ++i) {
    effects[i]->Stock = LoadRecording(assetFolder, EffectFile(kEffectNames[i]));
  }
}

// The handlers hold this object's address, so it must stay in place while its players can call
// back. Only the two speech players need the deactivate event, as they alone own a phrase in Tag.
void TSnd::Wire() {
  for (TStockAudioPlayer* player : {&Voice, &VoiceTick}) {
    player->OnDeactivate = [this](TStockAudioPlayer& sender) { VoiceDeactivate(sender); };
  }
  for (TStockAudioPlayer* player : {&Voice, &VoiceTick, &Dong, &WarnShort, &WarnLong, &TickBeginEnd, &Tick}) {
    player->OnError = [this](TStockAudioPlayer& sender, const std::string& message) { OnError(sender, message); };
  }
}

// Each speech player has its own busy count, so a nested request for the other one still goes
// through.
void TSnd::SpeakVoice(const std::string& controllerText, const std::string& pilotText) {
  Speak(Voice, voiceBusy_, controllerText, pilotText);
}

void TSnd::SpeakVoiceTick(const std::string& controllerText, const std::string& pilotText) {
  Speak(VoiceTick, voiceTickBusy_, controllerText, pilotText);
}

void TSnd::Speak(TStockAudioPlayer& player, int& busyCount, const std::string& controllerText,
                 const std::string& pilotText) {
  // A request arriving during WaitForStop below ends here, before it can touch the player or its
  // Tag.
  if (busyCount != 0) return;
  TBusyGuard busy(busyCount);

  // The stop's deactivation frees the phrase that was playing before a new one is
  // attached, so the player never holds two.
  if (player.Playing()) {
    player.Stop();
    player.WaitForStop();
  }
  // Checked only after the stop, because two empty texts still have to silence the player.
  if (controllerText.empty() && pilotText.empty()) return;

  const std::vector<int> controllerWords = Tokenize(controllerText, kControllerTokens);
  const std::vector<int> pilotWords = Tokenize(pilotText, kPilotTokens);

  std::vector<std::string> names;
  names.reserve(1 + controllerWords.size() + pilotWords.size());
  auto phrase = std::make_unique<TWave>();
  // Every phrase starts with item 0. The controller text "DL12 HEAD" then adds 15, 1, 2 and 18,
  // giving empty, delta, one, two, head.
  phrase->Assign(WaveCollection1.Item(0).Wave);
  names.push_back(WaveCollection1.Item(0).Name);
  for (int index : controllerWords) {
    const TWaveItem& item = WaveCollection1.Item(std::size_t(index));
    // Inserting at the current length appends the word.
    phrase->Insert(phrase->Length(), item.Wave);
    names.push_back(item.Name);
  }
  for (int index : pilotWords) {
    const TWaveItem& item = WaveCollection2.Item(std::size_t(index));
    phrase->Insert(phrase->Length(), item.Wave);
    names.push_back(item.Name);
  }

  // The move leaves phrase null, so the wave must be played through Tag.
  player.Tag = std::move(phrase);
  player.PlayWave(*player.Tag, names);
}

void TSnd::PlayDong() { PlayEffect(Dong, &dongReady_); }
void TSnd::PlayWarnLong() { PlayEffect(WarnLong, &warnLongReady_); }
void TSnd::PlayWarnShort() { PlayEffect(WarnShort, &warnShortReady_); }
void TSnd::PlayTick() { PlayEffect(Tick, nullptr); }
void TSnd::PlayTickBeginEnd() { PlayEffect(TickBeginEnd, nullptr); }

// A null flag marks a click, which restarts without a guard. The other effects pass their own
// flag, so a nested call for one is dropped while a different one can still start.
void TSnd::PlayEffect(TStockAudioPlayer& player, bool* ready) {
  if (ready == nullptr) {
    if (player.Playing()) {
      player.Stop();
      player.WaitForStop();
    }
    player.Play();
    return;
  }
  if (!*ready) return;
  TReadyGuard guard(*ready);
  if (player.Playing()) {
    player.Stop();
    player.WaitForStop();
  }
  player.Play();
}

// Runs for a stopped phrase before Speak attaches the next one; a Tag that is already empty stays
// so.
void TSnd::VoiceDeactivate(TStockAudioPlayer& sender) { sender.Tag.reset(); }

void TSnd::OnError(TStockAudioPlayer&, const std::string&) {}

// Repeats the word choice of Speak without playing, so the two must be kept alike. It needs no
// recordings. For two empty texts it still returns "empty", where Speak plays nothing.
std::vector<std::string> TSnd::PhraseWords(const std::string& controllerText, const std::string& pilotText) {
  std::vector<std::string> names = {kControllerItems[0]};
  for (int index : Tokenize(controllerText, kControllerTokens)) names.push_back(kControllerItems[std::size_t(index)]);
  for (int index : Tokenize(pilotText, kPilotTokens)) names.push_back(kPilotItems[std::size_t(index)]);
  return names;
}

const std::vector<std::string>& TSnd::ControllerItemNames() { return kControllerItems; }
const std::vector<std::string>& TSnd::PilotItemNames() { return kPilotItems; }
const std::vector<TSndToken>& TSnd::ControllerTokens() { return kControllerTokens; }
const std::vector<TSndToken>& TSnd::PilotTokens() { return kPilotTokens; }
const std::vector<std::string>& TSnd::EffectNames() { return kEffectNames; }

// The item name goes into the path unchanged: "turnleft" becomes sounds/controller/turnleft.wav.
std::string TSnd::ControllerFile(const std::string& itemName) { return "sounds/controller/" + itemName + ".wav"; }
std::string TSnd::PilotFile(const std::string& itemName) { return "sounds/pilot/" + itemName + ".wav"; }
std::string TSnd::EffectFile(const std::string& name) { return "sounds/effects/" + name + ".wav"; }
