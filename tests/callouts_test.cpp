// What the game says of each dart and turn below the board, and the coach for a new player: in
// the real scenes, the lines they show, when they go, and that none of it reaches the log.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/text.h"
#include "scenes/board.h"
#include "scenes/stage.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/dartCallouts.h"
#include "scripts/controllers/practiceGameScript.h"
#include "scripts/controllers/throwCoach.h"
#include "scripts/games.h"
#include "scripts/layout.h"
#include "scripts/rules/hitTable.h"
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
    sounds0 = g->engine.sounds().size();
    pulses0 = g->engine.vibrations();
  }
  size_t sounds0 = 0;  // what the measuring darts left behind
  int pulses0 = 0;
  // The clips the callouts started in this game (not the dart's own thud), and its pulses.
  std::vector<std::string> Clips() const {
    std::vector<std::string> clips;
    for (size_t i = sounds0; i < g->engine.sounds().size(); ++i)
      if (g->engine.sounds()[i].clip != "hitAudio") clips.push_back(g->engine.sounds()[i].clip);
    return clips;
  }
  int Pulses() const { return g->engine.vibrations() - pulses0; }
  std::string Text(const char* object) { return g->Find(object)->Get<eng::UiText>()->text; }
  // Throws dart `slot` of the turn at a region and waits until it is resolved.
  void ThrowAt(const std::string& region, int slot = 1) {
    const size_t from = g->log.size();
    const HitRow& row = *FindHitRow(region);
    g->Throw(aims.Finger(*g, region, slot, {float(slot - 2) * 5, 0}));  // the turn's darts apart
    g->Until([&] {
      for (size_t i = from; i < g->log.size(); ++i)
        if (g->log[i] == row.x01Message || g->log[i] == row.cricketMessage) return true;
      return false;
    }, 2);
    g->Frame();
  }
};

TEST(CalloutNames, EachRegionIsCalledAsAPlayerWould) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"T20", "TRIPLE 20", "T20"}, {"D1", "DOUBLE 1", "D1"},       {"20", "20", "20"},
      {"7", "7", "7"},             {"Inner Bull", "BULL", "BULL"}, {"OuterBull", "OUTER BULL", "OUTER BULL"},
      {"Numbers_No_Score", "NO SCORE", "NO SCORE"}};
  for (auto [region, call, shortCall] : cases) {
    EXPECT_EQ(dartCallouts::CallOf(*FindHitRow(region)), call) << region;
    EXPECT_EQ(dartCallouts::ShortCallOf(*FindHitRow(region)), shortCall) << region;
  }
}

// In Cricket a dart is called by what it counts for: the marks up to the third on its target.
TEST(CalloutNames, CricketSaysWhatADartCountsFor) {
  struct Case {
    const char* region;  // null: a miss
    int32_t marksAfter;  // on the region's target, after the hit
    const char* call;
    const char* line;
    int32_t counting;
    dartCallouts::Sound sound;
  };
  using S = dartCallouts::Sound;
  const Case cases[] = {
      {"T19", 3, "19 CLOSED", "", 3, S::Treble},
      {"19", 3, "19 CLOSED", "", 1, S::Single},
      {"D19", 4, "19 CLOSED", "", 1, S::Double},  // one of its two marks closes 19
      {"D19", 2, "DOUBLE 19", "1 TO CLOSE 19", 2, S::Double},
      {"OuterBull", 1, "OUTER BULL", "2 TO CLOSE BULL", 1, S::Bull},
      {"Inner Bull", 4, "BULL CLOSED", "", 1, S::Bull},
      {"T19", 9, "TRIPLE 19", "19 ALREADY CLOSED", 0, S::Miss},  // closed before: nothing counts
      {"T7", 0, "TRIPLE 7", "NO MARK", 0, S::Miss},
      {"Numbers_No_Score", 0, "NO SCORE", "NO MARK", 0, S::Miss},
      {nullptr, 0, "MISS", "NO MARK", 0, S::Miss},
  };
  for (const Case& c : cases) {
    DartResult d{.row = c.region ? FindHitRow(c.region) : nullptr, .dartOfTurn = 1, .cricket = true, .score = {}, .marks = {}};
    if (d.row && d.row->counter) d.marks = c.marksAfter;
    const auto lines = dartCallouts::CricketLines(d);
    const std::string what = std::string(c.region ? c.region : "miss") + " to " + std::to_string(c.marksAfter);
    EXPECT_EQ(lines.call, c.call) << what;
    EXPECT_EQ(lines.line, c.line) << what;
    EXPECT_EQ(d.CountingMarks(), c.counting) << what;
    EXPECT_EQ(dartCallouts::SoundOf(d), c.sound) << what;
  }
}

