// The windowed runner: an SDL2 window with a GL ES 3 context (WebGL 2 in the browser), real
// time, touch and mouse, the keyboard, sound, and the same command line as the headless
// runner. One frame: the OS's events of the frame (and those of a replay) become the engine's
// events, the engine runs the frame with its real duration, the renderer draws it, and the
// window shows it.
#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/platform/buffer_scale.h"
#include "engine/platform/capture.h"
#include "engine/platform/mixer_audio.h"
#include "engine/platform/pointer_filter.h"
#include "engine/platform/runner.h"
#include "engine/platform/system_font.h"
#include "engine/platform/web_runner.h"
#include "engine/render/renderer.h"

namespace eng {

namespace {

// Seconds of picture painting, and then of other work spread over frames (the screens' music),
// a frame may take: with the rest of a frame's work, well under 50 ms on a slow phone. A
// frame whose own work was long (a new screen's build) paints less, down to kLeastPaint; work
// spread over frames may take what is left of kFrameWork after the rest.
constexpr double kPaintBudget = 0.012, kLeastPaint = 0.004;
constexpr double kLaterBudget = 0.004;
constexpr double kFrameWork = 0.014;
// A still screen waits for the OS at most this long between display frames (what changes by
// itself, not from a timed routine, shows at most this late), wakes this much before a timed
// routine is due, and waits not at all when less than kLeastIdle would be left.
constexpr double kIdleWake = 0.1, kWakeEarly = 0.002, kLeastIdle = 0.004;

const char* EditingKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_DELETE: return "delete";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    default: return nullptr;
  }
}

// The window's default: a phone-like portrait window that fits the desktop.
void DefaultWindowSize(int* w, int* h) {
  *w = 450, *h = 800;
#ifndef __EMSCRIPTEN__  // in the browser the page's layout sizes the canvas, whatever is asked here
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && *h > usable.h * 9 / 10) {
    const float s = float(usable.h) * 0.9f / float(*h);
    *w = int(float(*w) * s), *h = int(float(*h) * s);
  }
#endif
}

class WindowedRun {
 public:
  WindowedRun(const Options& o, const Game& game) : options_(o), game_(game) {}

  ~WindowedRun() {
    // The engine goes first (its scene's sources stop their sounds), then sound, GL, window.
    engine_.reset();
#ifndef __EMSCRIPTEN__
    if (haptic_) SDL_HapticClose(haptic_);
#endif
    audio_.reset();
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // Everything up to the first frame; false (with a message) on a fault, with exitCode set.
  bool Open() {
    std::vector<Event> events;
    if (!LoadReplay(options_.replay, &events)) return Fail(2);
    feed_ = std::make_unique<ReplayFeed>(std::move(events));
    if (!options_.record.empty() && !recorder_.Open(options_.record)) return Fail(2);

    // A touch is a touch and a click is a click: neither is reported a second time as the
    // other. The back key of a phone arrives as a key instead of closing the app.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "cannot start the window system: %s\n", SDL_GetError());
      return Fail(1);
    }
    int w = options_.width, h = options_.height;
    if (!w || !h) DefaultWindowSize(&w, &h);
    if (!CreateWindow(w, h, 4) && !CreateWindow(w, h, 0)) {
      std::fprintf(stderr, "cannot open a window with OpenGL ES 3: %s\n", SDL_GetError());
      return Fail(1);
    }
    SDL_GL_SetSwapInterval(1);
    NewRenderer();  // its shaders compile while the first screen is built
    UpdateSizes();

    engine_ = std::make_unique<Engine>(drawW_, drawH_,
                                       options_.settings.empty() ? DefaultSettingsPath() : options_.settings,
                                       options_.seed, /*glyphsLater=*/true);
    // SDL hands the link to the OS's opener directly, never through a shell.
    engine_->urlOpener = [](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) != 0) std::fprintf(stderr, "cannot open a link: %s\n", SDL_GetError());
    };
#ifdef __EMSCRIPTEN__
    WebAttach(*engine_);
    pointer_.liftWasCancel = [](int64_t fingerId) { return WebTouchCancelled(fingerId); };
