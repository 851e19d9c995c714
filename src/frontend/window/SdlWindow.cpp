#include "frontend/window/SdlWindow.h"

#include "frontend/window/Placement.h"
#include "frontend/window/SdlPads.h"
#include "frontend/window/SdlVoice.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Version.h"
#include "app/TickClock.h"
#include "app/Session.h"
#include "platform/AudioPlayer.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/alsa/AlsaMixer.h"

namespace {

// Signals only set flags; the main loop turns them into the window's messages.
std::atomic<bool> g_startDemo{false};
std::atomic<bool> g_quit{false};
// While a message box is up. SDL shows it from a process of its own and waits for
// that process, deaf to the main loop, until someone clicks the box.
std::atomic<bool> g_boxUp{false};
pid_t g_gamePid = 0;

extern "C" void OnSignal(int sig) {
  if (sig == SIGUSR1) {
    g_startDemo = true;
    return;
  }
  g_quit = true;
  // A quit must not wait for a click: end here. Nothing is left to save, and the
  // box's process ends with this one.
  if (g_boxUp) _exit(0);
}

// Runs in every child right after a fork; the box's process asks to be killed when
// the game ends, so that no box outlives the game.
extern "C" void OnForkChild() {
  if (!g_boxUp) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_gamePid) _exit(0);  // the game ended before the request took
}

void InstallSignals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGUSR1, &sa, nullptr);
  sigaction(SIGUSR2, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  g_gamePid = getpid();
  static bool forkHandler = false;
  if (!forkHandler) pthread_atfork(nullptr, nullptr, OnForkChild);
  forkHandler = true;
}

// The modal message box; a quit asked for before it opens skips it, one asked for
// while it is up ends the game at once.
void ShowMessageBox(const std::string& text, SDL_Window* parent) {
  g_boxUp = true;
  if (!g_quit) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tarmivo", text.c_str(), parent);
  g_boxUp = false;
}

std::optional<TKey> GameKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_F1: return VK_F1;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_F8: return VK_F8;
    case SDLK_F9: return VK_F9;
    case SDLK_F11: return VK_F11;
    case SDLK_F12: return VK_F12;
    default: return std::nullopt;
  }
}