TEST_F(Callouts, EachDartSaysWhatItDidWithItsSoundAndPulseAndTheTurnItsTotalSilently) {
  Start();
  g->log.clear();
  ThrowAt("T20", 1);
  EXPECT_EQ(Text("callText"), "TRIPLE 20");
  EXPECT_EQ(Text("turnText"), "");
  ThrowAt("Inner Bull", 2);
  EXPECT_EQ(Text("callText"), "BULL");
  ThrowAt("5", 3);
  EXPECT_EQ(Text("callText"), "5");
  EXPECT_EQ(Text("turnText"), "TOTAL 115");
  // A turn of 100 or more is celebrated: the total, big, and a fanfare after the third dart's
  // own sound.
  EXPECT_EQ(Text("celebrateText"), "115!");
  g->Seconds(0.5);
  EXPECT_EQ(Clips(), (std::vector<std::string>{"trebleAudio", "bullAudio", "singleAudio", "tonAudio"}));
  EXPECT_EQ(Pulses(), 3);
  // Nothing of it in the log: the lines are the game's own.
  for (const std::string& line : g->log) {
    EXPECT_EQ(line.find("TRIPLE"), std::string::npos) << line;
    EXPECT_EQ(line.find("TOTAL"), std::string::npos) << line;
  }
  // The dart's line goes after a moment, the turn's a little later.
  g->Seconds(dartCallouts::kCallSeconds - 0.4);
  EXPECT_EQ(Text("callText"), "");
  EXPECT_EQ(Text("turnText"), "TOTAL 115");
  g->Seconds(dartCallouts::kTurnSeconds - dartCallouts::kCallSeconds);
  EXPECT_EQ(Text("turnText"), "");
  EXPECT_EQ(Text("celebrateText"), "");
}

TEST_F(Callouts, AMissTheNumbersRingAndABust) {
  Start();
  g->Throw(20, 1270);  // beside and below the board: past the miss line
  g->Until([&] { return g->Logged("Miss"); }, 2);
  g->Frame();
  EXPECT_EQ(Text("callText"), "MISS");
  ThrowAt("Numbers_No_Score", 2);
  EXPECT_EQ(Text("callText"), "NO SCORE");
  EXPECT_EQ(Clips(), (std::vector<std::string>{"missAudio", "missAudio"}));
  EXPECT_EQ(Pulses(), 1);  // only the dart that landed in the board

  Start();
  g->Get<practiceGameScript>().score = g->Get<practiceGameScript>().preScore = 40;
  ThrowAt("20", 1);
  ThrowAt("T20", 2);  // 20 left, 60 scored: back to the turn's 40
  EXPECT_EQ(Text("callText"), "BUST");
  EXPECT_EQ(Text("turnText"), "BACK TO 40");
  EXPECT_EQ(g->Get<practiceGameScript>().score, 40);
  EXPECT_EQ(Clips(), (std::vector<std::string>{"singleAudio", "bustAudio"}));
}

TEST_F(Callouts, TheSoundSwitchSilencesTheSoundsAndThePulse) {
  Start();
  g->engine.settings.SetInt("vol", 1);
  for (int slot = 1; slot <= 3; ++slot) ThrowAt("T20", slot);  // 180: shown, not heard
  g->Seconds(1);
  EXPECT_EQ(Text("celebrateText"), "180!");
  EXPECT_TRUE(Clips().empty());
  EXPECT_EQ(g->engine.sounds().size(), sounds0);
  EXPECT_EQ(Pulses(), 0);
  Start();
  for (int slot = 1; slot <= 3; ++slot) ThrowAt("T20", slot);
  EXPECT_EQ(Text("celebrateText"), "180!");
  g->Seconds(0.5);
  EXPECT_EQ(Clips().back(), "maxAudio");
}

TEST_F(Callouts, CricketCountsTheTurnsMarks) {
  Start("cricket", {.pvp = true, .cricket = true});
  ThrowAt("T20", 1);
  EXPECT_EQ(Text("callText"), "20 CLOSED");
  ThrowAt("D19", 2);
  EXPECT_EQ(Text("callText"), "DOUBLE 19");
  EXPECT_EQ(Text("turnText"), "1 TO CLOSE 19");
  ThrowAt("T20", 3);  // 20 is closed: its marks count for nothing
  EXPECT_EQ(Text("callText"), "TRIPLE 20");
  EXPECT_EQ(Text("turnText"), "TOTAL 5 MARKS");
}