#else
    OpenHaptic();
    UseSystemFonts();  // names in scripts the game's font lacks
#endif
    game_.registerScenes(*engine_);
    // Records of the game's own (a kept match) beside the settings, unless this run replays or
    // records: those stay as they were, run for run.
    engine_->keepRecords = options_.replay.empty() && options_.record.empty();
    const std::string first = game_.opening ? game_.opening(*engine_, game_.firstScene) : game_.firstScene;
    if (!engine_->LoadSceneNow(first)) return Fail(1);
    if (!renderer_->ok()) {
      std::fprintf(stderr, "the renderer did not start\n");
      return Fail(1);
    }

    // Desktops start with text input on; it follows the GUI's text fields instead.
    SDL_StopTextInput();
    last_ = SDL_GetPerformanceCounter();
    // The first display frame runs the first game frame, so that it shows the first screen
    // with its GUI, not the scene's bare background.
    acc_ = 1.0 / options_.fps;
    return true;
  }

  // One display frame; false when the run is over. The game itself runs in frames of exactly
  // 1/fps seconds, as many as the real time since the last display frame holds, so a
  // recording made here replays headless at the same frame rate frame for frame, and a frame
  // rate above the display's runs several game frames a draw. Events wait for the next game
  // frame and carry its time.
  //
  // A frame that would show what is on screen is not drawn, and a still screen (nothing
  // changed, no input, no work spread over frames ready) waits for the OS: for an event, for
  // the next timed routine or replay event, or kIdleWake at most. The game frames of that
  // time are run, all of them, when it wakes: game time loses nothing, only drawing is skipped.
  bool Step() {
    Engine& e = *engine_;
    const double dt = 1.0 / options_.fps;
    const Uint64 now = SDL_GetPerformanceCounter();
    const auto secondsSoFar = [now] { return double(SDL_GetPerformanceCounter() - now) / double(SDL_GetPerformanceFrequency()); };
    acc_ = GameTimeDue(acc_, double(now - last_) / double(SDL_GetPerformanceFrequency()), slept_);
    // What woke a still screen came at the end of its wait, nothing during it: it goes to the
    // last game frame of the time slept, not to the first (a flick after a rest would otherwise
    // seem to have left the rest up to a wait earlier).
    const bool woke = slept_ > 0;
    slept_ = 0;
    const double interval = double(now - last_) / double(SDL_GetPerformanceFrequency());
    last_ = now;

    const double next = double(frame_) / options_.fps;  // the next game frame's time
    events_.swap(pending_);
    Poll(next);
#ifdef __EMSCRIPTEN__
    WebPoll(next, &events_);
    if (WebTakeRedraw()) renderer_->Redraw();
    // After Exit the closing screen was touched: the game goes on at its first screen.
    if (WebTakeAgain()) {
      e.CancelQuit();
      e.LoadSceneNow(game_.firstScene);
      renderer_->Redraw();
    }
    // The browser took the WebGL context away and gave it back: every object of the old one is
    // gone, so the renderer is made anew (its meshes, textures, the GUI's atlas and the
    // painted pictures go to the GPU again as they are drawn; a new renderer draws its first
    // frame whatever it shows) and the game goes on.
    if (WebTakeGlRestored()) {
      renderer_.reset();
      NewRenderer();
      std::fprintf(stderr, "the picture is back\n");
    }
#endif
    events_.swap(pending_);
    // A display frame runs the game frames its real time holds, to the nearest whole frame: a
    // display frame a hair shorter than a game frame (the display's clock is not the game's)
    // still runs one, so that what came in since the last one shows now, not a frame later.
    bool input = false;
    while (acc_ + dt / 2 >= dt) {
      acc_ -= dt;
      const double t = double(frame_) / options_.fps;
      if (options_.quitAfter >= 0 && t >= options_.quitAfter - 1e-9) return false;
      events_.clear();
      feed_->Take(t, &events_);
      if (!woke || acc_ + dt / 2 < dt) {
        for (Event& ev : pending_) ev.time = t;
        events_.insert(events_.end(), pending_.begin(), pending_.end());
        pending_.clear();
      }
      input |= !events_.empty();
      recorder_.Write(events_);
      e.Frame(dt, events_);
      ++frame_;
      if (e.quitRequested()) break;
    }
    input |= !pending_.empty();  // events wait for the next game frame: it is due soon

    if (e.gui.wantsText() != textInput_) {
      textInput_ = e.gui.wantsText();
#ifndef __EMSCRIPTEN__  // the page's hidden input brings up the phone's keyboard instead
      textInput_ ? SDL_StartTextInput() : SDL_StopTextInput();
#endif
    }
    // The sound device opens once the first frame is on screen (opening it can take longer
    // than drawing the frame; in the browser it takes the page's AudioContext, made during
    // the download or just after that frame); what plays by then starts on it as it arrives.
    if (shown_ && !audioTried_) OpenAudio();
    // A new screen's pictures are painted a band at a time, at most kPaintBudget a frame;
    // until they are all ready the window keeps showing the last frame, so none stalls. Work
    // spread over frames goes on in every frame, held or drawn: what the next screens need
    // (the board, the colliders, their music) is made while this one's pictures are painted.
    const double gameWork = secondsSoFar();
    const double paintBudget = std::clamp(kFrameWork - gameWork, kLeastPaint, kPaintBudget);
    const bool wasShown = shown_;
#ifdef __EMSCRIPTEN__
    // Frames late for the drawing are drawn into fewer pixels, and into all of them again once
    // the device keeps up (engine/platform/buffer_scale.h).
    const double at = double(now) / double(SDL_GetPerformanceFrequency());
    if (bufferScale_.Frame(at, interval, lastWork_, !woke && lastDrew_, lastSame_) != sizedScale_ ||
        bufferScale_.probing())
      renderer_->Redraw();
#else
    (void)interval;
#endif
    const Renderer::Shown drawn = renderer_->DrawOrHold(e, drawW_, drawH_, paintBudget);
    if (drawn == Renderer::Shown::Drawn) {
      shown_ = true;
      SDL_GL_SwapWindow(window_);
    }
    const double frameWork = secondsSoFar();
    // Not in the display frame of the very first picture: that picture reaches the screen (and
    // the first tap the next frame) sooner when this frame ends with it.
    if (wasShown) e.RunLater(std::max(kLaterBudget, kFrameWork - frameWork));
    const double idle = drawn == Renderer::Shown::Same && !input ? StillFor() : 0;
#ifdef __EMSCRIPTEN__
    lastDrew_ = drawn == Renderer::Shown::Drawn;
    lastSame_ = drawn == Renderer::Shown::Same;
    lastWork_ = secondsSoFar();
    // The page stops asking for animation frames while the screen is still (web/darts-page.js),
    // and asks again at the first event or once `idle` is over.
    WebFrameDone(e, secondsSoFar(), idle);
    slept_ = idle;
#else
    if (idle > 0) {
      SDL_WaitEventTimeout(nullptr, int(idle * 1000));
      slept_ = idle;
    } else {
      // Where the swap does not wait for the display (no vsync, a virtual screen), frames are
      // held to at most 125 a second rather than spinning a core.
      const double spent = secondsSoFar();
      if (spent < 0.008) SDL_Delay(Uint32((0.008 - spent) * 1000));
    }
#endif
    return !e.quitRequested();
  }

  // After the last frame: the dump and the screenshot (the last frame drawn once more and
  // read back before it is shown).
  int Finish() {
    std::fflush(stdout);
    bool ok = recorder_.Close();
    if (!options_.dump.empty()) ok &= WriteDump(*engine_, options_.dump);
    if (!options_.screenshot.empty()) {
      engine_->gui.FinishGlyphs();
      renderer_->Draw(*engine_, drawW_, drawH_);
      ok &= SaveFramebufferPng(drawW_, drawH_, options_.screenshot);
    }
    return ok ? 0 : 1;
  }

  int exitCode() const { return exitCode_; }

 private:
  bool Fail(int code) {
    exitCode_ = code;
    return false;
  }

  // Seconds a still screen may wait for the OS before the next display frame: until a timed
  // routine, a replay event or the end of the run is due (a little before, so that its game
  // frame is not a display frame late), at most kIdleWake; 0 when something is due now, work
  // spread over frames is ready, or ImGui has input of past frames still to take.
  double StillFor() const {
    const Engine& e = *engine_;
    if (e.LaterReady() || e.gui.inputQueued() || e.quitRequested()) return 0;
    const double at = double(frame_) / options_.fps + acc_;  // the game's time, with what is banked
    double wait = std::min(kIdleWake, e.SecondsToNextRoutine() - acc_);
    wait = std::min(wait, feed_->NextTime() - at);
    if (options_.quitAfter >= 0) wait = std::min(wait, options_.quitAfter - at);
    wait -= kWakeEarly;
    return wait >= kLeastIdle ? wait : 0;
  }

  void OpenAudio() {
    audioTried_ = true;
#ifdef __EMSCRIPTEN__
    // SDL would make an AudioContext of its own where the page has none, and one whose
    // constructor throws would stop the game in its frame: without the page's, no sound.
    if (!WebHasSound()) {
      std::fprintf(stderr, "no sound: the page has no AudioContext\n");
      return;
    }
#endif
    audio_ = OpenMixerAudio();
    engine_->audio = audio_.get();
  }

  bool CreateWindow(int w, int h, int samples) {
#ifdef __EMSCRIPTEN__
    const char* title = nullptr;  // the page has its own, which SDL would only set again
#else
    const char* title = "Darts";
#endif
    return OpenGlWindow(title, w, h, samples, &window_, &context_);
  }

  void NewRenderer() {
    renderer_ = std::make_unique<Renderer>();
#ifdef __EMSCRIPTEN__
    renderer_->sizeBuffer = [this](int* w, int* h) {
      sizedScale_ = bufferScale_.scale();
      WebSizeBuffer(sizedScale_, w, h);
    };
#endif
  }

  // Drawable pixels, and the factor from window coordinates (the mouse's) to them.
  void UpdateSizes() {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    drawW_ = std::max(drawW_, 1), drawH_ = std::max(drawH_, 1);
    mouseScaleX_ = float(drawW_) / float(std::max(ww, 1));
    mouseScaleY_ = float(drawH_) / float(std::max(wh, 1));
  }

  void Push(double t, Event::Kind kind, float x = 0, float y = 0, std::string text = {}) {
    Event e;
    e.time = t, e.kind = kind, e.x = x, e.y = y, e.text = std::move(text);
    events_.push_back(std::move(e));
  }

  // The frame's OS events. The pointer's (fingers, the mouse) go through the filter, which keeps
  // the one pointer the game reads; a window out of sight or without the keyboard, and the app
  // going to the background, take its touch or press away.
  void Poll(double t) {
    SDL_Event ev;
    const PointerFilter::Scale scale{float(drawW_), float(drawH_), mouseScaleX_, mouseScaleY_};
    while (SDL_PollEvent(&ev)) {
      if (pointer_.Take(ev, t, scale, &events_)) continue;
      switch (ev.type) {
        case SDL_QUIT:
          Push(t, Event::Kind::Quit);
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          pointer_.Cancel(t, &events_);
          break;
        case SDL_KEYDOWN:
          if (const char* name = EditingKey(ev.key.keysym.sym)) Push(t, Event::Kind::Key, 0, 0, name);
          break;
        case SDL_KEYUP:
          if (ev.key.keysym.scancode == SDL_SCANCODE_ESCAPE || ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
            Push(t, Event::Kind::Back);
          break;
        case SDL_TEXTINPUT:
          Push(t, Event::Kind::Text, 0, 0, ev.text.text);
          break;
        case SDL_WINDOWEVENT:
          // Out of sight or without the keyboard: the held touch or press is taken away.
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_HIDDEN ||
              ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
            pointer_.Cancel(t, &events_);
#ifndef __EMSCRIPTEN__  // the page says when it is hidden (web_runner.cpp)
          // Out of sight: a game in play pauses (the event is recorded, so replays do the same).
          if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            Push(t, Event::Kind::Pause);
            break;
          }
#endif
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            const int w = drawW_, h = drawH_;
            UpdateSizes();
            if (drawW_ != w || drawH_ != h) Push(t, Event::Kind::Resize, float(drawW_), float(drawH_));
          }
          break;
        default:
          break;
      }
    }
  }

  const Options& options_;
  const Game& game_;
