// The engine's frame loop, scenes and timed routines, driven headless.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/engine.h"

namespace {

// A behaviour that records when its one-second routine ends.
struct Waiter : eng::Component {
  double startedAt = -1, endedAt = -1;
  int* resumes = nullptr;
  void Start() override { StartRoutine(Run()); }
  eng::Routine Run() {
    startedAt = eng::app().clock.gameTime();
    co_await eng::Wait(1.0);
    endedAt = eng::app().clock.realTime;
    if (resumes) ++*resumes;
  }
};

struct EngineFixture : ::testing::Test {
  eng::Engine engine{800, 1280, "", 1};
  void RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) engine.Frame(dt, {});
  }
};

class RoutineFps : public EngineFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RoutineFps, WaitOfOneSecondEndsAfterOneSecondOfGameTime) {
  const int fps = GetParam();
  Waiter* w = nullptr;
  engine.Register("s", [&](eng::Scene& s) { w = &s.Create("w").Add<Waiter>(); });
  engine.LoadSceneNow("s");
  const double dt = 1.0 / fps;
  int frames = 0;
  while (w->endedAt < 0 && frames < 10 * fps) engine.Frame(dt, {}), ++frames;
  // Started in the first frame; ends in the first frame at or after one second of game time.
  EXPECT_NEAR(w->endedAt, 1.0 + dt, dt + 1e-9) << fps;
  EXPECT_GE(engine.clock.gameTime() + 1e-9, 1.0);
}