class TSdlWindow {
 public:
  bool Open(std::string& why, int scale, bool fullscreen) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      why = SDL_GetError();
      return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // With no display SDL may fall back to a driver that shows nothing.
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(wanted && !std::strcmp(wanted, driver))) {
      why = "no display";
      return false;
    }
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    bool reduced = false;
    const int halfSteps =
        WindowHalfSteps(TSession::ClientWidth, TSession::ClientHeight, usable.w, usable.h, scale, reduced);
    if (reduced)
      std::fprintf(stderr, "tarmivo: --scale %d does not fit the display (%d x %d usable); using %g\n", scale,
                   usable.w, usable.h, halfSteps / 2.0);
    windowW_ = TSession::ClientWidth * halfSteps / 2;
    windowH_ = TSession::ClientHeight * halfSteps / 2;
    fullscreen_ = fullscreen;
    const std::string caption = std::string("Tarmivo ") + TARMIVO_VERSION + " - air traffic control";
    SDL_Rect screen{0, 0, 0, 0};
    if (fullscreen && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
      // A borderless window over the whole display: it works with every window
      // manager and without one, and switching away does not change the video mode.
      window_ = SDL_CreateWindow(caption.c_str(), screen.x, screen.y, screen.w, screen.h,
                                 SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE);
    } else {
      fullscreen_ = false;
      window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW_, windowH_,
                                 SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    }
    if (!window_) {
      why = SDL_GetError();
      return false;
    }
    // Whatever size a player or a tiling window manager gives it, the picture is
    // placed anew; below half size nothing is readable any more.
    SDL_SetWindowMinimumSize(window_, TSession::ClientWidth / 2, TSession::ClientHeight / 2);
    SDL_StartTextInput();
    canvas_.SetSize(TSession::ClientWidth, TSession::ClientHeight);
    back_.SetSize(TSession::ClientWidth, TSession::ClientHeight);
    return true;
  }

  ~TSdlWindow() {
    if (crosshair_) SDL_FreeCursor(crosshair_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // force: the window lost its contents (an expose), so the picture goes out even
  // when it did not change.
  void Present(TSession& session, bool force = false) {
    session.Paint(back_);
    std::swap(back_, canvas_);  // canvas_ is the picture just painted
    // A menu shows the same picture for seconds on end, ten paints a second; sending
    // an unchanged picture to the display again is most of the idle CPU. A moving
    // scope differs nearly every time, so after a difference the next few pictures
    // go out without the comparison (sending is always right; skipping only when
    // equal).
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (compareIn_ > 0) --compareIn_;
    if (!force && compareIn_ == 0 && holdsCanvas_ && s && s->w == shownW_ && s->h == shownH_ &&
        back_.Width() == canvas_.Width() && back_.Height() == canvas_.Height()) {
      if (std::memcmp(back_.Pixels(), canvas_.Pixels(), size_t(canvas_.Width()) * canvas_.Height() * sizeof(TColor)) ==
          0)
        return;
      compareIn_ = 4;
    }
    Show(canvas_);
    holdsCanvas_ = s != nullptr;
    shownW_ = s ? s->w : 0;
    shownH_ = s ? s->h : 0;
  }

  static SDL_Rect Placement(int w, int h) {
    const TPicturePlace p = PlacePicture(TSession::ClientWidth, TSession::ClientHeight, w, h);
    return SDL_Rect{p.X, p.Y, p.W, p.H};
  }

  // Alt+Enter: a borderless window over the whole display and back to the window
  // as it was. The same borderless window --fullscreen opens with; it needs no window
  // manager, and switching away does not change the video mode.
  void ToggleFullscreen() {
    SDL_Rect screen{0, 0, 0, 0};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (!fullscreen_) {
      if (SDL_GetDisplayBounds(display, &screen) != 0 || screen.w <= 0 || screen.h <= 0) return;
      SDL_GetWindowPosition(window_, &windowX_, &windowY_);
      SDL_GetWindowSize(window_, &windowW_, &windowH_);
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
      SDL_RaiseWindow(window_);
      fullscreen_ = true;
    } else {
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, windowW_, windowH_);
      if (windowX_ == kUnplaced) {
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
      } else {
        SDL_SetWindowPosition(window_, windowX_, windowY_);
      }
      fullscreen_ = false;
    }
    filledW_ = filledH_ = -1;
  }

  // The point of the 650 x 560 client area under a point of the window, through the
  // picture's placement; false outside the picture.
  bool ToClient(int wx, int wy, int& cx, int& cy) const {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (!s || ww <= 0 || wh <= 0) return false;
    const SDL_Rect dst = Placement(s->w, s->h);
    if (dst.w <= 0 || dst.h <= 0) return false;
    const long sx = long(wx) * s->w / ww - dst.x, sy = long(wy) * s->h / wh - dst.y;
    if (sx < 0 || sy < 0 || sx >= dst.w || sy >= dst.h) return false;
    cx = int(sx * TSession::ClientWidth / dst.w);
    cy = int(sy * TSession::ClientHeight / dst.h);
    return true;
  }

  // A crosshair over the radar scope, the usual arrow elsewhere.
  void PointAt(const TSession& session, int wx, int wy) {
    if (!crosshair_) crosshair_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
    if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    int cx = 0, cy = 0;
    SDL_Cursor* wanted = ToClient(wx, wy, cx, cy) && session.OverScope(cx, cy) ? crosshair_ : arrow_;
    if (wanted && wanted != SDL_GetCursor()) SDL_SetCursor(wanted);
  }

  // Whether a picture has gone to the display.
  bool Shown() const { return shown_; }

  void Show(const TCanvas& canvas) {
    shown_ = true;
    holdsCanvas_ = false;  // Present says when what it shows is its own picture
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<TColor*>(canvas.Pixels()), canvas.Width(),
                                                          canvas.Height(), 32, canvas.Width() * 4,
                                                          SDL_PIXELFORMAT_XBGR8888);
    if (src) {
      SDL_Rect dst = Placement(s->w, s->h);
      // A new size leaves a new surface: the black around the picture is painted
      // once for each.
      if (s->w != filledW_ || s->h != filledH_) {
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        filledW_ = s->w;
        filledH_ = s->h;
      }
      if (dst.w == canvas.Width() && dst.h == canvas.Height()) {
        SDL_BlitSurface(src, nullptr, s, &dst);
      } else {
        SDL_BlitScaled(src, nullptr, s, &dst);
      }
      SDL_FreeSurface(src);
    }
    SDL_UpdateWindowSurface(window_);
  }

  SDL_Window* window_ = nullptr;
  bool fullscreen_ = false;
  // The window's place and size before it went fullscreen (kUnplaced: opened
  // fullscreen, so it goes back centred at its first size).
  static constexpr int kUnplaced = -100000;
  int windowX_ = kUnplaced, windowY_ = kUnplaced, windowW_ = 0, windowH_ = 0;
  int filledW_ = -1, filledH_ = -1;  // the surface size the black was painted for
  TCanvas canvas_;  // the picture last painted
  TCanvas back_;    // the one painted before it, reused for the next paint
  // Whether the window surface (of shownW_ x shownH_) holds canvas_ as Present last
  // sent it.
  bool holdsCanvas_ = false;
  int shownW_ = 0, shownH_ = 0;
  int compareIn_ = 0;  // pictures to go before the next comparison
  bool shown_ = false;
  SDL_Cursor* crosshair_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
};

}  // namespace

