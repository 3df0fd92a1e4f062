#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/runner.h"

namespace eng {

std::string Usage() {
  return "usage: darts [options]\n"
         "  --headless          no window, GL or audio device; frames stepped at --fps as fast as possible\n"
         "  --size WxH          screen size in pixels (windowed default: a phone-like portrait window;\n"
         "                      headless default 800x1280)\n"
         "  --fps N             headless frame rate (default 60)\n"
         "  --replay FILE       play the input events of FILE\n"
         "  --record FILE       write the input of this run to FILE\n"
         "  --settings FILE     where the settings are kept (default: the per-user data folder)\n"
         "  --seed N            seed of the random source\n"
         "  --quit-after S      stop after S seconds of unscaled time\n"
         "  --dump FILE         at exit, write the state as JSON\n"
         "  --screenshot FILE   at exit, write the last frame as PNG\n";
}

namespace {
bool ParseNumber(const std::string& s, double* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return end && *end == 0;
}
bool ParseWhole(const std::string& s, long long lo, long long hi, long long* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  *v = std::strtoll(s.c_str(), &end, 10);
  return end && *end == 0 && *v >= lo && *v <= hi;
}
}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* v) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      *v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o->headless = true;
    } else if (a == "--size") {
      if (!value(&v)) return false;
      const size_t x = v.find('x');
      long long w, h;
      if (x == std::string::npos || !ParseWhole(v.substr(0, x), 16, 16384, &w) ||
          !ParseWhole(v.substr(x + 1), 16, 16384, &h)) {
        *error = "--size wants WxH in pixels, e.g. 1080x2400";
        return false;
      }
      o->width = int(w), o->height = int(h);
    } else if (a == "--fps") {
      long long n;
      if (!value(&v)) return false;
      if (!ParseWhole(v, 1, 1000, &n)) {
        *error = "--fps wants a whole number from 1 to 1000";
        return false;
      }
      o->fps = int(n);
    } else if (a == "--seed") {
      long long n;
      if (!value(&v)) return false;
      if (!ParseWhole(v, 0, INT64_MAX, &n)) {
        *error = "--seed wants a whole number";
        return false;
      }
      o->seed = uint64_t(n);
    } else if (a == "--quit-after") {
      double s;
      if (!value(&v)) return false;
      if (!ParseNumber(v, &s) || !(s >= 0)) {
        *error = "--quit-after wants seconds";
        return false;
      }
      o->quitAfter = s;
    } else if (a == "--replay") {
      if (!value(&o->replay)) return false;
    } else if (a == "--record") {
      if (!value(&o->record)) return false;
    } else if (a == "--settings") {
      if (!value(&o->settings)) return false;
    } else if (a == "--dump") {
      if (!value(&o->dump)) return false;
    } else if (a == "--screenshot") {
      if (!value(&o->screenshot)) return false;
    } else {
      *error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Replays

bool ParseReplay(const std::string& text, std::vector<Event>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  double last = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const std::string& why) {
      *error = "replay line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    // A '#' starts a comment, except inside the text of a "text" event.
    std::istringstream ls(line);
    std::string ts, kind;
    if (!(ls >> ts) || ts[0] == '#') continue;
    Event e;
    if (!ParseNumber(ts, &e.time) || !(e.time >= 0)) return fail("the time must be seconds since start");
    if (e.time < last) return fail("events must come in time order");
    last = e.time;
    if (!(ls >> kind)) return fail("an event kind is missing");
    auto twoNumbers = [&](float* a, float* b) {
      std::string as, bs;
      double da, db;
      if (!(ls >> as >> bs) || !ParseNumber(as, &da) || !ParseNumber(bs, &db)) return false;
      *a = float(da), *b = float(db);
      return true;
    };
    if (kind == "down" || kind == "move" || kind == "up") {
      e.kind = kind == "down" ? Event::Kind::Down : kind == "move" ? Event::Kind::Move : Event::Kind::Up;
      if (!twoNumbers(&e.x, &e.y)) return fail(kind + " wants X Y");
    } else if (kind == "resize") {
      e.kind = Event::Kind::Resize;
      if (!twoNumbers(&e.x, &e.y) || e.x < 16 || e.y < 16) return fail("resize wants W H");
    } else if (kind == "back") {
      e.kind = Event::Kind::Back;
    } else if (kind == "quit") {
      e.kind = Event::Kind::Quit;
    } else if (kind == "key") {
      e.kind = Event::Kind::Key;
      if (!(ls >> e.text)) return fail("key wants a name");
      static const char* kNames[] = {"backspace", "delete", "left", "right", "home", "end", "return"};
      bool known = false;
      for (auto* n : kNames) known |= e.text == n;
      if (!known) return fail("unknown key " + e.text);
    } else if (kind == "text") {
      e.kind = Event::Kind::Text;
      // Everything after one blank is the typed text, as a keyboard delivers it.
      const size_t at = line.find("text");
      e.text = at + 5 <= line.size() ? line.substr(at + 5) : "";
      if (e.text.empty()) return fail("text wants the characters typed");
    } else {
      return fail("unknown event " + kind);
    }
    out->push_back(std::move(e));
  }
  return true;
}

std::string FormatEvent(const Event& e) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f ", e.time);
  std::string s = buf;
  auto xy = [&](const char* k) {
    std::snprintf(buf, sizeof buf, "%s %g %g", k, e.x, e.y);
    s += buf;
  };
  switch (e.kind) {
    case Event::Kind::Down: xy("down"); break;
    case Event::Kind::Move: xy("move"); break;
    case Event::Kind::Up: xy("up"); break;
    case Event::Kind::Resize: xy("resize"); break;
    case Event::Kind::Back: s += "back"; break;
    case Event::Kind::Quit: s += "quit"; break;
    case Event::Kind::Key: s += "key " + e.text; break;
    case Event::Kind::Text: s += "text " + e.text; break;
  }
  return s;
}

void ReplayFeed::Take(double frameTime, std::vector<Event>* out) {
  // The slack absorbs the rounding of recorded times printed with six decimals.
  while (next_ < events_.size() && events_[next_].time <= frameTime + 1e-6) out->push_back(events_[next_++]);
}

bool Recorder::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  if (file_) std::fputs("# darts input recording\n", file_);
  return file_ != nullptr;
}

void Recorder::Write(const std::vector<Event>& events) {
  if (!file_) return;
  for (const Event& e : events) {
    // A typed newline would break the line format; text fields are single-line anyway.
    if (e.kind == Event::Kind::Text && e.text.find_first_of("\r\n") != std::string::npos) continue;
    std::fputs(FormatEvent(e).c_str(), file_);
    std::fputc('\n', file_);
  }
  std::fflush(file_);
}

Recorder::~Recorder() {
  if (file_) std::fclose(file_);
}

bool WriteDump(const Engine& engine, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << engine.DumpJson();
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write the dump to %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace eng
