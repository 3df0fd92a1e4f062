// What the page's life costs the game in a frame: keeping the match after a dart (a record
// written beside itself, flushed to the disk and renamed over the old one; read once at start),
// and drawing a character the game's font lacks from a system font (the first one of a run
// starts fontconfig and reads the font file; later ones are a lookup and a rasterisation).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/gui.h"
#include "engine/platform/system_font.h"
#include "engine/record.h"

namespace {

// A two-player Cricket match's record: the biggest the game writes (14 marks, three darts).
eng::Record::Fields MatchFields() {
  eng::Record::Fields f{{"scene", "cricket"}, {"mode", "pvp"}, {"type", "Cricket"}, {"p1", "山田太郎さ"},
                        {"p2", "José😀"}, {"saved", "1798761600"}, {"side", "2"}, {"turn", "2"},
                        {"flag", "0"}, {"dartCount", "2"}, {"waitTrig", "1"}};
  for (const char* side : {"p1_", "p2_"})
    for (const char* t : {"20", "19", "18", "17", "16", "15", "B"}) f[std::string(side) + t] = "3";
  for (const char* d : {"dart1", "dart2"}) f[d] = "0.0123456789 1.98765432 4.87654321 0.98 0.01 0.17 0.02";
  return f;
}

std::string TempRecord() {
  const auto dir = std::filesystem::temp_directory_path() / ("darts-kept-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / "settings.match").string();
}

void BM_KeepMatchAfterADart(benchmark::State& state) {
  const std::string path = TempRecord();
  eng::Record record(path, "match");
  eng::Record::Fields f = MatchFields();
  int turn = 0;
  for (auto _ : state) {
    f["turn"] = std::to_string(turn = (turn + 1) % 3);
    benchmark::DoNotOptimize(record.Write(f));
  }
  state.counters["recordBytes"] = double(std::filesystem::file_size(path));
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_KeepMatchAfterADart)->Unit(benchmark::kMillisecond);

void BM_ReadKeptMatchAtStart(benchmark::State& state) {
  const std::string path = TempRecord();
  eng::Record record(path, "match");
  record.Write(MatchFields());
  for (auto _ : state) benchmark::DoNotOptimize(record.Read());
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_ReadKeptMatchAtStart)->Unit(benchmark::kMicrosecond);

// The GUI's atlas glyphs are 64 pixels from ascent to descent, in cells of 79.
void SystemGlyph(benchmark::State& state, const char* character) {
  eng::ForeignGlyph g;
  for (auto _ : state) benchmark::DoNotOptimize(eng::SystemFontGlyph(character, 64, 79, &g));
  state.counters["drawn"] = g.width > 0 ? 1 : 0;
}
// Registered in this order: the first call of the process pays for fontconfig and the file.
BENCHMARK_CAPTURE(SystemGlyph, first_of_the_run, "山")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemGlyph, later, "田")->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A name of five CJK characters shown for the first time: each drawn by the system font into
// its cell of the atlas (the atlas then goes to the GPU again: its bytes are counted).
void BM_FirstShownForeignName(benchmark::State& state) {
  eng::UseSystemFonts();
  eng::Input input;
  input.BeginFrame({}, 2400);
  const auto style = std::make_shared<eng::Style>();
  double atlasBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto gui = std::make_unique<eng::Gui>(/*glyphsLater=*/true);
    gui->BeginFrame(1080, 2400, 1.0 / 60, input);
    gui->ReferenceScaling(800, 1280);
    gui->Label({65, 2, 100, 100}, "Ann", style);  // the font's own glyphs are not counted
    state.ResumeTiming();
    gui->Label({645, 2, 100, 100}, "山田太郎さ", style);
    state.PauseTiming();
    gui->EndFrame();
    atlasBytes = double(gui->fontAtlas().alpha.size());
    gui.reset();
    state.ResumeTiming();
  }
  state.counters["atlasBytes"] = atlasBytes;
  eng::SetForeignGlyphSource(nullptr);
}
BENCHMARK(BM_FirstShownForeignName)->Unit(benchmark::kMillisecond);

}  // namespace