TEST_P(RoutineFps, TimeScaleZeroHoldsTheWait) {
  const int fps = GetParam();
  Waiter* w = nullptr;
  engine.Register("s", [&](eng::Scene& s) { w = &s.Create("w").Add<Waiter>(); });
  engine.LoadSceneNow("s");
  const double dt = 1.0 / fps;
  RunFrames(fps / 2, dt);  // half a second
  engine.clock.timeScale = 0;
  RunFrames(2 * fps, dt);  // two seconds stand still
  EXPECT_LT(w->endedAt, 0);
  engine.clock.timeScale = 1;
  while (w->endedAt < 0) engine.Frame(dt, {});
  EXPECT_NEAR(w->endedAt, 3.0 + dt, dt + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Engine, RoutineFps, ::testing::Values(30, 60, 144));

// What a still window may sleep: the unscaled seconds until the next timed routine is due.
TEST_F(EngineFixture, SecondsToTheNextRoutineFollowGameTimeAndItsScale) {
  engine.Register("none", [](eng::Scene& s) { s.Create("empty"); });
  engine.Register("s", [](eng::Scene& s) { s.Create("w").Add<Waiter>(); });
  engine.LoadSceneNow("none");
  RunFrames(2, 1.0 / 60);
  EXPECT_EQ(engine.SecondsToNextRoutine(), HUGE_VAL) << "no routine";
  engine.LoadSceneNow("s");
  RunFrames(1, 1.0 / 60);  // its Start: one second from now
  EXPECT_NEAR(engine.SecondsToNextRoutine(), 1.0, 1e-9);
  RunFrames(30, 1.0 / 60);
  EXPECT_NEAR(engine.SecondsToNextRoutine(), 0.5, 1e-9);
  engine.clock.timeScale = 0.5f;
  EXPECT_NEAR(engine.SecondsToNextRoutine(), 1.0, 1e-9);
  engine.clock.timeScale = 0;
  EXPECT_EQ(engine.SecondsToNextRoutine(), HUGE_VAL) << "time stands still";
  engine.clock.timeScale = 1;
  RunFrames(31, 1.0 / 60);
  EXPECT_EQ(engine.SecondsToNextRoutine(), HUGE_VAL) << "its routine is over";
}

TEST_F(EngineFixture, RoutineOfAReplacedSceneNeverRunsAgain) {
  int resumes = 0;
  engine.Register("a", [&](eng::Scene& s) { s.Create("w").Add<Waiter>().resumes = &resumes; });
  engine.Register("b", [](eng::Scene& s) { s.Create("empty"); });
  engine.LoadSceneNow("a");
  RunFrames(10, 1.0 / 60);
  engine.LoadScene("B");  // any letter case
  RunFrames(180, 1.0 / 60);
  EXPECT_EQ(engine.scene().name(), "b");
  EXPECT_EQ(resumes, 0);
}

// Work spread over frames: the queued jobs take turns a step each, across calls, so that a
// long one (a screen's music) does not hold back a short one queued after it; a job queued
// first runs before them all until done; a job queued twice under one key runs once; a step
// may queue another job.
TEST_F(EngineFixture, LaterJobsTakeTurnsAStepEach) {
  std::string order;
  int longSteps = 0, shortSteps = 0, firstSteps = 0, lastSteps = 0;
  const int longKey = 0, shortKey = 0, queuedKey = 0, firstKey = 0, lastKey = 0;
  engine.Later(&lastKey, [&] { order += 'W'; return ++lastSteps == 2; }, eng::Engine::Turn::Last);
  engine.Later(&longKey, [&] { order += 'L'; return ++longSteps == 5; });
  engine.Later(&shortKey, [&] {
    order += 'S';
    if (shortSteps == 0) engine.Later(&queuedKey, [&] { order += 'Q'; return true; });
    return ++shortSteps == 2;
  });
  engine.Later(&shortKey, [&] { order += 'X'; return true; });
  engine.RunLater(0);
  engine.Later(&firstKey, [&] { order += 'F'; return ++firstSteps == 3; }, eng::Engine::Turn::First);
  while (engine.RunLater(0)) {
  }
  EXPECT_EQ(order, "LFFFSQLSLLLWW");
}

// A job that waits (for a file on its way) is asked once a call and then passed over: a call
// whose jobs all wait ends at once, whatever time it was given, and the others go on.
TEST_F(EngineFixture, AJobThatWaitsIsAskedOnceACallAndHoldsNothingUp) {
  bool here = false;
  int asked = 0, otherSteps = 0;
  const int waitKey = 0, otherKey = 0;
  engine.Later(&waitKey, [&] { ++asked; return here ? eng::Work::Done : eng::Work::Waiting; },
               eng::Engine::Turn::First);
  engine.Later(&otherKey, [&] { return ++otherSteps == 3; });
  EXPECT_TRUE(engine.LaterReady());
  EXPECT_FALSE(engine.RunLater(30)) << "only a job that waits is left";
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(otherSteps, 3);
  EXPECT_FALSE(engine.LaterReady());
  EXPECT_FALSE(engine.RunLater(30));
  EXPECT_EQ(asked, 2);
  here = true;
  EXPECT_FALSE(engine.RunLater(0));
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(engine.RunLater(30)) << "nothing is left";
  EXPECT_EQ(asked, 3);
}

TEST_F(EngineFixture, UnknownSceneKeepsTheCurrentOne) {
  engine.Register("pVp", [](eng::Scene& s) { s.Create("x"); });
  EXPECT_TRUE(engine.LoadSceneNow("pvp"));
  EXPECT_FALSE(engine.LoadScene("nowhere"));
  RunFrames(1, 1.0 / 60);
  EXPECT_EQ(engine.scene().name(), "pVp");
}

// Lifecycle order: Awake at creation, Start before the first frame step, destroy at the end
// of the frame, copies made during a frame start in the next.
struct Probe : eng::Component {
  std::vector<std::string>* log;
  std::string id;
  Probe(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
  void Awake() override { log->push_back(id + ".awake"); }
  void Start() override { log->push_back(id + ".start"); }
  void Update() override { log->push_back(id + ".update"); }
  void OnGUI() override { log->push_back(id + ".gui"); }
};

TEST_F(EngineFixture, LifecycleAndCopies) {
  std::vector<std::string> log;
  eng::Object* a = nullptr;
  engine.Register("s", [&](eng::Scene& s) {
    a = &s.Create("a");
    a->Add<Probe>(&log, "a");
  });
  engine.LoadSceneNow("s");
  EXPECT_EQ(log, (std::vector<std::string>{"a.awake"}));
  log.clear();
  engine.Frame(1.0 / 60, {});
  EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.update", "a.gui"}));
  log.clear();

  eng::Prefab prefab = [&](eng::Object& o) { o.Add<Probe>(&log, "copy"); };
  eng::Object& c = engine.scene().Instantiate(prefab, "copy1", {1, 2, 3}, {0, 90, 0});
  EXPECT_EQ(c.position(), eng::Vec3(1, 2, 3));
  EXPECT_EQ(log, (std::vector<std::string>{"copy.awake"}));
  log.clear();
  engine.Frame(1.0 / 60, {});
  EXPECT_EQ(log, (std::vector<std::string>{"copy.start", "a.update", "copy.update", "a.gui", "copy.gui"}));

  engine.scene().Destroy(&c);
  EXPECT_EQ(engine.scene().Find("copy1"), nullptr);  // gone for lookups at once
  engine.Frame(1.0 / 60, {});
  EXPECT_EQ(engine.scene().objects().size(), 1u);

  a->SetActive(false);
  log.clear();
  engine.Frame(1.0 / 60, {});
  EXPECT_TRUE(log.empty());
}

// Resizes from any source (a replay, a window, a page): one the game cannot draw is clamped to
// the largest canvas, one that is not a number is ignored, and the first of them is said once.
TEST_F(EngineFixture, ResizesAreFiniteAndWithinTheLargestCanvas) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    double w, h;
    int expectW, expectH;
  };
  const Case cases[] = {
      {1080, 2400, 1080, 2400}, {99999, 99999, 4096, 4096}, {1e10, 720, 4096, 720}, {nan, 500, 4096, 720},
      {inf, inf, 4096, 720},    {-inf, 10, 4096, 720},      {-5, 0, 1, 1},        {16384, 16384, 4096, 4096},
      {400.7, 640.2, 400, 640}, {3e38, 3e38, 4096, 4096},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    eng::Event e;
    e.kind = eng::Event::Kind::Resize, e.x = float(c.w), e.y = float(c.h);
    engine.Frame(1.0 / 60, {e});
    EXPECT_EQ(engine.screenWidth(), c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(engine.screenHeight(), c.expectH) << c.w << "x" << c.h;
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "a resize to 99999x99999 is outside the screens the game draws (1 to 4096 pixels a side); "
                 "the screen is 4096x4096\n");
}

TEST(Input, PointerSnapshotFromEvents) {
  using K = eng::Event::Kind;
  eng::Input in;
  in.BeginFrame({{0, K::Down, 100, 200, ""}}, 1280);
  EXPECT_TRUE(in.pointer().down);
  EXPECT_TRUE(in.pointer().held);
  EXPECT_EQ(in.pointer().position, eng::Vec2(100, 1080));  // origin bottom left
  in.BeginFrame({{0, K::Move, 110, 150, ""}}, 1280);
  EXPECT_FALSE(in.pointer().down);
  EXPECT_TRUE(in.pointer().held);
  EXPECT_EQ(in.pointer().position, eng::Vec2(110, 1130));
  in.BeginFrame({{0.1, K::Move, 110, 120, ""}}, 1280);
  EXPECT_EQ(in.pointer().position, eng::Vec2(110, 1160));
  in.BeginFrame({{0.2, K::Up, 110, 120, ""}}, 1280);
  EXPECT_EQ(in.pointer().position, eng::Vec2(110, 1160));
  EXPECT_TRUE(in.pointer().up);
  // Where the pointer was Input::kLookBack (0.125 s) before the lift: at the first move.
  EXPECT_EQ(in.pointer().before, eng::Vec2(110, 1130));
  in.BeginFrame({{0, K::Down, 110, 150, ""}}, 1280);
  in.BeginFrame({{0, K::Up, 110, 100, ""}, {0, K::Back, 0, 0, ""}}, 1280);
  EXPECT_TRUE(in.pointer().up);
  EXPECT_FALSE(in.pointer().held);
  EXPECT_TRUE(in.backReleased());
  // A tap inside one frame: down and up both seen.
  in.BeginFrame({{0, K::Down, 5, 5, ""}, {0, K::Up, 5, 5, ""}}, 1280);
  EXPECT_TRUE(in.pointer().down && in.pointer().up && !in.pointer().held);
  // A second "down" while held (a touch also reported as a mouse) is not a second press.
  in.BeginFrame({{0, K::Down, 5, 5, ""}, {0, K::Down, 5, 5, ""}}, 1280);
  EXPECT_TRUE(in.pointer().down);
  in.BeginFrame({{0, K::Down, 5, 5, ""}}, 1280);
  EXPECT_FALSE(in.pointer().down);
}

// Where the last run of moves up the screen began, as the lift reports it: paths of (time,
// x, y) from the top left, the first a press and the last the lift.
TEST(Input, AFlickIsToldFromWhereItsRunUpBegan) {
  using K = eng::Event::Kind;
  struct Case {
    const char* what;
    std::vector<eng::Vec3> path;
    eng::Vec2 from;  // top left
  };
  const Case cases[] = {
      {"a rest, then up", {{0, 100, 500}, {0.5, 100, 490}, {0.516, 100, 470}, {0.532, 100, 470}}, {100, 500}},
      {"sideways, then up", {{0, 100, 500}, {0.4, 140, 500}, {0.45, 140, 480}, {0.46, 140, 480}}, {140, 500}},
      {"a repeated point inside the run", {{0, 100, 500}, {0.4, 100, 490}, {0.41, 100, 490}, {0.42, 100, 480}}, {100, 500}},
      {"down, then up", {{0, 100, 500}, {0.4, 100, 510}, {0.45, 100, 500}, {0.46, 100, 500}}, {100, 510}},
      {"no move up at the lift", {{0, 100, 500}, {0.4, 100, 490}, {0.45, 120, 490}, {0.46, 120, 495}}, {120, 495}},
      {"a run longer than a flick", {{0, 100, 500}, {0.1, 100, 400}, {0.2, 100, 300}, {0.3, 100, 200}}, {100, 400}},
      {"a flick stamped by a slow page's frames",
       {{0, 100, 500}, {0.5, 100, 480}, {0.55, 100, 460}, {0.6, 100, 440}, {0.65, 100, 440}}, {100, 500}},
      {"a rest between two runs up", {{0, 100, 500}, {0.1, 100, 480}, {0.5, 100, 470}, {0.52, 100, 450}, {0.54, 100, 450}},
       {100, 480}},
  };
  for (const Case& c : cases) {
    eng::Input in;
    for (size_t i = 0; i < c.path.size(); ++i) {
      const K kind = i == 0 ? K::Down : i + 1 == c.path.size() ? K::Up : K::Move;
      in.BeginFrame({{c.path[i].x, kind, c.path[i].y, c.path[i].z, ""}}, 1280);
    }
    ASSERT_TRUE(in.pointer().up) << c.what;
    EXPECT_EQ(in.pointer().flickFrom, eng::Vec2(c.from.x, 1280 - c.from.y)) << c.what;
  }
}

TEST(Random, RangesAndSeeds) {
  eng::Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.Range(1, 21);
    EXPECT_GE(x, 1);
    EXPECT_LT(x, 21);
    EXPECT_EQ(x, b.Range(1, 21));
    differs |= x != c.Range(1, 21);
    const float f = a.Range(-0.5f, 0.5f);
    b.Range(-0.5f, 0.5f);
    c.Range(-0.5f, 0.5f);
    EXPECT_GE(f, -0.5f);
    EXPECT_LE(f, 0.5f);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Camera, RayThroughTheScreenCentreLooksAhead) {
  eng::Camera cam;
  cam.position = {0, 0, -25};
  const eng::Ray r = cam.ScreenPointToRay({400, 640, 0}, 800, 1280);
  EXPECT_NEAR(r.direction.z, 1, 1e-5);
  // Screen right is world +x, screen up is world +y; a projected point comes back.
  const eng::Ray right = cam.ScreenPointToRay({700, 900, 0}, 800, 1280);
  EXPECT_GT(right.direction.x, 0);
  EXPECT_GT(right.direction.y, 0);
  const eng::Vec3 p = right.origin + right.direction * 10.0f;
  const eng::Vec3 s = cam.WorldToScreen(p, 800, 1280);
  EXPECT_NEAR(s.x, 700, 1e-2);
  EXPECT_NEAR(s.y, 900, 1e-2);
}

}  // namespace
