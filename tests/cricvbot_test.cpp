// The Cricket match against the bot, headless in the real scene with the real Bullet world:
// the bot's turn against its clock, a touch held across the hand-over, its table row by row,
// where its rows land on our board, and whole matches won by either side.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "scenes/stage.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/crickVbotScript.h"
#include "scripts/rules/cricketRules.h"
#include "tests/harness.h"
#include "tests/placements.h"

namespace {

using test::Game;
using cricket::Marks;
using test::SetMarks;

struct CricVbot : test::MatchTest<crickVbotScript, ::testing::Test> {
  static void SetUpTestSuite() { SetUpMatch("cricVbot", {.pvb = true, .cricket = true}); }

  void Start(int fps = 60, uint64_t seed = 1) {
    ASSERT_TRUE(aims.ok());
    Begin({.pvb = true, .cricket = true}, fps, seed);
  }
  // The player's three darts (a miss for each null), then the frames until the bot is on turn.
  // Three millimetres apart: a triple ring is eight wide.
  void PlayersTurn(std::initializer_list<const char*> regions = {nullptr, nullptr, nullptr}) { player().Turn(regions, 3); }
};

TEST_F(CricVbot, TheBotsTurnKeepsItsClock) {
  for (int fps : {60, 30}) {
    Start(fps);
    PlayersTurn();
    ASSERT_TRUE(GameController::p2Active);
    EXPECT_TRUE(g->Logged("1 false 2 true"));
    g->log.clear();
    const double t0 = g->gameTime();
    // Just before and just after each instant of its turn: which darts exist and which fly.
    struct At {
      double t;
      int made;     // darts made
      int thrown;   // of them thrown (gravity on)
      bool t1, t2, t3;
      int32_t b;
      bool hit;
      int32_t turn;
    };
    const At table[] = {
        {0.1, 0, 0, true, true, true, 1, false, 1},   {2.9, 0, 0, true, true, true, 1, false, 1},
        {3.1, 1, 0, false, true, true, 1, false, 1},  {4.4, 1, 0, false, true, true, 1, false, 1},
        {4.6, 1, 1, false, true, true, 1, false, 1},  {6.1, 1, 1, false, true, true, 2, true, 1},
        {8.9, 1, 1, false, true, true, 2, true, 1},   {9.1, 2, 1, false, false, true, 2, true, 1},
        {10.4, 2, 1, false, false, true, 2, true, 1}, {10.6, 2, 2, false, false, true, 3, false, 2},
        {13.4, 2, 2, false, false, true, 3, false, 2}, {13.6, 3, 2, false, false, false, 3, false, 2},
        {14.9, 3, 2, false, false, false, 3, false, 2}, {15.1, 3, 3, false, false, false, 3, false, 2},
        {15.9, 3, 3, false, false, false, 3, false, 2}, {16.1, 3, 3, false, false, false, 3, false, 3},
    };
    for (const At& at : table) {
      while (g->gameTime() < t0 + at.t) g->Frame();
      SCOPED_TRACE(testing::Message() << at.t << " s at " << fps << " fps");
      ASSERT_TRUE(GameController::p2Active);
      eng::Object* darts[3] = {c().dartClone1, c().dartClone2, c().dartClone3};
      int made = 0, thrown = 0;
      for (eng::Object* d : darts)
        if (d) {
          ++made;
          thrown += d->body()->gravity() || d->body()->frozen();
        }
      EXPECT_EQ(made, at.made);
      EXPECT_EQ(thrown, at.thrown);
      EXPECT_EQ(Shown(1), at.t1);
      EXPECT_EQ(Shown(2), at.t2);
      EXPECT_EQ(Shown(3), at.t3);
      EXPECT_EQ(c().b, at.b);
      EXPECT_EQ(c().hit, at.hit);
      EXPECT_EQ(crickVbotScript::turn, at.turn);
    }
    while (g->gameTime() < t0 + 17.1) g->Frame();
    EXPECT_TRUE(GameController::p1Active);
    EXPECT_EQ(crickVbotScript::turn, 0);
    EXPECT_EQ(c().b, 0);
    EXPECT_FALSE(c().hit);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Shown(i));
    EXPECT_EQ(g->Only({"Ready to hit", "naaaa", "wait run", "***NextTurn***", "2 false 1 true", "1 false 2 true"}),
              (std::vector<std::string>{"Ready to hit", "Ready to hit", "Ready to hit", "naaaa", "wait run",
                                        "***NextTurn***", "2 false 1 true"}));
  }
}

