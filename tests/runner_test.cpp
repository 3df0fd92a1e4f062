// The game as a program: the command line, replays, the log on standard output, the dump,
// exit statuses, and settings that outlive the process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/utf8.h"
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
    // The time limit turns a run that hangs into a failure instead of a stuck test.
    const std::string cmd = "timeout 60 " + std::string(DARTS_BINARY) + " --headless --settings " + (dir / settings).string() +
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
  EXPECT_NE(r.dump.find("\"text\": \"266\""), std::string::npos) << r.dump;
}

TEST_F(Program, MatchesPlayedInTheWindowReplayHeadlessToTheSameLogAndDump) {
  // {fixture, seconds it ran}: a two-player 301 that Ann wins, a 301 that the player wins
  // against the bot after one turn of the bot's, a Cricket game that the player wins against
  // the bot after two turns of the bot's.
  const std::pair<const char*, int> games[] = {{"windowed_pvp", 22}, {"windowed_pvb", 34}, {"windowed_cricvbot", 53}};
  for (auto [name, seconds] : games) {
    const std::string base = name;
    const Outcome r = Darts("--size 800x1280 --quit-after " + std::to_string(seconds) + " --replay " +
                            Fixture((base + ".replay").c_str()).string(),
                            base + ".settings");  // each a first run
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Read(Fixture((base + ".log").c_str()))) << name;
    EXPECT_EQ(r.dump, Read(Fixture((base + ".dump.json").c_str()))) << name;
  }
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

// The command line and the replay reader: every number finite and in range, every file a
// regular one of bounded size; a refusal says which input is wrong and why, with status 2.
TEST_F(Program, BadInputIsRefusedClearly) {
  ::mkfifo((dir / "fifo").c_str(), 0666);
  fs::create_directory(dir / "folder");
  fs::create_symlink("/dev/zero", dir / "zero");
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"--replay " + Replay("0.1 down 10 10\n0.2 fly 1 2\n"), "replay line 2: unknown event fly"},
      {"--replay " + Replay("0.5 down 10\n"), "replay line 1: down wants X Y"},
      {"--replay " + Replay("1 back\n0.5 back\n"), "replay line 2: events must come in time order"},
      {"--replay " + Replay("inf back\n"), "replay line 1: the time must be seconds since start, from 0 to 1000000"},
      {"--replay " + Replay("0.1 back\nnan back\n"), "replay line 2: the time must be seconds"},
      {"--replay " + Replay("1e300 quit\n"), "replay line 1: the time must be seconds"},
      {"--replay " + Replay("0x10 back\n"), "replay line 1: the time must be seconds"},
      {"--replay " + Replay("0.1 resize nan nan\n"), "replay line 1: resize wants W H, finite pixels"},
      {"--replay " + Replay("0.1 resize inf 800\n"), "replay line 1: resize wants W H, finite pixels"},
      {"--replay " + Replay("0.1 resize 1e39 800\n"), "replay line 1: resize wants W H, finite pixels"},
      {"--replay " + Replay("0.1 down nan 10\n"), "replay line 1: down wants X Y, finite pixels"},
      {"--replay " + Replay("0.1 move 10 1e30\n"), "replay line 1: move wants X Y, finite pixels"},
      {"--replay " + Replay("0.1 text a\\qb\n"), "replay line 1: text has a broken escape"},
      {"--replay " + Replay("0.1 text \\x4\n"), "replay line 1: text has a broken escape"},
      {"--replay " + (dir / "missing.txt").string(), "cannot read the replay " + (dir / "missing.txt").string() + ": there is no such file"},
      {"--replay " + (dir / "folder").string(), "cannot read the replay " + (dir / "folder").string() + ": it is a directory"},
      {"--replay " + (dir / "fifo").string(), ": it is not a regular file"},
      {"--replay /dev/zero", "cannot read the replay /dev/zero: it is not a regular file"},
      {"--replay " + (dir / "zero").string(), ": it is not a regular file"},
      {"--size 10x", "--size wants WxH"},
      {"--size 99999x99999", "--size wants WxH in pixels, 16 to 4096 a side"},
      {"--size 800x99999999999999999999", "--size wants WxH"},
      {"--fps 0", "--fps wants a whole number from 10 to 1000"},
      {"--fps 1", "--fps wants a whole number from 10 to 1000"},
      {"--fps 9", "--fps wants a whole number from 10 to 1000"},
      {"--fps 1001", "--fps wants a whole number from 10 to 1000"},
      {"--quit-after inf", "--quit-after wants seconds, from 0 to 1000000"},
      {"--quit-after nan", "--quit-after wants seconds"},
      {"--quit-after 1e7", "--quit-after wants seconds"},
      {"--quit-after -1", "--quit-after wants seconds"},
      {"--seed 99999999999999999999", "--seed wants a whole number"},
      {"--record /no/such/folder/rec.txt", "cannot write the recording /no/such/folder/rec.txt: No such file or directory"},
      {"--wobble", "unknown option --wobble"},
  };
  for (const Case& c : cases) {
    const Outcome r = Darts(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args;
  }
}

