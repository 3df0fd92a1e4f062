// The x01 match between two players, headless in the real scene with the real Bullet world:
// a whole match reached through the menus, the finishing darts, busts and the one-second
// switch, darts that score nothing, the third dart put back, and the pause.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/text.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/pVpScript.h"
#include "tests/harness.h"

namespace {

using test::Game;

struct PvP : test::MatchTest<pVpScript, ::testing::Test> {
  static void SetUpTestSuite() { SetUpMatch("pVp", {.pvp = true, .is301 = true}); }

  void Start(bool is501 = false, int fps = 60) {
    ASSERT_TRUE(aims.ok());
    Begin({.pvp = true, .is301 = !is501, .is501 = is501}, fps);
  }
  std::string Label(int side) { return (side == 1 ? c().p1Score : c().p2Score)->text; }
  // Seconds of game time until `done` holds.
  double SecondsUntil(const std::function<bool()>& done, double limit = 5) {
    const double t0 = g->gameTime();
    g->Until(done, limit);
    return g->gameTime() - t0;
  }
};

TEST_F(PvP, AWholeMatchThroughTheMenusEndsWithPlayerTwosFinish) {
  test::SetFlags({});
  const std::string settings =
      (std::filesystem::temp_directory_path() / ("darts-pvp-" + std::to_string(::getpid()))).string();
  std::filesystem::remove(settings);
  g = std::make_unique<Game>(800, 1280, 60, settings);
  g->Load("welcome");
  g->Frame();
  auto press = [&](eng::Rect r) {
    g->Press(r);
    g->Frame();
  };
  press(layout::welcome::kPlay);
  press(layout::mainMenu::kTwoPlayers);
  ASSERT_EQ(Scene(), "getNames");
  press(layout::getNames::kName1);
  g->Type("Ann");
  g->Frames(2);
  press(layout::getNames::kName2);
  g->Type("Bob");
  g->Frames(2);
  press(layout::getNames::kSubmit);
  press(layout::selectGame::k301);
  g->Seconds(1.1);
  ASSERT_EQ(Scene(), "pVp");
  EXPECT_EQ(Label(1), "301");
  EXPECT_EQ(Label(2), "301");
  EXPECT_TRUE(GameController::p1Active);

  // The names over the boxes, and the box of the player on turn on the left.
  auto drawn = [&](const std::string& style, eng::Rect r) {
    for (auto& d : g->engine.gui.drawn())
      if (d.style == style && d.rect.x == r.x && d.rect.y == r.y) return d.text.empty() ? std::string("*") : d.text;
    return std::string();
  };
  EXPECT_EQ(drawn("player1", layout::pvp.name1), "Ann");
  EXPECT_EQ(drawn("player2", layout::pvp.name2), "Bob");
  EXPECT_EQ(drawn("pActive", layout::pvp.box1), "*");
  EXPECT_EQ(drawn("pDactive", layout::pvp.box2), "*");

  // Player 1: three treble 20s (the third with its own impulse). 121.
  g->log.clear();
  for (float dx : {-6.f, 0.f, 6.f}) ThrowAt("T20", dx);
  EXPECT_EQ(c().score1, 121);
  EXPECT_EQ(g->Only({"turn : 1", "dartCount : 1", "turn : 3", "dartCount : 3", "Triple 20"}),
            (std::vector<std::string>{"turn : 1", "dartCount : 1", "Triple 20", "Triple 20", "turn : 3",
                                      "dartCount : 3", "Triple 20"}));
  const eng::MeshRef player1Dart = g->Find("dartClone1")->mesh;
  EXPECT_GT(SecondsUntil([] { return GameController::p2Active; }), 0.9);
  EXPECT_EQ(g->Count("wait run"), 1);
  EXPECT_EQ(g->Count("***NextTurn***"), 1);
  g->Frame();
  EXPECT_EQ(drawn("pActive", layout::pvp.box2), "*");
  EXPECT_EQ(drawn("pDactive", layout::pvp.box1), "*");
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Shown(i));