#ifndef __EMSCRIPTEN__
  // The device's vibration, where SDL reports one that can rumble (phones, some pads); a
  // dart landing pulses it. Without one, nothing vibrates.
  void OpenHaptic() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() < 1) return;
    haptic_ = SDL_HapticOpen(0);
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
      SDL_HapticClose(haptic_);
      haptic_ = nullptr;
    }
    if (haptic_)
      engine_->vibrator = [h = haptic_](int ms) { SDL_HapticRumblePlay(h, 0.6f, Uint32(std::max(ms, 1))); };
  }
  SDL_Haptic* haptic_ = nullptr;
#endif
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ReplayFeed> feed_;
  Recorder recorder_;
  std::vector<Event> events_;
  std::vector<Event> pending_;  // polled, waiting for the next game frame
  double acc_ = 0;              // real seconds not yet run as game frames
  int64_t frame_ = 0;           // game frames run
  int drawW_ = 1, drawH_ = 1;
  float mouseScaleX_ = 1, mouseScaleY_ = 1;
  PointerFilter pointer_;
  bool textInput_ = false;
  bool shown_ = false;       // a frame is on screen
  double slept_ = 0;         // seconds the runner chose to wait for after the last display frame
  bool audioTried_ = false;  // the sound device was opened (or found missing)
  Uint64 last_ = 0;
  int exitCode_ = 0;