// Outputs that cannot be written fail the run (status 1) with the reason, once.
TEST_F(Program, AnOutputThatCannotBeWrittenFailsTheRun) {
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"--record /dev/full --quit-after 1 --replay " + Replay("0.1 down 10 10\n0.2 up 10 10\n"),
       "cannot write the recording /dev/full: No space left on device"},
      {"--quit-after 0.5 --dump /dev/full", "cannot write the dump to /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    const std::string cmd = "timeout 60 " + std::string(DARTS_BINARY) + " --headless --settings " +
                            (dir / "s.txt").string() + " " + c.args + " > /dev/null 2> " + (dir / "err.txt").string();
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << c.args;
    const std::string err = Read(dir / "err.txt");
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": " << err;
    EXPECT_EQ(err.find(c.message), err.rfind(c.message)) << "once: " << err;
  }
}

// A resize the game cannot draw is clamped to the largest canvas and said once; one that is
// not a number never reaches the game (the reader refuses it, above).
TEST_F(Program, ResizesBeyondTheLargestCanvasAreClamped) {
  const Outcome r = Darts("--replay " + Replay("0.1 resize 99999 99999\n0.2 resize 1e10 1e10\n0.3 resize 16384 16384\n"
                                               "0.4 resize 16 16\n0.5 resize 800 1280\n0.6 down 400 1000\n0.7 up 400 1000\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "a resize to 99999x99999 is outside the screens the game draws (1 to 4096 pixels a side); "
                   "the screen is 4096x4096\n");
  EXPECT_NE(r.dump.find("\"scene\": \"mainMenu\""), std::string::npos) << "the play button, at the new size";
}

// A stored name that is not UTF-8 is kept byte for byte in the file; the dump, which must stay
// valid JSON, shows each stray byte as U+FFFD.
TEST_F(Program, ADumpOfANameThatIsNotUtf8StaysValidJson) {
  std::ofstream(dir / "settings.txt", std::ios::binary) << "darts-settings 1\nt p1 A\xff\xc3\xa9\xc3\n";
  const Outcome r = Darts("--replay " + Replay("0.5 down 707 932\n0.55 up 707 932\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.dump.find("\"p1\": \"A\\ufffd\xc3\xa9\\ufffd\""), std::string::npos) << r.dump;
  for (size_t i = 0; i < r.dump.size();) {
    char32_t cp;
    const int n = eng::Utf8Sequence(std::string_view(r.dump).substr(i), &cp);
    ASSERT_GT(n, 0) << "a byte that is not UTF-8 at " << i;
    i += size_t(n);
  }
  EXPECT_EQ(Read(dir / "settings.txt"), "darts-settings 1\nt p1 A\xff\xc3\xa9\xc3\ni vol 1\n");
}

// Without a per-user folder the settings are kept in memory, with one line that says so; no
// file is made in the current folder.
TEST_F(Program, WithoutAUsablePerUserFolderTheSettingsStayInMemory) {
  const std::string tapSound = Replay("0.5 down 707 932\n0.55 up 707 932\n");
  const std::string aFile = (dir / "a-file").string();
  std::ofstream(aFile) << "x";
  const struct {
    std::string env;
    const char* why;  // nullptr: SDL's own reason
  } cases[] = {
      {"-u XDG_DATA_HOME -u HOME", "neither XDG_DATA_HOME nor HOME is set"},
      {"-u XDG_DATA_HOME HOME=home", "HOME is not an absolute path"},
      {"XDG_DATA_HOME=data HOME=/tmp", "XDG_DATA_HOME is not an absolute path"},
      {"-u XDG_DATA_HOME HOME=" + aFile, nullptr},  // absolute, but no folder can be made in it
  };
  const fs::path work = dir / "work";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    fs::remove_all(work);
    fs::create_directory(work);
    const std::string cmd = "cd " + work.string() + " && timeout 60 env " + c.env + " " + DARTS_BINARY +
                            " --headless --replay " + tapSound + " --dump ../dump.json > ../out.txt 2> ../err.txt";
    const int raw = std::system(cmd.c_str());
    const std::string err = Read(dir / "err.txt");
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err;
    EXPECT_EQ(err.find("settings: no per-user data folder ("), 0u) << err;
    if (c.why) {
      EXPECT_NE(err.find(std::string("(") + c.why + ")"), std::string::npos) << err;
    }
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_NE(Read(dir / "dump.json").find("\"vol\": 1"), std::string::npos) << "kept for the run";
    EXPECT_TRUE(fs::is_empty(work)) << "nothing in the current folder";
  }
}

