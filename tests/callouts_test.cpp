// What the game says of each dart and turn below the board, and the coach for a new player: in
// the real scenes, the lines they show, when they go, and that none of it reaches the log.
#include <gtest/gtest.h>

#include "engine/text.h"
#include "scripts/dartCallouts.h"
#include "scripts/hitTable.h"
#include "scripts/practiceGameScript.h"
#include "scripts/throwCoach.h"
#include "tests/harness.h"

namespace {

using test::Game;

struct Callouts : ::testing::Test {
  std::unique_ptr<Game> g;
  test::Aims aims;
  void Start(const std::string& scene = "practiceGame", test::Mode mode = {.practice = true, .is301 = true}) {
    test::SetFlags(mode);
    g = std::make_unique<Game>();
    g->Load(scene);
    g->Frame();
    aims = test::Aims::Measure(*g);
    ASSERT_TRUE(aims.ok());
  }
  std::string Text(const char* object) { return g->Find(object)->Get<eng::UiText>()->text; }
  // Throws dart `slot` of the turn at a region and waits until it is resolved.
  void ThrowAt(const std::string& region, int slot = 1) {
    const size_t from = g->log.size();
    const HitRow& row = *FindHitRow(region);
    g->Throw(aims.Finger(*g, region, slot));
    g->Until([&] {
      for (size_t i = from; i < g->log.size(); ++i)
        if (g->log[i] == row.x01Message || g->log[i] == row.cricketMessage) return true;
      return false;
    }, 2);
    g->Frame();
  }
};

TEST(CalloutNames, EachRegionIsCalledAsAPlayerWould) {
  const std::pair<const char*, const char*> cases[] = {{"T20", "TRIPLE 20"}, {"D1", "DOUBLE 1"},   {"20", "20"},
                                                       {"7", "7"},           {"Inner Bull", "BULL"}, {"OuterBull", "OUTER BULL"},
                                                       {"Numbers_No_Score", "NO SCORE"}};
  for (auto [region, call] : cases) EXPECT_EQ(dartCallouts::CallOf(*FindHitRow(region)), call) << region;
}

TEST_F(Callouts, EachDartSaysWhatItDidAndTheTurnItsTotalSilently) {
  Start();
  g->log.clear();
  ThrowAt("T20", 1);
  EXPECT_EQ(Text("callText"), "TRIPLE 20");
  EXPECT_EQ(Text("turnText"), "");
  ThrowAt("Inner Bull", 2);
  EXPECT_EQ(Text("callText"), "BULL");
  ThrowAt("5", 3);
  EXPECT_EQ(Text("callText"), "5");
  EXPECT_EQ(Text("turnText"), "TURN 115");
  // Nothing of it in the log: the lines are the game's own.
  for (const std::string& line : g->log) {
    EXPECT_EQ(line.find("TRIPLE"), std::string::npos) << line;
    EXPECT_EQ(line.find("TURN"), std::string::npos) << line;
  }
  // The dart's line goes after a moment, the turn's a little later.
  g->Seconds(dartCallouts::kCallSeconds + 0.1);
  EXPECT_EQ(Text("callText"), "");
  EXPECT_EQ(Text("turnText"), "TURN 115");
  g->Seconds(dartCallouts::kTurnSeconds - dartCallouts::kCallSeconds);
  EXPECT_EQ(Text("turnText"), "");
}

TEST_F(Callouts, AMissTheNumbersRingAndABust) {
  Start();
  g->Throw(20, 1270);  // beside and below the board: past the miss line
  g->Until([&] { return g->Logged("Miss"); }, 2);
  g->Frame();
  EXPECT_EQ(Text("callText"), "MISS");
  ThrowAt("Numbers_No_Score", 2);
  EXPECT_EQ(Text("callText"), "NO SCORE");

  Start();
  g->Get<practiceGameScript>().score = g->Get<practiceGameScript>().preScore = 40;
  ThrowAt("20", 1);
  ThrowAt("T20", 2);  // 20 left, 60 scored: back to the turn's 40
  EXPECT_EQ(Text("callText"), "BUST");
  EXPECT_EQ(Text("turnText"), "BACK TO 40");
  EXPECT_EQ(g->Get<practiceGameScript>().score, 40);
}

TEST_F(Callouts, CricketCountsTheTurnsMarks) {
  Start("cricket", {.pvp = true, .cricket = true});
  ThrowAt("T20", 1);
  ThrowAt("D19", 2);
  ThrowAt("7", 3);
  EXPECT_EQ(Text("callText"), "7");
  EXPECT_EQ(Text("turnText"), "5 MARKS");
}

TEST_F(Callouts, TheCoachTeachesTheThrowUntilTheFirstDart) {
  Start();
  EXPECT_EQ(Text("coachText"), throwCoach::kHowTo);
  g->Tap(400, 900);  // a tap: picked up and put back, no hint yet
  g->Frame();
  EXPECT_EQ(Text("coachText"), throwCoach::kHowTo);
  // A drag up that comes to rest before the lift: put back, with the hint.
  g->Down(400, 900);
  for (int y = 890; y >= 850; y -= 10) g->Move(400, float(y));
  g->Frames(12);
  g->Up(400, 850);
  g->Frame();
  EXPECT_EQ(practiceGameScript::turn, 0);
  EXPECT_EQ(Text("coachText"), throwCoach::kFlick);
  // A touch that began before the scene and lifts in it with a flick held no dart: nothing
  // changes.
  g->Down(400, 900);
  g->Load("practiceGame");
  g->Move(400, 860);
  g->Up(400, 820);
  g->Frame();
  EXPECT_EQ(practiceGameScript::turn, 0);
  EXPECT_EQ(Text("coachText"), throwCoach::kHowTo);
  // The first throw: the coach is done for this scene.
  ThrowAt("20", 1);
  EXPECT_EQ(Text("coachText"), "");
  g->Down(400, 900);
  for (int y = 890; y >= 850; y -= 10) g->Move(400, float(y));
  g->Frames(12);
  g->Up(400, 850);
  g->Frame();
  EXPECT_EQ(Text("coachText"), "");
}

}  // namespace
