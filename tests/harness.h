// The test kit, shared by the tests, the tools and the benchmarks: a headless game with the
// real scenes and the real Bullet world, input given as the OS would give it (pixels from the
// top left), the log collected; the mode flags as the menus leave them; taps on the reference
// layout; and release points found by throwing in the real scene.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "scenes/board.h"
#include "scenes/scenes.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/mainMenuScript.h"
#include "scripts/controllers/selectGameScript.h"
#include "scripts/games.h"
#include "scripts/layout.h"
#include "scripts/match/dartThrow.h"
#include "scripts/rules/cricketRules.h"
#include "scripts/rules/hitTable.h"

namespace test {

// ---- Mode set-up: the flags as the mode menu and the game selection leave them ----

struct Mode {
  bool practice = false, pvp = false, pvb = false;
  bool is301 = false, is501 = false, cricket = false;
};

// As the buttons would set them (scripts/games.h): nothing chosen, then the mode, then the type.
inline void SetFlags(Mode m) {
  games::ChooseNothing();
  if (m.practice) games::Choose(games::Mode::Practice);
  if (m.pvp) games::Choose(games::Mode::PvP);
  if (m.pvb) games::Choose(games::Mode::PvB);
  if (m.is301) games::Choose(*games::FindType("301"));
  if (m.is501) games::Choose(*games::FindType("501"));
  if (m.cricket) games::Choose(*games::FindType("Cricket"));
}
// A mode and a type of the games table, for any game.
inline void SetFlags(games::Mode mode, const games::Type& type) {
  games::ChooseNothing();
  games::Choose(mode);
  games::Choose(type);
}
// The flags that play a scene's game (scripts/games.h): `mode` if given, else the game's last
// mode (two players rather than practice), and the last type of its kind (301 rather than 501).
// Null, and nothing chosen, when the scene is no game's.
inline const games::Game* SetFlagsFor(std::string_view scene, std::optional<games::Mode> mode = {}) {
  games::ChooseNothing();
  const games::Game* g = games::OfScene(scene);
  if (!g) return nullptr;
  for (games::Mode m : games::kModes)
    if (g->modes.Has(m)) games::Choose(m);
  if (mode) games::Choose(*mode);
  for (const games::Type& t : games::Types())
    if (t.kind == g->kind) games::Choose(t);
  return g;
}

// ---- Events ----

inline eng::Event Ev(eng::Event::Kind k, float x = 0, float y = 0, std::string text = {}) {
  eng::Event e;
  e.kind = k;
  e.x = x;
  e.y = y;
  e.text = std::move(text);
  return e;
}

// A point of the reference layout in the engine's screen pixels, from the top left.
inline eng::Vec2 Pixels(const eng::Engine& e, eng::Vec2 ref) {
  return {ref.x * float(e.screenWidth()) / layout::kWidth, ref.y * float(e.screenHeight()) / layout::kHeight};
}

// ---- The game ----
//
// One Game at a time: the engine it holds is the process's current one while it lives.

class Game {
 public:
  explicit Game(int w = 800, int h = 1280, int fps = 60, std::string settingsPath = "", uint64_t seed = 1)
      : engine(w, h, std::move(settingsPath), seed), dt(1.0 / fps) {
    game::RegisterScenes(engine);
    engine.logSink = [this](std::string_view line) {
      log.emplace_back(line);
      if (echo) std::printf("%.*s\n", int(line.size()), line.data());
    };
  }

  void Load(const std::string& scene) { engine.LoadSceneNow(scene); }
  eng::Scene& scene() { return engine.scene(); }
  template <class C>
  C& Get() {
    return *engine.scene().FindComponent<C>();
  }
  eng::Object* Find(const std::string& name) { return engine.scene().Find(name); }

