// The x01 match against the bot, headless in the real scene with the real Bullet world: the
// bot's turn against its clock at two frame rates, its table row by row, where its darts land
// on our board, the pause during its turn, a bust by the bot, and whole matches.
#include <gtest/gtest.h>

#include <map>

#include "engine/text.h"
#include "scenes/stage.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/pVbScript.h"
#include "tests/harness.h"
#include "tests/placements.h"

namespace {

using test::Game;

struct PvB : test::MatchTest<pVbScript, ::testing::Test> {
  static void SetUpTestSuite() { SetUpMatch("pVb", {.pvb = true, .is301 = true}); }

  void Start(bool is501 = false, int fps = 60, uint64_t seed = 1) {
    ASSERT_TRUE(aims.ok());
    Begin({.pvb = true, .is301 = !is501, .is501 = is501}, fps, seed);
  }
  void Land() { player().Land(); }
  // The player's three darts, then the frame in which the board passes to the bot.
  void PlayersTurn(std::initializer_list<const char*> regions = {nullptr, nullptr, nullptr}) { player().Turn(regions, 6); }
  std::string BotText() { return c().botText->text; }
};

TEST_F(PvB, TheBotsTurnKeepsItsClockAtAnyFrameRate) {
  for (int fps : {60, 30}) {
    Start(false, fps);
    PlayersTurn();
    ASSERT_TRUE(GameController::p2Active);
    EXPECT_TRUE(g->Logged("1 false 2 true"));
    g->log.clear();
    const double t0 = g->gameTime();  // the bot's turn begins in the frame after the hand-over
    struct At {
      double t;
      const char* text;
      bool t1, t2, t3;  // markers shown
      int32_t b;
      bool hit;
      int32_t turn;
      bool flagOrNull;  // flag set (checked only when `checkFlag`)
      bool checkFlag;
    };
    const At table[] = {
        {0, "Bot's getting Ready", true, true, true, 1, false, 1, false, true},
        {3, "Ready to hit", false, true, true, 1, false, 1, false, true},
        {4.5, "", false, true, true, 1, false, 1, false, true},
        {6, "Bot's second turn", false, true, true, 2, true, 1, false, true},
        {9, "Bot's second turn", false, false, true, 2, true, 1, false, true},
        {10.5, "Bot's third turn", false, false, true, 3, false, 2, true, false},
        {13.5, "Bot's third turn", false, false, false, 3, false, 2, false, false},
        {15, "", false, false, false, 3, false, 2, false, false},
        {16, "", false, false, false, 3, false, 3, false, true},
    };
    for (const At& at : table) {
      // Just after the instant: two frames past it.
      while (g->gameTime() < t0 + at.t + 1.5 * g->dt) g->Frame();
      SCOPED_TRACE(testing::Message() << at.t << " s at " << fps << " fps");
      EXPECT_TRUE(GameController::p2Active);
      EXPECT_EQ(BotText(), at.text);
      EXPECT_EQ(Shown(1), at.t1);
      EXPECT_EQ(Shown(2), at.t2);
      EXPECT_EQ(Shown(3), at.t3);
      EXPECT_EQ(c().b, at.b);
      EXPECT_EQ(c().hit, at.hit);
      EXPECT_EQ(pVbScript::turn, at.turn);
      if (at.checkFlag) {
        EXPECT_EQ(pVbScript::flag, at.flagOrNull);
      }
    }
    // At 17 s the board is the player's again (the markers show in the frame after).
    while (g->gameTime() < t0 + 17 + 2.5 * g->dt) g->Frame();
    EXPECT_TRUE(GameController::p1Active);
    EXPECT_EQ(BotText(), "");
    EXPECT_EQ(pVbScript::turn, 0);
    EXPECT_EQ(c().b, 0);
    EXPECT_FALSE(c().hit);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Shown(i));
    EXPECT_EQ(g->Only({"Ready to hit", "naaaa", "wait run", "***NextTurn***", "2 false 1 true", "1 false 2 true"}),
              (std::vector<std::string>{"Ready to hit", "Ready to hit", "Ready to hit", "naaaa", "wait run",
                                        "***NextTurn***", "2 false 1 true"}))
        << fps;
    EXPECT_LT(c().score2, 301);  // its darts counted
    EXPECT_EQ(c().preScore2, c().score2);
  }
}

TEST_F(PvB, TheSecondDartSetsTheFlagUntilItIsResolved) {
  Start();
  PlayersTurn();
  const double t0 = g->gameTime();
  while (g->gameTime() < t0 + 10.5 + 1.5 * g->dt) g->Frame();
  EXPECT_TRUE(pVbScript::flag);
  // Resolved on the board (or past it) a third of a second after its throw, never held up
  // on the bot's first dart.
  EXPECT_TRUE(g->Until([] { return !pVbScript::flag; }, 1));
  EXPECT_LE(g->gameTime(), t0 + 11);
}

