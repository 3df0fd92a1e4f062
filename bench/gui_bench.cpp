// The GUI's set-up (building the font atlas, once per Gui) and one headless GUI frame of the
// name entry screen: a background, two text fields and a button.
#include <benchmark/benchmark.h>

#include "engine/gui.h"

static void BM_GuiFontAtlas(benchmark::State& state) {
  for (auto _ : state) {
    eng::Gui gui;
    benchmark::DoNotOptimize(gui.fontAtlas().alpha.data());
  }
  eng::Gui gui;
  state.counters["atlasW"] = gui.fontAtlas().width;
  state.counters["atlasH"] = gui.fontAtlas().height;
}
BENCHMARK(BM_GuiFontAtlas)->Unit(benchmark::kMillisecond);

static void BM_GuiNameEntryFrame(benchmark::State& state) {
  eng::Gui gui;
  eng::Input input;
  input.BeginFrame({}, 2400);
  auto bg = std::make_shared<eng::Picture>();
  auto field = std::make_shared<eng::Style>();
  field->normal = bg;
  auto button = std::make_shared<eng::Style>();
  button->normal = bg;
  std::string p1 = "Ann", p2 = "Bob";
  for (auto _ : state) {
    gui.BeginFrame(1080, 2400, 1.0 / 60, input);
    gui.ReferenceScaling(800, 1280);
    gui.Texture({0, 0, 800, 1280}, bg);
    p1 = gui.TextField({410, 445, 300, 75}, p1, 5, field);
    p2 = gui.TextField({410, 730, 300, 75}, p2, 5, field);
    benchmark::DoNotOptimize(gui.Button({300, 1000, 200, 100}, button));
    gui.EndFrame();
  }
}
BENCHMARK(BM_GuiNameEntryFrame)->Unit(benchmark::kMicrosecond);
