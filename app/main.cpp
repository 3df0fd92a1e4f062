// darts: the game. The command line chooses the windowed or the headless runner.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/runner.h"
#include "scenes/scenes.h"
#include "scripts/match/keptMatch.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  eng::Options options;
  std::string error;
  if (!eng::ParseOptions(args, &options, &error)) {
    std::fprintf(stderr, "darts: %s\n%s", error.c_str(), eng::Usage().c_str());
    return 2;
  }
  const eng::Game game{game::RegisterScenes, "welcome", keptMatch::Opening};
  return options.headless ? eng::RunHeadless(options, game) : eng::RunWindowed(options, game);
}