TEST_F(PvB, TheBotsThreeDartsFromOneWholeNumberPointEachScoreThere) {
  // From 10 down to 3 the bot places every dart at (1, -9), in sector 3: each dart flies
  // through the ones before it and scores.
  Start();
  c().score2 = c().preScore2 = 10;
  PlayersTurn();
  g->log.clear();
  ASSERT_TRUE(g->Until([] { return GameController::p1Active; }, 20));
  EXPECT_EQ(g->Count("you got 3pts"), 3);
  EXPECT_EQ(g->Count("Ready to hit"), 3);
  EXPECT_EQ(c().score2, 1);
}

TEST_F(PvB, TouchesDuringTheBotsTurnDoNothing) {
  Start();
  PlayersTurn();
  g->log.clear();
  g->Seconds(1);
  g->Throw(400, 1000);
  g->Tap(300, 900);
  g->Seconds(3);
  EXPECT_EQ(g->Count("turn : 1"), 0);
  EXPECT_EQ(g->Find("dartClone2"), nullptr);
  EXPECT_EQ(pVbScript::turn, 1);
}

TEST_F(PvB, ThePauseButtonFreezesTheBotsTurnTheBackKeyDoesNot) {
  Start();
  PlayersTurn();
  const double t0 = g->gameTime();
  g->Seconds(2);
  g->Press(layout::pvb.pauseButton);  // the GUI and its pause button stay during the bot's turn
  ASSERT_EQ(g->engine.clock.timeScale, 0);
  g->log.clear();
  g->Seconds(5);
  EXPECT_FALSE(g->Logged("Ready to hit"));
  EXPECT_EQ(c().b, 1);
  g->Press(layout::pause::kResume);
  EXPECT_GT(g->gameTime() - t0, 1.9);
  g->Until([&] { return g->Logged("Ready to hit"); }, 2);
  EXPECT_NEAR(g->gameTime() - t0, 3.0, 2.5 * g->dt);  // three seconds of running game time

  Start();
  PlayersTurn();
  const double t1 = g->gameTime();
  g->Seconds(1);
  g->Back();
  EXPECT_TRUE(g->Find("PausePopUp")->active());
  g->log.clear();
  g->Until([&] { return g->Logged("Ready to hit"); }, 3);
  EXPECT_NEAR(g->gameTime() - t1, 3.0, 2.5 * g->dt);
  g->Until([] { return GameController::p1Active; }, 16);
  EXPECT_TRUE(g->Logged("naaaa"));  // the bot finished its turn behind the overlay
}

TEST_F(PvB, ABustByTheBotsFirstDartEndsItsTurn) {
  Start();
  PlayersTurn();
  const double t0 = g->gameTime();
  while (g->gameTime() < t0 + 4.5 + 1.5 * g->dt) g->Frame();  // its first dart is on its way
  c().score2 = c().preScore2 = 10;  // and will take more than 10
  g->log.clear();
  ASSERT_TRUE(g->Until([&] { return c().score2 != 10 || g->Logged("Miss") || pVbScript::turn == 3; }, 1));
  g->Frame();
  EXPECT_EQ(c().score2, 10);
  EXPECT_EQ(c().botScore->text, "10");
  EXPECT_EQ(pVbScript::turn, 3);
  const double bust = g->gameTime();
  g->Until([] { return GameController::p1Active; }, 2);
  EXPECT_NEAR(g->gameTime() - bust, 1.0, 3 * g->dt);
  g->Seconds(12);  // what would have been the rest of its turn
  EXPECT_EQ(g->Count("Ready to hit"), 0);
  EXPECT_EQ(g->Find("dartClone2"), nullptr);
  EXPECT_FALSE(g->Logged("naaaa"));
  EXPECT_EQ(c().score2, 10);
  EXPECT_TRUE(GameController::p1Active);
}

TEST_F(PvB, ABustByTheBotsThirdDartEndsItsTurnThere) {
  Start();
  PlayersTurn();
  const double t0 = g->gameTime();
  while (g->gameTime() < t0 + 14) g->Frame();  // its third dart is placed, for a single 20
  c().score2 = c().preScore2 = 10;             // which will take more than 10
  g->log.clear();
  int32_t most = 0;
  while (GameController::p2Active && g->gameTime() < t0 + 18) {
    g->Frame();
    most = std::max(most, pVbScript::turn);
  }
  EXPECT_EQ(c().score2, 10);
  EXPECT_TRUE(GameController::p1Active);
  // The bust ended the turn at 3 darts; the bot's step at 16 s counts no fourth and does not
  // say that its turn ended normally.
  EXPECT_EQ(most, 3);
  EXPECT_FALSE(g->Logged("naaaa"));
  EXPECT_EQ(g->Count("***NextTurn***"), 1);
}

// ---- The bot's table ----

