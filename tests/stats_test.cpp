// The figures of a game: the pure counts over a side's turns, and the same counts gathered from
// the darts of real games, checked against what the controllers hold.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/text.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/crickScript.h"
#include "scripts/controllers/matchFigures.h"
#include "scripts/controllers/matchStats.h"
#include "scripts/controllers/pVpScript.h"
#include "scripts/controllers/practiceGameScript.h"
#include "scripts/games.h"
#include "scripts/rules/cricketRules.h"
#include "tests/harness.h"

namespace {

TEST(Stats, X01CountsAsTheGameDoes) {
  struct Case {
    int32_t start;
    stats::Turns turns;
    int32_t darts, left, highest, checkout;
  };
  const Case cases[] = {
      {301, {{60, 60, 60}, {20, 1, 0}}, 6, 100, 180, 0},
      // A bust gives the turn's start back; the turn's later darts count from there.
      {40, {{20, 60, 10}}, 3, 30, 10, 0},
      {40, {{60}, {40}}, 2, 0, 40, 40},
      // The finish ends the count: darts after it are not the side's.
      {50, {{10, 40, 5}, {20}}, 2, 0, 50, 50},
      {301, {}, 0, 301, 0, 0},
  };
  for (const Case& c : cases) {
    const stats::X01 f = stats::OfX01(c.start, c.turns);
    EXPECT_EQ(f.darts, c.darts) << c.start;
    EXPECT_EQ(f.left, c.left) << c.start;
    EXPECT_EQ(f.scored, c.start - c.left) << c.start;
    EXPECT_EQ(f.highestTurn, c.highest) << c.start;
    EXPECT_EQ(f.checkout, c.checkout) << c.start;
    EXPECT_DOUBLE_EQ(f.average, c.darts ? 3.0 * (c.start - c.left) / c.darts : 0.0) << c.start;
  }
  const stats::Cricket m = stats::OfCricket({{3, 2, 0}, {1}});
  EXPECT_EQ(m.darts, 4);
  EXPECT_EQ(m.marks, 6);
  EXPECT_EQ(m.bestTurn, 5);
  EXPECT_DOUBLE_EQ(m.marksPerRound, 4.5);
  EXPECT_EQ(stats::OneDecimal(100.5), "100.5");
  EXPECT_EQ(stats::OneDecimal(0), "0.0");
}

// Every game's scene shows each side's figures, and the x01 games the checkout hint's line.
TEST(Figures, EveryGameShowsThem) {
  for (const games::Game& game : games::All()) {
    test::SetFlagsFor(game.scene);
    test::Game g;
    g.Load(game.scene);
    g.Frames(2);
    eng::Object* side1 = g.Find("side1Figures");
    ASSERT_NE(side1, nullptr) << game.scene;
    EXPECT_FALSE(side1->Get<eng::UiText>()->text.empty()) << game.scene;
    const bool twoSides = game.sides == 2;
    EXPECT_EQ(g.Find("side2Figures") != nullptr, twoSides) << game.scene;
    EXPECT_EQ(g.Find("checkoutText") != nullptr, game.kind == games::kX01) << game.scene;
  }
}

// Real games: darts at regions drawn at random (misses among them), and after each the figures
// gathered from the darts agree with the controller: what is left, the darts, the average.
template <class C>
struct RealGame : test::MatchTest<C, ::testing::Test> {
  std::mt19937 random{24};
  int darts[2] = {0, 0};
  // The next dart of the side on turn, once the board takes it; false once the game is over.
  bool NextDart(int throws) {
    auto& g = *this->g;
    g.Until([] { return C::turn < 3 && !C::flag; }, 3);
    if (g.engine.scene().name() == "win") return false;
    static const char* kRegions[] = {"T20", "20", "D20", "T19", "5", "1", "D3", "Inner Bull", "OuterBull",
                                     "Numbers_No_Score", "T17", "16", "D15", "T18", nullptr};
    const char* region = kRegions[random() % std::size(kRegions)];
    const int side = GameController::p2Active ? 2 : 1;
    const float dx = float(C::turn - 1) * 5;
    if (region)
      this->ThrowAt(region, dx);
    else
      this->Miss();
    ++darts[side - 1];
    g.Frame();  // the controller undoes a bust
    (void)throws;
    return g.engine.scene().name() != "win";
  }
  // Up to `n` darts, both sides checked after each; at least `least` darts of side 2.
  void PlayChecking(int n, int least, const std::function<void(int dart, int side)>& check) {
    for (int i = 0; i < n && NextDart(i); ++i)
      for (int side : {1, 2}) {
        check(i + 1, side);
        if (this->HasFatalFailure()) return;
      }
    EXPECT_GE(darts[1], least);
  }
};

struct PracticeFigures : RealGame<practiceGameScript> {
  static void SetUpTestSuite() { SetUpMatch("practiceGame", {.practice = true, .is301 = true}); }
};

TEST_F(PracticeFigures, AgreeWithTheScoreDartByDart) {
  ASSERT_TRUE(aims.ok());
  Begin({.practice = true, .is301 = true});
  for (int i = 0; i < 45; ++i) {
    const int32_t score = c().score;
    if (!NextDart(i)) break;
    const stats::X01 f = matchStats::Last().X01Of(1);
    ASSERT_EQ(f.left, c().score) << "dart " << i + 1 << " from " << score;
    EXPECT_EQ(f.darts, darts[0]);
    EXPECT_NEAR(f.average, 3.0 * (301 - c().score) / darts[0], 1e-9);
    EXPECT_EQ(g->Find("side1Figures")->Get<eng::UiText>()->text, matchFigures::SideLine(1));
  }
  EXPECT_GE(darts[0], 12);
}

TEST_F(PracticeFigures, TheCheckoutHintFollowsTheScoreAndTheDartsInHand) {
  ASSERT_TRUE(aims.ok());
  Begin({.practice = true, .is301 = true});
  const auto hint = [&] { return g->Find("checkoutText")->Get<eng::UiText>()->text; };
  EXPECT_EQ(hint(), "");  // 301
  c().score = c().preScore = 170;
  g->Frame();
  EXPECT_EQ(hint(), "CHECKOUT T20 T20 BULL");
  ThrowAt("1");  // 169 is no finish in two darts
  EXPECT_EQ(c().score, 169);
  EXPECT_EQ(hint(), "");
  c().score = 57;
  g->Frame();
  EXPECT_EQ(hint(), "CHECKOUT T19");
}

struct PvPFigures : RealGame<pVpScript> {
  static void SetUpTestSuite() { SetUpMatch("pVp", {.pvp = true, .is301 = true}); }
};

TEST_F(PvPFigures, AgreeWithBothScoresDartByDart) {
  ASSERT_TRUE(aims.ok());
  Begin({.pvp = true, .is301 = true});
  PlayChecking(60, 12, [&](int dart, int side) {
    const stats::X01 f = matchStats::Last().X01Of(side);
    ASSERT_EQ(f.left, side == 1 ? c().score1 : c().score2) << "dart " << dart << " side " << side;
    EXPECT_EQ(f.darts, darts[side - 1]);
  });
}

struct CricketFigures : RealGame<crickScript> {
  static void SetUpTestSuite() { SetUpMatch("cricket", {.pvp = true, .cricket = true}); }
};

TEST_F(CricketFigures, CountOnlyTheMarksThatCount) {
  ASSERT_TRUE(aims.ok());
  Begin({.pvp = true, .cricket = true});
  PlayChecking(40, 12, [&](int dart, int side) {
    int32_t counting = 0;
    for (int32_t m : cricket::MarksOf(c(), side)) counting += std::min(m, 3);
    const stats::Cricket f = matchStats::Last().CricketOf(side);
    ASSERT_EQ(f.marks, counting) << "dart " << dart << " side " << side;
    EXPECT_EQ(f.darts, darts[side - 1]);
  });
}

}  // namespace
