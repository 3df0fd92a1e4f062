// Timed routines: C++20 coroutines that wait in scaled game time.
//
//   eng::Routine NextTurn() {
//     eng::Log("next turn");
//     co_await eng::Wait(1.0);   // one second of game time
//     ClearBoard();
//   }
//   StartRoutine(NextTurn());     // from a component
//
// A routine runs at once up to its first wait. The engine resumes waiting routines between
// frames (after the frame step, before the GUI pass) in the order they were started, once the
// game clock has reached their deadline. Deadlines are whole physics ticks, so a wait never
// depends on summing float seconds, and a time scale of 0 holds every routine. A routine ends
// with the object that started it, or with its scene.
#pragma once

#include <cstdint>
#include <exception>

#include "engine/coro.h"

namespace eng {

class Routine {
 public:
  struct promise_type {
    int64_t wakeTick = 0;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }
  int64_t WakeTick() const { return h_ ? h_.promise().wakeTick : 0; }
  void Resume() {
    if (!Done()) h_.resume();
  }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = nullptr;
  }
  Handle h_;
};

// The game clock's current tick and the ticks that a wait of `seconds` lasts; defined by the
// engine, which owns the clock.
int64_t CurrentTick();
int64_t TicksFor(double seconds);

// co_await Wait(s): resume once s seconds of scaled game time have passed (at the first
// resume point at or after the deadline tick). Wait(0) resumes at the next resume point.
struct Wait {
  // A constructor rather than an aggregate: clang 14 (the browser build's) has no C++20
  // parenthesized aggregate initialisation.
  explicit Wait(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wakeTick = CurrentTick() + TicksFor(seconds);
  }
  void await_resume() const noexcept {}
};

}  // namespace eng