TEST(BotTable, EachRowGivesThePartsValuesAtThePartsRates) {
  using test::Rates, test::Uniform;
  struct Row {
    int32_t score;  // a score in the row's band
    Rates x, y;
  };
  const Row rows[] = {
      {501, Uniform(-2, 3), Uniform(-9, 7)},
      {301, {{0, 1}}, {{7, 0.75}, {6, 0.25}}},
      {260, Uniform(-1, 2), Uniform(0, 2)},
      {200, Uniform(3, 5), Uniform(-2, 0)},
      {150, Uniform(3, 5), {{-5, 0.5}, {-4, 0.5}}},
      {80, {{-1, 2 / 3.0}, {-2, 1 / 3.0}}, {{-5, 0.5}, {-4, 0.5}}},
      {10, {{1, 1}}, {{-9, 1}}},
      {2, {{4, 1}}, {{6, 0.8}, {5, 0.2}}},
  };
  test::SetFlags({.pvb = true, .is301 = true});
  Game g;
  g.Load("pVb");
  pVbScript& c = g.Get<pVbScript>();
  for (const Row& r : rows) {
    c.score2 = r.score;
    const test::Placements p = test::Draw([&] { return c.AI(); });
    EXPECT_EQ(p.z.size(), 1u);
    EXPECT_EQ(p.z.begin()->first, -10);
    test::ExpectRates(p.x, r.x, "x of " + std::to_string(r.score));
    test::ExpectRates(p.y, r.y, "y of " + std::to_string(r.score));
  }
  // The bands' edges, from the top.
  const std::pair<int32_t, int> edges[] = {{302, 0}, {301, 1}, {261, 1}, {260, 2}, {201, 2}, {200, 3}, {151, 3},
                                           {150, 4}, {81, 4},  {80, 5},  {11, 5},  {10, 6},  {3, 6},   {2, 7},
                                           {1, 7},   {0, 7}};
  for (auto [score, row] : edges) EXPECT_EQ(&pVbScript::RowFor(score), &pVbScript::kAI[row]) << score;
  // x is drawn before y, from the engine's seeded source.
  c.score2 = 501;
  g.engine.random.Seed(99);
  const eng::Vec3 p = c.AI();
  eng::Random r(99);
  const int x = r.Range(-2, 4);
  const int y = r.Range(-9, 8);
  EXPECT_EQ(p, eng::Vec3(float(x), float(y), -10));
}

TEST(BotTable, ItsRowsLandWhereTheyAimOnThisBoard) {
  // Every point that the three aimed rows can draw, thrown in a fresh scene, weighted by its
  // probability. A change to the camera, the board, gravity or the dart that breaks this wants
  // tools/bot-fit run again (it prints the new kBotBoardShift).
  struct Aim {
    int32_t score;
    int sector;
    double atLeast;
  };
  test::SetFlags({.pvb = true, .is301 = true});
  Game g;
  for (Aim a : {Aim{280, 20, 0.95}, Aim{7, 3, 1.0}, Aim{2, 1, 0.8}}) {
    const pVbScript::AIRow& row = pVbScript::RowFor(a.score);
    double share = 0;
    for (auto [x, px] : row.x.Outcomes())
      for (auto [y, py] : row.y.Outcomes()) {
        g.Load("pVb");
        g.Frame();
        const std::string region = test::ThrowLikeTheBot<pVbScript>(g, {float(x), float(y), pVbScript::kPlacementZ});
        if (test::SectorOf(region) == a.sector) share += px * py;
      }
    EXPECT_GE(share, a.atLeast - 1e-9) << a.score << ": shift now (" << game::kBotBoardShift.x << ", "
                                        << game::kBotBoardShift.y << "); run tools/bot-fit";
  }
}

// ---- Whole matches ----

TEST_F(PvB, WhenThePlayerMissesEveryDartTheBotWins) {
  for (bool is501 : {false, true}) {
    Start(is501);
    int turns = 0;
    while (Scene() == "pVb" && turns < 60) {
      PlayersTurn();
      g->Until([&] { return GameController::p1Active || Scene() != "pVb"; }, 20);
      ++turns;
    }
    ASSERT_EQ(Scene(), "win") << (is501 ? 501 : 301);
    EXPECT_EQ(Winner(), 2);
    g->Frame();
    EXPECT_EQ(g->engine.gui.drawn().at(0).style, "gameLose");
  }
}

TEST_F(PvB, ThePlayerWhoFinishesFirstWins) {
  // Against the bot the player's third dart flies as the first two (one impulse for all three).
  EXPECT_EQ(aims.Flight(3), aims.Flight(1));
  EXPECT_EQ(aims.Flight(2), aims.Flight(1));
  Start();
  PlayersTurn({"T20", "T20", "T20"});
  EXPECT_EQ(c().score1, 121);
  g->Until([] { return GameController::p1Active; }, 20);
  ThrowAt("T20", -6);
  ThrowAt("T20", 6);
  ThrowAt("1");
  g->Frame();
  EXPECT_EQ(c().score1, 0);
  EXPECT_EQ(Winner(), 1);
  g->Seconds(2.1);
  ASSERT_EQ(Scene(), "win");
  g->Frame();
  EXPECT_EQ(g->engine.gui.drawn().at(0).style, "gameWin");
  // RESTART: "pvb" again.
  g->Press(layout::win::kRestart);
  g->Frame();
  EXPECT_EQ(Scene(), "pVb");
}

}  // namespace
