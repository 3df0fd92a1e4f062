// The drawing buffer's scale (BufferScale) through scripts of display frames at 60 a second:
// it drops a level when frames come late for the drawing, not when the main thread made them
// late or a still screen waited; a scale is tried on a still screen first, frames drawn again
// to see whether they come on time, and comes back once its wait is over, waiting twice as
// long after a try that failed at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/buffer_scale.h"

namespace {

// One character a display frame:
//   .  on time (1/60 s after the frame before), light work
//   L  late: two display frames after the one before, light work
//   W  as late, but the main thread worked 25 ms in the frame before
//   z  the first frame after a still screen's wait of 1 s (not counted; the frame before it
//      showed nothing new)
//   s  a second of frames on time (60 '.')
// The result lists each change of level as "level@second", the seconds rounded to tenths.
std::string Play(const std::string& script) {
  eng::BufferScale scale;
  constexpr double kFrame = 1.0 / 60;
  double now = 0;
  int level = 0;
  std::string changes;
  auto frame = [&](double interval, double work, bool counts, bool still = false) {
    now += interval;
    scale.Frame(now, interval, work, counts, still);
    if (scale.level() != level) {
      level = scale.level();
      char at[32];
      std::snprintf(at, sizeof at, "%s%d@%.1f", changes.empty() ? "" : " ", level, now);
      changes += at;
    }
  };
  for (char c : script) {
    switch (c) {
      case '.': frame(kFrame, 0.002, true); break;
      case 'L': frame(2 * kFrame, 0.002, true); break;
      case 'W': frame(2 * kFrame, 0.025, true); break;
      case 'z': frame(1.0, 0.002, false, true); break;
      case 's':
        for (int i = 0; i < 60; ++i) frame(kFrame, 0.002, true);
        break;
      default: ADD_FAILURE() << "no frame '" << c << "'";
    }
  }
  return changes;
}

TEST(BufferScale, FollowsTheFramesThatComeLateForTheDrawing) {
  struct Case {
    const char* what;
    std::string script, changes;
  };
  const Case cases[] = {
      {"frames on time keep every pixel", "ssssssssss", ""},
      {"two late frames in sixty are no drop", "s..L......L......s", ""},
      {"late frames spread wider than sixty are no drop", "s.L..............................L..............................L..............................Ls", ""},
      {"a third late frame in sixty drops a level", "s..L.....................L.....................L...", "1@1.8"},
      {"late from the main thread's work: kept", "sWWWWWWWWWWWWWWWWWWWWs", ""},
      {"the waits of a still screen: kept", "szzzzzzzzzzs", ""},
      {"frames late at every scale: down to the last level, no further",
       "sLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL", "1@1.1 2@1.2"},
      {"the first scale is tried at the first still screen: late there, a level down", "szL.L", "1@2.1"},
      {"... and kept where its redrawn frames come on time", "z.............................s", ""},
      {"after a drop, the larger scale again at a still screen 4 s later", "sLLLzzzssz", "1@1.1 0@7.1"},
      {"a try whose redrawn frames come late goes back down, and the next waits twice as long",
       "sLLLsssszL.Lssssssssz", "1@1.1 0@6.1 1@6.2 0@15.2"},
      {"a try that held a while and then dropped waits as long as the first",
       "sLLLsssszsssssLLLssssz", "1@1.1 0@6.1 1@11.2 0@16.2"},
      {"a drop further down keeps the wait; back up a level at a time",
       "sLLLssLLLsssszssssz", "1@1.1 2@3.2 1@8.2 0@13.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Play(c.script), c.changes) << c.what;
}

}  // namespace
