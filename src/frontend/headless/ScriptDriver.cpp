/*
 * Plays a text script against a real game session with silent audio, one command a line, and
 * writes the answers as JSON lines. RunHeadless strips each line and hands it to the driver's
 * Execute, which acts on the session or passes the command on to ExtraCommand. Commands that feed
 * the game an event end in AfterEvent, which notices that the game has closed, answers an open
 * picker and repaints. Game messages and voice faults gather in a buffer that RunHeadless copies
 * to the error stream after each command.
 */
#include "frontend/headless/ScriptDriver.h"

#include <csignal>
#include <cstdio>

#include "frontend/headless/StateHash.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <iterator>
#include <istream>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/Session.h"
#include "autopilot/Autopilot.h"
#include "game/StateJson.h"
#include "platform/AudioPlayer.h"
#include "base/Json.h"
#include "platform/silent/SilentAudio.h"
#include "sound/RadioSound.h"
#include "platform/Platform.h"
#include "base/Png.h"
#include "base/Quote.h"
#include "platform/Random.h"
#include "replay/ShiftLog.h"
#include "sim/Radar.h"
#include "platform/DataFiles.h"
#include "voice/Listener.h"
#include "voice/SpeechWav.h"

namespace {

// Thrown for a line that cannot be carried out; RunHeadless catches it, adds the line number and
// stops the script.
struct TBadLine {
  std::string reason;
};

// Accepts an optional minus and decimal digits only: no plus sign, blanks or trailing text. On
// failure out keeps its value, which lets a caller set a default beforehand.
bool ParseInt(const std::string& s, long long& out) {
  // At most 18 characters, so the largest value is 999999999999999999; that fits a long long and
  // std::stoll cannot throw.
  if (s.empty() || s.size() > 18) return false;
  size_t i = 0;
  if (s[0] == '-') i = 1;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  out = std::stoll(s);
  return true;
}

class TDriver {
 public:
  // A paintEvery of 0 becomes 1, because AfterEvent divides by it.
  TDriver(std::ostream& out, const THeadlessOptions& options)
      : out_(out), maxTicks_(options.maxTicks), paintEvery_(options.paintEvery ? options.paintEvery : 1) {
    TPlatformServices services;
    // A message goes two ways: into messages_ for the next state answer, and into the error buffer
    // at once. The callback holds this, so the session must be gone before the driver's members
    // are.
    services.ShowMessage = [this](const std::string& text) {
      messages_.push_back(text);
      err_ << "tarmivo: message: " << text << "\n";
    };
    services.Audio = std::make_unique<TSilentAudioBackend>();
    TSessionOptions so;
    so.Seed = options.seed;
    so.Replay = options.replay;
    so.Map = options.map;
    so.Autopilot = options.autopilot;
    so.Training = options.training;
    so.Journal = options.journal;
    so.Voice = options.voice;
    session_ = std::make_unique<TSession>(so, std::move(services));
    canvas_.SetSize(TSession::ClientWidth, TSession::ClientHeight);
    // The window is shown at once; the timer starts with the first activation.
    session_->Activate();
    Paint();
  }

  // Members are destroyed in reverse order, which would take messages_ away before session_.
  // Ending the session first keeps messages_ and the canvas alive for whatever it still does while
  // closing.
  ~TDriver() { session_.reset(); }

  std::ostringstream& ErrBuffer() { return err_; }

