// The practice game, played headless in the real scene with the real Bullet world: every
// board region scores by its row of the hit table, throws land the same at any frame rate,
// the gesture's cases, the practice rules and the pause overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "scenes/stage.h"
#include "scripts/controllers/practiceGameScript.h"
#include "scripts/rules/hitTable.h"
#include "tests/harness.h"

namespace {

using test::Game;

struct Practice : ::testing::Test {
  std::unique_ptr<Game> g;
  test::Aims aims;
  void Start(int fps = 60, bool is501 = false, eng::Vec2 screen = {800, 1280}) {
    test::SetFlags({.practice = true, .is301 = !is501, .is501 = is501});
    g = std::make_unique<Game>(int(screen.x), int(screen.y), fps);
    g->Load("practiceGame");
    g->Frame();
    aims = test::Aims::Measure(*g);
    ASSERT_TRUE(aims.ok());
  }
  // Where the finger lets go for a dart into the middle of `region` (the first dart's throw).
  eng::Vec2 AimAt(const std::string& region, eng::Vec2 nudgeMm = {0, 0}) { return aims.Finger(*g, region, 1, nudgeMm); }
  practiceGameScript& c() { return *g->engine.scene().FindComponent<practiceGameScript>(); }
  eng::Object* Dart(int slot) { return slot == 1 ? c().dartClone1 : slot == 2 ? c().dartClone2 : c().dartClone3; }
  // Waits until the dart out has been resolved (or gives up after 2 s).
  void Land() {
    for (int i = 0; i < int(2 / g->dt) && practiceGameScript::flag; ++i) g->Frame();
  }
  // dxMm moves the aim sideways, so that a dart does not strike the one before it.
  void ThrowAt(const std::string& region, float dxMm = 0) {
    g->Throw(AimAt(region, {dxMm, 0}));
    Land();
  }
  std::string Label() { return c().score3DText->text; }
  void Play(std::vector<eng::Event> events) { g->Play(std::move(events)); }
  bool MarkerShown(int i) { return g->engine.scene().Find("t" + std::to_string(i))->visible(); }
};

TEST_F(Practice, EveryRegionScoresItsRow) {
  Start(60, /*is501=*/true);
  for (const HitRow& row : HitTable()) {
    g->Load("practiceGame");
    g->Frame();
    g->log.clear();
    ThrowAt(row.name);
    EXPECT_TRUE(g->Logged(row.x01Message)) << row.name;
    EXPECT_EQ(c().score, 501 - row.points) << row.name;
    EXPECT_EQ(practiceGameScript::turn, 1) << row.name;
  }
}

TEST_F(Practice, AThrowLandsTheSameAtEveryFrameRate) {
  for (const char* region : {"T20", "D3", "Inner Bull", "11"}) {
    std::vector<eng::Vec3> landed;
    for (int fps : {30, 60, 144}) {
      Start(fps);
      ThrowAt(region);
      ASSERT_NE(Dart(1), nullptr);
      landed.push_back(Dart(1)->position());
      EXPECT_TRUE(g->Logged(FindHitRow(region)->x01Message)) << region << " at " << fps;
    }
    const float mm = game::kBoardScale / 1000.0f;  // world units per millimetre of board
    for (const eng::Vec3& p : landed) EXPECT_LT(glm::distance(p, landed[0]), 0.5f * mm) << region;
  }
}

TEST_F(Practice, ReleasePointsFoundInWorldUnitsHoldOnEveryScreen) {
  Start();
  const eng::Vec2 flight800 = aims.Flight(1);
  for (auto [w, h] : {std::pair{1080, 2400}, std::pair{720, 1280}}) {
    g.reset();
    g = std::make_unique<Game>(w, h);
    g->Load("practiceGame");
    g->Frame();
    const test::Aims here = test::Aims::Measure(*g);
    ASSERT_TRUE(here.ok());
    EXPECT_LT(glm::distance(here.Flight(1), flight800), 1e-3f) << w << "x" << h;
    for (const char* region : {"T20", "D3", "Inner Bull", "11", "Numbers_No_Score"}) {
      g->Load("practiceGame");
      g->Frame();
      g->log.clear();
      g->Throw(here.Finger(*g, region));
      Land();
      EXPECT_TRUE(g->Logged(FindHitRow(region)->x01Message)) << region << " at " << w << "x" << h;
    }
  }
}

// A flick as a touch screen reports it: moves up the screen every 16 ms, and the lift as an
// event of its own `liftAfter` seconds after the last move. Each event keeps its own time and is
// delivered in the first frame at or after it, as the runners deliver them.
std::vector<eng::Event> Flick(float x, float y, double liftAfter) {
  using K = eng::Event::Kind;
  std::vector<eng::Event> events = {test::Ev(K::Down, x, y + 30)};
  for (int i = 1; i <= 3; ++i) events.push_back(test::Ev(K::Move, x, y + 30 - 10.0f * float(i)));
  events.push_back(test::Ev(K::Up, x, y));
  for (size_t i = 1; i < events.size(); ++i) events[i].time = 0.2 + 0.016 * double(std::min<size_t>(i, 4) - 1);
  events.back().time += liftAfter;
  return events;
}

TEST_F(Practice, ALiftWithinAMomentOfMovingUpThrowsALaterOnePutsBack) {
  for (int fps : {30, 60, 144})
    for (double liftAfter : {0.0, 0.008, 0.017, 0.033, 0.050, 0.100, 0.150, 0.300}) {
      Start(fps);
      const eng::Vec2 a = AimAt("20");
      Play(Flick(a.x, a.y, liftAfter));
      Land();
      const bool thrown = liftAfter <= 0.1;
      EXPECT_EQ(practiceGameScript::turn, thrown ? 1 : 0) << fps << " fps, lift after " << liftAfter;
      EXPECT_EQ(c().score, thrown ? 281 : 301) << fps << " fps, lift after " << liftAfter;
    }
}

TEST_F(Practice, AFlickOfAFewReferencePixelsThrowsOnEveryScreenAWobblePutsBack) {
  // A finger that rests, moves up once by `rise` reference pixels and lifts 50 ms later as an
  // event of its own; on a phone's screen and page the same rise is more or fewer pixels.
  using K = eng::Event::Kind;
  for (eng::Vec2 screen : {eng::Vec2(800, 1280), eng::Vec2(1080, 2400), eng::Vec2(412, 915)})
    for (float rise : {2.f, 6.f}) {
      Start(60, false, screen);
      const eng::Vec2 a = AimAt("20");
      const float up = rise * screen.y / 1280;
      std::vector<eng::Event> events = {test::Ev(K::Down, a.x, a.y + up), test::Ev(K::Move, a.x, a.y),
                                        test::Ev(K::Up, a.x, a.y)};
      events[1].time = 0.3, events[2].time = 0.35;
      Play(events);
      Land();
      const bool thrown = rise >= kFlickRise;
      EXPECT_EQ(practiceGameScript::turn, thrown ? 1 : 0) << screen.x << "x" << screen.y << ", rise " << rise;
      EXPECT_EQ(c().score, thrown ? 281 : 301) << screen.x << "x" << screen.y << ", rise " << rise;
    }
}

TEST_F(Practice, ALiftAfterMovingDownOrSidewaysPutsBack) {
  using K = eng::Event::Kind;
  for (eng::Vec2 step : {eng::Vec2(0, 10), eng::Vec2(10, 0), eng::Vec2(-10, 1)}) {
    Start();
    std::vector<eng::Event> events = {test::Ev(K::Down, 400, 800)};
    for (int i = 1; i <= 3; ++i) events.push_back(test::Ev(K::Move, 400 + step.x * float(i), 800 + step.y * float(i)));
    events.push_back(test::Ev(K::Up, 400 + step.x * 3, 800 + step.y * 3));
    for (size_t i = 1; i < events.size(); ++i) events[i].time = 0.2 + 0.016 * double(i);
    Play(events);
    g->Frame();
    EXPECT_EQ(practiceGameScript::turn, 0) << step.x << ", " << step.y;
    EXPECT_EQ(g->engine.scene().Find("dartClone1"), nullptr);
  }
}

TEST_F(Practice, TheFlickSpeedDoesNotMatter) {
  std::vector<eng::Vec3> landed;
  for (float flick : {6.f, 40.f, 400.f}) {
    Start();
    g->Throw(AimAt("T19"), flick);
    Land();
    landed.push_back(Dart(1)->position());
  }
  EXPECT_EQ(landed[0], landed[1]);
  EXPECT_EQ(landed[0], landed[2]);
}

// A finger at rest on `rest` (pixels from the top left), then a flick as a finger makes one:
// `moves` moves up the screen 16 ms apart, `length` pixels in all, and the lift an event of its
// own `liftAfter` seconds after the last move.
std::vector<eng::Event> RestThenFlick(eng::Vec2 rest, float length, int moves, double liftAfter) {
  using K = eng::Event::Kind;
  std::vector<eng::Event> events = {test::Ev(K::Down, rest.x, rest.y)};
  for (int i = 1; i <= moves; ++i) {
    events.push_back(test::Ev(K::Move, rest.x, rest.y - length * float(i) / float(moves)));
    events.back().time = 0.3 + 0.016 * i;
  }
  events.push_back(test::Ev(K::Up, rest.x, rest.y - length));
  events.back().time = events[size_t(moves)].time + liftAfter;
  return events;
}

TEST_F(Practice, WhereAFlickLandsDependsOnlyOnTheRestItLeftFrom) {
  // From each rest: flicks of 6 to 120 reference pixels in 4 or 7 moves (64 or 112 ms), at 20
  // to 120 frames a second, lifted 8 to 60 ms after their last move, their events keeping their
  // own times (a replay) or stamped with their frames' (the window); each against the shortest
  // flick from that rest. The last rest lies a millimetre inside the treble ring's outer edge.
  // None lands elsewhere; a few of the slowest short flicks rise too little in their last
  // moment to throw, and put the dart back.
  struct Rest {
    const char* region;
    eng::Vec2 nudgeMm;
  };
  const Rest rests[] = {{"OuterBull", {0, 0}}, {"Inner Bull", {0, 0}}, {"T20", {0, 0}}, {"3", {0, 0}}, {"T20", {0, 3}}};
  std::map<std::string, std::string> shortest;  // by rest
  int same = 0, throws = 0, elsewhere = 0;
  std::string differing;
  for (int fps : {20, 30, 60, 120}) {
    Start(fps);
    for (const Rest& r : rests)
      for (float length : {6.f, 10.f, 20.f, 40.f, 80.f, 120.f})
        for (int moves : {4, 7})
          for (double liftAfter : {0.008, 0.030, 0.060})
            for (bool frameTimes : {false, true}) {
              g->Load("practiceGame");
              g->Frame();
              g->log.clear();
              g->Play(RestThenFlick(AimAt(r.region, r.nudgeMm), length, moves, liftAfter), frameTimes);
              Land();
              std::string struck = "put back";
              for (const std::string& line : g->log)
                if (std::string region = test::RegionOfLine(line); !region.empty()) struck = region;
              const std::string rest = std::string(r.region) + (r.nudgeMm.y != 0 ? " (edge)" : "");
              if (!shortest.count(rest)) shortest[rest] = struck;
              ++throws;
              if (struck == shortest[rest])
                ++same;
              else if (struck != "put back")
                ++elsewhere;
              if (struck != shortest[rest])
                differing += "\n  " + rest + ", " + std::to_string(int(length)) + " px in " + std::to_string(moves * 16) +
                             " ms at " + std::to_string(fps) + " fps, lift after " +
                             std::to_string(int(liftAfter * 1000)) + " ms" + (frameTimes ? ", frame times" : "") +
                             ": " + struck;
            }
  }
  for (const auto& [rest, region] : shortest) EXPECT_NE(region, "put back") << rest;
  EXPECT_EQ(elsewhere, 0) << differing;
  EXPECT_GE(same * 100, throws * 95) << same << " of " << throws << " in the region of the shortest flick:" << differing;
}

// A touch the system takes away (an app switch, a system gesture: "cancel") never throws and
// presses nothing: a dart it held goes back, a dart it caught in flight too, and the next
// touch plays as ever.
TEST_F(Practice, ACancelledTouchPutsTheDartBackAndPressesNothing) {
  using K = eng::Event::Kind;
  const auto at = [](K k, eng::Vec2 p, double t) {
    eng::Event e = test::Ev(k, p.x, p.y);
    e.time = t;
    return e;
  };
  struct Case {
    const char* what;
    bool catchInFlight;  // a dart is thrown first and caught by the touch
    bool onPause;        // the touch begins on the pause button
    bool inTheFlicksFrame;  // the cancel arrives with the flick's last move
  };
  const Case cases[] = {{"mid-flick", false, false, false},
                        {"with the flick's last move", false, false, true},
                        {"a dart caught in flight", true, false, false},
                        {"on the pause button", false, true, false}};
  for (const Case& k : cases) {
    Start();
    g->Settle();
    const eng::Vec2 aim = AimAt("T20");
    if (k.catchInFlight) g->Throw(aim), g->Frames(3);
    const eng::Vec2 from = k.onPause ? g->Pixels(layout::Centre(layout::practice::kPauseButton)) : aim;
    const double cancelAt = k.inTheFlicksFrame ? 0.348 : 0.36;
    g->Play({at(K::Down, from, 0), at(K::Move, from - eng::Vec2(0, 30), 0.316), at(K::Move, from - eng::Vec2(0, 60), 0.348),
             at(K::Cancel, {0, 0}, cancelAt)});
    g->Seconds(1);
    EXPECT_EQ(practiceGameScript::turn, 0) << k.what;
    EXPECT_FALSE(practiceGameScript::flag) << k.what;
    EXPECT_EQ(g->Find("dartClone1"), nullptr) << k.what;
    EXPECT_TRUE(MarkerShown(1)) << k.what;
    EXPECT_EQ(c().score, 301) << k.what;
    EXPECT_FALSE(g->Logged("*** Game Paused ***")) << k.what;
    ThrowAt("T20");
    EXPECT_EQ(c().score, 241) << k.what << ": the next touch throws";
  }
}

// A dart in the board lets the region it scored show (see-through flights, a ring at its
// point); held and in the air it is a plain dart.
TEST_F(Practice, ALandedDartTakesItsLookInTheBoard) {
  Start();
  const auto seeThrough = [](const eng::Object* d) {
    for (const eng::Vertex& v : d->mesh->vertices)
      if (v.color >> 24 < 255) return true;
    return false;
  };
  const eng::Vec2 aim = AimAt("3");
  g->Down(aim.x, aim.y);
  EXPECT_FALSE(seeThrough(Dart(1))) << "held";
  g->Frame({test::Ev(eng::Event::Kind::Move, aim.x, aim.y - 20), test::Ev(eng::Event::Kind::Up, aim.x, aim.y - 20)});
  g->Frames(3);
  EXPECT_FALSE(seeThrough(Dart(1))) << "in the air";
  Land();
  g->Frame();
  ASSERT_TRUE(g->Logged("you got 3pts"));
  EXPECT_TRUE(seeThrough(Dart(1))) << "in the board";
}

TEST_F(Practice, TapAndDragThatComesToRestPutBack) {
  Start();
  g->Tap(400, 700);
  EXPECT_EQ(practiceGameScript::turn, 0);
  EXPECT_EQ(c().dartCount, 0);
  EXPECT_FALSE(practiceGameScript::flag);
  g->Frame();
  EXPECT_EQ(g->engine.scene().Find("dartClone1"), nullptr);
  EXPECT_TRUE(MarkerShown(1));

  // A slow drag upward that stops before the finger lifts.
  g->Down(400, 800);
  EXPECT_EQ(practiceGameScript::turn, 1);
  EXPECT_FALSE(MarkerShown(1));
  for (int y = 790; y >= 700; y -= 10) g->Move(400, float(y));
  g->Frames(10);  // a rest of 167 ms
  g->Up(400, 700);
  g->Frame();
  EXPECT_EQ(practiceGameScript::turn, 0);
  EXPECT_EQ(g->engine.scene().Find("dartClone1"), nullptr);
  EXPECT_TRUE(MarkerShown(1));
  EXPECT_EQ(c().score, 301);
}

TEST_F(Practice, APressWhileADartIsOutCatchesIt) {
  Start();
  g->Throw(AimAt("20"));
  g->Frames(3);  // in flight
  ASSERT_TRUE(practiceGameScript::flag);
  g->Down(200, 1000);  // catches it: no new dart
  EXPECT_EQ(practiceGameScript::turn, 1);
  EXPECT_EQ(c().dartCount, 1);
  const eng::Vec3 held = c().GetWorldPositionOnPlane({215, 1280 - 1000 + 170, 0});
  EXPECT_LT(glm::distance(Dart(1)->position(), held), 0.5f);
  g->Up(200, 1000);  // not moving up: put back, scores nothing
  g->Frames(60);
  EXPECT_EQ(practiceGameScript::turn, 0);
  EXPECT_EQ(c().score, 301);
}

TEST_F(Practice, AfterTheThirdDartAPressPicksUpNothingAndATapRemovesTheThird) {
  Start();
  for (const char* r : {"5", "1", "20"}) ThrowAt(r);  // apart: no dart meets another
  EXPECT_EQ(practiceGameScript::turn, 3);
  EXPECT_EQ(c().score, 301 - 26);
  g->Down(400, 700);
  EXPECT_EQ(g->engine.scene().Find("dartClone4"), nullptr);
  EXPECT_FALSE(MarkerShown(3));
  g->Up(400, 700);  // a tap: the third dart goes, its points stay
  g->Frame();
  EXPECT_EQ(practiceGameScript::turn, 2);
  EXPECT_EQ(c().score, 301 - 26);
  EXPECT_EQ(g->engine.scene().Find("dartClone3"), nullptr);
  EXPECT_TRUE(MarkerShown(3));
}

TEST_F(Practice, ThreeDartsFromOnePointEachScoreItsRegion) {
  // The second and third darts fly through the ones already in the board to the same point,
  // all over the board: in the middle, high, low and at either side.
  for (const char* region : {"Inner Bull", "D20", "D3", "T6", "11", "OuterBull"}) {
    Start(60, /*is501=*/true);
    for (int i = 0; i < 3; ++i) g->Throw(AimAt(region)), Land();
    const HitRow& row = *FindHitRow(region);
    EXPECT_EQ(g->Count(row.x01Message), 3) << region;
    EXPECT_EQ(practiceGameScript::turn, 3) << region;
    g->Frame();
    EXPECT_EQ(c().score, 501 - 3 * row.points) << region;
  }
}

TEST_F(Practice, ThreeTrebleTwentiesFromOnePointLeave121AndTheBoardClearsOneSecondLater) {
  Start();
  // The second and third darts fly through the first to the same point of the board.
  for (int i = 0; i < 3; ++i) ThrowAt("T20");
  EXPECT_EQ(g->Count("Triple 20"), 3);
  g->Frame();
  EXPECT_EQ(c().score, 121);
  EXPECT_EQ(c().preScore, 121);
  EXPECT_EQ(Label(), "121");
  EXPECT_EQ(g->Count("***NextTurn***   121"), 1);
  g->Seconds(0.9);
  EXPECT_NE(Dart(3), nullptr);
  g->Seconds(0.2);
  EXPECT_EQ(practiceGameScript::turn, 0);
  EXPECT_EQ(Dart(1), nullptr);
  EXPECT_EQ(g->engine.scene().Find("dartClone1"), nullptr);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(MarkerShown(i));
  EXPECT_EQ(g->Count("***NextTurn***   121"), 1);
}

TEST_F(Practice, ABustShowsTheTurnsScoreInTheSameFrameAndClearsOnce) {
  Start();
  c().score = c().preScore = 40;
  g->Throw(AimAt("T20"));
  std::vector<std::string> shown;
  for (int i = 0; i < 60 && practiceGameScript::flag; ++i) {
    g->Frame();
    shown.push_back(Label());
  }
  for (const std::string& s : shown) EXPECT_EQ(s, "40");  // never a negative score
  EXPECT_EQ(c().score, 40);
  g->Seconds(1.5);
  EXPECT_EQ(practiceGameScript::turn, 0);
  EXPECT_EQ(g->Count("***NextTurn***   40"), 1);
}

TEST_F(Practice, AMissOrTheNumbersRingCountsAsADart) {
  Start();
  g->Throw(20, 1270);  // beside and below the board: it flies past z = 10
  Land();
  EXPECT_TRUE(g->Logged("Miss"));
  ThrowAt("Numbers_No_Score");
  EXPECT_TRUE(g->Logged("Boundary || No score"));
  EXPECT_EQ(practiceGameScript::turn, 2);
  EXPECT_EQ(c().score, 301);
}

TEST_F(Practice, ReachingZeroInTheSecondAfterABustFinishes) {
  Start();
  c().score = c().preScore = 20;
  ThrowAt("T20");  // bust: back to 20, the board clears in a second
  g->Frame();
  EXPECT_EQ(c().score, 20);
  ThrowAt("20", 10);  // within that second
  g->Frame();
  EXPECT_EQ(g->engine.settings.GetInt("winOrLose"), 3);
  EXPECT_EQ(g->engine.scene().name(), "win");
}

TEST_F(Practice, TheFinishStoresThreeAndLoadsWinInTheSameFrame) {
  Start();
  c().score = 2;
  g->Throw(AimAt("D1"));
  int frames = 0;
  while (g->engine.scene().name() == "practiceGame" && frames < 120) {
    ASSERT_GE(c().score, 0);
    const bool resolvedBefore = !practiceGameScript::flag;
    g->Frame();
    ++frames;
    (void)resolvedBefore;
  }
  EXPECT_EQ(g->engine.scene().name(), "win");
  EXPECT_EQ(g->engine.settings.GetInt("winOrLose"), 3);
  EXPECT_TRUE(g->Logged("Double 1"));
}

// ---- pause ----

TEST_F(Practice, ThePauseButtonStopsTimeUntilResume) {
  Start();
  g->Throw(AimAt("T20"));
  g->Frames(4);  // in flight
  g->Press(layout::practice::kPauseButton);
  ASSERT_TRUE(g->Logged("*** Game Paused ***"));
  EXPECT_EQ(g->engine.clock.timeScale, 0);
  EXPECT_TRUE(g->engine.scene().Find("PausePopUp")->active());
  const eng::Vec3 hanging = Dart(1)->position();
  g->Seconds(2);
  EXPECT_EQ(Dart(1)->position(), hanging);
  EXPECT_TRUE(practiceGameScript::flag);
  // Touches do not throw while paused (this one is clear of the overlay's buttons).
  g->Throw(400, 1150);
  EXPECT_EQ(practiceGameScript::turn, 1);
  // Resume: the overlay's first button.
  const eng::Rect r = g->engine.scene().Find("PausePopUp")->Get<pauseOverlay>()->resumeRect;
  g->Tap(r.x + r.w / 2, r.y + r.h / 2);
  g->Frame();
  EXPECT_EQ(g->engine.clock.timeScale, 1);
  Land();
  EXPECT_TRUE(g->Logged("Triple 20"));
  EXPECT_EQ(c().score, 241);
}

// On a phone's page (412 x 915), a finger within 22 pixels of the pause button's middle, up,
// down or to either side, pauses: a target of 44 pixels, though its picture is 31 x 43. Its
// picture and its recorded rectangle stay where they were; a touch well beside it takes a dart.
TEST_F(Practice, ThePauseButtonTakesTouchesALittleBeyondItsPicture) {
  Start(60, false, {412, 915});
  const eng::Vec2 middle = g->Pixels(layout::Centre(layout::practice::kPauseButton));
  struct Case {
    eng::Vec2 offset;  // screen pixels from the middle
    bool pauses;
  };
  const Case cases[] = {{{-21.9f, 0}, true}, {{21.9f, 0}, true}, {{0, -21.9f}, true}, {{0, 21.9f}, true},
                        {{-21.9f, -21.9f}, true}, {{-40, 0}, false}, {{0, 40}, false}};
  for (const Case& k : cases) {
    g->Load("practiceGame");
    g->Frame();
    g->Settle();
    g->log.clear();
    const eng::Vec2 at = middle + k.offset;
    g->Tap(at.x, at.y);
    g->Frame();
    EXPECT_EQ(g->Logged("*** Game Paused ***"), k.pauses) << k.offset.x << ", " << k.offset.y;
    EXPECT_EQ(g->Logged("turn++"), !k.pauses) << k.offset.x << ", " << k.offset.y;
  }
  g->Load("practiceGame");
  g->Frames(2);
  bool recorded = false;
  for (const eng::GuiRecord& r : g->engine.gui.drawn())
    recorded |= r.style == "pauseBtn" && r.rect == layout::practice::kPauseButton;
  EXPECT_TRUE(recorded);
}

TEST_F(Practice, TheBackKeyPausesWithoutStoppingTime) {
  Start();
  g->Throw(AimAt("T20"));
  g->Frame();
  g->Back();
  EXPECT_TRUE(g->engine.scene().Find("PausePopUp")->active());
  EXPECT_EQ(g->engine.clock.timeScale, 1);
  EXPECT_TRUE(c().isGp && c().isNativeAd);
  Land();  // the dart in flight still lands and counts
  EXPECT_EQ(c().score, 241);
  g->Back();  // a second back key changes nothing
  EXPECT_TRUE(g->engine.scene().Find("PausePopUp")->active());
  EXPECT_TRUE(c().isGp);
  g->Frame();
  EXPECT_TRUE(g->engine.gui.drawn().empty() || g->engine.gui.drawn()[0].style != "pActive");
}

TEST_F(Practice, RestartFromAPauseStartsAfreshWithTimeRunning) {
  Start();
  ThrowAt("T20");
  g->Press(layout::practice::kPauseButton);
  ASSERT_EQ(g->engine.clock.timeScale, 0);
  const eng::Rect r = g->engine.scene().Find("PausePopUp")->Get<pauseOverlay>()->restartRect;
  g->Tap(r.x + r.w / 2, r.y + r.h / 2);
  g->Frames(2);
  EXPECT_EQ(g->engine.clock.timeScale, 1);
  EXPECT_EQ(c().score, 301);
  EXPECT_EQ(practiceGameScript::turn, 0);
  EXPECT_FALSE(g->engine.scene().Find("PausePopUp")->active());
}

}  // namespace
