// A game that goes out of sight (the page hidden, the window minimised or left): the runners
// give the engine a pause event, and a game in play pauses as by its pause button.
#include <gtest/gtest.h>

#include "engine/platform/runner.h"
#include "tests/harness.h"

namespace {

using K = eng::Event::Kind;

struct OutOfSight : ::testing::TestWithParam<std::pair<test::Mode, const char*>> {};

TEST_P(OutOfSight, PausesAGameInPlayWithTimeStoppedAndLeavesAnOpenOverlayAsItIs) {
  const auto& [mode, scene] = GetParam();
  test::SetFlags(mode);
  test::Game g;
  g.Load(scene);
  g.Settle();
  eng::Object* overlay = g.scene().Find("PausePopUp");
  ASSERT_NE(overlay, nullptr);

  g.Frame({test::Ev(K::Pause)});
  EXPECT_TRUE(overlay->active());
  EXPECT_EQ(g.engine.clock.timeScale, 0);
  EXPECT_EQ(g.Count("*** Game Paused ***"), 1);
  // Touches do not throw behind it; a second pause changes nothing.
  g.Throw(test::Pixels(g.engine, {400, 1150}));
  g.Frame({test::Ev(K::Pause)});
  EXPECT_EQ(g.Count("*** Game Paused ***"), 1);
  EXPECT_EQ(g.Count("turn++") + g.Count("turn : 1"), 0);

  // Resumed, then paused by the back key (time runs on): going out of sight leaves it so.
  g.Press(layout::pause::kResume);
  EXPECT_FALSE(overlay->active());
  EXPECT_EQ(g.engine.clock.timeScale, 1);
  g.Back();
  g.Frame({test::Ev(K::Pause)});
  EXPECT_TRUE(overlay->active());
  EXPECT_EQ(g.engine.clock.timeScale, 1);
  EXPECT_EQ(g.Count("*** Game Paused ***"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryGame, OutOfSight,
    ::testing::Values(std::pair{test::Mode{.practice = true, .is301 = true}, "practiceGame"},
                      std::pair{test::Mode{.pvp = true, .is501 = true}, "pVp"},
                      std::pair{test::Mode{.pvb = true, .is301 = true}, "pVb"},
                      std::pair{test::Mode{.pvp = true, .cricket = true}, "cricket"},
                      std::pair{test::Mode{.pvb = true, .cricket = true}, "cricVbot"}));

TEST(OutOfSightMenus, APauseOnAScreenOutsideTheGamesChangesNothing) {
  test::SetFlags({});
  test::Game g;
  g.Load("welcome");
  g.Settle();
  g.Frame({test::Ev(K::Pause)});
  EXPECT_EQ(g.engine.clock.timeScale, 1);
  EXPECT_EQ(g.scene().name(), "welcome");
}

TEST(OutOfSightReplay, APauseIsAReplayLineOfItsOwn) {
  std::vector<eng::Event> events;
  std::string error;
  ASSERT_TRUE(eng::ParseReplay("0.5 pause\n", &events, &error)) << error;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, K::Pause);
  EXPECT_EQ(eng::FormatEvent(events[0]), "0.5 pause");
}

}  // namespace
