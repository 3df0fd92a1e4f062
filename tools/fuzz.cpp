// fuzz: random games with hostile input, through every screen and match, with the game's
// invariants checked after every frame (tools/fuzzer.h).
//
//   fuzz [--runs N] [--events N] [--seed S] [--fps N] [--size WxH] [--out DIR]
//        runs N games of N events each (default 100 of 10000: a million events); a game that
//        breaks an invariant is written to DIR as a replay and a settings file, with the
//        command that plays it again.
//   fuzz --round-trip N --darts PROGRAM [--events N] [--seed S] [--out DIR]
//        plays N random games through the real program with --record, plays each recording
//        again with --record, and compares the two runs' output, dump and recording byte for
//        byte.
//   fuzz --kills N --darts PROGRAM [--seed S] [--out DIR]
//        starts the real program N times (six at a time) on a settings file and has it switch
//        the sound on and off as fast as it can tap, a write of the file each, then kills it at
//        a random moment; after every kill the file must hold the old or the new value, whole,
//        and once the next start has opened the file no temporary file may be left.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/settings.h"
#include "scenes/scenes.h"
#include "tests/files.h"
#include "tools/fuzzer.h"

namespace fs = std::filesystem;

namespace {

struct Args {
  int64_t runs = 100, events = 10000, roundTrip = 0, kills = 0;
  uint64_t seed = 1;
  int fps = 60, w = 800, h = 1280;
  std::string out = "fuzz-out", darts;
};

bool Parse(int argc, char** argv, Args* a) {
  for (int i = 1; i < argc; ++i) {
    const std::string k = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    if (k == "--runs") a->runs = std::atoll(v.c_str());
    else if (k == "--events") a->events = std::atoll(v.c_str());
    else if (k == "--seed") a->seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (k == "--fps") a->fps = std::atoi(v.c_str());
    else if (k == "--size") {
      if (std::sscanf(v.c_str(), "%dx%d", &a->w, &a->h) != 2) return false;
    } else if (k == "--out") a->out = v;
    else if (k == "--round-trip") a->roundTrip = std::atoll(v.c_str());
    else if (k == "--darts") a->darts = v;
    else if (k == "--kills") a->kills = std::atoll(v.c_str());
    else return false;
  }
  return a->runs > 0 && a->events > 0 && a->fps >= 10 && a->fps <= 1000;
}

std::string Flags(const Args& a, uint64_t seed) {
  return "--headless --seed " + std::to_string(seed) + " --fps " + std::to_string(a.fps) + " --size " +
         std::to_string(a.w) + "x" + std::to_string(a.h);
}

int Fuzz(const Args& a) {
  fs::create_directories(a.out);
  const std::string settings = (fs::path(a.out) / "settings.txt").string();
  std::map<std::string, int64_t> framesIn;
  int64_t events = 0, frames = 0, lifts = 0, decided = 0, faults = 0, processes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int64_t run = 0; run < a.runs; ++run) {
    const uint64_t seed = a.seed + uint64_t(run);
    const fuzz::Result r = fuzz::Run({seed, a.events, a.fps, a.w, a.h, settings, true});
    events += r.events, frames += r.frames, lifts += r.lifts, decided += r.decided, processes += r.processes;
    for (auto& [scene, n] : r.framesIn) framesIn[scene] += n;
    if (r.failure.empty()) continue;
    ++faults;
    const fs::path replay = fs::path(a.out) / ("fuzz-" + std::to_string(seed) + ".replay");
    const fs::path start = fs::path(a.out) / ("fuzz-" + std::to_string(seed) + ".settings");
    std::ofstream(replay, std::ios::binary) << r.replay;
    std::ofstream(start, std::ios::binary) << r.settings;
    std::printf("run %llu: %s\n  again: cp %s S && darts %s --settings S --replay %s\n", (unsigned long long)seed,
                r.failure.c_str(), start.c_str(), Flags(a, r.seed).c_str(), replay.c_str());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%lld runs (%lld starts of the game), %lld events, %lld frames (%.0f s of game) in %.0f s; %lld lifts "
              "in a match, %lld games reached the result screen; %lld faults\n",
              (long long)a.runs, (long long)processes, (long long)events, (long long)frames, double(frames) / a.fps,
              seconds, (long long)lifts, (long long)decided, (long long)faults);
  // Every registered scene, and how much of the play each had.
  eng::Engine probe(800, 1280, "", 1);
  game::RegisterScenes(probe);
  for (const std::string& scene : probe.SceneNames())
    std::printf("  %-12s %6.1f%% of frames%s\n", scene.c_str(), 100.0 * double(framesIn[scene]) / double(frames),
                framesIn[scene] ? "" : "  NEVER REACHED");
  return faults ? 1 : 0;
}

