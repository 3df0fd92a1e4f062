#include "engine/engine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>

#include "engine/text.h"
#include "engine/utf8.h"

namespace eng {

namespace {
Engine* g_current = nullptr;

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: tolower is undefined for the negative values a plain char can hold.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

bool SameSceneName(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

int64_t CurrentTick() { return Engine::current().clock.tick; }
int64_t TicksFor(double seconds) {
  // Written as a negation so that NaN gives 0 too, like zero and negative times. Other times round
  // to the nearest step: at 240 steps a second, 0.5 s is 120 ticks.
  if (!(seconds > 0)) return 0;
  return int64_t(std::llround(seconds / Physics::kStep));
}

Engine::Engine(int screenW, int screenH, std::string settingsPath, uint64_t seed, bool glyphsLater)
    : gui(glyphsLater), settings(std::move(settingsPath)), random(seed), screenW_(800), screenH_(1280) {
  // The newest engine becomes the current one, even if another still exists.
  g_current = this;
  Resize(screenW, screenH);
  if (glyphsLater) Later(&gui, [this] { return gui.RasterizeLateGlyphs(); }, Turn::Last);
}

Engine::~Engine() {
  // The scene goes while the global pointer is still set, because its components reach the engine
  // as they are destroyed: a playing AudioSource stops its music there.
  scene_.reset();
  if (g_current == this) g_current = nullptr;
}

// Needs a living engine, as the pointer is not checked; code that may run without one asks
// exists() first.
Engine& Engine::current() { return *g_current; }
bool Engine::exists() { return g_current != nullptr; }

void Engine::Register(std::string name, SceneBuilder builder) {
  // Scenes are looked up in lower case, while the spelling given here is kept for display. The key
  // must be taken before the name is moved away.
  const std::string key = Lower(name);
  displayNames_[key] = std::move(name);
  builders_[key] = std::move(builder);
}

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> names;
  for (auto& [key, name] : displayNames_) names.push_back(name);
  return names;
}

bool Engine::LoadScene(std::string_view name) {
  const std::string key = Lower(name);
  if (!builders_.count(key)) {
    std::fprintf(stderr, "scene \"%.*s\" does not exist; staying on the current scene\n", int(name.size()),
                 name.data());
    return false;
  }
  // Only queued: Frame makes the change at its end. A second request in the same frame replaces
  // the first.
  pendingLoad_ = key;
  return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  if (!LoadScene(name)) return false;
  ReplaceScene(pendingLoad_);
  pendingLoad_.clear();
  return true;
}

void Engine::ReplaceScene(const std::string& key) {
  // The old scene goes first, whole: its objects, routines, bodies and music.
  scene_.reset();
  ++sceneLoads_;
  scene_ = std::make_unique<Scene>(displayNames_[key]);
  // The builder creates the whole scene before anything awakes, so an Awake can find objects
  // created after its own.
  builders_[key](*scene_);
  scene_->AwakeAll();
  gui.NewScreen();
}

void Engine::Resize(double w, double h) {
  // NaN would pass through clamp, and converting it to int is undefined, so such sizes leave the
  // screen as it was. Both messages share one flag: a single report per engine, however many odd
  // resizes come.
  if (!std::isfinite(w) || !std::isfinite(h)) {
    if (!resizeReported_)
      std::fprintf(stderr, "a resize to a size that is not a number was ignored; the screen stays %dx%d\n", screenW_,
                   screenH_);
    resizeReported_ = true;
    return;
  }
  // Clamped as doubles, before the conversion to int, so that a huge size cannot overflow. A
  // resize to 0 x 800 gives 1 x 800.
  const double cw = std::clamp(w, 1.0, double(kMaxCanvas)), ch = std::clamp(h, 1.0, double(kMaxCanvas));
  if ((cw != w || ch != h) && !resizeReported_) {
    std::fprintf(stderr, "a resize to %.0fx%.0f is outside the screens the game draws (1 to %d pixels a side); the screen is %dx%d\n",
                 w, h, kMaxCanvas, int(cw), int(ch));
    resizeReported_ = true;
  }
  screenW_ = int(cw), screenH_ = int(ch);
}

void Engine::Frame(double realDt, const std::vector<Event>& events) {
  // Resizes are applied before the input is read, which needs the new screen height.
  for (const Event& e : events) {
    if (e.kind == Event::Kind::Resize) Resize(e.x, e.y);
    if (e.kind == Event::Kind::Quit) Quit();
  }
  // 1. Input.
  input.BeginFrame(events, screenH_);

  // 2. Physics, in whole fixed steps of the clamped, scaled frame time.
  const double dt = std::clamp(realDt, 0.0, Clock::kMaxFrame);
  // Real time takes the full frame, neither clamped nor scaled, so it runs on while timeScale is
  // 0. The physics gets the clamped time, which bounds the steps a long stall can cause.
  clock.realTime += std::max(realDt, 0.0);
  clock.deltaTime = dt * clock.timeScale;
  clock.accumulator += clock.deltaTime;
  // A tiny slack so that, e.g., 144 frames of 1/144 s make exactly 240 steps.
  while (scene_ && clock.accumulator + 1e-9 >= Physics::kStep) {
    // What is left over waits for later frames. At 240 steps a second, a frame of 1/60 s runs four
    // steps and one of 1/144 s runs one or two.
    clock.accumulator -= Physics::kStep;
    scene_->physics().Step();
    // Counted before the contacts go out, so their handlers see the tick of the step that caused
    // them.
    ++clock.tick;
    scene_->DispatchContacts();
  }
  // The slack can let a step run up to a nanosecond early, which leaves a tiny negative rest.
  if (clock.accumulator < 0) clock.accumulator = 0;

  if (scene_) {
    // 3. Start, then the frame step.
    scene_->StartPending();
    scene_->UpdateAll();
    // 4. Timed routines.
    scene_->ResumeRoutines(clock.tick);
  }
  // 5. GUI.
  gui.BeginFrame(screenW_, screenH_, dt, input);
  if (scene_) scene_->GuiAll();
  gui.EndFrame();

  // 7. End of frame (6, drawing, is the windowed runner's, after this returns).
  if (scene_) scene_->FlushDestroyed();
  if (!pendingLoad_.empty()) {
    // The request is taken out before the new scene is built, so that a LoadScene made during the
    // building stays queued for the next frame's end.
    const std::string key = std::move(pendingLoad_);
    pendingLoad_.clear();
    ReplaceScene(key);
  }
  ++clock.frame;
}

void Engine::Log(std::string_view line) {
  if (logSink) {
    logSink(line);
    return;
  }
  // Written by length, since a string_view need not end in a zero byte.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

bool Engine::OpenUrl(std::string_view url) {
  // Only web links and the app stores' own link forms; nothing that a shell or the OS could
  // take for a file or a command.
  static const char* kSchemes[] = {"https://", "http://", "market://", "itms-apps://"};
  bool ok = false;
  for (const char* s : kSchemes) ok |= url.substr(0, std::char_traits<char>::length(s)) == s;
  // Spaces, control characters and quotes refuse the whole link. Bytes above 0x7f pass; without
  // the cast they could be negative and count as control characters.
  for (char c : url) ok &= static_cast<unsigned char>(c) > 0x20 && c != 0x7f && c != '"' && c != '\'' && c != '`';
  if (!ok) {
    std::fprintf(stderr, "refusing to open a link that is not a web or store link\n");
    return false;
  }
  // Recorded even when no opener is set, so a headless run still shows the link in its dump, and
  // the call still returns true.
  openedUrls_.emplace_back(url);
  if (urlOpener) urlOpener(std::string(url));
  return true;
}

void Engine::RecordSound(const Clip& clip, float volume) { sounds_.push_back({clock.realTime, clip.name, volume}); }

void Engine::Later(const void* key, std::function<Work()> step, Turn turn) {
  for (const auto& job : later_)
    if (job.key == key) return;
  later_.push_back({key, std::move(step), turn});
}

void Engine::Later(const void* key, std::function<bool()> step, Turn turn) {
  Later(key, std::function<Work()>([step = std::move(step)] { return step() ? Work::Done : Work::More; }), turn);
}

bool Engine::LaterReady() const {
  return std::any_of(later_.begin(), later_.end(), [](const LaterJob& j) { return !j.waiting; });
}

// The jobs take turns, a step each, from where the last call stopped: a long job (a screen's
// music) does not hold back the others. A job queued First goes before them all, one queued
// Last after them all. A job that waits is asked once a call and then passed over, so that a
// call whose jobs all wait ends at once instead of spinning until its time is up.
bool Engine::RunLater(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (LaterJob& job : later_) job.asked = false;
  do {
    // The next job of the most urgent turn queued, from where the turns last stopped; a job
    // that waited in this call is not asked again in it.
    size_t i = later_.size();
    for (Turn turn : {Turn::First, Turn::Shared, Turn::Last}) {
      for (size_t k = 0; k < later_.size() && i == later_.size(); ++k) {
        const size_t j = (laterNext_ + k) % later_.size();
        if (later_[j].turn == turn && !(later_[j].asked && later_[j].waiting)) i = j;
      }
      if (i < later_.size()) break;
    }
    if (i == later_.size()) break;  // nothing left, or all of it waits
    // Out of the queue while it runs: a step may queue another job.
    const bool taking = later_[i].turn != Turn::First;  // a turn of the round, not a job going first
    std::function<Work()> step = std::move(later_[i].step);
    const Work done = step();
    if (done == Work::Done) {
      later_.erase(later_.begin() + std::ptrdiff_t(i));
      if (taking) laterNext_ = i;
      else if (i < laterNext_) --laterNext_;
    } else {
      later_[i].step = std::move(step);
      later_[i].waiting = done == Work::Waiting;
      later_[i].asked = true;
      if (taking) laterNext_ = i + 1;
    }
    if (laterNext_ >= later_.size()) laterNext_ = 0;
  } while (std::chrono::steady_clock::now() < until);
  return LaterReady();
}

double Engine::SecondsToNextRoutine() const {
  if (!scene_ || !(clock.timeScale > 0)) return HUGE_VAL;
  const int64_t wake = scene_->NextWakeTick();
  if (wake == INT64_MAX) return HUGE_VAL;
  const double game = double(wake - clock.tick) * Physics::kStep - clock.accumulator;
  return std::max(0.0, game / clock.timeScale);
}

// ---------------------------------------------------------------------------------------------
// The dump

namespace {
// A JSON string. A stored text may hold bytes that are not UTF-8 (the settings keep what they
// were given): each such byte is written as U+FFFD, so the dump stays valid JSON.
void Str(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      char32_t cp;
      const int n = Utf8Sequence(s.substr(i), &cp);
      if (n == 0) {
        out += "\\ufffd";
      } else {
        out += s.substr(i, size_t(n));
        i += size_t(n) - 1;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}
void Num(std::string& out, double v) {
  if (!std::isfinite(v)) v = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  out += buf;
}
void Bool(std::string& out, bool b) { out += b ? "true" : "false"; }
void Nums(std::string& out, std::initializer_list<double> values) {
  out += '[';
  const char* sep = "";
  for (double v : values) out += sep, Num(out, v), sep = ", ";
  out += ']';
}
// The separator before a list item: items of the long lists go one a line.
void Item(std::string& out, bool& first, bool oneLine = false) {
  out += first ? (oneLine ? " " : "\n    ") : (oneLine ? ", " : ",\n    ");
  first = false;
}
}  // namespace

std::string Engine::DumpJson() const {
  std::string o = "{\"scene\": ";
  Str(o, scene_ ? scene_->name() : "");
  o += ", \"time\": ";
  Num(o, clock.realTime);
  o += ", \"timeScale\": ";
  Num(o, clock.timeScale);

  o += ",\n  \"settings\": {";
  // Item drops the comma before a list's first entry, so this must be set again for every list.
  bool first = true;
  for (auto& [k, v] : settings.values()) {
    Item(o, first, true);
    Str(o, k);
    o += ": ";
    if (auto* i = std::get_if<int>(&v))
      o += std::to_string(*i);
    else
      Str(o, std::get<std::string>(v));
  }
  o += " },\n  \"labels\": [";
  first = true;
  if (scene_)
    for (auto& obj : scene_->objects())
      for (auto& c : obj->components())
        if (auto* l = c->As<TextLabel>()) {
          Item(o, first);
          o += "{ \"object\": ";
          // A label goes by its field name, or by its object's name when it has none.
          Str(o, l->field.empty() ? obj->name : l->field);
          o += ", \"text\": ";
          Str(o, l->text);
          o += ", \"visible\": ";
          Bool(o, obj->active() && obj->visible());
          o += " }";
        }
  o += " ],\n  \"gui\": [";
  first = true;
  for (auto& g : gui.drawn()) {
    Item(o, first);
    o += "{ \"kind\": ";
    Str(o, g.kind);
    o += ", \"rect\": ";
    Nums(o, {g.rect.x, g.rect.y, g.rect.w, g.rect.h});
    o += ", \"style\": ";
    Str(o, g.style);
    o += ", \"text\": ";
    Str(o, g.text);
    o += " }";
  }
  o += " ],\n  \"objects\": [";
  first = true;
  if (scene_)
    for (auto& obj : scene_->objects()) {
      Item(o, first);
      o += "{ \"name\": ";
      Str(o, obj->name);
      o += ", \"tag\": ";
      Str(o, obj->tag);
      o += ", \"active\": ";
      Bool(o, obj->active());
      o += ", \"visible\": ";
      Bool(o, obj->visible());
      const Vec3 p = obj->position();
      o += ", \"position\": ";
      Nums(o, {p.x, p.y, p.z});
      o += " }";
    }
  o += " ],\n  \"sounds\": [";
  first = true;
  // Covers the sounds of earlier scenes too, as a scene change does not empty the list.
  for (auto& s : sounds_) {
    Item(o, first);
    o += "{ \"time\": ";
    Num(o, s.time);
    o += ", \"clip\": ";
    Str(o, s.clip);
    o += ", \"volume\": ";
    Num(o, s.volume);
    o += " }";
  }
  o += " ],\n  \"links\": [";
  first = true;
  for (auto& u : openedUrls_) {
    Item(o, first, true);
    Str(o, u);
  }
  o += " ] }\n";
  return o;
}

std::string Engine::RecordPath(std::string_view name) const {
  if (!keepRecords || settings.path().empty()) return {};
  const std::filesystem::path p = settings.path();
  return (p.parent_path() / (p.stem().string() + "." + std::string(name))).string();
}

}  // namespace eng
