// A practice game to throw in, for the aim tools: the real scene and Bullet world headless at
// 800 x 1280 and 60 fps, one dart at a time on a board cleared after each throw.
#pragma once

#include <map>
#include <string>

#include "engine/engine.h"
#include "scenes/scenes.h"
#include "scripts/hitTable.h"
#include "scripts/mainMenuScript.h"
#include "scripts/practiceGameScript.h"
#include "scripts/selectGameScript.h"

namespace tools {

class ThrowLab {
 public:
  static constexpr int kW = 800, kH = 1280;
  static constexpr double kDt = 1.0 / 60;

  struct Throw {
    eng::Vec2 tip;      // the held tip on the screen just before the lift (pixels from the top left)
    eng::Vec2 landed;   // where the dart struck, on the screen
    eng::Vec3 world;    // where the dart struck, in the world
    std::string region; // what the game scored: a region name, or "Miss"
  };

  ThrowLab() : engine_(kW, kH, "", 1) {
    mainMenuScript::isPractice = true;
    selectGameScript::is301 = true;
    game::RegisterScenes(engine_);
    engine_.logSink = [this](std::string_view l) { last_ = l; };
    engine_.LoadSceneNow("practiceGame");
    Frame({});
    for (const HitRow& r : HitTable()) regionOfMessage_[r.x01Message] = r.name;
  }

  // Picks up a dart with the finger 24 pixels below (x, y), moves it up to (x, y) over two
  // frames and lifts it in the next: the flick a finger makes.
  Throw At(float x, float y) {
    using K = eng::Event::Kind;
    auto* c = engine_.scene().FindComponent<practiceGameScript>();
    c->score = 301;
    Frame({Ev(K::Down, x, y + 24)});
    Frame({Ev(K::Move, x, y + 12)});
    Frame({Ev(K::Move, x, y)});
    Throw t;
    const eng::Vec3 held = c->dartClone1 ? c->dartClone1->position() : eng::Vec3(0);
    t.tip = Screen(held);
    last_.clear();
    Frame({Ev(K::Up, x, y)});
    for (int f = 0; f < 120 && practiceGameScript::flag; ++f) Frame({});
    auto it = regionOfMessage_.find(last_);
    t.region = it != regionOfMessage_.end() ? it->second : "Miss";
    if (c->dartClone1) t.world = c->dartClone1->position();
    t.landed = Screen(t.world);
    // Clears the board so that the next throw starts a turn of its own.
    engine_.scene().Destroy(c->dartClone1);
    c->dartClone1 = c->dartClone2 = c->dartClone3 = nullptr;
    c->dartCount = 0;
    practiceGameScript::turn = 0;
    practiceGameScript::flag = false;
    Frame({});
    return t;
  }

  // Where a world point shows on the screen, in pixels from the top left.
  eng::Vec2 Screen(eng::Vec3 world) {
    const eng::Vec3 s = engine_.scene().camera.WorldToScreen(world, kW, kH);
    return {s.x, float(kH) - s.y};
  }
  // The point of the board's face behind a screen point, in the world.
  eng::Vec3 BoardPointBehind(eng::Vec2 screen) {
    const eng::Ray r = engine_.scene().camera.ScreenPointToRay({screen.x, float(kH) - screen.y, 0}, kW, kH);
    const float z = engine_.scene().Find("board")->position().z;
    return r.origin + r.direction * ((z - r.origin.z) / r.direction.z);
  }

  eng::Engine& engine() { return engine_; }

 private:
  eng::Event Ev(eng::Event::Kind k, float x, float y) const {
    eng::Event e;
    e.time = engine_.clock.realTime;
    e.kind = k;
    e.x = x;
    e.y = y;
    return e;
  }
  void Frame(const std::vector<eng::Event>& events) { engine_.Frame(kDt, events); }

  eng::Engine engine_;
  std::string last_;
  std::map<std::string, std::string> regionOfMessage_;
};

}  // namespace tools