// Runs the program; its standard output is returned in *out.
int Darts(const Args& a, const std::string& args, const fs::path& out) {
  const std::string cmd = "timeout 300 " + a.darts + " " + args + " > " + out.string() + " 2>/dev/null";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int RoundTrip(const Args& a) {
  fs::create_directories(a.out);
  // The games first (the engine is one a process), then the program's runs side by side.
  struct Game {
    uint64_t seed;
    fs::path dir;
    double end;  // both runs stop here: one second after the game's last event
  };
  std::vector<Game> games;
  int64_t events = 0;
  for (int64_t i = 0; i < a.roundTrip; ++i) {
    const uint64_t seed = a.seed + uint64_t(i);
    const fs::path dir = fs::path(a.out) / ("trip-" + std::to_string(seed));
    fs::create_directories(dir);
    const fuzz::Result r = fuzz::Run({seed, a.events, a.fps, a.w, a.h, (dir / "start.settings").string(), true, 1});
    std::ofstream(dir / "game.replay", std::ios::binary) << r.replay;
    events += r.events;
    std::ofstream(dir / "start.settings", std::ios::binary) << r.settings;
    const size_t lastLine = r.replay.rfind('\n', r.replay.size() - 2);
    const double last = r.replay.empty() ? 0 : std::strtod(r.replay.c_str() + (lastLine == std::string::npos ? 0 : lastLine + 1), nullptr);
    games.push_back({r.seed, dir, last + 1});
  }
  std::atomic<size_t> next{0};
  std::atomic<int64_t> differ{0}, failed{0};
  std::mutex print;
  auto worker = [&] {
    for (size_t i; (i = next++) < games.size();) {
      const Game& g = games[i];
      const fs::path d = g.dir;
      fs::copy_file(d / "start.settings", d / "a.settings", fs::copy_options::overwrite_existing);
      fs::copy_file(d / "start.settings", d / "b.settings", fs::copy_options::overwrite_existing);
      const std::string flags = Flags(a, g.seed) + " --quit-after " + std::to_string(g.end);
      const int s1 = Darts(a, flags + " --settings " + (d / "a.settings").string() + " --replay " + (d / "game.replay").string() +
                                  " --record " + (d / "one.rec").string() + " --dump " + (d / "one.json").string(),
                           d / "one.out");
      const int s2 = Darts(a, flags + " --settings " + (d / "b.settings").string() + " --replay " + (d / "one.rec").string() +
                                  " --record " + (d / "two.rec").string() + " --dump " + (d / "two.json").string(),
                           d / "two.out");
      std::string what;
      if (s1 != 0 || s2 != 0) what = "exit status " + std::to_string(s1) + ", " + std::to_string(s2);
      else if (test::Read(d / "one.out") != test::Read(d / "two.out")) what = "the output differs";
      else if (test::Read(d / "one.json") != test::Read(d / "two.json")) what = "the dump differs";
      else if (test::Read(d / "one.rec") != test::Read(d / "two.rec")) what = "the recording differs";
      std::lock_guard<std::mutex> lock(print);
      if (what.empty()) {
        fs::remove_all(d);
      } else {
        (s1 != 0 || s2 != 0 ? failed : differ)++;
        std::printf("seed %llu: %s (%s)\n", (unsigned long long)g.seed, what.c_str(), d.c_str());
      }
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  std::printf("%zu random games (%lld events) recorded and replayed through %s: %lld differences, %lld failed runs\n",
              games.size(), (long long)events, a.darts.c_str(), (long long)differ, (long long)failed);
  return differ || failed ? 1 : 0;
}

// Kills the real program while it writes its settings (see the top of the file).
int Kills(const Args& a) {
  fs::create_directories(a.out);
  // Taps on the welcome screen's sound switch (800 x 1280), one every other frame at 1000 fps
  // from its first 0.2 s on: every tap switches the sound and writes the file.
  const fs::path taps = fs::path(a.out) / "taps.replay";
  {
    std::ofstream r(taps);
    char line[64];
    for (int i = 0; i < 30000; ++i) {
      std::snprintf(line, sizeof line, "%.3f down 707 932\n%.3f up 707 932\n", 0.25 + i * 0.002, 0.251 + i * 0.002);
      r << line;
    }
  }
  const std::string header = "darts-settings 1\nt p1 Ann\n";
  const std::string off = header + "i vol 0\n", on = header + "i vol 1\n";
  // Starts the program on `file`, with its output to /dev/null.
  auto startDarts = [&](const std::string& file) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1), ::dup2(null, 2);
      ::execl(a.darts.c_str(), a.darts.c_str(), "--headless", "--fps", "1000", "--settings", file.c_str(), "--replay",
              taps.c_str(), "--quit-after", "100", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return child;
  };
  // When the program first writes here: the kills fall from half that to a second after.
  double firstWrite = 0;
  {
    const std::string file = (fs::path(a.out) / "first.settings").string();
    std::ofstream(file, std::ios::binary) << off;
    struct stat st {};
    ::stat(file.c_str(), &st);
    const ino_t before = st.st_ino;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = startDarts(file);
    while (::stat(file.c_str(), &st) != 0 || st.st_ino == before) {
      if (::waitpid(child, nullptr, WNOHANG) == child) {
        std::printf("%s ended without writing its settings\n", a.darts.c_str());
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    firstWrite = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    fs::remove(file), fs::remove(file + ".lock"), fs::remove(file + ".tmp");
  }
  std::atomic<int64_t> next{0}, afterAWrite{0}, midWrite{0}, on1{0}, damaged{0}, leftOver{0}, ended{0};
  std::mutex print;
  auto worker = [&](int k) {
    const fs::path dir = fs::path(a.out) / ("kills-" + std::to_string(k));
    const std::string file = (dir / "settings.txt").string(), tmp = file + ".tmp";
    for (int64_t i; (i = next++) < a.kills;) {
      fs::remove_all(dir);
      fs::create_directories(dir);
      std::ofstream(file, std::ios::binary) << off;
      struct stat before {};
      ::stat(file.c_str(), &before);
      std::mt19937_64 random(a.seed + uint64_t(i));
      const auto delay = std::chrono::microseconds(int64_t(firstWrite * 5e5) + int64_t(random() % 1000000));
      const pid_t child = startDarts(file);
      std::this_thread::sleep_for(delay);
      ::kill(child, SIGKILL);
      int status = 0;
      ::waitpid(child, &status, 0);
      std::string what;
      if (!WIFSIGNALED(status)) ++ended, what = "the program ended before the kill (status " + std::to_string(status) + ")";
      struct stat after {};
      ::stat(file.c_str(), &after);
      afterAWrite += after.st_ino != before.st_ino;  // every write renames a new file over it
      midWrite += fs::exists(tmp);
      const std::string raw = test::Read(file);
      on1 += raw == on;
      if (raw != off && raw != on) ++damaged, what = "the file holds neither value whole:\n" + raw;
      eng::SettingsStore nextStart(file);  // the next start of the game
      for (auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "settings.txt" && name != "settings.txt.lock")
          ++leftOver, what += (what.empty() ? "" : "; ") + name + " is left after the next start";
      }
      if (!what.empty()) {
        std::lock_guard<std::mutex> lock(print);
        std::printf("kill %lld (after %lld us): %s\n", (long long)i, (long long)delay.count(), what.c_str());
        fs::rename(dir, fs::path(a.out) / ("kill-" + std::to_string(i)));
      }
    }
    fs::remove_all(dir);
  };
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int k = 0; k < 6; ++k) threads.emplace_back(worker, k);
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%lld kills of %s while it wrote its settings (its first write %.2f s after its start), in %.0f s: "
              "%lld after at least one write, %lld in the "
              "middle of one (a temporary file there), %lld left the sound on; %lld files damaged, %lld temporary "
              "files left after the next start; %lld runs ended before their kill\n",
              (long long)a.kills, a.darts.c_str(), firstWrite, seconds, (long long)afterAWrite, (long long)midWrite, (long long)on1,
              (long long)damaged, (long long)leftOver, (long long)ended);
  return damaged || leftOver || ended ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!Parse(argc, argv, &a) || ((a.roundTrip > 0 || a.kills > 0) && a.darts.empty())) {
    std::fprintf(stderr,
                 "usage: fuzz [--runs N] [--events N] [--seed S] [--fps N] [--size WxH] [--out DIR]\n"
                 "       fuzz --round-trip N --darts PROGRAM [--events N] [--seed S] [--out DIR]\n"
                 "       fuzz --kills N --darts PROGRAM [--seed S] [--out DIR]\n");
    return 2;
  }
  if (a.kills > 0) return Kills(a);
  return a.roundTrip > 0 ? RoundTrip(a) : Fuzz(a);
}
