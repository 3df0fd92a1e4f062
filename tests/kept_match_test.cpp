// A match kept across a discarded page or a closed window: its state written after each dart
// to a record of its own beside the settings file, brought back paused at the next start, and
// forgotten when the match ends; and the record's own discipline (engine/record.h).
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/record.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/crickVbotScript.h"
#include "scripts/controllers/matchStats.h"
#include "scripts/controllers/pVpScript.h"
#include "scripts/match/keptMatch.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

std::string TempPath(const std::string& what) {
  const fs::path p = fs::temp_directory_path() /
                     ("darts-kept-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + what);
  fs::remove(p);
  return p.string();
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- The record ----

TEST(Record, ReadsBackWhatWasWrittenAndForgets) {
  const std::string path = TempPath("record");
  eng::Record r(path, "match");
  EXPECT_FALSE(r.Read());
  const eng::Record::Fields fields{{"scene", "pVp"}, {"p1", "Zoë\\\n😀"}, {"empty", ""}};
  ASSERT_TRUE(r.Write(fields));
  EXPECT_EQ(r.Read(), fields);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  r.Forget();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(r.Read());
}

TEST(Record, ADamagedRecordOrAnotherKindIsRefusedWholeAndTheNextWriteReplacesIt) {
  const std::string path = TempPath("record");
  eng::Record r(path, "match");
  ASSERT_TRUE(r.Write({{"score1", "301"}, {"score2", "255"}}));
  const std::string whole = Slurp(path);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string changed = whole;
  changed[changed.size() - 3] = '9';  // one digit of a score
  const Case cases[] = {
      {"a byte changed", changed},
      {"cut short", whole.substr(0, whole.size() - 4)},
      {"cut at a line's end", whole.substr(0, whole.find('\n', whole.find('\n') + 1) + 1)},
      {"another kind", eng::Record(path, "history").Serialize({{"score1", "301"}})},
      {"not a record", "vol 1\n"},
      {"too large", std::string(eng::Record::kMaxBytes + 1, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_FALSE(r.Read());
    ASSERT_TRUE(r.Write({{"score1", "100"}}));
    EXPECT_EQ(r.Read(), (eng::Record::Fields{{"score1", "100"}}));
  }
}

TEST(Record, APathThatIsNotAFileIsNeverWritten) {
  const std::string path = TempPath("folder");
  fs::create_directory(path);
  eng::Record r(path, "match");
  EXPECT_FALSE(r.Read());
  EXPECT_FALSE(r.Write({{"a", "b"}}));
  r.Forget();
  EXPECT_TRUE(fs::is_directory(path));
  fs::remove(path);
}

TEST(Record, KeptBesideTheSettingsOnlyWhereTheRunKeepsRecords) {
  eng::Engine e(800, 1280, "/some/folder/settings.txt", 1);
  EXPECT_EQ(e.RecordPath("match"), "");  // headless runs, replays and recordings keep none
  e.keepRecords = true;
  EXPECT_EQ(e.RecordPath("match"), "/some/folder/settings.match");
  eng::Engine inMemory(800, 1280, "", 1);
  inMemory.keepRecords = true;
  EXPECT_EQ(inMemory.RecordPath("match"), "");
}

// ---- The match ----

// A run that keeps records, with its settings (and so its match) in a file of the test's own.
struct Start {
  std::unique_ptr<test::Game> g;
  std::string opened;
  explicit Start(const std::string& settings) {
    test::SetFlags({});
    g = std::make_unique<test::Game>(800, 1280, 60, settings);
    g->engine.keepRecords = true;
    opened = keptMatch::Opening(g->engine, "welcome");
    g->Load(opened);
    g->Frame();
  }
  std::string Record() const { return g->engine.RecordPath("match"); }
};

// A match's tests, each with a settings file (and so a match record) of its own.
template <class C>
struct KeptMatchTest : test::MatchTest<C, ::testing::Test> {
  std::string settings;
  void SetUp() override {
    ASSERT_TRUE(this->aims.ok());
    settings = TempPath("settings");
  }
  void TearDown() override {
    fs::remove(settings);
    fs::remove(fs::path(settings).replace_extension(".match"));
  }
};

struct KeptPvP : KeptMatchTest<pVpScript> {
  static void SetUpTestSuite() { SetUpMatch("pVp", {.pvp = true, .is501 = true}); }
  // A first run: names entered, into the 501 match, player 1's three darts and player 2's first.
  Start PlayInto() {
    Start run(settings);
    EXPECT_EQ(run.opened, "welcome");
    run.g->engine.settings.SetText("p1", "山田");
    run.g->engine.settings.SetText("p2", "José");
    test::SetFlags({.pvp = true, .is501 = true});
    run.g->Load("pVp");
    run.g->Frame();
    g = std::move(run.g);
    ThrowAt("T20", -6);
    ThrowAt("20", 0);
    ThrowAt("1", 6);
    g->Until([] { return GameController::p2Active; }, 3);
    ThrowAt("19");
    run.g = std::move(g);
    return run;
  }
};

TEST_F(KeptPvP, TheNextStartOpensTheMatchPausedAtItsScoresTurnAndDarts) {
  Start first = PlayInto();
  pVpScript& before = first.g->Get<pVpScript>();
  const int32_t score1 = before.score1, score2 = before.score2;
  ASSERT_LT(score1, 501);
  ASSERT_LT(score2, 501);
  const eng::Vec3 dart = first.g->Find("dartClone1")->position();
  ASSERT_TRUE(fs::exists(first.Record()));
  first.g.reset();  // the window closes

  Start next(settings);
  EXPECT_EQ(next.opened, "pVp");
  g = std::move(next.g);
  g->Frame();
  EXPECT_EQ(c().score1, score1);
  EXPECT_EQ(c().score2, score2);
  EXPECT_TRUE(GameController::p2Active);
  EXPECT_EQ(pVpScript::turn, 1);
  EXPECT_EQ(g->engine.settings.GetText("p1"), "山田");
  ASSERT_NE(g->Find("dartClone1"), nullptr);
  EXPECT_LT(glm::distance(g->Find("dartClone1")->position(), dart), 1e-4f);
  // Paused with time stopped, the overlay shown.
  EXPECT_TRUE(c().PausePopUp->active());
  EXPECT_EQ(g->engine.clock.timeScale, 0);
  g->Seconds(2);
  EXPECT_EQ(c().p2Score->text, std::to_string(score2));

  // Resumed, the match goes on: player 2's two darts left, then the board is handed back.
  g->Press(layout::pause::kResume);
  g->Frame();  // the overlay's buttons drawn in the pass of the resume no longer take touches
  ThrowAt("5", -5);
  ThrowAt("5", 5);
  EXPECT_TRUE(g->Until([] { return GameController::p1Active; }, 3));
  EXPECT_LT(c().score2, score2);
  // The figures went on from the darts kept: player 2's turn is one turn of three darts.
  const stats::X01 p1 = matchStats::Last().X01Of(1), p2 = matchStats::Last().X01Of(2);
  EXPECT_EQ(p1.darts, 3);
  EXPECT_EQ(p1.left, score1);
  EXPECT_EQ(p2.darts, 3);
  EXPECT_EQ(p2.left, c().score2);
  EXPECT_EQ(p2.highestTurn, 501 - c().score2);
}

TEST_F(KeptPvP, RestartMenuAndAFinishForgetTheMatch) {
  struct Case {
    const char* what;
    std::function<void(KeptPvP&)> end;
  };
  const Case cases[] = {
      {"restart", [](KeptPvP& t) { t.g->Back(), t.g->Press(layout::pause::kRestart), t.g->Frame(); }},
      {"menu", [](KeptPvP& t) { t.g->Back(), t.g->Press(layout::pause::kMenu), t.g->Frame(); }},
      {"a finish", [](KeptPvP& t) {
         t.c().score2 = 19;
         t.ThrowAt("19");
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Start run = PlayInto();
    ASSERT_TRUE(fs::exists(run.Record()));
    g = std::move(run.g);
    k.end(*this);
    EXPECT_FALSE(fs::exists(fs::path(settings).replace_extension(".match")));
    g.reset();
    EXPECT_EQ(Start(settings).opened, "welcome");
  }
}

TEST_F(KeptPvP, AMatchKeptOverADayAgoOrDamagedIsLetGo) {
  for (const char* what : {"old", "damaged"}) {
    SCOPED_TRACE(what);
    Start run = PlayInto();
    const std::string path = run.Record();
    run.g.reset();
    eng::Record r(path, "match");
    eng::Record::Fields f = *r.Read();
    if (std::string(what) == "old") {
      f["saved"] = std::to_string(std::time(nullptr) - 25 * 3600);
      r.Write(f);
    } else {
      std::ofstream(path, std::ios::binary | std::ios::app) << "x";
    }
    EXPECT_EQ(Start(settings).opened, "welcome");
  }
}

struct KeptCricVbot : KeptMatchTest<crickVbotScript> {
  static void SetUpTestSuite() { SetUpMatch("cricVbot", {.pvb = true, .cricket = true}); }
};

TEST_F(KeptCricVbot, TheBotsTurnGoesOnFromItsLastDartAfterTheStart) {
  Start first(settings);
  test::SetFlags({.pvb = true, .cricket = true});
  first.g->Load("cricVbot");
  first.g->Frame();
  g = std::move(first.g);
  player().Turn({"20", "19", "18"}, 6);
  ASSERT_TRUE(GameController::p2Active);
  // The bot's first dart is resolved (it lands 4.5 s into its turn).
  g->Seconds(5.5);
  ASSERT_EQ(c().b, 1);
  const std::string path = g->engine.RecordPath("match");
  ASSERT_TRUE(fs::exists(path));
  const eng::Record::Fields kept = *eng::Record(path, "match").Read();
  g.reset();

  Start next(settings);
  ASSERT_EQ(next.opened, "cricVbot");
  g = std::move(next.g);
  g->Frame();
  EXPECT_TRUE(GameController::p2Active);
  EXPECT_EQ(std::to_string(c().p1_20), kept.at("p1_20"));
  g->Press(layout::pause::kResume);
  // Its second and third darts, then the board back to the player.
  EXPECT_TRUE(g->Until([] { return GameController::p1Active; }, 15));
  EXPECT_EQ(g->Count("Ready to hit"), 2);
  EXPECT_EQ(g->Count("***NextTurn***"), 1);
  EXPECT_EQ(crickVbotScript::turn, 0);
}

}  // namespace

namespace {

TEST_F(KeptPvP, AKeptMatchWithValuesNoGameCanHoldIsLetGoAndAStrayDartLeftOut) {
  struct Case {
    const char* what;
    const char* field;
    const char* value;
  };
  const Case cases[] = {
      {"a turn of seven darts", "turn", "7"},
      {"a negative score", "score1", "-40"},
      {"a flag of two", "flag", "2"},
      {"not a number", "score2", "lots"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Start run = PlayInto();
    const std::string path = run.Record();
    run.g.reset();
    eng::Record r(path, "match");
    eng::Record::Fields f = *r.Read();
    f[k.field] = k.value;
    f["dart2"] = "nan 0 0 1 0 0 0";
    ASSERT_TRUE(r.Write(f));
    Start next(settings);
    EXPECT_EQ(next.g->engine.scene().name(), "welcome");
    EXPECT_FALSE(fs::exists(path));
  }
  // A dart out of the scene is left out; the rest comes back.
  Start run = PlayInto();
  const std::string path = run.Record();
  const int32_t score2 = run.g->Get<pVpScript>().score2;
  run.g.reset();
  eng::Record r(path, "match");
  eng::Record::Fields f = *r.Read();
  f["dart1"] = "1e30 0 0 1 0 0 0";
  ASSERT_TRUE(r.Write(f));
  Start next(settings);
  g = std::move(next.g);
  EXPECT_EQ(c().score2, score2);
  EXPECT_EQ(g->Find("dartClone1"), nullptr);
}

}  // namespace
