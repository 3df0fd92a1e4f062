#include "tools/fuzzer.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <set>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/platform/runner.h"
#include "engine/random.h"
#include "engine/text.h"
#include "scenes/scenes.h"
#include "scripts/controllers/GameController.h"
#include "scripts/games.h"
#include "scripts/rules/hitTable.h"

namespace fuzz {

namespace {

using eng::Event;

// ---------------------------------------------------------------------------------------------
// Invariants

// What one score or mark counter held, to judge its next change.
struct Track {
  int32_t value = 0;
  std::deque<int32_t> before;  // the values it held before its last changes, newest last
};

}  // namespace

class Invariants::Impl {
 public:
  explicit Impl(eng::Engine& e) : e_(e) {
    for (const HitRow& r : HitTable()) {
      points_.insert(r.points);
      marks_.insert(r.marks);
    }
    domains_ = game::SettingsDomains();
  }

  // Empty when every invariant holds after this frame.
  std::string Check() {
    failure_.clear();
    if (!e_.hasScene()) return "no scene";
    eng::Scene& scene = e_.scene();
    if (e_.sceneLoads() != loads_) tracks_.clear();  // a new scene: new controllers, new scores
    loads_ = e_.sceneLoads(), scene_ = &scene, sceneName_ = scene.name();

    bool match = false;
    for (const games::Game& g : games::All()) match |= Controller(g);
    if (match && scene.FindComponent<GameController>() && GameController::p1Active == GameController::p2Active)
      Fail("p1Active and p2Active are both " + std::string(GameController::p1Active ? "true" : "false"));

    for (auto& o : scene.objects())
      for (auto& c : o->components())
        if (auto* l = c->As<eng::TextLabel>(); l && o->active() && o->visible()) {
          char* end = nullptr;
          const long v = std::strtol(l->text.c_str(), &end, 10);
          if (!l->text.empty() && end && *end == 0 && v < 0) Fail("the label " + l->field + " shows " + l->text);
        }

    for (auto& [key, value] : e_.settings.values()) {
      auto d = domains_.find(key);
      if (d == domains_.end()) continue;
      if (auto* i = std::get_if<int>(&value)) {
        if (d->second.text || *i < d->second.lo || *i > d->second.hi)
          Fail("the setting " + key + " reads " + std::to_string(*i));
      } else {
        const std::string& t = std::get<std::string>(value);
        size_t chars = 0;
        for (unsigned char ch : t) chars += (ch & 0xC0) != 0x80;
        if (!d->second.text || chars > d->second.maxChars) Fail("the setting " + key + " reads \"" + t + "\"");
      }
    }
    const float ts = e_.clock.timeScale;
    if (ts != 0 && ts != 1) Fail("the time scale is " + std::to_string(ts));
    if (e_.screenWidth() < 1 || e_.screenWidth() > eng::Engine::kMaxCanvas || e_.screenHeight() < 1 ||
        e_.screenHeight() > eng::Engine::kMaxCanvas)
      Fail("the screen is " + std::to_string(e_.screenWidth()) + "x" + std::to_string(e_.screenHeight()));
    return failure_;
  }

 private:
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = sceneName_ + ": " + why;
  }

  // The controller of one match, found as the dart finds it: by its tag; checked for whatever
  // fields it has.
  bool Controller(const games::Game& g) {
    const std::optional<games::Numbers> n = g.numbers(*scene_, g.tag);
    if (!n) return false;
    const std::string name = g.tag;
    if (n->turn && (*n->turn < 0 || *n->turn > 3)) Fail(name + " turn is " + std::to_string(*n->turn));
    if (n->dartCount && (*n->dartCount < 0 || *n->dartCount > 3))
      Fail(name + " dartCount is " + std::to_string(*n->dartCount));
    for (auto& [field, v] : n->scores) Score(name + "." + field, v);
    for (auto& [field, v] : n->marks) Marks(name + "." + field, v);
    return true;
  }

  // An x01 score: down by one row's points, or back to a value of its last three changes.
  void Score(const std::string& field, int32_t now) {
    auto [it, fresh] = tracks_.try_emplace(field);
    Track& t = it->second;
    if (fresh || now == t.value) {
      t.value = now;
      return;
    }
    const bool byRow = now < t.value && points_.count(t.value - now);
    bool restore = false;
    for (int32_t v : t.before) restore |= v == now;
    if (!byRow && !(restore && now > t.value))
      Fail(field + " went from " + std::to_string(t.value) + " to " + std::to_string(now));
    t.before.push_back(t.value);
    while (t.before.size() > 3) t.before.pop_front();
    t.value = now;
  }

