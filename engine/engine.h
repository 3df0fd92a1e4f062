// The engine: one frame function that is the only place that knows real time.
//
// How time works. A frame is given its real duration; that is clamped (a phone that slept or
// a hidden tab must not fast-forward the game), scaled by the global time scale and added to
// an accumulator. Physics then runs whole fixed steps of Physics::kStep while the accumulator
// holds one; each step is one tick, and game time is tick × kStep. Timed routines wait for a
// tick deadline. A time scale of 0 therefore stops physics and every wait at once.
//
// One frame:
//   1. input: the frame's events become the pointer snapshot and the back key;
//   2. physics: fixed steps; after each, new contacts go to both objects' components;
//   3. Start of components not yet started, then Update of every active component;
//   4. timed routines whose deadline has come are resumed;
//   5. the GUI pass of every active component;
//   6. drawing (the windowed runner, outside this class);
//   7. end of frame: destroyed objects go; a requested scene load replaces the scene.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/gui.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/steps.h"

namespace eng {

using SceneBuilder = std::function<void(Scene&)>;

struct Clock {
  static constexpr double kMaxFrame = 0.1;  // the longest real frame the game accepts
  int64_t tick = 0;        // physics steps taken (game time = tick * Physics::kStep)
  double accumulator = 0;  // scaled seconds not yet stepped
  float timeScale = 1;
  double deltaTime = 0;    // this frame's scaled, clamped duration
  double realTime = 0;     // unscaled seconds since start (sum of frame durations)
  int64_t frame = 0;
  double gameTime() const { return double(tick) * Physics::kStep; }
};

class Engine {
 public:
  // `glyphsLater`: the GUI's atlas rasterises the characters of names' scripts in steps after
  // the first frame (Gui's glyphsLater), for the window, where the first frame waits for it.
  Engine(int screenW, int screenH, std::string settingsPath, uint64_t seed, bool glyphsLater = false);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool exists();

  // Scenes by name, matched without regard to letter case.
  void Register(std::string name, SceneBuilder builder);
  // The registered scenes, by the names they were registered with.
  std::vector<std::string> SceneNames() const;
  // Asks for a scene; it replaces the current one at the end of the frame. An unknown name
  // is reported on standard error and the current scene stays. Returns whether it is known.
  bool LoadScene(std::string_view name);
  // Replaces the scene at once (start-up and tests).
  bool LoadSceneNow(std::string_view name);
  Scene& scene() { return *scene_; }
  bool hasScene() const { return scene_ != nullptr; }
  // Scenes loaded so far: tells a reload of the same scene from the scene it replaced.
  int64_t sceneLoads() const { return sceneLoads_; }

  // One frame of `realDt` seconds with the input events delivered in it.
  void Frame(double realDt, const std::vector<Event>& events);

  // The largest screen the game draws, a side in pixels (its pictures are painted at the size
  // they are shown at).
  static constexpr int kMaxCanvas = 4096;
  // A size from outside (a resize event): a size that is not finite is ignored, and one
  // outside 1 to kMaxCanvas pixels a side is clamped; each is said once on standard error.
  void Resize(double w, double h);
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }

  // Plain log lines (standard output by default).
  void Log(std::string_view line);
  std::function<void(std::string_view)> logSink;

  // Opens an external link: only http, https and app-store links, never through a shell.
  bool OpenUrl(std::string_view url);
  std::function<void(const std::string&)> urlOpener;
  void Quit() { quitRequested_ = true; }
  // A quit the platform cannot carry out (a browser's tab stays open) is over: the game goes on.
  void CancelQuit() { quitRequested_ = false; }
  bool quitRequested() const { return quitRequested_; }

  void RecordSound(const Clip& clip, float volume);

  // A short pulse of the device's vibration (a dart landing), `milliseconds` long: the
  // windowed runner's SDL haptic device where there is one, navigator.vibrate in the browser,
  // nothing headless. Counted for tests; not part of the dump.
  void Vibrate(int milliseconds) {
    ++vibrations_;
    if (vibrator) vibrator(milliseconds);
  }
  std::function<void(int milliseconds)> vibrator;
  int vibrations() const { return vibrations_; }

