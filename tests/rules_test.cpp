// The rules as plain functions (x01, Cricket), the one table that picks the match scene, and
// the dart's table of games: which controller a hit writes, with which message, on which side.
#include <gtest/gtest.h>

#include "scripts/controllers/Dart.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/crickScript.h"
#include "scripts/controllers/crickVbotScript.h"
#include "scripts/controllers/pVbScript.h"
#include "scripts/controllers/pVpScript.h"
#include "scripts/controllers/practiceGameScript.h"
#include "scripts/games.h"
#include "scripts/layout.h"
#include "scripts/rules/cricketRules.h"
#include "scripts/rules/x01Rules.h"
#include "tests/harness.h"

namespace {

// Calls the x01 functions directly, with no engine or scene, so a failure here points at a rule
// and not at how a controller uses it.
TEST(X01Rules, BustFinishAndTheTurnsEnd) {
  // The two flags pick 301 or 501. With neither set the third argument comes back as the start
  // score, here 7.
  EXPECT_EQ(x01::StartScore(true, false), 301);
  EXPECT_EQ(x01::StartScore(false, true), 501);
  EXPECT_EQ(x01::StartScore(false, false, 7), 7);

  struct Case {
    int32_t score;
    bool bust, finish;
  };
  // The rows sit on both sides of zero: below it is a bust, exactly 0 is a finish, and 1 is
  // neither.
  for (Case c : {Case{-59, true, false}, Case{-1, true, false}, Case{0, false, true}, Case{1, false, false},
                 Case{301, false, false}}) {
    EXPECT_EQ(x01::IsBust(c.score), c.bust) << c.score;
    EXPECT_EQ(x01::IsFinish(c.score), c.finish) << c.score;
    // UndoBust writes through its argument, so it gets a copy. A score of -59 with 40 to go back
    // to returns true and leaves 40; 301 returns false and stays 301.
    int32_t s = c.score;
    EXPECT_EQ(x01::UndoBust(s, 40), c.bust) << c.score;
    EXPECT_EQ(s, c.bust ? 40 : c.score) << c.score;
  }

  // A turn ends when three conditions meet: turn is 3, flag is down and both scores are above
  // zero. The rows after the first break one condition at a time, except the last, which holds at
  // the lowest score that still counts.
  struct Turn {
    int32_t turn;
    bool flag;
    int32_t score1, score2;
    bool ended;
  };
  const Turn turns[] = {
      {3, false, 121, 301, true},   // the third dart resolved
      {3, true, 121, 301, false},   // still out
      {2, false, 121, 301, false},  // a dart left in hand
      {3, false, 0, 301, false},    // a finish is not a turn's end
      {3, false, 301, -20, false},  // nor a bust not yet undone
      {3, false, 1, 1, true},       // 1 left is an ordinary score
  };
  for (const Turn& t : turns)
    EXPECT_EQ(x01::TurnEnded(t.turn, t.flag, t.score1, t.score2), t.ended) << t.turn << " " << t.flag << " " << t.score1;
}

TEST(CricketRules, MarksWinAndSymbols) {
  using cricket::Marks;
  // Marks run in the order 20, 19, 18, 17, 16, 15, bull, and three or more close a number.
  // firstOpen is the first one below three in that order: {3, 2, 3, ...} gives 19, a bull on 2
  // gives 25, and 0 means nothing is open.
  struct Case {
    Marks m;
    bool won;
    int firstOpen;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0}, false, 20},
      {{6, 3, 3, 3, 3, 3, 2}, false, 25},
      {{3, 3, 3, 3, 3, 3, 3}, true, 0},
      {{9, 4, 3, 5, 3, 3, 4}, true, 0},
      {{3, 2, 3, 3, 3, 3, 3}, false, 19},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cricket::HasWon(c.m), c.won);
    EXPECT_EQ(cricket::FirstOpen(c.m), c.firstOpen);
  }
  // The symbol is the mark count held between 0 and 3, so 5 marks still draw symbol 3 and -1 draws
  // symbol 0.
  const int symbols[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 3}, {-1, 0}};
  for (auto [marks, symbol] : symbols) EXPECT_EQ(cricket::Symbol(marks), symbol) << marks;

  // Counter returns a pointer into the controller's own field for that player and number, so the
  // writes below show up in p2_B and p1_17. A number outside Cricket, such as 14, gives null,
  // which callers must check before writing.
  crickScript c;
  *cricket::Counter(c, 2, 25) = 2;
  *cricket::Counter(c, 1, 17) = 4;
  EXPECT_EQ(c.p2_B, 2);
  EXPECT_EQ(c.p1_17, 4);
  EXPECT_EQ(cricket::Counter(c, 1, 14), nullptr);
  // The 4 lands at index 3 because 17 follows 20, 19 and 18. Player two's bull marks must not leak
  // into player one's list.
  EXPECT_EQ(cricket::MarksOf(c, 1), (Marks{0, 0, 0, 4, 0, 0, 0}));
}

