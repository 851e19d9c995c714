#include "app/Session.h"

#include "autopilot/Autopilot.h"
#include "game/Game.h"
#include "platform/AudioPlayer.h"
#include "base/Bitmap.h"
#include "platform/Platform.h"
#include "replay/ShiftLog.h"
#include "sim/Radar.h"
#include "sound/RadioSound.h"
#include "voice/Listener.h"
#include "voice/Recogniser.h"

TSession::TSession(const TSessionOptions& options, TPlatformServices services) : platform_(std::move(services)) {
  const unsigned long long* seed = options.Seed ? &*options.Seed : nullptr;
  // Start-up order: the window, the sound module, the log window. The form is made
  // last here because its game holds the other two from the start.
  if (options.Sound)
    sound_ = std::make_unique<TSnd>(options.RecordingsLater ? TReadRecordings::Later : TReadRecordings::Now);
  log_.JournalEnabled = options.Journal;
  voiceAllowed_ = options.Voice;
  if (!options.JournalFile.empty()) log_.JournalFile = options.JournalFile;
  form_ = std::make_unique<TForm1>(seed, &log_, sound_.get());
  // A shift the last run did not live to end comes back as a replay file.
  if (options.Journal) {
    const std::string recovered = log_.RecoverJournal();
    if (!recovered.empty()) form_->Game()->SetNotice(gsMainMenu, "recovered " + recovered);
  }
  if (options.Autopilot) autopilot_ = std::make_unique<TAutopilot>(TAutopilot::amCareer);
  if (options.Replay) form_->OpenReplay(*options.Replay);
  else if (options.Map) form_->OpenMap(*options.Map);
  else if (options.Training) form_->StartTraining();
  else if (options.OfferTraining && form_->Game()) form_->Game()->OfferTraining();
}

TSession::~TSession() {
  // A program that ends in order ends its shift as an abandoned one; only a death it
  // does not live through leaves the journal.
  log_.EndJournal();
  voice_.reset();
  autopilot_.reset();
  form_.reset();
  sound_.reset();
}

void TSession::Activate() { form_->FormActivate(); }

bool TSession::TimerEvent(const std::function<void()>& afterTick) {
  if (!running_) return false;
  PumpAudioEvents();
  // A sentence decoded since the last tick acts before this one, as a key would.
  if (voice_ && form_->Game()) voice_->Deliver(*form_->Game());
  form_->OnTimer();
  if (autopilot_ && form_->Game()) autopilot_->AfterTick(*form_->Game());
  if (afterTick) afterTick();
  AfterEvent();
  return running_;
}

bool TSession::Key(TKey key) {
  if (!running_) return false;
  const bool handled = form_->KeyDown(key);
  AfterEvent();
  return handled;
}

void TSession::Char(char c, bool shift) {
  if (!running_) return;
  form_->FormKeyPress(c, shift);
  AfterEvent();
}

void TSession::Click(int x, int y, bool right) {
  if (!running_) return;
  form_->FormMouseClick(x, y, right);
  AfterEvent();
}

void TSession::Wheel(int notches) {
  if (!running_) return;
  form_->FormMouseWheel(notches);
  AfterEvent();
}

void TSession::Pad(TPadButton button) {
  if (!running_ || !form_->Game()) return;
  form_->Game()->PadUsed = true;
  for (const TPadStep& step : PadSteps(button, *form_->Game())) {
    if (!running_) break;
    switch (step.Kind) {
      case TPadStep::Key: form_->KeyDown(step.KeyCode); break;
      case TPadStep::Char: form_->FormKeyPress(step.Letter, step.Shift); break;
      case TPadStep::Pause: form_->FormDeactivate(); break;
      case TPadStep::MenuLine:
      case TPadStep::MenuSide: form_->PadMenu(step.Kind == TPadStep::MenuSide, step.Delta); break;
    }
    AfterEvent();
  }
  // A button with nothing to do still shows the help's pad column from now on.
  form_->Invalidate();
}

