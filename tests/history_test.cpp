// The history of finished games: its record (whole or refused whole, a size cap, beside the
// settings file and never in it), what the result screen says of it, and a real game that ends
// on the result screen and is kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/text.h"
#include "scripts/controllers/matchHistory.h"
#include "scripts/controllers/matchStats.h"
#include "scripts/controllers/practiceGameScript.h"
#include "tests/files.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

history::Game X01(const char* mode, int outcome, history::Side a, history::Side b = {}) {
  return {.cricket = false, .mode = mode, .outcome = outcome, .sides = std::string(mode) == "practice" ? 1 : 2, .side = {a, b}};
}

TEST(History, TheRecordReadsBackAsWrittenAndOneThatIsNotAWholeHistoryIsRefusedWhole) {
  const std::vector<history::Game> games = {
      X01("pvb", 1, {24, 301, 140, 41}, {27, 250, 100, 0}),
      {.cricket = true, .mode = "pvp", .outcome = 5, .sides = 2, .side = {{{21, 15, 6, 0}, {18, 21, 9, 0}}}},
      X01("practice", 3, {30, 501, 180, 32}),
  };
  const eng::Record::Fields fields = history::FieldsOf(games);
  ASSERT_EQ(history::GamesOf(fields), games);
  EXPECT_EQ(history::GamesOf(history::FieldsOf({})), std::vector<history::Game>{});
  // Each damage refuses the whole history.
  const auto with = [&](const char* name, const char* text) {
    eng::Record::Fields f = fields;
    if (text)
      f[name] = text;
    else
      f.erase(name);
    return f;
  };
  const eng::Record::Fields damaged[] = {
      with("g002", nullptr),                              // a game gone
      with("games", "4"),                                 // a count that does not match
      with("g001", "x01 pvx 1 2 24 301 140 41 27 250 100 0"),  // an unknown mode
      with("g001", "x01 pvb 1 2 -4 301 140 41 27 250 100 0"),  // a negative count
      with("g001", "x01 pvb 1 2 24 301 140"),              // a side cut short
      with("g003", "x01 practice 7 1 30 501 180 32"),      // no such outcome
      with("vol", "1"),                                   // a field of another kind
  };
  for (const auto& f : damaged) EXPECT_FALSE(history::GamesOf(f));
  // More games than a history keeps is no history either.
  EXPECT_FALSE(history::GamesOf(history::FieldsOf(std::vector<history::Game>(history::kMostGames + 1, games[0]))));
}

TEST(History, SaysTheBestAverageOfAPersonAndTheMatchesWon) {
  const history::Summary s = history::Summarise({
      X01("pvb", 1, {24, 301, 140, 41}, {9, 300, 180, 0}),  // the bot's 100.0 is not a person's
      X01("pvp", 5, {30, 250, 100, 0}, {27, 301, 121, 61}),
      X01("practice", 3, {18, 301, 180, 40}),               // a game, not a match
      {.cricket = true, .mode = "pvb", .outcome = 2, .sides = 2},
  });
  ASSERT_TRUE(s.bestAverage);
  EXPECT_NEAR(*s.bestAverage, 3.0 * 301 / 18, 1e-9);
  EXPECT_EQ(s.won, 1);
  EXPECT_EQ(s.matches, 3);
  EXPECT_EQ(s.games, 4);
  EXPECT_FALSE(history::Summarise({}).bestAverage);
}

struct HistoryFile : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("darts-history-" + std::to_string(::getpid()));
  std::string path = (dir / "settings.history").string();
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(HistoryFile, KeepsTheLastHundredGamesAtomically) {
  for (int i = 1; i <= 105; ++i) history::Append(path, X01("practice", 3, {i, 301, 60, 1}));
  const std::vector<history::Game> kept = history::Load(path);
  ASSERT_EQ(kept.size(), history::kMostGames);
  EXPECT_EQ(kept.front().side[0].darts, 6);  // the first five are gone
  EXPECT_EQ(kept.back().side[0].darts, 105);
  EXPECT_LE(fs::file_size(path), history::kMaxBytes);
}

TEST_F(HistoryFile, ADamagedRecordIsRefusedWholeAndTheNextGameReplacesIt) {
  history::Append(path, X01("pvb", 1, {3, 60, 60, 0}, {3, 60, 60, 0}));
  std::string bytes = test::Read(path);
  bytes[bytes.size() - 3] = '9';  // one changed byte
  std::ofstream(path) << bytes;
  EXPECT_TRUE(history::Load(path).empty());
  const auto now = history::Append(path, X01("pvp", 4, {9, 301, 180, 121}, {9, 200, 100, 0}));
  EXPECT_EQ(now.size(), 1u);
  EXPECT_EQ(history::Load(path), now);
}

TEST_F(HistoryFile, ARecordThatCannotBeReadIsLeftAsItIs) {
  fs::create_directories(path);  // a folder where the record would be
  const auto now = history::Append(path, X01("practice", 3, {9, 301, 180, 121}));
  EXPECT_EQ(now.size(), 1u);
  EXPECT_TRUE(fs::is_directory(path));
}

// A practice game played to zero ends on the result screen, which keeps it beside the settings
// file (not in it) and shows its figures and the history.
TEST_F(HistoryFile, AFinishedGameIsKeptBesideTheSettingsAndShown) {
  const std::string settings = (dir / "settings.txt").string();
  test::SetFlags({.practice = true, .is301 = true});
  test::Aims aims = test::Aims::MeasureScene("practiceGame", {.practice = true, .is301 = true});
  ASSERT_TRUE(aims.ok());
  test::Game g(800, 1280, 60, settings);
  g.engine.keepRecords = true;  // as a windowed run that neither replays nor records
  g.Load("practiceGame");
  g.Frame();
  test::PlayerDarts<practiceGameScript> player{g, aims};
  for (const char* region : {"T20", "T20", "T20"}) player.ThrowAt(region, float(practiceGameScript::turn - 1) * 5);
  g.Until([] { return practiceGameScript::turn == 0; }, 2);
  for (const char* region : {"T20", "T20", "1"}) player.ThrowAt(region, float(practiceGameScript::turn - 1) * 5);
  g.Frames(3);
  ASSERT_EQ(g.engine.scene().name(), "win");
  g.Frames(2);
  const auto kept = history::Load((dir / "settings.history").string());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].mode, "practice");
  EXPECT_EQ(kept[0].outcome, 3);
  EXPECT_EQ(kept[0].side[0], (history::Side{6, 301, 180, 121}));
  EXPECT_EQ(test::Read(settings).find("history"), std::string::npos);
  const auto text = [&](const char* name) { return g.Find(name)->Get<eng::UiText>()->text; };
  EXPECT_EQ(text("figureRow2"), "3-DART AVERAGE");
  EXPECT_EQ(text("side1Figure2"), "150.5");
  EXPECT_EQ(text("side1Figure5"), "121");  // the checkout
  EXPECT_EQ(text("historyValue2"), "150.5");
  // A second visit of the screen keeps nothing twice.
  g.Load("win");
  g.Frames(2);
  EXPECT_EQ(history::Load((dir / "settings.history").string()).size(), 1u);
}

}  // namespace
