// One settings write, as the game makes it in a frame when the player switches the sound: the
// file re-read under its lock, merged, written beside itself, flushed to the disk and renamed
// over the old one. For the file the game writes (a few lines) and for the largest file the
// store reads (64 KiB; a larger one is refused whole and never written); and a write of the value
// the file holds already.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings.h"

static void BM_SettingsWrite(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("darts-settings-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "settings.txt").string();
  std::string file = "darts-settings 1\nt p1 Ann\nt p2 Bob\ni winOrLose 0\n";
  const size_t size = size_t(state.range(0));
  if (file.size() + 16 < size) file += "t note " + std::string(size - file.size() - 16, 'x') + "\n";
  std::ofstream(path, std::ios::binary) << file;
  eng::SettingsStore store(path);
  int vol = 0;
  for (auto _ : state) store.SetInt("vol", vol ^= 1);
  state.counters["fileBytes"] = double(std::filesystem::file_size(path));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsWrite)->Arg(64)->Arg(eng::SettingsStore::kMaxFileBytes - 64)->Unit(benchmark::kMillisecond);

// A write of the value the file already holds, as a decided match makes every frame for its
// last two seconds ("winOrLose"): the file is read under its lock and compared, not written.
static void BM_SettingsWriteUnchanged(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("darts-settings-bench-same-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "settings.txt").string();
  std::ofstream(path, std::ios::binary) << "darts-settings 1\nt p1 Ann\nt p2 Bob\ni winOrLose 4\n";
  eng::SettingsStore store(path);
  for (auto _ : state) store.SetInt("winOrLose", 4);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsWriteUnchanged)->Unit(benchmark::kMicrosecond);
