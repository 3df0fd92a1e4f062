// The settings store never loses a value the player set: damaged files cost only their damaged
// lines, files it cannot read are left alone, a second writer keeps its changes, a symbolic link
// is written through, and a write interrupted by a kill leaves the old or the new contents.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include "engine/settings.h"
#include "scenes/scenes.h"
#include "tests/files.h"

namespace {

namespace fs = std::filesystem;

struct SettingsFile : ::testing::Test {
  fs::path dir;
  std::string path;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("darts-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::all);  // another user may read it (the permission case)
    path = (dir / "settings.txt").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  void WriteRaw(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  std::string Raw() { return test::Read(path); }
};

// The store as the game configures it.
struct Store : eng::SettingsStore {
  explicit Store(const std::string& path) : eng::SettingsStore(path) { SetDomains(game::SettingsDomains()); }
};

// Every line one that today's builds read: the header, then "i KEY INT" or "t KEY TEXT".
bool ReadableByTodaysBuilds(const std::string& file) {
  static const std::regex line(R"((i [A-Za-z0-9_]+ -?[0-9]{1,10})|(t [A-Za-z0-9_]+ ([^\\\r\n]|\\[\\nrt])*))");
  std::istringstream in(file);
  std::string l;
  if (!std::getline(in, l) || l != "darts-settings 1") return false;
  while (std::getline(in, l))
    if (!std::regex_match(l, line)) return false;
  return file.back() == '\n';
}

TEST_F(SettingsFile, AbsentKeysReadZeroAndEmpty) {
  Store s(path);
  EXPECT_EQ(s.GetInt("vol"), 0);
  EXPECT_EQ(s.GetText("p1"), "");
  s.SetText("p1", "Ann");
  EXPECT_EQ(s.GetInt("p1"), 0);  // a text read as an integer is absent
}

TEST_F(SettingsFile, AWriteByOneProcessIsReadByTheNext) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    eng::SettingsStore s(path);
    s.SetInt("vol", 1);
    s.SetText("p1", "Zoë\tA\\b\nc");  // every character that needs escaping
    s.SetText("p2", "");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  eng::SettingsStore s(path);
  EXPECT_EQ(s.GetInt("vol"), 1);
  EXPECT_EQ(s.GetText("p1"), "Zoë\tA\\b\nc");
  EXPECT_EQ(s.GetText("p2"), "");
  EXPECT_EQ(s.values().count("p2"), 1u);
  EXPECT_TRUE(ReadableByTodaysBuilds(Raw())) << Raw();
}

// Damage costs only the damaged lines: the good ones are read, the damaged ones are named once
// and dropped at the next write, and values outside their key's domain read as absent.
TEST_F(SettingsFile, DamageCostsOnlyTheDamagedLines) {
  struct Case {
    std::string bytes;
    int vol, winOrLose;
    std::string p1, message;
  };
  const Case cases[] = {
      {"darts-settings 1\r\ni vol 1\r\nt p1 Ann\r\ni winOrLose 4\r\n", 1, 4, "Ann", ""},  // an editor's line ends
      {"darts-settings 1\ni vol 1\nf gamma 2\nt p1 Ann\n", 1, 0, "Ann", "line 3 is damaged or of an unknown kind"},
      {"darts-settings 1\ni vol 1\nt p1", 1, 0, "", "line 3 is damaged"},                // cut short inside a line
      {"darts-settings 1\ni vol one\nt p1 Ann\n", 0, 0, "Ann", "line 2 is damaged"},      // not a number
      {"darts-settings 1\ni vol 99999999999\nt p1 Ann\n", 0, 0, "Ann", "line 2 is damaged"},  // out of range
      {"darts-settings 1\nt p1 a\\qb\ni vol 1\n", 1, 0, "", "line 2 is damaged"},           // a broken escape
      {"i vol 1\nt p1 Ann\n", 1, 0, "Ann", ""},                                          // no header line
      {"darts-settings 1\n\xff\xfe\x01\ni vol 1\n\n\nzz\n", 1, 0, "", "lines 2, 6 are damaged"},
      {"", 0, 0, "", ""},                                                                // an empty file
      // Outside the domains: no sound button would be drawn, no result screen exists for 9, and
      // the name label holds five characters.
      {"darts-settings 1\ni vol 2\ni winOrLose 9\nt p1 Abcdefghijklmnop\n", 0, 0, "Abcde", ""},
      {"darts-settings 1\ni vol -1\ni winOrLose -3\nt p1 Zoë🎯xyzw\nt vol 1\n", 0, 0, "Zoë🎯x", ""},
  };
  for (const Case& c : cases) {
    WriteRaw(c.bytes);
    ::testing::internal::CaptureStderr();
    {
      Store s(path);
      EXPECT_EQ(s.GetInt("vol"), c.vol) << c.bytes;
      EXPECT_EQ(s.GetInt("winOrLose"), c.winOrLose) << c.bytes;
      EXPECT_EQ(s.GetText("p1"), c.p1) << c.bytes;
      s.SetText("p2", "Bob");
      s.SetText("p2", "Bo");
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (c.message.empty()) {
      EXPECT_EQ(err, "") << c.bytes;
    } else {
      EXPECT_NE(err.find(c.message), std::string::npos) << c.bytes << "\n" << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "reported once: " << err;
    }
    // The next write kept every good line (outside a domain or not) and only those.
    const std::string after = Raw();
    EXPECT_TRUE(ReadableByTodaysBuilds(after)) << after;
    ::testing::internal::CaptureStderr();
    Store again(path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << after;
    EXPECT_EQ(again.GetInt("vol"), c.vol) << after;
    EXPECT_EQ(again.GetText("p1"), c.p1) << after;
    EXPECT_EQ(again.GetText("p2"), "Bo") << after;
    if (c.bytes.find("i vol 2") != std::string::npos) {
      EXPECT_NE(after.find("i vol 2\n"), std::string::npos) << after;
    }
  }
}

// Runs `body` in a child process as a user that is not root (root reads any file), and tells
// whether it returned true.
bool AsAnotherUser(const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file the store cannot read is never overwritten: the run keeps its values in memory and
// says so, and every failed write is reported once.
TEST_F(SettingsFile, AFileItCannotReadIsLeftAsItIs) {
  const std::string big = "darts-settings 1\ni vol 1\nt junk " + std::string(70000, 'x') + "\n";
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string why;
  };
  const std::string later = "darts-settings 9\ni vol 1\nz new 7\n";
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  const Case cases[] = {
      {"without read permission",
       [](const std::string& p) {
         std::ofstream(p) << "darts-settings 1\ni vol 1\nt p1 Ann\n";
         ::chmod(p.c_str(), 0200);
       },
       "Permission denied"},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }, "it is a directory"},
      {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0666); }, "not a regular file"},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
      {"larger than a settings file", [&](const std::string& p) { std::ofstream(p) << big; }, "larger than 65536 bytes"},
      {"a later format", [&](const std::string& p) { std::ofstream(p) << later; }, "another version"},
      {"someone else's file", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << png; },
       "not a settings file"},
  };
  for (const Case& c : cases) {
    fs::remove_all(path);
    fs::remove(path + ".lock");
    c.make(path);
    const std::string before = fs::is_regular_file(path) ? Raw() : "";
    const std::string errFile = (dir / "err.txt").string();
    const bool ok = AsAnotherUser([&] {
      // Standard error into a file the parent reads.
      const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      ::dup2(fd, 2);
      Store s(path);
      s.SetInt("vol", 0);
      s.SetText("p1", "Zed");
      s.SetText("p1", "Zoe");
      return s.GetInt("vol") == 0 && s.GetText("p1") == "Zoe";  // kept in memory for the run
    });
    EXPECT_TRUE(ok) << c.name;
    const std::string err = test::Read(errFile);
    EXPECT_NE(err.find("cannot read " + path + ": "), std::string::npos) << c.name << ": " << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << c.name << ": " << err;
    EXPECT_NE(err.find("leaves the file as it is"), std::string::npos) << c.name << ": " << err;
    const size_t writes = err.find("cannot write " + path);
    EXPECT_NE(writes, std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(writes, err.rfind("cannot write " + path)) << "once per cause: " << err;
    if (!fs::is_symlink(path) && fs::is_regular_file(path)) ::chmod(path.c_str(), 0600);
    if (!before.empty()) {
      EXPECT_EQ(Raw(), before) << c.name;
    }
    if (!fs::is_symlink(path) && !fs::is_regular_file(path)) {
      EXPECT_FALSE(fs::exists(path + ".lock")) << c.name << ": nothing is made beside a folder or a device";
    }
    EXPECT_EQ(fs::is_directory(path), std::string(c.name) == "a directory");
    EXPECT_FALSE(fs::exists(path + ".tmp")) << c.name;
  }
}

