// The headless runner: no window, GL or audio device. Frames are stepped at a fixed rate, as
// fast as the CPU allows, with input from a replay; the same replay, seed, size and frame rate
// give the same log and the same dump.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/runner.h"
#include "engine/platform/web_runner.h"

namespace eng {

std::string DefaultSettingsPath() {
#ifdef __EMSCRIPTEN__
  WebKeepSettings();  // SDL's folder is memory only in the browser; the page keeps this one
  return WebSettingsPath();
#else
  // SDL's folder is under $XDG_DATA_HOME, else under $HOME. Where neither names an absolute
  // folder that can be made, the settings are kept in memory for the run, never put in the
  // current folder (where a relative one would put them).
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string why;
  if (xdg && xdg[0] != '/')
    why = "XDG_DATA_HOME is not an absolute path";
  else if (!xdg && !home)
    why = "neither XDG_DATA_HOME nor HOME is set";
  else if (!xdg && home[0] != '/')
    why = "HOME is not an absolute path";
  char* dir = why.empty() ? SDL_GetPrefPath("darts3d", "darts") : nullptr;
  if (!dir) {
    if (why.empty()) why = SDL_GetError();
    std::fprintf(stderr, "settings: no per-user data folder (%s); settings are kept in memory for this run\n", why.c_str());
    return "";
  }
  std::string path = std::string(dir) + "settings.txt";
  SDL_free(dir);
  return path;
#endif
}

double GameTimeDue(double carried, double realSeconds, double slept) {
  if (!(realSeconds > 0)) realSeconds = 0;
  if (!(slept > 0)) slept = 0;
  return carried + std::min(realSeconds, Clock::kMaxFrame + slept);
}

int RunHeadless(const Options& o, const Game& game) {
  std::vector<Event> events;
  if (!LoadReplay(o.replay, &events)) return 2;
  Recorder recorder;
  if (!o.record.empty() && !recorder.Open(o.record)) return 2;
  const int w = o.width ? o.width : 800, h = o.height ? o.height : 1280;
  Engine engine(w, h, o.settings.empty() ? DefaultSettingsPath() : o.settings, o.seed);
  game.registerScenes(engine);
  if (!engine.LoadSceneNow(game.firstScene)) return 1;

  const double lastEvent = events.empty() ? 0 : events.back().time;
  ReplayFeed feed(std::move(events));
  const double dt = 1.0 / o.fps;
  std::vector<Event> frameEvents;
  for (int64_t frame = 0;; ++frame) {
    const double t = double(frame) / o.fps;  // time at the start of this frame
    if (o.quitAfter >= 0 && t >= o.quitAfter - 1e-9) break;
    // Without --quit-after a run ends one second after its replay's last event (or a quit).
    if (o.quitAfter < 0 && feed.done() && t >= lastEvent + 1.0) break;
    frameEvents.clear();
    feed.Take(t, &frameEvents);
    recorder.Write(frameEvents);
    engine.Frame(dt, frameEvents);
    if (engine.quitRequested()) break;
  }
  std::fflush(stdout);
  bool ok = recorder.Close();
  if (!o.dump.empty()) ok &= WriteDump(engine, o.dump);
  if (!o.screenshot.empty()) ok &= OffscreenScreenshot(engine, o.screenshot);
  return ok ? 0 : 1;
}

}  // namespace eng
