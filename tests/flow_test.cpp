// The scenes outside the matches and every way between them, played headless through the
// real GUI: taps at the buttons' reference rectangles (the screen is 800 x 1280, so pixels and
// reference units coincide), the back key, and the settings they carry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/text.h"
#include "scripts/controllers/getNamesScript.h"
#include "scripts/controllers/loadingAnimation.h"
#include "scripts/controllers/selectGameScript.h"
#include "scripts/controllers/welcomeScript.h"
#include "scripts/controllers/winScript.h"
#include "tests/harness.h"

namespace {

using test::Game;

using layout::welcome::kPlay, layout::welcome::kSound, layout::welcome::kRate, layout::welcome::kMoreGames;
using layout::mainMenu::kPractice, layout::mainMenu::kTwoPlayers, layout::mainMenu::kVsBot;
using layout::selectGame::k501, layout::selectGame::k301, layout::selectGame::kCricket;
using layout::getNames::kSubmit, layout::getNames::kName1, layout::getNames::kName2;
using layout::win::kRestart, layout::win::kMenu;

struct Flow : ::testing::Test {
  std::string settingsPath;
  std::unique_ptr<Game> g;
  void SetUp() override {
    settingsPath = (std::filesystem::temp_directory_path() /
                    ("darts-flow-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                       .string();
    std::filesystem::remove(settingsPath);
    test::SetFlags({});
    NewRun();
  }
  void TearDown() override {
    std::filesystem::remove(settingsPath);
    std::filesystem::remove(settingsPath + ".lock");
  }
  // A new run of the game (a new process, as far as the game can tell), on the welcome screen.
  void NewRun() {
    g.reset();
    g = std::make_unique<Game>(800, 1280, 60, settingsPath);
    g->Load("welcome");
    g->Frame();
  }
  // A tap on a button; its press is handled in the next frame's GUI pass, and a scene load
  // it asks for at that frame's end.
  void Press(eng::Rect r) {
    g->Press(r);
    g->Frame();
  }
  std::string Scene() { return g->engine.scene().name(); }
  int Setting(const char* k) { return g->engine.settings.GetInt(k); }
  bool Drew(const std::string& style) {
    for (auto& d : g->engine.gui.drawn())
      if (d.style == style) return true;
    return false;
  }
  int Sounds(const std::string& clip) {
    int n = 0;
    for (auto& s : g->engine.sounds()) n += s.clip == clip;
    return n;
  }
};

TEST_F(Flow, WelcomeToPracticeThroughTheLoadingSecond) {
  EXPECT_EQ(Scene(), "welcome");
  Press(kPlay);
  EXPECT_EQ(Scene(), "mainMenu");
  EXPECT_TRUE(g->Logged("*** Play ***"));
  Press(kPractice);
  EXPECT_EQ(Scene(), "selectGame");
  EXPECT_TRUE(mainMenuScript::isPractice && !mainMenuScript::isPvP && !mainMenuScript::isPvB);
  Press(k301);
  EXPECT_TRUE(selectGameScript::is301 && !selectGameScript::is501 && !selectGameScript::isCricket);
  EXPECT_TRUE(Drew("_LoadImg"));  // the overlay is drawn from the pass of the press
  g->Seconds(0.9);
  EXPECT_EQ(Scene(), "selectGame");
  g->Seconds(0.2);
  EXPECT_EQ(Scene(), "practiceGame");
}

TEST_F(Flow, ModeAndTypeChooseTheMatchScene) {
  // {mode button, type button, the scene loaded one second later}.
  struct Case {
    eng::Rect mode, type;
    bool viaNames;
    const char* scene;
  };
  const Case cases[] = {{kPractice, k501, false, "practiceGame"}, {kPractice, kCricket, false, "cricket"},
                        {kTwoPlayers, k301, true, "pVp"},        {kTwoPlayers, kCricket, true, "cricket"},
                        {kVsBot, k301, false, "pVb"},            {kVsBot, kCricket, false, "cricVbot"}};
  for (const Case& c : cases) {
    NewRun();
    Press(kPlay);
    Press(c.mode);
    EXPECT_EQ(Scene(), c.viaNames ? "getNames" : "selectGame");
    if (c.viaNames) Press(kSubmit);
    ASSERT_EQ(Scene(), "selectGame");
    Press(c.type);
    g->Seconds(1.1);
    EXPECT_EQ(Scene(), c.scene);
  }
}

TEST_F(Flow, QuickTapsDoNotFallThroughToTheNextScreen) {
  // Four quick taps on each mode button (a tap every 50 ms): the first takes, the others land
  // on the next screen in its first moments, where 501, 301 and Cricket stand where the mode
  // buttons stood, and choose nothing. A tap there a moment later does choose.
  struct Case {
    eng::Rect mode;
    const char* next;
  };
  for (const Case& c : {Case{kPractice, "selectGame"}, Case{kTwoPlayers, "getNames"}, Case{kVsBot, "selectGame"}}) {
    const eng::Rect mode = c.mode;
    test::SetFlags({});
    NewRun();
    Press(kPlay);
    g->Settle();
    const eng::Vec2 at = g->Pixels(layout::Centre(mode));
    for (int i = 0; i < 4; ++i) {
      g->Tap(at.x, at.y);
      g->Frames(2);
    }
    g->Seconds(1.5);
    EXPECT_EQ(Scene(), c.next);
    EXPECT_FALSE(selectGameScript::is501 || selectGameScript::is301 || selectGameScript::isCricket);
    if (Scene() == "selectGame") {
      g->Tap(at.x, at.y);
      g->Frame();
      EXPECT_TRUE(selectGameScript::is501 || selectGameScript::isCricket);
    }
  }
  // A touch that begins in a screen's first moments presses nothing however late it lifts; one
  // that begins after them presses.
  for (auto [begin, presses] : {std::pair{0.1, false}, std::pair{eng::Gui::kTapGuard + 0.02, true}}) {
    NewRun();
    Press(kPlay);
    ASSERT_EQ(Scene(), "mainMenu");
    while (g->engine.gui.screenAge() < begin) g->Frame();
    const eng::Vec2 at = g->Pixels(layout::Centre(kPractice));
    g->Down(at.x, at.y);
    g->Seconds(0.3);
    g->Up(at.x, at.y);
    g->Frames(2);
    EXPECT_EQ(Scene(), presses ? "selectGame" : "mainMenu") << "a touch from " << begin << " s";
  }
  // The run's first screen has no screen before it: a tap in its first frame presses.
  NewRun();
  ASSERT_EQ(Scene(), "welcome");
  ASSERT_LT(g->engine.gui.screenAge(), 0.05);
  {
    const eng::Vec2 at = g->Pixels(layout::Centre(kPlay));
    g->Tap(at.x, at.y);
    g->Frame();
    EXPECT_EQ(Scene(), "mainMenu") << "PLAY taken at once";
  }
  // A touch that begins on one screen and lifts on the next presses nothing there either.
  NewRun();
  Press(kPlay);
  g->Settle();
  const eng::Vec2 at = g->Pixels(layout::Centre(kPractice));
  g->Tap(at.x, at.y);
  g->Frame();
  ASSERT_EQ(Scene(), "selectGame");
  g->Seconds(0.5);
  g->Down(at.x, at.y);
  g->Load("mainMenu");
  g->Up(at.x, at.y);
  g->Frames(2);
  EXPECT_EQ(Scene(), "mainMenu");
}

TEST_F(Flow, BackKeysOnEveryScreen) {
  Press(kPlay);
  g->Back();
  g->Frame();
  EXPECT_EQ(Scene(), "welcome");
  Press(kPlay);
  Press(kTwoPlayers);
  ASSERT_EQ(Scene(), "getNames");
  g->Back();
  g->Frame();
  EXPECT_EQ(Scene(), "mainMenu");
  Press(kVsBot);
  ASSERT_EQ(Scene(), "selectGame");
  g->Back();
  g->Frame();
  EXPECT_EQ(Scene(), "mainMenu");
  // The back key during the loading second returns to the mode menu, and the match never loads.
  Press(kVsBot);
  Press(k501);
  g->Back();
  g->Frame();
  EXPECT_EQ(Scene(), "mainMenu");
  g->Seconds(1.5);
  EXPECT_EQ(Scene(), "mainMenu");
}

TEST_F(Flow, EveryEntryIntoTheSelectionResetsTheResult) {
  g->engine.settings.SetInt("winOrLose", 4);
  Press(kPlay);
  Press(kPractice);
  EXPECT_EQ(Setting("winOrLose"), 0);
  g->engine.settings.SetInt("winOrLose", 2);
  g->Back();  // leaving again without choosing
  g->Frame();
  Press(kPractice);
  EXPECT_EQ(Setting("winOrLose"), 0);
}

TEST_F(Flow, TheSoundSwitchFlipsAtOnceAndItsPictureNextFrame) {
  EXPECT_EQ(Sounds("music"), 1);  // a first run: sound on, the music starts
  EXPECT_TRUE(Drew("volBtn"));
  g->Settle();
  g->Tap(kSound.x + 60, kSound.y + 60);
  g->Frame();  // the pass of the press
  EXPECT_EQ(Setting("vol"), 1);
  EXPECT_TRUE(Drew("volBtn"));  // the picture follows with the next frame
  g->Frame();
  EXPECT_TRUE(Drew("muteBtn"));
  EXPECT_FALSE(Drew("volBtn"));
  // Sound off reaches the other screens and later runs: no music, no hit sound.
  NewRun();
  EXPECT_EQ(Sounds("music"), 0);
  EXPECT_TRUE(Drew("muteBtn"));
  Press(kPlay);
  EXPECT_EQ(Sounds("music"), 0);
  g->Back();
  g->Frame();
  Press(kSound);  // on again: the music starts at once
  EXPECT_EQ(Setting("vol"), 0);
  EXPECT_EQ(Sounds("music"), 1);
}

TEST_F(Flow, TheLinksOpenThroughTheEnginesOpener) {
  Press(kRate);
  Press(kMoreGames);
  ASSERT_EQ(g->engine.openedUrls().size(), 2u);
  EXPECT_EQ(g->engine.openedUrls()[0].rfind("market://", 0), 0u);
  EXPECT_EQ(g->engine.openedUrls()[1].rfind("https://", 0), 0u);
}

TEST_F(Flow, TheExitPrompt) {
  g->Back();
  g->Frame();
  EXPECT_TRUE(g->engine.scene().Find("ExitPopup")->active());
  EXPECT_FALSE(Drew("playBtn"));
  EXPECT_FALSE(Drew("volBtn"));
  g->Back();  // a second back key changes nothing
  g->Frame();
  EXPECT_TRUE(g->engine.scene().Find("ExitPopup")->active());
  auto* prompt = g->engine.scene().Find("ExitPopup")->Get<exitPrompt>();
  Press(prompt->noRect);
  EXPECT_FALSE(g->engine.scene().Find("ExitPopup")->active());
  EXPECT_TRUE(Drew("playBtn"));
  g->Back();
  g->Frame();
  Press(prompt->yesRect);
  EXPECT_TRUE(g->engine.quitRequested());
  EXPECT_TRUE(g->Logged("Exit"));
}

TEST_F(Flow, NamesAreKeptAsTypedAndBackDropsTheEdits) {
  Press(kPlay);
  Press(kTwoPlayers);
  auto* names = g->engine.scene().FindComponent<getNamesScript>();
  EXPECT_EQ(names->player1, "");  // a first run
  EXPECT_EQ(names->player2, "");
  auto type = [&](eng::Rect field, const std::string& text) {
    Press(field);  // focus
    eng::Event e;
    e.kind = eng::Event::Kind::Text;
    e.text = text;
    g->Frame({e});
    g->Frames(2);
  };
  type(kName1, "Zoë😀abcdef");  // a sixth character is refused, whatever its bytes
  type(kName2, "Ann");
  names = g->engine.scene().FindComponent<getNamesScript>();
  EXPECT_EQ(names->player1, "Zoë😀a");
  EXPECT_EQ(names->player2, "Ann");
  Press(kSubmit);
  EXPECT_EQ(Scene(), "selectGame");
  EXPECT_TRUE(g->Logged("Player 1 -> Zoë😀a"));
  EXPECT_TRUE(g->Logged("Player 2 -> Ann"));

  NewRun();  // a second run shows the names submitted in the first
  Press(kPlay);
  Press(kTwoPlayers);
  names = g->engine.scene().FindComponent<getNamesScript>();
  EXPECT_EQ(names->player1, "Zoë😀a");
  type(kName2, "xy");
  g->Back();
  g->Frame();
  EXPECT_EQ(g->engine.settings.GetText("p2"), "Ann");  // the edit is gone
}

TEST_F(Flow, TheResultScreenShowsEachOutcomeAndPlaysOnce) {
  g->engine.settings.SetText("p1", "Ann");
  struct Case {
    int outcome;
    const char* picture;
    const char* label;
    const char* sound;
  };
  const Case cases[] = {{1, "gameWin", nullptr, "winAudio"},  {2, "gameLose", nullptr, "loseAudio"},
                        {3, "gameOver", nullptr, "winAudio"}, {4, "playerWin", "Ann WIN", "winAudio"},
                        {5, "playerWin", " WIN", "winAudio"}, {9, nullptr, nullptr, nullptr}};
  for (const Case& c : cases) {
    g->engine.settings.SetInt("winOrLose", c.outcome);
    const size_t before = g->engine.sounds().size();
    g->Load("win");
    g->Frames(30);
    if (c.picture) {
      EXPECT_TRUE(Drew(c.picture)) << c.outcome;
    }
    bool label = false;
    for (auto& d : g->engine.gui.drawn())
      if (d.kind == "label") label = c.label && d.text == c.label;
    EXPECT_EQ(label, c.label != nullptr) << c.outcome;
    const auto& sounds = g->engine.sounds();
    ASSERT_EQ(sounds.size() - before, c.sound ? 1u : 0u) << c.outcome;
    if (c.sound) {
      EXPECT_EQ(sounds.back().clip, c.sound);
    }
  }
  g->engine.settings.SetInt("vol", 1);
  g->engine.settings.SetInt("winOrLose", 1);
  const size_t before = g->engine.sounds().size();
  g->Load("win");
  g->Frames(10);
  EXPECT_EQ(g->engine.sounds().size(), before);
  g->Back();
  g->Frame();
  EXPECT_TRUE(g->Logged("Exit"));
  EXPECT_EQ(Scene(), "win");
}

TEST_F(Flow, TheResultScreensButtons) {
  // Practice 301 restarts the practice game; practice Cricket the two-sided "cricket".
  test::SetFlags({.practice = true, .is301 = true});
  g->engine.settings.SetInt("winOrLose", 3);
  g->Load("win");
  g->Frame();
  Press(kRestart);
  EXPECT_EQ(Scene(), "practiceGame");
  EXPECT_EQ(Setting("winOrLose"), 0);
  EXPECT_TRUE(g->Logged("*** Restart ***"));

  test::SetFlags({.practice = true, .cricket = true});
  g->Load("win");
  g->Frame();
  Press(kRestart);
  EXPECT_EQ(Scene(), "cricket");

  g->Load("win");
  g->Frame();
  g->engine.settings.SetInt("winOrLose", 2);
  Press(kMenu);
  EXPECT_EQ(Scene(), "mainMenu");
  EXPECT_EQ(Setting("winOrLose"), 2);  // the menu button leaves the result as it is
}

TEST_F(Flow, TheLoadingTextGrowsItsDotsEveryThreeTenths) {
  Press(kPlay);
  Press(kPractice);
  // Fresh scene, so the timing starts at its first frame.
  g->Load("selectGame");
  auto* text = g->engine.scene().Find("loadingText")->Get<eng::UiText>();
  std::vector<std::string> seen;
  for (int step = 0; step < 7; ++step) {
    g->Frame();
    seen.push_back(text->text);
    g->Frames(17);  // 0.3 s at 60 fps, minus the frame above
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading....", "Loading",
                                            "Loading.", "Loading.."}));
}

}  // namespace