#ifdef __EMSCRIPTEN__
  BufferScale bufferScale_;
  float sizedScale_ = 1;     // the scale the canvas's buffer was last sized for
  bool lastDrew_ = false;    // the last display frame drew
  bool lastSame_ = false;    // ... or showed nothing new
  double lastWork_ = 0;      // the main thread's seconds in the last display frame
#endif
};

#ifndef __EMSCRIPTEN__
// Mesa's GL drivers (a DRI driver such as llvmpipe's swrast_dri.so) stay loaded until the
// process ends, where SDL_Quit would unload them: what a driver keeps until the end is then
// still named by a leak checker at exit rather than lost in a library already gone (the
// sanitizer build's tests check the windowed runner too), and a second window of the same
// process loads none again.
void KeepGlDriversLoaded() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos)
          static_cast<std::vector<std::string>*>(found)->push_back(name);
        return 0;
      },
      &drivers);
  for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

}  // namespace

bool OpenGlWindow(const char* title, int w, int h, int samples, SDL_Window** window, void** context) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  *window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!*window) return false;
  *context = SDL_GL_CreateContext(*window);
  if (!*context) {
    SDL_DestroyWindow(*window);
    *window = nullptr;
    return false;
  }
#ifndef __EMSCRIPTEN__
  KeepGlDriversLoaded();
#endif
  return true;
}

int RunWindowed(const Options& options, const Game& game) {
#ifdef __EMSCRIPTEN__
  // The browser owns the loop: one Step per animation frame, for as long as the page lives.
  static Options o = options;
  static Game g = game;
  auto* run = new WindowedRun(o, g);
  if (!run->Open()) {
    const int code = run->exitCode();
    delete run;
    WebFailed(code);
    return code;
  }
  emscripten_set_main_loop_arg(
      [](void* p) {
        // A tab cannot close itself: after Exit the loop waits behind the page's closing
        // screen, whose touch resumes it (the next Step starts the game again).
        if (!static_cast<WindowedRun*>(p)->Step()) {
          emscripten_pause_main_loop();
          WebClosed();
        }
      },
      run, 0, 1);
  return 0;
#else
  WindowedRun run(options, game);
  if (!run.Open()) return run.exitCode();
  while (run.Step()) {
  }
  return run.Finish();
#endif
}

}  // namespace eng