// Settings paths the game cannot use: the run starts, plays, keeps what the player set in
// memory, says why, and leaves the path as it was.
TEST_F(Program, ASettingsPathItCannotUseIsLeftAloneAndTheGamePlays) {
  ::mkfifo((dir / "fifo").c_str(), 0666);
  fs::create_directory(dir / "folder");
  fs::create_symlink("/dev/zero", dir / "zero");
  // A valid settings file of 50 MB: it is refused whole by its size (a write of it would be a
  // 50 MB write and flush in a frame), so it keeps every value it holds.
  const std::string big = "darts-settings 1\nt p1 Ann\ni vol 0\nt note " + std::string(50 << 20, 'x') + "\n";
  std::ofstream(dir / "big", std::ios::binary) << big;
  const std::string tapSound = Replay("0.5 down 707 932\n0.55 up 707 932\n");
  const std::pair<const char*, const char*> cases[] = {
      {"fifo", "it is not a regular file"},
      {"folder", "it is a directory"},
      {"zero", "it is not a regular file"},
      {"/dev/zero", "it is not a regular file"},
      {"big", "it is larger than 65536 bytes"},
  };
  for (auto [name, why] : cases) {
    const Outcome r = Darts("--replay " + tapSound, name);
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_NE(r.err.find("settings: cannot read " + (dir / name).string() + ": " + why), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("settings: cannot write " + (dir / name).string()), std::string::npos) << r.err;
    EXPECT_NE(r.dump.find("\"vol\": 1"), std::string::npos) << name << ": the switch holds for the run";
    EXPECT_EQ(r.out, "*** Vol ***\n");
  }
  EXPECT_TRUE(Read(dir / "big") == big) << "the large file is left as it was";
  EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_EQ(fs::read_symlink(dir / "zero"), "/dev/zero");
}

// Values outside their key's domain read as absent: the sound switch is drawn (on), no result
// is shown, and a name is cut to what its label holds. The file keeps them until changed.
TEST_F(Program, SettingsOutsideTheirDomainsReadAsAbsent) {
  const std::string file = "darts-settings 1\ni vol 2\ni winOrLose 9\nt p1 Abcdefghijklmnop\n";
  std::ofstream(dir / "settings.txt") << file;
  const Outcome r = Darts("--quit-after 0.5");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.dump.find("\"settings\": { \"p1\": \"Abcde\" }"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find("\"style\": \"volBtn\""), std::string::npos) << "the sound button is drawn";
  EXPECT_EQ(Read(dir / "settings.txt"), file);
}

// A recording replays to the same run, and records itself again byte for byte: times and
// coordinates that six digits would round, and texts with every byte a line cannot hold.
TEST_F(Program, ARecordingReplaysToTheSameRunByteForByte) {
  const std::string replay =
      "0.1 down 707.123456 932.987654\n0.137 up 707.123456 932.987654\n"
      "0.5 down 400.5 1000.25\n0.51 move 400.0001 990.333333\n0.52 move 400.0001 900.1\n0.5333333 up 401 850\n"
      "1.1 resize 1080.5 2400\n1.2 resize 99999 99999\n"
      "1.3 text \\x00a\\\\b\\x0d\\x0a\\x09\xf0\x9f\x8e\xaf \n1.4 key backspace\n2 back\n2.01 back\n";
  const fs::path one = dir / "one.rec", two = dir / "two.rec";
  const Outcome a = Darts("--fps 144 --quit-after 4 --replay " + Replay(replay) + " --record " + one.string(), "a.txt");
  const Outcome b = Darts("--fps 144 --quit-after 4 --replay " + one.string() + " --record " + two.string(), "b.txt");
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.dump, b.dump);
  EXPECT_EQ(Read(one), Read(two));
  EXPECT_NE(Read(one).find(" text \\x00a\\\\b\\x0d\\x0a\\x09\xf0\x9f\x8e\xaf \n"), std::string::npos) << Read(one);
  EXPECT_NE(Read(one).find(" down 707.1235 932.9877\n"), std::string::npos) << Read(one);
}

}  // namespace
