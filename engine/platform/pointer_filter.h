// The one pointer the game reads, out of what the OS reports of fingers and the mouse: the
// left mouse button or the first finger down, never both at once. While it is down, other
// fingers and other buttons are not seen (they neither move nor lift it, nor press a button);
// mouse events that SDL makes from touches are dropped. A touch the system takes away comes
// as Cancel, and the rest of that finger's or button's events are dropped.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/input.h"

namespace eng {

class PointerFilter {
 public:
  // Window pixels to the engine's: fingers come as fractions of the window, the mouse in
  // window coordinates.
  struct Scale {
    float fingerW = 1, fingerH = 1;
    float mouseX = 1, mouseY = 1;
  };
  // Whether the lift of this finger was a cancel (the browser's page tells); asked at every
  // finger's lift, held or not.
  std::function<bool(int64_t fingerId)> liftWasCancel;

  // The engine's events for one OS event, at time t; whether the event was the pointer's kind
  // (a finger or the mouse) at all.
  bool Take(const SDL_Event& ev, double t, Scale scale, std::vector<Event>* out);
  // The pointer's touch or press was taken away (a lost focus, the app in the background).
  void Cancel(double t, std::vector<Event>* out);

 private:
  bool mouseDown_ = false, fingerDown_ = false;
  SDL_TouchID touchId_ = 0;
  SDL_FingerID fingerId_ = 0;
};

}  // namespace eng