TEST_F(SettingsFile, AWriteKeepsWhatAnotherGameOrAnEditorChanged) {
  Store game(path);
  game.SetInt("vol", 1);
  // A second game sets the names, then an editor switches the sound back on and adds a key.
  Store(path).SetText("p1", "Ann");
  WriteRaw(Raw() + "i custom 7\r\n");
  game.SetInt("winOrLose", 3);
  Store after(path);
  EXPECT_EQ(after.GetText("p1"), "Ann");
  EXPECT_EQ(after.GetInt("vol"), 1);
  EXPECT_EQ(after.GetInt("custom"), 7);
  EXPECT_EQ(after.GetInt("winOrLose"), 3);
  EXPECT_EQ(game.GetText("p1"), "Ann") << "the writer sees the merged file";
}

TEST_F(SettingsFile, AValueEqualToWhatTheRunReadStillReachesAFileChangedSince) {
  WriteRaw("darts-settings 1\nt p1 Ann\n");
  Store game(path);
  Store(path).SetText("p1", "Zed");  // another game
  game.SetText("p1", "Ann");
  EXPECT_EQ(Store(path).GetText("p1"), "Ann");
  EXPECT_EQ(game.GetText("p1"), "Ann");
}

TEST_F(SettingsFile, AWriteWhoseLockCannotBeTakenIsRefusedAndTriedAgain) {
  // A path the system takes for the file and its temporary file, but not for the lock beside
  // it (PATH_MAX counts the ending zero); and a folder where the lock file would be.
  std::string longDir = dir.string();
  const size_t wanted = 4091 - std::string("/settings.txt").size();
  while (longDir.size() + 200 < wanted) longDir += "/" + std::string(199, 'd');
  longDir += "/" + std::string(wanted - longDir.size() - 1, 'e');
  const struct {
    const char* name;
    std::string file;
    std::function<void(const std::string&)> block, unblock;
  } cases[] = {
      {"a lock path too long", longDir + "/settings.txt", [](const std::string&) {}, nullptr},
      {"a folder in the lock's place", path, [](const std::string& f) { fs::create_directory(f + ".lock"); },
       [](const std::string& f) { fs::remove(f + ".lock"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.file.size(), c.file == path ? path.size() : 4091u);
    fs::create_directories(fs::path(c.file).parent_path());
    std::ofstream(c.file) << "darts-settings 1\ni vol 1\n";
    c.block(c.file);
    ::testing::internal::CaptureStderr();
    {
      Store s(c.file);
      s.SetText("p1", "Ann");
      s.SetText("p2", "Bob");
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("(its lock " + c.file + ".lock cannot be taken)"), std::string::npos) << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "said once: " << err;
      EXPECT_EQ(test::Read(c.file), "darts-settings 1\ni vol 1\n") << "nothing written unlocked";
      EXPECT_EQ(s.GetText("p1"), "Ann") << "kept for the run";
      if (!c.unblock) continue;
      c.unblock(c.file);
      s.SetInt("vol", 0);
    }
    EXPECT_EQ(test::Read(c.file), "darts-settings 1\nt p1 Ann\nt p2 Bob\ni vol 0\n") << "the next write brings them all";
  }
}

TEST_F(SettingsFile, TwoGamesWritingAtOnceKeepEachOthersKeys) {
  pid_t children[2];
  for (int k = 0; k < 2; ++k) {
    children[k] = ::fork();
    ASSERT_GE(children[k], 0);
    if (children[k] == 0) {
      eng::SettingsStore s(path);
      for (int i = 1; i <= 100; ++i) s.SetInt(k == 0 ? "a" : "b", i);
      ::_exit(0);
    }
  }
  for (pid_t c : children) ::waitpid(c, nullptr, 0);
  eng::SettingsStore s(path);
  EXPECT_EQ(s.GetInt("a"), 100);
  EXPECT_EQ(s.GetInt("b"), 100);
}

TEST_F(SettingsFile, ASymbolicLinkIsWrittenThroughToItsTarget) {
  fs::create_directories(dir / "real");
  const fs::path target = dir / "real" / "settings.txt";
  std::ofstream(target) << "darts-settings 1\nt p1 Ann\n";
  fs::create_symlink("real/settings.txt", path);  // relative, as people make them
  Store(path).SetInt("vol", 1);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(test::Read(target), "darts-settings 1\nt p1 Ann\ni vol 1\n");
  // A link to a file not yet made makes it.
  fs::remove(target);
  Store(path).SetInt("vol", 1);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(test::Read(target), "darts-settings 1\ni vol 1\n");
}

TEST_F(SettingsFile, AWriteThatFailsIsReportedOncePerCause) {
  const std::string missing = (dir / "no-such-folder" / "settings.txt").string();
  ::testing::internal::CaptureStderr();
  Store s(missing);
  s.SetInt("vol", 1);
  s.SetText("p1", "Ann");
  s.SetInt("vol", 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write " + missing + ": No such file or directory"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_EQ(s.GetText("p1"), "Ann");
  // Once the folder exists, the next write brings every value of the run.
  fs::create_directories(dir / "no-such-folder");
  s.SetInt("winOrLose", 4);
  Store after(missing);
  EXPECT_EQ(after.GetText("p1"), "Ann");
  EXPECT_EQ(after.GetInt("winOrLose"), 4);
}

// Kills during writes: every one leaves the old or the new contents, never a damaged file, and
// no temporary file once the next store has opened the file. DARTS_SETTINGS_KILLS sets the
// number of kills; `fuzz --kills N` kills the real program while it writes.
TEST_F(SettingsFile, AKillDuringWritesLeavesTheOldOrTheNewValue) {
  const char* env = std::getenv("DARTS_SETTINGS_KILLS");
  const int kills = env ? std::atoi(env) : 40;
  int killedMidWrite = 0;
  for (int round = 0; round < kills; ++round) {
    {
      eng::SettingsStore s(path);
      s.SetText("p1", "start");
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      eng::SettingsStore s(path);
      for (int i = 0;; ++i) {
        s.SetInt("n", i);
        s.SetText("p1", i % 2 ? "odd" : "even");
      }
    }
    ::usleep(useconds_t(500 + (round * 7919) % 20000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    killedMidWrite += fs::exists(path + ".tmp");
    ::testing::internal::CaptureStderr();
    eng::SettingsStore s(path);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(err.empty()) << err;
    const std::string p1 = s.GetText("p1");
    ASSERT_TRUE(p1 == "start" || p1 == "odd" || p1 == "even") << p1;
    // The next start removed a temporary file the kill left.
    for (auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      ASSERT_TRUE(name == "settings.txt" || name == "settings.txt.lock") << name;
      ASSERT_LT(fs::file_size(entry.path()), 100u) << name;
    }
  }
  std::printf("%d kills, %d of them with a temporary file left (removed by the next start): every file read whole\n",
              kills, killedMidWrite);
}

TEST(Settings, InMemoryWithoutAPath) {
  eng::SettingsStore s;
  s.SetInt("vol", 1);
  EXPECT_EQ(s.GetInt("vol"), 1);
}

}  // namespace

// The browser build's medium (the page's IndexedDB): the whole file goes through it, read as a
// file is, damage costing only its lines, and nothing reaches the file system.
TEST(Settings, AMediumHoldsTheWholeFileInsteadOfTheFileSystem) {
  static std::map<std::string, std::string> held;
  static int writes = 0;
  static bool refuse = false;
  held = {{"/persist/settings.txt", "darts-settings 1\ni vol 1\nnot a line\nt p1 Ann\n"}};
  eng::SettingsStore::SetMedium({
      [](const std::string& p, std::string* data) {
        auto it = held.find(p);
        if (it == held.end()) return false;
        *data = it->second;
        return true;
      },
      [](const std::string& p, const std::string& data, std::string* why) {
        if (refuse) return *why = "the quota is full", false;
        held[p] = data, ++writes;
        return true;
      },
  });
  {
    Store s("/persist/settings.txt");
    EXPECT_EQ(s.GetInt("vol"), 1);
    EXPECT_EQ(s.GetText("p1"), "Ann");
    s.SetText("p2", "Bea");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(held["/persist/settings.txt"], "darts-settings 1\nt p1 Ann\nt p2 Bea\ni vol 1\n") << "the damaged line went";
    EXPECT_TRUE(ReadableByTodaysBuilds(held["/persist/settings.txt"]));
    s.SetText("p2", "Bea");
    EXPECT_EQ(writes, 1) << "an unchanged value is not written again";
    refuse = true;
    s.SetInt("vol", 0);
    EXPECT_EQ(s.GetInt("vol"), 0) << "kept for the run when the medium refuses";
    refuse = false;
  }
  EXPECT_FALSE(fs::exists("/persist"));
  Store fresh("/persist/other.txt");
  EXPECT_EQ(fresh.GetInt("vol"), 0);
  fresh.SetInt("vol", 1);
  EXPECT_EQ(held["/persist/other.txt"], "darts-settings 1\ni vol 1\n");
  eng::SettingsStore::SetMedium({});
}