TEST(HitTable, RowsCarryTheirNumberAndPoints) {
  struct Case {
    const char* name;
    int number;
    int32_t points;
  };
  const Case cases[] = {{"1", 1, 1},           {"D20", 20, 40},       {"T17", 17, 51},
                        {"Inner Bull", 25, 50}, {"OuterBull", 25, 25}, {"Numbers_No_Score", 0, 0}};
  for (const Case& c : cases) {
    const HitRow* row = FindHitRow(c.name);
    ASSERT_TRUE(row) << c.name;
    EXPECT_EQ(row->number, c.number) << c.name;
    EXPECT_EQ(row->points, c.points) << c.name;
  }
}

TEST(MatchScene, ModeAndTypePickTheScene) {
  struct Case {
    test::Mode mode;
    bool cricket;
    const char* selection;
    const char* restart;
  };
  const Case cases[] = {
      {{.practice = true}, false, "practiceGame", "practiceGame"},
      {{.practice = true}, true, "cricket", "cricket"},
      {{.pvp = true}, false, "pVp", "pvp"},
      {{.pvp = true}, true, "cricket", "cricket"},
      {{.pvb = true}, false, "pVb", "pvb"},
      {{.pvb = true}, true, "cricVbot", "cricVbot"},
      {{}, false, "", ""},
      {{}, true, "", ""},
  };
  for (const Case& c : cases) {
    test::SetFlags(c.mode);
    const games::Kind kind = c.cricket ? games::kCricket : games::kX01;
    EXPECT_EQ(games::MatchScene(kind, games::SceneSpelling::Selection), c.selection);
    EXPECT_EQ(games::MatchScene(kind, games::SceneSpelling::Restart), c.restart);
  }
  test::SetFlags({});
}

// Every choice the menus allow (each mode, each type it offers) leads to exactly one game, found
// by its mode and its type's kind; the selection loads that game's scene, whose controller
// carries the tag the dart looks for.
TEST(Games, EveryChoiceLeadsToOneGameWhoseSceneHoldsItsController) {
  for (games::Mode mode : games::kModes) {
    test::SetFlags(mode, games::Types()[0]);
    for (const games::Type* offered : games::Offered()) {
      const games::Type& type = *offered;
      test::SetFlags(mode, type);
      const std::string what = std::string(games::Name(mode)) + " " + type.name;
      int rows = 0;
      for (const games::Game& g : games::All()) rows += g.kind == type.kind && g.modes.Has(mode);
      ASSERT_EQ(rows, 1) << what;
      const games::Game* g = games::Running();
      ASSERT_TRUE(g) << what;
      EXPECT_EQ(games::ChosenType(), &type) << what;
      EXPECT_EQ(games::MatchScene(type.kind, games::SceneSpelling::Selection), g->scene) << what;
      EXPECT_EQ(games::OfScene(g->restartScene), g) << what;
      test::Game game;
      game.Load(g->scene);
      const std::optional<games::Numbers> before = g->numbers(game.scene(), g->tag);
      ASSERT_TRUE(before) << what << ": no controller tagged " << g->tag;
      // A dart finds it: a hit on T20 writes into this game alone and clears its flag only.
      for (const games::Game& other : games::All()) *other.dart.flag = true;
      Dart& d = game.scene().Create("probe").Add<Dart>();
      d.Start();
      d.OnContact(*game.Find("T20"));
      const games::Numbers after = *g->numbers(game.scene(), g->tag);
      if (!before->scores.empty() || !before->marks.empty()) {
        EXPECT_TRUE(after.scores != before->scores || after.marks != before->marks) << what;
      }
      for (const games::Game& other : games::All()) EXPECT_EQ(*other.dart.flag, &other != g) << what;
    }
  }
  // Nothing chosen: no game runs, nothing is loaded.
  games::ChooseNothing();
  EXPECT_EQ(games::Running(), nullptr);
  EXPECT_EQ(games::MatchScene(games::kX01, games::SceneSpelling::Selection), "");
}

