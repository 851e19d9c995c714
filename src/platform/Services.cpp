#include "platform/Services.h"

#include "platform/Platform.h"
#include "platform/SafeFile.h"

TPlatformScope::TPlatformScope(TPlatformServices services) {
  Platform::SetMessageHandler(std::move(services.ShowMessage));
  Platform::SetSavedFileHandler(std::move(services.FileSaved));
  SetAudioBackend(std::move(services.Audio));
  SetMixerFactory(services.Mixer);
  Platform::SetRumbleHandler(std::move(services.Rumble));
}

TPlatformScope::~TPlatformScope() {
  // The old backend halts what it still plays; those ends are handed out before the
  // silent stand-in takes over.
  SetAudioBackend(nullptr);
  PumpAudioEvents();
  SetMixerFactory(nullptr);
  Platform::SetRumbleHandler(nullptr);
  Platform::SetSavedFileHandler(nullptr);
  Platform::SetMessageHandler(nullptr);
}
