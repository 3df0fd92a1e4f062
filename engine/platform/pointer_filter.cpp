/*
 * Runs a small state machine over fingerDown_ and mouseDown_, at most one of which is true. A
 * press is taken only when both are clear, and moves and lifts only from whichever holds the
 * pointer, so a Down is followed by one Up or Cancel at most before the next Down. Take returns
 * true for dropped mouse and finger events too; false tells the caller to handle the event itself.
 */
#include "engine/platform/pointer_filter.h"

namespace eng {

namespace {
void Push(std::vector<Event>* out, double t, Event::Kind kind, float x = 0, float y = 0) {
  Event e;
  e.time = t, e.kind = kind, e.x = x, e.y = y;
  out->push_back(e);
}
}  // namespace

void PointerFilter::Cancel(double t, std::vector<Event>* out) {
  // Silent when nothing is held, so a window that is both minimized and unfocused yields one
  // Cancel.
  if (!fingerDown_ && !mouseDown_) return;
  // With the flags cleared, the later moves and lift of that press find no holder and are dropped.
  fingerDown_ = mouseDown_ = false;
  Push(out, t, Event::Kind::Cancel);
}

bool PointerFilter::Take(const SDL_Event& ev, double t, Scale s, std::vector<Event>* out) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || fingerDown_ || mouseDown_)
        return true;
      mouseDown_ = true;
      Push(out, t, Event::Kind::Down, float(ev.button.x) * s.mouseX, float(ev.button.y) * s.mouseY);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) return true;
      mouseDown_ = false;
      Push(out, t, Event::Kind::Up, float(ev.button.x) * s.mouseX, float(ev.button.y) * s.mouseY);
      return true;
    case SDL_MOUSEMOTION:
      // Touch has no hover, so neither has the mouse: moves count while the button is held.
      if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
      Push(out, t, Event::Kind::Move, float(ev.motion.x) * s.mouseX, float(ev.motion.y) * s.mouseY);
      return true;
    case SDL_FINGERDOWN:
      if (fingerDown_ || mouseDown_) return true;
      fingerDown_ = true, touchId_ = ev.tfinger.touchId, fingerId_ = ev.tfinger.fingerId;
      // A finger at 0.5 with fingerW 1080 lands on pixel 540.
      Push(out, t, Event::Kind::Down, ev.tfinger.x * s.fingerW, ev.tfinger.y * s.fingerH);
      return true;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Asked of every finger that comes up, so that the page forgets each cancel once.
      const bool cancelled = ev.type == SDL_FINGERUP && liftWasCancel && liftWasCancel(int64_t(ev.tfinger.fingerId));
      if (!fingerDown_ || ev.tfinger.touchId != touchId_ || ev.tfinger.fingerId != fingerId_) return true;
      if (cancelled) {
        Cancel(t, out);
        return true;
      }
      if (ev.type == SDL_FINGERUP) fingerDown_ = false;
      Push(out, t, ev.type == SDL_FINGERUP ? Event::Kind::Up : Event::Kind::Move, ev.tfinger.x * s.fingerW,
           ev.tfinger.y * s.fingerH);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace eng