  // Work spread over the frames (a long synthesis that must not stall one): `step` does a
  // little each call and says whether it is done, has more to do, or waits for something
  // (Work; a step that returns a bool is done or has more). A job is queued once per `key`;
  // the jobs take turns, but a job queued First (what a coming screen needs before it is
  // shown) runs before them, alone, until done, and one queued Last (what no screen waits for)
  // only when nothing else is left. The window runs steps after each frame, drawn or held,
  // RunLater(seconds) at a time (at least one step); headless runs none, as nothing it does
  // needs them.
  enum class Turn { Shared, First, Last };
  void Later(const void* key, std::function<Work()> step, Turn turn = Turn::Shared);
  void Later(const void* key, std::function<bool()> step, Turn turn = Turn::Shared);
  // Runs queued steps for at most `seconds`, and less when there is less to do: each job that
  // waits is asked once a call, and the call ends as soon as every job left waits. True while
  // a job is left that does not wait.
  bool RunLater(double seconds);
  // Whether a queued job has work to do (not only jobs that wait).
  bool LaterReady() const;
  // Unscaled seconds until a timed routine of the scene is due: 0 when one is due in the next
  // frame, infinity when none will be (none waits, or time stands still). What the window may
  // sleep before game time must move on.
  double SecondsToNextRoutine() const;
  const std::vector<SoundRecord>& sounds() const { return sounds_; }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // The state as JSON, for --dump.
  std::string DumpJson() const;

  // Where a record of the game's own named `name` (engine/record.h) is kept: beside the
  // settings file, "<its folder>/<its name without extension>.<name>". Empty (none is kept)
  // unless `keepRecords` is set (a windowed run that neither replays nor records: headless runs,
  // replays and recordings stay as they are) and the settings have a file.
  std::string RecordPath(std::string_view name) const;
  bool keepRecords = false;

  Clock clock;
  Input input;
  Gui gui;
  SettingsStore settings;
  Random random;
  AudioDevice* audio = nullptr;  // none headless; the window's arrives after its first frame

 private:
  void ReplaceScene(const std::string& key);
  std::map<std::string, SceneBuilder> builders_;  // by lower-case name
  std::map<std::string, std::string> displayNames_;
  std::unique_ptr<Scene> scene_;
  std::string pendingLoad_;
  int screenW_, screenH_;
  bool quitRequested_ = false;
  int vibrations_ = 0;
  bool resizeReported_ = false;
  int64_t sceneLoads_ = 0;
  std::vector<SoundRecord> sounds_;
  struct LaterJob {
    const void* key;
    std::function<Work()> step;
    Turn turn;
    bool waiting = false;  // its last step waited
    bool asked = false;    // stepped in this call of RunLater
  };
  std::vector<LaterJob> later_;
  size_t laterNext_ = 0;  // the job whose turn it is
  std::vector<std::string> openedUrls_;
};

// Shortcuts for the game's scripts.
inline Engine& app() { return Engine::current(); }
inline void Log(std::string_view line) { app().Log(line); }
inline void LoadScene(std::string_view name) { app().LoadScene(name); }
// Whether two scene names name one scene (letter case aside).
bool SameSceneName(std::string_view a, std::string_view b);
inline SettingsStore& Settings() { return app().settings; }
inline const Pointer& PointerNow() { return app().input.pointer(); }
inline bool BackKeyReleased() { return app().input.backReleased(); }
inline bool PauseAsked() { return app().input.pauseAsked(); }
inline float TimeScale() { return app().clock.timeScale; }
inline void SetTimeScale(float s) { app().clock.timeScale = s; }
inline double DeltaTime() { return app().clock.deltaTime; }
inline Gui& GuiNow() { return app().gui; }
inline Scene& CurrentScene() { return app().scene(); }

}  // namespace eng
