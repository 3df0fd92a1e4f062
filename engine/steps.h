// Work done a step at a time, written straight through: a coroutine that stops at each
// `co_await eng::NextStep()` and goes on from there at the next Step() (the engine's work
// spread over frames, Engine::Later, runs such steps between frames).
//
//   eng::Steps MakeMusic() {
//     for (const Note& n : score) {
//       Play(n);
//       co_await eng::NextStep();
//     }
//     Mix();
//   }
#pragma once

#include <exception>

#include "engine/coro.h"

namespace eng {

class Steps {
 public:
  struct promise_type {
    Steps get_return_object() { return Steps(Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Steps() = default;
  explicit Steps(Handle h) : h_(h) {}
  Steps(Steps&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Steps& operator=(Steps&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;
  ~Steps() {
    if (h_) h_.destroy();
  }

  // Runs the next step; true once every step is done.
  bool Step() {
    if (!Done()) h_.resume();
    return Done();
  }
  bool Done() const { return !h_ || h_.done(); }

 private:
  Handle h_;
};

// co_await NextStep(): the end of a step.
inline co::suspend_always NextStep() { return {}; }

// What a step of work spread over frames says of itself: it is done; it has more to do; or it
// has nothing to do until something else happens (a file on its way), so that stepping it
// again now would only spin.
enum class Work { Done, More, Waiting };

}  // namespace eng
