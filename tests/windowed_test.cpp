// The windowed runner in a real window on a virtual screen (Xvfb): it plays a replay into the
// game, records what it delivered, quits on the replay's quit with status 0, and writes the
// last frame at the window's size.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/files.h"

#include "engine/platform/runner.h"
#include "engine/record.h"

#include <stb_image.h>

namespace {

namespace fs = std::filesystem;

using test::Read;

TEST(WindowedRunner, PlaysAReplayRecordsItQuitsAndWritesTheLastFrame) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / ("darts_windowed_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string replay = "0.10 down 20 30\n0.15 move 25 35\n0.20 up 25 35\n0.25 back\n0.30 down 40 50\n0.35 cancel\n0.40 quit\n";
  std::ofstream(dir / "in.txt") << replay;
  // --quit-after is only a guard: the replay's quit ends the run.
  const std::string cmd = "timeout 120 xvfb-run -a -s '-screen 0 640x960x24' " + std::string(DARTS_BINARY) +
                          " --size 270x480 --quit-after 60 --replay " + (dir / "in.txt").string() + " --record " +
                          (dir / "rec.txt").string() + " --screenshot " + (dir / "shot.png").string() +
                          " --settings " + (dir / "settings.txt").string() + " > " + (dir / "out.txt").string() +
                          " 2> " + (dir / "err.txt").string();
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Read(dir / "err.txt");

  std::vector<eng::Event> sent, recorded;
  std::string error;
  ASSERT_TRUE(eng::ParseReplay(replay, &sent, &error));
  ASSERT_TRUE(eng::ParseReplay(Read(dir / "rec.txt"), &recorded, &error)) << error;
  ASSERT_EQ(recorded.size(), sent.size()) << Read(dir / "rec.txt");
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(recorded[i].kind, sent[i].kind) << i;
    EXPECT_EQ(recorded[i].x, sent[i].x) << i;
    EXPECT_EQ(recorded[i].y, sent[i].y) << i;
    // Delivered in the first frame at or after its time (frames may be slow on a busy machine).
    EXPECT_GE(recorded[i].time, sent[i].time - 1e-6) << i;
    EXPECT_LT(recorded[i].time, sent[i].time + 1.0) << i;
  }

  int w = 0, h = 0, n = 0;
  ASSERT_TRUE(stbi_info((dir / "shot.png").c_str(), &w, &h, &n)) << Read(dir / "err.txt");
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480);
  fs::remove_all(dir);
}

// Resizes the game cannot draw, in the window, are clamped (the largest canvas is painted, not
// a 40 GB picture), and a frame rate above the display's runs several game frames a draw: the
// same replay takes as long at 1000 fps as at 60 (the window's start and draws aside, its
// seconds of game are real seconds).
TEST(WindowedRunner, HostileResizesAndAHighFrameRateKeepTheWindowInRealTime) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / ("darts_windowed_resize_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "in.txt") << "0.1 resize 99999 99999\n0.2 resize 1e10 1e10\n0.3 resize 16384 16384\n"
                                   "0.4 resize 270 480\n";
  std::map<int, double> seconds;
  for (int fps : {60, 1000}) {
    const std::string cmd = "timeout 120 xvfb-run -a -s '-screen 0 640x960x24' " + std::string(DARTS_BINARY) +
                            " --size 270x480 --fps " + std::to_string(fps) + " --quit-after 3 --replay " +
                            (dir / "in.txt").string() + " --settings " + (dir / "settings.txt").string() + " --dump " +
                            (dir / "dump.json").string() + " > /dev/null 2> " + (dir / "err.txt").string();
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    seconds[fps] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status));
    const std::string err = Read(dir / "err.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    const std::string clamped = "a resize to 99999x99999 is outside the screens the game draws";
    EXPECT_NE(err.find(clamped), std::string::npos) << err;
    EXPECT_EQ(err.find(clamped), err.rfind(clamped)) << "said once";
    EXPECT_NE(Read(dir / "dump.json").find("\"time\": 3,"), std::string::npos);
  }
  // About 3.5 s each here. A window that ran fewer game frames than real time holds took three
  // times as long at 1000 fps; the margin is for a busy machine.
  EXPECT_LT(seconds[1000], seconds[60] * 1.5 + 1) << "3 s of game at 60 fps took " << seconds[60] << " s";
  fs::remove_all(dir);
}