// The game selection's column: the first three types where the screen has always had them,
// however many there are; more below them, on the screen, top to bottom, none touching the next.
TEST(Games, TheSelectionsButtonsFollowTheNumberOfTypes) {
  using namespace layout::selectGame;
  const eng::Rect three[] = {k501, k301, kCricket};
  for (size_t n : {1u, 2u, 3u, 4u, 5u, 8u})
    for (size_t i = 0; i < n; ++i) {
      const eng::Rect r = Button(i, n);
      if (i < 3) {
        EXPECT_EQ(r, three[i]) << i << " of " << n;
      }
      EXPECT_GE(r.y, k501.y) << i << " of " << n;
      EXPECT_LE(r.y + r.h, layout::kHeight) << i << " of " << n;
      EXPECT_GT(r.h, 20) << i << " of " << n;
      if (i + 1 < n) {
        EXPECT_LT(r.y + r.h, Button(i + 1, n).y) << i << " of " << n;
      }
    }
}

// ---- The dart's table of games ----

// A scene with every game's controller on a tagged object, a dart and one region collider
// of each kind the rows below strike.
struct DartGames : ::testing::Test {
  eng::Engine engine{800, 1280, "", 1};
  std::vector<std::string> log;
  void SetUp() override {
    engine.logSink = [this](std::string_view l) { log.emplace_back(l); };
    // The builder runs at each load of "table", so a reload gives a test new controllers and
    // regions.
    engine.Register("table", [](eng::Scene& s) {
      s.Create("a").tag = "mainGame";
      s.Find("a")->Add<practiceGameScript>();
      s.Create("b").tag = "mainGamePvP";
      s.Find("b")->Add<pVpScript>();
      s.Create("c").tag = "mainGamePvB";
      s.Find("c")->Add<pVbScript>();
      s.Create("d").tag = "mainGameCric";
      s.Find("d")->Add<crickScript>();
      s.Create("e").tag = "mainGameCricBot";
      s.Find("e")->Add<crickVbotScript>();
      // These objects carry nothing but a name, so the name alone tells a dart what it struck.
      for (const char* r : {"T20", "D17", "OuterBull", "Numbers_No_Score", "dartClone1"}) s.Create(r);
      s.Create("dart").Add<Dart>();
    });
    engine.LoadSceneNow("table");
  }
  template <class C>
  C& Get() {
    // Searches the scene current at the time of the call and dereferences the result unchecked:
    // the component must exist, and a reference should be fetched again after a reload.
    return *engine.scene().FindComponent<C>();
  }
  // A new dart of the game, started, striking `region`.
  Dart& Strike(const char* region) {
    // Start and OnContact are called by hand, so the hit is resolved on return without running a
    // frame.
    eng::Object& o = engine.scene().Create("dart2");
    Dart& d = o.Add<Dart>();
    d.Start();
    d.OnContact(*engine.scene().Find(region));
    return d;
  }
  void AllFlagsUp() {
    // The flags are static and survive a scene load. Raising them all first makes a cleared one
    // stand out.
    practiceGameScript::flag = pVpScript::flag = pVbScript::flag = crickScript::flag = crickVbotScript::flag = true;
  }
};

