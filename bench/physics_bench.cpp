// Cost of one physics step in a world shaped like a match: a board of 63 thin hull regions,
// 7 boxes around it, and 3 dart-sized bodies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace {

using eng::BodyDesc;
using eng::Object;
using eng::Shape;
using eng::Vec3;

constexpr float kPi = 3.14159265f;
constexpr float kThickness = 0.003f;

// A ring sector from radius r0 to r1 between angles a0 and a1 (radians), as convex pieces of
// at most 4.5 degrees each, in the board's plane z = 0.
void AddSector(std::vector<std::vector<Vec3>>& pieces, float r0, float r1, float a0, float a1) {
  const int n = std::max(1, int(std::ceil((a1 - a0) / (4.5f * kPi / 180))));
  for (int i = 0; i < n; ++i) {
    const float b0 = a0 + (a1 - a0) * float(i) / float(n), b1 = a0 + (a1 - a0) * float(i + 1) / float(n);
    std::vector<Vec3> p;
    for (float r : {r0, r1})
      for (float a : {b0, b1})
        for (float z : {-kThickness / 2, kThickness / 2}) p.emplace_back(r * std::cos(a), r * std::sin(a), z);
    pieces.push_back(std::move(p));
  }
}

struct Match {
  eng::Scene scene{"bench"};
  eng::Physics& physics = scene.physics();
  std::vector<Object*> darts;

  Match() {
    const Vec3 board(0, 1.7f, 0);
    auto region = [&](const std::string& name, std::vector<std::vector<Vec3>> pieces) {
      Object& o = scene.Create(name);
      o.SetPosition(board);
      BodyDesc d;
      d.shape = Shape::Hulls(std::move(pieces));
      physics.Add(o, d);
    };
    for (int n = 0; n < 20; ++n) {
      const float a0 = (float(n) * 18 - 9) * kPi / 180, a1 = a0 + 18 * kPi / 180;
      std::vector<std::vector<Vec3>> single, treble, dbl;
      AddSector(single, 0.016f, 0.099f, a0, a1);
      AddSector(single, 0.107f, 0.162f, a0, a1);
      AddSector(treble, 0.099f, 0.107f, a0, a1);
      AddSector(dbl, 0.162f, 0.170f, a0, a1);
      region(std::to_string(n + 1), std::move(single));
      region("T" + std::to_string(n + 1), std::move(treble));
      region("D" + std::to_string(n + 1), std::move(dbl));
    }
    std::vector<Vec3> bull;
    for (int i = 0; i < 16; ++i)
      for (float z : {-kThickness / 2, kThickness / 2})
        bull.emplace_back(0.00635f * std::cos(float(i) * kPi / 8), 0.00635f * std::sin(float(i) * kPi / 8), z);
    region("Inner Bull", {bull});
    std::vector<std::vector<Vec3>> outerBull, rim;
    AddSector(outerBull, 0.00635f, 0.016f, 0, 2 * kPi);
    AddSector(rim, 0.170f, 0.225f, 0, 2 * kPi);
    region("OuterBull", std::move(outerBull));
    region("Numbers_No_Score", std::move(rim));

    auto box = [&](const char* name, Vec3 half, Vec3 at) {
      Object& o = scene.Create(name);
      o.SetPosition(at);
      BodyDesc d;
      d.shape = Shape::Box(half);
      physics.Add(o, d);
    };
    box("backboard", Vec3(0.3f, 0.3f, 0.01f), board + Vec3(0, 0, 0.012f));
    box("floor", Vec3(3, 0.05f, 5), Vec3(0, -0.05f, 0));
    box("wall", Vec3(3, 2, 0.05f), Vec3(0, 2, 0.1f));
    box("left", Vec3(0.05f, 2, 5), Vec3(-3, 2, 0));
    box("right", Vec3(0.05f, 2, 5), Vec3(3, 2, 0));
    box("ceiling", Vec3(3, 0.05f, 5), Vec3(0, 4, 0));
    box("oche", Vec3(0.3f, 0.02f, 0.02f), Vec3(0, 0.02f, -2.37f));
  }

  // Three darts 1.2 m from the board, thrown (each freezes where it strikes, as in the game)
  // or hanging where they were picked up.
  void Volley(bool thrown) {
    for (Object* d : darts) scene.Destroy(d);
    scene.FlushDestroyed();
    darts.clear();
    for (int i = 0; i < 3; ++i) {
      Object& d = scene.Create("dart");
      d.SetPosition(Vec3(-0.05f + 0.05f * float(i), 1.62f, -1.2f));
      BodyDesc desc;
      desc.shape = Shape::Sphere(0.0015f, Vec3(0, 0, 0.08f));
      desc.mass = 1;
      desc.gravity = thrown;
      physics.Add(d, desc);
      if (thrown) d.body()->AddImpulse(Vec3(0, 0.9f, 6.5f));
      darts.push_back(&d);
    }
  }

  void Step() {
    physics.Step();
    for (auto [a, b] : physics.contacts())
      for (Object* o : {a, b})
        if (o->name == "dart" && !o->body()->frozen()) {
          o->body()->FreezeAll();
          o->body()->SetKinematic(true);
        }
  }
};

// Darts in flight and striking: a new volley every half second of game time.
void BM_StepMatchWithThreeDartsThrown(benchmark::State& state) {
  Match m;
  int step = 0, hits = 0;
  for (auto _ : state) {
    if (step++ % 120 == 0) m.Volley(true);
    m.Step();
    hits += int(m.physics.contacts().size());
  }
  state.counters["hits per volley"] = 120.0 * hits / step;
}
BENCHMARK(BM_StepMatchWithThreeDartsThrown)->Unit(benchmark::kMicrosecond);

// The same world with the three darts hanging where they were picked up.
void BM_StepMatchWithThreeDartsHanging(benchmark::State& state) {
  Match m;
  m.Volley(false);
  for (auto _ : state) m.Step();
}
BENCHMARK(BM_StepMatchWithThreeDartsHanging)->Unit(benchmark::kMicrosecond);

}  // namespace
