// aim-figure: how far a dart lands from the board point behind its held tip, over a grid of
// release points across the board, thrown in the real practice scene (800 x 1280, 60 fps).
// Prints a Markdown table: for each band of the board from top to bottom, the mean gap on the
// screen (reference pixels and millimetres of board) and how often the dart scored the region
// behind the tip; then the whole board's figures.
//
//   build/native/tools/aim-figure [step_pixels]    (default 30)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scenes/board.h"
#include "scenes/stage.h"
#include "scripts/controllers/practiceGameScript.h"
#include "tests/harness.h"

namespace {

constexpr int kW = 800, kH = 1280;

struct Throw {
  eng::Vec2 tip;       // the held tip on the screen just before the lift (pixels from the top left)
  eng::Vec2 landed;    // where the dart struck, on the screen
  eng::Vec3 world;     // where the dart struck, in the world
  std::string region;  // what the game scored: a region name, or "Miss"
  std::string behind;  // the region behind the held tip, as the player sees it
};

eng::Vec2 Screen(test::Game& g, eng::Vec3 world) {
  const eng::Vec3 s = g.scene().camera.WorldToScreen(world, kW, kH);
  return {s.x, float(kH) - s.y};
}

// The point of the board's face behind a screen point, in the world.
eng::Vec3 BoardPointBehind(test::Game& g, eng::Vec2 screen) {
  const eng::Ray r = g.scene().camera.ScreenPointToRay({screen.x, float(kH) - screen.y, 0}, kW, kH);
  return r.AtZ(g.Find("board")->position().z).value_or(r.origin);
}

// The region collider that the camera's ray through a screen point meets, from just in
// front of the board (past any dart in the hand) to just behind its face.
std::string RegionBehind(test::Game& g, eng::Vec2 screen) {
  const eng::Ray r = g.scene().camera.ScreenPointToRay({screen.x, float(kH) - screen.y, 0}, kW, kH);
  const float z = g.Find("board")->position().z;
  const auto at = [&](float zz) { return r.AtZ(zz).value_or(r.origin); };
  eng::Object* o = g.scene().physics().RayCast(at(z - 1), at(z + 0.5f));
  return o ? o->name : "";
}

// The finger rests on (x, y), flicks up 24 pixels over two frames and lifts in the next, in a
// fresh scene (the dart leaves from where the flick began); the game's own log line tells the
// region.
Throw ThrowFrom(test::Game& g, float x, float y) {
  g.Load("practiceGame");
  g.Frame();
  g.Down(x, y);
  g.Frames(3);
  Throw t;
  eng::Object* d = g.Find("dartClone1");
  t.tip = Screen(g, d ? d->position() : eng::Vec3(0));
  t.behind = RegionBehind(g, t.tip);
  g.log.clear();
  g.Move(x, y - 12);
  g.Move(x, y - 24);
  g.Up(x, y - 24);
  g.Until([] { return !practiceGameScript::flag; }, 2);
  t.region = "Miss";
  for (const std::string& line : g.log)
    if (std::string region = test::RegionOfLine(line); !region.empty()) t.region = region;
  if (d) t.world = d->position();
  t.landed = Screen(g, t.world);
  return t;
}

struct Band {
  int throws = 0, same = 0;
  double gapX = 0, gapY = 0, gap = 0, maxGap = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const float step = argc > 1 ? float(std::atof(argv[1])) : 30;
  test::SetFlags({.practice = true, .is301 = true});
  test::Game g(kW, kH);
  g.Load("practiceGame");
  g.Frame();
  // Millimetres of board per reference pixel, measured across the bull's row.
  const eng::Vec3 a = BoardPointBehind(g, {300, 640}), b = BoardPointBehind(g, {500, 640});
  const double mmPerPixel = double(b.x - a.x) / 200 / double(game::kBoardScale) * 1000;

  struct Sample {
    eng::Vec2 tip, gap;
    float boardY;  // height on the board of the point behind the tip, metres
    bool same;
  };
  std::vector<Sample> samples;
  const float z = g.Find("board")->position().z;
  // Tips over the board's double ring (radius 270 px around the screen's middle); the fingers
  // then stay clear of the pause button.
  for (float y = 640 - 270; y <= 640 + 270; y += step)
    for (float x = 400 - 270; x <= 400 + 270; x += step) {
      // The finger sits below and left of the tip by the held offset (reference pixels, which
      // are screen pixels at 800 x 1280).
      const Throw t = ThrowFrom(g, x - 15, y + 170);
      const eng::Vec3 behind = BoardPointBehind(g, t.tip);
      const glm::vec2 face = glm::vec2(behind.x, behind.y) / game::kBoardScale;
      if (std::hypot(face.x, face.y) > game::kDoubleOuter) continue;  // the scoring rings only
      if (t.region == "Miss" || !(std::abs(t.world.z - z) < 1)) continue;
      samples.push_back({t.tip, t.landed - t.tip, face.y, t.region == t.behind});
    }

  // Bands of the board's height: top, upper, centre, lower, bottom.
  const char* names[] = {"top (T20, D20)", "upper", "centre (bull)", "lower", "bottom (T3, D3)"};
  Band bands[5], all;
  for (const Sample& s : samples) {
    const int i = std::clamp(int((game::kDoubleOuter - s.boardY) / (2 * game::kDoubleOuter) * 5), 0, 4);
    for (Band* band : {&bands[i], &all}) {
      const double g = std::hypot(s.gap.x, s.gap.y);
      band->throws++, band->same += s.same;
      band->gapX += s.gap.x, band->gapY += s.gap.y, band->gap += g;
      band->maxGap = std::max(band->maxGap, g);
    }
  }
  // How much the gap varies: the largest distance of a gap from the mean gap.
  const eng::Vec2 mean(float(all.gapX / std::max(all.throws, 1)), float(all.gapY / std::max(all.throws, 1)));
  double spread = 0;
  for (const Sample& s : samples) spread = std::max(spread, double(glm::distance(s.gap, mean)));

  std::printf("Release points every %g px over the scoring rings, %d throws; 1 reference px = %.2f mm of board.\n\n",
              step, all.throws, mmPerPixel);
  std::printf("| band of the board | throws | mean gap, tip to landing (px) | mean gap (mm) | largest gap (mm) | scored the region behind the tip |\n");
  std::printf("|---|---|---|---|---|---|\n");
  auto row = [&](const char* name, const Band& b) {
    const double n = std::max(b.throws, 1);
    std::printf("| %s | %d | (%+.1f, %+.1f) | %.1f | %.1f | %.0f %% |\n", name, b.throws, b.gapX / n, b.gapY / n,
                b.gap / n * mmPerPixel, b.maxGap * mmPerPixel, 100.0 * b.same / n);
  };
  for (int i = 0; i < 5; ++i) row(names[i], bands[i]);
  row("whole board", all);
  std::printf("\nThe gap varies by at most %.1f px (%.1f mm) around its mean (%+.1f, %+.1f) px (y down).\n", spread,
              spread * mmPerPixel, mean.x, mean.y);
  return 0;
}