  // Returns true when the program has ended.
  bool Execute(const std::string& line) {
    std::istringstream ss(line);
    std::string cmd;
    ss >> cmd;
    std::vector<std::string> args;
    for (std::string a; ss >> a;) args.push_back(a);
    if (cmd == "seed") {
      long long n;
      if (args.size() != 1 || !ParseInt(args[0], n) || n < 0) throw TBadLine{"seed needs one non-negative number"};
      session_->Game().Random().Seed((unsigned long long)n);
    } else if (cmd == "tick") {
      long long n = 1;
      // Without an argument n stays 1; a count of 0 is accepted and does nothing.
      if (args.size() > 1 || (args.size() == 1 && (!ParseInt(args[0], n) || n < 0)))
        throw TBadLine{"tick takes one non-negative count"};
      for (long long i = 0; i < n; ++i) {
        // With a limit of 5, "tick 5" runs in full and the script goes on; the next tick asked for
        // ends the run. The count runs over all tick commands together, and is not kept when there
        // is no limit.
        if (maxTicks_ && ticksRun_++ >= *maxTicks_) return true;
        if (TickOnce()) return true;
      }
    } else if (cmd == "key") {
      if (args.size() != 1) throw TBadLine{"key needs a name"};
      const std::optional<TKey> vk = KeyCode(args[0]);
      if (!vk) throw TBadLine{"unknown key '" + QuoteLine(args[0]) + "'"};
      session_->Key(*vk);
      return AfterEvent();
    } else if (cmd == "char") {
      // The character is taken from the raw line so that any printable one works.
      const size_t p = line.find("char") + 4;
      // Blanks before the character are skipped, so a space cannot be sent this way; "key space"
      // does that.
      size_t q = line.find_first_not_of(" \t", p);
      if (q == std::string::npos) throw TBadLine{"char needs a character"};
      // One byte is taken. A character of several UTF-8 bytes leaves a rest that is not "shift"
      // and is refused below.
      const char c = line[q];
      std::string rest = line.substr(q + 1);
      const size_t r = rest.find_first_not_of(" \t");
      rest = r == std::string::npos ? "" : rest.substr(r);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
      if (!rest.empty() && rest != "shift") throw TBadLine{"char takes one character and an optional 'shift'"};
      session_->Char(c, rest == "shift");
      return AfterEvent();
    } else if (cmd == "click") {
      long long x, y;
      if (args.size() < 2 || args.size() > 3 || !ParseInt(args[0], x) || !ParseInt(args[1], y) ||
          (args.size() == 3 && args[2] != "right"))
        throw TBadLine{"click takes X Y and an optional 'right'"};
      // Checked while still long long, so the narrowing to int below cannot change a value.
      if (x < 0 || y < 0 || x >= TSession::ClientWidth || y >= TSession::ClientHeight)
        throw TBadLine{"click outside the 650 x 560 client area"};
      session_->Click(int(x), int(y), args.size() == 3);
      return AfterEvent();
    } else if (cmd == "wheel") {
      long long n;
      if (args.size() != 1 || !ParseInt(args[0], n) || n < -1000 || n > 1000)
        throw TBadLine{"wheel takes a number of notches"};
      session_->Wheel(int(n));
      return AfterEvent();
    } else if (cmd == "pad") {
      if (args.size() != 1) throw TBadLine{"pad takes a button, 'connect' or 'disconnect'"};
      if (args[0] == "connect" || args[0] == "disconnect") {
        session_->PadConnected(args[0] == "connect");
      } else {
        const std::optional<TPadButton> button = PadButtonOfName(args[0]);
        if (!button) throw TBadLine{"unknown pad button '" + QuoteLine(args[0]) + "'"};
        session_->Pad(*button);
      }
      return AfterEvent();
    } else if (cmd == "touch") {
      // The page's touch controls are shown: a touch player is there.
      if (!args.empty()) throw TBadLine{"touch takes no argument"};
      session_->TouchShown();
      return AfterEvent();
    } else if (cmd == "message") {
      if (args.size() != 1 || (args[0] != "demo" && args[0] != "quit"))
        throw TBadLine{"message takes 'demo' or 'quit'"};
      session_->Message(args[0] == "demo" ? WM_USER_START_DEMO : WM_USER_QUIT);
      return AfterEvent();
    } else if (cmd == "dialog") {
      if (args.empty()) throw TBadLine{"dialog takes a path or 'cancel'"};
      if (args.size() == 1 && args[0] == "cancel") {
        // An empty optional stands for cancelling the picker, as opposed to a path. Either answer
        // only waits in the queue: AfterEvent hands it over after a later event that finds a
        // picker up.
        dialogAnswers_.push_back(std::nullopt);
      } else {
        const size_t p = line.find("dialog") + 6;
        // The path is the rest of the raw line, so that it may hold blanks. args is not empty, so
        // there is a character to find and the search cannot come back with npos.
        std::string path = line.substr(line.find_first_not_of(" \t", p));
        while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
        dialogAnswers_.push_back(path);
      }
    } else if (cmd == "state") {
      out_ << GameStateJson(session_->Game(), messages_, VoiceState()) << "\n";
      // Each state answer thus carries the messages since the previous one.
      messages_.clear();
    } else if (cmd == "log") {
      TJson j;
      j.BeginArray();
      for (const auto& l : session_->Log().Memo) j.Value(l);
      j.EndArray();
      out_ << j.Str() << "\n";
    } else if (cmd == "screenshot") {
      if (args.empty()) throw TBadLine{"screenshot needs a file name"};
      const size_t p = line.find("screenshot") + 10;
      std::string path = line.substr(line.find_first_not_of(" \t", p));
      while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
      std::string why;
      // The picture is the canvas as last painted; with a paintEvery above 1 it can be some events
      // behind the game.
      if (!Platform::WritePng(path, canvas_, &why)) throw TBadLine{"cannot write " + path + ": " + why};
    } else if (!ExtraCommand(cmd, args, line)) {
      throw TBadLine{"unknown command '" + QuoteLine(cmd) + "'"};
    }
    // Flushed per command, so that whoever reads the answers gets them before the next line runs,
    // and a later kill cannot lose them.
    out_.flush();
    return false;
  }