void TSession::TouchShown() {
  if (!form_->Game()) return;
  form_->Game()->TouchUsed = true;
  form_->Invalidate();
}

void TSession::PadConnected(bool connected) {
  if (!connected) FocusLost();
}

void TSession::Message(int message) {
  if (!running_) return;
  form_->HookMessage(TMsg{message, 0});
  AfterEvent();
}

void TSession::FocusLost() {
  // The player may be off to close a laptop's lid: what was played goes to disk.
  log_.FlushJournal();
  // A player who switches windows loses no aircraft; the autopilot plays on.
  if (running_ && !autopilot_) form_->FormDeactivate();
}

void TSession::Quit() {
  form_->FormCloseQuery();
  running_ = false;
}

void TSession::Paint(TCanvas& canvas) {
  form_->FormPaint(canvas);
  form_->Validate();
}

void TSession::Restart(unsigned long long seed) {
  form_.reset();
  form_ = std::make_unique<TForm1>(&seed, &log_, sound_.get());
  running_ = true;
}

void TSession::ReadRecordings() {
  if (sound_) sound_->ReadRecordings();
}

void TSession::AttachAudio(std::unique_ptr<TAudioBackend> audio) {
  if (audio) SetAudioBackend(std::move(audio));
}

void TSession::SetAutopilot(std::unique_ptr<TAutopilot> pilot) { autopilot_ = std::move(pilot); }

void TSession::AfterEvent() {
  form_->DispatchPostedMessages();
  if (form_->Terminated()) running_ = false;
  if (form_->CloseRequested()) Quit();
}

// ---- spoken clearances ----

namespace {

// The status line during a shift, the main menu's notice otherwise.
void Tell(TGame& game, const std::string& text) {
  if (game.State() == gsShift && game.GetRadar())
    game.GetRadar()->SetMessage(text);
  else
    game.SetNotice(gsMainMenu, text);
}

}  // namespace

bool TSession::SetVoiceOn(bool on) {
  if (!voice_ && !on) return true;
  if (!voice_) {
    std::string why = "not in this run";
    std::unique_ptr<voice::TRecogniser> recogniser;
    if (voiceAllowed_) recogniser = voice::MakeRecogniser(why);
    voice_ = std::make_unique<voice::TListener>(std::move(recogniser), why);
  }
  TGame* game = form_->Game();
  if (!voice_->SetOn(on)) {
    if (!voiceToldWhy_ && game) Tell(*game, "voice off: " + voice_->Why());
    voiceToldWhy_ = true;
    return false;
  }
  if (on && !voiceToldHow_ && game)
    Tell(*game, TalkOpenMic ? std::string("voice on: microphone open, talk")
                            : "voice on: hold " + TalkKeyName + " and talk");
  if (on) voiceToldHow_ = true;
  if (game) game->TalkKey = on ? TalkKeyName : "";
  if (game) game->TalkOpen = on && TalkOpenMic;
  return true;
}

void TSession::VoiceUnavailable(const std::string& why) {
  if (voice_) voice_->SetOn(false);
  // The help's list of sentences and the training's spoken lesson go with it.
  if (form_->Game()) form_->Game()->TalkKey.clear();
  if (!voiceToldWhy_ && form_->Game()) Tell(*form_->Game(), "voice off: " + why);
  voiceToldWhy_ = true;
}

void TSession::TalkPressed() {
  if (!voice_ || !voice_->On() || !form_->Game()) return;
  if (sound_) {
    sound_->Voice.Stop();
    sound_->VoiceTick.Stop();
  }
  voice_->Press(*form_->Game());
}

void TSession::TalkFrames(const std::int16_t* samples, std::size_t count) {
  if (voice_) voice_->Feed(samples, count);
}

void TSession::TalkReleased() {
  if (voice_) voice_->Release();
}

void TSession::HearNow() {
  if (!running_ || !voice_ || !form_->Game()) return;
  voice_->Wait();
  if (voice_->Deliver(*form_->Game())) AfterEvent();
}
