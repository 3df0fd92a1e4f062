// The Cricket matches played headless in the real scenes with the real Bullet world, darts
// thrown from release points found by throwing in the scene: marks, the win, the mark board,
// whole matches through the menus, and the pause.
#include <gtest/gtest.h>

#include <memory>

#include "scripts/controllers/GameController.h"
#include "scripts/controllers/crickScript.h"
#include "scripts/rules/cricketRules.h"
#include "tests/harness.h"

namespace {

using test::Game;
using cricket::Marks;
using test::SetMarks;

struct Cricket : ::testing::Test {
  std::unique_ptr<Game> g;
  test::Aims aims;
  int slot = 0;  // the last dart thrown in this turn

  void Start(test::Mode mode = {.pvp = true, .cricket = true}) {
    test::SetFlags(mode);
    g = std::make_unique<Game>();
    g->Load("cricket");
    g->Frame();
    aims = test::Aims::Measure(*g);
    ASSERT_TRUE(aims.ok());
    g->log.clear();
  }
  crickScript& c() { return g->Get<crickScript>(); }
  int Winner() { return g->engine.settings.GetInt("winOrLose"); }
  std::string Scene() { return g->engine.scene().name(); }

  // The next dart of the turn into `region` (the darts of a turn a few millimetres apart), and
  // the frames until it is resolved.
  void ThrowAt(const std::string& region) {
    slot = crickScript::turn + 1;
    g->Throw(aims.Finger(*g, region, slot, {4.0f * float(slot - 2), 0}));
    g->Until([] { return !crickScript::flag; }, 2);
  }
  // A dart that flies over the board's top into the room.
  void ThrowOver() {
    slot = crickScript::turn + 1;
    const eng::Vec3 over = aims.PlanePoint("D20", slot, {0, 160});
    g->Throw(test::Aims::FingerFor(*g, over));
    g->Until([] { return !crickScript::flag; }, 3);
  }
  // A whole turn, then the second until the other side is on turn.
  void Turn(const std::vector<std::string>& regions) {
    for (const std::string& r : regions) ThrowAt(r);
    g->Until([] { return crickScript::turn == 0; }, 3);
  }
};

TEST_F(Cricket, TwentiesGiveMarksUpToClosedAndTheBoardShowsIt) {
  Start();
  ThrowAt("T20");
  ThrowAt("D20");
  ThrowAt("20");
  EXPECT_EQ(c().p1_20, 6);
  EXPECT_EQ(cricket::MarksOf(c(), 1), (Marks{6, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(cricket::MarksOf(c(), 2), (Marks{}));
  EXPECT_EQ(g->Only({"T20", "D20", "20"}), (std::vector<std::string>{"T20", "D20", "20"}));  // the Cricket messages
  g->Frame();
  bool closed = false;
  for (const eng::GuiRecord& d : g->engine.gui.drawn())
    closed |= d.style == "score3" && d.rect == layout::markBoard::SymbolRect(3, 0, 0);
  EXPECT_TRUE(closed);
}

TEST_F(Cricket, OtherNumbersTheBoundaryAndAMissGiveNothingButEndTheDart) {
  Start();
  // One turn of three, then the other side's: six darts, none of which marks anything.
  ThrowAt("14");
  ThrowAt("T1");
  ThrowOver();
  EXPECT_TRUE(g->Logged("Miss"));
  g->Until([] { return crickScript::turn == 0; }, 3);
  EXPECT_TRUE(GameController::p2Active);
  ThrowAt("Numbers_No_Score");
  ThrowAt("D7");
  ThrowAt("9");
  EXPECT_TRUE(g->Logged("Boundary || No score"));
  EXPECT_EQ(crickScript::turn, 3);
  EXPECT_FALSE(crickScript::flag);
  EXPECT_EQ(cricket::MarksOf(c(), 1), (Marks{}));
  EXPECT_EQ(cricket::MarksOf(c(), 2), (Marks{}));
  EXPECT_EQ(g->Count("wait run"), 2);
}

TEST_F(Cricket, TheInnerBullGivesTwoMarksTheOuterOneAndTwoInnersClose) {
  Start();
  ThrowAt("Inner Bull");
  EXPECT_EQ(c().p1_B, 2);
  ThrowAt("OuterBull");
  EXPECT_EQ(c().p1_B, 3);
  ThrowAt("14");
  g->Until([] { return crickScript::turn == 0; }, 3);
  ThrowAt("Inner Bull");
  ThrowAt("Inner Bull");
  EXPECT_EQ(c().p2_B, 4);
  EXPECT_EQ(cricket::Symbol(c().p2_B), 3);
}

TEST_F(Cricket, TheSeventhTargetClosedByATurnsFirstDartEndsTheMatch) {
  Start();
  SetMarks(c(), 1, {2, 3, 3, 3, 3, 3, 3});
  SetMarks(c(), 2, {3, 3, 3, 3, 3, 3, 0});  // what the other side holds does not matter
  ThrowAt("20");
  // The frame after the dart's contact decides it.
  EXPECT_EQ(c().p1_20, 3);
  g->Frame();
  EXPECT_EQ(Winner(), 4);
  const double decided = g->gameTime();
  ASSERT_TRUE(g->Until([&] { return Scene() == "win"; }, 3));
  EXPECT_NEAR(g->gameTime() - decided, 2.0, 2 * g->dt);
  EXPECT_EQ(Winner(), 4);
  EXPECT_EQ(crickScript::turn, 1);  // two darts of the turn never thrown
}

TEST_F(Cricket, PlayerTwosWinStoresFive) {
  Start();
  SetMarks(c(), 2, {3, 3, 3, 3, 3, 3, 1});
  SetMarks(c(), 1, {3, 3, 3, 3, 3, 3, 1});
  Turn({"14", "14", "14"});
  ASSERT_TRUE(GameController::p2Active);
  ThrowAt("OuterBull");
  ThrowAt("OuterBull");
  EXPECT_EQ(c().p2_B, 3);
  g->Frame();
  EXPECT_EQ(Winner(), 5);
  ASSERT_TRUE(g->Until([&] { return Scene() == "win"; }, 3));
  EXPECT_EQ(Winner(), 5);
}

TEST_F(Cricket, TheMarkBoardShowsOneSymbolPerTargetAndSide) {
  Start();
  SetMarks(c(), 1, {0, 1, 2, 3, 4, 9, 0});
  SetMarks(c(), 2, {3, 2, 1, 0, 0, 1, 7});
  g->Frame();
  const char* names[4] = {"score0", "score1", "score2", "score3"};
  std::vector<eng::GuiRecord> symbols;
  for (const eng::GuiRecord& d : g->engine.gui.drawn())
    if (d.style.rfind("score", 0) == 0) symbols.push_back(d);
  ASSERT_EQ(symbols.size(), 14u);
  for (int side = 1; side <= 2; ++side)
    for (int column = 0; column < 7; ++column) {
      const int s = cricket::Symbol(*cricket::Counter(c(), side, cricket::kTargets[size_t(column)]));
      const eng::GuiRecord& d = symbols[size_t(column * 2 + side - 1)];
      EXPECT_EQ(d.kind, "texture");
      EXPECT_EQ(d.style, names[s]) << side << " " << column;
      EXPECT_EQ(d.rect, layout::markBoard::SymbolRect(s, column, side - 1)) << side << " " << column;
    }
  // The rectangles of the four symbols, as the dump gives them: a 0 of player 2 at y 1070.
  const std::string dump = g->engine.DumpJson();
  for (const char* rect : {"[535, 1070, 21, 8]", "[415, 1015, 15, 31]", "[475, 1015, 26, 30]", "[535, 1015, 35, 35]"})
    EXPECT_NE(dump.find(rect), std::string::npos) << rect;
}

TEST_F(Cricket, TheMarkBoardsPanelIsPaintedForTheScreenItIsOn) {
  Start();
  auto picture = [&] { return g->Find("markBoard")->mesh->texture; };
  const auto first = picture();
  EXPECT_EQ(first->width, 720);  // the panel is 720 x 146 reference units, here one pixel each
  EXPECT_EQ(first->height, 146);
  g->Frame({test::Ev(eng::Event::Kind::Resize, 1080, 2400)});
  g->Frame();
  const auto second = picture();
  EXPECT_EQ(second->width, 972);
  EXPECT_EQ(second->height, 274);
  g->Frames(3);
  EXPECT_EQ(picture(), second);  // not painted again while the size stays
}

TEST_F(Cricket, TheBackKeyPausesWithoutStoppingTimeAndThePauseButtonStopsTheRoutines) {
  Start();
  ThrowAt("14");
  ThrowAt("14");
  ThrowAt("14");
  // The third dart is in: the turn ends in a second, also behind the back key's overlay.
  g->Back();
  EXPECT_TRUE(c().isGp);
  EXPECT_TRUE(c().PausePopUp->active());
  g->Seconds(1.2);
  EXPECT_TRUE(GameController::p2Active);
  EXPECT_EQ(g->Count("***NextTurn***"), 1);
  EXPECT_TRUE(g->Logged(" P2 Active"));
  // Touches are not read behind the overlay (one below its buttons).
  g->Throw(g->Pixels({400, 1150}));
  EXPECT_EQ(crickScript::turn, 0);
  g->Press(layout::pause::kResume);
  EXPECT_FALSE(c().isGp);

  // Player 2's turn, the pause button after the third dart: time stands still.
  ThrowAt("14");
  ThrowAt("14");
  ThrowAt("14");
  g->Press(layout::cricket.pauseButton);
  EXPECT_TRUE(g->Logged("*** Game Paused ***"));
  g->Seconds(3);
  EXPECT_TRUE(GameController::p2Active);
  g->Press(layout::pause::kResume);
  g->Seconds(1.1);
  EXPECT_TRUE(GameController::p1Active);
  EXPECT_TRUE(g->Logged(" P1 Active"));
}

// From the welcome screen through the menus, as a player gets there.
struct CricketFromTheMenus : Cricket {
  void Press(eng::Rect r) {
    g->Press(r);
    g->Frame();
  }
  void Reach(bool practice) {
    test::SetFlags({});
    g = std::make_unique<Game>();
    g->Load("welcome");
    g->Frame();
    Press(layout::welcome::kPlay);
    Press(practice ? layout::mainMenu::kPractice : layout::mainMenu::kTwoPlayers);
    if (!practice) {
      for (auto [field, name] : {std::pair{layout::getNames::kName1, "Ann"}, std::pair{layout::getNames::kName2, "Bob"}}) {
        Press(field);
        g->Type(name);
        g->Frames(2);
      }
      Press(layout::getNames::kSubmit);
    }
    Press(layout::selectGame::kCricket);
    ASSERT_TRUE(g->Until([&] { return Scene() == "cricket"; }, 3));
    g->Frame();
    aims = test::Aims::Measure(*g);
    ASSERT_TRUE(aims.ok());
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (const eng::GuiRecord& d : g->engine.gui.drawn())
      if (d.kind == "label") out.push_back(d.text);
    return out;
  }
  // Player 1 closes everything in three turns; player 2 marks nothing.
  void PlayToTheEnd() {
    Turn({"T20", "T19", "T18"});
    Turn({"14", "13", "12"});
    Turn({"T17", "T16", "T15"});
    Turn({"1", "2", "3"});
    ThrowAt("Inner Bull");
    ThrowAt("Inner Bull");
    ASSERT_TRUE(g->Until([&] { return Scene() == "win"; }, 3));
    EXPECT_EQ(Winner(), 4);
  }
};

TEST_F(CricketFromTheMenus, AWholeTwoPlayerMatchWithNames) {
  Reach(/*practice=*/false);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Ann", "Bob"}));
  PlayToTheEnd();
  EXPECT_EQ(g->Count(" P2 Active"), 2);
  EXPECT_EQ(g->Count(" P1 Active"), 2);
}

TEST_F(CricketFromTheMenus, AWholePracticeMatchDrawsNoNames) {
  Reach(/*practice=*/true);
  EXPECT_TRUE(Labels().empty());
  Turn({"14", "14", "14"});
  EXPECT_TRUE(GameController::p2Active);  // two sides, as in the two-player match
  EXPECT_TRUE(Labels().empty());
  Turn({"14", "14", "14"});
  PlayToTheEnd();
}

}  // namespace
