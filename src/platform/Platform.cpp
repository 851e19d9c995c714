/*
 * Passes messages and rumble to the handlers a backend installs, and works out the program, maps
 * and replay folders. Without a handler a message goes to standard error and a rumble does
 * nothing. MapsFolder and ReplayFolder ask FilePlaces first and otherwise look beside
 * ProgramFolder. FilePlaces works out its answer once, so SetProgramFolder must run before its
 * first use to have a say in it.
 */
#include "platform/Platform.h"

#include "platform/Assets.h"
#include "platform/FilePlaces.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {
std::function<void(const std::string&)> g_messageHandler;
std::string g_programFolder;
}  // namespace

void ShowMessage(const std::string& text) {
  if (g_messageHandler) {
    g_messageHandler(text);
  } else {
    std::fprintf(stderr, "tarmivo: %s\n", text.c_str());
  }
}

void Warn(const std::string& text) { std::fprintf(stderr, "tarmivo: %s\n", text.c_str()); }

// A variable set to an empty value counts as on.
bool TraceOn(const char* variable) { return std::getenv(variable) != nullptr; }

void Trace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

void SetMessageHandler(std::function<void(const std::string&)> handler) { g_messageHandler = std::move(handler); }

// Returns a copy, so a caller can install another handler for a while and then put this one back.
std::function<void(const std::string&)> MessageHandler() { return g_messageHandler; }

namespace {
std::function<void(int, double)>& RumbleHandler() {
  static std::function<void(int, double)> handler;
  return handler;
}
}  // namespace

void Rumble(int ms, double strength) {
  if (RumbleHandler()) RumbleHandler()(ms, strength);
}

void SetRumbleHandler(std::function<void(int ms, double strength)> handler) { RumbleHandler() = std::move(handler); }

std::string ProgramFolder() {
  if (!g_programFolder.empty()) return g_programFolder;
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    // readlink adds no terminating zero, so the length has to come from n.
    std::string path(buf, size_t(n));
    const auto slash = path.rfind('/');
    if (slash != std::string::npos) return path.substr(0, slash);
  }
  return ".";
}

void SetProgramFolder(const std::string& folder) { g_programFolder = folder; }

std::string MapsFolder() {
  if (!FilePlaces().Maps.empty()) return FilePlaces().Maps;
  return ProgramFolder() + "/Maps";
}

std::string ShippedMapsFolder() {
  const std::string assets = FindAssetFolder();
  if (assets.empty()) return std::string();
  struct stat st;
  for (const char* beside : {"/../maps", "/../data/maps"})
    if (::stat((assets + beside).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return assets + beside;
  return std::string();
}

std::string ReplayFolder() {
  if (!FilePlaces().Replays.empty()) return FilePlaces().Replays;
  const std::string beside = ProgramFolder() + "/Replays";
  // Only an existing program folder that cannot be written (an installed game) sends
  // the replays elsewhere; anything else in the way is reported when saving.
  struct stat st;
  const bool programFolder = ::stat(ProgramFolder().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  const bool besideExists = ::stat(beside.c_str(), &st) == 0;
  // A writable program folder keeps the replays beside it, unless an existing Replays folder is
  // itself read-only. A read-only program folder without Replays skips this block and goes on to
  // the home folders. st holds the result for beside here, and it is looked at only when that stat
  // succeeded.
  if (!programFolder || besideExists || ::access(ProgramFolder().c_str(), W_OK) == 0) {
    if (!besideExists || ::access(beside.c_str(), W_OK) == 0 || !S_ISDIR(st.st_mode)) return beside;
  }
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/tarmivo/Replays";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/tarmivo/Replays";
  return beside;
}

}  // namespace Platform