TEST_F(CricVbot, ATouchHeldAcrossTheHandOverAndLetGoWithoutAFlickTakesNoDart) {
  Start();
  PlayersTurn();
  g->Seconds(10);
  const eng::Vec2 finger = aims.Finger(*g, "T20");
  g->Down(finger.x, finger.y);
  ASSERT_TRUE(g->Until([] { return GameController::p1Active; }, 10));  // held all along
  g->Frames(3);
  g->Up(finger.x, finger.y);
  EXPECT_EQ(crickVbotScript::turn, 0);
  EXPECT_EQ(c().dartCount, 0);
  EXPECT_EQ(c().dartClone1, nullptr);
  g->log.clear();
  ThrowAt("T20");
  EXPECT_EQ(g->Only({"turn : 1"}).size(), 1u);
  EXPECT_EQ(c().dartCount, 1);
  EXPECT_EQ(c().p1_20, 3);
}

TEST_F(CricVbot, ThePauseButtonFreezesTheBotTheBackKeyDoesNot) {
  Start();
  PlayersTurn();
  const double t0 = g->gameTime();
  g->Seconds(1);
  g->Press(layout::cricVbot.pauseButton);
  ASSERT_EQ(g->engine.clock.timeScale, 0);
  g->log.clear();
  g->Seconds(5);
  EXPECT_FALSE(g->Logged("Ready to hit"));
  g->Press(layout::pause::kResume);
  g->Until([&] { return g->Logged("Ready to hit"); }, 3);
  EXPECT_NEAR(g->gameTime() - t0, 3.0, 2.5 * g->dt);

  Start();
  PlayersTurn();
  g->Back();
  EXPECT_TRUE(g->Find("PausePopUp")->active());
  g->Until([] { return GameController::p1Active; }, 18);
  EXPECT_TRUE(g->Logged("naaaa"));  // the bot played its turn behind the overlay
  g->Throw(aims.Finger(*g, "T20"));
  EXPECT_EQ(crickVbotScript::turn, 0);  // the player's touches wait for the overlay to close
}

// ---- The bot's table ----

TEST(CricketBotTable, RowsByTheBotsOwnMarksWithTheirValuesAndRates) {
  using test::Rates, test::Uniform;
  struct Row {
    Marks bot;  // the bot's marks: the first target below 3 picks the row
    Rates x, y;
    float z;
  };
  const Rates x20{{1, .8 / 2.9}, {2, 1 / 2.9}, {3, 1 / 2.9}, {4, .1 / 2.9}}, y20{{6, .25}, {7, .75}};
  const Row rows[] = {
      {{0, 0, 0, 0, 0, 0, 0}, x20, y20, -10},
      {{2, 5, 5, 5, 5, 5, 5}, x20, y20, -10},
      {{3, 0, 0, 0, 0, 0, 0}, {{0, .5 / 1.8}, {1, 1 / 1.8}, {2, .3 / 1.8}}, Uniform(-8, -6), -10},
      {{3, 4, 1, 0, 0, 0, 0}, {{4, .3 / 2.8}, {5, 1 / 2.8}, {6, 1 / 2.8}, {7, .5 / 2.8}}, {{2, .4}, {3, .6}}, -10},
      {{3, 3, 3, 0, 0, 0, 9}, {{3, .2 / 3.1}, {4, 1 / 3.1}, {5, 1 / 3.1}, {6, .9 / 3.1}}, Uniform(-10, -5), -10},
      {{3, 3, 3, 3, 2, 0, 0}, Uniform(-6, -2), Uniform(-8, -6), -10},
      {{3, 3, 3, 3, 3, 1, 0}, Uniform(9, 12), Uniform(-9, -5), -10},
      {{3, 3, 3, 3, 3, 3, 2}, {{2, 1}}, {{-2, .6 / 1.8}, {-1, 1 / 1.8}, {0, .2 / 1.8}}, -10},
      {{3, 3, 3, 3, 3, 3, 3}, {{0, 1}}, {{0, 1}}, 0},
  };
  test::SetFlags({.pvb = true, .cricket = true});
  Game g;
  g.Load("cricVbot");
  crickVbotScript& c = g.Get<crickVbotScript>();
  SetMarks(c, 1, {3, 3, 3, 3, 3, 3, 0});  // the player's marks do not matter
  for (const Row& r : rows) {
    SetMarks(c, 2, r.bot);
    const test::Placements p = test::Draw([&] { return c.AI(); });
    const std::string row = ::testing::PrintToString(r.bot);
    EXPECT_EQ(p.z.size(), 1u) << row;
    EXPECT_EQ(p.z.begin()->first, r.z) << row;
    test::ExpectRates(p.x, r.x, "x of " + row);
    test::ExpectRates(p.y, r.y, "y of " + row);
  }
  // x is drawn before y, from the engine's seeded source.
  SetMarks(c, 2, {3, 3, 3, 3, 3, 0, 0});
  g.engine.random.Seed(7);
  const eng::Vec3 p = c.AI();
  eng::Random r(7);
  const int x = r.Range(9, 13);
  const int y = r.Range(-9, -4);
  EXPECT_EQ(p, eng::Vec3(float(x), float(y), -10));
}