 private:
  // Commands that later parts of the game add (objects, plans, sounds, autopilot).
  bool ExtraCommand(const std::string& cmd, const std::vector<std::string>& args, const std::string& line);

  static std::optional<TKey> KeyCode(const std::string& name) {
    static const struct {
      const char* name;
      TKey vk;
    } keys[] = {{"enter", VK_RETURN}, {"space", VK_SPACE}, {"escape", VK_ESCAPE}, {"left", VK_LEFT},
                {"up", VK_UP},        {"right", VK_RIGHT}, {"down", VK_DOWN},     {"f8", VK_F8},
                {"f9", VK_F9},        {"f11", VK_F11},     {"f12", VK_F12},     {"f1", VK_F1},
                {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT}, {"home", VK_HOME},   {"end", VK_END}};
    // Names match exactly, in lower case; an unknown one gives an empty result, which Execute
    // reports.
    for (auto& k : keys)
      if (name == k.name) return k.vk;
    return std::nullopt;
  }

  bool TickOnce() {
    // The silent audio turns once per tick, which keeps scripted runs repeatable.
    session_->TimerEvent();
    return AfterEvent();
  }

  // Ends the run as the window would close, or repaints when a paint is due.
  bool AfterEvent() {
    // Comes first: once the game has closed, no picker is answered and nothing is painted. The
    // true result travels up through Execute and ends the run.
    if (!session_->Running()) return true;
    // A picker that opened takes the answer a dialog command gave for it; without
    // one it stays up for the keys and clicks that follow.
    if (session_->Game().PickerShown() && !dialogAnswers_.empty()) {
      // Copied out before pop_front destroys it. One answer is used per event, in the order the
      // script gave them.
      const std::optional<std::string> answer = dialogAnswers_.front();
      dialogAnswers_.pop_front();
      session_->Form().AnswerPicker(answer);
    }
    // Only events that leave something to paint are counted: with paintEvery_ at 3, the third,
    // sixth and ninth of them paint.
    if (session_->NeedsPaint() && ++events_ % paintEvery_ == 0) Paint();
    return false;
  }

  void Paint() { session_->Paint(canvas_); }

