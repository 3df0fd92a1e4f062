// Placeholder until the windowed runner and the offscreen renderer are in.
#include <cstdio>

#include "engine/platform/runner.h"

namespace eng {

int RunWindowed(const Options&, const Game&) {
  std::fprintf(stderr, "this build has no windowed runner yet; use --headless\n");
  return 1;
}

bool OffscreenScreenshot(Engine&, const std::string& path) {
  std::fprintf(stderr, "this build cannot write %s: no offscreen renderer yet\n", path.c_str());
  return false;
}

}  // namespace eng