TEST_F(DartGames, EachGameGetsItsRowsEffectAndMessage) {
  struct Case {
    test::Mode mode;
    bool p2;
    const char* region;
    // The complete log of one strike, in order; an extra line fails the row too.
    std::vector<std::string> lines;
    // Checks the counter that should change and, where the game has two sides, that the other side
    // stayed at 0.
    std::function<bool(DartGames&)> wrote;
    bool* flag;
  };
  // Scores start at 0, so x01 rows show the bare points taken off: T20 gives -60 and D17 gives
  // -34. In Cricket the same D17 adds 2 marks, and the outer bull adds 1.
  const Case cases[] = {
      {{.practice = true, .is301 = true}, false, "T20", {"False :oooooooooooooo: False", "Triple 20"},
       [](DartGames& t) { return t.Get<practiceGameScript>().score == -60; }, &practiceGameScript::flag},
      {{.pvp = true, .is501 = true}, true, "T20", {"dadadad...", "oooooooooooooo", "False :oooooooooooooo: True", "Triple 20"},
       [](DartGames& t) { return t.Get<pVpScript>().score2 == -60 && t.Get<pVpScript>().score1 == 0; }, &pVpScript::flag},
      {{.pvb = true, .is301 = true}, false, "D17", {"True :oooooooooooooo: False", "Double 17"},
       [](DartGames& t) { return t.Get<pVbScript>().score1 == -34 && t.Get<pVbScript>().score2 == 0; }, &pVbScript::flag},
      {{.practice = true, .cricket = true}, true, "D17", {"False :oooooooooooooo: False", "D17"},
       [](DartGames& t) { return t.Get<crickScript>().p2_17 == 2 && t.Get<crickScript>().p1_17 == 0; }, &crickScript::flag},
      {{.pvb = true, .cricket = true}, true, "OuterBull", {"True :oooooooooooooo: False", "Outer Bull  -> 25pts"},
       [](DartGames& t) { return t.Get<crickVbotScript>().p2_B == 1; }, &crickVbotScript::flag},
  };
  for (const Case& c : cases) {
    // The mode is set before the load so that the new scene starts in it.
    test::SetFlags(c.mode);
    engine.LoadSceneNow("table");
    Get<practiceGameScript>().score = 0;
    Get<pVpScript>().score1 = Get<pVpScript>().score2 = 0;
    Get<pVbScript>().score1 = Get<pVbScript>().score2 = 0;
    // Exactly one side is active, and the hit must go to that side's counter.
    GameController::p1Active = !c.p2;
    GameController::p2Active = c.p2;
    AllFlagsUp();
    // Drops lines logged during loading, since the log is compared whole.
    log.clear();
    Dart& d = Strike(c.region);
    EXPECT_TRUE(d.hitt);
    EXPECT_EQ(log, c.lines) << c.region;
    EXPECT_TRUE(c.wrote(*this)) << c.region;
    // Only the running game's flag is cleared.
    for (bool* f : {&practiceGameScript::flag, &pVpScript::flag, &pVbScript::flag, &crickScript::flag, &crickVbotScript::flag})
      EXPECT_EQ(*f, f != c.flag) << c.region;
  }
  test::SetFlags({});
  // The next test sets no side itself and expects its hits on score1.
  GameController::p1Active = true, GameController::p2Active = false;
}

TEST_F(DartGames, TheBoundaryClearsEveryFlagAndADartIsNotARegion) {
  test::SetFlags({.pvp = true, .is301 = true});
  engine.LoadSceneNow("table");
  AllFlagsUp();
  log.clear();
  Strike("Numbers_No_Score");
  EXPECT_EQ(log.back(), "Boundary || No score");
  for (bool f : {practiceGameScript::flag, pVpScript::flag, pVbScript::flag, crickScript::flag, crickVbotScript::flag})
    EXPECT_FALSE(f);
  // The start score is intact: a boundary hit takes nothing off.
  EXPECT_EQ(Get<pVpScript>().score1, 301);

  // Raised again because the boundary hit has just cleared it; otherwise the check below could not
  // show that striking a dart leaves it alone.
  pVpScript::flag = true;
  Dart& stuck = Strike("dartClone1");  // an earlier dart: stuck, unresolved
  EXPECT_FALSE(stuck.hitt);
  EXPECT_TRUE(pVpScript::flag);
  // A second contact after a region applies nothing more.
  Dart& d = Strike("T20");
  // Only the T20 counts: 301 - 60 = 241. Had the outer bull's 25 been taken off too, the score
  // would be 216.
  d.OnContact(*engine.scene().Find("OuterBull"));
  EXPECT_EQ(Get<pVpScript>().score1, 241);
  test::SetFlags({});
}

}  // namespace