// Outputs of the window that cannot be written (a full disk) fail the run, each said once.
TEST(WindowedRunner, AFullDiskForTheRecordingAndTheScreenshotFailsTheRun) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / ("darts_windowed_full_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "in.txt") << "0.1 down 20 30\n0.2 up 20 30\n0.4 quit\n";
  const std::string cmd = "timeout 120 xvfb-run -a -s '-screen 0 640x960x24' " + std::string(DARTS_BINARY) +
                          " --size 270x480 --quit-after 60 --replay " + (dir / "in.txt").string() +
                          " --record /dev/full --screenshot /dev/full --settings " + (dir / "settings.txt").string() +
                          " > /dev/null 2> " + (dir / "err.txt").string();
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  const std::string err = Read(dir / "err.txt");
  EXPECT_EQ(WEXITSTATUS(status), 1) << err;
  for (const std::string message : {"cannot write the recording /dev/full: No space left on device",
                                    "cannot write the screenshot /dev/full: No space left on device"}) {
    EXPECT_NE(err.find(message), std::string::npos) << err;
    EXPECT_EQ(err.find(message), err.rfind(message)) << "once: " << err;
  }
  fs::remove_all(dir);
}

// The window's clock: all of a display frame's real time becomes game time, however many game
// frames that is, up to the longest frame the game accepts.
TEST(WindowedRunner, EveryRealSecondOfADisplayFrameBecomesGameTime) {
  EXPECT_DOUBLE_EQ(eng::GameTimeDue(0, 1.0 / 60), 1.0 / 60);  // 16 game frames at --fps 1000
  EXPECT_DOUBLE_EQ(eng::GameTimeDue(0.0004, 0.008), 0.0084);
  EXPECT_DOUBLE_EQ(eng::GameTimeDue(0, 10), eng::Clock::kMaxFrame) << "a stopped window does not fast-forward";
  EXPECT_DOUBLE_EQ(eng::GameTimeDue(0.001, -1), 0.001);
  EXPECT_DOUBLE_EQ(eng::GameTimeDue(0.001, std::nan("")), 0.001);
  // The runner's own wait on a still screen counts in full, and no more than it.
  EXPECT_DOUBLE_EQ(eng::GameTimeDue(0, 0.25, 0.2), 0.25);
  EXPECT_DOUBLE_EQ(eng::GameTimeDue(0, 10, 0.2), eng::Clock::kMaxFrame + 0.2);
}

