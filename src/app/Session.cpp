#include "app/Session.h"

#include "autopilot/Autopilot.h"
#include "game/Game.h"
#include "platform/AudioPlayer.h"
#include "base/Bitmap.h"
#include "platform/Platform.h"
#include "replay/ShiftLog.h"
#include "sound/RadioSound.h"

TSession::TSession(const TSessionOptions& options, TPlatformServices services) : platform_(std::move(services)) {
  const unsigned long long* seed = options.Seed ? &*options.Seed : nullptr;
  // Start-up order: the window, the sound module, the log window. The form is made
  // last here because its game holds the other two from the start.
  if (options.Sound)
    sound_ = std::make_unique<TSnd>(options.RecordingsLater ? TReadRecordings::Later : TReadRecordings::Now);
  log_.JournalEnabled = options.Journal;
  if (!options.JournalFile.empty()) log_.JournalFile = options.JournalFile;
  form_ = std::make_unique<TForm1>(seed, &log_, sound_.get());
  // A shift the last run did not live to end comes back as a replay file.
  if (options.Journal) {
    const std::string recovered = log_.RecoverJournal();
    if (!recovered.empty()) form_->Game()->SetNotice(gsMainMenu, "recovered " + recovered);
  }
  if (options.Autopilot) autopilot_ = std::make_unique<TAutopilot>(TAutopilot::amCareer);
  if (options.Replay) form_->OpenReplay(*options.Replay);
  else if (options.Training) form_->StartTraining();
  else if (options.OfferTraining && form_->Game()) form_->Game()->OfferTraining();
}

TSession::~TSession() {
  // A program that ends in order ends its shift as an abandoned one; only a death it
  // does not live through leaves the journal.
  log_.EndJournal();
  autopilot_.reset();
  form_.reset();
  sound_.reset();
}

void TSession::Activate() { form_->FormActivate(); }

bool TSession::TimerEvent(const std::function<void()>& afterTick) {
  if (!running_) return false;
  PumpAudioEvents();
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