  // Player 2 throws the other dart: 121 too.
  for (float dx : {-6.f, 0.f, 6.f}) ThrowAt("T20", dx);
  EXPECT_NE(g->Find("dartClone1")->mesh, player1Dart);
  EXPECT_EQ(c().score2, 121);
  EXPECT_EQ(c().score1, 121);
  g->Until([] { return GameController::p1Active; });
  // Player 1 misses three times; player 2 finishes with T20, T20, 1.
  for (int i = 0; i < 3; ++i) Miss();
  EXPECT_EQ(c().score1, 121);
  g->Until([] { return GameController::p2Active; });
  ThrowAt("T20", -6);
  ThrowAt("T20", 6);
  EXPECT_EQ(c().score2, 1);
  const int slot = pVpScript::turn + 1;
  g->Throw(aims.Finger(*g, "1", slot));
  ASSERT_TRUE(g->Until([&] { return c().score2 == 0; }, 2));
  const double finish = g->gameTime();
  EXPECT_EQ(Winner(), 5);
  g->Until([&] { return Scene() == "win"; }, 3);
  EXPECT_EQ(Scene(), "win");
  EXPECT_NEAR(g->gameTime() - finish, 2.0, 2.5 * g->dt);
  g->Frame();
  EXPECT_EQ(Winner(), 5);
  EXPECT_EQ(drawn("playerName", layout::win::kName), "Bob WIN");

  // RESTART plays the same match again, as "pvp".
  press(layout::win::kRestart);
  EXPECT_EQ(Scene(), "pVp");
  EXPECT_EQ(Label(1), "301");
  EXPECT_TRUE(GameController::p1Active);
  g.reset();
  std::filesystem::remove(settings);
  std::filesystem::remove(settings + ".lock");
}

TEST_F(PvP, EachFinishingDartWins) {
  struct Case {
    int32_t left;
    const char* region;
  };
  for (Case k : {Case{1, "1"}, Case{3, "T1"}, Case{50, "Inner Bull"}, Case{25, "OuterBull"}}) {
    Start();
    c().score1 = c().preScore1 = k.left;
    ThrowAt(k.region);
    g->Frame();
    EXPECT_EQ(c().score1, 0) << k.region;
    EXPECT_EQ(Winner(), 4) << k.region;
    g->Seconds(1.9);
    EXPECT_EQ(Scene(), "pVp") << k.region;
    g->Seconds(0.2);
    EXPECT_EQ(Scene(), "win") << k.region;
  }
}

TEST_F(PvP, ABustIsNeverShownAndTheBoardPassesOneSecondLater) {
  Start();
  c().score1 = c().preScore1 = 40;
  g->Throw(aims.Finger(*g, "T20"));
  double bustAt = -1;
  for (int i = 0; i < 120 && bustAt < 0; ++i) {
    g->Frame();
    EXPECT_EQ(Label(1), "40");  // the label is rewritten in the frame that saw -20
    EXPECT_GE(c().score1, 0);
    if (g->Logged("Triple 20")) bustAt = g->gameTime();
  }
  ASSERT_GT(bustAt, 0);
  EXPECT_EQ(pVpScript::turn, 1);  // a bust does not end the turn's count
  g->Until([] { return GameController::p2Active; }, 2);
  EXPECT_NEAR(g->gameTime() - bustAt, 1.0, 2.5 * g->dt);
  EXPECT_EQ(c().score1, 40);
  EXPECT_EQ(Label(1), "40");
}

TEST_F(PvP, ABustOnTheThirdDartGivesBackTheTurnsScore) {
  Start();
  c().score1 = c().preScore1 = 70;
  ThrowAt("20", -6);
  ThrowAt("20", 6);
  EXPECT_EQ(c().score1, 30);
  ThrowAt("T20");
  EXPECT_EQ(c().score1, 70);
  EXPECT_EQ(c().preScore1, 70);
  g->Until([] { return GameController::p2Active; }, 2);
  EXPECT_EQ(c().score1, 70);
  // Player 2's turn starts from its own score.
  ThrowAt("20");
  EXPECT_EQ(c().score2, 281);
}

