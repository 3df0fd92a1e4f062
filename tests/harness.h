// A headless game for tests: the real scenes, the real Bullet world, input given as the OS
// would give it (pixels from the top left), and the log collected.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "scenes/scenes.h"
#include "scripts/mainMenuScript.h"
#include "scripts/selectGameScript.h"

namespace test {

struct Mode {
  bool practice = false, pvp = false, pvb = false;
  bool is301 = false, is501 = false, cricket = false;
};

inline void SetFlags(Mode m) {
  mainMenuScript::isPractice = m.practice;
  mainMenuScript::isPvP = m.pvp;
  mainMenuScript::isPvB = m.pvb;
  selectGameScript::is301 = m.is301;
  selectGameScript::is501 = m.is501;
  selectGameScript::isCricket = m.cricket;
}

class Game {
 public:
  explicit Game(int w = 800, int h = 1280, int fps = 60, std::string settingsPath = "")
      : engine(w, h, std::move(settingsPath), 1), dt(1.0 / fps) {
    game::RegisterScenes(engine);
    engine.logSink = [this](std::string_view line) { log.emplace_back(line); };
  }

  void Load(const std::string& scene) { engine.LoadSceneNow(scene); }
  void Frame(std::vector<eng::Event> events = {}) {
    for (auto& e : events) e.time = now();
    engine.Frame(dt, events);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(double s) { Frames(int(s / dt + 0.5)); }
  double now() const { return engine.clock.realTime; }

  static eng::Event Ev(eng::Event::Kind k, float x = 0, float y = 0) {
    eng::Event e;
    e.kind = k;
    e.x = x;
    e.y = y;
    return e;
  }
  void Down(float x, float y) { Frame({Ev(eng::Event::Kind::Down, x, y)}); }
  void Move(float x, float y) { Frame({Ev(eng::Event::Kind::Move, x, y)}); }
  void Up(float x, float y) { Frame({Ev(eng::Event::Kind::Up, x, y)}); }
  // A tap: down and up in one frame, without movement.
  void Tap(float x, float y) { Frame({Ev(eng::Event::Kind::Down, x, y), Ev(eng::Event::Kind::Up, x, y)}); }
  // Picks up a dart at (x, y), holds it one frame, and flicks it up the screen by `flick`
  // pixels in the release frame: the dart is thrown from where it was held.
  void Throw(float x, float y, float flick = 40) {
    Down(x, y);
    Frame({Ev(eng::Event::Kind::Move, x, y - flick), Ev(eng::Event::Kind::Up, x, y - flick)});
  }
  void Back() { Frame({Ev(eng::Event::Kind::Back)}); }

  bool Logged(const std::string& line) const {
    for (auto& l : log)
      if (l == line) return true;
    return false;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (auto& l : log) n += l == line;
    return n;
  }

  eng::Engine engine;
  double dt;
  std::vector<std::string> log;
};

}  // namespace test