TEST(CricketBotTable, EachRowLandsOnItsOwnTargetOnThisBoard) {
  // Every point a row can draw, thrown in a fresh scene, weighted by its probability. A change to
  // the camera, the board, gravity or the dart that breaks this wants `tools/bot-fit cricket`
  // run again (it prints the new kCricketBotBoardShift).
  test::SetFlags({.pvb = true, .cricket = true});
  Game g;
  for (const crickVbotScript::AIRow& row : crickVbotScript::kAI) {
    if (row.target == 0) continue;
    double share = 0;
    for (auto [x, px] : row.x.Outcomes())
      for (auto [y, py] : row.y.Outcomes()) {
        g.Load("cricVbot");
        g.Frame();
        const std::string region = test::ThrowLikeTheBot<crickVbotScript>(g, {float(x), float(y), row.z});
        const bool onTarget = row.target == 25 ? region == "Inner Bull" || region == "OuterBull"
                                               : test::SectorOf(region) == row.target;
        if (onTarget) share += px * py;
      }
    EXPECT_GE(share, 0.65 - 1e-9) << row.target << ": shift now (" << game::kCricketBotBoardShift.x << ", "
                                   << game::kCricketBotBoardShift.y << "); run tools/bot-fit cricket";
  }
}

// ---- Whole matches ----

TEST_F(CricVbot, WhenThePlayerMissesEveryDartTheBotClosesEverythingInOrderAndWins) {
  Start();
  std::vector<int> aimedAt;  // the target of each dart the bot placed, by its own marks then
  int turns = 0;
  while (Scene() == "cricVbot" && turns < 40) {
    PlayersTurn();
    // Each "Ready to hit" is a dart just placed, for the first target the bot had not closed.
    while (GameController::p2Active && Scene() == "cricVbot") {
      const int aim = cricket::FirstOpen(cricket::MarksOf(c(), 2));
      const size_t from = g->log.size();
      g->Frame();
      for (size_t i = from; i < g->log.size(); ++i)
        if (g->log[i] == "Ready to hit") aimedAt.push_back(aim);
    }
    ++turns;
  }
  ASSERT_EQ(Scene(), "win");
  EXPECT_EQ(Winner(), 2);
  ASSERT_FALSE(aimedAt.empty());
  EXPECT_TRUE(std::is_sorted(aimedAt.begin(), aimedAt.end(), [](int a, int b) {
    auto order = [](int t) { return std::find(cricket::kTargets.begin(), cricket::kTargets.end(), t) - cricket::kTargets.begin(); };
    return order(a) < order(b);
  })) << ::testing::PrintToString(aimedAt);
  EXPECT_EQ(aimedAt.front(), 20);
  EXPECT_EQ(aimedAt.back(), 25);
  EXPECT_EQ(g->Count("Ready to hit"), int(aimedAt.size()));
}

TEST_F(CricVbot, ThePlayerWinsInThreeTurns) {
  // Against the bot the player's third dart flies as the first two (one impulse for all three).
  EXPECT_EQ(aims.Flight(3), aims.Flight(1));
  EXPECT_EQ(aims.Flight(2), aims.Flight(1));
  Start();
  PlayersTurn({"T20", "T19", "T18"});
  g->Until([] { return GameController::p1Active; }, 20);
  PlayersTurn({"T17", "T16", "T15"});
  g->Until([] { return GameController::p1Active; }, 20);
  ThrowAt("Inner Bull", -3);
  ThrowAt("Inner Bull", 3);
  ASSERT_TRUE(g->Until([&] { return Scene() == "win"; }, 3));
  EXPECT_EQ(Winner(), 1);
}

}  // namespace