TEST_F(PvP, AfterABustOnTheFirstDartASecondDartWithinTheSecondCanWin) {
  Start();
  c().score1 = c().preScore1 = 40;
  ThrowAt("T20");  // bust: 40 again, the board passes in a second
  g->Frame();
  ASSERT_EQ(c().score1, 40);
  ASSERT_TRUE(GameController::p1Active);
  ThrowAt("D20", 0);
  EXPECT_EQ(c().score1, 0);
  g->Frame();
  EXPECT_EQ(Winner(), 4);
  g->Seconds(2.1);
  EXPECT_EQ(Scene(), "win");
}

TEST_F(PvP, TheBoundaryAndAMissTakeNothingButCountAsDarts) {
  Start();
  ThrowAt("Numbers_No_Score");
  EXPECT_TRUE(g->Logged("Boundary || No score"));
  Miss();
  EXPECT_TRUE(g->Logged("Miss"));
  EXPECT_EQ(pVpScript::turn, 2);
  EXPECT_EQ(c().score1, 301);
  ThrowAt("5");
  EXPECT_EQ(c().score1, 296);
  g->Until([] { return GameController::p2Active; }, 2);
  EXPECT_EQ(c().preScore1, 296);
}

TEST_F(PvP, PuttingBackTheLandedThirdDartKeepsItsPoints) {
  Start();
  for (const char* r : {"5", "1", "20"}) ThrowAt(r);
  ASSERT_EQ(c().score1, 275);
  g->Tap(400, 700);  // a tap before the switch: the third dart goes, its points stay
  g->Frame();
  EXPECT_EQ(pVpScript::turn, 2);
  EXPECT_EQ(g->Find("dartClone3"), nullptr);
  EXPECT_TRUE(Shown(3));
  EXPECT_EQ(c().score1, 275);
  // A dart taken again before the switch scores too.
  ThrowAt("20", 8);
  EXPECT_EQ(c().score1, 255);
  g->Until([] { return GameController::p2Active; }, 2);
  EXPECT_EQ(c().preScore1, 255);
}

TEST_F(PvP, ThePauseButtonHoldsTheSwitchAndTheFinishTheBackKeyDoesNot) {
  const eng::Rect resume = layout::pause::kResume;
  // The switch, held by the pause button.
  Start();
  for (float dx : {-6.f, 0.f, 6.f}) ThrowAt("T19", dx);
  g->Press(layout::pvp.pauseButton);
  ASSERT_EQ(g->engine.clock.timeScale, 0);
  g->Seconds(3);
  EXPECT_TRUE(GameController::p1Active);
  g->Press(resume);
  EXPECT_EQ(g->engine.clock.timeScale, 1);
  EXPECT_GT(SecondsUntil([] { return GameController::p2Active; }), 0.5);
  EXPECT_TRUE(GameController::p2Active);

  // The finish, held by the pause button.
  Start();
  c().score1 = c().preScore1 = 20;
  ThrowAt("20");
  g->Press(layout::pvp.pauseButton);
  g->Seconds(4);
  EXPECT_EQ(Scene(), "pVp");
  g->Press(resume);
  g->Seconds(2.1);
  EXPECT_EQ(Scene(), "win");

  // The back key: time runs on behind the overlay.
  Start();
  for (float dx : {-6.f, 0.f, 6.f}) ThrowAt("T19", dx);
  g->Back();
  EXPECT_TRUE(g->Find("PausePopUp")->active());
  EXPECT_EQ(g->engine.clock.timeScale, 1);
  g->Seconds(1.1);
  EXPECT_TRUE(GameController::p2Active);
  c().score2 = 0;  // a finish behind the overlay
  g->Seconds(2.1);
  EXPECT_EQ(Scene(), "win");
}

TEST_F(PvP, TheThirdDartFliesFartherAndTouchesDuringThePauseDoNothing) {
  // The third dart's impulse (0, 30, 120) carries it on another path than the first two.
  EXPECT_NE(aims.Flight(3), aims.Flight(1));
  EXPECT_EQ(aims.Flight(2), aims.Flight(1));
  Start();
  g->Back();
  g->Throw(400, 1150);
  EXPECT_EQ(pVpScript::turn, 0);
  EXPECT_EQ(g->Find("dartClone1"), nullptr);
}

}  // namespace
