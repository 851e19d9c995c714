// The browser front end: one session driven by the page (page.js). The page owns
// the browser's events and calls in here; everything that touches the game runs on
// the page's one thread, between two of its events, so a tick, a key and a paint
// never overlap.
#include <emscripten.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Pad.h"
#include "app/Seed.h"
#include "app/Session.h"
#include "app/TickClock.h"
#include "frontend/web/WebAudio.h"
#include "game/Game.h"
#include "game/MainMenu.h"
#include "game/StateJson.h"
#include "platform/AudioMixer.h"
#include "platform/Files.h"
#include "platform/FilePlaces.h"
#include "base/Json.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "platform/silent/SilentAudio.h"
#include "replay/ShiftLog.h"
#include "sim/MapFile.h"
#include "report/Picture.h"
#include "ui/FilePicker.h"
#include "ui/Colours.h"
#include "ui/TalkKey.h"
#include "voice/Activity.h"
#include "voice/Voice.h"

namespace {

// The page's half: page.js sets Module.tarmivoPage up before the program runs.
EM_JS(void, page_put_picture, (const uint8_t* rgba), { Module.tarmivoPage.put(rgba); });
EM_JS(void, page_message, (const char* text), { Module.tarmivoPage.message(UTF8ToString(text)); });
EM_JS(void, page_saved, (const char* path, int offer), { Module.tarmivoPage.saved(UTF8ToString(path), offer); });
EM_JS(void, page_store_file, (const char* path), { Module.tarmivoPage.storeFile(UTF8ToString(path)); });
EM_JS(void, page_choose_upload, (), { Module.tarmivoPage.chooseUpload(); });
EM_JS(void, page_picture_due, (), { Module.tarmivoPage.pictureDue(); });
EM_JS(void, page_rumble, (int ms, double strength), { Module.tarmivoPage.rumble(ms, strength); });
EM_JS(void, page_shift_picture, (const uint8_t* rgba, int width, int height, const char* name, const char* log),
      { Module.tarmivoPage.shiftPicture(rgba, width, height, UTF8ToString(name), UTF8ToString(log)); });

// Where the page's program lives in the browser's file system: assets are packed
// into /tarmivo/share/tarmivo/assets, so the game sees an installed copy and keeps
// its settings, career and replays in the home folder, which the page keeps in
// IndexedDB.
constexpr const char* kProgramFolder = "/tarmivo/bin";
constexpr const char* kUploadEntry = "UPLOAD A LOG FROM DISK";
constexpr const char* kMapUploadEntry = "UPLOAD A MAP FROM DISK";
// The page's picture of a shift draws its call signs as `tarmivo --report LOG --seed 0`
// does, so both show the same picture.
constexpr std::uint64_t kPictureSeed = 0;
// A tab's journal is this, the tab's name and ".txt"; the page names the tab.
constexpr const char* kTabJournalPrefix = ".current-shift-";

double NowMs() { return emscripten_get_now(); }

bool InFolder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A tab's name as the page made it: a few hex digits, which go into a file name.
bool IsTabName(const std::string& tab) {
  return !tab.empty() && tab.size() <= 32 &&
         std::all_of(tab.begin(), tab.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    if (end > from) lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The journals in the replay folder: the tabs' and the one name a page before them
// used. Hidden files, which the game's own listing leaves out.
std::vector<std::string> JournalsInReplayFolder() {
  std::vector<std::string> found;
  DIR* dir = ::opendir(Platform::ReplayFolder().c_str());
  if (!dir) return found;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == TLogForm::JournalName || (name.compare(0, std::strlen(kTabJournalPrefix), kTabJournalPrefix) == 0 &&
                                          EndsWith(name, ".txt")))
      found.push_back(name);
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

// The game in the page, one per tab.
//
// The journal in the page. Every tab keeps its own journal in the replay folder,
// ".current-shift-TAB.txt", and holds the Web Lock "tarmivo-tab-TAB" from before the
// game starts until the tab closes or dies (the browser lets the lock go then; an
// installed page is a tab like any other). So:
// - A change of the journal is each write-out of the running shift (every
//   JournalTicks of play, a pause, a lost focus, a hidden or closing page) and its
//   removal (the shift ended or abandoned, the game quit). The log counts its own
//   journal's changes (TLogForm::JournalChanges).
// - Each change is stored right after the event that made it, and only that file is
//   stored: written, replaced or removed in IndexedDB by itself (page.js's storeFile).
//   Every other saved file (a replay, the career, the settings) is stored the same
//   way as it is saved, so no tab's store ever takes away what another tab saved.
// - As a visit starts, every journal whose tab holds no lock any more (and the one
//   name older pages used) becomes a replay, and its removal is stored at once: a
//   journal is recovered once. A journal whose tab still holds its lock is that tab's
//   shift in play and is left alone. A browser without Web Locks names no tab living,
//   and every journal found is recovered (a copy too many rather than a shift lost).
class TWebGame {
 public:
  // tab names this tab's journal; liveTabs are the tabs that hold their locks now.
  TWebGame(TSessionOptions options, bool test, const std::string& tab, const std::vector<std::string>& liveTabs)
      : test_(test) {
    // The settings file may be written before the session begins.
    Platform::SetSavedFileHandler([this](const std::string& path) { FileSaved(path); });
    SetSettingsPath(Platform::FilePlaces().Settings);
    // The very first visit (no settings file stored yet) offers the training; a test
    // page starts as it always has.
    options.OfferTraining = !test && !Platform::FileExists(SettingsPath());
    // The recordings come after the first picture: the page fetches them then and
    // calls web_recordings_arrived.
    options.RecordingsLater = true;
    InitColourScheme();
    const std::string settings = TakeSettingsMessage();
    if (!settings.empty()) page_message(settings.c_str());
    options.Journal = true;
    if (IsTabName(tab)) options.JournalFile = kTabJournalPrefix + tab + ".txt";
    session_ = std::make_unique<TSession>(options, Services());
    RecoverLeftJournals(liveTabs);
    // From here on a saved replay is the player's doing and also goes to their disk.
    quietSaves_ = false;
    // Still inside the player's key or click: the browser lets a page open its file
    // chooser only then. The picker stays up until the file has come.
    session_->Game().SetPickerExtraEntry(kUploadEntry, [] { page_choose_upload(); });
    session_->Game().SetMapPickerExtraEntry(kMapUploadEntry, [] { page_choose_upload(); });
    canvas_.SetSize(TSession::ClientWidth, TSession::ClientHeight);
    rgba_.resize(size_t(TSession::ClientWidth) * TSession::ClientHeight);
    // The page is shown at once; the timer starts with the first activation.
    Activate();
    Present();
  }

  TSession& Session() { return *session_; }
  bool Running() const { return session_->Running(); }
  bool PickerOpen() const { return session_->Game().PickerShown(); }
  const TFilePicker* Picker() const { return session_->Game().Picker(); }

  // The page's loop (requestAnimationFrame and a timer): ticks when the deadline has
  // come. Never in a test page, whose ticks come from Step alone.
  void Frame() {
    if (!Running()) return;
    PumpAudioEvents();
    if (test_) return;
    if (session_->TimerEnabled() && ticks_.Due(TTickClock::Clock::now())) TimedEvent();
    if (Running() && session_->NeedsPaint()) Present();
  }

  // n timer events as the headless driver's "tick n" runs them; false once the
  // program has ended.
  bool Step(int n) {
    for (int i = 0; i < n && Running(); ++i) TimedEvent();
    return Running();
  }

  void Key(TKey vk) {
    if (!Running()) return;
    session_->Key(vk);
    AfterEvent();
  }

  void Char(char c, bool shift) {
    if (!Running()) return;
    session_->Char(c, shift);
    AfterEvent();
  }

  void Click(int x, int y, bool right) {
    if (!Running()) return;
    session_->Click(x, y, right);
    AfterEvent();
  }

  void Wheel(int notches) {
    if (!Running() || notches == 0) return;
    session_->Wheel(notches);
    AfterEvent();
  }

  // The pads' state as the page polled it this frame (held buttons as bits in
  // TPadButton's order, the stick in thousandths); the number of presses it made.
  int Pad(int held, int stickX, int stickY) {
    if (!Running()) return 0;
    TPadSnapshot pad;
    for (int i = 0; i < PadButtonCount; ++i) pad.Held[i] = (held >> i) & 1;
    pad.StickX = stickX / 1000.0;
    pad.StickY = stickY / 1000.0;
    const std::vector<TPadButton> presses = padReader_.Update(pad, NowMs());
    for (TPadButton b : presses) {
      if (!Running()) break;
      session_->Pad(b);
      AfterEvent();
    }
    return int(presses.size());
  }

  void PadConnected(bool connected) {
    if (!Running()) return;
    if (!connected) padReader_.Reset();
    session_->PadConnected(connected);
    AfterEvent();
  }

  // A hidden tab or a page without the focus is a window without the focus.
  void Focus(bool gained) {
    if (!Running()) return;
    if (!gained) {
      session_->FocusLost();
    } else {
      Activate();
    }
    AfterEvent();
  }

  // The page is going away or out of sight (a phone may kill it without warning):
  // the running shift's journal is written out and stored now.
  void KeepJournal() {
    session_->Log().FlushJournal();
    StoreJournal();
  }

  // The largest file an upload may be; the page reads no larger one.
  // A map is far smaller than a log can be: the picker that asked says which.
  std::size_t UploadLimit() const {
    return session_->Game().PickingMap() ? MapFile::MaxBytes : TLogForm::MaxLogBytes;
  }

  // A file the player chose to upload, of size bytes: written into the replay folder
  // under its own name (or the first free one after it: a stored replay is never
  // replaced) and opened. data is null for a file the page did not read because it
  // is larger than UploadLimit. Either way the picker that asked is answered.
  void Upload(const std::string& name, const char* data, double size) {
    if (!Running()) return;
    // Chosen from the map picker: a map, kept in the maps folder and its levels offered.
    const bool map = session_->Game().PickingMap();
    std::string path;
    if (!data || size < 0 || size > double(UploadLimit())) {
      Platform::ShowMessage(map ? "The map was not uploaded: it is larger than a map can be."
                                : "The log was not uploaded: it is larger than a replay can be.");
    } else {
      path = SaveUpload(name, std::string(data, std::size_t(size)), map);
    }
    if (path.empty()) {
      session_->Form().AnswerPicker(std::nullopt);
    } else {
      session_->Form().AnswerPicker(path);
    }
    AfterEvent();
  }

  // The picture of the log the game holds, under the game's picture: drawn from the
  // shift's report as --report draws it, without disturbing the game.
  void MakeShiftPicture() {
    const TStringList& log = session_->Log().Memo;
    if (log.empty() || log == pictured_) return;
    pictured_ = log;
    const std::string source = session_->Log().LogSource;
    std::string name, failure;
    TBitmap picture;
    try {
      TShiftReport report;
      picture = DrawLogPicture(log, source.empty() ? "the shift" : source, kPictureSeed, &report);
      name = source.empty() ? report.MapName : source.substr(source.rfind('/') + 1);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (picture.Empty()) {
      page_message(("No picture of this shift: " + failure).c_str());
      return;
    }
    if (EndsWith(name, ".txt")) name.resize(name.size() - 4);
    std::vector<std::uint32_t> rgba(size_t(picture.Width()) * size_t(picture.Height()));
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = picture.Pixels()[i] | 0xFF000000u;
    // The replay beside it, as a saved replay is written.
    std::string text;
    for (const std::string& line : log) text += line + "\r\n";
    page_shift_picture(reinterpret_cast<const uint8_t*>(rgba.data()), picture.Width(), picture.Height(),
                       name.c_str(), text.c_str());
  }

  // The driver's `state` answer, and whether the game still runs (a page outlives
  // its game; the driver ends with it).
  std::string StateJson() {
    TVoiceState voice;
    voice.On = voiceOn_;
    voice.Listening = listening_;
    voice.Heard = lastHeard_;
    voice.Understood = lastUnderstood_;
    std::string json = GameStateJson(session_->Game(), messages_, voice);
    messages_.clear();
    json.pop_back();  // the closing brace
    json += std::string(",\"running\":") + (Running() ? "true" : "false") + "}";
    return json;
  }

  std::string TimerStats() const {
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : sorted) sum += t;
    const size_t n = sorted.size();
    const double mean = n ? sum / double(n) : 0, max = n ? sorted.back() : 0;
    const double p99 = n ? sorted[std::min(n - 1, size_t(std::ceil(double(n) * 0.99)) - 1)] : 0;
    // The JSON writer has no fractions: the four figures by hand.
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"count\":%zu,\"meanMs\":%.4f,\"maxMs\":%.4f,\"p99Ms\":%.4f}", n, mean, max, p99);
    return buf;
  }
  void ResetTimerStats() { times_.clear(); }

  // Spoken clearances: the grammar of the scope now, and a sentence heard, which
  // waits for the next tick.
  std::string VoiceGrammar() const { return voice::Grammar(voice::ScopeOf(session_->Game())); }
  void Heard(std::string words, double confidence) { heard_.emplace_back(std::move(words), confidence); }
  // The page's recogniser and microphone ready (or gone), and its talk key held; the
  // shift's help lists what can be said while voice is on.
  void VoiceStatus(bool on, bool listening) {
    voiceOn_ = on;
    listening_ = on && listening;
    session_->Game().TalkKey = on ? VoiceSettings().TalkKey : "";
    session_->Game().TalkOpen = on && VoiceSettings().OpenMic;
  }
  // An open microphone's frames, as they come: the sentences in them, each step
  // written into `steps` ("start", a count of samples that are now in `frames`, "end").
  void Listen(const std::int16_t* samples, std::size_t count, TJson& steps, std::vector<std::int16_t>& frames) {
    struct TSteps : voice::TVoiceActivity::TSink {
      TJson& steps;
      std::vector<std::int16_t>& frames;
      TSteps(TJson& s, std::vector<std::int16_t>& f) : steps(s), frames(f) {}
      void Start() override { steps.Value(std::string("start")); }
      void Frames(const std::int16_t* p, std::size_t n) override {
        frames.insert(frames.end(), p, p + n);
        steps.Value(int(n));
      }
      void End() override { steps.Value(std::string("end")); }
    } sink(steps, frames);
    activity_.Feed(samples, count, sink);
  }
  const std::string& LastHeard() const { return lastHeard_; }
  bool LastUnderstood() const { return lastUnderstood_; }

 private:
  TPlatformServices Services() {
    TPlatformServices services;
    services.ShowMessage = [this](const std::string& text) {
      messages_.push_back(text);
      page_message(text.c_str());
    };
    services.FileSaved = [this](const std::string& path) { FileSaved(path); };
    // No system mixer in a browser: the volume keys change the game's own volume.
    services.Mixer = &CreateGameVolumeMixer;
    services.Rumble = [](int ms, double strength) { page_rumble(ms, strength); };
    // A test page plays silently, counting sound time in ticks as the headless driver
    // does, so that a seeded shift goes exactly as there.
    if (test_) services.Audio = std::make_unique<TSilentAudioBackend>();
    else services.Audio = MakeWebAudio();
    return services;
  }

  // Every saved file is stored; a replay the player saved also goes to their disk,
  // one recovered or uploaded is only stored.
  void FileSaved(const std::string& path) {
    const bool offer = !quietSaves_ && InFolder(path, Platform::ReplayFolder());
    page_saved(path.c_str(), offer ? 1 : 0);
  }

  void RecoverLeftJournals(const std::vector<std::string>& liveTabs) {
    TLogForm& log = session_->Log();
    std::string recovered;
    for (const std::string& journal : JournalsInReplayFolder()) {
      if (journal == log.JournalFile) continue;
      const std::string tab = EndsWith(journal, ".txt") && journal.size() > std::strlen(kTabJournalPrefix) + 4
                                  ? journal.substr(std::strlen(kTabJournalPrefix),
                                                   journal.size() - std::strlen(kTabJournalPrefix) - 4)
                                  : std::string();
      if (std::find(liveTabs.begin(), liveTabs.end(), tab) != liveTabs.end()) continue;
      const std::string name = log.RecoverJournal(journal);
      // Gone from memory: gone from storage too, or the next visit recovers it again.
      page_store_file((Platform::ReplayFolder() + "/" + journal).c_str());
      if (!name.empty()) recovered += (recovered.empty() ? "" : ", ") + name;
    }
    if (!recovered.empty()) session_->Game().SetNotice(gsMainMenu, "recovered " + recovered);
  }

  std::string SaveUpload(const std::string& name, const std::string& content, bool map) {
    std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    const std::string ending = map ? MapFile::Extension : ".txt";
    std::string upper = ending;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (base.size() > ending.size() && (EndsWith(base, ending) || EndsWith(base, upper)))
      base.resize(base.size() - ending.size());
    if (base.empty() || base[0] == '.') base = "Upload" + base;
    const std::string folder = map ? Platform::MapsFolder() : Platform::ReplayFolder();
    quietSaves_ = true;
    std::string path;
    try {
      Platform::CreateFolders(folder);
      path = Platform::WriteNewFile(
          folder,
          [&base, &ending](int n) { return n == 0 ? base + ending : base + "-" + std::to_string(n) + ending; },
          content);
    } catch (const std::exception& e) {
      Platform::ShowMessage(std::string(map ? "The map was not uploaded. " : "The log was not uploaded. ") + e.what());
    }
    quietSaves_ = false;
    return path;
  }

  void Activate() {
    if (session_->TimerEnabled() || session_->Form().Closing()) return;
    session_->Activate();
    if (session_->TimerEnabled()) ticks_.Start(TTickClock::Clock::now());
  }

  // One timer event with its paint and the picture put on the canvas, timed.
  void TimedEvent() {
    const double start = NowMs();
    DeliverHeard();
    session_->TimerEvent();
    AfterEvent();
    times_.push_back(NowMs() - start);
  }

  // The sentences the page's recogniser heard since the last tick, acted on before
  // this one as the player's own keys (or "SAY AGAIN"), as the window's are.
  void DeliverHeard() {
    for (const auto& [words, confidence] : heard_) {
      TGame& game = session_->Game();
      const voice::TUnderstood understood = voice::Understand(words, confidence, voice::ScopeOf(game));
      voice::Carry(game, understood);
      // As the driver's state says it: the words acted on, or empty.
      lastHeard_ = understood.Understood ? understood.Heard : std::string();
      lastUnderstood_ = understood.Understood;
    }
    heard_.clear();
  }

  void AfterEvent() {
    if (Running() && session_->NeedsPaint()) Present();
    WatchForShiftPicture();
    StoreJournal();
  }

  // Stores this tab's journal after each change (the protocol above the class).
  void StoreJournal() {
    const std::uint32_t changes = session_->Log().JournalChanges();
    if (changes == journalStored_) return;
    journalStored_ = changes;
    page_store_file(session_->Log().JournalPath().c_str());
  }

  // After a shift's evaluation, and when a replay from disk begins, the page is told
  // to ask for the picture once this event is over, so that the key that got there
  // is not held up by the report.
  void WatchForShiftPicture() {
    const std::uint8_t state = session_->Game().State();
    if (state != lastState_ && (state == gsEvaluation || state == gsDiskReplay)) page_picture_due();
    lastState_ = state;
  }

  void Present() {
    session_->Paint(canvas_);
    Show();
  }

  void Show() {
    const TColor* p = canvas_.Pixels();
    // 0x00BBGGRR is R, G, B, 0 in memory: the canvas's RGBA once alpha is opaque.
    for (size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = p[i] | 0xFF000000u;
    page_put_picture(reinterpret_cast<const uint8_t*>(rgba_.data()));
  }

  bool test_;
  // Saves that are not the player's own (a recovery as the game starts, an upload):
  // stored, never offered as a download.
  bool quietSaves_ = true;
  std::uint32_t journalStored_ = 0;
  std::vector<std::string> messages_;  // message-box texts since the last StateJson
  std::unique_ptr<TSession> session_;
  TTickClock ticks_;
  TPadReader padReader_;
  TCanvas canvas_;
  std::vector<std::uint32_t> rgba_;
  std::vector<double> times_;
  std::uint8_t lastState_ = gsTitle;
  TStringList pictured_;  // the log of the picture last shown
  std::vector<std::pair<std::string, double>> heard_;  // not yet delivered
  std::string lastHeard_;
  bool lastUnderstood_ = false;
  bool voiceOn_ = false;
  bool listening_ = false;
  voice::TVoiceActivity activity_;
};

std::unique_ptr<TWebGame> g_game;
std::string g_answer;  // the text the last hook returned; valid until the next call
std::vector<std::int16_t> g_listened;  // the open microphone's frames web_voice_listen passed on

}  // namespace

extern "C" {

// After the page has loaded the stored files: the session starts. 0 when it runs,
// 2 for a seed that --seed would refuse too. With autopilot the autopilot plays the
// career, menus included, as --autopilot has it do natively. tab names this tab's
// journal; liveTabs, one a line, are the tabs whose journals are still in play.
EMSCRIPTEN_KEEPALIVE int web_start(const char* seed, int test, int autopilot, const char* tab, const char* liveTabs) {
  TSessionOptions options;
  options.Autopilot = autopilot != 0;
  if (seed) {
    unsigned long long n = 0;
    if (!ParseSeed(seed, n)) {
      page_message("?seed= needs a non-negative whole number");
      return 2;
    }
    options.Seed = n;
  }
  // The browser's file system starts with a mask that leaves new files unreadable
  // (0777); a desktop's usual one instead.
  ::umask(022);
  Platform::SetProgramFolder(kProgramFolder);
  g_game = std::make_unique<TWebGame>(options, test != 0, tab ? tab : "", SplitLines(liveTabs ? liveTabs : ""));
  return 0;
}

// The page has written the fetched recordings into the asset folder.
EMSCRIPTEN_KEEPALIVE void web_recordings_arrived() {
  if (g_game) g_game->Session().ReadRecordings();
}

EMSCRIPTEN_KEEPALIVE int web_frame() {
  if (!g_game) return 0;
  g_game->Frame();
  return g_game->Running();
}

EMSCRIPTEN_KEEPALIVE int web_step(int n) { return g_game && g_game->Step(n); }
EMSCRIPTEN_KEEPALIVE void web_key(int vk) {
  const std::optional<TKey> key = KeyOfCode(vk);
  if (g_game && key) g_game->Key(*key);
}
EMSCRIPTEN_KEEPALIVE void web_char(int c, int shift) {
  if (g_game && c > ' ' && c < 0x7F) g_game->Char(char(c), shift != 0);
}
EMSCRIPTEN_KEEPALIVE void web_click(int x, int y, int right) {
  if (g_game && x >= 0 && y >= 0 && x < TSession::ClientWidth && y < TSession::ClientHeight)
    g_game->Click(x, y, right != 0);
}
EMSCRIPTEN_KEEPALIVE void web_wheel(int notches) {
  if (g_game) g_game->Wheel(notches);
}
EMSCRIPTEN_KEEPALIVE int web_pad(int held, int stickX, int stickY) { return g_game ? g_game->Pad(held, stickX, stickY) : 0; }
// The page shows its touch controls: the game's texts name their buttons.
EMSCRIPTEN_KEEPALIVE void web_touch_shown() {
  if (g_game) g_game->Session().TouchShown();
}
EMSCRIPTEN_KEEPALIVE void web_pad_connected(int connected) {
  if (g_game) g_game->PadConnected(connected != 0);
}
EMSCRIPTEN_KEEPALIVE void web_focus(int gained) {
  if (g_game) g_game->Focus(gained != 0);
}
EMSCRIPTEN_KEEPALIVE void web_keep_journal() {
  if (g_game) g_game->KeepJournal();
}
EMSCRIPTEN_KEEPALIVE int web_over_scope(int x, int y) {
  return g_game && !g_game->PickerOpen() && g_game->Session().OverScope(x, y);
}
EMSCRIPTEN_KEEPALIVE int web_running() { return g_game && g_game->Running(); }
EMSCRIPTEN_KEEPALIVE void web_shift_picture() {
  if (g_game) g_game->MakeShiftPicture();
}

// A file the player chose in the upload's chooser: its bytes, or null for one larger
// than web_upload_limit (the page reads no such file into the game's memory).
EMSCRIPTEN_KEEPALIVE void web_upload(const char* name, const char* data, double size) {
  if (g_game) g_game->Upload(name ? name : "", data, size);
}
EMSCRIPTEN_KEEPALIVE double web_upload_limit() { return g_game ? double(g_game->UploadLimit()) : 0; }

// The hooks a test page reads; each answer is JSON.
EMSCRIPTEN_KEEPALIVE const char* web_timer_stats() {
  g_answer = g_game ? g_game->TimerStats() : "null";
  return g_answer.c_str();
}
EMSCRIPTEN_KEEPALIVE void web_reset_timer_stats() {
  if (g_game) g_game->ResetTimerStats();
}
EMSCRIPTEN_KEEPALIVE const char* web_picker_entries() {
  if (!g_game || !g_game->Picker()) return "null";
  TJson j;
  j.BeginArray();
  for (const auto& e : g_game->Picker()->Entries()) j.Value(e);
  j.EndArray();
  g_answer = j.Str();
  return g_answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_files() {
  Platform::TFolderListing listing = Platform::ListFolder(Platform::ReplayFolder());
  std::sort(listing.Files.begin(), listing.Files.end(), NaturalLess);
  TJson j;
  j.BeginArray();
  for (const auto& f : listing.Files) j.Value(f);
  j.EndArray();
  g_answer = j.Str();
  return g_answer.c_str();
}
// What the touch controls show, asked a few times a second: the state, the letters
// that can be selected now, the selected one, whether the help or the picker is up,
// and whether the title offers the training.
EMSCRIPTEN_KEEPALIVE const char* web_touch() {
  if (!g_game) return "null";
  const TGame& g = g_game->Session().Game();
  TJson j;
  j.BeginObject();
  j.Field("state", int(g.State()));
  j.Field("letters", g.SelectableLetters());
  const char selected = g.SelectedLetter();
  j.Field("selected", selected ? std::string(1, selected) : std::string());
  j.Field("help", g.HelpShown());
  j.Field("picker", g.PickerShown());
  j.Field("offer", g.TrainingOffered());
  // The main menu's keys as buttons, [key, name], from the menu's own lines.
  j.Key("menu");
  j.BeginArray();
  auto button = [&j](char key, const std::string& name) {
    j.BeginArray();
    j.Value(std::string(1, key));
    j.Value(name);
    j.EndArray();
  };
  for (int i = 0; i < MainMenuLineCount; ++i) {
    const TMainMenuLine& line = MainMenuLines()[std::size_t(i)];
    if (i == MainMenuSkillLine) {
      for (char level = '1'; level <= '5'; ++level) button(level, std::string(line.Name) + " " + level);
    } else if (i == MainMenuVolumeLine) {
      button('-', std::string(line.Name) + " down");
      button('+', std::string(line.Name) + " up");
    } else if (line.Key) {
      button(line.Key, line.Name);
    }
  }
  j.EndArray();
  j.EndObject();
  g_answer = j.Str();
  return g_answer.c_str();
}
// The shift's log so far, one line a string, as the driver's `log` answers.
EMSCRIPTEN_KEEPALIVE const char* web_log() {
  if (!g_game) return "null";
  TJson j;
  j.BeginArray();
  for (const auto& line : g_game->Session().Log().Memo) j.Value(line);
  j.EndArray();
  g_answer = j.Str();
  return g_answer.c_str();
}
// The JSGF grammar of what can be said to the aircraft on the scope now.
EMSCRIPTEN_KEEPALIVE const char* web_voice_grammar() {
  g_answer = g_game ? g_game->VoiceGrammar() : std::string();
  return g_answer.c_str();
}
// The words the recogniser heard (lower case; empty when none) and how sure it is.
EMSCRIPTEN_KEEPALIVE void web_voice_heard(const char* words, double confidence) {
  if (g_game) g_game->Heard(words ? words : "", confidence);
}
// The page's voice turned on or off, and its talk key held or let go.
EMSCRIPTEN_KEEPALIVE void web_voice_status(int on, int listening) {
  if (g_game) g_game->VoiceStatus(on != 0, listening != 0);
}
// What the settings file says of voice: {enabled, openMic, talkKey: {name, code, key}}
// (the talk key's SDL name, and its KeyboardEvent code and key for the page).
EMSCRIPTEN_KEEPALIVE const char* web_voice_settings() {
  const TVoiceSettings& settings = VoiceSettings();
  const TKeyName* key = KeyNamed(settings.TalkKey);
  if (!key) key = &DefaultTalkKey();
  TJson j;
  j.BeginObject();
  j.Field("enabled", settings.Enabled);
  j.Field("openMic", settings.OpenMic);
  j.Key("talkKey");
  j.BeginObject();
  j.Field("name", std::string(key->Name));
  j.Field("code", std::string(key->Code));
  j.Field("key", std::string(key->Key));
  j.EndObject();
  j.EndObject();
  g_answer = j.Str();
  return g_answer.c_str();
}
// An open microphone's frames (16 kHz mono): the sentences found in them, as a JSON
// array of steps in order: "start", a number of samples to take next from
// web_voice_listened (which holds them until the next call), "end".
EMSCRIPTEN_KEEPALIVE const char* web_voice_listen(const std::int16_t* samples, int count) {
  g_listened.clear();
  TJson j;
  j.BeginArray();
  if (g_game && samples && count > 0) g_game->Listen(samples, std::size_t(count), j, g_listened);
  j.EndArray();
  g_answer = j.Str();
  return g_answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const std::int16_t* web_voice_listened() { return g_listened.data(); }
// The last sentence the game acted on or refused: {heard, understood}.
EMSCRIPTEN_KEEPALIVE const char* web_voice_last() {
  if (!g_game) return "null";
  TJson j;
  j.BeginObject();
  j.Field("heard", g_game->LastHeard());
  j.Field("understood", g_game->LastUnderstood());
  j.EndObject();
  g_answer = j.Str();
  return g_answer.c_str();
}
// The driver's `state`, and `running`.
EMSCRIPTEN_KEEPALIVE const char* web_state() {
  g_answer = g_game ? g_game->StateJson() : "null";
  return g_answer.c_str();
}

}  // extern "C"

int main() {
  // The home folder is kept in IndexedDB; the page loads it, then calls web_start.
  EM_ASM({
    FS.mkdirTree('/tarmivo/bin');
    // The asset folder is there from the start, so that the page keeps its files where
    // an installed game does (Platform::FilePlaces); the recordings arrive in it later.
    FS.mkdirTree('/tarmivo/share/tarmivo/assets/sounds');
    FS.mkdirTree('/home/web_user');
    FS.mount(IDBFS, {}, '/home/web_user');
    Module.tarmivoPage.loadFiles();
  });
  return 0;
}
