// The headless cost of one engine frame at 60 fps in a scene as busy as a game in play:
// 70 thin static colliders (a board's regions and walls), three dart-sized bodies in flight
// that hit them and are thrown again, and a GUI pass that draws a picture, a label and two
// buttons. Drawing is measured apart: the same scene drawn offscreen by the renderer (Mesa's
// software GL here, so that figure is the CPU's raster work, far above a phone GPU's).
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/platform/capture.h"
#include "engine/render/renderer.h"
#include "engine/text.h"

namespace {

// A dart-sized body thrown at the colliders every half second of game time.
struct Flier : eng::Component {
  eng::Vec3 from{0}, launch{0};
  void Start() override { InvokeRepeating([this] { Throw(); }, 0.0, 0.5); }
  void Throw() {
    eng::Body* b = object().body();
    object().SetPosition(from);
    b->AddImpulse(b->mass() * (launch - b->velocity()));
  }
};

// The GUI pass of a screen over the game: a picture, a label and two buttons.
struct Overlay : eng::Component {
  eng::PictureRef picture = [] {
    auto p = std::make_shared<eng::Picture>();
    p->name = "bg";
    p->paint = [](int w, int h) {
      eng::Image img;
      img.width = w, img.height = h;
      img.rgba.assign(size_t(w) * size_t(h) * 4, 200);
      return img;
    };
    return p;
  }();
  eng::StyleRef label = std::make_shared<eng::Style>(eng::Style{"scoreLabel", nullptr, nullptr, 48});
  eng::StyleRef button = std::make_shared<eng::Style>(eng::Style{"pauseBtn", picture, picture, 32});
  int presses = 0;
  void OnGUI() override {
    eng::Gui& g = eng::GuiNow();
    g.ReferenceScaling(800, 1280);
    g.Texture({0, 0, 800, 200}, picture);
    g.Label({40, 40, 400, 80}, "Ann 301", label);
    presses += g.Button({685, 270, 60, 60}, button);
    presses += g.Button({685, 350, 60, 60}, button, "Next");
  }
};

eng::MeshRef BoxMesh(eng::Vec3 half, uint32_t color) {
  auto m = std::make_shared<eng::Mesh>();
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      eng::Vec3 n(0), u(0), v(0);
      n[axis] = sign, u[(axis + 1) % 3] = 1, v[(axis + 2) % 3] = 1;
      const uint32_t base = uint32_t(m->vertices.size());
      for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        m->vertices.push_back({(n + u * float(a) + v * float(b)) * half, n, {0, 0}, color});
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
    }
  return m;
}

void BuildBusyScene(eng::Scene& s) {
  s.camera.position = {0, 0, -1.0f};
  const eng::MeshRef tile = BoxMesh({0.02f, 0.02f, 0.005f}, eng::Rgba(200, 190, 160));
  const eng::MeshRef dart = BoxMesh({0.003f, 0.003f, 0.07f}, eng::Rgba(40, 120, 230));
  // 70 thin boxes: a 10 × 7 grid of 4 cm tiles, 1 cm thick, in the plane z = 0.
  for (int i = 0; i < 70; ++i) {
    eng::Object& o = s.Create("collider" + std::to_string(i));
    o.SetPosition({(float(i % 10) - 4.5f) * 0.045f, (float(i / 10) - 3.0f) * 0.045f, 0.0f});
    eng::BodyDesc d;
    d.shape = eng::Shape::Box({0.02f, 0.02f, 0.005f});
    s.physics().Add(o, d);
    o.mesh = tile;
  }
  for (int i = 0; i < 3; ++i) {
    eng::Object& o = s.Create("dart" + std::to_string(i));
    auto& f = o.Add<Flier>();
    f.from = {0.05f * float(i - 1), 0.0f, -2.3f};
    f.launch = {0.02f * float(i - 1), 1.4f, 14.0f};  // about 14 m/s, arcing onto the tiles
    o.SetPosition(f.from);
    eng::BodyDesc d;
    d.shape = eng::Shape::Sphere(0.0015f);
    d.mass = 0.022f;
    s.physics().Add(o, d);
    o.mesh = dart;
  }
  s.Create("overlay").Add<Overlay>();
  eng::Object& label = s.Create("score3DText");
  label.SetPosition({0, 0.2f, 0});
  auto& l = label.Add<eng::TextLabel>();
  l.text = "121";
  l.height = 0.04f;
}

void BM_EngineFrame(benchmark::State& state) {
  eng::Engine engine(800, 1280, "", 1);
  engine.Register("busy", BuildBusyScene);
  engine.LoadSceneNow("busy");
  const double dt = 1.0 / 60.0;
  for (int i = 0; i < 60; ++i) engine.Frame(dt, {});  // past the first throws and contacts
  for (auto _ : state) engine.Frame(dt, {});
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// Drawing that scene at a phone's 1080 × 2400 (and the engine frame that precedes it, for
// the GUI's draw data), waiting for the GL to finish.
void BM_DrawFrame(benchmark::State& state) {
  const int w = 1080, h = 2400;
  std::string error;
  auto gl = eng::OffscreenGl::Open(w, h, &error);
  if (!gl) {
    state.SkipWithError(("no offscreen GL: " + error).c_str());
    return;
  }
  eng::Engine engine(w, h, "", 1);
  engine.Register("busy", BuildBusyScene);
  engine.LoadSceneNow("busy");
  auto renderer = std::make_unique<eng::Renderer>();
  const double dt = 1.0 / 60.0;
  for (int i = 0; i < 10; ++i) {
    engine.Frame(dt, {});
    renderer->Draw(engine, w, h);
  }
  glFinish();
  for (auto _ : state) {
    engine.Frame(dt, {});
    renderer->Draw(engine, w, h);
    glFinish();
  }
  state.counters["meshes"] = renderer->stats().meshes;
  state.counters["gui_commands"] = renderer->stats().guiCommands;
  renderer.reset();
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
