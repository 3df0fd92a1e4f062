// The windowed runner's one pointer, out of the OS's fingers and mouse (PointerFilter): only the
// finger or button that went down first moves and lifts it; other fingers, other buttons and
// mouse events made from touches are not seen; a cancelled touch comes as a cancel, and the
// rest of that finger's events are dropped.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform/pointer_filter.h"

namespace {

using eng::Event;

// One OS event of a script: a finger (id 0, 1, ...) or the mouse, what it did, where (fractions
// of the window), and for a finger's lift whether the page saw it cancelled; or the window
// losing focus ("blur").
struct Os {
  enum What { FingerDown, FingerMove, FingerUp, MouseDown, MouseMove, MouseUp, Blur } what;
  int id = 0;  // the finger; for the mouse, 1 is a touch made into a mouse event, 2 the right button
  bool cancelled = false;
};

std::string Play(const std::vector<Os>& script, std::vector<Event>* events = nullptr) {
  eng::PointerFilter filter;
  std::set<int64_t> cancelled;
  filter.liftWasCancel = [&](int64_t id) { return cancelled.erase(id) > 0; };
  std::vector<Event> out;
  double t = 0;
  for (const Os& o : script) {
    t += 0.01;
    SDL_Event ev{};
    switch (o.what) {
      case Os::FingerDown: ev.type = SDL_FINGERDOWN; break;
      case Os::FingerMove: ev.type = SDL_FINGERMOTION; break;
      case Os::FingerUp: ev.type = SDL_FINGERUP; break;
      case Os::MouseDown: ev.type = SDL_MOUSEBUTTONDOWN; break;
      case Os::MouseMove: ev.type = SDL_MOUSEMOTION; break;
      case Os::MouseUp: ev.type = SDL_MOUSEBUTTONUP; break;
      case Os::Blur: filter.Cancel(t, &out); continue;
    }
    if (ev.type == SDL_FINGERDOWN || ev.type == SDL_FINGERMOTION || ev.type == SDL_FINGERUP) {
      ev.tfinger.touchId = 7, ev.tfinger.fingerId = o.id, ev.tfinger.x = 0.5f, ev.tfinger.y = 0.25f;
      if (o.cancelled) cancelled.insert(o.id);
    } else if (ev.type == SDL_MOUSEMOTION) {
      ev.motion.which = o.id == 1 ? SDL_TOUCH_MOUSEID : 0, ev.motion.x = 100, ev.motion.y = 50;
    } else {
      ev.button.which = o.id == 1 ? SDL_TOUCH_MOUSEID : 0;
      ev.button.button = o.id == 2 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
      ev.button.x = 100, ev.button.y = 50;
    }
    EXPECT_TRUE(filter.Take(ev, t, {400, 800, 2, 2}, &out));
  }
  std::string kinds;
  for (const Event& e : out)
    kinds += e.kind == Event::Kind::Down ? 'D' : e.kind == Event::Kind::Move ? 'M' : e.kind == Event::Kind::Up ? 'U'
                                                                                : e.kind == Event::Kind::Cancel ? 'C' : '?';
  if (events) *events = out;
  return kinds;
}

TEST(PointerFilter, OnlyTheFirstFingerOrButtonDownIsThePointer) {
  using O = Os;
  struct Case {
    const char* what;
    std::vector<Os> script;
    const char* kinds;
  };
  const Case cases[] = {
      {"a second finger while the first is down",
       {{O::FingerDown, 0}, {O::FingerDown, 1}, {O::FingerMove, 1}, {O::FingerUp, 1}, {O::FingerMove, 0}, {O::FingerUp, 0}},
       "DMU"},
      {"the mouse while a finger is down, a finger while the mouse is",
       {{O::FingerDown, 0}, {O::MouseDown}, {O::MouseMove}, {O::MouseUp}, {O::FingerUp, 0},
        {O::MouseDown}, {O::FingerDown, 1}, {O::FingerUp, 1}, {O::MouseMove}, {O::MouseUp}},
       "DUDMU"},
      {"mouse events made from touches, a right button, moves without a button",
       {{O::MouseDown, 1}, {O::MouseUp, 1}, {O::MouseDown, 2}, {O::MouseUp, 2}, {O::MouseMove}}, ""},
      {"a touch cancelled: another finger's cancel changes nothing, the held one's is a cancel",
       {{O::FingerDown, 0}, {O::FingerDown, 1}, {O::FingerUp, 1, true}, {O::FingerMove, 0}, {O::FingerUp, 0, true},
        {O::FingerMove, 0}, {O::FingerDown, 2}, {O::FingerUp, 2}},
       "DMCDU"},
      {"the window loses focus while a finger is down: that finger's later events are dropped",
       {{O::FingerDown, 0}, {O::Blur}, {O::FingerMove, 0}, {O::FingerUp, 0}, {O::Blur}, {O::MouseDown}, {O::Blur},
        {O::MouseUp}},
       "DCDC"},
  };
  for (const Case& c : cases) EXPECT_EQ(Play(c.script), c.kinds) << c.what;

  // Fingers come as fractions of the window, the mouse in window coordinates.
  std::vector<Event> events;
  Play({{O::FingerDown, 0}, {O::FingerUp, 0}, {O::MouseDown}}, &events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].x, 200);
  EXPECT_EQ(events[0].y, 200);
  EXPECT_EQ(events[2].x, 200);
  EXPECT_EQ(events[2].y, 100);
}

}  // namespace
