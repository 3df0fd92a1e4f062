/*
 * Turns command-line arguments and replay text into Options and Event values, and writes a run's
 * input and final state back to files. The parsers share strict number helpers and report through
 * an error string, while the file-level functions print to standard error and return false.
 * FormatEvent is the inverse of ParseReplay: Recorder writes each event with it, LoadReplay reads
 * such a file back, and ReplayFeed deals the events out to frames by time. A change to the line
 * format therefore has to be made on both sides.
 */
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/escape.h"
#include "engine/files.h"

#include "engine/platform/runner.h"

namespace eng {

std::string Usage() {
  return "usage: darts [options]\n"
         "  --headless          no window, GL or audio device; frames stepped at --fps as fast as possible\n"
         "  --size WxH          screen size in pixels, 16 to 4096 a side (windowed default: a\n"
         "                      phone-like portrait window; headless default 800x1280)\n"
         "  --fps N             the game's frame rate, 10 to 1000 (default 60)\n"
         "  --replay FILE       play the input events of FILE\n"
         "  --record FILE       write the input of this run to FILE\n"
         "  --settings FILE     where the settings are kept (default: the per-user data folder)\n"
         "  --seed N            seed of the random source\n"
         "  --quit-after S      stop after S seconds of unscaled time\n"
         "  --dump FILE         at exit, write the state as JSON\n"
         "  --screenshot FILE   at exit, write the last frame as PNG\n";
}

namespace {
// A finite number; strtod's "inf", "nan" and hexadecimal forms are not numbers here.
bool ParseNumber(const std::string& s, double* v) {
  // Two letters cover all three forms: x occurs in every hexadecimal number, n in both "inf" and
  // "nan".
  if (s.empty() || s.find_first_of("xXnN") != std::string::npos) return false;
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  // The end test refuses trailing text, as in "1.5s"; the finite test catches overflow, since
  // strtod turns "1e999" into infinity.
  return end && *end == 0 && std::isfinite(*v);
}
// Both bounds are inclusive. *v may be overwritten even when the result is false, so callers use
// it only after true.
bool ParseWhole(const std::string& s, long long lo, long long hi, long long* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno only on failure, so a stale value would refuse a good number. The check
  // matters most for --seed: an overflowing number comes back as the largest long long, which its
  // upper bound would let through.
  errno = 0;
  *v = std::strtoll(s.c_str(), &end, 10);
  return end && *end == 0 && errno == 0 && *v >= lo && *v <= hi;
}
// Seconds since the start: finite, not negative, and within what a run can last.
bool ParseSeconds(const std::string& s, double* v) { return ParseNumber(s, v) && *v >= 0 && *v <= kMaxRunSeconds; }
}  // namespace

// Reads from args[0], so the program's name must already be gone. A repeated option overwrites the
// earlier one, and after an error *o keeps what the arguments before it set.
bool ParseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands, even one that begins with dashes, and moves i onto it
    // so that the loop does not read it as an option.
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
      // Splits at the first x: "800x1280" gives "800" and "1280". A second x would land in the
      // height, where ParseWhole refuses it.
      const size_t x = v.find('x');
      long long w, h;
      if (x == std::string::npos || !ParseWhole(v.substr(0, x), 16, Engine::kMaxCanvas, &w) ||
          !ParseWhole(v.substr(x + 1), 16, Engine::kMaxCanvas, &h)) {
        *error = "--size wants WxH in pixels, 16 to " + std::to_string(Engine::kMaxCanvas) + " a side, e.g. 1080x2400";
        return false;
      }
      // Stored only once both sides have passed, so a bad height leaves the width untouched too.
      o->width = int(w), o->height = int(h);
    } else if (a == "--fps") {
      long long n;
      if (!value(&v)) return false;
      // Below 10 a frame would be longer than the longest frame the game accepts, and game
      // time would fall behind real time.
      if (!ParseWhole(v, 10, 1000, &n)) {
        *error = "--fps wants a whole number from 10 to 1000";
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
      if (!ParseSeconds(v, &s)) {
        *error = "--quit-after wants seconds, from 0 to " + std::to_string(int64_t(kMaxRunSeconds));
        return false;
      }
      o->quitAfter = s;
    } else if (a == "--replay") {
      // File options are stored unexamined; a bad path shows only when the file is opened.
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

namespace {
// Pixels of a pointer event: finite, and within a million of the screen.
bool ParsePixels(const std::string& s, float* v) {
  double d = 0;
  if (!ParseNumber(s, &d) || std::fabs(d) > 1e6) return false;
  *v = float(d);
  return true;
}

// The words of a replay line, one after the other, split at blanks (space, tab, and the
// other C-locale white space), as `>>` from a string stream would read them.
struct Words {
  // A view, not a copy: the string it was made from must outlive this reader and stay unchanged.
  std::string_view line;
  // After a word this is the index of the blank that ended it, or the line's length; the "text"
  // event relies on that.
  size_t at = 0;
  // The range '\t' to '\r' holds tab, newline, vertical tab, form feed and carriage return. Plain
  // comparisons also take the negative chars of UTF-8 bytes, which std::isspace does not.
  static bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  bool operator()(std::string* word) {
    while (at < line.size() && Blank(line[at])) ++at;
    if (at == line.size()) return false;
    const size_t start = at;
    while (at < line.size() && !Blank(line[at])) ++at;
    word->assign(line.substr(start, at - start));
    return true;
  }
};

// The shortest text that reads back as exactly `v`.
template <class T>
std::string Exact(T v, int fromDigits, int toDigits) {
  char buf[64];
  // Adds a digit until the text reads back as the same T. The float nearest 1/3 fails as 0.333333
  // and 0.3333333 and stops at 0.33333334. At toDigits it returns without needing the test: 9
  // digits are enough for any float, 17 for any double.
  for (int digits = fromDigits;; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    if (digits >= toDigits || T(std::strtod(buf, nullptr)) == v) return buf;
  }
}
}  // namespace

std::string ExactNumber(double v) { return Exact(v, 6, 17); }

// Appends to *out, line by line, so after an error the events of the earlier lines are still
// there.
bool ParseReplay(const std::string& text, std::vector<Event>* out, std::string* error) {
  size_t pos = 0;
  int lineNo = 0;
  double last = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The last line needs no newline; pos then steps past the end of the text and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // For files with CRLF line ends: the other events would skip the '\r' as a blank, but a "text"
    // event would take it as typed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const std::string& why) {
      *error = "replay line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    // A '#' starts a comment, except inside the text of a "text" event.
    Words word{line};
    std::string ts, kind;
    if (!word(&ts) || ts[0] == '#') continue;
    Event e;
    if (!ParseSeconds(ts, &e.time))
      return fail("the time must be seconds since start, from 0 to " + std::to_string(int64_t(kMaxRunSeconds)));
    // Equal times pass, so several events can share a frame. The order is needed because
    // ReplayFeed::Take stops at the first event that is still to come.
    if (e.time < last) return fail("events must come in time order");
    last = e.time;
    if (!word(&kind)) return fail("an event kind is missing");
    auto twoNumbers = [&](float* a, float* b) {
      std::string as, bs;
      return word(&as) && word(&bs) && ParsePixels(as, a) && ParsePixels(bs, b);
    };
    if (kind == "down" || kind == "move" || kind == "up") {
      e.kind = kind == "down" ? Event::Kind::Down : kind == "move" ? Event::Kind::Move : Event::Kind::Up;
      if (!twoNumbers(&e.x, &e.y)) return fail(kind + " wants X Y, finite pixels");
    } else if (kind == "resize") {
      // Any finite size of at least 16 pixels; the engine clamps what it cannot draw.
      e.kind = Event::Kind::Resize;
      std::string ws, hs;
      double w = 0, h = 0;
      // The upper bound lies below the largest float, so the conversions that follow stay finite.
      if (!word(&ws) || !word(&hs) || !ParseNumber(ws, &w) || !ParseNumber(hs, &h) || w < 16 || h < 16 ||
          w > 3e38 || h > 3e38)
        return fail("resize wants W H, finite pixels of at least 16");
      e.x = float(w), e.y = float(h);
    } else if (kind == "back") {
      e.kind = Event::Kind::Back;
    } else if (kind == "cancel") {
      e.kind = Event::Kind::Cancel;
    } else if (kind == "quit") {
      e.kind = Event::Kind::Quit;
    } else if (kind == "pause") {
      e.kind = Event::Kind::Pause;
    } else if (kind == "key") {
      e.kind = Event::Kind::Key;
      if (!word(&e.text)) return fail("key wants a name");
      // The same names that EditingKey in sdl_runner.cpp gives; a key added there but not here
      // would make recordings that cannot be replayed.
      static const char* kNames[] = {"backspace", "delete", "left", "right", "home", "end", "return"};
      bool known = false;
      for (auto* n : kNames) known |= e.text == n;
      if (!known) return fail("unknown key " + e.text);
    } else if (kind == "text") {
      // word.at stands on the blank after the word "text", so only that one is skipped: with two
      // blanks before "hi" the typed text is " hi".
      e.kind = Event::Kind::Text;
      // Everything after the one blank that follows "text" is the typed text.
      const std::string typed = word.at + 1 <= line.size() ? line.substr(word.at + 1) : "";
      if (!UnescapeText(typed, &e.text)) return fail("text has a broken escape (\\\\ or \\xHH)");
      if (e.text.empty()) return fail("text wants the characters typed");
    } else {
      return fail("unknown event " + kind);
    }
    out->push_back(std::move(e));
  }
  return true;
}

// A new event kind needs a case here and a branch in ParseReplay; without the case its line would
// hold only the time, and be refused on replay.
std::string FormatEvent(const Event& e) {
  std::string s = ExactNumber(e.time) + " ";
  auto xy = [&](const char* k) { s += std::string(k) + " " + Exact(e.x, 6, 9) + " " + Exact(e.y, 6, 9); };
  switch (e.kind) {
    case Event::Kind::Down: xy("down"); break;
    case Event::Kind::Move: xy("move"); break;
    case Event::Kind::Up: xy("up"); break;
    case Event::Kind::Resize: xy("resize"); break;
    case Event::Kind::Back: s += "back"; break;
    case Event::Kind::Cancel: s += "cancel"; break;
    case Event::Kind::Quit: s += "quit"; break;
    case Event::Kind::Pause: s += "pause"; break;
    case Event::Kind::Key: s += "key " + e.text; break;
    case Event::Kind::Text: s += "text " + EscapeText(e.text); break;
  }
  return s;
}

bool LoadReplay(const std::string& path, std::vector<Event>* events) {
  // No replay asked for counts as success, so a runner can call this unconditionally and feed no
  // events.
  if (path.empty()) return true;
  std::string text, error;
  const ReadResult r = ReadRegularFile(path, kMaxReplayBytes, &text, &error);
  if (r != ReadResult::Ok) {
    std::fprintf(stderr, "cannot read the replay %s: %s\n", path.c_str(),
                 r == ReadResult::Missing ? "there is no such file" : error.c_str());
    return false;
  }
  if (!ParseReplay(text, events, &error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Relies on events sorted by time and frame times that do not go back; next_ only moves forward,
// so each event is handed out once. At 60 frames a second an event at 0.56 goes to frame 34
// (0.567), as frame 33 is at 0.55.
void ReplayFeed::Take(double frameTime, std::vector<Event>* out) {
  // The slack absorbs the rounding of hand-written times (0.55 is a hair above 33/60).
  while (next_ < events_.size() && events_[next_].time <= frameTime + 1e-6) out->push_back(events_[next_++]);
}

bool Recorder::Open(const std::string& path) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    std::fprintf(stderr, "cannot write the recording %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  // ParseReplay skips this line as a comment.
  Check(std::fputs("# darts input recording\n", file_) >= 0);
  return true;
}

void Recorder::Write(const std::vector<Event>& events) {
  // Does nothing when no recording was opened, so the runner can call it for every game frame.
  if (!file_ || failed_ || events.empty()) return;
  for (const Event& e : events) Check(std::fputs((FormatEvent(e) + "\n").c_str(), file_) >= 0);
  // Flushed with every batch, so a run that ends abruptly keeps its input so far, and an error
  // held back by buffering shows now.
  Check(std::fflush(file_) == 0);
}

// Must directly follow the call it judges, because the message reads errno. The first failure
// sticks, and Write then stops writing.
void Recorder::Check(bool ok) {
  if (ok || failed_) return;
  failed_ = true;
  std::fprintf(stderr, "cannot write the recording %s: %s\n", path_.c_str(), std::strerror(errno));
}

bool Recorder::Close() {
  if (!file_) return !failed_;
  // fclose can fail too, while writing out what is buffered, so its result counts. The handle is
  // gone either way; clearing it makes a second Close, such as the destructor's, just repeat the
  // result.
  Check(std::fclose(file_) == 0);
  file_ = nullptr;
  return !failed_;
}

// The result is lost here; a caller who needs it calls Close first, as WindowedRun::Finish does.
Recorder::~Recorder() { Close(); }

bool WriteDump(const Engine& engine, const std::string& path) {
  std::string why;
  if (!WriteWholeFile(path, engine.DumpJson(), &why)) {
    std::fprintf(stderr, "cannot write the dump to %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  return true;
}

}  // namespace eng
