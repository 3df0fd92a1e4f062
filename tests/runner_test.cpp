// The game as a program: the command line, replays, the log on standard output, the dump,
// exit statuses, and settings that outlive the process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/files.h"

namespace {

namespace fs = std::filesystem;

using test::Read;

struct Outcome {
  int status = -1;
  std::string out, err, dump;
};

struct Program : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("darts-run-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Fixture(const char* name) { return fs::path(DARTS_SOURCE_DIR) / "tests" / "fixtures" / name; }
  // Runs the game headless; `settings` names the settings file inside the test's folder.
  Outcome Darts(const std::string& args, const std::string& settings = "settings.txt") {
    const fs::path out = dir / "out.txt", err = dir / "err.txt", dump = dir / "dump.json";
    fs::remove(dump);
    const std::string cmd = std::string(DARTS_BINARY) + " --headless --settings " + (dir / settings).string() +
                            " --dump " + dump.string() + " " + args + " > " + out.string() + " 2> " + err.string();
    Outcome r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Read(out), r.err = Read(err), r.dump = Read(dump);
    return r;
  }
  std::string Replay(const std::string& text) {
    const fs::path p = dir / ("replay" + std::to_string(++n_) + ".txt");
    std::ofstream(p) << text;
    return p.string();
  }
  int n_ = 0;
};

TEST_F(Program, AGamePlayedInTheWindowReplaysHeadlessToTheSameEnd) {
  const Outcome r = Darts("--size 800x1280 --quit-after 16 --replay " + Fixture("windowed_practice.replay").string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Read(Fixture("windowed_practice.log")));
  EXPECT_NE(r.dump.find("\"text\": \"241\""), std::string::npos) << r.dump;
}

TEST_F(Program, ANewPlayersFirstGame) {
  const Outcome r = Darts("--replay " + Fixture("new_user.replay").string());
  ASSERT_EQ(r.status, 0) << r.err;
  // Through the menus, 301 to zero in two turns, the result, a restart, one dart, the menu.
  const char* expected[] = {"*** Play ***", "*** Practice ***", "***NextTurn***   121", "you got 1pts",
                            "*** Restart ***", "Triple 20", "*** Game Paused ***"};
  size_t at = 0;
  for (const char* line : expected) {
    at = r.out.find(std::string(line) + "\n", at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << r.out;
  }
  EXPECT_NE(r.dump.find("\"scene\": \"welcome\""), std::string::npos);
  EXPECT_NE(r.dump.find("\"winOrLose\": 0"), std::string::npos);
  size_t wins = 0;
  for (size_t p = r.dump.find("\"winAudio\""); p != std::string::npos; p = r.dump.find("\"winAudio\"", p + 1)) ++wins;
  EXPECT_EQ(wins, 1u);
}

TEST_F(Program, TheSameReplayGivesTheSameOutputAndDump) {
  const std::string args = "--seed 7 --fps 144 --replay " + Fixture("new_user.replay").string();
  const Outcome a = Darts(args, "a.txt"), b = Darts(args, "b.txt");
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.dump, b.dump);
  EXPECT_FALSE(a.out.empty());
}

TEST_F(Program, YesOnTheExitPromptEndsWithStatusZero) {
  const Outcome r = Darts("--quit-after 30 --replay " + Replay("0.5 back\n1.0 down 255 760\n1.05 up 255 760\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Exit\n");
  EXPECT_NE(r.dump.find("\"time\": 1.0"), std::string::npos) << r.dump;  // it ended then, not at 30 s
}

TEST_F(Program, TheSoundSettingOutlivesTheProcess) {
  ASSERT_EQ(Darts("--replay " + Replay("0.5 down 707 932\n0.55 up 707 932\n")).status, 0);
  const Outcome second = Darts("--quit-after 1");
  EXPECT_NE(second.dump.find("\"vol\": 1"), std::string::npos) << second.dump;
  EXPECT_EQ(second.dump.find("\"music\""), std::string::npos) << "no music with the sound off";
}

TEST_F(Program, BadInputIsRefusedClearly) {
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"--replay " + Replay("0.1 down 10 10\n0.2 fly 1 2\n"), "replay line 2: unknown event fly"},
      {"--replay " + Replay("0.5 down 10\n"), "replay line 1: down wants X Y"},
      {"--replay " + Replay("1 back\n0.5 back\n"), "replay line 2: events must come in time order"},
      {"--replay " + (dir / "missing.txt").string(), "cannot read the replay"},
      {"--size 10x", "--size wants WxH"},
      {"--fps 0", "--fps wants a whole number"},
      {"--wobble", "unknown option --wobble"},
  };
  for (const Case& c : cases) {
    const Outcome r = Darts(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args;
  }
}

}  // namespace