  TVoiceState VoiceState() const {
    TVoiceState v;
    // Without a listener the defaults of TVoiceState are returned.
    if (const voice::TListener* l = session_->Voice()) {
      v.On = l->On();
      v.Listening = l->Listening();
      v.Heard = l->Heard();
      v.Understood = l->Understood();
      v.LatencyMs = voiceLatencyMs_;
    }
    return v;
  }

  // `voice FILE [paced]`: the sentence in the file, heard while the talk key is held
  // and then let go; what was understood is carried out before the next command.
  // Paced, the frames come at the pace of speech, so that the time from the release to
  // the clearance is what a player would wait.
  void Hear(const std::string& path, bool paced) {
    // A file that cannot be read or decoded puts a line in the error buffer and is no bad line:
    // the talk key is still pressed and let go, and the script continues.
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples;
    std::string error;
    if (!in.is_open() || !voice::SpeechFromWav(bytes.data(), bytes.size(), samples, &error))
      err_ << "tarmivo: voice: " << QuoteLine(path) << ": " << (in.is_open() ? error : "cannot be read") << "\n";
    using Clock = std::chrono::steady_clock;
    session_->TalkPressed();
    // A tenth of a second of sound per call.
    constexpr std::size_t chunk = voice::SampleRate / 10;
    const Clock::time_point start = Clock::now();
    for (std::size_t at = 0; at < samples.size(); at += chunk) {
      // Each chunk is timed from the common start, not from the chunk before, so small delays do
      // not add up: the third one is due 200 ms after the start.
      if (paced) std::this_thread::sleep_until(start + std::chrono::milliseconds(at * 1000 / voice::SampleRate));
      // The last chunk may be shorter than the others.
      session_->TalkFrames(samples.data() + at, std::min(chunk, samples.size() - at));
    }
    const Clock::time_point released = Clock::now();
    session_->TalkReleased();
    // Called before the clock is read again, so that the latency covers the recognition as well as
    // the release.
    session_->HearNow();
    voiceLatencyMs_ = std::chrono::duration<double, std::milli>(Clock::now() - released).count();
    AfterEvent();
  }

