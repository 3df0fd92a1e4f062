// A short round of the fuzzer (tools/fuzzer.h): random games with hostile input through the
// menus into the matches, every invariant checked after every frame. The sanitizer preset runs
// it too, where a memory fault, undefined behaviour or a float-to-int overflow fails it. The
// long round is `build/native/tools/fuzz` (a million events).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "scripts/controllers/GameController.h"
#include "scripts/controllers/practiceGameScript.h"
#include "scripts/games.h"
#include "tests/harness.h"
#include "tools/fuzzer.h"

namespace {

namespace fs = std::filesystem;

// Four games side by side (ctest runs each seed as its own test).
struct Fuzz : ::testing::TestWithParam<uint64_t> {};

TEST_P(Fuzz, RandomGamesWithHostileInputKeepEveryInvariant) {
  const fs::path settings =
      fs::temp_directory_path() / ("darts-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()) + ".txt");
  ::testing::internal::CaptureStderr();  // the game's own reports of the hostile input
  const fuzz::Result r = fuzz::Run({GetParam(), 1200, 60, 800, 1280, settings.string(), true});
  ::testing::internal::GetCapturedStderr();
  fs::remove(settings);
  fs::remove(settings.string() + ".lock");
  ASSERT_EQ(r.failure, "") << "seed " << r.seed << ", settings:\n" << r.settings << "\nreplay:\n" << r.replay;
  EXPECT_GE(r.events, 1200);
  // Through the menus by their buttons, and into the play.
  EXPECT_GT(r.framesIn.count("mainMenu"), 0u);
  int64_t inMatch = 0;
  for (const games::Game& g : games::All())
    inMatch += r.framesIn.count(g.scene) ? r.framesIn.at(g.scene) : 0;
  EXPECT_GT(inMatch, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Fuzz, ::testing::Values(1, 2, 3, 4));

// The invariants have teeth: each breach of one is named.
TEST(FuzzInvariants, EachBrokenInvariantIsNamed) {
  test::SetFlags({.practice = true, .is301 = true});
  test::Game g;
  g.Load("practiceGame");
  fuzz::Invariants check(g.engine);
  g.Frame();
  ASSERT_EQ(check.Check(), "");
  practiceGameScript* c = &g.Get<practiceGameScript>();
  c->score = 301 - 20;  // a single 20
  EXPECT_EQ(check.Check(), "");
  c->score = 301;  // a bust's restore
  EXPECT_EQ(check.Check(), "");
  c->score = 301 - 61;
  EXPECT_EQ(check.Check(), "practiceGame: mainGame.score went from 301 to 240");
  c->score = 250;
  EXPECT_EQ(check.Check(), "practiceGame: mainGame.score went from 240 to 250");
  practiceGameScript::turn = 4;
  EXPECT_EQ(check.Check(), "practiceGame: mainGame turn is 4");
  practiceGameScript::turn = 0;
  GameController::p2Active = true;
  EXPECT_EQ(check.Check(), "practiceGame: p1Active and p2Active are both true");
  GameController::p2Active = false;
  c->score3DText->text = "-10";
  EXPECT_EQ(check.Check(), "practiceGame: the label score3DText shows -10");
  // A restart is a new scene of the same name: its score starts afresh.
  for (int32_t s : {230, 210, 190, 170}) c->score = s, check.Check();
  g.Load("practiceGame");
  g.Frame();
  EXPECT_EQ(check.Check(), "");
}

}  // namespace