// The bot's darts are called as the player's are, its turn's total too (its `turn` counts its
// second and third darts both as 2), in x01 and in Cricket.
TEST_F(Callouts, TheBotsDartsAreCalledToo) {
  const std::pair<const char*, test::Mode> games[] = {{"pVb", {.pvb = true, .is301 = true}},
                                                       {"cricVbot", {.pvb = true, .cricket = true}}};
  for (auto [scene, mode] : games) {
    Start(scene, mode);
    for (int slot = 1; slot <= 3; ++slot) {
      g->Throw(20, 1270);  // the player misses
      g->Seconds(1);
    }
    ASSERT_TRUE(g->Until([] { return GameController::p2Active; }, 3)) << scene;
    ASSERT_TRUE(g->Until([&] { return Text("turnText").empty(); }, 3));  // the player's "TOTAL 0" has gone
    int called = 0;
    std::string last;
    ASSERT_TRUE(g->Until([&] {
      const std::string call = Text("callText");
      if (!call.empty() && call != last) ++called;
      last = call;
      return Text("turnText").rfind("TOTAL ", 0) == 0;
    }, 20)) << scene;
    EXPECT_GE(called, 3) << scene;
  }
}

// Where the callouts stand on phones and a tablet, in every game: beside the board (never over
// it, so never over a landed dart), on the screen, and clear of the boxes, names, markers, pause
// button, figures and the mark board.
TEST(CalloutPlaces, BesideTheBoardClearOfEverythingElse) {
  const auto overlap = [](eng::Rect a, eng::Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  for (auto [w, h] : {std::pair{412, 915}, {1080, 2400}, {800, 1280}, {1536, 2048}})
    for (const games::Game& game : games::All()) {
      test::SetFlagsFor(game.scene);
      test::Game g(w, h);
      g.Load(game.scene);
      g.Frames(2);
      const std::string where = std::string(game.scene) + " at " + std::to_string(w) + "x" + std::to_string(h);
      // The board's square on the screen, in reference units.
      const eng::Vec3 mid = g.Find("board")->position();
      const float r = game::kBoardRadius * game::kBoardScale;
      const auto ref = [&](eng::Vec3 p) {
        const eng::Vec3 s = g.scene().camera.WorldToScreen(p, w, h);
        return eng::Vec2(s.x * layout::kWidth / float(w), (float(h) - s.y) * layout::kHeight / float(h));
      };
      const eng::Vec2 top = ref(mid + eng::Vec3(0, r, 0)), bottom = ref(mid - eng::Vec3(0, r, 0));
      const eng::Vec2 left = ref(mid - eng::Vec3(r, 0, 0)), right = ref(mid + eng::Vec3(r, 0, 0));
      const eng::Rect board{left.x, top.y, right.x - left.x, bottom.y - top.y};
      std::vector<eng::Rect> others;
      for (const char* name : {"side1Figures", "side2Figures"})
        if (eng::Object* o = g.Find(name)) others.push_back(o->Get<eng::UiText>()->rect);
      for (eng::Vec2 m : layout::markers::kPoints) others.push_back({m.x - 24, m.y - 24, 48, 48});
      for (const layout::MatchSides* sides : {&layout::pvp, &layout::pvb, &layout::cricket, &layout::cricVbot})
        if ((game.kind == games::kCricket) == (sides == &layout::cricket || sides == &layout::cricVbot))
          for (eng::Rect box : {sides->box1, sides->box2, sides->pauseButton}) others.push_back(box);
      if (game.kind == games::kCricket) others.push_back(layout::markBoard::kPanel);
      for (const char* line : {"callText", "turnText", "checkoutText"}) {
        eng::Object* o = g.Find(line);
        if (!o) continue;
        const eng::Rect at = o->Get<eng::UiText>()->rect;
        EXPECT_FALSE(overlap(at, board)) << line << " over the board in " << where;
        EXPECT_TRUE(at.y >= 0 && at.y + at.h <= layout::kHeight) << line << " off the screen in " << where;
        for (const eng::Rect& other : others)
          EXPECT_FALSE(overlap(at, other)) << line << " meets (" << other.x << ", " << other.y << ") in " << where;
      }
    }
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