  std::ostream& out_;
  // Empty means no limit.
  std::optional<unsigned long long> maxTicks_;
  unsigned long long ticksRun_ = 0;
  unsigned paintEvery_ = 1;
  unsigned long long events_ = 0;
  std::ostringstream err_;
  // Declared before the canvas, the messages and the dialog answers, which is why the destructor
  // resets it by hand.
  std::unique_ptr<TSession> session_;
  TCanvas canvas_;
  // Messages shown since the last state command.
  std::vector<std::string> messages_;
  std::deque<std::optional<std::string>> dialogAnswers_;
  // Empty until a voice file has been played; then the time for the latest one.
  std::optional<double> voiceLatencyMs_;
};

bool TDriver::ExtraCommand(const std::string& cmd, const std::vector<std::string>& args, const std::string& line) {
  if (cmd == "voice") {
    // These two words are taken as the switch, so a file called just "on" or "off" needs a path in
    // front, such as ./on.
    if (args.size() == 1 && (args[0] == "on" || args[0] == "off")) {
      session_->SetVoiceOn(args[0] == "on");
      return true;
    }
    if (args.empty()) throw TBadLine{"voice takes 'on', 'off' or a WAV file"};
    // The file name is the rest of the line, so that it may hold blanks; a last word
    // "paced" feeds it at the pace of speech.
    std::string path = line.substr(line.find_first_not_of(" \t", line.find("voice") + 5));
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    // A lone "paced" is a file name, since the word counts as an option only after another one.
    const bool paced = args.size() > 1 && args.back() == "paced";
    if (paced) {
      // Drops the five letters of "paced"; the loop below then removes the blanks before it.
      // "voice my call.wav paced" leaves "my call.wav".
      path.resize(path.size() - 5);
      while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    }
    Hear(path, paced);
    return true;
  }
  if (cmd == "autopilot") {
    // on: it plays shifts; career: menus too; off: the keys are the script's again.
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off" && args[0] != "career"))
      throw TBadLine{"autopilot takes 'on', 'off' or 'career'"};
    if (args[0] == "off") {
      session_->SetAutopilot(nullptr);
    } else {
      const TAutopilot::TMode mode = args[0] == "career" ? TAutopilot::amCareer : TAutopilot::amShift;
      // An autopilot already at work is kept and only changes mode, so going from "on" to "career"
      // does not start a new one.
      if (!session_->Autopilot()) session_->SetAutopilot(std::make_unique<TAutopilot>(mode));
      session_->Autopilot()->SetMode(mode);
    }
    return true;
  }
  if (cmd == "kill") {
    // The process dies on the spot, as under SIGKILL: nothing is flushed, closed or
    // removed, so a test sees what a crash or a power cut would leave.
    if (!args.empty()) throw TBadLine{"kill takes no argument"};
    // SIGKILL cannot be caught, so no destructor runs and the return below is there for the
    // compiler.
    std::raise(SIGKILL);
    return true;
  }
  if (cmd == "objects" || cmd == "plans") {
    if (!args.empty()) throw TBadLine{cmd + " takes no argument"};
    const TRadar* r = session_->Game().GetRadar();
    out_ << (cmd == "objects" ? ObjectsJson(r) : PlansJson(r)) << "\n";
    return true;
  }
  if (cmd == "hash") {
    if (!args.empty()) throw TBadLine{"hash takes no argument"};
    const TRadar* r = session_->Game().GetRadar();
    char buf[32];
    // Always 16 hexadecimal digits, padded with zeros, so answers compare as plain text; without a
    // radar all of them are 0.
    std::snprintf(buf, sizeof buf, "%016llx", r ? (unsigned long long)RadarStateHash(*r) : 0ULL);
    out_ << "\"" << buf << "\"\n";
    return true;
  }
  if (cmd == "sounds") {
    if (!args.empty()) throw TBadLine{"sounds takes no argument"};
    TJson j;
    j.BeginArray();
    for (const TStartedSound& s : TakeStartedSounds()) {
      j.BeginObject();
      j.Field("player", s.Player);
      // A sound without words has no "words" member at all, rather than an empty array.
      if (!s.Words.empty()) {
        j.Key("words").BeginArray();
        for (const auto& w : s.Words) j.Value(w);
        j.EndArray();
      }
      j.EndObject();
    }
    j.EndArray();
    out_ << j.Str() << "\n";
    return true;
  }
  // Tells Execute to report the command as unknown.
  return false;
}

}  // namespace

// Returns 0 when the script runs out or the game ends, and 2 at the first bad line, after which
// nothing more is read. Only TBadLine is caught; other exceptions go on to the caller.
int RunHeadless(std::istream& script, std::ostream& out, std::ostream& err, const THeadlessOptions& options) {
  TDriver driver(out, options);
  std::string line;
  int lineNo = 0;
  int status = 0;
  while (std::getline(script, line)) {
    // Blank lines and # comments count too, so the number in an error matches the script as an
    // editor shows it.
    ++lineNo;
    // getline leaves the CR of a CR LF line end in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    try {
      // Leading blanks are cut off, so the line starts with the command word that Execute looks up
      // again in the raw text.
      const bool ended = driver.Execute(line.substr(first));
      err << driver.ErrBuffer().str();
      // Emptied so that the next command does not repeat these lines.
      driver.ErrBuffer().str("");
      // The game closing or the tick limit is a normal end, even with script lines left.
      if (ended) return 0;
    } catch (const TBadLine& bad) {
      err << driver.ErrBuffer().str();
      err << "script:" << lineNo << ": " << bad.reason << "\n";
      status = 2;
      break;
    }
  }
  err << driver.ErrBuffer().str();
  return status;
}
