#include "engine/input.h"

namespace eng {

namespace {
bool KeyByName(const std::string& name, Key* key) {
  static const struct {
    const char* name;
    Key key;
  } kKeys[] = {{"backspace", Key::Backspace}, {"delete", Key::Delete}, {"left", Key::Left},
               {"right", Key::Right},         {"home", Key::Home},     {"end", Key::End},
               {"return", Key::Return}};
  for (auto& k : kKeys)
    if (name == k.name) {
      *key = k.key;
      return true;
    }
  // `*key` stays unwritten here, so the caller may read it only after true.
  return false;
}
}  // namespace

// Keeps the path from the last sample at least kLookBack + kFlickSpan older than `time` on.
void Input::Trace(double time, Vec2 at) {
  trail_.push_back({time, at});
  size_t keep = 0;
  while (keep + 1 < trail_.size() && trail_[keep + 1].time <= time - (kLookBack + kFlickSpan)) ++keep;
  trail_.erase(trail_.begin(), trail_.begin() + std::ptrdiff_t(keep));
}

// Where the pointer was kLookBack before the path's last sample (where it went down, if later).
Vec2 Input::LookedBack() const {
  const double then = trail_.back().time - kLookBack;
  size_t i = 0;
  while (i + 1 < trail_.size() && trail_[i + 1].time <= then) ++i;
  return trail_[i].at;
}

// Where the path's last run of moves up the screen (y grows upward) began: back from its last
// move, over moves up and moves that stay in place, within kFlickSpan of that move; a place the
// pointer rested on (kRest or longer) before moving up ends it there.
Vec2 Input::FlickStart() const {
  size_t i = trail_.size() - 1;
  while (i > 0 && trail_[i].at == trail_[i - 1].at) --i;  // the lift's own place
  const double lastMove = trail_[i].time;
  while (i > 0) {
    const Vec2 step = trail_[i].at - trail_[i - 1].at;
    const bool up = step.y > 0;
    if ((!up && step != Vec2(0)) || trail_[i].time < lastMove - kFlickSpan) break;
    --i;
    if (up && trail_[i + 1].time - trail_[i].time >= kRest) break;
  }
  return trail_[i].at;
}

void Input::BeginFrame(const std::vector<Event>& events, int screenHeight) {
  pointer_.down = pointer_.up = pointer_.cancelled = false;
  back_ = pause_ = false;
  edits_.clear();
  for (const Event& e : events) {
    const Vec2 at(e.x, float(screenHeight) - e.y);
    switch (e.kind) {
      case Event::Kind::Down:
        if (!pointer_.held) {
          pointer_.down = true;
          trail_.clear();
        }
        pointer_.held = true;
        pointer_.position = at;
        Trace(e.time, at);
        break;
      case Event::Kind::Move:
        pointer_.position = at;
        if (pointer_.held) Trace(e.time, at);
        break;
      case Event::Kind::Up:
        if (pointer_.held) {
          pointer_.up = true;
          pointer_.cancelled = false;
          Trace(e.time, at);
          pointer_.before = LookedBack();
          pointer_.flickFrom = FlickStart();
        }
        pointer_.held = false;
        pointer_.position = at;
        break;
      case Event::Kind::Cancel:
        if (pointer_.held) {
          pointer_.up = pointer_.cancelled = true;
          pointer_.before = pointer_.flickFrom = pointer_.position;
        }
        pointer_.held = false;
        break;
      case Event::Kind::Back:
        back_ = true;
        break;
      case Event::Kind::Pause:
        pause_ = true;
        break;
      case Event::Kind::Text:
        if (!edits_.empty() && !edits_.back().isKey)
          edits_.back().text += e.text;
        else
          edits_.push_back({false, Key::Return, e.text});
        break;
      case Event::Kind::Key: {
        Key k;
        if (KeyByName(e.text, &k)) edits_.push_back({true, k, {}});
        break;
      }
      case Event::Kind::Resize:
      case Event::Kind::Quit:
        break;  // the engine and the runner handle these
    }
  }
}

}  // namespace eng
