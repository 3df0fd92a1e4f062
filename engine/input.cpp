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
  return false;
}
}  // namespace

void Input::BeginFrame(const std::vector<Event>& frameEvents, int screenHeight) {
  pointer_.down = pointer_.up = false;
  back_ = false;
  typed_.clear();
  keys_.clear();
  std::vector<Event> events;
  events.reserve(frameEvents.size() + 1);
  const size_t carried = heldMove_ ? 1 : 0;  // a move held back last frame comes first
  if (heldMove_) events.push_back(*heldMove_);
  heldMove_.reset();
  events.insert(events.end(), frameEvents.begin(), frameEvents.end());
  auto isPointer = [](const Event& e) {
    return e.kind == Event::Kind::Down || e.kind == Event::Kind::Move || e.kind == Event::Kind::Up;
  };
  for (size_t i = events.size(); i-- > 0;) {
    if (!isPointer(events[i])) continue;
    if (events[i].kind == Event::Kind::Move && i >= carried) {
      heldMove_ = events[i];
      events.erase(events.begin() + std::ptrdiff_t(i));
    }
    break;
  }
  for (const Event& e : events) {
    const Vec2 at(e.x, float(screenHeight) - e.y);
    switch (e.kind) {
      case Event::Kind::Down:
        if (!pointer_.held) pointer_.down = true;
        pointer_.held = true;
        pointer_.position = at;
        break;
      case Event::Kind::Move:
        pointer_.position = at;
        break;
      case Event::Kind::Up:
        if (pointer_.held) pointer_.up = true;
        pointer_.held = false;
        pointer_.position = at;
        break;
      case Event::Kind::Back:
        back_ = true;
        break;
      case Event::Kind::Text:
        typed_ += e.text;
        break;
      case Event::Kind::Key: {
        Key k;
        if (KeyByName(e.text, &k)) keys_.push_back(k);
        break;
      }
      case Event::Kind::Resize:
      case Event::Kind::Quit:
        break;  // the engine and the runner handle these
    }
  }
}

}  // namespace eng