  void Frame(std::vector<eng::Event> events = {}) {
    for (auto& e : events) e.time = now();
    engine.Frame(dt, events);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(double s) { Frames(int(s / dt + 0.5)); }
  // Frames until `done` holds (checked before each frame) or `limit` seconds have passed;
  // whether it came to hold.
  bool Until(const std::function<bool()>& done, double limit = 5) {
    for (int i = 0; i < int(limit / dt + 0.5); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  double now() const { return engine.clock.realTime; }
  double gameTime() const { return engine.clock.gameTime(); }

  void Down(float x, float y) { Frame({Ev(eng::Event::Kind::Down, x, y)}); }
  void Move(float x, float y) { Frame({Ev(eng::Event::Kind::Move, x, y)}); }
  void Up(float x, float y) { Frame({Ev(eng::Event::Kind::Up, x, y)}); }
  // A tap: down and up in one frame, without movement.
  void Tap(float x, float y) { Frame({Ev(eng::Event::Kind::Down, x, y), Ev(eng::Event::Kind::Up, x, y)}); }
  // Picks up a dart at (x, y), holds it one frame, and flicks it up the screen by `flick`
  // pixels in the release frame: the dart is thrown from where it was held.
  void Throw(float x, float y, float flick = 40) {
    Down(x, y);
    Frame({Ev(eng::Event::Kind::Move, x, y - flick), Ev(eng::Event::Kind::Up, x, y - flick)});
  }
  void Throw(eng::Vec2 finger, float flick = 40) { Throw(finger.x, finger.y, flick); }
  // Plays timed events (seconds from now), each in the first frame at or after its time and
  // keeping its own time, as a replay delivers them; or (`frameTimes`) stamped with that
  // frame's time, as the window stamps what the OS gave it since the last frame.
  void Play(std::vector<eng::Event> events, bool frameTimes = false) {
    const double start = now();
    for (auto& e : events) e.time += start;
    for (size_t i = 0; i < events.size();) {
      std::vector<eng::Event> frame;
      while (i < events.size() && events[i].time <= now() + 1e-9) frame.push_back(events[i++]);
      if (frameTimes)
        for (auto& e : frame) e.time = now();
      engine.Frame(dt, frame);
    }
  }
  void Back() { Frame({Ev(eng::Event::Kind::Back)}); }
  void Type(const std::string& text) { Frame({Ev(eng::Event::Kind::Text, 0, 0, text)}); }

  // A point of the reference layout in this screen's pixels, from the top left.
  eng::Vec2 Pixels(eng::Vec2 ref) const { return test::Pixels(engine, ref); }
  // Frames until the screen's buttons take taps (eng::Gui::kTapGuard after it appeared).
  void Settle() {
    while (engine.gui.screenAge() < eng::Gui::kTapGuard) Frame();
  }
  // A tap on the middle of a GUI element once the screen takes taps, and the frame in which
  // its press is acted on (a scene load it asks for happens at that frame's end).
  void Press(eng::Rect r) {
    Settle();
    const eng::Vec2 p = Pixels(layout::Centre(r));
    Tap(p.x, p.y);
    Frame();
  }

  bool Logged(const std::string& line) const {
    for (auto& l : log)
      if (l == line) return true;
    return false;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (auto& l : log) n += l == line;
    return n;
  }
  // The log lines that match one of `lines`, in order (to compare sequences).
  std::vector<std::string> Only(const std::vector<std::string>& lines) const {
    std::vector<std::string> out;
    for (auto& l : log)
      for (auto& want : lines)
        if (l == want) out.push_back(l);
    return out;
  }

  eng::Engine engine;
  double dt;
  std::vector<std::string> log;
  bool echo = false;  // also print the log (tools)
};

// ---- Release points found in the real scene ----
//
// A dart let go from a point of the throwing plane flies the same path from any other point
// of that plane, moved sideways or up by the same amount: so one throw per kind of throw (the
// third dart of a two-player turn has its own impulse) tells where every point lands. The
// points are kept in world units on the throwing plane, so they hold on every screen size and
// in every scene with the same plane, whatever the camera; the finger that holds a dart there
// is worked out for the screen at hand.
class Aims {
 public:
  // Throws the first, second and third dart of a turn in the game's current scene (which must
  // take the player's touches), and loads the scene afresh afterwards. Check ok().
  static Aims Measure(Game& g) {
    Aims a;
    const std::string sceneName = g.scene().name();
    eng::Object* board = g.Find("board");
    if (!board) return a;
    a.boardCentre_ = board->position();
    a.boardScale_ = board->scale.x;
    a.ok_ = true;
    for (int slot = 1; slot <= 3; ++slot) {
      // Fingers low on the screen and apart, so that no dart meets another.
      const eng::Vec2 finger = g.Pixels({250.0f + 150.0f * float(slot - 1), 1000});
      g.Down(finger.x, finger.y);
      eng::Object* d = g.Find("dartClone" + std::to_string(slot));
      if (!d) {
        a.ok_ = false;
        break;
      }
      const eng::Vec3 held = d->position();
      a.planeZ_ = held.z;
      g.Frame({Ev(eng::Event::Kind::Move, finger.x, finger.y - 40), Ev(eng::Event::Kind::Up, finger.x, finger.y - 40)});
      const bool landed = g.Until([&] { return d->body() && d->body()->frozen(); }, 2);
      if (!landed) {
        a.ok_ = false;
        break;
      }
      a.flight_[slot - 1] = eng::Vec2(d->position()) - eng::Vec2(held);
      g.Frame();
    }
    g.Load(sceneName);
    g.Frame();
    return a;
  }

  // The same, in a game of its own (at 800 × 1280) of the scene in the given mode; there must be
  // no other Game at the time. The points hold for every game of that scene.
  static Aims MeasureScene(const std::string& scene, Mode mode) {
    SetFlags(mode);
    Game g;
    g.Load(scene);
    g.Frame();
    return Measure(g);
  }

  bool ok() const { return ok_; }
  float planeZ() const { return planeZ_; }
  // How far dart `slot` (1 to 3) moves sideways and up between its release and its landing.
  eng::Vec2 Flight(int slot) const { return flight_[slot - 1]; }

  // The world point of the board face at the middle of a region, moved by `nudgeMm`
  // millimetres of the board (to keep clear of a dart already there).
  eng::Vec2 Target(const std::string& region, eng::Vec2 nudgeMm = {0, 0}) const {
    return eng::Vec2(boardCentre_) + (game::RegionCentre(region) + nudgeMm / 1000.0f) * boardScale_;
  }
  // The point of the throwing plane from which dart `slot` strikes there.
  eng::Vec3 PlanePoint(const std::string& region, int slot = 1, eng::Vec2 nudgeMm = {0, 0}) const {
    return eng::Vec3(Target(region, nudgeMm) - Flight(slot), planeZ_);
  }
  // The finger (pixels from the top left, on the game's screen) that holds the dart there.
  eng::Vec2 Finger(Game& g, const std::string& region, int slot = 1, eng::Vec2 nudgeMm = {0, 0}) const {
    return FingerFor(g, PlanePoint(region, slot, nudgeMm));
  }
  // The finger that holds a dart at a point of the throwing plane.
  static eng::Vec2 FingerFor(Game& g, eng::Vec3 planePoint) { return FingerFor(g.engine, planePoint); }
  static eng::Vec2 FingerFor(eng::Engine& e, eng::Vec3 planePoint) {
    const eng::Vec3 s = e.scene().camera.WorldToScreen(planePoint, e.screenWidth(), e.screenHeight());
    const eng::Vec2 off = TouchOffset();
    return {s.x - off.x, float(e.screenHeight()) - (s.y - off.y)};
  }

 private:
  bool ok_ = false;
  eng::Vec3 boardCentre_{0};
  float boardScale_ = 1;
  float planeZ_ = 0;
  eng::Vec2 flight_[3]{};
};

// ---- What a dart struck, as the game logged it ----

// The region named by a hit's log line in any game ("Triple 20", "T20", "Outer Bull  -> 25pts"),
// "Miss" for a miss; empty for any other line.
inline std::string RegionOfLine(const std::string& line) {
  static const std::map<std::string, std::string> regions = [] {
    std::map<std::string, std::string> m;
    for (const HitRow& r : HitTable())
      for (const std::string* msg : {&r.x01Message, &r.cricketMessage, &r.cricketBotMessage}) m[*msg] = r.name;
    m["Miss"] = "Miss";
    return m;
  }();
  auto it = regions.find(line);
  return it == regions.end() ? "" : it->second;
}

// The number of the sector a region lies in (20 for "T20"), 0 for the bulls and the boundary.
inline int SectorOf(const std::string& region) {
  const HitRow* row = FindHitRow(region);
  return row && row->number <= 20 ? row->number : 0;
}

// Places a dart from the controller's second template (the bot's) at a world point and throws
// it as the bot does, in the game's current scene; the region it struck ("Miss" past the
// board, empty when it stuck on something that is not a region). Destroys it afterwards. The
// hit counts in the game as any dart's: give each throw a fresh scene.
template <class C>
std::string ThrowLikeTheBot(Game& g, eng::Vec3 point) {
  C& c = g.Get<C>();
  eng::Object& d = g.scene().Instantiate(c.dart2, "botFitDart", point, C::kPickUpEuler);
  g.Frame();
  C::Launch(d, C::kImpulse);
  const size_t from = g.log.size();
  std::string struck;
  g.Until([&] {
    for (size_t i = from; i < g.log.size(); ++i)
      if (std::string r = RegionOfLine(g.log[i]); !r.empty()) struck = r;
    return !struck.empty() || (d.body() && d.body()->frozen());
  }, 2);
  g.scene().Destroy(&d);
  g.Frame();
  return struck;
}

// ---- A match from the player's side ----
//
// The player's darts of controller `C`, thrown at release points found in the scene or past the
// board, each followed until it is resolved; against the bot, also the player's whole turn.
template <class C>
struct PlayerDarts {
  Game& g;
  const Aims& aims;

  void Land() { g.Until([] { return !C::flag; }, 2); }
  void ThrowAt(const std::string& region, float dxMm = 0) {
    g.Throw(aims.Finger(g, region, C::turn + 1, {dxMm, 0}));
    Land();
  }
  // From the bottom corner of the screen, over the board.
  void Miss() {
    g.Throw(20, 1270);
    Land();
  }
  // A turn of three (a miss for each null), the darts `apartMm` apart sideways so that none
  // strikes another, then the frames until the bot is on turn.
  void Turn(std::initializer_list<const char*> regions, float apartMm) {
    float dx = -apartMm;
    for (const char* r : regions) {
      if (r)
        ThrowAt(r, dx);
      else
        Miss();
      dx += apartMm;
    }
    g.Until([] { return GameController::p2Active; }, 2);
  }
};

// ---- A match fixture ----
//
// What the tests of a match played against controller `C` share: the match's scene and its
// release points, measured once for the whole suite; a fresh game of that scene for each test;
// and the accessors. `Base` is the test framework's fixture class (this kit is also used by
// tools that do not link the framework). A fixture calls SetUpMatch from its SetUpTestSuite
// and, once aims.ok() is checked, Begin for each game.
template <class C, class Base>
struct MatchTest : Base {
  static inline std::string scene;
  static inline Aims aims;
  std::unique_ptr<Game> g;

  // The match's scene, and its release points measured in a game of their own in `mode`.
  static void SetUpMatch(const std::string& sceneName, Mode mode) {
    scene = sceneName;
    aims = Aims::MeasureScene(scene, mode);
  }
  // A game of the scene in `mode` at 800 × 1280, after its first frame.
  void Begin(Mode mode, int fps = 60, uint64_t seed = 1) {
    SetFlags(mode);
    g = std::make_unique<Game>(800, 1280, fps, "", seed);
    g->Load(scene);
    g->Frame();
  }
  C& c() { return g->Get<C>(); }
  // The dart of the turn's next slot into the middle of `region`, nudged sideways by dxMm so
  // that darts of one turn do not meet, or past the board; each returns once it is resolved.
  PlayerDarts<C> player() { return {*g, aims}; }
  void ThrowAt(const std::string& region, float dxMm = 0) { player().ThrowAt(region, dxMm); }
  void Miss() { player().Miss(); }
  // Whether the marker of dart `i` (1 to 3) of the turn is shown.
  bool Shown(int i) { return g->Find("t" + std::to_string(i))->visible(); }
  // The outcome the match left for the result screen.
  int Winner() { return g->engine.settings.GetInt("winOrLose"); }
  std::string Scene() { return g->engine.scene().name(); }
};

// A side's marks on 20, 19, 18, 17, 16, 15 and the bull, set on a Cricket controller.
template <class C>
void SetMarks(C& c, int side, const cricket::Marks& m) {
  for (size_t i = 0; i < m.size(); ++i) *cricket::Counter(c, side, cricket::kTargets[i]) = m[i];
}

}  // namespace test
