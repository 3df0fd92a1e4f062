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
#include <vector>

#include "scenes/board.h"
#include "scenes/stage.h"
#include "tools/throwLab.h"

namespace {

struct Band {
  int throws = 0, same = 0;
  double gapX = 0, gapY = 0, gap = 0, maxGap = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const float step = argc > 1 ? float(std::atof(argv[1])) : 30;
  tools::ThrowLab lab;
  // Millimetres of board per reference pixel, measured across the bull's row.
  const eng::Vec3 a = lab.BoardPointBehind({300, 640}), b = lab.BoardPointBehind({500, 640});
  const double mmPerPixel = double(b.x - a.x) / 200 / double(game::kBoardScale) * 1000;

  struct Sample {
    eng::Vec2 tip, gap;
    float boardY;  // height on the board of the point behind the tip, metres
    bool same;
  };
  std::vector<Sample> samples;
  const float z = lab.engine().scene().Find("board")->position().z;
  for (float y = 100; y <= 1180; y += step)
    for (float x = 40; x <= 760; x += step) {
      // The finger sits below and left of the tip by the held offset (reference pixels, which
      // are screen pixels at 800 x 1280).
      const tools::ThrowLab::Throw t = lab.At(x - 15, y + 170);
      const eng::Vec3 behind = lab.BoardPointBehind(t.tip);
      const glm::vec2 face = glm::vec2(behind.x, behind.y) / game::kBoardScale;
      if (std::hypot(face.x, face.y) > game::kDoubleOuter) continue;  // the scoring rings only
      if (t.region == "Miss" || !(std::abs(t.world.z - z) < 1)) continue;
      samples.push_back({t.tip, t.landed - t.tip, face.y, t.region == game::RegionAt(face)});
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