int RunSdlWindow(const TWindowOptions& options) {
  // Before SDL's audio and the mixer look for a sound card that may not be there.
  QuietAlsaErrors();
  // Before the window opens: a signal sent as soon as the window shows must find
  // its handler there already.
  InstallSignals();
  TSdlWindow win;
  std::string why;
  if (!win.Open(why, options.scale, options.fullscreen)) {
    std::fprintf(stderr,
                 "tarmivo: cannot open the game window (%s). Is a display available (DISPLAY or "
                 "WAYLAND_DISPLAY)? To play without one, run 'tarmivo --headless' (see docs/headless.md).\n",
                 why.c_str());
    return 1;
  }
  // Pads are welcome, not needed: without SDL's controller part the keys still play.
  // They, the sound device and the recordings come after the first picture (below).
  TSdlPads pads;
  TSdlVoice talk;
  pads.SetTrigger([&talk](bool held, TSession& s) { talk.Trigger(held, s); });
  TPlatformServices services;
  services.Rumble = [&pads](int ms, double strength) { pads.Rumble(ms, strength); };
  services.ShowMessage = [&win](const std::string& text) {
    std::fprintf(stderr, "tarmivo: %s\n", text.c_str());
    ShowMessageBox(text, win.window_);
  };
  // The window changes the system's own master volume unless the player asked for
  // the game's own; the headless driver never touches the system's.
  services.Mixer = options.gameVolume ? &CreateGameVolumeMixer : &CreateAlsaMixer;
  TSessionOptions sessionOptions;
  sessionOptions.RecordingsLater = true;
  sessionOptions.Seed = options.seed;
  sessionOptions.Replay = options.replay;
  sessionOptions.Map = options.map;
  sessionOptions.Autopilot = options.autopilot;
  sessionOptions.Training = options.training;
  sessionOptions.OfferTraining = options.offerTraining;
  // The audio device, attached to the session, closes with it, after the sound
  // module, so the window goes away at once.
  auto owned = std::make_unique<TSession>(sessionOptions, std::move(services));
  TSession& session = *owned;
  session.TalkKeyName = talk.KeyName();
  session.TalkOpenMic = talk.OpenMic();

  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();
  auto nowMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - started).count(); };
  TTickClock ticks;
  bool lastShift = false;
  bool readied = false;

  while (session.Running()) {
    if (g_startDemo.exchange(false)) session.Message(WM_USER_START_DEMO);
    if (g_quit.exchange(false)) session.Message(WM_USER_QUIT);
    if (!session.Running()) break;
    PumpAudioEvents();

    // Signals are looked at at least every 50 ms.
    int timeoutMs = 50;
    if (session.TimerEnabled()) timeoutMs = int(std::min<long long>(ticks.TimeToNext(Clock::now()).count(), 50));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) {
      do {
        if (pads.Handle(e, session, nowMs())) continue;
        if (talk.Handle(e, session)) continue;
        switch (e.type) {
          case SDL_QUIT:
            session.Quit();
            break;
          case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
              if (!session.TimerEnabled() && !session.Form().Closing()) {
                session.Activate();
                if (session.TimerEnabled()) ticks.Start(Clock::now());
              }
              if (e.window.event == SDL_WINDOWEVENT_EXPOSED) win.Present(session, true);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
              win.Present(session, true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
              session.FocusLost();
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
              session.Quit();
            }
            break;
          case SDL_KEYDOWN: {
            lastShift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                (e.key.keysym.mod & KMOD_ALT)) {
              if (!e.key.repeat) win.ToggleFullscreen();
              win.Present(session, true);
              break;
            }
            const std::optional<TKey> vk = GameKey(e.key.keysym.sym);
            if (vk) session.Key(*vk);
            break;
          }
          case SDL_MOUSEMOTION:
            win.PointAt(session, e.motion.x, e.motion.y);
            break;
          case SDL_MOUSEBUTTONDOWN: {
            int cx = 0, cy = 0;
            const bool right = e.button.button == SDL_BUTTON_RIGHT;
            if ((right || e.button.button == SDL_BUTTON_LEFT) && win.ToClient(e.button.x, e.button.y, cx, cy)) {
              session.Click(cx, cy, right);
              if (session.Running()) win.PointAt(session, e.button.x, e.button.y);
            }
            break;
          }
          case SDL_MOUSEWHEEL: {
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (notches) session.Wheel(notches);
            break;
          }
          case SDL_TEXTINPUT: {
            // Space arrives as a key-down for the game; its text must not follow.
            const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0 || lastShift;
            for (const char* p = e.text.text; *p && session.Running(); ++p) {
              const unsigned char c = static_cast<unsigned char>(*p);
              if (c == ' ' || c >= 0x80) continue;
              session.Char(char(c), shift);
            }
            break;
          }
          default:
            break;
        }
      } while (session.Running() && SDL_PollEvent(&e));
    }
    if (!session.Running()) break;
    pads.Poll(session, nowMs());
    if (!session.Running()) break;
    talk.Pump(session);

    if (session.TimerEnabled() && ticks.Due(Clock::now())) {
      session.TimerEvent();
    }
    if (session.Running() && session.NeedsPaint()) win.Present(session);
    // The title is on the screen: now what the player hears and holds, on this
    // thread between events like everything else. Opening the sound device takes up
    // to a tenth of a second where there is no sound card (SDL waits for its device
    // watcher to wake), and the recordings are 66 files.
    if (!readied && win.Shown() && session.Running()) {
      readied = true;
      pads.Open();
      session.AttachAudio(OpenSdlAudio());  // without a device the game runs silently
      session.ReadRecordings();
    }
  }
  owned.reset();
  return 0;
}

// What the program looks up when it loads the window as a module.
extern "C" __attribute__((visibility("default"))) int TarmivoRunWindow(const TWindowOptions* options) {
  return RunSdlWindow(*options);
}
