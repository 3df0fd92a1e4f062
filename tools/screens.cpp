// screens: pictures of every screen of the game as a player sees them, at a given size,
// drawn offscreen from the real scenes.
//
//   build/native/tools/screens OUTDIR [WxH ...] [--names P1 P2] [--only NAME]
//     (default sizes 1080x2400 1536x2048; names "Ann" and "Bob"; every screen)
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/runner.h"
#include "engine/platform/system_font.h"
#include "scenes/art.h"
#include "scenes/board.h"
#include "scenes/paint.h"
#include "scenes/scenes.h"
#include "scenes/stage.h"
#include "scripts/controllers/crickScript.h"
#include "scripts/controllers/crickVbotScript.h"
#include "scripts/controllers/dartCallouts.h"
#include "scripts/controllers/matchStats.h"
#include "scripts/controllers/pVpScript.h"
#include "scripts/controllers/practiceGameScript.h"
#include "scripts/games.h"
#include "scripts/rules/cricketRules.h"
#include "scripts/rules/hitTable.h"
#include "tests/harness.h"

namespace {

using test::Ev;

struct Shot {
  std::string name;
  std::string scene;
  std::function<void(eng::Engine&, int w, int h)> play;  // after the scene's first frames
  std::optional<games::Mode> mode = {};  // the game's mode, when the shot needs another
};

// The flags a shot is taken under: those that play its scene's game (test::SetFlagsFor);
// outside the matches, those of the practice game.
void ChooseFor(const Shot& s) {
  if (!test::SetFlagsFor(s.scene, s.mode)) test::SetFlagsFor(games::All()[0].scene);
}

void Frames(eng::Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.Frame(1.0 / 60, {});
}
// A tap on the middle of a rectangle of the reference layout.
void Tap(eng::Engine& e, eng::Rect r) {
  const eng::Vec2 p = test::Pixels(e, layout::Centre(r));
  e.Frame(1.0 / 60, {Ev(eng::Event::Kind::Down, p.x, p.y), Ev(eng::Event::Kind::Up, p.x, p.y)});
  Frames(e, 2);
}
// Throws from a point given as a fraction of the screen.
void Throw(eng::Engine& e, float fx, float fy) {
  const float x = fx * float(e.screenWidth()), y = fy * float(e.screenHeight());
  e.Frame(1.0 / 60, {Ev(eng::Event::Kind::Down, x, y)});
  e.Frame(1.0 / 60, {Ev(eng::Event::Kind::Move, x, y - 30), Ev(eng::Event::Kind::Up, x, y - 30)});
  Frames(e, 40);
}

// Throws from the finger that holds a dart over the middle of a region, flicked up from there:
// with this game's aim the dart lands straight behind where it was held.
void ThrowAt(eng::Engine& e, const std::string& region, int frames) {
  const eng::Vec3 board = e.scene().Find("board")->position();
  const glm::vec2 onBoard = glm::vec2(board) + game::RegionCentre(region) * game::kBoardScale;
  const eng::Vec2 f = test::Aims::FingerFor(e, {onBoard, game::kPracticeHoldPlaneZ});
  e.Frame(1.0 / 60, {Ev(eng::Event::Kind::Down, f.x, f.y)});
  e.Frame(1.0 / 60, {Ev(eng::Event::Kind::Move, f.x, f.y - 24)});
  e.Frame(1.0 / 60, {Ev(eng::Event::Kind::Up, f.x, f.y - 24)});
  Frames(e, frames);
}

// A fingertip drawn where the finger touches (a point of the reference layout), to its size on
// a phone 69 mm wide: 16 mm across, its top 8 mm above the touch, the finger running off below.
void DrawFingertip(eng::Engine& e, eng::Vec2 touch) {
  const float mmPerPixel = 69.0f / float(e.screenWidth());
  const float mmPerRefX = mmPerPixel * float(e.screenWidth()) / 800, mmPerRefY = mmPerPixel * float(e.screenHeight()) / 1280;
  const eng::Rect r{touch.x - 8 / mmPerRefX, touch.y - 8 / mmPerRefY, 16 / mmPerRefX, 60 / mmPerRefY};
  game::AddScreenPanel(e.scene(), "fingertip", r, -40, [](eng::Vec2 scale) {
    (void)scale;
    art::Canvas c(160, 600);
    const art::Box b = c.bounds();
    c.Fill(art::Path().RoundRect(b, b.w * 0.5f, b.w * 0.5f, 0, 0),
           art::Paint::Vertical(0, art::Hex(0xe8b48f), b.h, art::Hex(0xc98e6c)));
    c.Fill(art::Path().RoundRect({b.w * 0.2f, b.h * 0.02f, b.w * 0.6f, b.w * 0.55f}, b.w * 0.28f),
           art::Paint(art::Alpha(art::Hex(0xffffff), 0.35f)));
    return c.Release();
  });
  Frames(e, 2);
}

// A half-played Cricket board: each side's marks on 20, 19, 18, 17, 16, 15 and the bull.
template <class C>
void SetMarks(eng::Engine& e, cricket::Marks side1, cricket::Marks side2) {
  C& c = *e.scene().FindComponent<C>();
  test::SetMarks(c, 1, side1);
  test::SetMarks(c, 2, side2);
  Frames(e, 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screens OUTDIR [WxH ...]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  std::vector<std::pair<int, int>> sizes;
  std::string name1 = "Ann", name2 = "Bob", only;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    int w = 0, h = 0;
    if (a == "--names" && i + 2 < argc) {
      name1 = argv[++i], name2 = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (std::sscanf(argv[i], "%dx%d", &w, &h) == 2) {
      sizes.push_back({w, h});
    }
  }
  if (sizes.empty()) sizes = {{1080, 2400}, {1536, 2048}};
  eng::UseSystemFonts();  // as the window draws names in scripts the game's font lacks

  std::vector<Shot> shots = {
      {"welcome", "welcome", nullptr},
      {"exit", "welcome", [](eng::Engine& e, int, int) { e.Frame(1.0 / 60, {Ev(eng::Event::Kind::Back)}), Frames(e, 2); }},
      {"mainMenu", "mainMenu", nullptr},
      {"getNames", "getNames",
       [](eng::Engine& e, int, int) {
         Tap(e, layout::getNames::kName1);
         if (eng::Settings().GetText("p1") == "Ann") e.Frame(1.0 / 60, {Ev(eng::Event::Kind::Text, 0, 0, "Zoë")});
         Frames(e, 3);
       }},
      {"selectGame", "selectGame", nullptr},
      {"loading", "selectGame", [](eng::Engine& e, int, int) { Tap(e, layout::selectGame::k301); }},
      {"practice", "practiceGame",
       [](eng::Engine& e, int, int) {
         Throw(e, 0.45f, 0.55f);
         Throw(e, 0.62f, 0.6f);
       }},
      {"coach", "practiceGame", nullptr},
      {"held", "practiceGame",
       [](eng::Engine& e, int, int) {
         const eng::Vec2 touch{400, 930};
         const eng::Vec2 p = test::Pixels(e, touch);
         e.Frame(1.0 / 60, {Ev(eng::Event::Kind::Down, p.x, p.y)});
         Frames(e, 2);
         DrawFingertip(e, touch);
       }},
      {"triple", "practiceGame", [](eng::Engine& e, int, int) { ThrowAt(e, "T20", 30); }},
      {"bust", "practiceGame",
       [](eng::Engine& e, int, int) {
         auto& c = *e.scene().FindComponent<practiceGameScript>();
         c.score = c.preScore = 40;
         ThrowAt(e, "T20", 30);
       }},
      // Darts landed in the treble 20, the single 3 and the bull: each shows what it scored.
      {"landed", "practiceGame",
       [](eng::Engine& e, int, int) {
         for (const char* region : {"T20", "3", "Inner Bull"}) ThrowAt(e, region, 30);
       }},
      {"checkout", "practiceGame",
       [](eng::Engine& e, int, int) {
         auto& c = *e.scene().FindComponent<practiceGameScript>();
         c.score = c.preScore = 170;
         Frames(e, 2);
       }},
      // A turn of 180, as the callouts hear of it (no darts drawn).
      {"celebrate", "practiceGame",
       [](eng::Engine& e, int, int) {
         for (int32_t dart = 1; dart <= 3; ++dart)
           dartCallouts::Resolved({.row = FindHitRow("T20"), .dartOfTurn = dart, .score = 301 - 60 * dart, .marks = {}});
         Frames(e, 20);
       }},
      {"paused", "practiceGame", [](eng::Engine& e, int, int) { Tap(e, layout::practice::kPauseButton); }},
      {"pvp", "pVp",
       [](eng::Engine& e, int, int) {
         Throw(e, 0.45f, 0.55f);
         Throw(e, 0.62f, 0.6f);
       }},
      {"pvp-player2", "pVp",
       [](eng::Engine& e, int, int) {
         for (float x : {0.3f, 0.5f, 0.7f}) Throw(e, x, 0.6f);
         Frames(e, 90);
         Throw(e, 0.5f, 0.62f);
       }},
      {"pvp-checkout", "pVp",
       [](eng::Engine& e, int, int) {
         for (float x : {0.3f, 0.5f, 0.7f}) Throw(e, x, 0.6f);
         Frames(e, 90);
         auto& c = *e.scene().FindComponent<pVpScript>();
         c.score2 = c.preScore2 = 100;
         Throw(e, 0.5f, 0.62f);
       }},
      {"pvb", "pVb",
       [](eng::Engine& e, int, int) {
         Throw(e, 0.45f, 0.55f);
       }},
      {"pvb-bot", "pVb",
       [](eng::Engine& e, int, int) {
         for (float x : {0.3f, 0.5f, 0.7f}) Throw(e, x, 0.6f);
         Frames(e, 60 * 7);  // the bot's first dart is in, its second turn announced
       }},
      {"pvb-bot-ready", "pVb",
       [](eng::Engine& e, int, int) {
         for (float x : {0.3f, 0.5f, 0.7f}) Throw(e, x, 0.6f);
         Frames(e, 60 * 5);  // the bot's first dart hangs, ready
       }},
      {"cricket", "cricket",
       [](eng::Engine& e, int, int) {
         SetMarks<crickScript>(e, {3, 3, 2, 1, 0, 0, 0}, {4, 1, 0, 2, 3, 0, 1});
         Throw(e, 0.5f, 0.62f);
       }},
      // Practice Cricket: the same scene, two sides without names.
      {"cricket-practice", "cricket",
       [](eng::Engine& e, int, int) {
         SetMarks<crickScript>(e, {3, 1, 2, 0, 0, 0, 0}, {2, 0, 0, 1, 0, 0, 0});
         Throw(e, 0.5f, 0.62f);
       },
       games::Mode::Practice},
      {"cricVbot", "cricVbot",
       [](eng::Engine& e, int, int) {
         SetMarks<crickVbotScript>(e, {3, 2, 0, 1, 0, 0, 0}, {3, 3, 1, 0, 0, 0, 0});
         Throw(e, 0.5f, 0.62f);
       }},
      {"cricVbot-bot", "cricVbot",
       [](eng::Engine& e, int, int) {
         SetMarks<crickVbotScript>(e, {3, 2, 0, 1, 0, 0, 0}, {3, 3, 1, 0, 0, 0, 0});
         for (float x : {0.3f, 0.5f, 0.7f}) Throw(e, x, 0.6f);
         Frames(e, 60 * 11);  // the bot's first dart is in, its second hangs ready
       }},
      {"win-1", "win", nullptr}, {"win-2", "win", nullptr}, {"win-3", "win", nullptr}, {"win-4", "win", nullptr},
  };
  // Every game is drawn: one with no shot of its own gets one, a dart thrown.
  for (const games::Game& g : games::All()) {
    bool shown = false;
    for (const Shot& s : shots) shown |= games::OfScene(s.scene) == &g;
    if (!shown) shots.push_back({g.scene, g.scene, [](eng::Engine& e, int, int) { Throw(e, 0.5f, 0.62f); }});
  }
  for (auto [w, h] : sizes)
    for (const Shot& s : shots) {
      const std::string& name = s.name;
      if (!only.empty() && name.rfind(only, 0) != 0) continue;
      ChooseFor(s);
      eng::Engine engine(w, h, "", 1);
      engine.logSink = [](std::string_view) {};
      engine.settings.SetText("p1", name1);
      engine.settings.SetText("p2", name2);
      if (name.rfind("win-", 0) == 0) {
        engine.settings.SetInt("winOrLose", name.back() - '0');
        // A game of 301 just played, as its figures show it on the card.
        stats::Game played{.cricket = false, .sides = name == "win-3" ? 1 : 2, .start = 301, .turns = {}};
        played.turns[0] = {{60, 20, 20}, {60, 60, 1}, {19, 5, 1}, {20, 20, 15}};
        played.turns[1] = {{20, 5, 1}, {60, 20, 5}, {3, 19, 20}};
        if (name == "win-2") std::swap(played.turns[0], played.turns[1]), played.turns[1].push_back({60, 0, 15});
        matchStats::Keep(played);
      }
      game::RegisterScenes(engine);
      engine.LoadSceneNow(s.scene);
      Frames(engine, 3);
      if (s.play) s.play(engine, w, h);
      const std::string file = (out / (name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string();
      if (!eng::OffscreenScreenshot(engine, file)) return 1;
      std::printf("%s\n", file.c_str());
    }
  return 0;
}
