// The settings store: values survive the process, damaged files never break the game, and a
// write interrupted by a kill leaves the old or the new contents.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/settings.h"

namespace {

struct SettingsFile : ::testing::Test {
  std::string path;
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() /
            ("darts-settings-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
    std::filesystem::remove(path);
  }
  void TearDown() override {
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".tmp");
  }
  void WriteRaw(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
};

TEST_F(SettingsFile, AbsentKeysReadZeroAndEmpty) {
  eng::SettingsStore s(path);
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
}

TEST_F(SettingsFile, DamagedOrForeignFilesReadEmptyAndAreReplaced) {
  const std::string cases[] = {
      "",                                     // empty file
      "\x89PNG\r\n\x1a\n\0\0\0",              // someone else's file
      "darts-settings 1\ni vol 1\nt p1",      // cut short inside a line
      "darts-settings 1\ni vol one\n",        // not a number
      "darts-settings 1\ni vol 99999999999\n",  // out of range
      "darts-settings 1\nt p1 a\\qb\n",      // a broken escape
      "darts-settings 9\ni vol 1\n",          // a format this build does not know
  };
  for (const std::string& bytes : cases) {
    WriteRaw(bytes);
    ::testing::internal::CaptureStderr();
    eng::SettingsStore s(path);
    EXPECT_EQ(s.GetInt("vol"), 0) << bytes;
    EXPECT_TRUE(s.values().empty()) << bytes;
    s.SetInt("vol", 0);
    s.SetInt("winOrLose", 3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("damaged"), std::string::npos) << bytes;
    EXPECT_EQ(err.find("damaged"), err.rfind("damaged")) << "reported once";
    EXPECT_EQ(eng::SettingsStore(path).GetInt("winOrLose"), 3) << "the next write replaced it";
  }
}

TEST_F(SettingsFile, AKillDuringWritesLeavesTheOldOrTheNewValue) {
  for (int round = 0; round < 12; ++round) {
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
    ::usleep(2000 + 1500 * round);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::testing::internal::CaptureStderr();
    eng::SettingsStore s(path);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.empty()) << err;
    const std::string p1 = s.GetText("p1");
    EXPECT_TRUE(p1 == "start" || p1 == "odd" || p1 == "even") << p1;
    std::filesystem::remove(path + ".tmp");
  }
}

TEST(Settings, InMemoryWithoutAPath) {
  eng::SettingsStore s;
  s.SetInt("vol", 1);
  EXPECT_EQ(s.GetInt("vol"), 1);
}

}  // namespace