// A still window waits for the OS between display frames (the screens between these taps,
// the game selection's one-second wait); it runs every game frame of that time when it wakes,
// so its recording replays headless to the same run, byte for byte.
TEST(WindowedRunner, AStillWindowWaitsYetItsRecordingReplaysHeadlessToTheSameRun) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / ("darts_windowed_still_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // PLAY, Practice, 301, and a dart picked up and put back in the practice game.
  std::ofstream(dir / "in.txt") << "0.6 down 144 586\n0.7 up 144 586\n1.4 down 295 230\n1.5 up 295 230\n"
                                   "2.2 down 313 414\n2.3 up 313 414\n4.0 down 225 600\n4.5 up 225 600\n";
  const std::string common = " --size 450x800 --quit-after 5.5 --dump ";
  const std::string window = "timeout 120 xvfb-run -a -s '-screen 0 640x960x24' " + std::string(DARTS_BINARY) +
                             common + (dir / "window.json").string() + " --replay " + (dir / "in.txt").string() +
                             " --record " + (dir / "rec.txt").string() + " --settings " +
                             (dir / "a.txt").string() + " > " + (dir / "window.log").string() + " 2> " +
                             (dir / "err.txt").string();
  int status = std::system(window.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << Read(dir / "err.txt");
  const std::string headless = std::string(DARTS_BINARY) + " --headless" + common + (dir / "headless.json").string() +
                               " --replay " + (dir / "rec.txt").string() + " --settings " + (dir / "b.txt").string() +
                               " > " + (dir / "headless.log").string() + " 2> " + (dir / "err.txt").string();
  status = std::system(headless.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << Read(dir / "err.txt");
  const std::string dump = Read(dir / "window.json");
  EXPECT_NE(dump.find("\"scene\": \"practiceGame\""), std::string::npos) << dump;
  EXPECT_EQ(Read(dir / "headless.json"), dump);
  EXPECT_EQ(Read(dir / "headless.log"), Read(dir / "window.log"));
  fs::remove_all(dir);
}

// Words of a replay line are split at any blanks; a text keeps everything after the one blank
// that follows "text", blanks included.
TEST(ReplayLines, AnyBlanksSplitWordsAndATextKeepsItsOwn) {
  std::vector<eng::Event> events;
  std::string error;
  ASSERT_TRUE(eng::ParseReplay("  0.1\tdown  10\v20\r\n# note\n\t\n0.2 text  two\twords \n0.3\fkey\treturn", &events,
                               &error))
      << error;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, eng::Event::Kind::Down);
  EXPECT_FLOAT_EQ(events[0].x, 10);
  EXPECT_FLOAT_EQ(events[0].y, 20);
  EXPECT_EQ(events[1].text, " two\twords ");
  EXPECT_EQ(events[2].text, "return");
  EXPECT_FALSE(eng::ParseReplay("0.1 down 10\t", &events, &error));
  EXPECT_EQ(error, "replay line 1: down wants X Y, finite pixels");
}

}  // namespace

namespace {

// A match kept by an earlier window (its record beside the settings file): the next window
// opens it where it was, paused; a run that replays opens the welcome screen and leaves the
// record alone.
TEST(WindowedRunner, OpensTheMatchAClosedWindowKeptButNotInAReplay) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / ("darts_windowed_kept_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  eng::Record record((dir / "settings.match").string(), "match");
  ASSERT_TRUE(record.Write({{"scene", "pVp"}, {"mode", "pvp"}, {"type", "501"}, {"p1", "Ann"}, {"p2", "Bob"},
                            {"saved", std::to_string(std::time(nullptr) - 60)}, {"side", "2"}, {"turn", "1"},
                            {"flag", "0"}, {"dartCount", "1"}, {"waitTrig", "1"}, {"score1", "441"},
                            {"score2", "481"}, {"preScore1", "441"}, {"preScore2", "501"},
                            {"dart1", "0.1 2 4.9 1 0 0 0"}}));
  const std::string kept = Read(dir / "settings.match");
  std::ofstream(dir / "idle.txt") << "0.1 move 10 10\n";
  const auto run = [&](const std::string& more) {
    const std::string cmd = "timeout 120 xvfb-run -a -s '-screen 0 640x960x24' " + std::string(DARTS_BINARY) +
                            " --size 270x480 --quit-after 1 --settings " + (dir / "settings.txt").string() +
                            " --dump " + (dir / "dump.json").string() + " " + more + " > " +
                            (dir / "out.txt").string() + " 2> " + (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read(dir / "err.txt");
    return Read(dir / "dump.json");
  };

  const std::string replayed = run("--replay " + (dir / "idle.txt").string());
  EXPECT_NE(replayed.find("\"scene\": \"welcome\""), std::string::npos) << replayed.substr(0, 200);
  EXPECT_EQ(Read(dir / "settings.match"), kept);

  const std::string opened = run("");
  EXPECT_NE(opened.find("\"scene\": \"pVp\""), std::string::npos) << opened.substr(0, 200);
  EXPECT_NE(opened.find("\"timeScale\": 0"), std::string::npos) << "paused, time stopped";
  EXPECT_NE(opened.find("\"text\": \"441\""), std::string::npos);
  EXPECT_NE(opened.find("\"text\": \"481\""), std::string::npos);
  EXPECT_NE(opened.find("\"name\": \"dartClone1\""), std::string::npos);
  EXPECT_NE(Read(dir / "err.txt").find("match: the match kept"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
