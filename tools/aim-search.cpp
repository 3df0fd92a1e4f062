// aim-search: finds, for every region of the board, a finger position from which a throw in
// the real practice scene strikes that region. It throws from a grid of positions (each throw
// resolved by the game itself, read back from its log line) and keeps, for each region, the
// position farthest from any position that struck something else. Prints a C++ table for the
// practice test.
//
//   build/native/tools/aim-search [step_pixels]    (screen 800 x 1280, 60 fps)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "scenes/scenes.h"
#include "scripts/hitTable.h"
#include "scripts/mainMenuScript.h"
#include "scripts/practiceGameScript.h"
#include "scripts/selectGameScript.h"

namespace {

struct Sample {
  float x, y;
  std::string region;
};

eng::Event Ev(eng::Event::Kind k, float x, float y) {
  eng::Event e;
  e.kind = k;
  e.x = x;
  e.y = y;
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  const float step = argc > 1 ? float(std::atof(argv[1])) : 4;
  mainMenuScript::isPractice = true;
  selectGameScript::is301 = true;
  eng::Engine engine(800, 1280, "", 1);
  game::RegisterScenes(engine);
  std::string last;
  engine.logSink = [&](std::string_view l) { last = l; };
  engine.LoadSceneNow("practiceGame");
  const double dt = 1.0 / 60;
  engine.Frame(dt, {});

  std::map<std::string, std::string> regionOfMessage;
  for (const HitRow& r : HitTable()) regionOfMessage[r.x01Message] = r.name;

  std::vector<Sample> samples;
  for (float y = 380; y <= 1276; y += step)
    for (float x = 20; x <= 780; x += step) {
      auto* c = engine.scene().FindComponent<practiceGameScript>();
      c->score = 301;
      engine.Frame(dt, {Ev(eng::Event::Kind::Down, x, y)});
      engine.Frame(dt, {Ev(eng::Event::Kind::Move, x, y - 40), Ev(eng::Event::Kind::Up, x, y - 40)});
      last.clear();
      for (int f = 0; f < 90 && practiceGameScript::flag; ++f) engine.Frame(dt, {});
      auto it = regionOfMessage.find(last);
      samples.push_back({x, y, it != regionOfMessage.end() ? it->second : "Miss"});
      // Clear the board so that the next throw meets no earlier dart.
      for (eng::Object* d : {c->dartClone1, c->dartClone2, c->dartClone3}) engine.scene().Destroy(d);
      c->dartClone1 = c->dartClone2 = c->dartClone3 = nullptr;
      c->dartCount = 0;
      practiceGameScript::turn = 0;
      practiceGameScript::flag = false;
      engine.Frame(dt, {});
    }

  if (std::getenv("AIM_DEBUG"))
    for (const Sample& s : samples)
      if (s.y == 700) std::fprintf(stderr, "%g:%s ", s.x, s.region.c_str());
  std::printf("// Found by tools/aim-search (step %g px) in the practice scene at 800x1280.\n", step);
  std::printf("// {region, finger x, finger y} (pixels from the top left), the throw's release point.\n");
  for (const HitRow& r : HitTable()) {
    const Sample* best = nullptr;
    float bestClear = -1;
    for (const Sample& s : samples) {
      if (s.region != r.name) continue;
      float clear = 1e9f;
      for (const Sample& o : samples)
        if (o.region != r.name) clear = std::min(clear, std::hypot(o.x - s.x, o.y - s.y));
      if (clear > bestClear) bestClear = clear, best = &s;
    }
    if (best)
      std::printf("    {\"%s\", %g, %g},  // clear by %.1f px\n", r.name.c_str(), best->x, best->y, bestClear);
    else
      std::printf("    // %s: not found\n", r.name.c_str());
  }
  return 0;
}
