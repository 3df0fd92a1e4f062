// The two runners and the command line they share (the automation contract):
//
//   darts [--headless] [--size WxH] [--fps N] [--replay FILE] [--record FILE]
//         [--settings FILE] [--seed N] [--quit-after S] [--dump FILE] [--screenshot FILE]
#pragma once

#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

struct SDL_Window;

namespace eng {

struct Options {
  bool headless = false;
  int width = 0, height = 0;  // 0: the runner's default
  int fps = 60;
  std::string replay, record, settings, dump, screenshot;
  uint64_t seed = 1;
  double quitAfter = -1;  // < 0: run until quit
};

// The longest run, and the latest event time, the command line and replays accept (11 days).
constexpr double kMaxRunSeconds = 1e6;
// Replays larger than this are refused (a million events take about 30 MB).
constexpr size_t kMaxReplayBytes = size_t(64) << 20;

// Parses argv; on an error returns false with a message for standard error.
bool ParseOptions(const std::vector<std::string>& args, Options* out, std::string* error);
std::string Usage();

// Replay files: one event a line, "T down X Y | T move X Y | T up X Y | T back | T text UTF8 |
// T key NAME | T resize W H | T pause | T quit"; '#' starts a comment. Numbers are finite; a text escapes
// a backslash as "\\" and a control byte as "\xHH".
bool ParseReplay(const std::string& text, std::vector<Event>* out, std::string* error);
// One event as a replay line that reads back as exactly the same event.
std::string FormatEvent(const Event& e);
// The shortest decimal text that reads back as exactly `v`.
std::string ExactNumber(double v);
// Reads and parses a replay file (nothing for an empty path): a regular file of at most
// kMaxReplayBytes. Errors go to standard error.
bool LoadReplay(const std::string& path, std::vector<Event>* events);

// What the game gives the runners: its scenes and the one it opens on.
struct Game {
  std::function<void(Engine&)> registerScenes;
  std::string firstScene;
  // The windowed runner's first scene instead, when set: the game may open where the player
  // left it (a kept match). Given firstScene, it returns the scene to open.
  std::function<std::string(Engine&, std::string)> opening = nullptr;
};

// Feeds replay events to frames: an event goes to the first frame whose time is at or after
// its own.
class ReplayFeed {
 public:
  explicit ReplayFeed(std::vector<Event> events) : events_(std::move(events)) {}
  void Take(double frameTime, std::vector<Event>* out);
  bool done() const { return next_ >= events_.size(); }
  // The time of the next event to come; infinity when none is left.
  double NextTime() const { return done() ? HUGE_VAL : events_[next_].time; }

 private:
  std::vector<Event> events_;
  size_t next_ = 0;
};

// Writes --record files. A failed write is reported once on standard error; Close tells
// whether every line reached the file.
class Recorder {
 public:
  bool Open(const std::string& path);
  void Write(const std::vector<Event>& events);
  bool Close();
  ~Recorder();

 private:
  void Check(bool ok);
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// Where settings live when --settings is not given (the per-user data folder).
std::string DefaultSettingsPath();

// Finishes a run: the dump and the screenshot, if asked for. Returns false on an error.
bool WriteDump(const Engine& engine, const std::string& path);

// The windowed runner's clock: the real seconds not yet run as game frames, after a display
// frame of `realSeconds`. At most Clock::kMaxFrame of real time counts per display frame, so a
// window that was stopped (a sleeping phone, a debugger) does not fast-forward the game; the
// `slept` seconds the runner itself chose to wait for (a still screen) count on top of it.
double GameTimeDue(double carried, double realSeconds, double slept = 0);

int RunHeadless(const Options& options, const Game& game);
// The window and GL ES 3 context every window of the game is opened with, with `samples`-fold
// MSAA (0: none); the benchmark's bare window beside the game's is opened the same way. False,
// with SDL's error, when either cannot be made.
bool OpenGlWindow(const char* title, int w, int h, int samples, SDL_Window** window, void** context);
int RunWindowed(const Options& options, const Game& game);

// Renders the engine's current frame offscreen (no window) to a PNG; false when it cannot.
bool OffscreenScreenshot(Engine& engine, const std::string& path);

}  // namespace eng