  // A Cricket counter: up by one row's marks, never down.
  void Marks(const std::string& field, int32_t now) {
    auto [it, fresh] = tracks_.try_emplace(field);
    Track& t = it->second;
    if (!fresh && now != t.value && (now < t.value || !marks_.count(now - t.value)))
      Fail(field + " went from " + std::to_string(t.value) + " to " + std::to_string(now));
    if (now < 0) Fail(field + " is " + std::to_string(now));
    t.value = now;
  }

  eng::Engine& e_;
  eng::Scene* scene_ = nullptr;
  int64_t loads_ = -1;
  std::string sceneName_;
  std::map<std::string, Track> tracks_;
  std::set<int32_t> points_, marks_;
  eng::SettingsStore::Domains domains_;
  std::string failure_;
};

Invariants::Invariants(eng::Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
Invariants::~Invariants() = default;
std::string Invariants::Check() { return impl_->Check(); }

namespace {

// ---------------------------------------------------------------------------------------------
// The player

// Settings files a game may start with: none, good ones, and damaged ones.
std::string RandomSettings(eng::Random& r, bool hostile) {
  static const char* kFiles[] = {
      "",
      "darts-settings 1\ni vol 1\nt p1 Ann\nt p2 Bob\n",
      "darts-settings 1\ni vol 0\ni winOrLose 4\nt p1 Zoë\n",
      "darts-settings 1\r\ni vol 1\r\nt p1 Ann\r\n",
      "darts-settings 1\ni vol 2\ni winOrLose 9\nt p1 Abcdefghij\nt p2 \\t\\n\n",
      "darts-settings 1\ni vol -5\ni winOrLose -1\nf odd 1\nt p1",
      "darts-settings 1\nt vol loud\ni p1 7\n\xff\xfe\n",
      "darts-settings 9\ni vol 1\n",
      "\x89PNG\r\n\x1a\n",
  };
  const int n = hostile ? int(std::size(kFiles)) : 4;
  return kFiles[r.Range(0, n)];
}

// Texts a keyboard (or a hostile replay) may type.
std::string RandomText(eng::Random& r) {
  static constexpr std::string_view kTexts[] = {
      "A", "nn", "Bob", "Zoë", "🎯", "漢字", " ", "a b", "\\", "#1", "verylongname", "\t", "\x01",
      std::string_view("\0x", 2), "\xff", "\xe2\x82", "\r\n"};
  return std::string(kTexts[r.Range(0, int(std::size(kTexts)))]);
}

class Player {
 public:
  Player(eng::Engine& e, uint64_t seed, bool hostile) : e_(e), r_(seed * 0x9E3779B97F4A7C15ull + 7), hostile_(hostile) {}

  // The events of the frame at time `t`: those of the action under way, or a new action's.
  std::vector<Event> Next(double t) {
    if (queue_.empty()) Plan();
    std::vector<Event> out;
    while (!queue_.empty() && queue_.front().first <= 0) {
      Event ev = queue_.front().second;
      ev.time = t;
      out.push_back(std::move(ev));
      queue_.pop_front();
    }
    for (auto& q : queue_) --q.first;
    return out;
  }

 private:
  void At(int frame, Event::Kind k, float x = 0, float y = 0, std::string text = {}) {
    Event ev;
    ev.kind = k, ev.x = x, ev.y = y, ev.text = std::move(text);
    queue_.emplace_back(frame, std::move(ev));
  }
  float W() const { return float(e_.screenWidth()); }
  float H() const { return float(e_.screenHeight()); }

 public:
  bool InMatch() const {
    if (!e_.hasScene()) return false;
    for (const char* tag : {"mainGame", "mainGamePvP", "mainGamePvB", "mainGameCric", "mainGameCricBot"})
      if (e_.scene().FindWithTag(tag)) return true;
    return false;
  }

 private:
  void Plan() {
    // In a match, mostly darts; elsewhere, mostly the screen's buttons.
    const bool match = InMatch();
    const int roll = match ? r_.Range(0, 1000) : r_.Range(560, 1000);
    std::vector<const eng::GuiRecord*> buttons, fields;
    for (const eng::GuiRecord& g : e_.gui.drawn()) {
      if (g.kind == "button") buttons.push_back(&g);
      if (g.kind == "textfield") fields.push_back(&g);
    }
    if (match && roll < 560) return Throw();
    if (roll < 600) return Idle(r_.Range(1, 90));
    if (!buttons.empty() && roll < (match ? 640 : 880)) {
      // The exit prompt's Yes ends the game (the process): pressed only now and then.
      const eng::GuiRecord* b = buttons[size_t(r_.Range(0, int(buttons.size())))];
      if (b->style == "yesBtn" && r_.Range(0, 10) != 0) b = buttons[size_t(r_.Range(0, int(buttons.size())))];
      return Tap(*b);
    }
    if (!fields.empty() && roll < 920) return Type(*fields[size_t(r_.Range(0, int(fields.size())))]);
    if (roll < 940) return At(0, Event::Kind::Back);
    if (roll < 960) return TapAnywhere();
    if (hostile_ && roll < 990) return Hostile();
    Idle(r_.Range(1, 30));
  }

  void Idle(int frames) { At(frames, Event::Kind::Move, r_.Range(0.f, W()), r_.Range(0.f, H())); }

  // A press on a GUI rectangle (reference units), at a random point inside it.
  void Tap(const eng::GuiRecord& g) {
    const float x = (g.rect.x + r_.Range(0.1f, 0.9f) * g.rect.w) * W() / 800;
    const float y = (g.rect.y + r_.Range(0.1f, 0.9f) * g.rect.h) * H() / 1280;
    const int hold = r_.Range(0, 4);
    At(0, Event::Kind::Down, x, y);
    At(hold, Event::Kind::Up, x, y);
    At(hold + r_.Range(1, 15), Event::Kind::Move, x, y);  // a pause before the next action
  }

  void TapAnywhere() {
    const float x = r_.Range(0.f, W()), y = r_.Range(0.f, H());
    At(0, Event::Kind::Down, x, y);
    At(r_.Range(0, 3), Event::Kind::Up, x, y);
  }

  void Type(const eng::GuiRecord& field) {
    Tap(field);
    const int n = r_.Range(1, 8);
    for (int i = 0; i < n; ++i) {
      if (r_.Range(0, 4) == 0) {
        static const char* kKeys[] = {"backspace", "delete", "left", "right", "home", "end", "return"};
        At(5 + i, Event::Kind::Key, 0, 0, kKeys[r_.Range(0, 7)]);
      } else {
        At(5 + i, Event::Kind::Text, 0, 0, RandomText(r_));
      }
    }
  }

  // Pick up, aim, and (mostly) throw: a flick up the screen, sometimes a put-back.
  void Throw() {
    // Mostly where the board is (the middle of the screen, a dart held above the finger).
    float x = r_.Range(0.25f, 0.75f) * W(), y = r_.Range(0.35f, 0.85f) * H();
    if (r_.Range(0, 10) == 0) x = r_.Range(0.f, W()), y = r_.Range(0.f, H());
    At(0, Event::Kind::Down, x, y);
    int f = r_.Range(1, 20);
    const int moves = r_.Range(0, 4);
    for (int i = 0; i < moves; ++i, f += r_.Range(1, 4)) {
      x += r_.Range(-10.f, 10.f), y += r_.Range(-10.f, 10.f);
      At(f, Event::Kind::Move, x, y);
    }
    const int kind = r_.Range(0, 10);
    if (kind < 8) {  // a flick: the last move and the lift meet in one frame
      y -= r_.Range(15.f, 80.f);
      At(f, Event::Kind::Move, x, y);
      At(f, Event::Kind::Up, x, y);
    } else if (kind == 8) {  // a put-back: lifted without moving up
      At(f, Event::Kind::Up, x, y + r_.Range(0.f, 30.f));
    } else {  // a lift in the next frame, or the system cancelling the touch there
      y -= r_.Range(15.f, 80.f);
      At(f, Event::Kind::Move, x, y);
      if (r_.Range(0, 2))
        At(f + 1, Event::Kind::Up, x, y);
      else
        At(f + 1, Event::Kind::Cancel);
    }
    At(f + r_.Range(20, 70), Event::Kind::Move, x, y);  // watch it fly and land
  }

  // What a faulty device or a hostile replay sends.
  void Hostile() {
    switch (r_.Range(0, 9)) {
      case 0: {  // a resize: phones, tablets, tiny, and far larger than any canvas
        static const float kSizes[][2] = {{800, 1280}, {360, 640}, {1080, 2400}, {1440, 3200}, {2400, 1080},
                                          {16, 16},    {17, 5000}, {99999, 99999}, {1e10f, 1e10f}, {801.5f, 1279.25f}};
        const int i = r_.Range(0, 10);
        At(0, Event::Kind::Resize, kSizes[i][0], kSizes[i][1]);
        if (i >= 5) At(r_.Range(1, 30), Event::Kind::Resize, 800, 1280);  // and back
        break;
      }
      case 1: {  // positions far off the screen
        const float x = r_.Range(-1e6f, 1e6f), y = r_.Range(-1e6f, 1e6f);
        At(0, Event::Kind::Down, x, y);
        At(1, Event::Kind::Move, -x, -y);
        At(2, Event::Kind::Up, -x, -y);
        break;
      }
      case 2: At(0, Event::Kind::Up, r_.Range(0.f, W()), r_.Range(0.f, H())); break;  // a lift without a press
      case 3:  // two presses without a lift
        At(0, Event::Kind::Down, r_.Range(0.f, W()), r_.Range(0.f, H()));
        At(1, Event::Kind::Down, r_.Range(0.f, W()), r_.Range(0.f, H()));
        break;
      case 4: {  // a burst of events in one frame
        const int n = r_.Range(10, 60);
        for (int i = 0; i < n; ++i) {
          const Event::Kind k = std::array{Event::Kind::Down, Event::Kind::Move, Event::Kind::Up, Event::Kind::Back}[size_t(r_.Range(0, 4))];
          At(0, k, r_.Range(0.f, W()), r_.Range(0.f, H()));
        }
        break;
      }
      case 5:  // a typed text, or a paste of thousands of characters
        At(0, Event::Kind::Text, 0, 0, r_.Range(0, 4) ? RandomText(r_) : std::string(size_t(r_.Range(100, 5000)), 'W'));
        break;
      case 6:  // back twice in one frame, and in the next
        At(0, Event::Kind::Back), At(0, Event::Kind::Back), At(1, Event::Kind::Back);
        break;
      case 7: At(0, Event::Kind::Key, 0, 0, "return"); break;
      default: {  // a long hold that wanders
        float x = r_.Range(0.f, W()), y = r_.Range(0.f, H());
        At(0, Event::Kind::Down, x, y);
        for (int i = 1; i < 120; i += 3) At(i, Event::Kind::Move, x += r_.Range(-30.f, 30.f), y += r_.Range(-30.f, 30.f));
        At(121, Event::Kind::Up, x, y);
      }
    }
  }

  eng::Engine& e_;
  eng::Random r_;
  bool hostile_;
  std::deque<std::pair<int, Event>> queue_;  // (frames from now, event)
};

}  // namespace

namespace {
// One process of the game, from its start on the welcome screen to a quit (the exit prompt's
// Yes) or to the end of the events. Its replay and the settings it started with are kept.
void RunProcess(const Config& config, uint64_t seed, Result* result) {
  std::string error;
  if (!config.settingsPath.empty()) {
    // The file as this process finds it (the games before it wrote it).
    eng::ReadRegularFile(config.settingsPath, eng::SettingsStore::kMaxFileBytes, &result->settings, &error);
  }
  result->replay.clear();
  result->seed = seed;
  // A new process: no mode chosen yet.
  games::ChooseNothing();

  eng::Engine engine(config.width, config.height, config.settingsPath, seed);
  game::RegisterScenes(engine);
  engine.logSink = [](std::string_view) {};
  if (!engine.LoadSceneNow("welcome")) {
    result->failure = "the welcome scene does not load";
    return;
  }
  Invariants checker(engine);
  Player player(engine, seed, config.hostile);
  std::string lastScene;
  const double dt = 1.0 / config.fps;
  for (int64_t frame = 0; result->events < config.events; ++frame) {
    const double t = double(frame) / config.fps;
    // Every event goes through the replay format and back, as a replay would bring it.
    std::vector<Event> events;
    std::string lines;
    for (const Event& e : player.Next(t)) lines += eng::FormatEvent(e) + "\n";
    if (!eng::ParseReplay(lines, &events, &error)) {
      result->failure = "the replay reader refuses what the recorder wrote: " + error + "\n" + lines;
      return;
    }
    result->replay += lines;
    result->events += int64_t(events.size());
    if (player.InMatch())
      for (const Event& e : events) result->lifts += e.kind == Event::Kind::Up;
    engine.Frame(dt, events);
    ++result->frames;
    const std::string scene = engine.scene().name();
    ++result->framesIn[scene];
    if (scene == "win" && lastScene != "win") ++result->decided;
    lastScene = scene;
    const std::string failure = checker.Check();
    if (!failure.empty()) {
      result->failure = "frame " + std::to_string(frame) + " (" + eng::ExactNumber(t) + " s): " + failure;
      return;
    }
    if (engine.quitRequested()) return;
  }
}
}  // namespace

Result Run(const Config& config) {
  Result result;
  eng::Random setup(config.seed);
  if (!config.settingsPath.empty()) {
    std::ofstream(config.settingsPath, std::ios::binary | std::ios::trunc) << RandomSettings(setup, config.hostile);
    std::remove((config.settingsPath + ".tmp").c_str());
  }
  // Processes one after another, as a player who quits and starts the game again; the settings
  // file carries over.
  for (uint64_t process = 0; result.events < config.events && result.failure.empty() &&
                             (config.processes == 0 || int64_t(process) < config.processes);
       ++process) {
    const int64_t before = result.events;
    RunProcess(config, config.seed * 1000 + process, &result);
    ++result.processes;
    if (result.events == before && result.failure.empty() && process > 100) break;  // nothing more to send
  }
  return result;
}

}  // namespace fuzz
